#pragma once
// Packaged resources and the application's data folder.

#include <cstddef>
#include <string>
#include <vector>

namespace Engine {

/// Most bytes a whole-file read takes (64 MiB): a larger file, or an endless one such as /dev/zero,
/// is refused instead of filling memory.
constexpr std::size_t MAX_READ_FILE_BYTES = 64u * 1024u * 1024u;

struct TextAsset {
    std::string name;   ///< file name without extension
    std::string text;
    std::string path;   ///< full path it was read from
    bool userAdded = false;  ///< a file of the user's folder that replaces no packaged file
};

/// A resource file that exists but cannot be read (a dangling link, a link loop, a FIFO, a device,
/// a file past MAX_READ_FILE_BYTES, a read error).
struct UnreadableFile {
    std::string name;    ///< file name without extension
    std::string path;    ///< full path
    std::string reason;  ///< why it cannot be read, e.g. "not a regular file"
};

class Resources {
public:
    /// The application's data folder (the installed assets/ unless the command line names another).
    static void SetDataFolder(std::string folder);
    static const std::string& GetDataFolder();
    /// The user's folder: where the preferences and the levels the editor saves live (written to,
    /// unlike the data folder). Empty until the app sets it.
    static void SetUserFolder(std::string folder);
    static const std::string& GetUserFolder();
    /// Every file under `<any Resources dir of the data folder>/<folder>/` (subfolders included),
    /// sorted by path, then those under the same places of the user's folder, sorted by path. A
    /// user file at the same place below `<folder>` as a packaged one replaces it (an info line
    /// says so). Unreadable files are skipped with an error line naming each.
    static std::vector<TextAsset> LoadAllText(const std::string& folder);
    /// The same for the files whose name ends in `extension` (e.g. ".json"); those that exist but
    /// cannot be read are skipped, listed in `unreadable` (sorted by path) and not logged: the
    /// caller reports them. Only regular files, or links to them, are ever opened.
    static std::vector<TextAsset> LoadAllText(const std::string& folder, const std::string& extension,
                                              std::vector<UnreadableFile>& unreadable);
};

/// Writes a file atomically: temporary file, flush, rename. Returns false and logs on failure.
bool WriteFileAtomic(const std::string& path, const std::string& contents);
/// The same write without the log line: on failure returns false with the reason in error (naming
/// the temporary file when that is the one at fault), for callers that report the failure in their
/// own words.
bool WriteFileAtomic(const std::string& path, const std::string& contents, std::string& error);
/// Why a whole-file read failed, for callers that tell the cases apart.
enum class ReadFailure {
    None,      ///< it was read
    NotFound,  ///< no such file (a dangling link included)
    NotAFile,  ///< a folder, a FIFO, a device, a socket: never opened for reading
    TooLarge,  ///< more than the limit
    Failed,    ///< any other error (no permission, a link loop, a read error)
};

/// Reads a whole file of at most MAX_READ_FILE_BYTES; returns false when it cannot be read.
/// Every whole-file read of the program goes through ReadFile: only a regular file (or a link to
/// one) is ever read, so a FIFO, a pipe or a device never blocks or floods the program.
bool ReadFile(const std::string& path, std::string& contents);
/// Reads a whole file of at most maxBytes; returns false with the reason in `error` (the system's
/// message, "is a folder", "not a regular file", or "larger than 64 MiB") and leaves `contents`
/// untouched.
bool ReadFile(const std::string& path, std::string& contents, std::string& error,
              std::size_t maxBytes = MAX_READ_FILE_BYTES);
/// The same, with the kind of failure in `failure` (None when it was read).
bool ReadFile(const std::string& path, std::string& contents, std::string& error, std::size_t maxBytes,
              ReadFailure& failure);

}  // namespace Engine
