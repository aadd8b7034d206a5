/*
 * Wraps GL buffer objects and recycles them through one pool. Acquire picks an idle buffer of a
 * fitting size or makes a new one, the user fills it and draws with it, and Release sends it back
 * through Put. There it waits in the pending list while its last draw is recent, then moves to the
 * free list of its binding, where Acquire can find it or Trim deletes it. The ageing depends on
 * AdvanceFrame running once per frame and on users calling RecordRender when they draw. A
 * generation counter tells Put which buffers belong to a context that is gone.
 */
#include "Runtime/GfxDevice/GLES/DataBufferGLES30.h"

#include "Runtime/Core/Logging.h"
#include "Runtime/Core/MemoryManager.h"
#include "Runtime/Core/StringHelpers.h"
#include "Runtime/GfxDevice/GLES/GLESCommon.h"
#include "Runtime/GfxDevice/GLES/GLESEntryPoints.h"

#include <algorithm>

namespace
{
struct BindingInfo
{
    GLenum target;
    GLenum usage;
};

const BindingInfo kBindings[kDataBufferBindingCount] = {
    {GL_ARRAY_BUFFER, GL_STATIC_DRAW},
    {GL_ARRAY_BUFFER, GL_DYNAMIC_DRAW},
    {GL_TRANSFORM_FEEDBACK_BUFFER, GL_STATIC_COPY},
    {GL_ELEMENT_ARRAY_BUFFER, GL_STATIC_DRAW},
    {GL_ELEMENT_ARRAY_BUFFER, GL_DYNAMIC_DRAW},
    {GL_UNIFORM_BUFFER, GL_STATIC_DRAW},
    {GL_UNIFORM_BUFFER, GL_DYNAMIC_DRAW},
};

// Setting the top two bits keeps the key from ever being 0, the value that means no record; name 5
// gives 0xC0000005.
uint64_t AllocationKey(uint32_t name)
{
    return uint64_t(name | 0xC0000000u);
}
} // namespace

DataBufferGLES30::DataBufferGLES30(DataBufferPoolGLES30& owner, int requested, int bindingIndex)
    : pool(&owner), name(0), size(requested), binding(bindingIndex), target(GL_COPY_WRITE_BUFFER),
      usage(GL_DYNAMIC_DRAW), hasStorage(false), createdFrame(0), updatedFrame(0), renderedFrame(0),
      generation(owner.GetGeneration())
{
    // The unsigned cast turns a negative index into a huge one, so one comparison rejects both
    // ends of the range.
    if (unsigned(bindingIndex) < unsigned(kDataBufferBindingCount))
    {
        target = kBindings[bindingIndex].target;
        usage = kBindings[bindingIndex].usage;
    }
    else
    {
        ErrorString(FormatString("ERROR: Invalid DataBufferGLES30 binding: %d", bindingIndex).c_str());
        ErrorString(FormatString("ERROR: Invalid DataBufferGLES30 usage: %d", bindingIndex).c_str());
    }
    glGenBuffers(1, &name);
}

DataBufferGLES30::~DataBufferGLES30()
{
    // The record goes with the buffer, whether or not its GL name still
    // names anything; a record a later buffer of the same name made stays.
    if (allocationKey != 0)
        UnregisterGfxAllocation(allocationKey, this);
    if (name != 0 && !GLESNamesAreLost())
        glDeleteBuffers(1, &name);
}

void DataBufferGLES30::RecreateStorageWithData(int newSize, const void* data)
{
    glBindBuffer(target, name);
    glBufferData(target, newSize, data, usage);
    glBindBuffer(target, 0);
    size = newSize;
    createdFrame = pool->GetFrame();
    hasStorage = true;
    // A record under this name may be left by a buffer of a context that is
    // gone; the name is this buffer's now.
    allocationKey = AllocationKey(name);
    UnregisterGfxAllocation(allocationKey);
    RegisterGfxAllocation(allocationKey, uint64_t(std::max(newSize, 0)), this, __FILE__, __LINE__);
}

void DataBufferGLES30::EnsureStorage(int wanted)
{
    // Existing storage grows but never shrinks: with 100 bytes in place a request for 80 changes
    // nothing, while 200 reallocates and discards the old contents.
    if (!hasStorage || size < wanted)
        RecreateStorage(wanted);
}

void DataBufferGLES30::Upload(int offset, int length, const void* data)
{
    if (!hasStorage)
    {
        // A first upload that covers the whole buffer allocates and fills it in one glBufferData
        // call. A partial one needs the storage made first, because glBufferSubData cannot write
        // to a buffer that has none.
        if (offset == 0 && length == size)
        {
            RecreateStorageWithData(length, data);
            updatedFrame = pool->GetFrame();
            return;
        }
        RecreateStorage(size);
    }
    glBindBuffer(target, name);
    glBufferSubData(target, offset, length, data);
    glBindBuffer(target, 0);
    updatedFrame = pool->GetFrame();
}

void* DataBufferGLES30::Map(int offset, int length, uint32_t access)
{
    if (!hasStorage)
        RecreateStorage(size);
    glBindBuffer(target, name);
    // The mapping belongs to the buffer object and not to the binding point, so it outlasts the
    // unbind. A failed map returns null, which is passed on to the caller.
    void* pointer = glMapBufferRange(target, offset, length, access);
    glBindBuffer(target, 0);
    return pointer;
}

