/*
 * Keeps string and 32-bit integer preferences in memory and stores them as one JSON object on
 * disk. Construction settles the path, then loads the file, or its .bak copy when the file is
 * missing or unreadable; getters and setters afterwards touch only the map in memory. Setters and
 * deletions raise a changed flag, and Save writes to disk only while that flag is up. Save goes
 * through a temporary file and two renames, and the loading code relies on that order to recover
 * from an interruption. A second flag, fileIsGood, stops a damaged file from replacing a good
 * backup. Prefs holds one process-wide store that can be swapped.
 */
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

std::string BackupPath(const std::string& file) { return file + ".bak"; }
std::string DamagedPath(const std::string& file) { return file + ".damaged"; }

// The error_code overload does not throw, so a path that cannot be examined counts as absent.
bool FileExists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

// The file a path stands for: links followed one by one (the last may point at nothing yet).
std::string FollowLinks(const std::string& path) {
    // Saving renames files into place, and a rename onto a link would replace the link itself, so
    // the store works on the file at the end of the chain.
    std::filesystem::path at = path;
    // The hop limit ends a chain of links that loops; the path reached by then is returned.
    for (int hops = 0; hops < 40; ++hops) {
        std::error_code ec;
        if (!std::filesystem::is_symlink(at, ec)) break;
        const std::filesystem::path target = std::filesystem::read_symlink(at, ec);
        if (ec) break;
        // A relative target counts from the folder of its link, not from the working directory:
        // /a/p.json pointing to ../b/p.json gives /a/../b/p.json.
        at = target.is_absolute() ? target : at.parent_path() / target;
    }
    return at.string();
}

}  // namespace

bool PrefsStore::IsUsablePath(const std::string& path, std::string& error) {
    std::error_code ec;
    // status follows links, so a link is judged by what it points at. A path with nothing there is
    // usable, because the first save can create the file.
    const std::filesystem::file_status status = std::filesystem::status(path, ec);
    using Type = std::filesystem::file_type;
    const char* kind = nullptr;
    switch (status.type()) {
        case Type::not_found:
        case Type::regular:
            return true;
        case Type::directory:
            kind = "a folder";
            break;
        case Type::fifo:
            kind = "a named pipe";
            break;
        case Type::character:
        case Type::block:
            kind = "a device";
            break;
        case Type::socket:
            kind = "a socket";
            break;
        default:
            kind = ec ? "unreachable" : "not a regular file";
            break;
    }
    if (ec && status.type() == Type::none && std::filesystem::is_symlink(path)) kind = "a link that loops";
    error = path + " is " + kind + ", not a preferences file";
    return false;
}

