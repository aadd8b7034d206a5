#pragma once
// How the 2D physics classes store 2D vectors: a nested "Vector2f" of two
// floats.
#include "Runtime/Math/Vector2.h"
#include "Runtime/Serialization/SerializeTraits.h"

template <> struct SerializeTraits<Vector2f>
{
    static const char* GetTypeString() { return Vector2f::kTypeName; }
    static constexpr size_t kMinStreamSize = sizeof(Vector2f);
    static constexpr bool kIsBasicType = false;
    template <class TransferFunction> static void Transfer(Vector2f& data, TransferFunction& transfer)
    {
        data.Transfer(transfer);
    }
};
