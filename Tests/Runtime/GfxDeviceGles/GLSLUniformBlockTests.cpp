// Uniform blocks on the 3.0 path: a linked program's blocks become the
// parameter table's constant buffers (name, size, binding), their members
// parameters at byte offsets, built-in matrices in a block state-matrix slots
// naming it, and the uniform buffer cache holds one buffer per block.
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GLES/GLESCommon.h"
#include "Runtime/GfxDevice/GLES/GlslGpuProgramGLES.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Tests/Runtime/GfxDeviceGles/GlesContextFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// The sum in v reads every member and _Plain, because a linker may drop a loose uniform that
// nothing uses, and it would then have no location to compare.
const char* const kBlockProgram = R"(#version 300 es
#ifdef VERTEX
layout(std140) uniform _Globals
{
    highp mat4 glstate_matrix_mvp;
    highp vec4 _Tint;
    highp vec4 _Many[3];
    highp float _Scalar;
};
layout(std140) uniform _Second
{
    highp vec2 _Pair;
};
uniform highp vec4 _Plain;
in vec4 _glesVertex;
out highp vec4 v;
void main()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
    v = _Tint + _Many[0] + _Many[1] + _Many[2] + vec4(_Scalar) + _Plain + vec4(_Pair, 0.0, 0.0);
}
#endif
#ifdef FRAGMENT
in highp vec4 v;
out lowp vec4 _glesFragColor;
void main()
{
    _glesFragColor = v;
}
#endif
)";

// Holds the capabilities and device state that program creation reaches through the global
// pointers, on an ES 3 context because uniform blocks do not exist in ES 2.0.
class UniformBlocksOnMesa : public GlesContextFixture
{
protected:
    UniformBlocksOnMesa() : GlesContextFixture(3) {}
    void SetUp() override
    {
        GlesContextFixture::SetUp();
        if (HasFatalFailure())
            return;
        DetectCommonGLESCapabilities(m_Caps);
        // Set by hand after detection, which would otherwise decide the value, and before any
        // program is made, so that the matrix inside _Globals is treated as a built-in.
        m_Caps.gles.builtinsInUniformBlocks = true;
        gGLESState = &m_State;
    }
    void TearDown() override
    {
        gGLESState = nullptr;
        gGLESCaps = nullptr;
        m_State.uniformBuffers.Clear();
        GlesContextFixture::TearDown();
    }

    GfxCapabilities m_Caps;
    GLESDeviceState m_State;
};

