// The internal calls of VelmoEngine.PlayerPrefs: the managed key as UTF-8 to
// the player preferences.
#include "Runtime/Platform/iOS/PlayerPrefs.h"
#include "Runtime/Scripting/InternalCallList.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingRuntime.h"

namespace
{
// The success flag goes back to the managed caller, whose job it is to react: a refused write
// neither raises nor logs here.
bool PlayerPrefs_CUSTOM_TrySetInt(ScriptingStringPtr key, int32_t value)
{
    return PlayerPrefs::SetInt(ScriptingStringToUtf8(key), value);
}

bool PlayerPrefs_CUSTOM_TrySetFloat(ScriptingStringPtr key, float value)
{
    return PlayerPrefs::SetFloat(ScriptingStringToUtf8(key), value);
}

// The default travels with the key, so the choice between stored value and default is made in
// PlayerPrefs and not repeated here.
int32_t PlayerPrefs_CUSTOM_GetInt(ScriptingStringPtr key, int32_t defaultValue)
{
    return PlayerPrefs::GetInt(ScriptingStringToUtf8(key), defaultValue);
}

float PlayerPrefs_CUSTOM_GetFloat(ScriptingStringPtr key, float defaultValue)
{
    return PlayerPrefs::GetFloat(ScriptingStringToUtf8(key), defaultValue);
}

// Lets a script tell a missing key from a stored value that happens to equal its default, which
// GetInt and GetFloat cannot show.
bool PlayerPrefs_CUSTOM_HasKey(ScriptingStringPtr key)
{
    return PlayerPrefs::HasKey(ScriptingStringToUtf8(key));
}

void PlayerPrefs_CUSTOM_Save()
{
    // The setters above do not call this themselves; a script asks for the sync explicitly.
    PlayerPrefs::Sync();
}
} // namespace

// The setters are registered under their Try names because they report success as a bool.
VELMO_INTERNAL_CALL_REGISTRATION(PlayerPrefs_TrySetInt, PlayerPrefs_CUSTOM_TrySetInt)
VELMO_INTERNAL_CALL_REGISTRATION(PlayerPrefs_TrySetFloat, PlayerPrefs_CUSTOM_TrySetFloat)
VELMO_INTERNAL_CALL_REGISTRATION(PlayerPrefs_GetInt, PlayerPrefs_CUSTOM_GetInt)
VELMO_INTERNAL_CALL_REGISTRATION(PlayerPrefs_GetFloat, PlayerPrefs_CUSTOM_GetFloat)
VELMO_INTERNAL_CALL_REGISTRATION(PlayerPrefs_HasKey, PlayerPrefs_CUSTOM_HasKey)
VELMO_INTERNAL_CALL_REGISTRATION(PlayerPrefs_Save, PlayerPrefs_CUSTOM_Save)
