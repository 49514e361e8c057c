#pragma once
// Packaged resources and the application's data folder.

#include <string>
#include <vector>

namespace Engine {

struct TextAsset {
    std::string name;   ///< file name without extension
    std::string text;
    std::string path;   ///< full path it was read from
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
    /// sorted by path. Unreadable files are skipped with an error line.
    static std::vector<TextAsset> LoadAllText(const std::string& folder);
};

/// Writes a file atomically: temporary file, flush, rename. Returns false and logs on failure.
bool WriteFileAtomic(const std::string& path, const std::string& contents);
/// The same write without the log line: on failure returns false with the reason in error, for
/// callers that report the failure in their own words.
bool WriteFileAtomic(const std::string& path, const std::string& contents, std::string& error);
/// Reads a whole file; returns false when it cannot be read.
bool ReadFile(const std::string& path, std::string& contents);

}  // namespace Engine