TEST_F(UniformBlocksOnMesa, BlocksBecomeConstantBuffersWithMembersAtTheirOffsets)
{
    GpuProgramCreateContext context;
    GlslGpuProgramGLES program(kBlockProgram, context);
    ASSERT_TRUE(program.IsSupported());
    const GLuint gl = program.GetProgram(0);
    // Creating the program fills this table through the context, so it is read only after
    // IsSupported has been asserted.
    GpuProgramParamTable& table = *context.paramTable;

    const int globals = FastPropertyName::FromString("_Globals").index;
    const int second = FastPropertyName::FromString("_Second").index;
    const std::vector<ConstantBuffer>& buffers = table.GetConstantBuffers();
    ASSERT_EQ(2u, buffers.size());
    for (size_t i = 0; i < buffers.size(); ++i)
    {
        const char* name = i == 0 ? "_Globals" : "_Second";
        const GLuint index = glGetUniformBlockIndex(gl, name);
        ASSERT_NE(GL_INVALID_INDEX, index) << name;
        GLint size = 0, binding = -1;
        glGetActiveUniformBlockiv(gl, index, GL_UNIFORM_BLOCK_DATA_SIZE, &size);
        glGetActiveUniformBlockiv(gl, index, GL_UNIFORM_BLOCK_BINDING, &binding);
        // The table is indexed by the driver's block index, not by i, because GL does not promise
        // that blocks are numbered in the order of their declaration.
        const ConstantBuffer& buffer = buffers[index];
        EXPECT_EQ(i == 0 ? globals : second, buffer.nameID) << name;
        EXPECT_EQ(size, buffer.size) << name;
        EXPECT_EQ(static_cast<int>(index), buffer.binding) << name;
        // The program's block is bound to the point the table records.
        EXPECT_EQ(buffer.binding, binding) << name;
        // The cache holds a buffer of that name and size.
        EXPECT_GE(m_State.uniformBuffers.FindAndSetBinding(buffer.nameID, -1, buffer.size), 0) << name;
    }

    // The member offsets as the driver lays them out.
    auto offsetOf = [gl](const char* name)
    {
        GLuint index = GL_INVALID_INDEX;
        glGetUniformIndices(gl, 1, &name, &index);
        GLint offset = -1;
        if (index != GL_INVALID_INDEX)
            glGetActiveUniformsiv(gl, 1, &index, GL_UNIFORM_OFFSET, &offset);
        return offset;
    };
    // The buffer field is the test's own numbering: 0 for _Globals, 1 for _Second, -1 for a
    // uniform in no block. The two names differ for arrays, where GL's "_Many[0]" is recorded as
    // "_Many0".
    struct Member
    {
        const char* recorded;
        const char* glName;
        int buffer;
        int columns;
    } members[] = {
        {"_Tint", "_Tint", 0, 4}, {"_Many0", "_Many[0]", 0, 4}, {"_Scalar", "_Scalar", 0, 1},
        {"_Pair", "_Pair", 1, 2}, {"_Plain", "_Plain", -1, 4},
    };
    for (const Member& m : members)
    {
        SCOPED_TRACE(m.recorded);
        // Starts at -2, which is neither a block index nor the -1 of a loose uniform, so a lookup
        // that never writes it is noticed.
        int buffer = -2;
        const ValueParameter* p = table.FindParam(FastPropertyName::FromString(m.recorded).index, &buffer);
        ASSERT_NE(nullptr, p);
        const int expectedBuffer =
            m.buffer < 0
                ? -1
                : static_cast<int>(glGetUniformBlockIndex(gl, m.buffer == 0 ? "_Globals" : "_Second"));
        EXPECT_EQ(expectedBuffer, buffer);
        EXPECT_EQ(m.columns, p->columns);
        EXPECT_EQ(1, p->rows);
        // The location field has two meanings: a GL uniform location for a loose uniform, a byte
        // offset for a block member.
        if (m.buffer < 0)
            EXPECT_EQ(glGetUniformLocation(gl, m.glName), p->location);
        else
            EXPECT_EQ(offsetOf(m.glName), p->location);
    }

    // Every element of an array member is found at its own offset.
    GLuint manyIndex = GL_INVALID_INDEX;
    const char* manyName = "_Many[0]";
    glGetUniformIndices(gl, 1, &manyName, &manyIndex);
    GLint stride = 0;
    glGetActiveUniformsiv(gl, 1, &manyIndex, GL_UNIFORM_ARRAY_STRIDE, &stride);
    // A stride of zero would make the loop below expect all three elements at one offset and prove
    // nothing about their spacing.
    ASSERT_GT(stride, 0);
    for (int e = 0; e < 3; ++e)
    {
        const std::string recorded = "_Many" + std::to_string(e);
        int buffer = -2;
        const ValueParameter* p =
            table.FindParam(FastPropertyName::FromString(recorded.c_str()).index, &buffer);
        ASSERT_NE(nullptr, p) << recorded;
        // GL lists the array only under its first element, so the others are worked out from the
        // stride. In std140 a vec4 array steps by 16 bytes, which puts the elements at 80, 96 and
        // 112.
        EXPECT_EQ(offsetOf("_Many[0]") + e * stride, p->location) << recorded;
    }

    // A built-in matrix in a block is a state-matrix slot naming that block.
    const BuiltinMatrixParamSlot& mvp = table.GetStateMatrixSlots()[0];
    EXPECT_EQ(offsetOf("glstate_matrix_mvp"), mvp.location);
    EXPECT_EQ(globals, mvp.constantBufferNameID);
    EXPECT_EQ(4, mvp.rows);
    EXPECT_EQ(4, mvp.columns);
    // The matrix must appear as a state slot only; an entry among the ordinary parameters too
    // would give the same bytes a second writer.
    EXPECT_EQ(nullptr, table.FindParam(FastPropertyName::FromString("glstate_matrix_mvp").index, nullptr));
}
} // namespace
