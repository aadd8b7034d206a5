#pragma once
// The transfer kind that builds a TypeTree from a class's transfer function.
#include "Runtime/Objects/ObjectDefines.h"
#include "Runtime/Serialization/SerializeTraits.h"
#include "Runtime/Serialization/TransferFlags.h"
#include "Runtime/Serialization/TypeTree.h"

#include <cstdint>

class Object;

class TypeTreeBuilder
{
public:
    // objectAddress/objectSize describe the object whose fields are announced
    // (for byte offsets); both may be 0.
    TypeTreeBuilder(TypeTree& root, uint32_t flags, const void* objectAddress = nullptr,
                    int32_t objectSize = 0);

    static constexpr bool IsReading() { return false; }
    static constexpr bool IsWriting() { return false; }
    static constexpr bool IsBuildingTypeTree() { return true; }
    uint32_t GetFlags() const { return m_Flags; }
    bool NeedsInstanceIDRemapping() const { return (m_Flags & kFileRelativePPtrs) != 0; }

    void BeginField(const char* name, const char* typeName, const void* address, uint32_t metaFlags);
    void EndField();
    void BeginArray(const char* name, const char* typeName, const void* countAddress, uint32_t metaFlags);
    void EndArray();
    void SetVersion(int32_t version);
    void Align();
    // Sets the byte size of the current node (scalars).
    void SetByteSize(int32_t size);

    void TransferBlobSize(int32_t* count, const char* name, uint32_t metaFlags = kNoTransferFlags);
    void TransferBlobData(int32_t length, void* memory);

    template <class T> void Transfer(T& data, const char* name, uint32_t metaFlags = kNoTransferFlags)
    {
        TransferWithTypeString(data, name, SerializeTraits<T>::GetTypeString(), metaFlags);
    }
    template <class T>
    void TransferWithTypeString(T& data, const char* name, const char* typeName,
                                uint32_t metaFlags = kNoTransferFlags)
    {
        BeginField(name, typeName, &data, metaFlags);
        SerializeTraits<T>::Transfer(data, *this);
        EndField();
    }
    template <class T> void TransferBasicData(T&) { SetByteSize((int32_t)sizeof(T)); }
    // Describes the container's "Array" node with "size" and one "data" element.
    template <class Container> void TransferSTLStyleArray(Container&, uint32_t metaFlags = kNoTransferFlags)
    {
        int32_t count = 0;
        typename Container::value_type element{};
        BeginArray("Array", "Array", &count, metaFlags);
        Transfer(element, "data");
        EndArray();
    }
    // A persistent reference: node (name, typeName) with "m_FileID" and
    // "m_PathID". typeName is "PPtr<" + class name + ">".
    void TransferPPtr(InstanceID& instanceID, const char* name, const char* typeName,
                      uint32_t metaFlags = kNoTransferFlags);

private:
    uint32_t m_Flags;
    TypeTree& m_Root;
    TypeTree* m_Current;
    const char* m_ObjectAddress;
    int32_t m_ObjectSize;
    int32_t m_Counter;
};

// Resets tree to a default node and fills it with the object's fields.
void BuildObjectTypeTree(Object& object, TypeTree& tree, uint32_t flags = kNoTransferInstructionFlags);
