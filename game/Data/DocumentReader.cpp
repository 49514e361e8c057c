/*
 * Answers each typed request for a member through the matching JsonFields reader and turns a
 * refusal into the caller's fallback plus one line in problems. The static ReadColor and ReadInt
 * instead judge a bare value, such as an array element, and report only true or false. The problem
 * list grows with each refused read and is not cleared here.
 */
#include "Data/DocumentReader.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Data/JsonFields.h"

namespace Quorvel {

namespace {

const nlohmann::json& EmptyObject() {
    static const nlohmann::json empty = nlohmann::json::object();
    return empty;
}

}  // namespace

DocumentReader::DocumentReader(const nlohmann::json& object, std::string path)
    : object(object.is_object() ? object : EmptyObject()), path(std::move(path)) {}

bool DocumentReader::Bool(const char* key, bool fallback) {
    bool value = fallback;
    std::string error;
    // A missing or null member succeeds and leaves value at the fallback, so only a refused value
    // adds a line.
    if (!JsonFields::ReadBool(object, key, path, value, error)) {
        problems.push_back(error);
        return fallback;
    }
    return value;
}

int DocumentReader::Int(const char* key, int fallback) {
    int value = fallback;
    std::string error;
    if (!JsonFields::ReadInt(object, key, path, value, error)) {
        problems.push_back(error);
        return fallback;
    }
    return value;
}

std::string DocumentReader::String(const char* key, const std::string& fallback) {
    std::string value = fallback;
    std::string error;
    if (!JsonFields::ReadString(object, key, path, value, error)) {
        problems.push_back(error);
        return fallback;
    }
    return value;
}

const nlohmann::json* DocumentReader::Array(const char* key) {
    const nlohmann::json* value = nullptr;
    std::string error;
    // On failure FindArray has set value back to nullptr, so one return serves both outcomes.
    if (!JsonFields::FindArray(object, key, path, value, error)) problems.push_back(error);
    return value;
}

bool DocumentReader::ReadColor(const nlohmann::json& value, Engine::Color& out) {
    // Elements past the fourth are ignored, and out is written only once all four have passed.
    if (!value.is_array() || value.size() < 4) return false;
    float channels[4] = {};
    for (std::size_t i = 0; i < 4; ++i) {
        if (!value[i].is_number()) return false;
        // Clamped as a double: narrowing 1e300 to a float is undefined, and a color is 0..1.
        const double number = value[i].get<double>();
        channels[i] = static_cast<float>(std::isnan(number) ? 0.0 : std::clamp(number, 0.0, 1.0));
    }
    out = {channels[0], channels[1], channels[2], channels[3]};
    return true;
}

bool DocumentReader::ReadInt(const nlohmann::json& value, int& out) {
    // Unsigned goes first because is_number_integer is also true for unsigned values, and
    // 18446744073709551615 read as int64_t would turn into -1. Floats are refused even when whole,
    // so 3.0 fails here although Int accepts it.
    if (value.is_number_unsigned()) {
        const auto number = value.get<std::uint64_t>();
        if (number > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return false;
        out = static_cast<int>(number);
        return true;
    }
    if (value.is_number_integer()) {
        const auto number = value.get<std::int64_t>();
        if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max()) return false;
        out = static_cast<int>(number);
        return true;
    }
    return false;
}

}  // namespace Quorvel
