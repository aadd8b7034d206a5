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
        int size;
    };

    void Init();
    // Makes sure a buffer for that name and size exists. Sizes past the
    // device's uniform block limit (or below 0) are refused with an error.
    void Create(int nameID, int size);
    // The index of the buffer of that name and size, or -1; a binding point
    // >= 0 is stored in it.
    int FindAndSetBinding(int nameID, int binding, int size);
    void ResetBindings();
    // Bytes outside the buffer are not written.
    void Write(int index, int offset, const void* source, int length);
    // Uploads dirty buffers and binds every bound buffer to its point.
    void Flush();
    // Frees every buffer (device destroyed or reset).
    void Clear();
    // Gives every buffer a new GL buffer after the context was lost (the old
    // names are forgotten); the contents are uploaded at the next flush.
    void Recreate();

    const std::vector<Buffer>& Buffers() const { return m_Buffers; }

private:
    // Name and size of each buffer, side by side in 64 bits.
    std::vector<uint64_t> m_Keys;
    std::vector<Buffer> m_Buffers;
};
