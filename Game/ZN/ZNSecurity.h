#pragma once
// ZN.ZNSecurity: the AES layer over stored files. An encrypted file is the
// four bytes "ZN", 0x80, "R" followed by the content encrypted with AES-256
// in ECB mode with PKCS#7 padding under the storage key, a build setting
// (VELMO_GAME_STORAGE_KEY, 32 ASCII bytes) shared by every install and file.
// Anything not longer than the header, or not starting with it, is plain.
//
// Stored tables are written checked: the header, the marker "ZNC1" (outside
// the cipher text, so a reader tells the formats apart), then, under the
// same AES layer, the content followed by its HMAC-SHA-256 under a key
// derived from the storage key. ECB alone would let a changed byte decrypt
// into silently different content; the check refuses it.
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

    // The header and the marker start the bytes.
    static bool IsCheckedByZNAES(nabrix::ArrayOf<uint8_t>* bytes);
    // The header, the marker and the cipher text of the content and its check
    // (8 + 16 * ((n + 32) / 16 + 1) bytes for n bytes of content).
    static nabrix::ArrayOf<uint8_t>* EncryptCheckedBytesByZNAES(nabrix::ArrayOf<uint8_t>* bytes);
    // The content; null (with a warning) when the bytes are too short, not
    // whole blocks, or their padding or check fails.
    static nabrix::ArrayOf<uint8_t>* DecryptCheckedBytesByZNAES(nabrix::ArrayOf<uint8_t>* bytes);
    // True when the last 32 bytes of the content are the check of the bytes
    // before them: the content of a checked file that lost its marker, which
    // otherwise reads as an older file with 32 stray bytes at its end.
    // Native only.
    static bool EndsWithItsCheck(const uint8_t* content, size_t length);
};
} // namespace ZN
