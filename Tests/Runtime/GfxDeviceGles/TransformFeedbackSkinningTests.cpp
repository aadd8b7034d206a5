// Transform-feedback skinning on Mesa: meshes skinned on the GPU, read back
// from the output buffer, match the CPU skinning kernels for every bone
// storage method, influence count and channel set; plus the choice of
// storage, the generated text and the pass's bookkeeping.
#include "Runtime/GfxDevice/GLES/GLESCommon.h"
#include "Runtime/GfxDevice/GLES/TransformFeedbackSkinning.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/VectorKernels.h"
#include "Tests/Runtime/GfxDeviceGles/GlesContextFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace
{
bool HasText(const std::string& text, const std::string& needle)
{
    return text.find(needle) != std::string::npos;
}

// Output buffers the test hands the pass, one per destination "VBO" (the
// pass only passes the pointer through).
std::map<VBO*, GLuint>* gOutputs = nullptr;
// Counts buffer requests, which the flush test reads as the number of records skinned. SetUp
// resets it for each test.
int gOutputRequests = 0;

// Stands in for the lookup of a destination's GL buffer. The map yields 0 for a new key, which
// triggers the creation of a buffer; later requests reuse the name but allocate fresh storage. The
// pointer serves only as a key and is never dereferenced, so tests can pass made-up addresses.
uint32_t TestOutputBuffer(VBO* destination, int bytes)
{
    ++gOutputRequests;
    GLuint& buffer = (*gOutputs)[destination];
    if (!buffer)
        glGenBuffers(1, &buffer);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBufferData(GL_ARRAY_BUFFER, bytes, nullptr, GL_STREAM_READ);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    return buffer;
}

struct StorageCase
{
    const char* name;
    int vertexUniformComponents;
    bool uniformBlocks;
    bool mapBuffers;
    int expectedKind;
};

// Tests pick entries by index (0 for the uniform array, 3 for the texture), so the order matters.
// With 16 bones the matrices take 16 * 12 = 192 components: they fit in 4096 but not in 64, which
// pushes the other rows to a block or, without blocks, to a texture.
const StorageCase kStorageCases[] = {
    {"UniformArray", 4096, false, false, TFMethod::kUniformArray},
    {"UniformBlockMapped", 64, true, true, TFMethod::kUniformBlock},
    {"UniformBlockUploaded", 64, true, false, TFMethod::kUniformBlock},
    {"Texture", 64, false, false, TFMethod::kTexture},
};

// Sets up a GLES 3 context with capabilities, device state and an output-buffer source that the
// skinning code reaches through globals. The globals point into the fixture, so TearDown clears
// them before the members die.
class SkinningOnMesa : public GlesContextFixture
{
protected:
    SkinningOnMesa() : GlesContextFixture(3) {}
    void SetUp() override
    {
        GlesContextFixture::SetUp();
        // A fatal assertion in the base SetUp leaves only that function, so the failure has to be
        // checked here before any GL call.
        if (HasFatalFailure())
            return;
        DetectCommonGLESCapabilities(m_Caps);
        // A fixed block size makes the switch from block to texture fall at the same bone count on
        // every driver.
        m_Caps.gles.maxUniformBlockSize = 16384;
        m_Caps.gles.hasTransformFeedbackSkinning = true;
        // This global outlives the fixture, so its value is kept here and put back in TearDown.
        m_SavedTextureSize = gGraphicsCaps.maxTextureSize;
        gGraphicsCaps.maxTextureSize = 2048;
        gGLESState = &m_State;
        gOutputs = &m_Outputs;
        gOutputRequests = 0;
        SetSkinOutputBufferSource(TestOutputBuffer);
        // Draws need a complete framebuffer even with rasterization off;
        // the surfaceless context has none of its own.
        glGenRenderbuffers(1, &m_Renderbuffer);
        glBindRenderbuffer(GL_RENDERBUFFER, m_Renderbuffer);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, 4, 4);
        glGenFramebuffers(1, &m_Framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, m_Framebuffer);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_Renderbuffer);
    }
    void TearDown() override
    {
        // The source is removed and the programs released while the context still exists; the base
        // TearDown comes last. Releasing the programs also lets each test count them from zero.
        SetSkinOutputBufferSource(nullptr);
        ReleaseSkinningPrograms();
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &m_Framebuffer);
        glDeleteRenderbuffers(1, &m_Renderbuffer);
        for (auto& entry : m_Outputs)
            glDeleteBuffers(1, &entry.second);
        gOutputs = nullptr;
        gGraphicsCaps.maxTextureSize = m_SavedTextureSize;
        gGLESState = nullptr;
        gGLESCaps = nullptr;
        GlesContextFixture::TearDown();
    }

    // Changes only the capabilities, so it has to run before a record or method that should follow
    // them is set up.
    void UseStorage(const StorageCase& c)
    {
        m_Caps.gles.maxVertexUniformComponents = c.vertexUniformComponents;
        m_Caps.gles.hasUniformBufferSkinning = c.uniformBlocks;
        m_Caps.gles.useMapBufferRange = c.mapBuffers;
    }

    // A failed mapping is reported but does not stop the test: the result is then all zeros. A
    // destination that was never requested maps to buffer name 0, which cannot be mapped and ends
    // the same way.
    std::vector<float> ReadOutput(VBO* destination, int floats)
    {
        std::vector<float> out(static_cast<size_t>(floats));
        glBindBuffer(GL_ARRAY_BUFFER, m_Outputs[destination]);
        const void* mapped = glMapBufferRange(GL_ARRAY_BUFFER, 0, floats * 4, GL_MAP_READ_BIT);
        EXPECT_NE(nullptr, mapped);
        if (mapped)
            memcpy(out.data(), mapped, out.size() * 4);
        glUnmapBuffer(GL_ARRAY_BUFFER);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        return out;
    }

    GfxCapabilities m_Caps;
    GLESDeviceState m_State;
    std::map<VBO*, GLuint> m_Outputs;
    int m_SavedTextureSize = 0;
    GLuint m_Renderbuffer = 0, m_Framebuffer = 0;
};

