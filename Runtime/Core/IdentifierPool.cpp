/*
 * Chains free identifiers through an array whose slots each hold the next one; a head equal to the
 * array's size means the chain is used up and the array must grow.
 */
#include "Runtime/Core/IdentifierPool.h"

IdentifierPool::IdentifierPool() : m_FreeList(kMemDynamicArrayId), m_Head(1)
{
    m_FreeList.PushBack(2u);
}

uint32_t IdentifierPool::Allocate()
{
    uint32_t identifier = m_Head;
    if (identifier == m_FreeList.size())
    {
        // The head has not moved yet, so a failed push loses no identifier.
        if (m_FreeList.PushBack(identifier + 1) == nullptr)
            return 0;
    }
    m_Head = m_FreeList[identifier];
    return identifier;
}

void IdentifierPool::Release(uint32_t identifier)
{
    if (identifier == 0 || identifier >= m_FreeList.size())
    {
        ErrorString("IdentifierPool: released an identifier that was never handed out");
        return;
    }
    m_FreeList[identifier] = m_Head;
    m_Head = identifier;
}
