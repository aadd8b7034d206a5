/*
 * Holds a map of typed values in memory, loads it from one checksummed binary file in the
 * constructor and writes it back only in synchronize. Setters funnel through Store, which updates
 * the map and a dirty flag under the instance's mutex; synchronize encodes the map and hands the
 * bytes to ReplaceFileDurably. Loading runs the other way, from ReadWholeFile through Decode to
 * DecodeInto, which checks the bytes with a small cursor type. Two further pieces of process-wide
 * state have a mutex each: the shared instance with its path, and a table of string lists seeded
 * from the locale environment. The path has to be set before the shared instance is first
 * requested, since an existing instance keeps the path it was made with.
 */
#include "Platform/Foundation/NSUserDefaults.h"

#include "Platform/Foundation/DurableFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sys/stat.h>
#include <zlib.h>

// The file: "VPRF", format version (u32), value count (u32), the values, and
// the CRC-32 of everything before it (u32); all numbers little-endian. Each
// value: key length (u32), key bytes, type code (one byte: "@" for a string,
// else the number's type code), then for a string its length (u32) and
// bytes, for an integer kind 8 bytes, for "f"/"d" the double's 8 bytes.

namespace
{
const char kMagic[4] = {'V', 'P', 'R', 'F'};
const uint32_t kFormatVersion = 1;
const char kStringCode = '@';
const char kIntegerCodes[] = "cCsSiIlLqQ";
// A value's smallest encoding: key length, type code, 8 bytes of number.
const size_t kSmallestValue = 4 + 1 + 4;

bool IsIntegerCode(char code)
{
    // strchr also finds the terminating zero of the list, so a zero code has to be ruled out first
    // or it would pass as an integer kind.
    return code != 0 && std::strchr(kIntegerCodes, code) != nullptr;
}

bool IsNumberCode(char code)
{
    return IsIntegerCode(code) || code == 'f' || code == 'd';
}

void PutU32(std::string& out, uint32_t v)
{
    // Shifting emits the low byte first whatever the host's byte order: 0x01020304 becomes 04 03
    // 02 01.
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

void PutU64(std::string& out, uint64_t v)
{
    for (int i = 0; i < 8; ++i)
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// A cursor over bytes it does not own. Each read checks the remaining length first; a read that
// fails returns false and leaves both the position and the output argument unchanged.
struct Reader
{
    const unsigned char* p;
    size_t left;

    bool U32(uint32_t& v)
    {
        if (left < 4)
            return false;
        v = 0;
        for (int i = 0; i < 4; ++i)
            v |= static_cast<uint32_t>(p[i]) << (8 * i);
        p += 4;
        left -= 4;
        return true;
    }
    bool U64(uint64_t& v)
    {
        if (left < 8)
            return false;
        v = 0;
        for (int i = 0; i < 8; ++i)
            v |= static_cast<uint64_t>(p[i]) << (8 * i);
        p += 8;
        left -= 8;
        return true;
    }
    bool Bytes(size_t n, std::string& out)
    {
        // The length comes from the file, so it is compared with what is left before anything is
        // copied or allocated; a damaged length cannot ask for more than the file holds.
        if (left < n)
            return false;
        out.assign(reinterpret_cast<const char*>(p), n);
        p += n;
        left -= n;
        return true;
    }
    bool Byte(char& c)
    {
        if (left < 1)
            return false;
        c = static_cast<char>(*p++);
        --left;
        return true;
    }
};

uint32_t Crc(const void* data, size_t size)
{
    // The inner call with a null buffer returns zlib's starting value for a CRC, which the outer
    // call then runs over the data.
    return static_cast<uint32_t>(crc32(crc32(0L, Z_NULL, 0), static_cast<const Bytef*>(data), (uInt)size));
}

// Appends the file's contents to bytes. When it returns false, either missing is set and error is
// left alone, or error holds the reason, so the caller can tell a file that does not exist yet
// from one that cannot be read.
bool ReadWholeFile(const std::string& path, std::string& bytes, bool& missing, std::string& error)
{
    missing = false;
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!file)
    {
        if (errno == ENOENT)
            missing = true;
        else
            error = ErrnoText("Could not open the preferences file", path);
        return false;
    }
    char buffer[8192];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file.get())) > 0)
        bytes.append(buffer, n);
    // fread returns 0 both at the end of the file and on a failure; only ferror tells them apart.
    // Without this check a partial read would pass for the whole file.
    if (std::ferror(file.get()))
    {
        error = ErrnoText("Could not read the preferences file", path);
        return false;
    }
    return true;
}

