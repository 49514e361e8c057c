/*
 * Reads typed members out of JSON objects, writes JSON back as indented text, and checks raw text
 * for UTF-8 and nesting. The readers share one contract: a missing or null member succeeds without
 * a value, while a wrong type or range returns false with a message naming the member's dotted
 * path. Writing goes from Dump through the recursive WriteValue to FormatFloat, whose digits are
 * chosen to survive the same double-to-float narrowing that ReadFloat applies. The functions keep
 * no state between calls.
 */
#include "Data/JsonFields.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

#include <nlohmann/json.hpp>

#include "engine/Compat.h"

namespace Quorvel {

namespace {

// Builds the dotted name used in messages: "editor" and "zoom" give "editor.zoom".
std::string Join(std::string_view path, std::string_view key) {
    std::string joined(path);
    joined += '.';
    joined += key;
    return joined;
}

// Missing and null both mean "keep the default", as a record serializer would leave the field.
const nlohmann::json* Find(const nlohmann::json& object, const char* key) {
    auto it = object.find(key);
    if (it == object.end() || it->is_null()) {
        return nullptr;
    }
    return &*it;
}

// Narrowing a double beyond the float range is undefined, not infinity. Values within half a
// unit in the last place of the largest float round to it (the shortest text of that float,
// 3.4028235e+38, lies just above it); values beyond would round to infinity and are refused.
bool NarrowToFloat(double number, float& out) {
    constexpr double FLOAT_MAX = std::numeric_limits<float>::max();
    // The largest float is 2^128 - 2^104 and its last place is worth 2^104, so half of that is
    // 2^103. The sum is exact in a double. A value exactly on it would round to infinity, hence
    // the strict comparison below.
    constexpr double ROUNDS_TO_FLOAT_MAX = FLOAT_MAX + 0x1p103;
    // Written as a negated "less than" so that NaN, for which every such comparison is false, is
    // refused too.
    if (!(std::fabs(number) < ROUNDS_TO_FLOAT_MAX)) {
        return false;
    }
    if (std::fabs(number) > FLOAT_MAX) {
        out = number > 0 ? std::numeric_limits<float>::max() : -std::numeric_limits<float>::max();
    } else {
        out = static_cast<float>(number);
    }
    return true;
}

// Repeats the steps ReadFloat's input goes through, text to double to float, and asks whether the
// same float comes out.
bool ReadsBackThroughDouble(const char* begin, const char* end, float value) {
    double parsed = 0.0;
    float narrowed = 0.0f;
    const auto result = Engine::FromChars(begin, end, parsed);
    return result.ec == std::errc() && NarrowToFloat(parsed, narrowed) && narrowed == value;
}

// Appends value at the current position: the caller has already written the indentation and any
// key, and adds the comma or newline after it. depth is the level of value itself, so children are
// indented by depth + 1 and the closing bracket by depth; an array inside the top object has its
// elements at 8 spaces and its bracket at 4.
void WriteValue(const nlohmann::ordered_json& value, int depth, std::string& out) {
    constexpr int INDENT = 4;
    const auto dumpScalar = [](const nlohmann::ordered_json& scalar) {
        // Indent -1 gives compact text and false leaves non-ASCII characters unescaped. The
        // replace handler puts U+FFFD in place of invalid UTF-8, where the default handler would
        // throw.
        return scalar.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    };
    switch (value.type()) {
        case nlohmann::ordered_json::value_t::object: {
            if (value.empty()) {
                out += "{}";
                return;
            }
            out += "{\n";
            bool first = true;
            for (auto it = value.begin(); it != value.end(); ++it) {
                if (!first) out += ",\n";
                first = false;
                out.append(static_cast<size_t>((depth + 1) * INDENT), ' ');
                // The key is wrapped as a JSON string so that its quotes and control characters
                // are escaped like those of any string value.
                out += dumpScalar(nlohmann::ordered_json(it.key()));
                out += ": ";
                WriteValue(it.value(), depth + 1, out);
            }
            out += '\n';
            out.append(static_cast<size_t>(depth * INDENT), ' ');
            out += '}';
            return;
        }
        case nlohmann::ordered_json::value_t::array: {
            if (value.empty()) {
                out += "[]";
                return;
            }
            out += "[\n";
            bool first = true;
            for (const auto& element : value) {
                if (!first) out += ",\n";
                first = false;
                out.append(static_cast<size_t>((depth + 1) * INDENT), ' ');
                WriteValue(element, depth + 1, out);
            }
            out += '\n';
            out.append(static_cast<size_t>(depth * INDENT), ' ');
            out += ']';
            return;
        }
        case nlohmann::ordered_json::value_t::number_float:
            // Every float in a level document came from a 32-bit field and widened exactly, so
            // narrowing it back is lossless; printing the double instead would give 0.6000000238418579.
            out += JsonFields::FormatFloat(static_cast<float>(value.get<double>()));
            return;
        default:
            out += dumpScalar(value);
            return;
    }
}

}  // namespace

// path must already be the full dotted name. A text where an integer belongs gives: "editor.zoom"
// must be an integer, not string.
std::string JsonFields::TypeError(std::string_view path, std::string_view expected,
                                  const nlohmann::json& found) {
    std::string text = "\"";
    text += path;
    text += "\" must be ";
    text += expected;
    text += ", not ";
    text += found.type_name();
    return text;
}

// Accepts any spelling of a whole number in range, so 1000, 1e3 and 1000.0 all give 1000, while
// 2.5 is refused. out changes only when a value is accepted.
bool JsonFields::ReadInt(const nlohmann::json& object, const char* key, std::string_view path, int& out,
                         std::string& error) {
    const nlohmann::json* value = Find(object, key);
    if (value == nullptr) {
        return true;
    }
    const auto outOfRange = [&](const std::string& shown) {
        error = "\"" + Join(path, key) + "\" value " + shown + " is outside the 32-bit integer range";
        return false;
    };
    constexpr int64_t MIN = std::numeric_limits<int32_t>::min();
    constexpr int64_t MAX = std::numeric_limits<int32_t>::max();
    // The parser stores 5 as unsigned, -5 as integer and 5.0 as float, so each kind needs its own
    // range check.
    switch (value->type()) {
        case nlohmann::json::value_t::number_unsigned: {
            const uint64_t number = value->get<uint64_t>();
            // Compared as unsigned: casting the number to a signed type first could turn a huge
            // value negative and let it pass.
            if (number > static_cast<uint64_t>(MAX)) return outOfRange(std::to_string(number));
            out = static_cast<int>(number);
            return true;
        }
        case nlohmann::json::value_t::number_integer: {
            const int64_t number = value->get<int64_t>();
            if (number < MIN || number > MAX) return outOfRange(std::to_string(number));
            out = static_cast<int>(number);
            return true;
        }
        case nlohmann::json::value_t::number_float: {
            const double number = value->get<double>();
            // NaN differs from itself and so is refused here; an infinity equals its own
            // truncation and is caught by the range check below.
            if (std::trunc(number) != number) {
                error = "\"" + Join(path, key) + "\" must be an integer, not " + value->dump();
                return false;
            }
            // Both limits are exact in a double, and the check has to precede the cast, which is
            // undefined for values outside int.
            if (number < static_cast<double>(MIN) || number > static_cast<double>(MAX))
                return outOfRange(value->dump());
            out = static_cast<int>(number);
            return true;
        }
        default:
            error = TypeError(Join(path, key), "an integer", *value);
            return false;
    }
}

// Integers are taken as well as fractions. Only the range is checked, not precision: 16777217 has
// no float of its own and reads as 16777216 without an error.
bool JsonFields::ReadFloat(const nlohmann::json& object, const char* key, std::string_view path, float& out,
                           std::string& error) {
    const nlohmann::json* value = Find(object, key);
    if (value == nullptr) {
        return true;
    }
    if (!value->is_number()) {
        error = TypeError(Join(path, key), "a number", *value);
        return false;
    }
    if (!NarrowToFloat(value->get<double>(), out)) {
        error = "\"" + Join(path, key) + "\" value " + value->dump() + " is outside the 32-bit float range";
        return false;
    }
    return true;
}

// Only the JSON literals count; the numbers 0 and 1 are type errors.
bool JsonFields::ReadBool(const nlohmann::json& object, const char* key, std::string_view path, bool& out,
                          std::string& error) {
    const nlohmann::json* value = Find(object, key);
    if (value == nullptr) {
        return true;
    }
    if (!value->is_boolean()) {
        error = TypeError(Join(path, key), "true or false", *value);
        return false;
    }
    out = value->get<bool>();
    return true;
}

bool JsonFields::ReadString(const nlohmann::json& object, const char* key, std::string_view path,
                            std::string& out, std::string& error) {
    const nlohmann::json* value = Find(object, key);
    if (value == nullptr) {
        return true;
    }
    if (!value->is_string()) {
        error = TypeError(Join(path, key), "a string", *value);
        return false;
    }
    out = value->get_ref<const std::string&>();
    return true;
}

bool JsonFields::ReadVector2(const nlohmann::json& object, const char* key, std::string_view path,
                             Engine::Vector2& out, std::string& error) {
    const nlohmann::json* value = Find(object, key);
    if (value == nullptr) {
        return true;
    }
    const std::string inner = Join(path, key);
    if (!value->is_object()) {
        error = TypeError(inner, "an object", *value);
        return false;
    }
    // A record serializer fills a fresh vector: a missing "x" or "y" is 0, not the old value.
    Engine::Vector2 result;
    // Both parts go into a local first, so a bad "y" cannot leave out half updated. Passing inner
    // as the path makes the message name the part, as in "editor.pos.x", and a bad "x" stops the
    // read before "y" is looked at.
    if (!ReadFloat(*value, "x", inner, result.x, error) || !ReadFloat(*value, "y", inner, result.y, error)) {
        return false;
    }
    out = result;
    return true;
}

// Unlike the other readers this one always overwrites out. True with a null out means the member
// is missing or null, so callers must test the pointer as well as the result.
bool JsonFields::FindArray(const nlohmann::json& object, const char* key, std::string_view path,
                           const nlohmann::json*& out, std::string& error) {
    out = Find(object, key);
    if (out != nullptr && !out->is_array()) {
        error = TypeError(Join(path, key), "an array", *out);
        out = nullptr;
        return false;
    }
    return true;
}

std::string JsonFields::FormatFloat(float value) {
    if (!std::isfinite(value)) {
        // JSON has no spelling for NaN or infinity. On reading, Find treats null as missing, so
        // the field keeps its default.
        return "null";
    }
    if (value == 0.0f && std::signbit(value)) {
        // "-0" would read back as the integer 0 and lose the sign.
        return "-0.0";
    }
    // JSON readers, ours included, parse numbers as doubles before narrowing them, and for a few
    // floats (7.038531e-26 is one) the shortest text rounds twice to a neighbour. Those get more
    // digits until the text survives the double step.
    char buffer[64];
    auto result = Engine::ToChars(buffer, buffer + sizeof(buffer), value);
    // The text in the buffer is tested before each pass, so a float whose first text survives
    // never enters the loop. Otherwise precision climbs from 1 and stops at the first text that
    // reads back exactly.
    for (int precision = 1; !ReadsBackThroughDouble(buffer, result.ptr, value) && precision <= 17;
         ++precision) {
        result = Engine::ToChars(buffer, buffer + sizeof(buffer), value, precision);
    }
    // The buffer is not null-terminated; result.ptr marks the end of the text.
    return std::string(buffer, result.ptr);
}

// The text ends with the last bracket or scalar, without a trailing newline.
std::string JsonFields::Dump(const nlohmann::ordered_json& value) {
    std::string out;
    WriteValue(value, 0, out);
    return out;
}

namespace {

// The length of the well-formed UTF-8 sequence at text[i], or 0 when none starts there.
std::size_t Utf8SequenceLength(std::string_view text, std::size_t i) {
    // A plain char may be signed, which would make bytes from 0x80 up negative and break the range
    // tests. The index i must lie inside text, since the lead byte is read unchecked.
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    if (lead < 0x80) return 1;
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
    // 0xC0 and 0xC1 are left out because they could only start overlong forms of ASCII. Together
    // with stray continuation bytes 0x80 to 0xBF and leads above 0xF4 they fall through to 0.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;   // no overlong forms
        if (lead == 0xED) high = 0x9F;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;  // nothing past U+10FFFF
    } else {
        return 0;
    }
    // Has to come before the continuation bytes are read, or a sequence cut off by the end of the
    // text would be read past it.
    if (i + length > text.size()) return 0;
    // The narrowed range does its work here: E0 80 80 fails because 0x80 is below 0xA0, and ED A0
    // 80 fails because 0xA0 is above 0x9F.
    if (byte(i + 1) < low || byte(i + 1) > high) return 0;
    for (std::size_t k = 2; k < length; ++k)
        if (byte(i + k) < 0x80 || byte(i + k) > 0xBF) return 0;
    return length;
}

}  // namespace

