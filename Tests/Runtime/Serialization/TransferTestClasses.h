#pragma once
// Classes whose one transfer function the serialization tests run with every
// transfer kind.
#include "Runtime/Objects/EditorExtension.h"
#include "Runtime/Serialization/SerializeTraits.h"

#include <string>
#include <utility>
#include <vector>

constexpr MemoryLabel kTestObjectLabel = kMemBaseObjectId;

struct TestInner
{
    int32_t a = 0;
    float b = 0;
    static const char* GetTypeString() { return "TestInner"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TRANSFER(a);
        TRANSFER(b);
    }
    bool operator==(const TestInner& other) const { return a == other.a && b == other.b; }
};

// One field of every kind.
class TransferTestObject : public EditorExtension
{
    VELMO_DECLARE_OBJECT(TransferTestObject, 174, EditorExtension)
    VELMO_DECLARE_OBJECT_SERIALIZE()
public:
    TransferTestObject(MemoryLabel label, ObjectCreationMode mode) : EditorExtension(label, mode) {}

    bool m_Flag = false;
    uint8_t m_Byte = 0;
    uint16_t m_Short = 0;
    int32_t m_Int = 0;
    float m_Float = 0;
    double m_Double = 0;
    int64_t m_Long = 0;
    std::string m_Name;
    std::vector<uint8_t> m_Bytes;
    std::vector<int32_t> m_Ints;
    std::vector<std::string> m_Strings;
    std::vector<TestInner> m_Inners;
    std::pair<int32_t, std::string> m_Pair;
    TestInner m_Inner;
    InstanceID m_Target = 0;
    std::vector<uint8_t> m_Blob;
};

// A small class whose stream is compared byte for byte.
class GoldenObject : public EditorExtension
{
    VELMO_DECLARE_OBJECT(GoldenObject, 175, EditorExtension)
    VELMO_DECLARE_OBJECT_SERIALIZE()
public:
    GoldenObject(MemoryLabel label, ObjectCreationMode mode) : EditorExtension(label, mode) {}

    bool m_Flag = false;
    std::string m_Name;
    int32_t m_Value = 0;
    std::vector<uint8_t> m_Bytes;
    InstanceID m_Ref = 0;
    std::vector<uint8_t> m_Blob;
};

// Announces nothing of its own.
class EmptyTransferObject : public EditorExtension
{
    VELMO_DECLARE_OBJECT(EmptyTransferObject, 176, EditorExtension)
    VELMO_DECLARE_OBJECT_SERIALIZE()
public:
    EmptyTransferObject(MemoryLabel label, ObjectCreationMode mode) : EditorExtension(label, mode) {}
};

// A fresh registry holding Object, EditorExtension and the classes above.
void SetUpRegistryForTransferTests();