// Guards g_Shared and g_SharedPath; the instance's own values are under its m_Mutex instead.
std::mutex g_SharedMutex;
NSUserDefaults* g_Shared = nullptr;
std::string g_SharedPath;
void (*g_BeforeReplaceHook)(const std::string&) = nullptr;

// Guards the seeded flag and the table. SeedGlobalDomain takes no lock itself, because its callers
// already hold this one and std::mutex cannot be locked twice by one thread.
std::mutex g_GlobalMutex;
bool g_GlobalSeeded = false;
std::map<std::string, std::vector<std::string>> g_Global;

const char* const kAppleLanguages = "AppleLanguages";

// An empty variable counts as unset, so an empty LC_ALL falls through to LC_MESSAGES and then
// LANG.
bool IsSet(const char* value)
{
    return value != nullptr && value[0] != '\0';
}

// "pt_BR.UTF-8@euro" -> "pt-BR".
std::string LanguageCodeOfLocale(std::string locale)
{
    // Cutting at whichever mark comes first also turns "C.UTF-8" into "C", which lets the caller
    // recognise it with a plain comparison.
    const size_t end = locale.find_first_of(".@");
    if (end != std::string::npos)
        locale.resize(end);
    for (char& c : locale)
        if (c == '_')
            c = '-';
    return locale;
}

// Seeds the domain from the host's environment once (lock held).
void SeedGlobalDomain()
{
    if (g_GlobalSeeded)
        return;
    g_GlobalSeeded = true;
    g_Global[kAppleLanguages] = NSUserDefaults::PreferredLanguagesFromLocaleEnvironment(
        std::getenv("LANGUAGE"), std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG"));
}
} // namespace

std::vector<std::string> NSUserDefaults::PreferredLanguagesFromLocaleEnvironment(const char* language,
                                                                                 const char* lcAll,
                                                                                 const char* lcMessages,
                                                                                 const char* lang)
{
    // The locale is settled before LANGUAGE is looked at: with none of these three set, the result
    // is empty even if LANGUAGE names languages.
    const char* locale = IsSet(lcAll) ? lcAll : IsSet(lcMessages) ? lcMessages : IsSet(lang) ? lang : nullptr;
    std::vector<std::string> languages;
    if (locale == nullptr)
        return languages;
    const std::string code = LanguageCodeOfLocale(locale);
    // The C locale names no language; gettext then ignores LANGUAGE too.
    if (code.empty() || code == "C" || code == "POSIX")
        return languages;
    // With LANG "de_DE.UTF-8" and LANGUAGE "pt_BR:en" the result is "pt-BR", "en"; the locale's
    // own "de-DE" is not added. It is used only when the list is unset or has no usable entry.
    if (IsSet(language))
    {
        const std::string list = language;
        size_t start = 0;
        while (start <= list.size())
        {
            // After the last entry find returns npos; clamping it to the list's size makes start
            // become size + 1, which ends the loop. Adding 1 to npos itself would wrap to 0 and
            // start over. For "en:" the last pass sees an empty entry, which is skipped.
            const size_t colon = std::min(list.find(':', start), list.size());
            const std::string entry = LanguageCodeOfLocale(list.substr(start, colon - start));
            if (!entry.empty() && entry != "C" && entry != "POSIX")
                languages.push_back(entry);
            start = colon + 1;
        }
        if (!languages.empty())
            return languages;
    }
    languages.push_back(code);
    return languages;
}

