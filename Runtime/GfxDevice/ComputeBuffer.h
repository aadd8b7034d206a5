#pragma once
// Script compute buffers: on this system's devices the compute operations do
// nothing, so a buffer is bookkeeping: a device id, membership in the list of
// live buffers, and data and counter copies forwarded to the device.
#include <cstddef>

class ComputeBuffer
{
public:
    ComputeBuffer() = default;
    ~ComputeBuffer();
    ComputeBuffer(const ComputeBuffer&) = delete;
    ComputeBuffer& operator=(const ComputeBuffer&) = delete;

    static void Create(ComputeBuffer& buffer, int count, int stride, int type);
    static void Release(ComputeBuffer& buffer);
    // Passes whole elements only, at most the buffer's size.
    static void SetData(ComputeBuffer& buffer, const void* data, size_t byteCount);
    static void CopyCount(ComputeBuffer* source, ComputeBuffer* destination, int destinationOffset);

    int GetDeviceID() const { return m_DeviceID; }
    int GetCount() const { return m_Count; }
    int GetStride() const { return m_Stride; }
    static size_t GetLiveCount();

private:
    void Link();
    void Unlink();

    int m_Count = 0;
    int m_Stride = 0;
    int m_Type = 0;
    int m_DeviceID = 0;
    ComputeBuffer* m_Prev = nullptr;
    ComputeBuffer* m_Next = nullptr;
};

// True for the build targets -2, 19, 22, 24 and 25.
bool IsTargetInSet(int target);
