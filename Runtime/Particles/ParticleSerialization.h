#pragma once
// How the particle systems' stored values name themselves in type trees:
// the keys of their curves and the colours of their gradients. Included by the files that instantiate the
// particle transfer functions.
#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Serialization/SerializeTraits.h"

template <> struct SerializeTraits<Keyframe>
{
    static const char* GetTypeString() { return "Keyframe"; }
    static constexpr size_t kMinStreamSize = 16;
    static constexpr bool kIsBasicType = false;
    template <class TransferFunction> static void Transfer(Keyframe& data, TransferFunction& transfer)
    {
        data.Transfer(transfer);
    }
};

template <> struct SerializeTraits<ColorRGBA32>
{
    static const char* GetTypeString() { return ColorRGBA32::kTypeName; }
    static constexpr size_t kMinStreamSize = 4;
    static constexpr bool kIsBasicType = false;
    template <class TransferFunction> static void Transfer(ColorRGBA32& data, TransferFunction& transfer)
    {
        data.Transfer(transfer);
    }
};
