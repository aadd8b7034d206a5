#pragma once
// CPU copies and GL buffers of GPU-program constant buffers (the 3.0
// device's uniform blocks). Data is compared before it is copied, so only
// buffers whose bytes changed are uploaded again.
#include <cstdint>
#include <vector>

class UniformBufferCache
{
public:
    struct Buffer
    {
        uint8_t* data;
        uint32_t glName;
        int16_t binding;
        bool dirty;
    };

    void Init();
    // Makes sure a buffer for that name and size exists.
    void Create(int nameID, int size);
    // The index of the buffer of that name and size, or -1; a binding point
    // >= 0 is stored in it.
    int FindAndSetBinding(int nameID, int binding, int size);
    void ResetBindings();
    void Write(int index, int offset, const void* source, int length);
    // Uploads dirty buffers and binds every bound buffer to its point.
    void Flush();
    // Frees every buffer (device destroyed or reset).
    void Clear();

    const std::vector<uint32_t>& Keys() const { return m_Keys; }
    const std::vector<Buffer>& Buffers() const { return m_Buffers; }

private:
    std::vector<uint32_t> m_Keys;
    std::vector<Buffer> m_Buffers;
};
