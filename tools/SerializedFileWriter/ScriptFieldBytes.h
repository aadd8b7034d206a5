#pragma once
// The stream bytes of a script behaviour and its script's fields, composed
// value by value, for serialized files whose fields no live script instance
// holds: seed files written without a scripting runtime, and files damaged
// on purpose (counts and lengths no writer would produce). Values are laid
// out exactly as the script-field transfer writes them: 1- and 2-byte
// values padded to 4, strings as length, bytes and padding, references as
// (m_FileID, m_PathID), arrays as an int32 count and their elements.
#include <cstdint>
#include <string>
#include <vector>

class ScriptFieldBytes
{
public:
    // The native part of a script behaviour: its game object, the enabled
    // flag, its script asset and its (hidden) name.
    void BehaviourHeader(int32_t gameObjectPathID, bool enabled, int32_t scriptFileID, int32_t scriptPathID);

    void Bool(bool value) { Byte(value ? 1 : 0); }
    // One byte, then padding.
    void Byte(uint8_t value);
    void Int(int32_t value) { Append(&value, 4); }
    void Float(float value) { Append(&value, 4); }
    void Double(double value) { Append(&value, 8); }
    void String(const std::string& text);
    void Reference(int32_t fileID, int32_t pathID);
    // Floats as they are (vectors, rectangles, colours, bounds, matrices in
    // row order).
    void Floats(const std::vector<float>& values);
    // An array count; the elements follow through the calls above.
    void Count(int32_t count) { Int(count); }
    // Raw bytes (an array of bytes), then padding.
    void PaddedBytes(const std::vector<uint8_t>& bytes);
    void Align();

    const std::vector<uint8_t>& Bytes() const { return m_Bytes; }
    std::vector<uint8_t>& Bytes() { return m_Bytes; }

private:
    void Append(const void* data, size_t size);
    std::vector<uint8_t> m_Bytes;
};
