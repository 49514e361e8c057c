#pragma once
// The preferences store: text and integer values with an explicit save.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>

namespace Engine {

/// A store backed by a JSON file holding one object that maps each key to a string or an integer.
/// Saving writes a temporary file, flushes it, keeps the previous file as "<file>.bak" and renames
/// the new one into place; the backup always holds the last good file (a damaged one never takes
/// its place). A link is written through: the file, its backup and the temporary file are those
/// of the link's target. A value of another type is skipped with a warning naming its key. A
/// damaged file is copied to "<file>.damaged" at once, then the store falls back to the backup,
/// else to an empty store. A path that is neither a regular file nor a link to one (a folder, a
/// device, a named pipe) is neither read nor replaced.
class PrefsStore {
public:
    using Value = std::variant<std::string, std::int32_t>;

    PrefsStore() = default;                     ///< memory only; Save() does nothing
    explicit PrefsStore(std::string path);      ///< loads now (warning on a damaged file)

    /// Whether `path` can hold preferences: nothing there yet, a regular file, or a link to one
    /// (or to nothing yet); otherwise false with a one-line reason naming the path.
    static bool IsUsablePath(const std::string& path, std::string& error);

    const std::string& GetPath() const { return path; }
    bool HasKey(const std::string& key) const;
    void DeleteKey(const std::string& key);
    void DeleteAll();
    std::string GetString(const std::string& key, const std::string& fallback = "") const;
    std::int32_t GetInt(const std::string& key, std::int32_t fallback = 0) const;
    void SetString(const std::string& key, std::string value);
    void SetInt(const std::string& key, std::int32_t value);
    /// Writes the file atomically when the values differ from what it holds (a save with nothing
    /// changed since the file was read or last written writes nothing and returns true); returns
    /// false (with an error line) when it could not.
    bool Save();

private:
    bool LoadFile(const std::string& file);
    std::string path;
    std::string file;        // `path` with links followed: what is read and replaced
    bool usable = true;      // false: the path is not a file; nothing is read or written
    bool fileIsGood = true;  // the file in place may become the backup (false once found damaged)
    bool changed = false;    // the values differ from the file in place (or it must be put back)
    std::map<std::string, Value> values;
};

/// Static access to the store the app installed (a memory store until then).
class Prefs {
public:
    static PrefsStore& Store();
    static void Install(PrefsStore store);
    static bool HasKey(const std::string& key) { return Store().HasKey(key); }
    static std::string GetString(const std::string& key, const std::string& fallback = "") {
        return Store().GetString(key, fallback);
    }
    static std::int32_t GetInt(const std::string& key, std::int32_t fallback = 0) {
        return Store().GetInt(key, fallback);
    }
    static void SetString(const std::string& key, std::string value) { Store().SetString(key, std::move(value)); }
    static void SetInt(const std::string& key, std::int32_t value) { Store().SetInt(key, value); }
    static void DeleteKey(const std::string& key) { Store().DeleteKey(key); }
    static bool Save() { return Store().Save(); }
};

}  // namespace Engine
