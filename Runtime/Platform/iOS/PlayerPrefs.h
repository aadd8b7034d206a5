#pragma once
// The player preferences: small named values that survive restarts, kept in
// the standard user defaults (a file in the documents folder here). Keys are
// UTF-8; every '@' in a key is read as '_'. A getter answers the caller's
// default for a missing key and for a value of another kind. Main thread.
#include <cstdint>
#include <string>

class PlayerPrefs
{
public:
    static bool SetInt(const std::string& key, int32_t value);
    static bool SetFloat(const std::string& key, float value);
    static bool SetString(const std::string& key, const std::string& value);
    static int32_t GetInt(const std::string& key, int32_t defaultValue = 0);
    static float GetFloat(const std::string& key, float defaultValue = 0.0f);
    static std::string GetString(const std::string& key, const std::string& defaultValue = std::string());
    static bool HasKey(const std::string& key);
    // Writes the values to storage now; a failure is logged.
    static void Sync();

    // The key as it is stored: '@' replaced by '_'.
    static std::string MakeKey(const std::string& key);
    // The file the preferences are kept in: "PlayerPrefs.dat" in the
    // documents folder ("" when there is no documents folder).
    static std::string GetFilePath();
    // At player shutdown: writes the values and lets the next start read
    // them from storage again, as a new process would.
    static void SyncAndRelease();
};
