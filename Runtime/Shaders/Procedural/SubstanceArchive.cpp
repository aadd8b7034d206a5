/*
 * Keeps a package's serialized bytes and, beside them, blocks of linked data keyed by prototype
 * name. SaveLinkedData copies a block in once, the getters lend out its address, and the
 * destructor frees it. The blocks are not serialized, so a freshly loaded package has none until
 * something links it.
 */
#include "Runtime/Shaders/Procedural/SubstanceArchive.h"
#include "Runtime/Shaders/Procedural/SubstanceMemory.h"

#include "Runtime/Core/Logging.h"
#include "Runtime/Core/MemoryManager.h"
#include "Runtime/Serialization/TransferFunctions.h"

#include <cstring>

SubstanceArchive::SubstanceArchive(MemoryLabel label, ObjectCreationMode mode) : NamedObject(label, mode) {}

SubstanceArchive::~SubstanceArchive()
{
    // The map holds raw pointers, so without this loop the blocks would leak. Addresses lent by
    // GetLinkedData dangle from here on.
    for (auto& [name, block] : m_LinkedData)
        FreeSubstanceBlock(block.bytes);
}

template <class TransferFunction> void SubstanceArchive::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_PackageData, "m_PackageData");
}

VELMO_IMPLEMENT_OBJECT_SERIALIZE(SubstanceArchive)

bool SubstanceArchive::SaveLinkedData(const std::string& prototypeName, const uint8_t* bytes, size_t count)
{
    // Storing over an entry would leak its block and strand holders of the address GetLinkedData
    // gave them.
    if (HasLinkedData(prototypeName))
    {
        WarningString("Trying to save linked substance data to a package that already has it");
        return false;
    }
    uint8_t* block = (uint8_t*)AllocateSubstanceBlock(count, 32);
    if (block == nullptr)
    {
        WarningString("Could not allocate memory for a Substance package linked data");
        return false;
    }
    std::memcpy(block, bytes, count);
    m_LinkedData[prototypeName] = Block{block, count};
    return true;
}

bool SubstanceArchive::HasLinkedData(const std::string& prototypeName) const
{
    return m_LinkedData.count(prototypeName) != 0;
}

const uint8_t* SubstanceArchive::GetLinkedData(const std::string& prototypeName) const
{
    auto it = m_LinkedData.find(prototypeName);
    return it != m_LinkedData.end() ? it->second.bytes : nullptr;
}

size_t SubstanceArchive::GetLinkedDataSize(const std::string& prototypeName) const
{
    auto it = m_LinkedData.find(prototypeName);
    return it != m_LinkedData.end() ? it->second.size : 0;
}