// A small generator with a fixed seed, so each run sees the same meshes and bones. Adding or
// reordering calls to Next changes all later values.
struct Random
{
    uint32_t state = 12345;
    float Next(float low, float high)
    {
        state = state * 1664525u + 1013904223u;
        // The top 24 bits of the state fit a float exactly, and dividing by 2^24 gives a fraction
        // from 0 up to but not including 1.
        return low + (high - low) * static_cast<float>(state >> 8) / 16777216.0f;
    }
};

// Affine bones: a rotation about a tilted axis, a scale and a translation.
std::vector<Matrix4x4f> MakeBones(int count, Random& random)
{
    std::vector<Matrix4x4f> bones(static_cast<size_t>(count));
    for (Matrix4x4f& m : bones)
    {
        const float angle = random.Next(-3.0f, 3.0f), scale = random.Next(0.5f, 1.5f);
        const float c = std::cos(angle), s = std::sin(angle);
        // Translation sits in floats 12 to 14. Floats 3, 7 and 11 are 0 and float 15 is 1, so
        // three vec4 rows per bone carry the whole matrix. The constants 0.3 and 0.2 mix z with
        // the other axes, so swapped rows or columns would show in the result.
        const float values[16] = {c * scale,
                                  s * scale,
                                  0,
                                  0,
                                  -s * scale,
                                  c * scale,
                                  0.3f,
                                  0,
                                  0.2f,
                                  0,
                                  scale,
                                  0,
                                  random.Next(-5, 5),
                                  random.Next(-5, 5),
                                  random.Next(-5, 5),
                                  1};
        memcpy(m.m_Data, values, sizeof(values));
    }
    return bones;
}

