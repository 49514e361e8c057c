#include "engine/Resources.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <system_error>

#include "AtomicFile.h"
#include "engine/Log.h"

namespace Engine {

namespace fs = std::filesystem;

namespace {

constexpr const char* RESOURCES_DIR_NAME = "Resources";

std::string& DataFolder() {
    static std::string folder;
    return folder;
}

std::string& UserFolder() {
    static std::string folder;
    return folder;
}

bool IsDirectory(const fs::path& path) {
    std::error_code ec;
    return fs::is_directory(path, ec);
}

// Walks root without ever throwing; calls visit for every entry below it. Folders that cannot be
// entered are skipped, as a packaged resource cannot live in them anyway.
template <typename Visit>
void Walk(const fs::path& root, Visit visit) {
    std::error_code ec;
    fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, ec);
    const fs::recursive_directory_iterator end;
    while (!ec && it != end) {
        visit(*it);
        it.increment(ec);
    }
    if (ec) {
        Log::Error("Resources: could not list " + root.string() + ": " + ec.message());
    }
}

}  // namespace

void Resources::SetDataFolder(std::string folder) { DataFolder() = std::move(folder); }

const std::string& Resources::GetDataFolder() { return DataFolder(); }

void Resources::SetUserFolder(std::string folder) { UserFolder() = std::move(folder); }

const std::string& Resources::GetUserFolder() { return UserFolder(); }

std::vector<TextAsset> Resources::LoadAllText(const std::string& folder) {
    std::vector<UnreadableFile> unreadable;
    std::vector<TextAsset> assets = LoadAllText(folder, "", unreadable);
    for (const UnreadableFile& file : unreadable) {
        Log::Error("Resources: could not read " + file.path + ": " + file.reason);
    }
    return assets;
}

namespace {

// One file found under a Resources/<folder> of a base folder: its path, and its path below that
// <folder> (what a file of the user's folder must match to replace a packaged one).
struct FoundFile {
    std::string path;
    std::string relative;
    bool userAdded = false;
};

// The files under every Resources/<folder> below base whose name ends in extension; those that
// exist but cannot be opened as regular files go to failures.
std::vector<FoundFile> FindFiles(const fs::path& base, const std::string& folder, const std::string& extension,
                                 std::map<std::string, std::string>& failures) {
    if (base.empty() || !IsDirectory(base)) return {};
    std::vector<fs::path> resourceDirs;
    if (base.filename() == RESOURCES_DIR_NAME) resourceDirs.push_back(base);
    Walk(base, [&](const fs::directory_entry& entry) {
        std::error_code ec;
        if (entry.path().filename() == RESOURCES_DIR_NAME && entry.is_directory(ec)) {
            resourceDirs.push_back(entry.path());
        }
    });

    auto wanted = [&](const fs::path& path) {
        const std::string name = path.filename().string();
        return extension.empty() ||
               (name.size() > extension.size() &&
                name.compare(name.size() - extension.size(), extension.size(), extension) == 0);
    };

    // A map, because a Resources folder nested inside another one's <folder> would list its files
    // twice.
    std::map<std::string, std::string> files;  // path -> relative path
    for (const fs::path& resourceDir : resourceDirs) {
        const fs::path root = folder.empty() ? resourceDir : resourceDir / folder;
        if (!IsDirectory(root)) {
            continue;
        }
        Walk(root, [&](const fs::directory_entry& entry) {
            if (!wanted(entry.path())) return;
            const std::string path = entry.path().lexically_normal().string();
            // The link's target decides; opening anything but a regular file could block (a FIFO)
            // or never end (a device).
            std::error_code ec;
            const fs::file_status status = fs::status(entry.path(), ec);
            if (ec) {
                failures[path] = ec.message();
            } else if (fs::is_directory(status)) {
                return;
            } else if (!fs::is_regular_file(status)) {
                failures[path] = "not a regular file";
            } else if (!files.count(path)) {
                files[path] = entry.path().lexically_relative(root).lexically_normal().string();
            }
        });
    }
    std::vector<FoundFile> found;
    for (auto& [path, relative] : files) found.push_back({path, relative});
    return found;
}

}  // namespace

