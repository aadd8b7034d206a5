/*
 * Registers the Gradient class and its two key value types, and ties the life of an engine
 * gradient to that of the managed object. Construction runs Ctor, then Init; finalisation runs
 * Finalize, then Cleanup.
 */
#include "Managed/VelmoEngine/Gradient.h"

#include "Managed/VelmoEngine/WrapperlessIcall.h"
#include "Runtime/Scripting/InternalCallList.h"

using VelmoEngine::Color;
using VelmoEngine::Gradient;
using VelmoEngine::GradientAlphaKey;
using VelmoEngine::GradientColorKey;

NABRIX_DEFINE_VALUETYPE(GradientColorKey, "VelmoEngine", "VelmoEngine", "GradientColorKey")
{
    b.Field<&GradientColorKey::color>("color");
    b.Field<&GradientColorKey::time>("time");
    b.Constructor<&GradientColorKey::Ctor>();
}

// Stores both values as given: time is neither clamped nor checked here, so 1.5 stays 1.5.
void GradientColorKey::Ctor(Color col, float t)
{
    color = col;
    time = t;
}

NABRIX_DEFINE_VALUETYPE(GradientAlphaKey, "VelmoEngine", "VelmoEngine", "GradientAlphaKey")
{
    b.Field<&GradientAlphaKey::alpha>("alpha");
    b.Field<&GradientAlphaKey::time>("time");
    b.Constructor<&GradientAlphaKey::Ctor>();
}

void GradientAlphaKey::Ctor(float a, float t)
{
    alpha = a;
    time = t;
}

NABRIX_DEFINE_CLASS(Gradient, System::Object, "VelmoEngine", "VelmoEngine", "Gradient")
{
    using G = Gradient;
    b.Flags(nabrix::kTypeAttrSealed);
    // ECMA-335 "assembly" access: internal to the engine's assembly.
    b.Field<&G::m_Ptr>("m_Ptr", 0x3);
    b.Constructor<&G::Ctor>();
    b.Method<&G::Init>("Init", nabrix::kMethodAttrPrivate).Attribute<VelmoEngine::WrapperlessIcall>();
    b.Method<&G::Cleanup>("Cleanup", nabrix::kMethodAttrPrivate).Attribute<VelmoEngine::WrapperlessIcall>();
    b.Finalizer<&G::Finalize>();
}

void Gradient::Ctor()
{
    Init();
}

// Takes the whole object, not m_Ptr, because the pointer has yet to be set; no line on this side
// assigns it.
void Gradient::Init()
{
    static nabrix::InternalCall<void(Gradient*)> icall(kInternalCallLookup_Gradient_Init);
    icall(this);
}

void Gradient::Cleanup()
{
    static nabrix::InternalCall<void(Gradient*)> icall(kInternalCallLookup_Gradient_Cleanup);
    icall(this);
}

// There is no Dispose here, so the engine gradient lives until the collector finalises the object.
void Gradient::Finalize()
{
    Cleanup();
}
