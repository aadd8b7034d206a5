// The program binary cache: files checked against driver and sources before
// the driver sees them, a hit on the second run on Mesa (the tangent read
// where it is fed on a miss and on a hit), and every kind of damaged file
// ignored, the program compiled and the file rewritten; each
// device's detection turning it on, and where it lives without a user folder.
#include "Runtime/Core/FileUtilities.h"
#include "Runtime/GfxDevice/GLES/GLESCommon.h"
#include "Runtime/GfxDevice/GLES/GfxDeviceGLES20.h"
#include "Runtime/GfxDevice/GLES/GfxDeviceGLES30.h"
#include "Runtime/GfxDevice/GLES/GlslGpuProgramGLES.h"
#include "Runtime/GfxDevice/GLES/ProgramBinaryCache.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Tests/Runtime/GfxDeviceGles/GlesContextFixture.h"
#include "Tests/Support/ScopedEnvironment.h"
#include "Tests/Support/TestTemporary.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace
{
TEST(ProgramBinaryFile, AcceptsOnlyAnIntactFileOfThisDriverAndProgram)
{
    const uint8_t binary[5] = {1, 2, 3, 4, 5};
    // Driver hash 11 and program hash 22 are the pair that the untouched rows below also ask for.
    const std::vector<uint8_t> good = MakeProgramBinaryFile(11, 22, 0x8740, binary, sizeof(binary));
    uint32_t format = 0;
    std::vector<uint8_t> out;
    ASSERT_TRUE(ParseProgramBinaryFile(good.data(), good.size(), 11, 22, &format, &out));
    EXPECT_EQ(0x8740u, format);
    EXPECT_EQ(std::vector<uint8_t>(binary, binary + 5), out);

    struct Case
    {
        const char* damage;
        std::function<void(std::vector<uint8_t>&)> apply;
        // Rows without their own values ask with the matching pair, so only the damage can cause
        // the refusal. The other driver and other program rows leave the file intact and change
        // the question instead.
        uint64_t driver = 11, source = 22;
    } cases[] = {
        {"empty", [](std::vector<uint8_t>& f) { f.clear(); }},
        {"cut inside the header", [](std::vector<uint8_t>& f) { f.resize(10); }},
        {"cut inside the binary", [](std::vector<uint8_t>& f) { f.pop_back(); }},
        {"trailing bytes", [](std::vector<uint8_t>& f) { f.push_back(0); }},
        {"other magic", [](std::vector<uint8_t>& f) { f[0] = 'X'; }},
        // Version 1 files may bind the tangent elsewhere than the engine feeds it.
        {"the first format version", [](std::vector<uint8_t>& f) { f[4] = 1; }},
        {"a later format version", [](std::vector<uint8_t>& f) { f[4] = 3; }},
        {"other driver", [](std::vector<uint8_t>&) {}, 12, 22},
        {"other program", [](std::vector<uint8_t>&) {}, 11, 23},
        {"zero-length binary",
         [](std::vector<uint8_t>& f)
         {
             // Cut to the header and given length 0, the file has a size that agrees with its
             // length field, so it must be refused for being empty.
             f.resize(sizeof(ProgramBinaryFileHeader));
             // The following case fills this field with ones. Adding the header size to that in 32
             // bits would wrap to a small number, so it also covers overflow in the size check.
             memset(f.data() + offsetof(ProgramBinaryFileHeader, binaryLength), 0, 4);
         }},
        {"length beyond the file", [](std::vector<uint8_t>& f)
         { memset(f.data() + offsetof(ProgramBinaryFileHeader, binaryLength), 0xFF, 4); }},
    };
    for (const Case& c : cases)
    {
        // Damage goes into a fresh copy, so cases do not add up.
        std::vector<uint8_t> file = good;
        c.apply(file);
        EXPECT_FALSE(ParseProgramBinaryFile(file.data(), file.size(), c.driver, c.source, &format, &out))
            << c.damage;
    }
}

TEST(ProgramBinaryFile, NamesDifferPerProgramAndVariant)
{
    uint64_t a = HashProgramSources("v", "f", 0);
    // The same sources must give the same hash, or a later run could not find its file by name.
    EXPECT_EQ(a, HashProgramSources("v", "f", 0));
    EXPECT_NE(a, HashProgramSources("v", "f", 1));
    // Both pairs join to the same text, so the hash has to include where one source ends and the
    // next begins.
    EXPECT_NE(a, HashProgramSources("vf", "", 0));
    EXPECT_NE(ProgramBinaryCachePath(a), ProgramBinaryCachePath(HashProgramSources("v", "g", 0)));
}

// Has exactly one uniform and one attribute, which the tests count and locate. The varying stands
// before the sections and so becomes part of both stages.
const char* const kProgram = "varying highp vec4 c;\n"
                             "#ifdef VERTEX\nattribute vec4 _glesVertex;\nuniform vec4 _Tint;\n"
                             "void main() { c = _Tint; gl_Position = _glesVertex; }\n#endif\n"
                             "#ifdef FRAGMENT\nvoid main() { gl_FragColor = c; }\n#endif\n";

// Gives each test an empty cache folder of its own, so the first program built from a text is a
// miss. Capabilities are detected and the cache is switched on by hand, since no device is created
// here.
class ProgramBinaryCacheOnMesa : public GlesContextFixture
{
protected:
    void SetUp() override
    {
        GlesContextFixture::SetUp();
        if (HasFatalFailure())
            return;
        std::string folder = TestTemporaryPath("velmo-binary-cache-XXXXXX");
        // mkdtemp replaces the X characters in place, which is why it needs the string's own
        // writable buffer.
        ASSERT_NE(nullptr, mkdtemp(folder.data()));
        // Assigned only after the folder exists; TearDown takes an empty m_Root to mean that there
        // is nothing to delete.
        m_Root = folder;
        SetProgramBinaryCacheRoot(m_Root);
        DetectCommonGLESCapabilities(m_Caps);
        // The cache is initialised after its root is set, because its folder is made below that
        // root.
        m_Caps.gles.hasProgramBinaryCache = InitProgramBinaryCache();
        if (!m_Caps.gles.hasProgramBinaryCache)
            GTEST_SKIP() << "the driver offers no program binary formats";
    }
    void TearDown() override
    {
        gGLESCaps = nullptr;
        SetProgramBinaryCacheRoot("");
        if (!m_Root.empty())
            DeleteFileOrDirectory(m_Root);
        GlesContextFixture::TearDown();
    }

    // Repeats the way a program splits its text, so that CacheFile names the file the program will
    // write. Each stage is the common text followed by its own section; with another order or join
    // the hash would name a file that does not exist.
    static uint64_t SourceHash()
    {
        std::string rest = kProgram;
        // The remainder is input and output at once: the fragment section is then cut from text
        // that has already lost the vertex section.
        std::string vertex = ExtractShaderSection("VERTEX", rest, &rest);
        std::string fragment = ExtractShaderSection("FRAGMENT", rest, &rest);
        return HashProgramSources(rest + vertex, rest + fragment, 0);
    }
    static std::string CacheFile() { return ProgramBinaryCachePath(SourceHash()); }

    std::string m_Root;
    GfxCapabilities m_Caps;
};

TEST_F(ProgramBinaryCacheOnMesa, SecondRunLoadsTheStoredBinary)
{
    EXPECT_EQ(m_Root + "/VelmoShaderCache/", GetProgramBinaryCacheFolder());
    {
        GpuProgramCreateContext context;
        GlslGpuProgramGLES first(kProgram, context);
        ASSERT_TRUE(first.IsSupported());
        // A program compiled from source has a vertex shader object, while one loaded from a
        // binary has none. The tests tell a miss from a hit by this.
        EXPECT_NE(0u, first.GetVertexShader(0)) << "compiled on the first run";
    }
    ASSERT_TRUE(IsRegularFile(CacheFile()));
    GpuProgramCreateContext context;
    GlslGpuProgramGLES second(kProgram, context);
    ASSERT_TRUE(second.IsSupported());
    EXPECT_EQ(0u, second.GetVertexShader(0)) << "loaded from the cache";
    ASSERT_NE(nullptr, context.paramTable);
    // _Tint is the only value. Finding it shows that reflection also runs when nothing was
    // compiled.
    EXPECT_EQ(1u, context.paramTable->GetValueParams().size()) << "uniforms read from the loaded program";
    // Attribute locations are fixed at link time and travel inside the binary.
    EXPECT_EQ(0, glGetAttribLocation(second.GetProgram(0), "_glesVertex"));
}

// The tangent takes the first free target from 7 on: the program compiled
// after a cache miss and the same program loaded from the cache feed it to
// that one target and read it at its location, whichever other attributes
// the program reads.
TEST_F(ProgramBinaryCacheOnMesa, TheTangentIsReadWhereItIsFedOnAMissAndOnAHit)
{
    // The attribute sets differ in size while the tangent's expected target stays 7, so its place
    // does not depend on how many others are read.
    struct Case
    {
        const char* attributes;
        const char* uses;
        int target;
    } cases[] = {
        {"attribute vec4 _glesTANGENT;\n", "_glesTANGENT", 7},
        {"attribute vec3 _glesNormal;\nattribute vec4 _glesMultiTexCoord0;\nattribute vec4 _glesTANGENT;\n",
         "vec4(_glesNormal, 0.0) + _glesMultiTexCoord0 + _glesTANGENT", 7},
        {"attribute vec4 _glesColor;\nattribute vec4 _glesMultiTexCoord0;\nattribute vec4 "
         "_glesMultiTexCoord1;\n"
         "attribute vec4 _glesTANGENT;\n",
         "_glesColor + _glesMultiTexCoord0 + _glesMultiTexCoord1 + _glesTANGENT", 7},
    };
    for (const Case& c : cases)
    {
        const std::string text =
            std::string("varying highp vec4 c;\n#ifdef VERTEX\nattribute vec4 _glesVertex;\n") +
            c.attributes + "void main() { c = " + c.uses +
            "; gl_Position = _glesVertex; }\n#endif\n"
            "#ifdef FRAGMENT\nvoid main() { gl_FragColor = c; }\n#endif\n";
        // The order matters: the first pass compiles and stores the program, and the second finds
        // that file. The texts differ between cases, so each case starts with a miss.
        for (const char* run : {"compiled", "loaded from the cache"})
        {
            SCOPED_TRACE(std::string(c.uses) + ", " + run);
            GpuProgramCreateContext context;
            GlslGpuProgramGLES program(text.c_str(), context);
            ASSERT_TRUE(program.IsSupported());
            // Compares two truth values: a vertex shader must exist in the compiled pass and must
            // not exist in the loaded one.
            EXPECT_EQ(std::strcmp(run, "compiled") == 0, program.GetVertexShader(0) != 0u);
            ASSERT_NE(nullptr, context.channelBindings);
            const VertexChannelBindings& bindings = *context.channelBindings;
            // Collects each target that is both enabled in the mask and fed from channel 5, the
            // tangent. An entry outside the mask does not count as fed.
            std::vector<int> fed;
            for (int target = 0; target < kVertexTargetCount; ++target)
                if ((bindings.targetMask & (1u << target)) && bindings.sourceForTarget[target] == 5)
                    fed.push_back(target);
            // Comparing whole lists also catches a tangent fed to two targets or to none.
            ASSERT_EQ(std::vector<int>{c.target}, fed) << "the targets the tangent is fed to";
            // At these targets the attribute location is two below the target, so target 7 is read
            // at location 5.
            EXPECT_EQ(c.target - 2, glGetAttribLocation(program.GetProgram(0), "_glesTANGENT"));
        }
    }
}

TEST_F(ProgramBinaryCacheOnMesa, DamagedFilesAreIgnoredAndRewritten)
{
    {
        // The first program exists only to leave an intact file on disk, which is then read and
        // damaged.
        GpuProgramCreateContext context;
        GlslGpuProgramGLES first(kProgram, context);
        ASSERT_TRUE(first.IsSupported());
    }
    const std::string path = CacheFile();
    std::vector<uint8_t> good(GetFileLength(path));
    ASSERT_TRUE(ReadFileIntoBuffer(path, good.data(), good.size()));

    struct Case
    {
        const char* damage;
        std::function<void(std::vector<uint8_t>&)> apply;
    } cases[] = {
        {"truncated", [](std::vector<uint8_t>& f) { f.resize(f.size() / 2); }},
        {"header only", [](std::vector<uint8_t>& f) { f.resize(sizeof(ProgramBinaryFileHeader)); }},
        {"another driver's",
         [](std::vector<uint8_t>& f) { f[offsetof(ProgramBinaryFileHeader, driverHash)] ^= 1; }},
        {"old format version", [](std::vector<uint8_t>& f) { f[4] = 0; }},
        {"corrupted binary",
         [](std::vector<uint8_t>& f)
         {
             // The header stays as it was and only the body is overwritten, with a repeatable
             // pattern. Whether the file check or the driver turns it down, the program must still
             // end up compiled.
             for (size_t i = sizeof(ProgramBinaryFileHeader); i < f.size(); ++i)
                 f[i] = uint8_t(i * 7);
         }},
    };
    for (const Case& c : cases)
    {
        std::vector<uint8_t> file = good;
        c.apply(file);
        // Replaces the cached file under the name the next program will look for.
        ASSERT_TRUE(WriteBytesToFile(file.data(), file.size(), path));
        GpuProgramCreateContext context;
        GlslGpuProgramGLES program(kProgram, context);
        EXPECT_TRUE(program.IsSupported()) << c.damage;
        // A shader object shows that the damaged file was not used.
        EXPECT_NE(0u, program.GetVertexShader(0)) << c.damage << ": compiled again";
        std::vector<uint8_t> rewritten(GetFileLength(path));
        ASSERT_TRUE(ReadFileIntoBuffer(path, rewritten.data(), rewritten.size()));
        uint32_t format = 0;
        std::vector<uint8_t> binary;
        // Checked against the real driver and source hashes, so the new file is one that a later
        // run would accept.
        EXPECT_TRUE(ParseProgramBinaryFile(rewritten.data(), rewritten.size(), GetProgramBinaryDriverHash(),
                                           SourceHash(), &format, &binary))
            << c.damage << ": rewritten whole";
    }
    // All the cases share one source and therefore one file name, so a second entry could only be
    // a leftover.
    std::set<std::string> entries;
    ASSERT_TRUE(ListDirectory(GetProgramBinaryCacheFolder(), entries));
    EXPECT_EQ(1u, entries.size()) << "no temporary files left behind";
}
} // namespace