std::vector<TextAsset> Resources::LoadAllText(const std::string& folder, const std::string& extension,
                                              std::vector<UnreadableFile>& unreadable) {
    unreadable.clear();
    std::map<std::string, std::string> failures;  // path -> reason
    std::vector<FoundFile> files = FindFiles(fs::path(DataFolder()), folder, extension, failures);
    // The user's files come after the packaged ones; one with the same place below <folder>
    // replaces the packaged file.
    const std::size_t packaged = files.size();
    const fs::path userFolder(UserFolder());
    if (!UserFolder().empty() && userFolder.lexically_normal() != fs::path(DataFolder()).lexically_normal()) {
        for (FoundFile& user : FindFiles(userFolder, folder, extension, failures)) {
            auto same = std::find_if(files.begin(), files.begin() + static_cast<std::ptrdiff_t>(packaged),
                                     [&](const FoundFile& f) { return f.relative == user.relative; });
            if (same != files.begin() + static_cast<std::ptrdiff_t>(packaged) && !same->path.empty()) {
                Log::Info("Resources: " + user.path + " replaces the packaged " + same->path);
                same->path.clear();
            } else {
                user.userAdded = true;
            }
            files.push_back(std::move(user));
        }
    }

    std::vector<TextAsset> assets;
    assets.reserve(files.size());
    for (const FoundFile& file : files) {
        if (file.path.empty()) continue;
        TextAsset asset;
        std::string error;
        if (!ReadFile(file.path, asset.text, error)) {
            failures[file.path] = error;
            continue;
        }
        asset.name = fs::path(file.path).stem().string();
        asset.path = file.path;
        asset.userAdded = file.userAdded;
        assets.push_back(std::move(asset));
    }
    for (auto& [path, reason] : failures) {
        unreadable.push_back(UnreadableFile{fs::path(path).stem().string(), path, std::move(reason)});
    }
    return assets;
}

bool WriteFileAtomic(const std::string& path, const std::string& contents) {
    std::string error;
    if (!WriteFileAtomic(path, contents, error)) {
        Log::Error("Could not write " + path + ": " + error);
        return false;
    }
    return true;
}

bool WriteFileAtomic(const std::string& path, const std::string& contents, std::string& error) {
    const std::string tmpPath = path + ".tmp";
    // The reason names the file at fault: a failure on the temporary file is no fault of path's.
    std::string why;
    if (!WriteFileSynced(tmpPath, contents, why)) {
        error = "cannot write its temporary file " + tmpPath + ": " + why;
        std::remove(tmpPath.c_str());
        return false;
    }
    if (!RenameFile(tmpPath, path, why)) {
        error = "cannot put " + tmpPath + " in its place: " + why;
        std::remove(tmpPath.c_str());
        return false;
    }
    SyncParentFolder(path);
    return true;
}

bool ReadFile(const std::string& path, std::string& contents) {
    std::string error;
    return ReadFile(path, contents, error);
}

bool ReadFile(const std::string& path, std::string& contents, std::string& error, std::size_t maxBytes) {
    ReadFailure failure = ReadFailure::None;
    return ReadFile(path, contents, error, maxBytes, failure);
}

bool ReadFile(const std::string& path, std::string& contents, std::string& error, std::size_t maxBytes,
              ReadFailure& failure) {
    auto fail = [&](ReadFailure kind, std::string why) {
        failure = kind;
        error = std::move(why);
        return false;
    };
    auto tooLarge = [&] {
        constexpr std::size_t MIB = 1024u * 1024u;
        return fail(ReadFailure::TooLarge,
                    "larger than " + (maxBytes % MIB == 0 && maxBytes > 0 ? std::to_string(maxBytes / MIB) + " MiB"
                                                                          : std::to_string(maxBytes) + " bytes"));
    };
    failure = ReadFailure::None;
    // Opened without blocking and looked at before a byte is read: opening a FIFO for reading
    // waits for a writer, and reading a pipe or a device may never end.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int code = errno;
        return fail(code == ENOENT || code == ENOTDIR ? ReadFailure::NotFound : ReadFailure::Failed,
                    std::generic_category().message(code));
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        const int code = errno;
        ::close(fd);
        return fail(ReadFailure::Failed, std::generic_category().message(code));
    }
    if (S_ISDIR(info.st_mode)) {
        ::close(fd);
        return fail(ReadFailure::NotAFile, "is a folder");
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        return fail(ReadFailure::NotAFile, "not a regular file");
    }
    if (static_cast<unsigned long long>(info.st_size) > maxBytes) {
        ::close(fd);
        return tooLarge();
    }
    // A regular file reads the same either way; blocking reads are the ordinary ones.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    // Read one byte past the limit at most: a file that grows stops there.
    std::string text;
    char buffer[16384];
    while (text.size() <= maxBytes) {
        const std::size_t left = maxBytes - text.size();
        const std::size_t want = left >= sizeof buffer ? sizeof buffer : left + 1;
        const ssize_t count = ::read(fd, buffer, want);
        if (count < 0) {
            if (errno == EINTR) continue;
            const int code = errno;
            ::close(fd);
            return fail(ReadFailure::Failed, std::generic_category().message(code));
        }
        if (count == 0) break;
        text.append(buffer, static_cast<std::size_t>(count));
    }
    ::close(fd);
    if (text.size() > maxBytes) {
        return tooLarge();
    }
    contents = std::move(text);
    return true;
}

}  // namespace Engine