void DataBufferGLES30::FlushMappedRange(int offset, int length)
{
    glBindBuffer(target, name);
    // GL counts this offset from the start of the mapped range, not from the start of the buffer.
    glFlushMappedBufferRange(target, offset, length);
    glBindBuffer(target, 0);
}

void DataBufferGLES30::Unmap()
{
    glBindBuffer(target, name);
    glUnmapBuffer(target);
    glBindBuffer(target, 0);
    updatedFrame = pool->GetFrame();
}

void DataBufferGLES30::RecordUpdate()
{
    updatedFrame = pool->GetFrame();
}

void DataBufferGLES30::RecordRender()
{
    renderedFrame = pool->GetFrame();
}

bool DataBufferGLES30::IsInFlight() const
{
    // A buffer drawn in frame 10 is in flight in frames 10 and 11 and idle from 12. Unsigned
    // subtraction keeps this right when the frame counter wraps.
    return uint32_t(pool->GetFrame() - renderedFrame) < 2u;
}

void DataBufferGLES30::Release()
{
    pool->Put(this);
}

DataBufferPoolGLES30& DataBufferPoolGLES30::Get()
{
    // Never destroyed: buffers may be handed back during static teardown.
    static DataBufferPoolGLES30* pool = new DataBufferPoolGLES30();
    return *pool;
}

DataBufferPoolGLES30::~DataBufferPoolGLES30()
{
    ForgetAll();
}

void DataBufferPoolGLES30::Put(DataBufferGLES30* buffer)
{
    if (buffer->generation != m_Generation)
    {
        // With a zero name the destructor skips glDeleteBuffers, which could otherwise delete a
        // newer buffer of the same name, but it still removes the allocation record.
        buffer->name = 0;
        delete buffer;
        return;
    }
    if (buffer->IsInFlight())
        m_Pending.push_back(buffer);
    else
        InsertFree(buffer);
}

void DataBufferPoolGLES30::InsertFree(DataBufferGLES30* buffer)
{
    const int b = unsigned(buffer->binding) < unsigned(kDataBufferBindingCount) ? buffer->binding : 0;
    // upper_bound keeps insertion order among equal sizes.
    std::multimap<int, DataBufferGLES30*>& free = m_Free[b];
    free.insert(free.upper_bound(buffer->size), std::make_pair(buffer->size, buffer));
}

DataBufferGLES30* DataBufferPoolGLES30::Acquire(int size, int binding)
{
    if (unsigned(binding) < unsigned(kDataBufferBindingCount))
    {
        std::multimap<int, DataBufferGLES30*>& free = m_Free[binding];
        auto it = free.lower_bound(size);
        // A request for 100 accepts sizes 100 to 199. The 64-bit arithmetic keeps the doubling
        // from overflowing for large sizes.
        if (it != free.end() && int64_t(it->first) < int64_t(size) * 2)
        {
            DataBufferGLES30* buffer = it->second;
            free.erase(it);
            return buffer;
        }
    }
    return new DataBufferGLES30(*this, size, binding);
}

void DataBufferPoolGLES30::AdvanceFrame()
{
    ++m_Frame;
    size_t i = 0;
    while (i < m_Pending.size())
    {
        if (m_Pending[i]->IsInFlight())
        {
            ++i;
            continue;
        }
        DataBufferGLES30* ready = m_Pending[i];
        // The last entry takes the freed slot and i stays put, so the moved entry is tested in the
        // next pass.
        if (i + 1 != m_Pending.size())
            std::swap(m_Pending[i], m_Pending.back());
        m_Pending.pop_back();
        InsertFree(ready);
    }
    if (m_Frame % 10 == 0)
        Trim();
}

void DataBufferPoolGLES30::Trim()
{
    for (std::multimap<int, DataBufferGLES30*>& free : m_Free)
    {
        for (auto it = free.begin(); it != free.end();)
        {
            DataBufferGLES30* buffer = it->second;
            const float age = float(uint32_t(m_Frame - buffer->renderedFrame));
            // Size counts as extra age, up to 50: a tiny buffer goes after 59 idle frames, one of
            // 600000 bytes after 9. Trim runs on every tenth frame, so the deletion can come
            // somewhat later.
            const float bonus = std::min(float(buffer->size) * 0.00016666666f, 50.0f);
            if (age + bonus >= 59.0f)
            {
                it = free.erase(it);
                delete buffer;
            }
            else
                ++it;
        }
    }
}

void DataBufferPoolGLES30::ReleaseAll()
{
    for (DataBufferGLES30* buffer : m_Pending)
        delete buffer;
    m_Pending.clear();
    for (std::multimap<int, DataBufferGLES30*>& free : m_Free)
    {
        for (auto& entry : free)
            delete entry.second;
        free.clear();
    }
    ++m_Generation;
}

void DataBufferPoolGLES30::ForgetAll()
{
    ++m_Generation;
    for (DataBufferGLES30* buffer : m_Pending)
    {
        buffer->name = 0;
        delete buffer;
    }
    m_Pending.clear();
    for (std::multimap<int, DataBufferGLES30*>& free : m_Free)
    {
        for (auto& entry : free)
        {
            entry.second->name = 0;
            delete entry.second;
        }
        free.clear();
    }
}

size_t DataBufferPoolGLES30::GetFreeCount(int binding) const
{
    return unsigned(binding) < unsigned(kDataBufferBindingCount) ? m_Free[binding].size() : 0;
}
