/*
 * Registers two static classes with the runtime and implements the one method of each: a loader
 * that turns down every request, and a clock that forwards to System::DateTime.
 */
#include "Managed/VelmoEngine/Security.h"

#include "Platform/Nabrix/Corlib/Reflection.h"

using VelmoEngine::Security;
using VelmoEngine::SystemClock;

NABRIX_DEFINE_CLASS(Security, System::Object, "VelmoEngine", "VelmoEngine", "Security")
{
    b.Flags(nabrix::kTypeAttrAbstract | nabrix::kTypeAttrSealed); // a static class
    b.Method<&Security::LoadAndVerifyAssembly>("LoadAndVerifyAssembly");
}

// The bytes are not read, so null, empty and well-formed input all get the same answer.
nabrix::Ref<System::Reflection::Assembly> Security::LoadAndVerifyAssembly(nabrix::ArrayOf<uint8_t>*)
{
    return nullptr;
}

NABRIX_DEFINE_CLASS(SystemClock, System::Object, "VelmoEngine", "VelmoEngine", "SystemClock")
{
    b.Flags(nabrix::kTypeAttrAbstract | nabrix::kTypeAttrSealed); // a static class
    b.Method<&SystemClock::get_now>("get_now");
}

System::DateTime SystemClock::get_now()
{
    return System::DateTime::get_Now();
}
