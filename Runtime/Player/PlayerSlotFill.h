#pragma once
// How every registration writes a slot (of PlayerServices, the loop's
// callbacks or another table a lower layer owns): only while it is empty. A
// slot that a test or tool filled before the registration ran keeps its
// function, and a registration run again changes nothing.
#include <type_traits>

template <class Slot> void FillSlot(Slot& slot, std::type_identity_t<Slot> function)
{
    if (slot == nullptr)
        slot = function;
}
