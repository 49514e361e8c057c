#include "engine/Resources.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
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
    const fs::path dataFolder(DataFolder());
    if (DataFolder().empty() || !IsDirectory(dataFolder)) {
        return {};
    }

    std::vector<fs::path> resourceDirs;
    if (dataFolder.filename() == RESOURCES_DIR_NAME) {
        resourceDirs.push_back(dataFolder);
    }
    Walk(dataFolder, [&](const fs::directory_entry& entry) {
        std::error_code ec;
        if (entry.path().filename() == RESOURCES_DIR_NAME && entry.is_directory(ec)) {
            resourceDirs.push_back(entry.path());
        }
    });

    // A set, because a Resources folder nested inside another one's <folder> would list its
    // files twice.
    std::set<std::string> files;
    for (const fs::path& resourceDir : resourceDirs) {
        const fs::path root = folder.empty() ? resourceDir : resourceDir / folder;
        if (!IsDirectory(root)) {
            continue;
        }
        Walk(root, [&](const fs::directory_entry& entry) {
            std::error_code ec;
            if (entry.is_regular_file(ec)) {
                files.insert(entry.path().lexically_normal().string());
            }
        });
    }

    std::vector<TextAsset> assets;
    assets.reserve(files.size());
    for (const std::string& file : files) {
        TextAsset asset;
        if (!ReadFile(file, asset.text)) {
            Log::Error("Resources: could not read " + file);
            continue;
        }
        asset.name = fs::path(file).stem().string();
        asset.path = file;
        assets.push_back(std::move(asset));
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
    if (!WriteFileSynced(tmpPath, contents, error) || !RenameFile(tmpPath, path, error)) {
        std::remove(tmpPath.c_str());
        return false;
    }
    SyncParentFolder(path);
    return true;
}

bool ReadFile(const std::string& path, std::string& contents) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        return false;
    }
    std::string text;
    char buffer[16384];
    std::size_t count = 0;
    while ((count = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        text.append(buffer, count);
    }
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) {
        return false;
    }
    contents = std::move(text);
    return true;
}

}  // namespace Engine