bool JsonFields::IsValidUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = Utf8SequenceLength(text, i);
        // A length of 0 must leave the loop, as i would otherwise stop advancing. Empty text
        // counts as valid.
        if (length == 0) return false;
        i += length;
    }
    return true;
}

std::string JsonFields::ValidUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = Utf8SequenceLength(text, i);
        if (length == 0) {
            // These three bytes are U+FFFD. Only one input byte is skipped, so that a good
            // character right after a broken sequence is kept: E2 82 41 becomes two replacement
            // characters and "A". The result can therefore be longer than the input.
            out += "\xEF\xBF\xBD";
            ++i;
        } else {
            out.append(text.substr(i, length));
            i += length;
        }
    }
    return out;
}

// Scans the raw text in one loop, without parsing or recursion, so deep input costs no stack.
// Brackets inside strings do not count: [{"a":[]}] gives 3 and ["[["] gives 1. The text need not
// be valid JSON, and opening and closing kinds are not matched against each other.
int JsonFields::NestingDepth(std::string_view text) {
    int depth = 0;
    int deepest = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') {
                // Skips the escaped character so that \" does not end the string. A backslash at
                // the very end only moves i past the size, which ends the loop.
                ++i;
            } else if (c == '"') {
                inString = false;
            }
            continue;
        }
        switch (c) {
            case '"':
                inString = true;
                break;
            case '[':
            case '{':
                if (++depth > deepest) deepest = depth;
                break;
            case ']':
            case '}':
                // Stray closing brackets must not push the depth below zero, or they would hide
                // later openings: "]][" still gives 1.
                if (depth > 0) --depth;
                break;
            default:
                break;
        }
    }
    return deepest;
}

}  // namespace Quorvel
