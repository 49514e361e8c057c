#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "Data/LevelJsonLvl.h"
#include "engine/Vector.h"

namespace Quorvel {

/// Reads level texts of the usual shape straight from the JSON parser's events, without building a
/// tree. It takes only what it can read exactly as LevelJsonWrapper::FromJson would and refuses
/// everything else (errors, nulls, repeated or unknown keys, floats for integers, ...), leaving
/// those texts to the tree reader with its messages and corrections.
class LevelJsonSaxReader final : public nlohmann::json_sax<nlohmann::json> {
public:
    /// The "level" object of a comment-free text in out; false, out untouched, when the text is not
    /// of the usual shape (the tree reader must then read it).
    static bool Read(std::string_view text, LevelJsonLvl& out);

private:
    enum class Where { Start, Root, Level, Palette, Blocks, Block, Pigs, Pig, Vector, Done };

    /// Where the value after the last key goes; nothing set means no value is welcome there.
    struct Target {
        int* integer = nullptr;
        float* number = nullptr;
        std::string* text = nullptr;
        bool* flag = nullptr;
        Engine::Vector2* vector = nullptr;
        Where opens = Where::Start;  ///< the object or array this value may open (Start: none)
    };

    explicit LevelJsonSaxReader(LevelJsonLvl& level) : level(level) {}

    // The parser calls these through the json_sax base; each returns false to stop the parse,
    // which is how the reader refuses a text.
    bool null() override;
    bool boolean(bool value) override;
    bool number_integer(std::int64_t value) override;
    bool number_unsigned(std::uint64_t value) override;
    bool number_float(double value, const std::string& text) override;
    bool string(std::string& value) override;
    bool binary(binary_t& value) override;
    bool start_object(std::size_t size) override;
    bool key(std::string& name) override;
    bool end_object() override;
    bool start_array(std::size_t size) override;
    bool end_array() override;
    bool parse_error(std::size_t position, const std::string& token,
                     const nlohmann::detail::exception& exception) override;

    bool SetInteger(std::int64_t value);

    LevelJsonLvl& level;
    Where where = Where::Start;
    Target target;
    Engine::Vector2* openVector = nullptr;  ///< the overlay vector being read
    std::uint32_t rootKeys = 0;             ///< keys seen in the root object, one bit each
    std::uint32_t levelKeys = 0;            ///< keys seen in the level object
    std::uint32_t innerKeys = 0;            ///< keys seen in the current block, pig or vector object
};

}  // namespace Quorvel
