#pragma once
// VelmoEngine.VelmoException: raised by internal calls when the engine's
// state forbids what a script asked for.
#include "Platform/Nabrix/Corlib/Corlib.h"

namespace VelmoEngine
{
struct VelmoException : System::Exception
{
    NABRIX_CLASS_BODY(VelmoException);

    // The HResult of every VelmoException (the bit pattern 0x80004003).
    static constexpr int32_t Result = -2147467261;

    nabrix::Ref<System::String> velmoStackTrace; // not written by the engine

    void Ctor();
    void Ctor(System::String* message);
    void Ctor(System::String* message, System::Exception* innerException);
};
} // namespace VelmoEngine
