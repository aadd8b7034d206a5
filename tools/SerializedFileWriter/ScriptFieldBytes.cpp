/*
 * Builds a byte stream by appending values in call order, in this platform's byte order, with
 * padding counted from the start of the buffer.
 */
#include "tools/SerializedFileWriter/ScriptFieldBytes.h"

void ScriptFieldBytes::Append(const void* data, size_t size)
{
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    m_Bytes.insert(m_Bytes.end(), bytes, bytes + size);
}

void ScriptFieldBytes::Align()
{
    // Five bytes gain three zeros to reach 8; a size already divisible by 4 gains none.
    while (m_Bytes.size() % 4 != 0)
        m_Bytes.push_back(0);
}

void ScriptFieldBytes::BehaviourHeader(int32_t gameObjectPathID, bool enabled, int32_t scriptFileID,
                                       int32_t scriptPathID)
{
    // On an empty stream the flag lands at byte 8, the script reference at 12 and the name at 20.
    Reference(0, gameObjectPathID);
    Byte(enabled ? 1 : 0);
    Reference(scriptFileID, scriptPathID);
    String("");
}

void ScriptFieldBytes::Byte(uint8_t value)
{
    m_Bytes.push_back(value);
    Align();
}

void ScriptFieldBytes::String(const std::string& text)
{
    // The stored length leaves out the padding: "abc" takes 4 + 3 + 1 = 8 bytes and records 3.
    Int((int32_t)text.size());
    Append(text.data(), text.size());
    Align();
}

void ScriptFieldBytes::Reference(int32_t fileID, int32_t pathID)
{
    Int(fileID);
    Int(pathID);
}

void ScriptFieldBytes::Floats(const std::vector<float>& values)
{
    for (float value : values)
        Float(value);
}

void ScriptFieldBytes::PaddedBytes(const std::vector<uint8_t>& bytes)
{
    Append(bytes.data(), bytes.size());
    Align();
}
