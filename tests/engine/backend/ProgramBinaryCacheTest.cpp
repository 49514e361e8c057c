// Linked programs kept between runs: a good file links the program, any other file is ignored and
// written anew.
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "GlProgram.h"
#include "ProgramBinaryCache.h"
#include "WindowFixture.h"
#include "engine/TempFolder.h"

namespace Engine {

namespace {

// Both uniforms, this one and tint in the fragment source, feed an output, so the linker keeps
// them active and Build can demand a location of 0 or more.
const char* VERTEX = R"(
layout(location = 0) in vec2 inPosition;
uniform vec2 offset;
void main() { gl_Position = vec4(inPosition + offset, 0.0, 1.0); }
)";

const char* FRAGMENT = R"(
uniform vec4 tint;
out vec4 fragColor;
void main() { fragColor = tint; }
)";

// Same uniforms as FRAGMENT but another result, so Build's checks hold while the source text
// differs.
const char* OTHER_FRAGMENT = R"(
uniform vec4 tint;
out vec4 fragColor;
void main() { fragColor = tint * 0.5; }
)";

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The temporary stream closes at the end of the statement, so the bytes are written out before the
// next Build reads them; opening truncates, so a shorter case leaves no old tail.
void WriteAll(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

class ProgramBinaryCacheTest : public WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        // A skip in the base SetUp only returns from that function, so it has to be asked for
        // here.
        if (IsSkipped()) return;
        ProgramBinaryCache::SetFolder(folder.Path("cache"));
        if (!ProgramBinaryCache::Enabled()) GTEST_SKIP() << "the GL driver keeps no program binaries";
    }
    void TearDown() override {
        // The folder setting is static and would outlive this fixture's temporary folder.
        ProgramBinaryCache::SetFolder("");
        WindowFixture::TearDown();
    }

    /// Builds the probe program; true when it came from the cache. Fails the test unless the
    /// program links and has its uniforms.
    bool Build(const char* fragment = FRAGMENT) {
        // The count runs on across builds, so only its growth during this one shows a load.
        const int before = ProgramBinaryCache::LoadCount();
        GlProgram program;
        // EXPECT rather than ASSERT, which cannot be used in a function that returns a value.
        EXPECT_TRUE(program.Build("probe program", VERTEX, fragment));
        EXPECT_NE(program.Id(), 0u);
        EXPECT_GE(program.Uniform("tint"), 0);
        EXPECT_GE(program.Uniform("offset"), 0);
        return ProgramBinaryCache::LoadCount() > before;
    }

    EngineTest::TempFolder folder;
};

}  // namespace

TEST_F(ProgramBinaryCacheTest, ALinkedProgramIsKeptAndLinkedFromItsFileNextTime) {
    const std::string file = ProgramBinaryCache::FilePath("probe program");
    EXPECT_EQ(std::filesystem::path(file).parent_path(), folder.Root() / "cache");
    EXPECT_FALSE(Build());
    ASSERT_TRUE(std::filesystem::is_regular_file(file));
    EXPECT_TRUE(Build());
    // A second load shows that loading leaves the file usable.
    EXPECT_TRUE(Build());
}

TEST_F(ProgramBinaryCacheTest, AShortForeignDamagedOrStaleFileIsIgnoredAndWrittenAnew) {
    const std::string file = ProgramBinaryCache::FilePath("probe program");
    ASSERT_FALSE(Build());
    const std::string good = ReadAll(file);
    // Keeps the fixed offsets used below, up to 20, inside the file.
    ASSERT_GT(good.size(), 64u);
    // The key length sits in bytes 8 to 11, so the key text starts at byte 12; changing one bit
    // there leaves the size and the stored length as they were.
    std::string staleDriver = good;
    // The key's first line is the driver's vendor: another driver's file.
    staleDriver[12] = static_cast<char>(staleDriver[12] ^ 0x20);
    std::string flipped = good;
    // XOR with a nonzero value changes the byte whatever it held.
    flipped[good.size() / 2] = static_cast<char>(flipped[good.size() / 2] ^ 0x5A);
    std::string longer = good + "extra";
    std::string hugeLength = good;
    // Read as an unsigned 32-bit number this is 4294967295 in either byte order.
    hugeLength[8] = hugeLength[9] = hugeLength[10] = hugeLength[11] = static_cast<char>(0xFF);  // key length
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"magic only", good.substr(0, 4)},
        {"cut in the key", good.substr(0, 20)},
        {"cut in the binary", good.substr(0, good.size() / 2)},
        {"one byte short", good.substr(0, good.size() - 1)},
        {"longer", longer},
        {"foreign", std::string(good.size(), 'x')},
        {"text", "not a program\n"},
        {"a byte changed", flipped},
        {"another driver", staleDriver},
        {"a key longer than the file", hugeLength},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteAll(file, c.bytes);
        // The order matters: this build must miss and rewrite the file before its bytes are
        // compared, and only then can the next build load it.
        EXPECT_FALSE(Build());
        EXPECT_EQ(ReadAll(file), good);  // written anew
        EXPECT_TRUE(Build());
    }
    // Other sources under the same name: compiled, and their file replaces the old one.
    EXPECT_FALSE(Build(OTHER_FRAGMENT));
    EXPECT_TRUE(Build(OTHER_FRAGMENT));
    // One name has one file, so the build of the other sources has displaced this program's.
    EXPECT_FALSE(Build());
}

TEST_F(ProgramBinaryCacheTest, WithoutAFolderNothingIsWritten) {
    ProgramBinaryCache::SetFolder("");
    EXPECT_FALSE(ProgramBinaryCache::Enabled());
    EXPECT_FALSE(Build());
    EXPECT_FALSE(Build());
    // SetUp had named this folder, so its absence also shows that naming a folder does not create
    // it.
    EXPECT_FALSE(std::filesystem::exists(folder.Path("cache")));
}

}  // namespace Engine
