#pragma once
// The user defaults: named values (numbers that keep the type code they were
// made with, and strings) kept in memory and written to one file by
// `synchronize`. The file is replaced whole, through a temporary file renamed
// over it, so a write cut short leaves the previous file as it was. A file
// that cannot be read as a whole counts as empty; the reason is kept for the
// owner to report (`takeLoadError`). Safe to use from any thread.
#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

// One stored value. Numbers keep the platform's type code: "c" char, "C"
// unsigned char, "s"/"S" short, "i"/"I" int, "l"/"L" long, "q"/"Q" long
// long (the unsigned kinds keep their bits in `integer`), "f" float, "d" double.
struct NSUserDefaultsValue
{
    enum Kind : uint8_t
    {
        kNumber,
        kString
    };
    Kind kind = kNumber;
    char objCType = 'q';
    int64_t integer = 0;
    double real = 0.0;
    std::string text;

    bool isFloatingPoint() const { return kind == kNumber && (objCType == 'f' || objCType == 'd'); }
    bool operator==(const NSUserDefaultsValue& other) const;
};

class NSUserDefaults
{
public:
    // The shared instance, made on first use from the file set with
    // `setStandardUserDefaultsPath` (kept in memory only when none is set).
    static NSUserDefaults* standardUserDefaults();
    static bool hasStandardUserDefaults();
    // Writes the shared instance's changes and releases it: the next use
    // reads the file again.
    static void resetStandardUserDefaults();
    // Where the next shared instance keeps its values.
    static void setStandardUserDefaultsPath(const std::string& path);

    // The global domain the system shares with every application: lists of
    // strings such as "AppleLanguages" (the user's preferred languages, most
    // preferred first, as language codes like "pt-BR"). Applications read
    // it; it is never written to an application's file. Until set, it holds
    // what the host's locale environment names (see
    // PreferredLanguagesFromLocaleEnvironment).
    static std::vector<std::string> globalDomainStringArray(const std::string& key);
    static void setGlobalDomainStringArray(const std::string& key, std::vector<std::string> values);
    // Drops what was set: the host's environment is read again on next use.
    static void resetGlobalDomain();
    // The preferred languages a host's locale environment names: LANGUAGE's
    // colon-separated list, else the locale of LC_ALL, LC_MESSAGES or LANG
    // (the first one set); none for the "C" and "POSIX" locales. Codeset
    // and modifier are dropped and the region joined with a hyphen
    // ("pt_BR.UTF-8" gives "pt-BR").
    static std::vector<std::string> PreferredLanguagesFromLocaleEnvironment(const char* language,
                                                                            const char* lcAll,
                                                                            const char* lcMessages,
                                                                            const char* lang);

    // An instance over the file at `path` ("" = memory only); the file is read now.
    explicit NSUserDefaults(std::string path);

    void setInteger(int64_t value, const std::string& key); // type code "q"
    void setFloat(float value, const std::string& key);     // type code "f"
    void setDouble(double value, const std::string& key);   // type code "d"
    void setString(const std::string& value, const std::string& key);
    // Any value, for example a number of another type code; false (and
    // nothing stored) for a type code that is not a number's.
    bool setObject(const NSUserDefaultsValue& value, const std::string& key);
    void removeObjectForKey(const std::string& key);
    // False when nothing is stored under the key.
    bool objectForKey(const std::string& key, NSUserDefaultsValue& value) const;
    std::map<std::string, NSUserDefaultsValue> dictionaryRepresentation() const;

    // Writes the values when they changed since the last write; false when
    // the file could not be written (the reason in `lastWriteError`).
    bool synchronize();
    const std::string& path() const { return m_Path; }
    std::string lastWriteError() const;
    // Why the file could not be read when the instance was made; cleared by
    // the call, so the owner reports it once.
    std::string takeLoadError();

    // Called after the temporary file is complete and before it replaces the
    // file; lets a test end the process at that point as a crash would.
    static void setBeforeReplaceHookForTesting(void (*hook)(const std::string& temporaryPath));

    // The file's bytes for a set of values, and the values read back from
    // bytes (false with the reason in `error` when they are not a whole,
    // undamaged preferences file).
    static std::string Encode(const std::map<std::string, NSUserDefaultsValue>& values);
    static bool Decode(const void* data, size_t size, std::map<std::string, NSUserDefaultsValue>& values,
                       std::string& error);

private:
    static bool DecodeInto(const void* data, size_t size, std::map<std::string, NSUserDefaultsValue>& values,
                           std::string& error);
    void Store(const std::string& key, const NSUserDefaultsValue& value);

    std::string m_Path;
    mutable std::mutex m_Mutex;
    std::map<std::string, NSUserDefaultsValue> m_Values;
    bool m_Dirty = false;
    std::string m_LoadError;
    std::string m_WriteError;
};