namespace
{
// Each device turns the cache on through its own capability detection: a
// program linked afterwards is stored.
class ProgramBinaryCacheOfEachDevice : public GlesContextFixture, public ::testing::WithParamInterface<int>
{
protected:
    ProgramBinaryCacheOfEachDevice() : GlesContextFixture(GetParam()) {}
    void SetUp() override
    {
        GlesContextFixture::SetUp();
        if (HasFatalFailure())
            return;
        std::string folder = TestTemporaryPath("velmo-device-cache-XXXXXX");
        ASSERT_NE(nullptr, mkdtemp(folder.data()));
        m_Root = folder;
        SetProgramBinaryCacheRoot(m_Root);
        // Taken before the test creates a device, which overwrites the global capabilities.
        m_SavedCaps = gGraphicsCaps;
        m_PreviousDevice = IsGfxDevice() ? &GetGfxDevice() : nullptr;
    }
    void TearDown() override
    {
        // Still null when creation failed or set-up stopped early, and then there is no device to
        // withdraw.
        if (m_Device)
        {
            // The earlier device is published first, so the global does not refer to the one being
            // deleted.
            SetGfxDevice(m_PreviousDevice);
            delete m_Device;
        }
        gGraphicsCaps = m_SavedCaps;
        gGLESCaps = nullptr;
        // Back to the base fixture's table, which outlives the device just deleted.
        gGLES = &m_Entries;
        SetProgramBinaryCacheRoot("");
        if (!m_Root.empty())
            DeleteFileOrDirectory(m_Root);
        GlesContextFixture::TearDown();
    }