std::vector<std::string> NSUserDefaults::globalDomainStringArray(const std::string& key)
{
    std::lock_guard<std::mutex> lock(g_GlobalMutex);
    SeedGlobalDomain();
    const auto found = g_Global.find(key);
    return found != g_Global.end() ? found->second : std::vector<std::string>();
}

void NSUserDefaults::setGlobalDomainStringArray(const std::string& key, std::vector<std::string> values)
{
    std::lock_guard<std::mutex> lock(g_GlobalMutex);
    // Seeding comes first so that a later read does not seed over the value set here.
    SeedGlobalDomain();
    g_Global[key] = std::move(values);
}

void NSUserDefaults::resetGlobalDomain()
{
    std::lock_guard<std::mutex> lock(g_GlobalMutex);
    g_Global.clear();
    g_GlobalSeeded = false;
}

bool NSUserDefaultsValue::operator==(const NSUserDefaultsValue& other) const
{
    if (kind != other.kind)
        return false;
    if (kind == kString)
        return text == other.text;
    if (objCType != other.objCType)
        return false;
    // Compares the bits and not the numbers: a NaN equals an identical NaN, while 0.0 and -0.0
    // differ. This matches what the file preserves.
    if (isFloatingPoint())
        return std::memcmp(&real, &other.real, sizeof real) == 0;
    return integer == other.integer;
}

NSUserDefaults* NSUserDefaults::standardUserDefaults()
{
    std::lock_guard<std::mutex> lock(g_SharedMutex);
    if (g_Shared == nullptr)
        g_Shared = new NSUserDefaults(g_SharedPath);
    return g_Shared;
}

bool NSUserDefaults::hasStandardUserDefaults()
{
    std::lock_guard<std::mutex> lock(g_SharedMutex);
    return g_Shared != nullptr;
}

// Pointers obtained earlier from standardUserDefaults dangle after this call, so no caller may
// still be using one.
void NSUserDefaults::resetStandardUserDefaults()
{
    NSUserDefaults* shared;
    {
        // The pointer is detached inside this short scope, so the file is written without holding
        // g_SharedMutex.
        std::lock_guard<std::mutex> lock(g_SharedMutex);
        shared = g_Shared;
        g_Shared = nullptr;
    }
    if (shared != nullptr)
        shared->synchronize();
    delete shared;
}

void NSUserDefaults::setStandardUserDefaultsPath(const std::string& path)
{
    std::lock_guard<std::mutex> lock(g_SharedMutex);
    g_SharedPath = path;
}

void NSUserDefaults::setBeforeReplaceHookForTesting(void (*hook)(const std::string&))
{
    g_BeforeReplaceHook = hook;
}

NSUserDefaults::NSUserDefaults(std::string path) : m_Path(std::move(path))
{
    if (m_Path.empty())
        return;
    std::string bytes;
    bool missing = false;
    std::string error;
    // A missing file leaves error empty, so a first run starts with no values and no load error to
    // report.
    if (!ReadWholeFile(m_Path, bytes, missing, error))
    {
        m_LoadError = error;
        return;
    }
    // After a damaged file the map is empty but not dirty, so the file stays on disk as it is
    // until a value is stored and synchronize replaces it.
    if (!Decode(bytes.data(), bytes.size(), m_Values, error))
    {
        m_Values.clear();
        m_LoadError = "The preferences file " + m_Path + " is damaged (" + error + "); it is read as empty.";
    }
}

void NSUserDefaults::Store(const std::string& key, const NSUserDefaultsValue& value)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Values[key] = value;
    // Set even when the new value equals the old one, so the next synchronize writes again.
    m_Dirty = true;
}

void NSUserDefaults::setInteger(int64_t value, const std::string& key)
{
    NSUserDefaultsValue v;
    v.objCType = 'q';
    v.integer = value;
    Store(key, v);
}

