/*
 * Keeps a linked program's driver binary in a file and links from it on a later run. Store and
 * Load share one byte layout: Store appends the fields to a string with PutU32 and PutU64, and
 * Load takes them back in the same order with Reader, giving up at the first field that does not
 * fit. The folder and the load counter sit in one CacheState. Both directions ask Enabled first,
 * so a GL context must be current when they are called.
 */
#include "ProgramBinaryCache.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <vector>

#include "engine/Resources.h"

namespace Engine {

namespace {

// File layout, little-endian: magic, layout version, key length and key (the driver's vendor,
// renderer and version and the sources' hash), binary format, binary length and binary, and an
// FNV-1a hash of everything before it.
constexpr char MAGIC[4] = {'Q', 'V', 'P', 'B'};
// Load refuses a file with any other number, so a change to the order or meaning of the fields
// needs a new number here.
constexpr std::uint32_t LAYOUT = 1;
constexpr std::uint32_t MAX_KEY = 4096;
// Checked on both sides: Store writes nothing larger, and Load refuses a larger length before it
// takes the bytes.
constexpr std::uint32_t MAX_BINARY = 32u << 20;

struct CacheState {
    std::string folder;
    int loads = 0;
};

// Built on the first call, so a SetFolder that runs during another file's static initialisation
// still finds it ready.
CacheState& State() {
    static CacheState state;
    return state;
}

#ifndef QUORVEL_GLES

// Passing an earlier result as `hash` continues it, as if the texts had been joined.
std::uint64_t Fnv1a(std::string_view bytes, std::uint64_t hash = 1469598103934665603ull) {
    for (const char c : bytes) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    return hash;
}

std::string GlString(GLenum which) {
    const GLubyte* text = glGetString(which);
    return text ? reinterpret_cast<const char*>(text) : "";
}

std::string Key(const std::string& vertexText, const std::string& fragmentText) {
    // The zero byte between the two texts keeps their border in the hash: "ab" with "c" and "a"
    // with "bc" would otherwise give the same key.
    const std::uint64_t sources = Fnv1a(fragmentText, Fnv1a(std::string_view("\0", 1), Fnv1a(vertexText)));
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(sources));
    return GlString(GL_VENDOR) + "\n" + GlString(GL_RENDERER) + "\n" + GlString(GL_VERSION) + "\n" + hex;
}

void PutU32(std::string& out, std::uint32_t v) {
    // Lowest byte first on any host: 0x01020304 is written as 04 03 02 01.
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

void PutU64(std::string& out, std::uint64_t v) {
    for (int i = 0; i < 8; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

/// Reads the file's fields in order; every read checks what is left.
class Reader {
public:
    explicit Reader(std::string_view bytes) : bytes(bytes) {}
    bool U32(std::uint32_t& v) {
        // `at` never passes the size, so this subtraction cannot wrap; adding 4 to `at` instead
        // could overflow for large counts in Bytes.
        if (bytes.size() - at < 4) return false;
        v = 0;
        // Through unsigned char first, since a negative char would be sign-extended and set the
        // higher bytes too.
        for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
        at += 4;
        return true;
    }
    bool U64(std::uint64_t& v) {
        if (bytes.size() - at < 8) return false;
        v = 0;
        for (int i = 0; i < 8; ++i) v |= static_cast<std::uint64_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
        at += 8;
        return true;
    }
    // `out` is a view into the text given to the constructor and is valid only as long as that
    // text lives.
    bool Bytes(std::size_t count, std::string_view& out) {
        if (bytes.size() - at < count) return false;
        out = bytes.substr(at, count);
        at += count;
        return true;
    }
    std::size_t Position() const { return at; }
    bool AtEnd() const { return at == bytes.size(); }

private:
    std::string_view bytes;
    std::size_t at = 0;
};

#endif  // QUORVEL_GLES

}  // namespace

void ProgramBinaryCache::SetFolder(std::string folder) { State().folder = std::move(folder); }

const std::string& ProgramBinaryCache::Folder() { return State().folder; }

int ProgramBinaryCache::LoadCount() { return State().loads; }

bool ProgramBinaryCache::Enabled() {
#ifdef QUORVEL_GLES
    return false;
#else
    if (State().folder.empty()) return false;
    if (epoxy_gl_version() < 41 && !epoxy_has_gl_extension("GL_ARB_get_program_binary")) return false;
    GLint formats = 0;
    glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
    // A driver may offer the calls and still list no format, and then nothing could be stored.
    return formats > 0;
#endif
}

std::string ProgramBinaryCache::FilePath(const std::string& name) {
    std::string file;
    for (const char c : name) {
        // Everything else, path separators and dots included, becomes an underscore: "lit
        // textured" is kept in lit_textured.glbin. Names that differ only in such characters share
        // a file.
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
        file.push_back(plain ? c : '_');
    }
    return (std::filesystem::path(State().folder) / (file + ".glbin")).string();
}

bool ProgramBinaryCache::Load(const std::string& name, const std::string& vertexText,
                              const std::string& fragmentText, GLuint program) {
#ifdef QUORVEL_GLES
    (void)name, (void)vertexText, (void)fragmentText, (void)program;
    return false;
#else
    if (!Enabled()) return false;
    std::string bytes;
    std::string why;
    // The 64 bytes leave room for the fixed fields, which take 28: five of four bytes and the
    // eight of the hash.
    if (!ReadFile(FilePath(name), bytes, why, MAX_BINARY + MAX_KEY + 64)) return false;
    Reader in(bytes);
    std::string_view magic, key, binary;
    std::uint32_t layout = 0, keyLength = 0, format = 0, binaryLength = 0;
    std::uint64_t checksum = 0;
    if (!in.Bytes(4, magic) || std::memcmp(magic.data(), MAGIC, 4) != 0) return false;
    if (!in.U32(layout) || layout != LAYOUT) return false;
    if (!in.U32(keyLength) || keyLength > MAX_KEY || !in.Bytes(keyLength, key)) return false;
    if (key != Key(vertexText, fragmentText)) return false;  // another driver or other sources
    if (!in.U32(format) || !in.U32(binaryLength) || binaryLength == 0 || binaryLength > MAX_BINARY ||
        !in.Bytes(binaryLength, binary))
        return false;
    // Taken before the hash is read, so that it covers exactly what Store had written when it
    // computed it.
    const std::size_t hashed = in.Position();
    if (!in.U64(checksum) || !in.AtEnd() || checksum != Fnv1a(std::string_view(bytes).substr(0, hashed)))
        return false;
    glProgramBinary(program, static_cast<GLenum>(format), binary.data(), static_cast<GLsizei>(binary.size()));
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) return false;  // the driver refused it (an update it cannot tell by its version)
    ++State().loads;
    return true;
#endif
}

void ProgramBinaryCache::Store(const std::string& name, const std::string& vertexText,
                               const std::string& fragmentText, GLuint program) {
#ifdef QUORVEL_GLES
    (void)name, (void)vertexText, (void)fragmentText, (void)program;
#else
    if (!Enabled()) return;
    GLint length = 0;
    glGetProgramiv(program, GL_PROGRAM_BINARY_LENGTH, &length);
    if (length <= 0 || static_cast<std::uint32_t>(length) > MAX_BINARY) return;
    std::vector<char> binary(static_cast<std::size_t>(length));
    GLenum format = 0;
    GLsizei written = 0;
    glGetProgramBinary(program, length, &written, &format, binary.data());
    if (written <= 0) return;
    const std::string key = Key(vertexText, fragmentText);
    std::string out(MAGIC, 4);
    PutU32(out, LAYOUT);
    PutU32(out, static_cast<std::uint32_t>(key.size()));
    out += key;
    PutU32(out, static_cast<std::uint32_t>(format));
    PutU32(out, static_cast<std::uint32_t>(written));
    out.append(binary.data(), static_cast<std::size_t>(written));
    // The argument is computed before PutU64 appends anything, so the hash covers all the fields
    // before it and not itself.
    PutU64(out, Fnv1a(out));
    std::error_code ec;
    // The error code form does not throw; if the folder cannot be made, the write below fails
    // instead.
    std::filesystem::create_directories(State().folder, ec);
    std::string why;
    WriteFileAtomic(FilePath(name), out, why);  // a cache that cannot be written is only slower
#endif
}

}  // namespace Engine