// The parameter has been moved from by the time the second initializer runs, so FollowLinks must
// read this->path. That needs the member path to be declared before file.
PrefsStore::PrefsStore(std::string path) : path(std::move(path)), file(FollowLinks(this->path)) {
    std::string reason;
    if (!IsUsablePath(this->path, reason)) {
        // Reading could hang (a named pipe) and saving would move it away (a folder, a device).
        usable = false;
        Log::Warning("Prefs: " + reason + "; the preferences are neither read nor saved");
        return;
    }
    const std::string backup = BackupPath(file);
    if (!FileExists(file)) {
        // A save interrupted between its two renames leaves only the backup behind.
        if (FileExists(backup)) {
            // The next save puts a file in place again, changed or not.
            changed = true;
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
    // Kept before anything is written, so that a person can still recover what it held.
    fileIsGood = false;
    // Makes the next Save write even if no preference is set or deleted, so that the damaged file
    // gets replaced.
    changed = true;
    std::string text;
    const std::string damaged = DamagedPath(file);
    if (ReadFile(file, text) && WriteFileAtomic(damaged, text))
        Log::Warning("Prefs: kept the damaged " + file + " as " + damaged);
    else
        Log::Warning("Prefs: could not keep a copy of the damaged " + file + " as " + damaged);
    values.clear();
    if (LoadFile(backup)) {
        Log::Warning("Prefs: restored preferences from the backup " + backup);
        return;
    }
    values.clear();
    Log::Warning("Prefs: no usable backup " + backup + "; starting with empty preferences");
}

// Parses into a local map and moves it into values only at the end, so a false return leaves
// values as they were. A file that is readable but has some unsupported values still counts as
// loaded.
bool PrefsStore::LoadFile(const std::string& from) {
    std::string text;
    if (!ReadFile(from, text)) {
        Log::Warning("Prefs: could not read " + from);
        return false;
    }
    // With exceptions turned off, a syntax error comes back as a discarded value, tested below.
    const nlohmann::json root = nlohmann::json::parse(text, nullptr, false);
    if (root.is_discarded()) {
        Log::Warning("Prefs: " + from + " is not valid JSON");
        return false;
    }
    if (!root.is_object()) {
        Log::Warning("Prefs: " + from + " does not hold a JSON object");
        return false;
    }
    std::map<std::string, Value> loaded;
    for (const auto& [key, value] : root.items()) {
        if (value.is_string()) {
            loaded[key] = value.get<std::string>();
        } else if (value.is_number_unsigned()) {
            // Unsigned numbers are tested first because is_number_integer is true for them too,
            // and a value beyond the signed 64-bit range would turn negative if read as one.
            // 2147483647 is kept, 2147483648 is skipped.
            const auto number = value.get<std::uint64_t>();
            if (number > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) {
                Log::Warning("Prefs: skipping \"" + key + "\" in " + from + ": integer out of range");
                continue;
            }
            loaded[key] = static_cast<std::int32_t>(number);
        } else if (value.is_number_integer()) {
            const auto number = value.get<std::int64_t>();
            if (number < std::numeric_limits<std::int32_t>::min() ||
                number > std::numeric_limits<std::int32_t>::max()) {
                Log::Warning("Prefs: skipping \"" + key + "\" in " + from + ": integer out of range");
                continue;
            }
            loaded[key] = static_cast<std::int32_t>(number);
        } else {
            // One odd value (a hand-edited true, a fraction) costs that value, not the whole file.
            Log::Warning("Prefs: skipping \"" + key + "\" in " + from + ": neither a string nor an integer");
        }
    }
    values = std::move(loaded);
    return true;
}

bool PrefsStore::HasKey(const std::string& key) const { return values.count(key) > 0; }

void PrefsStore::DeleteKey(const std::string& key) {
    // Deleting a missing key leaves the flag alone, so it causes no write.
    if (values.erase(key) > 0) changed = true;
}

void PrefsStore::DeleteAll() {
    if (!values.empty()) changed = true;
    values.clear();
}

std::string PrefsStore::GetString(const std::string& key, const std::string& fallback) const {
    const auto it = values.find(key);
    if (it == values.end()) {
        return fallback;
    }
    // The stored type must match: a key holding an integer gives the fallback here, with no
    // conversion.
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

void PrefsStore::SetString(const std::string& key, std::string value) {
    const auto it = values.find(key);
    if (it == values.end()) {
        values.emplace(key, std::move(value));
    } else {
        // Setting an equal value leaves the store unchanged and spares a write. A different type
        // never counts as equal, so the string "5" replaces the integer 5.
        if (const std::string* text = std::get_if<std::string>(&it->second); text && *text == value) return;
        it->second = std::move(value);
    }
    changed = true;
}

void PrefsStore::SetInt(const std::string& key, std::int32_t value) {
    const auto it = values.find(key);
    if (it == values.end()) {
        values.emplace(key, value);
    } else {
        if (const std::int32_t* number = std::get_if<std::int32_t>(&it->second); number && *number == value) return;
        it->second = value;
    }
    changed = true;
}

// Returns true when nothing needed writing, including for a store with an empty path, which lives
// in memory only. On any failure changed stays set, so a later call tries again.
bool PrefsStore::Save() {
    if (path.empty()) {
        return true;
    }
    if (!usable) {
        Log::Error("Prefs: " + path + " is not a preferences file; nothing was saved");
        return false;
    }
    // What the file holds already is not written again (nor flushed to the disk).
    if (!changed) return true;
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
        // dump throws on text that is not UTF-8. The fallback below alters only the written text,
        // while values keeps the original bytes.
        text = root.dump(2);
    } catch (const nlohmann::json::exception&) {
        // JSON text must be UTF-8; storing the rest with replacement characters beats losing the
        // whole save.
        Log::Warning("Prefs: some keys or values are not valid UTF-8 and are saved with replacements");
        text = root.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
    }
    text += '\n';

    const std::string tmpPath = file + ".tmp";
    const std::string backup = BackupPath(file);
    std::string error;
    // The whole text is written beside the target first, so a failure here leaves both the current
    // file and the backup untouched.
    if (!WriteFileSynced(tmpPath, text, error)) {
        std::remove(tmpPath.c_str());
        Log::Error("Prefs: could not write " + tmpPath + ": " + error);
        return false;
    }
    // A damaged file in place is only replaced (its copy is kept as .damaged): the backup keeps
    // the last good file.
    if (fileIsGood && FileExists(file) && !RenameFile(file, backup, error)) {
        std::remove(tmpPath.c_str());
        Log::Error("Prefs: could not keep the backup " + backup + ": " + error);
        return false;
    }
    // When this fails, the previous contents are already under the backup name, where the next
    // start finds them.
    if (!RenameFile(tmpPath, file, error)) {
        std::remove(tmpPath.c_str());
        Log::Error("Prefs: could not replace " + file + ": " + error);
        return false;
    }
    // From here on the file may become the backup. After loading a damaged file, the first save
    // leaves the backup alone and the second replaces it.
    fileIsGood = true;
    changed = false;
    SyncParentFolder(file);
    return true;
}

PrefsStore& Prefs::Store() {
    // Built on the first call, and the same object for the whole run.
    static PrefsStore store;
    return store;
}

// Assigns into the static object, so references obtained earlier from Store stay valid and see the
// new contents.
void Prefs::Install(PrefsStore store) { Store() = std::move(store); }

}  // namespace Engine
