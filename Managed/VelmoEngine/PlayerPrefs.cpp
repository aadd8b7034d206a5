/*
 * Connects the script-facing preference calls to the native store. Writes go through a Try method
 * that reports success as a bool, and the Set methods turn a false into a PlayerPrefsException.
 * Reads pass a default along with the key, so they have a value to give without raising an error.
 * Save is a call of its own that no setter here makes.
 */
#include "Managed/VelmoEngine/PlayerPrefs.h"

#include "Managed/VelmoEngine/WrapperlessIcall.h"
#include "Runtime/Scripting/InternalCallList.h"

using VelmoEngine::PlayerPrefs;
using VelmoEngine::PlayerPrefsException;
using VelmoEngine::WrapperlessIcall;

NABRIX_DEFINE_CLASS(PlayerPrefsException, System::Exception, "VelmoEngine", "VelmoEngine",
                    "PlayerPrefsException")
{
    b.Constructor<&PlayerPrefsException::Ctor>();
}

// Chains to the base constructor by hand, since Ctor is an ordinary method here and C++ would not
// run the base's by itself.
void PlayerPrefsException::Ctor(System::String* error)
{
    System::Exception::Ctor(error);
}

NABRIX_DEFINE_CLASS(PlayerPrefs, System::Object, "VelmoEngine", "VelmoEngine", "PlayerPrefs")
{
    b.Flags(nabrix::kTypeAttrSealed);
    b.Method<&PlayerPrefs::TrySetInt>("TrySetInt").Attribute<WrapperlessIcall>();
    b.Method<&PlayerPrefs::TrySetFloat>("TrySetFloat").Attribute<WrapperlessIcall>();
    b.Method<&PlayerPrefs::SetInt>("SetInt");
    b.Method<&PlayerPrefs::SetFloat>("SetFloat");
    // The casts separate the overloads; the attribute goes only to the one that calls native code,
    // as the shorter one forwards to it.
    b.Method<static_cast<int32_t (*)(System::String*, int32_t)>(&PlayerPrefs::GetInt)>("GetInt")
        .Attribute<WrapperlessIcall>();
    b.Method<static_cast<int32_t (*)(System::String*)>(&PlayerPrefs::GetInt)>("GetInt");
    b.Method<static_cast<float (*)(System::String*, float)>(&PlayerPrefs::GetFloat)>("GetFloat")
        .Attribute<WrapperlessIcall>();
    b.Method<static_cast<float (*)(System::String*)>(&PlayerPrefs::GetFloat)>("GetFloat");
    b.Method<&PlayerPrefs::HasKey>("HasKey").Attribute<WrapperlessIcall>();
    b.Method<&PlayerPrefs::Save>("Save").Attribute<WrapperlessIcall>();
}

bool PlayerPrefs::TrySetInt(System::String* key, int32_t value)
{
    static nabrix::InternalCall<bool(System::String*, int32_t)> icall(
        kInternalCallLookup_PlayerPrefs_TrySetInt);
    return icall(key, value);
}

bool PlayerPrefs::TrySetFloat(System::String* key, float value)
{
    static nabrix::InternalCall<bool(System::String*, float)> icall(
        kInternalCallLookup_PlayerPrefs_TrySetFloat);
    return icall(key, value);
}

// Returns normally only if the store accepted the value. Call TrySetInt instead to handle a
// refusal without an exception.
void PlayerPrefs::SetInt(System::String* key, int32_t value)
{
    if (!TrySetInt(key, value))
        nabrix::Throw<PlayerPrefsException>(nabrix::StringNewUtf8("Could not store preference value"));
}

void PlayerPrefs::SetFloat(System::String* key, float value)
{
    if (!TrySetFloat(key, value))
        nabrix::Throw<PlayerPrefsException>(nabrix::StringNewUtf8("Could not store preference value"));
}

int32_t PlayerPrefs::GetInt(System::String* key, int32_t defaultValue)
{
    static nabrix::InternalCall<int32_t(System::String*, int32_t)> icall(
        kInternalCallLookup_PlayerPrefs_GetInt);
    return icall(key, defaultValue);
}

// A result of 0 is ambiguous: it can be a stored 0 or the default. Passing another default, such
// as -1, tells the two apart when -1 is never stored.
int32_t PlayerPrefs::GetInt(System::String* key)
{
    return GetInt(key, 0);
}

float PlayerPrefs::GetFloat(System::String* key, float defaultValue)
{
    static nabrix::InternalCall<float(System::String*, float)> icall(
        kInternalCallLookup_PlayerPrefs_GetFloat);
    return icall(key, defaultValue);
}

float PlayerPrefs::GetFloat(System::String* key)
{
    return GetFloat(key, 0.0f);
}

// Takes no account of kind: a key holding a float counts as present, yet GetInt on it gives the
// default.
bool PlayerPrefs::HasKey(System::String* key)
{
    static nabrix::InternalCall<bool(System::String*)> icall(kInternalCallLookup_PlayerPrefs_HasKey);
    return icall(key);
}

void PlayerPrefs::Save()
{
    static nabrix::InternalCall<void()> icall(kInternalCallLookup_PlayerPrefs_Save);
    icall();
}
