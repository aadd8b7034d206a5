#pragma once
// VelmoEngine.PlayerPrefs: integers and floats that scripts keep between
// runs, under string keys, in the player preferences. A value of the other
// kind under a key reads as the default.
#include "Platform/Nabrix/Corlib/Corlib.h"

namespace VelmoEngine
{
// Raised by the setters when the store refuses a value.
struct PlayerPrefsException : System::Exception
{
    NABRIX_CLASS_BODY(PlayerPrefsException);
    void Ctor(System::String* error);
};

struct PlayerPrefs : System::Object
{
    NABRIX_CLASS_BODY(PlayerPrefs);
    static bool TrySetInt(System::String* key, int32_t value);
    static bool TrySetFloat(System::String* key, float value);
    static void SetInt(System::String* key, int32_t value);
    static void SetFloat(System::String* key, float value);
    static int32_t GetInt(System::String* key, int32_t defaultValue);
    static int32_t GetInt(System::String* key);
    static float GetFloat(System::String* key, float defaultValue);
    static float GetFloat(System::String* key);
    static bool HasKey(System::String* key);
    static void Save();
};
} // namespace VelmoEngine
