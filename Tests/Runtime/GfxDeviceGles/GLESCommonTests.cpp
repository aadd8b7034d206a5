// The shared OpenGL ES layer on Mesa: entry points, common detection and the
// draw-time state helpers, checked against what the driver itself reports.
#include "Runtime/GfxDevice/GLES/GLESCommon.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Tests/Runtime/GfxDeviceGles/GlesContextFixture.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// Two things are checked per version string: that the shape "OpenGL ES <number> " is present, and
// that everything after it comes back untouched. "OpenGL ES 3.0 Mesa 22.3.6 extra words" loses its
// first three words and keeps the rest, inner spaces included. "OpenGL ES x.0 driver" also has
// text after a third word, but that word does not start with a number, so the result is the
// fallback "n/a".
TEST(GLESDriverString, TakesTheTextAfterTheThirdWordOnlyOfAnEsVersion)
{
    struct Case
    {
        const char* version;
        const char* driver;
    } cases[] = {
        {"OpenGL ES 3.0 Mesa 22.3.6 extra words", "Mesa 22.3.6 extra words"},
        {"OpenGL ES 2.0 build", "build"},
        {"OpenGL ES-CM 1.1", "n/a"}, // no space after the version
        {"OpenGL 4.1 Metal", "n/a"}, // not ES
        {"OpenGL ES x.0 driver", "n/a"},
        {"", "n/a"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.driver, ParseGLESDriverString(c.version)) << c.version;
}

// A mesh's quads become two triangles each, a b c and c d a, on either
// device; indices past the last whole quad are dropped.
TEST(GLESQuadSplit, EachWholeQuadBecomesTwoTrianglesAndARemainderIsDropped)
{
    // Eleven indices make two whole quads and three left over. The values are all different, so a
    // wrong corner or a wrong order shows up in the comparison.
    const uint16_t quads[] = {10, 11, 12, 13, 20, 21, 22, 23, 30, 31, 32};
    const struct
    {
        int indexCount;
        std::vector<uint16_t> triangles;
    } cases[] = {
        {0, {}},
        {-4, {}},
        {3, {}},
        {4, {10, 11, 12, 12, 13, 10}},
        {7, {10, 11, 12, 12, 13, 10}},
        {8, {10, 11, 12, 12, 13, 10, 20, 21, 22, 22, 23, 20}},
        {11, {10, 11, 12, 12, 13, 10, 20, 21, 22, 22, 23, 20}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.indexCount);
        // Twelve slots are exactly what the largest case needs, two quads at six indices each. The
        // fill value 0xFFFF does not occur in the input, so a slot that still holds it was not
        // written.
        std::vector<uint16_t> out(12, 0xFFFF);
        const int written = SplitQuadsIntoTriangles(quads, c.indexCount, out.data());
        // This must stop the test on a mismatch, because the count is used below as an iterator
        // offset into the output.
        ASSERT_EQ(written, int(c.triangles.size()));
        EXPECT_EQ(std::vector<uint16_t>(out.begin(), out.begin() + written), c.triangles);
        EXPECT_TRUE(std::all_of(out.begin() + written, out.end(), [](uint16_t i) { return i == 0xFFFF; }))
            << "nothing written past the triangles";
    }
}

TEST(GLESTextureUnitRecord, ResetMakesEveryFieldCountAsChanged)
{
    GLESTextureUnitRecord unit{};
    // These two fields are moved away from their reset values first, so the checks below pass only
    // if the reset really writes them.
    unit.matrix[1] = 5.0f;
    unit.identityMatrix = false;
    ResetTextureUnitRecord(unit);
    // Indices 0, 5, 10 and 15 are the diagonal of a 4x4 matrix, so this expects the identity.
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(i % 5 == 0 ? 1.0f : 0.0f, unit.matrix[i]) << i;
    // Unlike the matrix, which gets a usable identity, these fields get marker values such as a
    // colour component of -1 or a texture name of -1. A later comparison with a wanted state then
    // differs and the state is sent again.
    EXPECT_EQ(-1.0f, unit.envColor[3]);
    EXPECT_EQ(1000000.0f, unit.mipBias);
    EXPECT_EQ(-1, unit.textureName);
    EXPECT_EQ(0xFFFFFFFFu, unit.colorCombiner);
    EXPECT_EQ(0xFFFFFFFFu, unit.alphaCombiner);
    EXPECT_EQ(0, unit.dimension);
    EXPECT_EQ(-1, unit.texGen);
    EXPECT_TRUE(unit.identityMatrix);
}

TEST(GLESTextureUnitRecord, TexGenModesSayWhatTheyNeed)
{
    struct Case
    {
        int mode;
        bool position, normal;
    } cases[] = {{0, false, false}, {1, false, true}, {2, true, false},
                 {3, true, false},  {4, false, true}, {5, false, true}};
    for (const Case& c : cases)
    {
        // A new zeroed record for each mode keeps the flags of one mode from carrying over into
        // the next. Modes 2 and 3 ask for the position, modes 1, 4 and 5 for the normal, and none
        // asks for both.
        GLESTextureUnitRecord unit{};
        SetTextureUnitTexGen(unit, c.mode);
        EXPECT_EQ(c.mode, unit.texGen);
        EXPECT_EQ(c.position, unit.texGenNeedsPosition) << c.mode;
        EXPECT_EQ(c.normal, unit.texGenNeedsNormal) << c.mode;
    }
}

class GLESCommonOnMesa : public GlesContextFixture
{
protected:
    // Needs a current context. Returns 0 when linking fails, so callers must check the result
    // before using it; otherwise the caller owns the program and deletes it.
    static GLuint LinkTrivialProgram()
    {
        const char* vertex = "attribute vec4 p; void main() { gl_Position = p; }";
        const char* fragment = "void main() { gl_FragColor = vec4(1.0); }";
        GLuint program = glCreateProgram();
        GLuint shaders[2] = {glCreateShader(GL_VERTEX_SHADER), glCreateShader(GL_FRAGMENT_SHADER)};
        glShaderSource(shaders[0], 1, &vertex, nullptr);
        glShaderSource(shaders[1], 1, &fragment, nullptr);
        for (GLuint shader : shaders)
        {
            glCompileShader(shader);
            glAttachShader(program, shader);
            // Deleting an attached shader only marks it. GL frees it once the program lets go of
            // it, so the caller has just the program to clean up.
            glDeleteShader(shader);
        }
        glLinkProgram(program);
        GLint linked = 0;
        glGetProgramiv(program, GL_LINK_STATUS, &linked);
        return linked ? program : 0;
    }
};

TEST_F(GLESCommonOnMesa, LooksUpCoreAndExtensionFunctions)
{
    EXPECT_NE(nullptr, LookupGLFunction("glUseProgram"));
    EXPECT_NE(nullptr, LookupGLFunction("glDebugMessageControlKHR"));
    // Mesa offers KHR_debug, so the KHR names were taken.
    EXPECT_NE(nullptr, m_Entries.debugMessageControl);
    EXPECT_NE(nullptr, m_Entries.debugMessageCallback);
}

TEST_F(GLESCommonOnMesa, DetectsWhatTheDriverReportsAndNoOtherVendor)
{
    // The capture has to exist before detection runs, since the log lines checked further down are
    // written during that call.
    LogCapture log;
    GfxCapabilities caps;
    DetectCommonGLESCapabilities(caps);
    EXPECT_EQ(&caps.gles, gGLESCaps);
    EXPECT_EQ(reinterpret_cast<const char*>(glGetString(GL_RENDERER)), caps.rendererString);
    EXPECT_EQ(reinterpret_cast<const char*>(glGetString(GL_VENDOR)), caps.vendorString);
    EXPECT_EQ(caps.versionString, caps.fixedVersionString);
    EXPECT_EQ(ParseGLESDriverString(caps.versionString.c_str()), caps.driverString);
    // The line above compares two results of the same parser and would also hold if both were the
    // fallback, so the fallback is ruled out here.
    EXPECT_NE("n/a", caps.driverString) << caps.versionString;

    GLint attribs = 0;
    glGetIntegerv(GL_MAX_VERTEX_ATTRIBS, &attribs);
    EXPECT_EQ(attribs, caps.gles.maxVertexAttribs);
    EXPECT_GT(caps.gles.maxVaryings, 0);
    // This field holds the enum to query the sample count with, not a count.
    EXPECT_EQ(GL_MAX_SAMPLES, caps.gles.samplesQueryEnum);
    EXPECT_EQ(0, caps.gles.maxSamples) << "read only when the back end has multisampling";

    // llvmpipe is none of the mobile vendors.
    EXPECT_FALSE(caps.gles.isPowerVR);
    EXPECT_FALSE(caps.gles.isMali);
    EXPECT_FALSE(caps.gles.isAdreno);
    EXPECT_FALSE(caps.gles.isTegra);
    EXPECT_FALSE(caps.gles.isIntel);
    EXPECT_TRUE(caps.gles.clearOnDiscard);
    EXPECT_TRUE(caps.gles.hasKHRDebug);
    EXPECT_FALSE(caps.gles.hasQCOMAlphaTest);
    float memory = caps.videoMemoryMB;
    EXPECT_GT(memory, 0.0f);

    EXPECT_TRUE(log.Contains("Renderer: " + caps.rendererString + "\n"));
    EXPECT_TRUE(log.Contains("Vendor:   " + caps.vendorString + "\n"));
    EXPECT_TRUE(log.Contains("Version:  " + caps.versionString + "\n"));
    EXPECT_TRUE(log.Contains("GL_KHR_debug"));
    // The extension list follows in lines of at most 200 characters, broken
    // between names: every name once, in the driver's order.
    const std::string extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    const std::string text = log.Text();
    const size_t from = text.find("Extensions: ");
    // Without the marker, substr would throw on npos, so the test stops here and prints the log
    // instead.
    ASSERT_NE(from, std::string::npos) << text;
    // Everything from the marker to the end of the log is read as extension names, so detection
    // must log nothing after the list.
    std::istringstream lines(text.substr(from));
    std::vector<std::string> names;
    for (std::string line; std::getline(lines, line);)
    {
        // The first line's length includes the "Extensions: " prefix.
        EXPECT_LE(line.size(), 200u) << line;
        std::istringstream words(line);
        for (std::string word; words >> word;)
            if (word != "Extensions:")
                names.push_back(word);
    }
    std::istringstream listed(extensions);
    std::vector<std::string> expected;
    for (std::string word; listed >> word;)
        expected.push_back(word);
    EXPECT_EQ(names, expected);
    // Renderer, vendor and version take three newlines and an unbroken list would add a fourth, so
    // a fifth means the list was wrapped.
    EXPECT_GT(std::count(text.begin(), text.end(), '\n'), 4) << "Mesa's list is longer than one line";
}

TEST_F(GLESCommonOnMesa, ProgramCacheSkipsBindingTheCurrentProgram)
{
    GLuint program = LinkTrivialProgram();
    ASSERT_NE(0u, program);
    GLESDeviceState state;
    UseProgramCached(state, program);
    EXPECT_EQ(program, state.currentProgram);
    // Unbind behind the cache's back: a cached bind must not reach GL.
    glUseProgram(0);
    UseProgramCached(state, program);
    GLint current = -1;
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    EXPECT_EQ(0, current);
    // Going through 0 makes the cached value differ from the program again, so the next call has
    // to reach GL.
    UseProgramCached(state, 0);
    UseProgramCached(state, program);
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    EXPECT_EQ(static_cast<GLint>(program), current);
    // GL puts off deleting a program while it is current, so it is unbound first.
    glUseProgram(0);
    glDeleteProgram(program);
}

class UniformBufferCacheOnMesa : public GlesContextFixture
{
protected:
    // The cache is set up after the base fixture and cleared before it, so its GL calls happen
    // while the context is there.
    void SetUp() override
    {
        GlesContextFixture::SetUp();
        m_Cache.Init();
    }
    void TearDown() override
    {
        m_Cache.Clear();
        GlesContextFixture::TearDown();
    }

    // Reads the GL buffer itself, so data passed to Write must be flushed first. The index is a
    // position in Buffers(), as FindAndSetBinding returns it. Binding to the general target leaves
    // the indexed binding points alone. If mapping fails, the expectation fails and the result is
    // all zeros.
    std::vector<uint8_t> ReadBack(int index, int size)
    {
        glBindBuffer(GL_UNIFORM_BUFFER, m_Cache.Buffers()[index].glName);
        std::vector<uint8_t> bytes(size);
        void* mapped = glMapBufferRange(GL_UNIFORM_BUFFER, 0, size, GL_MAP_READ_BIT);
        EXPECT_NE(nullptr, mapped);
        if (mapped)
            memcpy(bytes.data(), mapped, size);
        glUnmapBuffer(GL_UNIFORM_BUFFER);
        return bytes;
    }

    UniformBufferCache m_Cache;
};

TEST_F(UniformBufferCacheOnMesa, OneBufferPerNameAndSize)
{
    m_Cache.Create(7, 64);
    m_Cache.Create(7, 64);
    m_Cache.Create(7, 128);
    ASSERT_EQ(2u, m_Cache.Buffers().size());
    EXPECT_NE(m_Cache.Buffers()[0].glName, m_Cache.Buffers()[1].glName);
    // The result is the position in creation order, or -1 when no buffer has both the name and the
    // size. A binding of 0 or more is stored in the entry that was found.
    EXPECT_EQ(0, m_Cache.FindAndSetBinding(7, -1, 64));
    EXPECT_EQ(1, m_Cache.FindAndSetBinding(7, 3, 128));
    EXPECT_EQ(-1, m_Cache.FindAndSetBinding(8, 0, 64));
    EXPECT_EQ(-1, m_Cache.Buffers()[0].binding) << "-1 only finds";
    EXPECT_EQ(3, m_Cache.Buffers()[1].binding);
    m_Cache.ResetBindings();
    EXPECT_EQ(-1, m_Cache.Buffers()[1].binding);
}

// Sizes and offsets come from shader text: nothing past the device's uniform
// block limit is allocated, and writes stay inside their buffer.
TEST_F(UniformBufferCacheOnMesa, SizesAndWritesStayWithinTheDeviceLimit)
{
    const GfxCapabilities saved = gGraphicsCaps;
    GLint limit = 0;
    glGetIntegerv(GL_MAX_UNIFORM_BLOCK_SIZE, &limit);
    ASSERT_GE(limit, 16384);
    // The cache takes its limit from this global, so the driver's value has to be in place before
    // the first Create.
    gGraphicsCaps.gles.maxUniformBlockSize = limit;
    {
        LogCapture log;
        // One byte over the limit, far over it, and negative: each is refused without leaving an
        // entry behind.
        for (int size : {limit + 1, 2000000000, -16})
            m_Cache.Create(7, size);
        EXPECT_TRUE(m_Cache.Buffers().empty());
        EXPECT_TRUE(log.Contains("Constant buffer of 2000000000 bytes refused: the device binds at most"))
            << log.Text();
    }
    // Sizes of 64 KiB and more are told apart from small ones.
    m_Cache.Create(7, 0);
    m_Cache.Create(7, limit);
    ASSERT_EQ(2u, m_Cache.Buffers().size());
    // If the limit is 65536, its low 16 bits are zero. A size cut to 16 bits would then match the
    // zero-sized buffer at index 0 instead of index 1.
    EXPECT_EQ(1, m_Cache.FindAndSetBinding(7, -1, limit));
    EXPECT_EQ(limit, m_Cache.Buffers()[1].size);

    m_Cache.Create(8, 32);
    const int index = m_Cache.FindAndSetBinding(8, -1, 32);
    // Flushing first gives a clean starting point, so a dirty flag seen later can only come from
    // the writes below.
    m_Cache.Flush();
    const float values[4] = {1.0f, 2.0f, 3.0f, 4.0f};
    // Each write is 16 bytes into a 32-byte buffer. Offset 24 would end at 40, 32 starts at the
    // end, -4 starts before the buffer, and 1 << 30 is far outside. A write that only partly fits
    // is dropped whole, not shortened.
    for (int offset : {24, 32, -4, 1 << 30})
        m_Cache.Write(index, offset, values, sizeof(values));
    EXPECT_FALSE(m_Cache.Buffers()[index].dirty) << "nothing written outside the buffer";
    // 16 + 16 is exactly 32, so a write ending on the last byte is still accepted.
    m_Cache.Write(index, 16, values, sizeof(values));
    EXPECT_TRUE(m_Cache.Buffers()[index].dirty);
    gGraphicsCaps = saved;
}

TEST_F(UniformBufferCacheOnMesa, UploadsChangedDataAndBindsAtEveryFlush)
{
    m_Cache.Create(1, 32);
    int index = m_Cache.FindAndSetBinding(1, 2, 32);
    float values[4] = {1.0f, 2.0f, 3.0f, 4.0f};
    m_Cache.Write(index, 16, values, sizeof(values));
    m_Cache.Flush();
    EXPECT_FALSE(m_Cache.Buffers()[index].dirty);
    std::vector<uint8_t> bytes = ReadBack(index, 32);
    EXPECT_EQ(0, memcmp(bytes.data() + 16, values, sizeof(values)));

    GLint bound = 0;
    glGetIntegeri_v(GL_UNIFORM_BUFFER_BINDING, 2, &bound);
    EXPECT_EQ(static_cast<GLint>(m_Cache.Buffers()[index].glName), bound);
    // Someone else takes the point; the next flush binds ours again.
    glBindBufferBase(GL_UNIFORM_BUFFER, 2, 0);
    // The buffer is clean at this point, so this shows that binding does not depend on there being
    // data to upload.
    m_Cache.Flush();
    glGetIntegeri_v(GL_UNIFORM_BUFFER_BINDING, 2, &bound);
    EXPECT_EQ(static_cast<GLint>(m_Cache.Buffers()[index].glName), bound);

    // Equal data (one word and many bytes) leaves the buffer clean.
    m_Cache.Write(index, 16, values, 4);
    m_Cache.Write(index, 16, values, sizeof(values));
    EXPECT_FALSE(m_Cache.Buffers()[index].dirty);
    float changed = 9.0f;
    // Offset 20 is the second float written at 16, so 2.0 becomes 9.0 and the comparison finds a
    // difference.
    m_Cache.Write(index, 20, &changed, 4);
    EXPECT_TRUE(m_Cache.Buffers()[index].dirty);
    m_Cache.Flush();
    bytes = ReadBack(index, 32);
    EXPECT_EQ(0, memcmp(bytes.data() + 20, &changed, 4));
}
} // namespace
