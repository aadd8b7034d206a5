#pragma once
// A skinned mesh deformed on the GPU: the device creates one per renderer
// (when it can skin on the GPU), the renderer hands it the source vertices
// and the bone poses, and queues it for skinning into its destination VBO.
class Matrix4x4f;
class VBO;

class GPUSkinningInfo
{
public:
    GPUSkinningInfo() = default;
    virtual ~GPUSkinningInfo() = default;
    GPUSkinningInfo(const GPUSkinningInfo&) = delete;
    GPUSkinningInfo& operator=(const GPUSkinningInfo&) = delete;

    virtual int GetVertexCount() const = 0;
    virtual unsigned GetChannelMap() const = 0;
    virtual int GetStride() const = 0;
    virtual VBO* GetDestVBO() const = 0;
    virtual int GetBonesPerVertex() const = 0;
    virtual void SetVertexCount(int count) = 0;
    // Bit 0 position, bit 1 normal, bit 5 tangent.
    virtual void SetChannelMap(unsigned channels) = 0;
    virtual void SetStride(int stride) = 0;
    virtual void SetDestVBO(VBO* vbo) = 0;
    virtual void SetBonesPerVertex(int bones) = 0;

    // Vertices: stride bytes each (position, normal, tangent as the channel
    // map says); skin: per vertex the bone index (one bone) or the weights
    // then the indices (two or four bones).
    virtual void UpdateSourceData(const void* vertices, const void* skin, bool dirty) = 0;
    virtual void UpdateSourceBones(int boneCount, const Matrix4x4f* bones) = 0;
    virtual void SkinMesh(bool flush) = 0;
};
