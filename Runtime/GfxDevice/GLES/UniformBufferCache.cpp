/*
 * Keeps a CPU copy of each constant buffer, identified by name and size, and sends it to GL only
 * when its contents changed. Create adds an entry, FindAndSetBinding yields the index that Write
 * takes, and Flush uploads and binds. Keys and buffers are parallel arrays, so both must grow and
 * empty together, and an index lasts until they are emptied.
 */
#include "Runtime/GfxDevice/GLES/UniformBufferCache.h"

#include "Runtime/Core/Logging.h"
#include "Runtime/Core/MemoryManager.h"
#include "Runtime/Core/StringHelpers.h"
#include "Runtime/GfxDevice/GLES/GLESEntryPoints.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"

#include <cstdlib>
#include <cstring>

namespace
{
// The size fills the upper half: name 5 with 64 bytes gives 274877906949. The cast to 32 bits
// keeps a negative name from spilling into it.
uint64_t MakeKey(int nameID, int size)
{
    return static_cast<uint32_t>(nameID) | (static_cast<uint64_t>(static_cast<uint32_t>(size)) << 32);
}

// Graphics allocations of uniform buffers carry the top nibble 0xB.
uint64_t AllocationKey(uint32_t glName)
{
    return (glName & 0x0FFFFFFFu) | 0xB0000000u;
}
} // namespace

void UniformBufferCache::Init()
{
    m_Keys.clear();
    m_Buffers.clear();
}

void UniformBufferCache::Create(int nameID, int size)
{
    const uint64_t key = MakeKey(nameID, size);
    for (uint64_t existing : m_Keys)
        if (existing == key)
            return;
    // Sizes come from shader text: never more than the device can bind.
    const int limit = gGraphicsCaps.gles.maxUniformBlockSize;
    // A limit of 0 counts as unknown and refuses only negative sizes.
    if (size < 0 || (limit > 0 && size > limit))
    {
        ErrorString(FormatString("Constant buffer of %d bytes refused: the device binds at most %d bytes",
                                 size, limit)
                        .c_str());
        return;
    }
    // At least one byte is requested, so that null means failure even for size 0. Clear releases
    // the memory with free.
    uint8_t* data = static_cast<uint8_t*>(calloc(size > 0 ? size : 1, 1));
    if (data == nullptr)
        return;
    GLuint name = 0;
    glGenBuffers(1, &name);
    glBindBuffer(GL_UNIFORM_BUFFER, name);
    glBufferData(GL_UNIFORM_BUFFER, size, nullptr, GL_DYNAMIC_DRAW);
    RegisterGfxAllocation(AllocationKey(name), size, this, __FILE__, __LINE__);
    // Starts dirty, so the first Flush uploads the zeros even if nothing was written.
    m_Buffers.push_back({data, name, -1, true, size});
    m_Keys.push_back(key);
}

// A negative binding only looks the buffer up and keeps its present binding. The result is -1 for
// an unknown pair, which must not be passed on to Write.
int UniformBufferCache::FindAndSetBinding(int nameID, int binding, int size)
{
    const uint64_t key = MakeKey(nameID, size);
    for (size_t i = 0; i < m_Keys.size(); ++i)
    {
        if (m_Keys[i] != key)
            continue;
        if (binding >= 0)
            m_Buffers[i].binding = static_cast<int16_t>(binding);
        return static_cast<int>(i);
    }
    return -1;
}

// Flush still uploads changed buffers after this, but binds none until it is given a binding
// again.
void UniformBufferCache::ResetBindings()
{
    for (Buffer& buffer : m_Buffers)
        buffer.binding = -1;
}

void UniformBufferCache::Write(int index, int offset, const void* source, int length)
{
    Buffer& buffer = m_Buffers[index];
    // Offsets come from shader text as well.
    if (offset < 0 || length < 0 || offset > buffer.size || length > buffer.size - offset)
        return;
    uint8_t* target = buffer.data + offset;
    bool equal;
    if (length == 4)
    {
        // memcpy allows unaligned addresses, and comparing bits means an unchanged NaN does not
        // count as a change.
        uint32_t a, b;
        memcpy(&a, target, 4);
        memcpy(&b, source, 4);
        equal = a == b;
    }
    else
        equal = memcmp(target, source, length) == 0;
    if (equal)
        return;
    memcpy(target, source, length);
    buffer.dirty = true;
}

void UniformBufferCache::Flush()
{
    for (size_t i = 0; i < m_Buffers.size(); ++i)
    {
        Buffer& buffer = m_Buffers[i];
        if (buffer.dirty)
        {
            glBindBuffer(GL_UNIFORM_BUFFER, buffer.glName);
            glBufferData(GL_UNIFORM_BUFFER, buffer.size, buffer.data, GL_DYNAMIC_DRAW);
        }
        // Other code binds uniform buffers to the same points, so a bound
        // buffer is bound again at every flush.
        if (buffer.binding >= 0 && gGLES && gGLES->bindBufferBase)
            gGLES->bindBufferBase(GL_UNIFORM_BUFFER, buffer.binding, buffer.glName);
        buffer.dirty = false;
    }
}

// CPU copies, bindings and indices survive; marking each buffer dirty makes the next Flush fill
// the new names.
void UniformBufferCache::Recreate()
{
    for (Buffer& buffer : m_Buffers)
    {
        if (buffer.glName != 0)
            UnregisterGfxAllocation(AllocationKey(buffer.glName));
        buffer.glName = 0;
        glGenBuffers(1, &buffer.glName);
        RegisterGfxAllocation(AllocationKey(buffer.glName), buffer.size, this, __FILE__, __LINE__);
        buffer.dirty = true;
    }
}

void UniformBufferCache::Clear()
{
    for (Buffer& buffer : m_Buffers)
    {
        free(buffer.data);
        if (buffer.glName != 0)
        {
            UnregisterGfxAllocation(AllocationKey(buffer.glName));
            glDeleteBuffers(1, &buffer.glName);
        }
    }
    m_Buffers.clear();
    m_Keys.clear();
}
