#include "AtomicFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include <fcntl.h>
#include <unistd.h>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace Engine {

namespace {

std::string ErrnoText() { return std::strerror(errno); }

}  // namespace

bool WriteFileSynced(const std::string& path, const std::string& contents, std::string& error) {
    // path is a temporary of ours: a link left there must not send the write into another file,
    // and opening a FIFO for writing would wait for a reader forever.
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
        error = ErrnoText();
        return false;
    }
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = ErrnoText();
        return false;
    }
    const char* data = contents.data();
    std::size_t left = contents.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, left);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            error = ErrnoText();
            ::close(fd);
            return false;
        }
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    if (::fsync(fd) != 0) {
        error = ErrnoText();
        ::close(fd);
        return false;
    }
    // A failing close can be the first report of a failed write on some file systems.
    if (::close(fd) != 0) {
        error = ErrnoText();
        return false;
    }
    return true;
}

bool RenameFile(const std::string& from, const std::string& to, std::string& error) {
    if (std::rename(from.c_str(), to.c_str()) != 0) {
        error = ErrnoText();
        return false;
    }
    return true;
}

void SyncParentFolder(const std::string& path) {
#ifdef __EMSCRIPTEN__
    // In the browser files live in memory; the page copies the user's folder to its lasting store
    // (IndexedDB) after every finished write.
    EM_ASM(
        {
            if (Module.quorvelPersist) Module.quorvelPersist(UTF8ToString($0));
        },
        path.c_str());
#endif
    std::filesystem::path parent = std::filesystem::path(path).parent_path();
    if (parent.empty()) {
        parent = ".";
    }
    const int fd = ::open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return;
    }
    ::fsync(fd);
    ::close(fd);
}

}  // namespace Engine
