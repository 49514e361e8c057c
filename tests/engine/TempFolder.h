#pragma once
// A uniquely named folder under the system temp folder, removed with everything in it at the end.

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include <unistd.h>

namespace EngineTest {

class TempFolder {
public:
    TempFolder() {
        static std::atomic<int> counter{0};
        const std::string name =
            "quorvel_test_" + std::to_string(::getpid()) + "_" + std::to_string(counter++);
        root = std::filesystem::temp_directory_path() / name;
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root);
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    /// Absolute path of relative below the folder.
    std::string Path(const std::string& relative) const { return (root / relative).string(); }
    const std::filesystem::path& Root() const { return root; }

    /// Writes a file below the folder, creating its parent folders.
    void Write(const std::string& relative, const std::string& contents) const {
        const std::filesystem::path file = root / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << contents;
    }

private:
    std::filesystem::path root;
};

}  // namespace EngineTest