void NSUserDefaults::setFloat(float value, const std::string& key)
{
    NSUserDefaultsValue v;
    v.objCType = 'f';
    // Widening a float to double is exact, so both floating kinds can share the real field; the
    // type code remembers which one it was.
    v.real = value;
    Store(key, v);
}

void NSUserDefaults::setDouble(double value, const std::string& key)
{
    NSUserDefaultsValue v;
    v.objCType = 'd';
    v.real = value;
    Store(key, v);
}

void NSUserDefaults::setString(const std::string& value, const std::string& key)
{
    NSUserDefaultsValue v;
    v.kind = NSUserDefaultsValue::kString;
    v.text = value;
    Store(key, v);
}

bool NSUserDefaults::setObject(const NSUserDefaultsValue& value, const std::string& key)
{
    // Encode writes the type code unchecked, and DecodeInto refuses a whole file over one unknown
    // code. A number with a bad code, such as the string marker "@", must therefore be stopped
    // here.
    if (value.kind == NSUserDefaultsValue::kNumber && !IsNumberCode(value.objCType))
        return false;
    if (value.kind != NSUserDefaultsValue::kNumber && value.kind != NSUserDefaultsValue::kString)
        return false;
    Store(key, value);
    return true;
}

void NSUserDefaults::removeObjectForKey(const std::string& key)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    // Removing a key that is not there changes nothing and causes no write.
    if (m_Values.erase(key) != 0)
        m_Dirty = true;
}

bool NSUserDefaults::objectForKey(const std::string& key, NSUserDefaultsValue& value) const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    auto it = m_Values.find(key);
    if (it == m_Values.end())
        return false;
    value = it->second;
    return true;
}

std::map<std::string, NSUserDefaultsValue> NSUserDefaults::dictionaryRepresentation() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Values;
}

bool NSUserDefaults::synchronize()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    // A memory-only instance reports success without writing anything.
    if (!m_Dirty || m_Path.empty())
        return true;
    std::string error;
    const std::string encoded = Encode(m_Values);
    // The lock is held through the write, so no value can change between encoding and clearing the
    // dirty flag. On failure the flag stays set, and the next call tries again.
    if (!ReplaceFileDurably(m_Path, encoded.data(), encoded.size(), g_BeforeReplaceHook, error))
    {
        m_WriteError = error;
        return false;
    }
    m_WriteError.clear();
    m_Dirty = false;
    return true;
}

std::string NSUserDefaults::lastWriteError() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_WriteError;
}

std::string NSUserDefaults::takeLoadError()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    std::string error;
    // Swapping with an empty string hands over the reason and clears it in one step under the
    // lock.
    error.swap(m_LoadError);
    return error;
}

// The map is ordered by key, so equal sets of values give identical bytes. One integer under the
// key "a" takes 30 bytes: 12 of header, 4 + 1 for the key, 1 for the type code, 8 for the number
// and 4 for the checksum.
std::string NSUserDefaults::Encode(const std::map<std::string, NSUserDefaultsValue>& values)
{
    std::string out(kMagic, sizeof kMagic);
    PutU32(out, kFormatVersion);
    PutU32(out, static_cast<uint32_t>(values.size()));
    for (const auto& [key, value] : values)
    {
        PutU32(out, static_cast<uint32_t>(key.size()));
        out += key;
        if (value.kind == NSUserDefaultsValue::kString)
        {
            out.push_back(kStringCode);
            PutU32(out, static_cast<uint32_t>(value.text.size()));
            out += value.text;
        }
        else
        {
            out.push_back(value.objCType);
            // Copying the double's bits keeps NaNs and the sign of zero exactly, where a numeric
            // conversion would lose them.
            uint64_t bits;
            if (value.isFloatingPoint())
                std::memcpy(&bits, &value.real, sizeof bits);
            else
                bits = static_cast<uint64_t>(value.integer);
            PutU64(out, bits);
        }
    }
    // The checksum is computed before PutU32 appends to the string, so it covers everything but
    // itself.
    PutU32(out, Crc(out.data(), out.size()));
    return out;
}

