/*
 * Keeps created compute buffers in a doubly linked list and passes their data and counter copies
 * to the current device under the id the device handed out. Create links a buffer and then obtains
 * the id; Release unlinks it, destroys the device object and sets the id back to 0. SetData and
 * CopyCount do nothing while an id is 0, so a buffer has to be created first. No lock guards the
 * list.
 */
#include "Runtime/GfxDevice/ComputeBuffer.h"

#include "Runtime/GfxDevice/GfxDevice.h"

#include <algorithm>

namespace
{
ComputeBuffer* gLiveHead = nullptr;
}

ComputeBuffer::~ComputeBuffer()
{
    if (m_DeviceID != 0)
        Release(*this);
    Unlink();
}

void ComputeBuffer::Link()
{
    // Linking a buffer that is already in the list would otherwise turn the list into a cycle.
    Unlink();
    m_Next = gLiveHead;
    if (gLiveHead)
        gLiveHead->m_Prev = this;
    gLiveHead = this;
}

void ComputeBuffer::Unlink()
{
    // A buffer without a predecessor is either the head or in no list; the test against gLiveHead
    // lets a second Unlink do nothing.
    if (m_Prev)
        m_Prev->m_Next = m_Next;
    else if (gLiveHead == this)
        gLiveHead = m_Next;
    if (m_Next)
        m_Next->m_Prev = m_Prev;
    m_Prev = m_Next = nullptr;
}

size_t ComputeBuffer::GetLiveCount()
{
    size_t n = 0;
    for (ComputeBuffer* b = gLiveHead; b; b = b->m_Next)
        ++n;
    return n;
}

void ComputeBuffer::Create(ComputeBuffer& buffer, int count, int stride, int type)
{
    buffer.m_Count = count;
    buffer.m_Stride = stride;
    buffer.m_Type = type;
    buffer.Link();
    GfxDevice& device = GetGfxDevice();
    buffer.m_DeviceID = device.CreateComputeBufferID();
    device.CreateComputeBuffer(buffer.m_DeviceID, count, stride, type);
}

void ComputeBuffer::Release(ComputeBuffer& buffer)
{
    buffer.Unlink();
    if (buffer.m_DeviceID != 0 && IsGfxDevice())
    {
        GetGfxDevice().DestroyComputeBuffer(buffer.m_DeviceID);
        GetGfxDevice().FreeComputeBufferID(buffer.m_DeviceID);
    }
    buffer.m_DeviceID = 0;
}

void ComputeBuffer::SetData(ComputeBuffer& buffer, const void* data, size_t byteCount)
{
    if (data == nullptr || byteCount == 0 || buffer.m_DeviceID == 0)
        return;
    size_t bytes = 0;
    if (buffer.m_Stride > 0 && buffer.m_Count > 0)
    {
        const size_t stride = size_t(buffer.m_Stride);
        // With stride 16 and count 4, 70 bytes are cut to 64 and 40 bytes to 32.
        bytes = stride * (std::min(stride * size_t(buffer.m_Count), byteCount) / stride);
    }
    GetGfxDevice().SetComputeBufferData(buffer.m_DeviceID, data, bytes);
}

void ComputeBuffer::CopyCount(ComputeBuffer* source, ComputeBuffer* destination, int destinationOffset)
{
    if (!source || !destination || source->m_DeviceID == 0 || destination->m_DeviceID == 0)
        return;
    if ((source->m_Type & 6) == 0)
        return;
    GetGfxDevice().CopyComputeBufferCount(source->m_DeviceID, destination->m_DeviceID, destinationOffset);
}

bool IsTargetInSet(int target)
{
    return target == -2 || target == 19 || target == 22 || target == 24 || target == 25;
}
