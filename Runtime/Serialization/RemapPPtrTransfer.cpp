/*
 * Walks the references an object holds by passing a transfer to its VirtualRemap; TransferPPtr
 * then hands the identifier and the flags in force to the installed functor. One functor looks
 * replacements up in a table. The other answers with the identifier it was given and uses the walk
 * to fill a set: it builds a transfer with itself as functor for the objects it visits, so its
 * RemapInstanceID is re-entered while a visit is running.
 */
#include "Runtime/Serialization/RemapPPtrTransfer.h"

#include "Runtime/Objects/BaseObject.h"

#include <algorithm>

PointerRemapTransfer::PointerRemapTransfer(uint32_t flags, bool writeBack)
    : m_Flags(flags), m_UserData(nullptr), m_Functor(nullptr), m_MetaFlagStack(kMemTempAllocId),
      m_CurrentMetaFlags(0), m_WriteBack(writeBack)
{
    m_MetaFlagStack.Reserve(4);
    m_MetaFlagStack.PushBack(0u);
}

void PointerRemapTransfer::PushMetaFlags(uint32_t flags)
{
    // Flags accumulate inward: with 1 in force, pushing 2 makes 3 current, and the matching pop
    // returns to 1.
    m_CurrentMetaFlags |= flags;
    m_MetaFlagStack.PushBack(m_CurrentMetaFlags);
}

void PointerRemapTransfer::PopMetaFlags()
{
    // The bottom entry 0 always stays.
    if (m_MetaFlagStack.size() > 1)
        m_MetaFlagStack.Resize(m_MetaFlagStack.size() - 1, 0u, false);
    m_CurrentMetaFlags = m_MetaFlagStack[m_MetaFlagStack.size() - 1];
}

void PointerRemapTransfer::TransferPPtr(InstanceID& instanceID, const char*, const char*, uint32_t metaFlags)
{
    if (metaFlags != 0)
        PushMetaFlags(metaFlags);
    if (m_Functor != nullptr)
    {
        InstanceID remapped = m_Functor->RemapInstanceID(instanceID, m_CurrentMetaFlags);
        if (m_WriteBack)
            instanceID = remapped;
    }
    if (metaFlags != 0)
        PopMetaFlags();
}

InstanceID RemapFunctorTempRemapTable::RemapInstanceID(InstanceID instanceID, uint32_t)
{
    // Finds the first entry not below the identifier, hence the need for sorting. With sources 4
    // and 8, looking up 6 stops at 8, fails the equality test and comes back unchanged.
    auto it = std::lower_bound(m_Table.begin(), m_Table.end(), instanceID,
                               [](const std::pair<InstanceID, InstanceID>& entry, InstanceID id)
                               { return entry.first < id; });
    if (it != m_Table.end() && it->first == instanceID)
        return it->second;
    return instanceID;
}

InstanceID IDCollectorFunctor::RemapInstanceID(InstanceID instanceID, uint32_t metaFlags)
{
    if ((metaFlags & kStrongReference) == 0)
        return instanceID;
    Object* object = InstanceIDToObject(instanceID);
    // Inserting before the visit ends cycles: in A to B to A, the second A is refused here.
    // Identifiers already in the caller's set are not visited either.
    if (object == nullptr || !m_Collected.insert(instanceID).second)
        return instanceID;
    m_Pending.push_back(instanceID);
    if (m_Visiting)
        return instanceID;

    // The outermost call visits the collected objects until none is left;
    // the references found meanwhile only join the work list.
    m_Visiting = true;
    while (!m_Pending.empty())
    {
        InstanceID next = m_Pending.back();
        m_Pending.pop_back();
        Object* visited = InstanceIDToObject(next);
        if (visited == nullptr)
            continue;
        // Write back is off, so visiting leaves the object's references as they are.
        PointerRemapTransfer transfer(kNoTransferInstructionFlags, false);
        transfer.SetGenerateIDFunctor(this);
        visited->VirtualRemap(transfer);
    }
    m_Visiting = false;
    return instanceID;
}

void CollectReachableObjects(Object* object, std::set<InstanceID>& collected)
{
    if (object == nullptr)
        return;
    IDCollectorFunctor collector(collected);
    // The root is passed as a strong reference because the functor ignores any other kind.
    collector.RemapInstanceID(object->GetInstanceID(), kStrongReference);
}