bool NSUserDefaults::Decode(const void* data, size_t size, std::map<std::string, NSUserDefaultsValue>& values,
                            std::string& error)
{
    // A refused file yields nothing, not the values read before the damage.
    values.clear();
    // Values are gathered here and swapped out only once the whole file has been accepted.
    std::map<std::string, NSUserDefaultsValue> read;
    if (!DecodeInto(data, size, read, error))
        return false;
    values.swap(read);
    return true;
}

// Fills values as it goes and may leave some behind when it fails; Decode passes it a scratch map
// for that reason.
bool NSUserDefaults::DecodeInto(const void* data, size_t size,
                                std::map<std::string, NSUserDefaultsValue>& values, std::string& error)
{
    const size_t headerSize = sizeof kMagic + 4 + 4;
    // The smallest valid file is 16 bytes: 4 of magic, 4 of version, 4 of count and 4 of checksum.
    // The unchecked reads below rely on this.
    if (size < headerSize + 4)
    {
        error = size == 0 ? "the file is empty" : "the file is shorter than its header";
        return false;
    }
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    // Tested before the checksum, so a file of another kind is reported as such and not as a
    // damaged one.
    if (std::memcmp(bytes, kMagic, sizeof kMagic) != 0)
    {
        error = "not a preferences file";
        return false;
    }
    Reader tail{bytes + size - 4, 4};
    uint32_t storedCrc = 0;
    tail.U32(storedCrc);
    if (storedCrc != Crc(bytes, size - 4))
    {
        error = "its checksum does not match its contents";
        return false;
    }
    // Covers what lies between the magic and the checksum, so no value can run into the checksum's
    // bytes.
    Reader in{bytes + sizeof kMagic, size - sizeof kMagic - 4};
    uint32_t version = 0, count = 0;
    in.U32(version);
    in.U32(count);
    if (version != kFormatVersion)
    {
        error = "format version " + std::to_string(version) + " is not known";
        return false;
    }
    // A value takes at least 9 bytes, as an empty string under an empty key does: 4 for the key
    // length, 1 for the code, 4 for the text length. With 20 bytes left, 20 / 9 gives 2, so a
    // count of 3 is refused before the loop starts.
    if (count > in.left / kSmallestValue)
    {
        error = "it names more values than it holds";
        return false;
    }
    for (uint32_t i = 0; i < count; ++i)
    {
        uint32_t keyLength = 0;
        std::string key;
        char code = 0;
        if (!in.U32(keyLength) || !in.Bytes(keyLength, key) || !in.Byte(code))
        {
            error = "value " + std::to_string(i) + " is cut short";
            return false;
        }
        NSUserDefaultsValue value;
        if (code == kStringCode)
        {
            uint32_t length = 0;
            value.kind = NSUserDefaultsValue::kString;
            if (!in.U32(length) || !in.Bytes(length, value.text))
            {
                error = "value " + std::to_string(i) + " is cut short";
                return false;
            }
        }
        else if (IsNumberCode(code))
        {
            uint64_t bits = 0;
            if (!in.U64(bits))
            {
                error = "value " + std::to_string(i) + " is cut short";
                return false;
            }
            value.objCType = code;
            if (value.isFloatingPoint())
                std::memcpy(&value.real, &bits, sizeof bits);
            else
                value.integer = static_cast<int64_t>(bits);
        }
        else
        {
            error = "value " + std::to_string(i) + " has the unknown type code " +
                    std::to_string(static_cast<unsigned char>(code));
            return false;
        }
        // emplace does not overwrite an existing key; it reports false. Encode writes each key
        // once, so a repeat means the bytes did not come from it.
        if (!values.emplace(std::move(key), std::move(value)).second)
        {
            error = "value " + std::to_string(i) + " repeats a key";
            return false;
        }
    }
    // The count and the contents must agree in both directions: too few bytes fail inside the
    // loop, extra ones fail here.
    if (in.left != 0)
    {
        error = "it has bytes after its last value";
        return false;
    }
    return true;
}
