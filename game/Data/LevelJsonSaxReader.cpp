/*
 * Fills a LevelJsonLvl from parser events with a small state machine. The member where tells which
 * object or array is open; key() looks the name up among the keys of that object and leaves in
 * target the field or container that the next value may use. The value callback takes target,
 * clears it, and stores the value or moves where to the opened container. Every container has one
 * fixed parent, so closing it needs no stack. A callback that returns false ends the parse, which
 * Read reports as a refusal.
 */
#include "Data/LevelJsonSaxReader.h"

#include <cmath>
#include <iterator>
#include <limits>
#include <utility>

namespace Quorvel {

bool LevelJsonSaxReader::Read(std::string_view text, LevelJsonLvl& out) {
    // The events write into this local; a text refused halfway has filled part of it, and out must
    // not see that.
    LevelJsonLvl read;
    LevelJsonSaxReader reader(read);
    // Through the base, whose callbacks are public, so that the parser reaches the private overrides.
    nlohmann::json_sax<nlohmann::json>* events = &reader;
    // A finished parse is not enough: the text {} runs through and ends in Done, but no "level"
    // key was seen, so rootKeys is still 0 and the text is refused.
    if (!nlohmann::json::sax_parse(text, events) || reader.where != Where::Done || reader.rootKeys == 0) {
        return false;
    }
    out = std::move(read);
    return true;
}

bool LevelJsonSaxReader::key(std::string& name) {
    using Vector2 = Engine::Vector2;
    // The tables are static and hold no record themselves, so each entry is a function that makes
    // the Target for the record passed in.
    static constexpr std::pair<std::string_view, Target (*)(LevelJsonLvl&)> ROOT_KEYS[] = {
        {"level", [](LevelJsonLvl&) { return Target{.opens = Where::Level}; }},
    };
    // An entry's position is its bit in levelKeys, so a table may hold at most 32 entries. The
    // keys match those read by LevelJsonLvl::FromJson; a key added there but not here would make
    // this reader refuse the texts that use it.
    static constexpr std::pair<std::string_view, Target (*)(LevelJsonLvl&)> LEVEL_KEYS[] = {
        {"levelName", [](LevelJsonLvl& l) { return Target{.text = &l.levelName}; }},
        {"gridWidth", [](LevelJsonLvl& l) { return Target{.integer = &l.gridWidth}; }},
        {"gridHeight", [](LevelJsonLvl& l) { return Target{.integer = &l.gridHeight}; }},
        {"palette", [](LevelJsonLvl&) { return Target{.opens = Where::Palette}; }},
        {"blocks", [](LevelJsonLvl&) { return Target{.opens = Where::Blocks}; }},
        {"pigs", [](LevelJsonLvl&) { return Target{.opens = Where::Pigs}; }},
        {"maxTraces", [](LevelJsonLvl& l) { return Target{.integer = &l.maxTraces}; }},
        {"gridSize", [](LevelJsonLvl& l) { return Target{.number = &l.gridSize}; }},
        {"blockScale", [](LevelJsonLvl& l) { return Target{.number = &l.blockScale}; }},
        {"slotSpacing", [](LevelJsonLvl& l) { return Target{.number = &l.slotSpacing}; }},
        {"beltCornerRadius", [](LevelJsonLvl& l) { return Target{.number = &l.beltCornerRadius}; }},
        {"trayStackSpacing", [](LevelJsonLvl& l) { return Target{.number = &l.trayStackSpacing}; }},
        {"deckColSpacing", [](LevelJsonLvl& l) { return Target{.number = &l.deckColSpacing}; }},
        {"deckRowSpacing", [](LevelJsonLvl& l) { return Target{.number = &l.deckRowSpacing}; }},
        {"holdingCount", [](LevelJsonLvl& l) { return Target{.integer = &l.holdingCount}; }},
        {"holdingSpacing", [](LevelJsonLvl& l) { return Target{.number = &l.holdingSpacing}; }},
        {"canColorize", [](LevelJsonLvl& l) { return Target{.flag = &l.canColorize}; }},
        {"maxColors", [](LevelJsonLvl& l) { return Target{.integer = &l.maxColors}; }},
        {"overlayOffset",
         [](LevelJsonLvl& l) { return Target{.vector = &l.overlayOffset, .opens = Where::Vector}; }},
        {"overlayScale",
         [](LevelJsonLvl& l) { return Target{.vector = &l.overlayScale, .opens = Where::Vector}; }},
    };
    static constexpr std::pair<std::string_view, Target (*)(BlockJson&)> BLOCK_KEYS[] = {
        {"x", [](BlockJson& b) { return Target{.integer = &b.x}; }},
        {"y", [](BlockJson& b) { return Target{.integer = &b.y}; }},
        {"color", [](BlockJson& b) { return Target{.text = &b.color}; }},
    };
    static constexpr std::pair<std::string_view, Target (*)(PigJson&)> PIG_KEYS[] = {
        {"slot", [](PigJson& p) { return Target{.integer = &p.slot}; }},
        {"color", [](PigJson& p) { return Target{.text = &p.color}; }},
        {"ammo", [](PigJson& p) { return Target{.integer = &p.ammo}; }},
    };
    static constexpr std::pair<std::string_view, Target (*)(Vector2&)> VECTOR_KEYS[] = {
        {"x", [](Vector2& v) { return Target{.number = &v.x}; }},
        {"y", [](Vector2& v) { return Target{.number = &v.y}; }},
    };

    // Unknown keys are refused rather than skipped, and so are repeated ones: the tree keeps the
    // last of a repeated key, and matching that here is not worth the code.
    const auto bind = [&](const auto& keys, auto& record, std::uint32_t& seen) {
        for (std::size_t i = 0; i < std::size(keys); ++i) {
            if (keys[i].first != name) continue;
            // For example "gridHeight" at index 2 has bit 4. The first occurrence sets it in seen;
            // a second finds it set and ends the parse.
            const std::uint32_t bit = 1u << i;
            if ((seen & bit) != 0) return false;
            seen |= bit;
            target = keys[i].second(record);
            return true;
        }
        return false;
    };
    switch (where) {
        case Where::Root:
            return bind(ROOT_KEYS, level, rootKeys);
        case Where::Level:
            return bind(LEVEL_KEYS, level, levelKeys);
        case Where::Block:
            // start_object has already appended the element, so back() is the block being read.
            // The pointer put in target is used up by the next value, before another append can
            // move the vector's storage.
            return bind(BLOCK_KEYS, level.blocks.back(), innerKeys);
        case Where::Pig:
            return bind(PIG_KEYS, level.pigs.back(), innerKeys);
        case Where::Vector:
            // openVector was set when the vector object opened, which is the one way into this
            // state.
            return bind(VECTOR_KEYS, *openVector, innerKeys);
        default:
            return false;
    }
}

bool LevelJsonSaxReader::null() {
    // A null keeps the default in the tree reader, but a null palette entry is an empty string:
    // rare enough to leave to it.
    return false;
}

bool LevelJsonSaxReader::boolean(bool value) {
    // Taking and clearing the target in one step makes a binding good for a single value. Array
    // elements come without a key and so find it empty.
    const Target into = std::exchange(target, Target{});
    if (into.flag == nullptr) return false;
    *into.flag = value;
    return true;
}

// Shared end of both integer callbacks. An int field needs a value within the int range: with a
// 32-bit int, 3000000000 for "gridWidth" fails that test, finds no float target either and is
// refused. A float field accepts whole numbers, so 2 is stored as 2.0.
bool LevelJsonSaxReader::SetInteger(std::int64_t value) {
    const Target into = std::exchange(target, Target{});
    if (into.integer != nullptr && value >= std::numeric_limits<int>::min() &&
        value <= std::numeric_limits<int>::max()) {
        *into.integer = static_cast<int>(value);
        return true;
    }
    if (into.number != nullptr) {
        // Through double, as the tree reader does; no 64-bit integer is beyond the float range.
        *into.number = static_cast<float>(static_cast<double>(value));
        return true;
    }
    return false;
}

bool LevelJsonSaxReader::number_integer(std::int64_t value) { return SetInteger(value); }

// The parser reports non-negative integers here and negative ones through number_integer. The
// range test must come before the cast, which would turn a larger value into a negative one.
bool LevelJsonSaxReader::number_unsigned(std::uint64_t value) {
    return value <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) &&
           SetInteger(static_cast<std::int64_t>(value));
}

