#pragma once
// Levels as short text codes that travel in a link: a version byte, a checksum and the deflated
// binary form of the level, written as base64url without padding.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Data/LevelData.h"

namespace Quorvel {

class LevelShareCode {
public:
    /// The form written by Encode; Decode refuses every other.
    static constexpr unsigned char VERSION = 1;
    /// Longest code Decode takes: far above what the largest level the reader accepts needs.
    static constexpr std::size_t MAX_CODE_CHARS = 96 * 1024;
    /// Most bytes the inflated level may take; a code that inflates further is refused.
    static constexpr std::size_t MAX_BODY_BYTES = 1024 * 1024;
    /// Longest level name a code carries, in bytes.
    static constexpr std::size_t MAX_NAME_BYTES = 255;
    /// What comes before the code in a link: `<page>#level=CODE`.
    static constexpr std::string_view LINK_KEY = "#level=";

    /// The code of a level (its name, grid, palette, deck, holding and trays, and the settings
    /// that differ from a new level's).
    static std::string Encode(const LevelData& level);
    /// The level of a code or of a link holding one (surrounding blanks ignored); nullptr with a
    /// message in error for anything that is no code of this version or holds a level the level
    /// reader would refuse. Never throws.
    static std::unique_ptr<LevelData> Decode(std::string_view codeOrLink, std::string& error);
    /// The level part of a code, before it is deflated and wrapped (the fuzz target feeds it).
    static std::vector<unsigned char> EncodeBody(const LevelData& level);
    /// The level of a body, with every check of Decode.
    static std::unique_ptr<LevelData> DecodeBody(const std::vector<unsigned char>& body, std::string& error);
    /// The code inside a link (after "#level=", up to the next '&'), or the trimmed text itself.
    static std::string_view CodeOf(std::string_view codeOrLink);
    /// `base` followed by "#level=" and the code.
    static std::string Link(std::string_view base, std::string_view code);
};

}  // namespace Quorvel