// Runs 4 storages * 3 influence counts * 3 channel sets = 36 combinations. Each builds random
// vertices, skin data and bones, skins them through a new record, reads the buffer back and
// compares it with the CPU kernel for the same layout.
TEST_F(SkinningOnMesa, GpuSkinnedVerticesMatchTheCpuKernels)
{
    const int vertexCount = 37, boneCount = 11;
    struct Channels
    {
        const char* name;
        unsigned map;
        // Bytes per vertex: 3 floats of position, 3 more for the normal and 4 for the tangent,
        // giving 12, 24 and 40.
        int stride;
    } channelSets[] = {
        {"position", 1u, 12}, {"position normal", 3u, 24}, {"position normal tangent", 35u, 40}};
    // Indexed by influence count, then by channel set, so the columns must keep the order of
    // channelSets.
    const SkinVerticesFunc kernels[3][3] = {
        {SkinVertices1BonePos, SkinVertices1BonePosNormal, SkinVertices1BonePosNormalTangent},
        {SkinVertices2BonesPos, SkinVertices2BonesPosNormal, SkinVertices2BonesPosNormalTangent},
        {SkinVertices4BonesPos, SkinVertices4BonesPosNormal, SkinVertices4BonesPosNormalTangent},
    };

    Random random;
    int destination = 0;
    for (const StorageCase& storage : kStorageCases)
        for (int influenceIndex = 0; influenceIndex < 3; ++influenceIndex)
            for (int channelIndex = 0; channelIndex < 3; ++channelIndex)
            {
                // Maps the indices 0, 1, 2 to 1, 2 and 4 bones.
                const int bonesPerVertex = influenceIndex == 0 ? 1 : influenceIndex * 2;
                const Channels& channels = channelSets[channelIndex];
                SCOPED_TRACE(std::string(storage.name) + ", " + std::to_string(bonesPerVertex) + " bones, " +
                             channels.name);
                UseStorage(storage);

                const int vertexFloats = channels.stride / 4;
                std::vector<float> vertices(static_cast<size_t>(vertexCount * vertexFloats));
                for (float& v : vertices)
                    v = random.Next(-2.0f, 2.0f);
                // Float 9 is the last of the ten floats, the tangent's w. It is a sign, not a
                // direction, so it alternates between -1 and 1 instead of being random.
                if (channelIndex == 2)
                    for (int v = 0; v < vertexCount; ++v)
                        vertices[static_cast<size_t>(v * vertexFloats + 9)] = v % 2 ? 1.0f : -1.0f;
                // Packed per vertex as all weights followed by all indices, 16 bytes for two bones
                // and 32 for four. With a single bone there is no weight, only a 4-byte index.
                std::vector<uint8_t> skin;
                for (int v = 0; v < vertexCount; ++v)
                {
                    if (bonesPerVertex == 1)
                    {
                        // 7 and 11 share no factor, so the first eleven vertices touch each bone
                        // once.
                        int32_t index = (v * 7) % boneCount;
                        skin.insert(skin.end(), reinterpret_cast<uint8_t*>(&index),
                                    reinterpret_cast<uint8_t*>(&index) + 4);
                        continue;
                    }
                    float weights[4] = {};
                    int32_t indices[4] = {};
                    float sum = 0.0f;
                    for (int b = 0; b < bonesPerVertex; ++b)
                    {
                        // Some later weights are zero, as on real meshes.
                        weights[b] = (b > 0 && v % 3 == 0) ? 0.0f : random.Next(0.1f, 1.0f);
                        // The first weight is at least 0.1, so the sum is never zero and the
                        // division below is defined.
                        sum += weights[b];
                        // The offsets 0, 5, 10 and 15 differ modulo 11, so a vertex never names
                        // the same bone twice.
                        indices[b] = (v + b * 5) % boneCount;
                    }
                    for (int b = 0; b < bonesPerVertex; ++b)
                        weights[b] /= sum;
                    skin.insert(skin.end(), reinterpret_cast<uint8_t*>(weights),
                                reinterpret_cast<uint8_t*>(weights) + 4 * bonesPerVertex);
                    skin.insert(skin.end(), reinterpret_cast<uint8_t*>(indices),
                                reinterpret_cast<uint8_t*>(indices) + 4 * bonesPerVertex);
                }
                const std::vector<Matrix4x4f> bones = MakeBones(boneCount, random);

                TransformFeedbackSkinningInfo record;
                // A made-up, non-null address used only as a key for the output buffer. The
                // counter gives each combination its own buffer, so a stale result from an earlier
                // one cannot pass.
                VBO* target = reinterpret_cast<VBO*>(static_cast<uintptr_t>(0x1000 + 16 * destination++));
                record.SetVertexCount(vertexCount);
                record.SetChannelMap(channels.map);
                record.SetStride(channels.stride);
                record.SetBonesPerVertex(bonesPerVertex);
                record.SetDestVBO(target);
                // The source pointers come without sizes, so the vertex count, stride and bones
                // per vertex are set first.
                record.UpdateSourceData(vertices.data(), skin.data(), false);
                record.UpdateSourceBones(boneCount, bones.data());
                ASSERT_NE(nullptr, record.GetProgram());
                // The 11 bones are rounded up to the next multiple of eight.
                EXPECT_EQ(16, record.GetBoneCount());
                EXPECT_EQ(storage.expectedKind, record.GetMethod()->GetKind());
                // Passing true skins at once instead of leaving the record queued, so the output
                // can be read on the next line.
                record.SkinMesh(true);
                const std::vector<float> gpu = ReadOutput(target, vertexCount * vertexFloats);

                std::vector<float> cpu(vertices.size());
                kernels[influenceIndex][channelIndex](bones.data(), vertices.data(),
                                                      vertices.data() + vertices.size(), skin.data(),
                                                      cpu.data());
                // The GPU program normalizes normal and tangent; the kernels
                // leave their length as the blend made it.
                for (int v = 0; v < vertexCount; ++v)
                    for (int vector = 1; vector < vertexFloats / 3; ++vector)
                    {
                        // Vector 1 is the normal at float 3 and vector 2 the tangent's xyz at
                        // float 6. For ten floats, 10 / 3 = 3 ends the loop there, which leaves w
                        // alone; for position only the loop does not run.
                        float* d = &cpu[static_cast<size_t>(v * vertexFloats + vector * 3)];
                        const float length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
                        for (int k = 0; k < 3; ++k)
                            d[k] /= length;
                    }
                // Every storage gives the matrices at full float precision
                // (a lowp bone texture, the default for samplers in vertex
                // programs, was off by up to 2e-3 here).
                const float tolerance = 1e-4f;
                // Stops after four mismatches per combination, so one broken storage does not
                // flood the log. The allowed error grows with the value: for a CPU result of 9 it
                // is 1e-4 * 10 = 1e-3.
                int failures = 0;
                for (size_t i = 0; i < cpu.size() && failures < 4; ++i)
                    if (std::fabs(cpu[i] - gpu[i]) > tolerance * (1.0f + std::fabs(cpu[i])))
                    {
                        ADD_FAILURE() << "float " << i << " (vertex " << i / static_cast<size_t>(vertexFloats)
                                      << "): GPU " << gpu[i] << ", CPU " << cpu[i];
                        ++failures;
                    }
            }
}