bool LevelJsonSaxReader::number_float(double value, const std::string&) {
    // Integral floats for integers (5.0) and the clamping just past the float range are the
    // tree reader's.
    const Target into = std::exchange(target, Target{});
    // Written as a negated <= so that a NaN would fail as well. A value such as 1e39 is beyond the
    // float range and is refused instead of being converted.
    if (into.number == nullptr || !(std::fabs(value) <= std::numeric_limits<float>::max())) return false;
    *into.number = static_cast<float>(value);
    return true;
}

bool LevelJsonSaxReader::string(std::string& value) {
    const Target into = std::exchange(target, Target{});
    if (into.text != nullptr) {
        *into.text = std::move(value);
        return true;
    }
    // Palette strings have no key and thus no target; the state alone shows where they belong.
    if (where == Where::Palette) {
        level.palette.push_back(std::move(value));
        return true;
    }
    return false;
}

// JSON text has no binary values, but json_sax declares the callback pure virtual, so it must be
// defined.
bool LevelJsonSaxReader::binary(binary_t&) { return false; }

// The current state decides what an object may be here: the root, the value of "level", an overlay
// vector, or an element of blocks or pigs. Anywhere else it is refused.
bool LevelJsonSaxReader::start_object(std::size_t) {
    const Target into = std::exchange(target, Target{});
    switch (where) {
        case Where::Start:
            where = Where::Root;
            return true;
        case Where::Root:
            if (into.opens != Where::Level) return false;
            where = Where::Level;
            return true;
        case Where::Level:
            // Refuses an object given for a scalar or array key, such as "gridWidth": {}.
            if (into.opens != Where::Vector) return false;
            // A fresh vector, as in the tree reader: a missing "x" or "y" is 0.
            openVector = into.vector;
            *openVector = Engine::Vector2();
            // One mask serves blocks, pigs and vectors because these never nest in each other. It
            // must restart with each object, or the "x" of a second block would count as repeated.
            innerKeys = 0;
            where = Where::Vector;
            return true;
        case Where::Blocks:
            // Appended with its defaults before any key arrives, so a key that never comes leaves
            // its field at the default.
            level.blocks.emplace_back();
            innerKeys = 0;
            where = Where::Block;
            return true;
        case Where::Pigs:
            level.pigs.emplace_back();
            innerKeys = 0;
            where = Where::Pig;
            return true;
        default:
            return false;
    }
}

bool LevelJsonSaxReader::end_object() {
    switch (where) {
        case Where::Root:
            where = Where::Done;
            return true;
        case Where::Level:
            where = Where::Root;
            return true;
        case Where::Vector:
            where = Where::Level;
            return true;
        case Where::Block:
            where = Where::Blocks;
            return true;
        case Where::Pig:
            where = Where::Pigs;
            return true;
        default:
            return false;
    }
}

bool LevelJsonSaxReader::start_array(std::size_t) {
    const Target into = std::exchange(target, Target{});
    // An array is welcome only as the value of "palette", "blocks" or "pigs"; for these, opens is
    // already the state to enter. A root array or an array inside an array fails the first test.
    if (where != Where::Level ||
        (into.opens != Where::Palette && into.opens != Where::Blocks && into.opens != Where::Pigs)) {
        return false;
    }
    where = into.opens;
    return true;
}

bool LevelJsonSaxReader::end_array() {
    if (where != Where::Palette && where != Where::Blocks && where != Where::Pigs) return false;
    where = Where::Level;
    return true;
}

// Malformed text ends like a refused one; the details are dropped because Read has no error
// output.
bool LevelJsonSaxReader::parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) {
    return false;
}

}  // namespace Quorvel
