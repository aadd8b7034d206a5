#pragma once
// Signing of the in-house REST requests. A signature is the lower-case
// hexadecimal SHA-1 of a signing-table entry (chosen by the time bucket the
// current timestamp falls in), a random number, the companion string and
// the user's id; the server holds the same table and companion string and
// recomputes it. Table, companion string, bucket length and random range
// come from the services configuration and are never logged.
#include "Platform/Nabrix/Corlib/Corlib.h"

#include <string>

namespace ZN
{
struct ZNRestAPISecurity : System::Object
{
    NABRIX_CLASS_BODY(ZNRestAPISecurity);

    // { signature, random number, timestamp text }; null when signing is not
    // configured.
    static nabrix::ArrayOf<System::String*>* GenerateZNSecurityKey(System::String* userID);
    // Signs with no user: the same as with the empty id.
    static nabrix::ArrayOf<System::String*>* GenerateZNSecurityKey();

    // The signature of one message (SHA-1 of its ASCII bytes, a character
    // outside ASCII counting as "?"), 40 lower-case hexadecimal digits.
    static std::string Sha1Hex(std::u16string_view message);
};
} // namespace ZN
