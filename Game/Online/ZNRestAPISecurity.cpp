/*
 * Produces the three texts that sign a request. One timestamp reading both picks the table entry
 * and is returned, and one random number is both hashed and returned, so the signature agrees with
 * the values handed back beside it. Sha1Hex does the hashing. The services configuration is read
 * on each call, and nothing is kept here between calls.
 */
#include "Game/Online/ZNRestAPISecurity.h"

#include "Game/ZN/ZNText.h"
#include "Game/ZN/ZNTimeHelper.h"
#include "Managed/VelmoEngine/Random.h"
#include "Runtime/Platform/iOS/ServicesConfig.h"

#include <openssl/sha.h>

#include <cmath>
#include <cstdio>

using System::String;
using ZN::Str;
using ZN::View;
using ZN::ZNRestAPISecurity;
using ZN::ZNTimeHelper;

NABRIX_DEFINE_CLASS(ZNRestAPISecurity, System::Object, "Game", "ZN", "ZNRestAPISecurity")
{
    // Both overloads share one name, so the cast selects by parameter list which one is
    // registered.
    b.Method<static_cast<nabrix::ArrayOf<String*>* (*)(String*)>(&ZNRestAPISecurity::GenerateZNSecurityKey)>(
        "GenerateZNSecurityKey");
    b.Method<static_cast<nabrix::ArrayOf<String*>* (*)()>(&ZNRestAPISecurity::GenerateZNSecurityKey)>(
        "GenerateZNSecurityKey");
}

std::string ZNRestAPISecurity::Sha1Hex(std::u16string_view message)
{
    std::string ascii;
    ascii.reserve(message.size());
    // Works per UTF-16 unit, so a character stored as a surrogate pair becomes two question marks.
    for (char16_t c : message)
        ascii.push_back(c < 0x80 ? static_cast<char>(c) : '?');
    unsigned char digest[SHA_DIGEST_LENGTH];
    SHA1(reinterpret_cast<const unsigned char*>(ascii.data()), ascii.size(), digest);
    static const char kHex[] = "0123456789abcdef";
    std::string out;
    for (unsigned char byte : digest)
    {
        out.push_back(kHex[byte >> 4]);
        out.push_back(kHex[byte & 15]);
    }
    return out;
}

nabrix::ArrayOf<String*>* ZNRestAPISecurity::GenerateZNSecurityKey(String* userID)
{
    const ServicesConfig& config = GetServicesConfig();
    if (!config.HasSigning())
        return nullptr;
    const double t = ZNTimeHelper::get_currentTimestamp();
    // With 60-second buckets and four entries, t = 330 gives 5.5, which wraps to 1.5 and truncates
    // to index 1. A zero or negative result uses entry 0.
    const double bucket = std::fmod(t / config.signingBucketSeconds, (double)config.signingTable.size());
    size_t index = bucket > 0.0 ? static_cast<size_t>(bucket) : 0;
    if (index >= config.signingTable.size())
        index = config.signingTable.size() - 1;
    const int32_t r = VelmoEngine::Random::Range(config.signingRandomMin, config.signingRandomMax);
    const std::string random = std::to_string(r);

    std::u16string message;
    for (char c : config.signingTable[index] + random + config.signingCompanion)
        message.push_back(static_cast<unsigned char>(c));
    message += View(userID);

    char time[40];
    // Fifteen significant digits with trailing zeros dropped: 1700000000.123456 becomes
    // 1700000000.12346, while 1700000000.5 keeps its single decimal.
    std::snprintf(time, sizeof time, "%.15G", t);
    auto* values = nabrix::ArrayOf<String*>::New(3);
    (*values)[0] = Str(Sha1Hex(message));
    (*values)[1] = Str(random);
    (*values)[2] = Str(time);
    return values;
}

nabrix::ArrayOf<String*>* ZNRestAPISecurity::GenerateZNSecurityKey()
{
    return GenerateZNSecurityKey(nabrix::StringEmpty());
}
