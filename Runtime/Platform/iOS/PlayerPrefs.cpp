#include "Runtime/Platform/iOS/PlayerPrefs.h"

#include "Platform/Foundation/NSUserDefaults.h"
#include "Runtime/Core/CommandLine.h"
#include "Runtime/Core/FileUtilities.h"
#include "Runtime/Core/Logging.h"
#include "Runtime/Core/PathUtilities.h"

#include <algorithm>
#include <cstring>

namespace
{
// The shared user defaults, over the preferences file on first use; a file
// that could not be read is reported here, once, and counts as empty.
NSUserDefaults& Defaults()
{
    if (!NSUserDefaults::hasStandardUserDefaults())
        NSUserDefaults::setStandardUserDefaultsPath(PlayerPrefs::GetFilePath());
    NSUserDefaults& defaults = *NSUserDefaults::standardUserDefaults();
    const std::string error = defaults.takeLoadError();
    if (!error.empty())
        ErrorString(error.c_str());
    return defaults;
}

bool Lookup(const std::string& key, NSUserDefaultsValue& value)
{
    return Defaults().objectForKey(PlayerPrefs::MakeKey(key), value);
}

// As the platform number's int value: wider integers keep their low 32 bits.
int32_t ToInt32(const NSUserDefaultsValue& value)
{
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(value.integer)));
}
} // namespace

std::string PlayerPrefs::MakeKey(const std::string& key)
{
    std::string stored = key;
    std::replace(stored.begin(), stored.end(), '@', '_');
    return stored;
}

std::string PlayerPrefs::GetFilePath()
{
    const std::string documents = GetPersistentDataPath();
    return documents.empty() ? std::string() : JoinPath(documents, "PlayerPrefs.dat");
}

bool PlayerPrefs::SetInt(const std::string& key, int32_t value)
{
    Defaults().setInteger(value, MakeKey(key));
    return true;
}

bool PlayerPrefs::SetFloat(const std::string& key, float value)
{
    Defaults().setFloat(value, MakeKey(key));
    return true;
}

bool PlayerPrefs::SetString(const std::string& key, const std::string& value)
{
    Defaults().setString(value, MakeKey(key));
    return true;
}

int32_t PlayerPrefs::GetInt(const std::string& key, int32_t defaultValue)
{
    NSUserDefaultsValue value;
    if (!Lookup(key, value) || value.kind != NSUserDefaultsValue::kNumber || value.objCType == 0 ||
        std::strchr("cCiIsSlLqQ", value.objCType) == nullptr)
        return defaultValue;
    return ToInt32(value);
}

float PlayerPrefs::GetFloat(const std::string& key, float defaultValue)
{
    NSUserDefaultsValue value;
    if (!Lookup(key, value) || !value.isFloatingPoint())
        return defaultValue;
    return static_cast<float>(value.real);
}

std::string PlayerPrefs::GetString(const std::string& key, const std::string& defaultValue)
{
    NSUserDefaultsValue value;
    if (!Lookup(key, value) || value.kind != NSUserDefaultsValue::kString)
        return defaultValue;
    return value.text;
}

bool PlayerPrefs::HasKey(const std::string& key)
{
    NSUserDefaultsValue value;
    return Lookup(key, value);
}

void PlayerPrefs::Sync()
{
    // Nothing was read or set yet: nothing to write (and no folder to make).
    if (!NSUserDefaults::hasStandardUserDefaults())
        return;
    NSUserDefaults& defaults = Defaults();
    if (!defaults.synchronize())
        ErrorString(("Could not save the player preferences: " + defaults.lastWriteError()).c_str());
}

void PlayerPrefs::SyncAndRelease()
{
    Sync();
    NSUserDefaults::resetStandardUserDefaults();
}

// The engine's own text and yes/no settings ("StatsDone") are player
// preferences like the scripts' and survive restarts with them.
std::string GetPreferenceString(const char* key)
{
    return PlayerPrefs::GetString(key, "");
}

void SetPreferenceString(const char* key, const std::string& value)
{
    PlayerPrefs::SetString(key, value);
}
