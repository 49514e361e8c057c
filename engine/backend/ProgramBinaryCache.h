#pragma once
// Linked shader programs kept between runs (GL_ARB_get_program_binary): one file per program in a
// cache folder, keyed by the driver (vendor, renderer, version) and the program's source, so that
// a later start links from the driver's own binary instead of compiling. The files are outside
// input: a file that is short, foreign, damaged, stale or refused by the driver is ignored, and
// the program is compiled and its file written anew. Off without a folder, without the extension
// and in the browser (WebGL has no program binaries).

#include "Gl.h"

#include <string>

namespace Engine {

class ProgramBinaryCache {
public:
    /// The folder for the files (made when the first one is written); empty turns the cache off.
    static void SetFolder(std::string folder);
    static const std::string& Folder();
    /// Whether the cache is on for the current GL context (a folder, and a driver that has formats).
    static bool Enabled();
    /// Links `program` from the file kept for `name` when it was made for this driver and these
    /// sources; false (nothing changed) otherwise.
    static bool Load(const std::string& name, const std::string& vertexText, const std::string& fragmentText,
                     GLuint program);
    /// Keeps the linked `program` for `name`; a failed write leaves the cache as it was.
    static void Store(const std::string& name, const std::string& vertexText, const std::string& fragmentText,
                      GLuint program);
    /// The file kept for a program name.
    static std::string FilePath(const std::string& name);
    /// Programs linked from the cache so far (tests and the start trace).
    static int LoadCount();
};

}  // namespace Engine
