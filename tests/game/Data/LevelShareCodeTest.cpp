/*
 * Checks that a level turned into a share code and read back is the same level, and that text
 * which is no valid code is refused with a fitting reason. The round trips use the packaged level
 * files and seeded random levels, compared field by field. CodeAround and WithVersion build codes
 * by hand from the same layout (version byte, CRC-32, raw deflate, base64url), so a refusal deep
 * in the reader can be reached without tripping an earlier check. Other tests cover the length of
 * a large level's code, links that carry a code, and settings that the reader corrects.
 */
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <zlib.h>

#include "Data/LevelData.h"
#include "Data/LevelShareCode.h"

using Quorvel::DeckColumn;
using Quorvel::LevelData;
using Quorvel::LevelShareCode;

namespace {

std::vector<std::unique_ptr<LevelData>> ShippedLevels() {
    const std::filesystem::path folder = std::filesystem::path(QUORVEL_ASSETS_DIR) / "Quorvel/Resources/Levels";
    std::vector<std::unique_ptr<LevelData>> levels;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() != ".json") continue;
        std::ifstream file(entry.path(), std::ios::binary);
        std::stringstream text;
        text << file.rdbuf();
        auto level = LevelData::CreateFromJson(text.str());
        if (level) level->levelName = entry.path().stem().string();
        // A file that does not parse is kept as a null entry, so the test reports it instead of
        // quietly passing over it.
        levels.push_back(std::move(level));
    }
    return levels;
}

// Compares floats with exact equality, so a setting that was rounded on the way through the code
// counts as a difference. Expectations are used throughout, which lets one run list all the fields
// that differ.
void ExpectSameLevel(const LevelData& a, const LevelData& b) {
    EXPECT_EQ(a.levelName, b.levelName);
    EXPECT_EQ(a.palette, b.palette);
    EXPECT_EQ(a.layoutRows, b.layoutRows);
    EXPECT_EQ(a.deck, b.deck);
    EXPECT_EQ(a.maxTraces, b.maxTraces);
    EXPECT_EQ(a.holdingCount, b.holdingCount);
    EXPECT_EQ(a.gridSize, b.gridSize);
    EXPECT_EQ(a.blockScale, b.blockScale);
    EXPECT_EQ(a.slotSpacing, b.slotSpacing);
    EXPECT_EQ(a.beltCornerRadius, b.beltCornerRadius);
    EXPECT_EQ(a.trayStackSpacing, b.trayStackSpacing);
    EXPECT_EQ(a.deckColSpacing, b.deckColSpacing);
    EXPECT_EQ(a.deckRowSpacing, b.deckRowSpacing);
    EXPECT_EQ(a.holdingSpacing, b.holdingSpacing);
    EXPECT_EQ(a.canColorize, b.canColorize);
    EXPECT_EQ(a.maxColors, b.maxColors);
    EXPECT_EQ(a.overlayOffset.x, b.overlayOffset.x);
    EXPECT_EQ(a.overlayOffset.y, b.overlayOffset.y);
    EXPECT_EQ(a.overlayScale.x, b.overlayScale.x);
    EXPECT_EQ(a.overlayScale.y, b.overlayScale.y);
}

/// A level of the given shape with random cells over `colors` codes (0 empty included) and pigs.
LevelData RandomLevel(std::mt19937& random, int rows, int cols, int colors, int columns, int pigsPerColumn) {
    LevelData level;
    level.levelName = "Random " + std::to_string(random() % 1000);
    for (int k = 0; k < colors; ++k)
        level.palette.push_back(Engine::Color{static_cast<float>(random() % 256) / 255.0f,
                                              static_cast<float>(random() % 256) / 255.0f,
                                              static_cast<float>(random() % 256) / 255.0f, 1.0f});
    // Both ends are included, so cells get 0 for empty or a code from 1 to colors. For pigs a
    // drawn 0 is raised to 1, because a pig needs a colour.
    std::uniform_int_distribution<int> code(0, colors);
    for (int r = 0; r < rows; ++r) {
        Quorvel::LevelRow row;
        for (int c = 0; c < cols; ++c) row.cells.push_back(code(random));
        level.layoutRows.push_back(row);
    }
    std::uniform_int_distribution<int> ammo(1, 40);
    level.deck.resize(static_cast<std::size_t>(columns));
    for (DeckColumn& column : level.deck)
        for (int k = 0; k < pigsPerColumn; ++k) column.pigs.emplace_back(std::max(code(random), 1), ammo(random));
    level.maxTraces = 1 + static_cast<int>(random() % 9);
    level.holdingCount = 1 + static_cast<int>(random() % 5);
    return level;
}

std::string Recode(std::string code, std::size_t at, char replacement) {
    code[at] = replacement;
    return code;
}

