#pragma once
// Small reusable integer identifiers: they count up from 1 (0 is never handed
// out), and the identifier released last is handed out first.
#include "Runtime/Core/LabeledArray.h"

class IdentifierPool
{
public:
    IdentifierPool();
    uint32_t Allocate();
    // Identifiers the pool never handed out are refused with an error.
    void Release(uint32_t identifier);

private:
    LabeledArray<uint32_t> m_FreeList;
    uint32_t m_Head;
};
