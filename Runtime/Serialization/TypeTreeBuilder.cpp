/*
 * Records what a transfer function announces as a TypeTree instead of moving data. BeginField
 * opens a node below the current one and EndField closes it, handing its size and aligned-child
 * flag to the father, so the calls must nest and balance. The first field opened fills the root
 * node that the caller supplied.
 */
#include "Runtime/Serialization/TypeTreeBuilder.h"

#include "Runtime/Objects/BaseObject.h"

TypeTreeBuilder::TypeTreeBuilder(TypeTree& root, uint32_t flags, const void* objectAddress,
                                 int32_t objectSize)
    : m_Flags(flags), m_Root(root), m_Current(nullptr), m_ObjectAddress((const char*)objectAddress),
      m_ObjectSize(objectSize), m_Counter(0)
{
}

void TypeTreeBuilder::BeginField(const char* name, const char* typeName, const void* address,
                                 uint32_t metaFlags)
{
    TypeTree* node;
    if (m_Current == nullptr)
    {
        node = &m_Root;
        node->m_Father = nullptr;
        node->m_MetaFlag = metaFlags;
    }
    else
    {
        m_Current->m_Children.emplace_back();
        node = &m_Current->m_Children.back();
        node->m_Father = m_Current;
        // Every flag is inherited downward except kHasAlignedChild, which only
        // travels upward.
        node->m_MetaFlag = (metaFlags | m_Current->m_MetaFlag) & ~(uint32_t)kHasAlignedChild;
    }
    node->m_Type = typeName;
    node->m_Name = name;
    // Zero is the start of the sum that EndField builds from the children; scalars overwrite it
    // through SetByteSize.
    node->m_ByteSize = 0;
    node->m_Index = m_Counter++;
    node->m_ByteOffset = -1;
    if (m_ObjectAddress != nullptr && address != nullptr)
    {
        // In an object of 64 bytes, a field 16 bytes from its start gets offset 16. Scratch
        // variables on the stack lie outside that range and keep -1.
        ptrdiff_t offset = (const char*)address - m_ObjectAddress;
        if (offset >= 0 && offset < m_ObjectSize)
            node->m_ByteOffset = (int32_t)offset;
    }
    node->m_DirectPtr = const_cast<void*>(address);
    m_Current = node;
}

void TypeTreeBuilder::EndField()
{
    TypeTree* child = m_Current;
    TypeTree* father = child->m_Father;
    m_Current = father;
    if (father == nullptr)
        return;
    // Variable size is sticky: children of 4 and 4 bytes give 8, one of -1 turns the father to -1,
    // and later children cannot change it back.
    if (father->m_ByteSize == -1 || child->m_ByteSize == -1)
        father->m_ByteSize = -1;
    else
        father->m_ByteSize += child->m_ByteSize;
    if (child->m_MetaFlag & kHasAlignedChild)
        father->m_MetaFlag |= kHasAlignedChild;
}

void TypeTreeBuilder::BeginArray(const char* name, const char* typeName, const void* countAddress,
                                 uint32_t metaFlags)
{
    BeginField(name, typeName, nullptr, metaFlags);
    m_Current->m_IsArray = 1;
    BeginField("size", "int", countAddress, kNoTransferFlags);
    SetByteSize(4);
    EndField();
}

void TypeTreeBuilder::EndArray()
{
    // Replaces the sum of "size" and one element, since the element count varies. EndField then
    // makes the father variable too.
    m_Current->m_ByteSize = -1;
    EndField();
}

void TypeTreeBuilder::SetVersion(int32_t version)
{
    m_Current->m_Version = version;
}

void TypeTreeBuilder::SetByteSize(int32_t size)
{
    m_Current->m_ByteSize = size;
}

void TypeTreeBuilder::Align()
{
    // Works on the last child already opened under the current node, so it belongs after that
    // child's EndField.
    if (m_Current == nullptr || m_Current->m_Children.empty())
        return;
    m_Current->m_Children.back().m_MetaFlag |= kAlignAfter;
    m_Current->m_MetaFlag |= kHasAlignedChild;
}

void TypeTreeBuilder::TransferBlobSize(int32_t*, const char* name, uint32_t metaFlags)
{
    int32_t scratchCount = 0;
    uint8_t scratchByte = 0;
    BeginArray(name, "TypelessData", &scratchCount, metaFlags);
    BeginField("data", "UInt8", &scratchByte, metaFlags);
    SetByteSize(1);
    EndField();
    EndArray();
    Align();
}

void TypeTreeBuilder::TransferBlobData(int32_t, void*) {}

void TypeTreeBuilder::TransferPPtr(InstanceID& instanceID, const char* name, const char* typeName,
                                   uint32_t metaFlags)
{
    // Only the addresses of these are used; the two nodes of 4 bytes make the reference 8 bytes.
    int32_t fileID = 0;
    int32_t pathID = 0;
    BeginField(name, typeName, &instanceID, metaFlags);
    BeginField("m_FileID", "int", &fileID, kHiddenField);
    SetByteSize(4);
    EndField();
    BeginField("m_PathID", "int", &pathID, kHiddenField);
    SetByteSize(4);
    EndField();
    EndField();
}

void BuildObjectTypeTree(Object& object, TypeTree& tree, uint32_t flags)
{
    tree.Reset();
    const ClassInfo* info = Object::FindClassInfo(object.GetClassIDVirtual());
    // Without class information the size is 0, so no field gets a byte offset.
    TypeTreeBuilder builder(tree, flags, &object, info ? info->instanceSize : 0);
    object.VirtualTypeTree(builder);
}