    std::string m_Root;
    GfxCapabilities m_SavedCaps;
    GfxDevice* m_PreviousDevice = nullptr;
    GfxDevice* m_Device = nullptr;
};

TEST_P(ProgramBinaryCacheOfEachDevice, TheDevicesDetectionTurnsTheCacheOn)
{
    // Stays 0 when the context refuses the query, which then counts as having no formats.
    GLint formats = 0;
    glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
    // Clears the possible error, which the base TearDown would otherwise report as left by the
    // test.
    glGetError(); // an ES 2.0 context without the extension refuses the query
    m_Device = GetParam() == 2 ? CreateGfxDeviceGLES20() : CreateGfxDeviceGLES30ForCurrentContext();
    ASSERT_NE(nullptr, m_Device);
    SetGfxDevice(m_Device);
    // Without formats the device must leave the cache off; this is checked before the test is
    // skipped.
    if (formats <= 0)
    {
        EXPECT_FALSE(gGraphicsCaps.gles.hasProgramBinaryCache);
        GTEST_SKIP() << "the driver offers no program binary formats";
    }
    ASSERT_TRUE(gGraphicsCaps.gles.hasProgramBinaryCache);
    EXPECT_EQ(m_Root + "/VelmoShaderCache/", GetProgramBinaryCacheFolder());

    GpuProgramCreateContext context;
    GlslGpuProgramGLES program(kProgram, context);
    ASSERT_TRUE(program.IsSupported());
    // The folder was created for this test alone, so exactly one entry means this program's file
    // and nothing else.
    std::set<std::string> entries;
    ASSERT_TRUE(ListDirectory(GetProgramBinaryCacheFolder(), entries));
    EXPECT_EQ(1u, entries.size()) << "the linked program was stored";
}

// The parameter becomes a readable test name: 2 gives Gles2 and 3 gives Gles3.
INSTANTIATE_TEST_SUITE_P(Devices, ProgramBinaryCacheOfEachDevice, ::testing::Values(2, 3),
                         [](const ::testing::TestParamInfo<int>& info)
                         { return info.param == 2 ? std::string("Gles2") : std::string("Gles3"); });

// Without any user folder the cache lives in the caches folder that always
// exists (this user's, under the temporary folder), never at the root.
TEST_F(ProgramBinaryCacheOnMesa, WithoutAUserFolderTheCacheStaysInTheCachesFolder)
{
    SetProgramBinaryCacheRoot("");
    ScopedEnvironment userData("VELMO_USER_DATA", nullptr);
    ScopedEnvironment xdg("XDG_DATA_HOME", nullptr);
    ScopedEnvironment home("HOME", nullptr);
    // Pointing the temporary folder at m_Root keeps what the cache creates inside the folder that
    // TearDown deletes.
    ScopedEnvironment temporary("TMPDIR", m_Root.c_str());
    // SetUp already chose a folder under the old settings, so the cache is initialised again to
    // work it out from the changed environment.
    ASSERT_TRUE(InitProgramBinaryCache());
    const std::string folder = GetApplicationCachesFolder() + "/VelmoShaderCache/";
    EXPECT_EQ(folder, GetProgramBinaryCacheFolder());
    // Finding the prefix at position 0 means that the folder lies below m_Root.
    EXPECT_EQ(0u, folder.rfind(m_Root + "/", 0)) << folder;
    EXPECT_TRUE(IsDirectory(folder));
    GpuProgramCreateContext context;
    GlslGpuProgramGLES program(kProgram, context);
    ASSERT_TRUE(program.IsSupported());
    // CacheFile follows the folder now in use, so this shows that the program was stored in the
    // new place.
    EXPECT_TRUE(IsRegularFile(CacheFile()));
    // This is the path that would result if the folder name were joined to an empty base.
    EXPECT_FALSE(IsDirectory("/VelmoShaderCache"));
}
} // namespace
