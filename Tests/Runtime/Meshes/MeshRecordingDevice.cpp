/*
 * Carries out the out-of-line half of the recording device: a scoped object makes it current, the
 * buffers it creates report draws to its log, and the earlier device returns at the end.
 */
#include "MeshRecordingDevice.h"

void MeshRecordingVBO::DrawVBO(const VertexChannelBindings&, size_t firstByte, size_t indexCount,
                               int topology, int firstVertex, int vertexCount)
{
    (void)firstByte;
    (void)firstVertex;
    (void)vertexCount;
    ++draws;
    lastTopology = topology;
    // Only the size of this list means anything after DrawVBO, since the values are all zero.
    lastIndices.assign(size_t(indexCount), 0);
    if (MeshRecordingDevice* device = dynamic_cast<MeshRecordingDevice*>(&GetGfxDevice()))
        device->calls.push_back("DrawVBO");
}

VBO* MeshRecordingDevice::CreateVBO()
{
    VBO* vbo = new MeshRecordingVBO();
    RegisterVBO(vbo);
    return vbo;
}

ScopedMeshRecordingDevice::ScopedMeshRecordingDevice(int renderer)
    : m_Device(new MeshRecordingDevice(renderer)), m_Previous(IsGfxDevice() ? &GetGfxDevice() : nullptr)
{
    SetGfxDevice(m_Device);
}

ScopedMeshRecordingDevice::~ScopedMeshRecordingDevice()
{
    // Restored before the delete, so that the current device is not left pointing at freed memory.
    SetGfxDevice(m_Previous);
    delete m_Device;
}
