#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "engine/Vector.h"

namespace Quorvel {

/// Typed reads and writes of level JSON values. A missing or null key keeps the value passed in;
/// a present key of the wrong type, or a number that does not fit, is an error naming path.key.
class JsonFields {
public:
    /// A 32-bit signed integer; integral floats such as 5.0 count as integers.
    static bool ReadInt(const nlohmann::json& object, const char* key, std::string_view path, int& out,
                        std::string& error);
    /// A number within the 32-bit float range.
    static bool ReadFloat(const nlohmann::json& object, const char* key, std::string_view path, float& out,
                          std::string& error);
    /// true or false.
    static bool ReadBool(const nlohmann::json& object, const char* key, std::string_view path, bool& out,
                         std::string& error);
    /// A string.
    static bool ReadString(const nlohmann::json& object, const char* key, std::string_view path,
                           std::string& out, std::string& error);
    /// An object with numbers "x" and "y".
    static bool ReadVector2(const nlohmann::json& object, const char* key, std::string_view path,
                            Engine::Vector2& out, std::string& error);
    /// The array under key in out, or nullptr when the key is missing or null.
    static bool FindArray(const nlohmann::json& object, const char* key, std::string_view path,
                          const nlohmann::json*& out, std::string& error);

    /// Describes a value that has the wrong JSON type.
    static std::string TypeError(std::string_view path, std::string_view expected,
                                 const nlohmann::json& found);

    /// Indented text, one key per line; floats print in the shortest form that reads back as the same 32-bit
    /// float.
    static std::string Dump(const nlohmann::ordered_json& value);
    /// The shortest text that reads back as the same 32-bit float ("0.6"); null when not finite.
    static std::string FormatFloat(float value);

    /// Text written into a document, a state snapshot or a screen is UTF-8: file names are bytes
    /// on disk and may be anything (Latin-1 "caf\xe9.png"). Whether text is well-formed UTF-8.
    static bool IsValidUtf8(std::string_view text);
    /// The text with every byte that is not part of a well-formed UTF-8 sequence replaced by
    /// U+FFFD, the replacement character (what a dump with the replace handler writes too).
    static std::string ValidUtf8(std::string_view text);

    /// Deepest nesting of brackets and braces outside string literals.
    static int NestingDepth(std::string_view text);
};

}  // namespace Quorvel
