#pragma once
// GPU skinning on OpenGL ES 3.0 through transform feedback: a generated
// vertex program blends up to four bone matrices per source vertex and
// writes position, normal and tangent into the destination VBO's buffer with
// rasterization off. Bone matrices reach the program as a uniform array, a
// uniform block or a float texture (TFMethod), chosen by bone count and
// driver limits.
#include "Runtime/GfxDevice/GPUSkinningInfo.h"

#include <cstdint>
#include <string>
#include <vector>

// Bone storage: 3 vec4 per bone, the first three rows of its matrix.
class TFMethod
{
public:
    enum Kind
    {
        kUniformArray = 0,
        kUniformBlock = 1,
        kTexture = 2,
    };
    explicit TFMethod(int kind) : m_Kind(kind) {}
    virtual ~TFMethod() = default;
    TFMethod(const TFMethod&) = delete;
    TFMethod& operator=(const TFMethod&) = delete;

    virtual float* Lock(int floatCount) = 0;
    virtual void Unlock() = 0;
    virtual void Bind(int location) = 0;
    virtual void AfterDraw() = 0;
    virtual bool CanHold(int boneCount) const = 0;
    int GetKind() const { return m_Kind; }

private:
    int m_Kind;
};

class UniformTFMethod : public TFMethod
{
public:
    UniformTFMethod() : TFMethod(kUniformArray) {}
    float* Lock(int floatCount) override;
    void Unlock() override {}
    void Bind(int location) override;
    void AfterDraw() override {}
    bool CanHold(int boneCount) const override;

private:
    std::vector<float> m_Data;
};

// One buffer per Lock, orphaned on respecification so a draw still reading
// the previous poses keeps them.
class UniformBufferTFMethod : public TFMethod
{
public:
    UniformBufferTFMethod() : TFMethod(kUniformBlock) {}
    ~UniformBufferTFMethod() override;
    float* Lock(int floatCount) override;
    void Unlock() override;
    void Bind(int location) override;
    void AfterDraw() override;
    bool CanHold(int boneCount) const override;
    uint32_t GetBuffer() const { return m_Buffer; }

private:
    uint32_t m_Buffer = 0;
    int m_Size = 0;
    bool m_Held = false;
    bool m_Mapped = false;
};

// A ring of three RGBA32F textures, 3 texels wide and one row per bone.
class TextureTFMethod : public TFMethod
{
public:
    TextureTFMethod();
    ~TextureTFMethod() override;
    float* Lock(int floatCount) override;
    void Unlock() override;
    void Bind(int location) override;
    void AfterDraw() override;
    bool CanHold(int boneCount) const override;
    int GetRingIndex() const { return m_Index; }
    int GetAllocatedRows(int ring) const { return m_AllocatedRows[ring]; }
    uint32_t GetTexture(int ring) const { return m_Textures[ring]; }

private:
    uint32_t m_Textures[3] = {};
    int m_Index = 0;
    int m_Height = 0;
    int m_AllocatedRows[3] = {};
};

// The method for a bone count (a multiple of 8) under the current
// capabilities: uniform array, else uniform block, else texture.
TFMethod* CreateTFMethod(int boneCount);

class TransformFeedbackSkinningInfo : public GPUSkinningInfo
{
public:
    struct Program;

    TransformFeedbackSkinningInfo() = default;
    ~TransformFeedbackSkinningInfo() override;

    int GetVertexCount() const override { return m_VertexCount; }
    unsigned GetChannelMap() const override { return m_ChannelMap; }
    int GetStride() const override { return m_Stride; }
    VBO* GetDestVBO() const override { return m_DestVBO; }
    int GetBonesPerVertex() const override { return m_BonesPerVertex; }
    void SetVertexCount(int count) override { m_VertexCount = count; }
    void SetChannelMap(unsigned channels) override { m_ChannelMap = channels; }
    void SetStride(int stride) override { m_Stride = stride; }
    void SetDestVBO(VBO* vbo) override { m_DestVBO = vbo; }
    void SetBonesPerVertex(int bones) override { m_BonesPerVertex = bones; }

    void UpdateSourceData(const void* vertices, const void* skin, bool dirty) override;
    void UpdateSourceBones(int boneCount, const Matrix4x4f* bones) override;
    void SkinMesh(bool flush) override;

    int GetBoneCount() const { return m_BoneCount; }
    const TFMethod* GetMethod() const { return m_Method; }
    // Null until a program was built for the record (or when building failed).
    const Program* GetProgram() const { return m_Program; }
    uint32_t GetVertexArray() const { return m_VertexArray; }
    int GetFloatsPerVertex() const;
    // Bytes the destination receives per vertex: position, normal, tangent.
    int GetOutputStride() const;

private:
    friend void FlushPendingSkinning();
    void EnsureSkinningProgram();

    int m_VertexCount = 0;
    unsigned m_ChannelMap = 0;
    int m_Stride = 0;
    VBO* m_DestVBO = nullptr;
    int m_BonesPerVertex = 4;
    uint32_t m_SourceBuffer = 0;
    int m_SourceCapacity = 0;
    TFMethod* m_Method = nullptr;
    int m_BoneCount = 0;
    uint32_t m_VertexArray = 0;
    uint32_t m_TransformFeedback = 0;
    Program* m_Program = nullptr;
};

// The generated vertex text of a record's configuration.
std::string GenerateSkinningVertexProgram(unsigned channelMap, int bonesPerVertex, int boneCount,
                                          int methodKind);

// Skins every queued record (grouped by program) with rasterization off.
void FlushPendingSkinning();
// Deletes the cached programs and the shared fragment shader (device teardown).
void ReleaseSkinningPrograms();
size_t GetSkinningProgramCount();

// Where a destination VBO's skinned vertices go: the device answers the GL
// buffer of the VBO, sized for `bytes`. Until a device installs one, no
// record is skinned.
typedef uint32_t (*SkinOutputBufferSource)(VBO* destination, int bytes);
void SetSkinOutputBufferSource(SkinOutputBufferSource source);
