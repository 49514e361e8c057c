#include "engine/Prefs.h"

#include <cstdio>
#include <filesystem>
#include <limits>
#include <system_error>

#include <nlohmann/json.hpp>

#include "AtomicFile.h"
#include "engine/Log.h"
#include "engine/Resources.h"

namespace Engine {

namespace {

std::string BackupPath(const std::string& path) { return path + ".bak"; }

bool FileExists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

}  // namespace

PrefsStore::PrefsStore(std::string path) : path(std::move(path)) {
    const std::string& file = this->path;
    const std::string backup = BackupPath(file);
    if (!FileExists(file)) {
        // A save interrupted between its two renames leaves only the backup behind.
        if (FileExists(backup)) {
            Log::Warning("Prefs: " + file + " is missing; reading the backup " + backup);
            if (!LoadFile(backup)) {
                values.clear();
                Log::Warning("Prefs: the backup is unusable too; starting with empty preferences");
            }
        }
        return;
    }
    if (LoadFile(file)) {
        return;
    }
    values.clear();
    if (LoadFile(backup)) {
        Log::Warning("Prefs: restored preferences from the backup " + backup);
        return;
    }
    values.clear();
    Log::Warning("Prefs: no usable backup " + backup + "; starting with empty preferences");
}

bool PrefsStore::LoadFile(const std::string& file) {
    std::string text;
    if (!ReadFile(file, text)) {
        Log::Warning("Prefs: could not read " + file);
        return false;
    }
    const nlohmann::json root = nlohmann::json::parse(text, nullptr, false);
    if (root.is_discarded()) {
        Log::Warning("Prefs: " + file + " is not valid JSON");
        return false;
    }
    if (!root.is_object()) {
        Log::Warning("Prefs: " + file + " does not hold a JSON object");
        return false;
    }
    std::map<std::string, Value> loaded;
    for (const auto& [key, value] : root.items()) {
        if (value.is_string()) {
            loaded[key] = value.get<std::string>();
        } else if (value.is_number_unsigned()) {
            const auto number = value.get<std::uint64_t>();
            if (number > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) {
                Log::Warning("Prefs: skipping \"" + key + "\" in " + file + ": integer out of range");
                continue;
            }
            loaded[key] = static_cast<std::int32_t>(number);
        } else if (value.is_number_integer()) {
            const auto number = value.get<std::int64_t>();
            if (number < std::numeric_limits<std::int32_t>::min() ||
                number > std::numeric_limits<std::int32_t>::max()) {
                Log::Warning("Prefs: skipping \"" + key + "\" in " + file + ": integer out of range");
                continue;
            }
            loaded[key] = static_cast<std::int32_t>(number);
        } else {
            Log::Warning("Prefs: \"" + key + "\" in " + file + " is neither a string nor an integer");
            return false;
        }
    }
    values = std::move(loaded);
    return true;
}

bool PrefsStore::HasKey(const std::string& key) const { return values.count(key) > 0; }

void PrefsStore::DeleteKey(const std::string& key) { values.erase(key); }

void PrefsStore::DeleteAll() { values.clear(); }

std::string PrefsStore::GetString(const std::string& key, const std::string& fallback) const {
    const auto it = values.find(key);
    if (it == values.end()) {
        return fallback;
    }
    const std::string* text = std::get_if<std::string>(&it->second);
    return text != nullptr ? *text : fallback;
}

std::int32_t PrefsStore::GetInt(const std::string& key, std::int32_t fallback) const {
    const auto it = values.find(key);
    if (it == values.end()) {
        return fallback;
    }
    const std::int32_t* number = std::get_if<std::int32_t>(&it->second);
    return number != nullptr ? *number : fallback;
}

void PrefsStore::SetString(const std::string& key, std::string value) { values[key] = std::move(value); }

void PrefsStore::SetInt(const std::string& key, std::int32_t value) { values[key] = value; }

bool PrefsStore::Save() {
    if (path.empty()) {
        return true;
    }
    nlohmann::json root = nlohmann::json::object();
    for (const auto& [key, value] : values) {
        if (const std::string* text = std::get_if<std::string>(&value)) {
            root[key] = *text;
        } else {
            root[key] = std::get<std::int32_t>(value);
        }
    }
    std::string text;
    try {
        text = root.dump(2);
    } catch (const nlohmann::json::exception&) {
        // JSON text must be UTF-8; storing the rest with replacement characters beats losing the
        // whole save.
        Log::Warning("Prefs: some keys or values are not valid UTF-8 and are saved with replacements");
        text = root.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
    }
    text += '\n';

    const std::string tmpPath = path + ".tmp";
    std::string error;
    if (!WriteFileSynced(tmpPath, text, error)) {
        std::remove(tmpPath.c_str());
        Log::Error("Prefs: could not write " + tmpPath + ": " + error);
        return false;
    }
    if (FileExists(path) && !RenameFile(path, BackupPath(path), error)) {
        std::remove(tmpPath.c_str());
        Log::Error("Prefs: could not keep the backup " + BackupPath(path) + ": " + error);
        return false;
    }
    if (!RenameFile(tmpPath, path, error)) {
        std::remove(tmpPath.c_str());
        Log::Error("Prefs: could not replace " + path + ": " + error);
        return false;
    }
    SyncParentFolder(path);
    return true;
}

PrefsStore& Prefs::Store() {
    static PrefsStore store;
    return store;
}

void Prefs::Install(PrefsStore store) { Store() = std::move(store); }

}  // namespace Engine