/// The code with another version byte: the byte is the first character's six bits (always 0 here)
/// and the top two bits of the second.
std::string WithVersion(std::string code, int version) {
    // Only the low two bits of the version are written and the first character stays as it is, so
    // this works for versions 0 to 3. The second character's lower four bits belong to the
    // checksum and are kept. With those bits at 5, version 2 gives (2 << 4) | 5 = 37, the letter
    // 'l'.
    const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    const int low = static_cast<int>(alphabet.find(code[1])) & 15;
    code[1] = alphabet[static_cast<std::size_t>(((version & 3) << 4) | low)];
    return code;
}

/// A code around any body: the version, the body's CRC-32 and its raw deflate, as base64url.
std::string CodeAround(const std::vector<unsigned char>& body) {
    std::vector<unsigned char> raw{LevelShareCode::VERSION};
    const uLong crc = crc32(0L, body.data(), static_cast<uInt>(body.size()));
    // Least significant byte first: a checksum of 0x11223344 is stored as 44 33 22 11.
    for (int i = 0; i < 4; ++i) raw.push_back(static_cast<unsigned char>(crc >> (8 * i)));
    z_stream stream{};
    // Negative window bits ask zlib for raw deflate, without its own header and trailing checksum;
    // the CRC above does that job.
    deflateInit2(&stream, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
    // deflateBound gives the largest size the output can reach, so the single deflate call with
    // Z_FINISH has room to complete. The buffer is cut to the real length afterwards.
    std::vector<unsigned char> packed(deflateBound(&stream, static_cast<uLong>(body.size())));
    stream.next_in = const_cast<Bytef*>(body.data());
    stream.avail_in = static_cast<uInt>(body.size());
    stream.next_out = packed.data();
    stream.avail_out = static_cast<uInt>(packed.size());
    deflate(&stream, Z_FINISH);
    packed.resize(stream.total_out);
    deflateEnd(&stream);
    raw.insert(raw.end(), packed.begin(), packed.end());
    const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    std::string out;
    std::uint32_t acc = 0;
    int bits = 0;
    for (unsigned char b : raw) {
        acc = (acc << 8) | b;
        bits += 8;
        // Takes six bits at a time from the top of what is pending. Bits already written stay in
        // acc, but the mask hides them, and the shift by eight eventually pushes them out.
        while (bits >= 6) {
            bits -= 6;
            out.push_back(alphabet[(acc >> bits) & 63]);
        }
    }
    // The last two or four bits are filled with zeros on the right, and no padding signs follow. A
    // single byte 1 becomes "AQ": six zero bits, then 01 shifted to 010000, which is 16.
    if (bits > 0) out.push_back(alphabet[(acc << (6 - bits)) & 63]);
    return out;
}

}  // namespace

TEST(LevelShareCode, EveryShippedLevelComesBackTheSame) {
    const auto levels = ShippedLevels();
    // Without this an empty folder would let the loop pass with nothing checked.
    ASSERT_FALSE(levels.empty());
    for (const auto& level : levels) {
        ASSERT_NE(level, nullptr);
        SCOPED_TRACE(level->levelName);
        const std::string code = LevelShareCode::Encode(*level);
        std::string error;
        const auto back = LevelShareCode::Decode(code, error);
        ASSERT_NE(back, nullptr) << error;
        ExpectSameLevel(*level, *back);
    }
}

TEST(LevelShareCode, RandomLevelsComeBackTheSameWithTheirOddSettings) {
    std::mt19937 random(7);
    for (int n = 0; n < 200; ++n) {
        SCOPED_TRACE(n);
        // The shape follows from n, so many combinations occur and a failure can be repeated. For
        // n = 25 it is 6 rows, 16 columns of cells, 26 colours, 2 deck columns and 5 pigs in each.
        LevelData level = RandomLevel(random, 1 + n % 20, 1 + (n * 7) % 20, 1 + n % 32, 1 + n % 6, n % 10);
        if (n % 3 == 0) {
            level.gridSize = 0.75f;
            level.overlayScale = {2.5f, -1.0f};
            level.canColorize = true;
            level.maxColors = 17;
            level.maxTraces = -4;
            level.layoutRows[0].cells[0] = -7;  // codes are not checked: a negative one must survive
            // Columns have no pigs when n is a multiple of 10, so for n = 0 or 30 this branch
            // meets an empty one.
            if (!level.deck[0].pigs.empty()) level.deck[0].pigs[0] = {123456789, -3};
        }
        std::string error;
        const auto back = LevelShareCode::Decode(LevelShareCode::Encode(level), error);
        ASSERT_NE(back, nullptr) << error;
        ExpectSameLevel(level, *back);
    }
}

