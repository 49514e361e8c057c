#pragma once
// Typed reads of one object of a document the program wrote and reads back (the editor's draft,
// an undo step), that never throw. A value of the wrong type, or a number that does not fit, reads
// as the fallback the caller gives, and the reader keeps a line naming it, so that the caller can
// say what it could not take.

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Color.h"

namespace Quorvel {

class DocumentReader {
public:
    /// Reads the members of `object` (anything but an object reads as an empty one); `path` names
    /// it in the lines kept ("editor").
    DocumentReader(const nlohmann::json& object, std::string path);

    /// true or false; the fallback when missing, null or of another type.
    bool Bool(const char* key, bool fallback);
    /// A 32-bit signed integer.
    int Int(const char* key, int fallback);
    /// A string.
    std::string String(const char* key, const std::string& fallback);
    /// An array; nullptr when missing, null or of another type.
    const nlohmann::json* Array(const char* key);

    /// A color as four numbers [r, g, b, a], each clamped to 0..1 (a file may hold anything); false
    /// when the value is no such array.
    static bool ReadColor(const nlohmann::json& value, Engine::Color& out);
    /// A 32-bit signed integer value; false for anything else.
    static bool ReadInt(const nlohmann::json& value, int& out);

    /// One line per value that did not read, in the order met.
    const std::vector<std::string>& Problems() const { return problems; }

private:
    const nlohmann::json& object;
    std::string path;
    std::vector<std::string> problems;
};

}  // namespace Quorvel