TEST_F(SkinningOnMesa, StorageFollowsBoneCountAndDriverLimits)
{
    // The cases straddle both limits. At 12 floats per bone, 80 bones need 960 of 1024 components
    // and 88 need 1056. At 48 bytes per bone, 336 bones need 16128 of 16384 bytes and 344 need
    // 16512. Without blocks, 88 bones go straight to a texture.
    struct Case
    {
        int components, blockSize;
        bool blocks;
        int bones, kind;
    } cases[] = {
        {1024, 16384, true, 80, TFMethod::kUniformArray},  {1024, 16384, true, 88, TFMethod::kUniformBlock},
        {1024, 16384, true, 336, TFMethod::kUniformBlock}, {1024, 16384, true, 344, TFMethod::kTexture},
        {1024, 16384, false, 88, TFMethod::kTexture},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.bones);
        m_Caps.gles.maxVertexUniformComponents = c.components;
        m_Caps.gles.maxUniformBlockSize = c.blockSize;
        m_Caps.gles.hasUniformBufferSkinning = c.blocks;
        TFMethod* method = CreateTFMethod(c.bones);
        EXPECT_EQ(c.kind, method->GetKind());
        EXPECT_TRUE(method->CanHold(c.bones));
        // CreateTFMethod hands ownership to the caller.
        delete method;
    }

    UniformTFMethod uniforms;
    float* first = uniforms.Lock(96);
    // Locking the same size again returns the same memory, so a caller can refill it in place.
    EXPECT_EQ(first, uniforms.Lock(96));

    // The texture ring: rows grow per ring texture only, then are replaced.
    TextureTFMethod texture;
    // Sizes are in floats, and a bone takes one row of 12 floats, so this asks for 64 rows.
    texture.Lock(12 * 64);
    texture.Unlock();
    EXPECT_EQ(64, texture.GetAllocatedRows(0));
    // Three draws bring the index back to the texture locked above, so the next locks act on one
    // that already has 64 rows.
    for (int draw = 0; draw < 3; ++draw)
        texture.AfterDraw();
    EXPECT_EQ(0, texture.GetRingIndex());
    // 40 rows fit in the 64 already there, so the allocation is kept; the 72 rows asked for next
    // do not fit and replace it.
    texture.Lock(12 * 40);
    texture.Unlock();
    EXPECT_EQ(64, texture.GetAllocatedRows(0));
    texture.Lock(12 * 72);
    texture.Unlock();
    EXPECT_EQ(72, texture.GetAllocatedRows(0));
    // The index passed over slot 1 without a lock, so nothing was allocated there.
    EXPECT_EQ(0, texture.GetAllocatedRows(1));
    texture.AfterDraw();
    EXPECT_EQ(1, texture.GetRingIndex());
}