TEST(LevelShareCode, TheLargestEditorLevelFitsInFifteenHundredCharacters) {
    std::mt19937 random(3);
    for (int n = 0; n < 20; ++n) {
        // 400 cells over 32 colours and 45 pigs. Random cells have few repeats for deflate to
        // shorten, which makes this a demanding case for the limit.
        const LevelData level = RandomLevel(random, 20, 20, 32, 5, 9);
        EXPECT_LE(LevelShareCode::Encode(level).size(), 1500u);
    }
}

TEST(LevelShareCode, LinksCarryTheCodeAfterTheirKey) {
    // RandomLevel takes its generator by non-const reference, which a temporary cannot bind to.
    // Dereferencing the pointer gives an lvalue that lives until the end of this statement.
    const std::string code = LevelShareCode::Encode(RandomLevel(*std::make_unique<std::mt19937>(1), 3, 3, 2, 1, 1));
    // The address already has a fragment, and it must be replaced, not extended.
    const std::string link = LevelShareCode::Link("http://localhost:8000/index.html#old", code);
    EXPECT_EQ(link, "http://localhost:8000/index.html#level=" + code);
    // Surrounding white space is dropped and the code ends at the next '&', so a pasted link with
    // further parameters still yields the bare code.
    EXPECT_EQ(LevelShareCode::CodeOf("  " + link + "&x=1\n"), code);
    EXPECT_EQ(LevelShareCode::CodeOf("\t" + code + " "), code);
    std::string error;
    EXPECT_NE(LevelShareCode::Decode(link, error), nullptr) << error;
}

TEST(LevelShareCode, CodesThatAreNoLevelAreRefusedWithTheirReason) {
    std::mt19937 random(5);
    const std::string code = LevelShareCode::Encode(RandomLevel(random, 6, 6, 4, 3, 3));
    // The checksum lives in characters 1 to 6 (bytes 1 to 4): change one of its bits only.
    const std::string badChecksum = Recode(code, 3, code[3] == 'A' ? 'B' : 'A');
    LevelData tooLarge;
    // 40000 equal cells compress well. Encode does not refuse this level, nor the two below; the
    // refusal has to come from Decode.
    tooLarge.layoutRows.assign(200, Quorvel::LevelRow{std::vector<int>(200, 1)});
    LevelData tooManyPigs;
    tooManyPigs.deck.assign(1, DeckColumn{std::vector<Quorvel::PigInfo>(4001, Quorvel::PigInfo(1, 1))});
    LevelData infinite;
    infinite.gridSize = std::numeric_limits<float>::infinity();

    // Each text is paired with a part of the message it must cause. Nine characters hold 54 bits,
    // so six whole bytes: the five of version and checksum plus one of the packed body, which then
    // ends too early.
    const struct {
        std::string text;
        std::string reason;
    } cases[] = {
        {"", "no code"},
        {"   ", "no code"},
        {"AQ", "cut short"},
        {code.substr(0, code.size() / 2), "cut short"},
        {code.substr(0, 9), "cut short"},
        {code + "AAAA", "after its end"},
        {WithVersion(code, 0), "version 0"},
        {WithVersion(code, 2), "version 2"},
        {badChecksum, "checksum"},
        {code.substr(0, 10) + "!" + code.substr(11), "character"},
        {std::string(LevelShareCode::MAX_CODE_CHARS + 1, 'A'), "longer than"},
        {LevelShareCode::Encode(tooLarge), "larger than"},
        {LevelShareCode::Encode(tooManyPigs), "more than 4000 pigs"},
        {LevelShareCode::Encode(infinite), "not finite"},
        {CodeAround(std::vector<unsigned char>(LevelShareCode::MAX_BODY_BYTES + 1, 0)), "more than a level can hold"},
        {CodeAround([&] {
             // A valid body with one byte too many. CodeAround computes the checksum over the
             // longer body, so the checksum matches and only the reader's check for leftovers can
             // refuse it.
             std::vector<unsigned char> body = LevelShareCode::EncodeBody(LevelData{});
             body.push_back(0);
             return body;
         }()),
         "after its level"},
        {CodeAround({0, 3, 3, 0, 0, 0, 9}), "cells do not fit"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 40));
        std::string error;
        EXPECT_EQ(LevelShareCode::Decode(c.text, error), nullptr);
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

TEST(LevelShareCode, ALevelTheReaderWouldCorrectComesCorrected) {
    LevelData level;
    level.holdingCount = 0;
    level.blockScale = -2.0f;
    std::string error;
    const auto back = LevelShareCode::Decode(LevelShareCode::Encode(level), error);
    ASSERT_NE(back, nullptr) << error;
    // The reader replaces a count of 0 by 5 and a negative scale by 1, and still returns a level.
    // Not every odd value is corrected: the random levels above carry maxTraces -4 through
    // unchanged.
    EXPECT_EQ(back->holdingCount, 5);
    EXPECT_EQ(back->blockScale, 1.0f);
}
