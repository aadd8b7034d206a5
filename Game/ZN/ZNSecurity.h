#pragma once
// ZN.ZNSecurity: the AES layer over stored files. An encrypted file is the
// four bytes "ZN", 0x80, "R" followed by the content encrypted with AES-256
// in ECB mode with PKCS#7 padding under the storage key, a build setting
// (VELMO_GAME_STORAGE_KEY, 32 ASCII bytes) shared by every install and file.
// Anything not longer than the header, or not starting with it, is plain.
#include "Platform/Nabrix/Corlib/Corlib.h"

namespace ZN
{
struct ZNSecurity : System::Object
{
    NABRIX_CLASS_BODY(ZNSecurity);

    static bool IsEncryptedByZNAES(nabrix::ArrayOf<uint8_t>* bytes);
    // The header followed by the cipher text (4 + 16 * (n / 16 + 1) bytes).
    static nabrix::ArrayOf<uint8_t>* EncryptBytesByZNAES(nabrix::ArrayOf<uint8_t>* bytes);
    // The plain content; null (with a warning) when the body is damaged: not
    // a whole number of blocks, or padding that does not check.
    static nabrix::ArrayOf<uint8_t>* DecryptBytesByZNAES(nabrix::ArrayOf<uint8_t>* bytes);
};
} // namespace ZN