// Needs no GL context, since the generator only builds a string; hence a plain TEST and not the
// fixture.
TEST(SkinningProgramText, DeclaresOnlyWhatTheRecordHas)
{
    const std::string plain = GenerateSkinningVertexProgram(1u, 1, 24, TFMethod::kUniformArray);
    // Position 0 matters: GLSL ES requires the version directive to come first in the source.
    EXPECT_EQ(0u, plain.find("#version 300 es\n\nconst int max_bone_count = 24;\n"));
    EXPECT_TRUE(HasText(plain, "in vec3 in_vertex;\nin int in_boneIndices;\nout vec3 out_pos;\n\n"));
    EXPECT_FALSE(HasText(plain, "in_normal"));
    EXPECT_FALSE(HasText(plain, "in_boneWeights"));
    EXPECT_TRUE(HasText(plain, "uniform vec4 bones[max_bone_count*3];\n"));
    EXPECT_TRUE(HasText(plain, " mat4 localToWorldMatrix = GET_MATRIX(in_boneIndices);\n"));

    const std::string full = GenerateSkinningVertexProgram(35u, 4, 32, TFMethod::kUniformBlock);
    EXPECT_TRUE(HasText(
        full,
        "in vec3 in_normal;\nin vec4 in_tangent;\nin ivec4 in_boneIndices;\nin vec4  in_boneWeights;\n"));
    EXPECT_TRUE(HasText(full, "uniform MtxBlock { vec4 bones[max_bone_count*3]; } Matrices;\n"));
    // The last influence, pairing index component w with weight 3, shows that all four are summed.
    EXPECT_TRUE(
        HasText(full, "\t\tlocalToWorldMatrix += GET_MATRIX(in_boneIndices.w) * in_boneWeights[3] ;\n "));
    EXPECT_TRUE(HasText(full, "\tout_tangent = vec4( normalize("));

    const std::string texture = GenerateSkinningVertexProgram(3u, 2, 8, TFMethod::kTexture);
    EXPECT_TRUE(HasText(texture, "uniform highp sampler2D bones;\n"));
    // A row holds three texels, so the centre of the third lies at 2.5 / 3 = 0.833. The half-texel
    // offset likewise puts the other coordinate at the centre of the bone's row.
    EXPECT_TRUE(HasText(
        texture, "textureLod(bones, vec2(0.833, (float(idx) * max_bone_count_inv) + half_texel), 0.0) "));
    // With two influences only x and y exist, so a reference to z would not compile.
    EXPECT_FALSE(HasText(texture, "in_boneIndices.z"));
}

