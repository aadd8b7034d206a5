#include "Runtime/GfxDevice/GLES/UniformBufferCache.h"

#include "Runtime/Core/MemoryManager.h"
#include "Runtime/GfxDevice/GLES/GLESEntryPoints.h"

#include <cstdlib>
#include <cstring>

namespace
{
uint32_t MakeKey(int nameID, int size)
{
    return static_cast<uint32_t>(nameID) | (static_cast<uint32_t>(size) << 16);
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
    uint32_t key = MakeKey(nameID, size);
    for (uint32_t existing : m_Keys)
        if (existing == key)
            return;
    uint8_t* data = static_cast<uint8_t*>(calloc(size > 0 ? size : 1, 1));
    GLuint name = 0;
    glGenBuffers(1, &name);
    glBindBuffer(GL_UNIFORM_BUFFER, name);
    glBufferData(GL_UNIFORM_BUFFER, size, nullptr, GL_DYNAMIC_DRAW);
    RegisterGfxAllocation(AllocationKey(name), size, this, __FILE__, __LINE__);
    m_Buffers.push_back({data, name, -1, true});
    m_Keys.push_back(key);
}

int UniformBufferCache::FindAndSetBinding(int nameID, int binding, int size)
{
    uint32_t key = MakeKey(nameID, size);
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

void UniformBufferCache::ResetBindings()
{
    for (Buffer& buffer : m_Buffers)
        buffer.binding = -1;
}

void UniformBufferCache::Write(int index, int offset, const void* source, int length)
{
    Buffer& buffer = m_Buffers[index];
    uint8_t* target = buffer.data + offset;
    bool equal;
    if (length == 4)
    {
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
            glBufferData(GL_UNIFORM_BUFFER, m_Keys[i] >> 16, buffer.data, GL_DYNAMIC_DRAW);
        }
        // Other code binds uniform buffers to the same points, so a bound
        // buffer is bound again at every flush.
        if (buffer.binding >= 0 && gGLES && gGLES->bindBufferBase)
            gGLES->bindBufferBase(GL_UNIFORM_BUFFER, buffer.binding, buffer.glName);
        buffer.dirty = false;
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
