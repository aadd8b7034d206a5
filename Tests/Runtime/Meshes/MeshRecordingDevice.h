/*
 * Lets mesh tests observe rendering without looking at pixels. The device hands out buffers that
 * count uploads and remember the last draw, and it appends a name to the shared call log for the
 * batching calls before passing them on to the real batching code, so a test can check both the
 * order of calls and their outcome. The scoped holder swaps the device in as the current one and
 * puts the old one back.
 */
#pragma once
// The recording device with what meshes need seen on top: what they upload
// into their VBOs, the draws of sub-meshes, and the static and dynamic
// batches the mesh renderers make.
#include "Tests/Support/RecordingGfxDevice.h"

using MeshRecordedChunk = RecordedDraw;

class MeshRecordingVBO : public BufferedVBO
{
public:
    void UpdateVertexData(const VertexBufferData& data) override
    {
        ++vertexUploads;
        // Cleared on each upload, so the mask describes the latest upload alone and not the union
        // of all of them.
        uploadedChannels = 0;
        for (const StreamInfo& s : data.streams)
            uploadedChannels |= s.channelMask;
        BufferAllVertexData(data);
    }
    void UpdateIndexData(const IndexBufferData& data) override
    {
        ++indexUploads;
        uploadedIndices.assign(data.indices, data.indices + data.count);
    }
    void DrawVBO(const VertexChannelBindings&, size_t firstByte, size_t indexCount, int topology,
                 int firstVertex, int vertexCount) override;
    int vertexUploads = 0, indexUploads = 0, draws = 0;
    uint32_t uploadedChannels = 0;
    std::vector<uint16_t> uploadedIndices;
    // Unlike DrawVBO this keeps the real index values and the vertex range, but it neither raises
    // the draw count nor writes to the device's call log.
    void DrawCustomIndexed(const VertexChannelBindings&, const uint16_t* indices, int indexCount,
                           int topology, int firstVertex, int endVertex, int vertexCount) override
    {
        lastIndices.assign(indices, indices + indexCount);
        lastTopology = topology;
        lastFirstVertex = firstVertex;
        lastEndVertex = endVertex;
        lastVertexCount = vertexCount;
    }
    // A test sets the loss by hand through MarkBuffersLost; the buffer then reports itself lost
    // until Recreate is called.
    bool IsVertexBufferLost() const override { return lost; }
    void MarkBuffersLost() override { lost = true; }
    void Recreate() override { lost = false; }

    std::vector<uint16_t> lastIndices;
    int lastTopology = -1, lastFirstVertex = -1, lastEndVertex = -1, lastVertexCount = -1;
    bool lost = false;
};

class MeshRecordingDevice : public RecordingGfxDevice
{
public:
    explicit MeshRecordingDevice(int renderer = kGfxRendererOpenGLES30) : RecordingGfxDevice(renderer) {}

    VBO* CreateVBO() override;
    void BeginStaticBatching(const VertexChannelBindings& bindings, int topology) override
    {
        calls.push_back("BeginStatic");
        // The qualified name calls the GfxThreadableDevice version directly, passing over any
        // override in RecordingGfxDevice, so the real batching runs after the entry is logged. The
        // other batching overrides do the same.
        GfxThreadableDevice::BeginStaticBatching(bindings, topology);
    }
    void StaticBatchMesh(int firstVertex, int vertexCount, const uint16_t* indices, size_t firstIndexByte,
                         int indexCount) override
    {
        calls.push_back("StaticMesh");
        GfxThreadableDevice::StaticBatchMesh(firstVertex, vertexCount, indices, firstIndexByte, indexCount);
    }
    void EndStaticBatching(VBO& vbo, const float matrix[16], int transformType, uint32_t mask) override
    {
        calls.push_back("EndStatic");
        GfxThreadableDevice::EndStaticBatching(vbo, matrix, transformType, mask);
    }
    void BeginDynamicBatching(const VertexChannelBindings& bindings, uint32_t mask, int maxVertices,
                              int maxIndices, int topology) override
    {
        calls.push_back("BeginDynamic");
        GfxThreadableDevice::BeginDynamicBatching(bindings, mask, maxVertices, maxIndices, topology);
    }
    void DynamicBatchMesh(const uint8_t* vertices, const float matrix[16], int firstVertex, int vertexCount,
                          const uint16_t* indices, size_t firstIndexByte, int indexCount) override
    {
        calls.push_back("DynamicMesh");
        GfxThreadableDevice::DynamicBatchMesh(vertices, matrix, firstVertex, vertexCount, indices,
                                              firstIndexByte, indexCount);
    }
    // Logs the same "DynamicMesh" entry as DynamicBatchMesh, so the log shows that a mesh joined
    // the batch but not by which of the two routes.
    uint8_t* ReserveDynamicBatchMesh(int firstVertex, int vertexCount, const uint16_t* indices,
                                     size_t firstIndexByte, int indexCount) override
    {
        calls.push_back("DynamicMesh");
        return GfxThreadableDevice::ReserveDynamicBatchMesh(firstVertex, vertexCount, indices, firstIndexByte,
                                                            indexCount);
    }
    void EndDynamicBatching(int transformType) override
    {
        calls.push_back("EndDynamic");
        lastBatchTransformType = transformType;
        GfxThreadableDevice::EndDynamicBatching(transformType);
    }
    // What the pass set last asks of the fixed-function texture stages.
    bool IsPositionRequiredForAnyTexGen() const override { return texGenFromPositions; }
    bool IsNormalRequiredForAnyTexGen() const override { return texGenFromNormals; }
    bool texGenFromPositions = false, texGenFromNormals = false;
    void SetWorldMatrixAndType(const float matrix[16], int transformType) override
    {
        lastTransformType = transformType;
        GfxThreadableDevice::SetWorldMatrixAndType(matrix, transformType);
    }
    // Both types start at -1, which tells a test that no batch was ended or no world matrix was
    // set yet.
    int lastBatchTransformType = -1;
    int lastTransformType = -1;
};

// Publishes a recording device for the test's lifetime.
class ScopedMeshRecordingDevice
{
public:
    explicit ScopedMeshRecordingDevice(int renderer = kGfxRendererOpenGLES30);
    ~ScopedMeshRecordingDevice();
    MeshRecordingDevice& operator*() { return *m_Device; }
    MeshRecordingDevice* operator->() { return m_Device; }

private:
    // Owned: created in the constructor and deleted in the destructor.
    MeshRecordingDevice* m_Device;
    // Borrowed, and null when no device was current at construction; it must outlive this object,
    // because the destructor publishes it again.
    GfxDevice* m_Previous;
};