TEST_F(SkinningOnMesa, BoneCountsShareProgramsByMultiplesOfEight)
{
    UseStorage(kStorageCases[0]);
    const int vertexCount = 4;
    const float vertices[12] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
    const int32_t skin[4] = {0, 1, 2, 3};
    Random random;
    // Forty matrices cover the largest rounded count used below, 32.
    const std::vector<Matrix4x4f> bones = MakeBones(40, random);

    TransformFeedbackSkinningInfo record;
    record.SetVertexCount(vertexCount);
    record.SetChannelMap(1u);
    record.SetStride(12);
    record.SetBonesPerVertex(1);
    record.UpdateSourceData(vertices, skin, false);
    EXPECT_EQ(4, record.GetFloatsPerVertex());

    // 17 rounds up to 24. The counts 20 and 23 below round to the same number, so both the program
    // and the vertex array must stay the same.
    record.UpdateSourceBones(17, bones.data());
    EXPECT_EQ(24, record.GetBoneCount());
    const auto* program = record.GetProgram();
    const uint32_t vertexArray = record.GetVertexArray();
    ASSERT_NE(nullptr, program);
    record.UpdateSourceBones(20, bones.data());
    record.UpdateSourceBones(23, bones.data());
    EXPECT_EQ(program, record.GetProgram());
    EXPECT_EQ(vertexArray, record.GetVertexArray());
    EXPECT_EQ(1u, GetSkinningProgramCount());
    // 25 crosses into the next multiple, 32, and needs a second program; the first stays in the
    // cache, so the count rises to 2.
    record.UpdateSourceBones(25, bones.data());
    EXPECT_EQ(32, record.GetBoneCount());
    EXPECT_NE(program, record.GetProgram());
    EXPECT_EQ(2u, GetSkinningProgramCount());
}

TEST_F(SkinningOnMesa, FlushSkinsEachQueuedRecordOnceAndLeavesNoBindings)
{
    UseStorage(kStorageCases[3]);
    const float vertices[6] = {1, 2, 3, 4, 5, 6};
    const int32_t skin[2] = {0, 0};
    Matrix4x4f identity;
    // Indices 0, 5, 10 and 15 form the diagonal. With an identity bone the output must equal the
    // input positions exactly.
    for (int i = 0; i < 16; ++i)
        identity.m_Data[i] = i % 5 == 0 ? 1.0f : 0.0f;

    TransformFeedbackSkinningInfo a, b;
    for (TransformFeedbackSkinningInfo* record : {&a, &b})
    {
        record->SetVertexCount(2);
        record->SetChannelMap(1u);
        record->SetStride(12);
        record->SetBonesPerVertex(1);
        // The record's own address serves as a unique key for its output buffer.
        record->SetDestVBO(reinterpret_cast<VBO*>(record));
        record->UpdateSourceData(vertices, skin, false);
        record->UpdateSourceBones(1, &identity);
    }
    EXPECT_EQ(a.GetProgram(), b.GetProgram());
    // Record a is queued twice and b's call flushes the queue. Two requests instead of three show
    // that the second queueing of a added nothing.
    a.SkinMesh(false);
    a.SkinMesh(false);
    b.SkinMesh(true);
    EXPECT_EQ(2, gOutputRequests);
    const std::vector<float> out = ReadOutput(reinterpret_cast<VBO*>(&b), 6);
    for (int i = 0; i < 6; ++i)
        EXPECT_FLOAT_EQ(vertices[i], out[static_cast<size_t>(i)]);

    // Rasterizer discard or a binding left behind would affect whatever is drawn next, so each
    // piece of state the pass touches must be back at its default.
    EXPECT_FALSE(glIsEnabled(GL_RASTERIZER_DISCARD));
    GLint binding = -1;
    glGetIntegerv(GL_TRANSFORM_FEEDBACK_BINDING, &binding);
    EXPECT_EQ(0, binding);
    glGetIntegerv(GL_UNIFORM_BUFFER_BINDING, &binding);
    EXPECT_EQ(0, binding);
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &binding);
    EXPECT_EQ(0, binding);
    glGetIntegerv(GL_TRANSFORM_FEEDBACK_BUFFER_BINDING, &binding);
    EXPECT_EQ(0, binding);

    // A record destroyed while queued is dropped from the queue.
    {
        // Destroyed at the end of this block while still queued. The flush after it must not reach
        // the dead record, so the request count stays at 2.
        TransformFeedbackSkinningInfo gone;
        gone.SetVertexCount(2);
        gone.SetChannelMap(1u);
        gone.SetStride(12);
        gone.SetBonesPerVertex(1);
        gone.UpdateSourceData(vertices, skin, false);
        gone.UpdateSourceBones(1, &identity);
        gone.SkinMesh(false);
    }
    FlushPendingSkinning();
    EXPECT_EQ(2, gOutputRequests);
}
} // namespace
