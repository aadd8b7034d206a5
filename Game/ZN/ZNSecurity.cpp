/*
 * Encrypts and decrypts byte arrays with AES-256 in two layouts that start with the same header.
 * The first is the header and the cipher text; the checked one adds a marker and encrypts the
 * content together with a 32-byte HMAC-SHA-256 of it. Unreadable input makes the decrypt methods
 * log a warning and return null, while a failed encryption raises an exception. IsEncryptedByZNAES
 * looks at the header alone and also accepts checked data, so code that handles both layouts must
 * ask IsCheckedByZNAES first.
 */
#include "Game/ZN/ZNSecurity.h"

#include "Game/ZN/ZNDebug.h"
#include "Game/ZN/ZNText.h"

#include <cstring>
#include <memory>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/sha.h>
#include <string>

using ZN::ZNSecurity;

#ifndef VELMO_GAME_STORAGE_KEY
#error "VELMO_GAME_STORAGE_KEY is a build setting (CMake cache variable of the same name)"
#endif

namespace
{
// Stored data is recognised by these bytes and the marker below; changing either makes existing
// data unreadable to the matching tests.
constexpr uint8_t kHeader[4] = {0x5A, 0x4E, 0x80, 0x52};
constexpr uint8_t kCheckedMarker[4] = {'Z', 'N', 'C', '1'};
constexpr size_t kCheckSize = 32; // HMAC-SHA-256
constexpr char kKey[] = VELMO_GAME_STORAGE_KEY;
// sizeof counts the closing zero, hence 33. AES-256 reads exactly 32 key bytes, so a shorter key
// would be read past its end.
static_assert(sizeof(kKey) == 33, "the storage key is 32 ASCII bytes");

// Frees the context on each of Transform's early returns.
struct CipherDeleter
{
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};

// One final transform of the whole input; false when OpenSSL refuses it.
bool Transform(bool encrypt, const uint8_t* in, int length, std::unique_ptr<uint8_t[]>& out, int& outLength)
{
    std::unique_ptr<EVP_CIPHER_CTX, CipherDeleter> context(EVP_CIPHER_CTX_new());
    if (!context)
        return false;
    // ECB mode takes no initialisation vector, so that argument is null.
    if (EVP_CipherInit_ex(context.get(), EVP_aes_256_ecb(), nullptr, reinterpret_cast<const uint8_t*>(kKey),
                          nullptr, encrypt ? 1 : 0) != 1)
        return false;
    EVP_CIPHER_CTX_set_padding(context.get(), 1);
    // Padding adds 1 to 16 bytes: 20 bytes become 32, and 16 also become 32. One extra block is
    // therefore always enough.
    out.reset(new uint8_t[(size_t)length + 16]);
    int written = 0, final = 0;
    if (EVP_CipherUpdate(context.get(), out.get(), &written, in, length) != 1)
        return false;
    // The final step writes behind what the update wrote. When decrypting, it also tests the
    // padding, so damaged data or a wrong key usually fails here. outLength is set only after
    // success.
    if (EVP_CipherFinal_ex(context.get(), out.get() + written, &final) != 1)
        return false;
    outLength = written + final;
    return true;
}

// The check's key: SHA-256 of a label and the storage key, so the MAC key
// is never the encryption key itself.
const uint8_t* CheckKey()
{
    static uint8_t key[SHA256_DIGEST_LENGTH];
    // A local static is initialised once even when several threads arrive together, so the key is
    // complete before anyone reads it. Changing the label makes existing checks fail.
    static const bool made = []
    {
        static const char kLabel[] = "ZN stored table check";
        std::string material(kLabel);
        material.append(kKey, sizeof(kKey) - 1);
        SHA256(reinterpret_cast<const uint8_t*>(material.data()), material.size(), key);
        return true;
    }();
    (void)made;
    return key;
}

// The marker and the content go into the check, so a body cannot be moved
// into a file of the other format.
void Check(const uint8_t* content, size_t length, uint8_t out[kCheckSize])
{
    std::string message(reinterpret_cast<const char*>(kCheckedMarker), sizeof(kCheckedMarker));
    message.append(reinterpret_cast<const char*>(content), length);
    unsigned int outLength = 0;
    // The HMAC fills all 32 bytes of out. For empty content it covers the marker alone.
    HMAC(EVP_sha256(), CheckKey(), SHA256_DIGEST_LENGTH, reinterpret_cast<const uint8_t*>(message.data()),
         message.size(), out, &outLength);
}

// The warning obeys ZNDebug::isCoreDebug; with that switch off, only the null result shows the
// failure.
void WarnDamaged(const char* who)
{
    std::string text(who);
    text.append(" : the data is damaged and cannot be read.");
    ZN::ZNDebug::CoreLogWarning(ZN::Str(text));
}
} // namespace

NABRIX_DEFINE_CLASS(ZNSecurity, System::Object, "Game", "ZN", "ZNSecurity")
{
    b.Flags(nabrix::kTypeAttrAbstract | nabrix::kTypeAttrSealed);
    b.Method<&ZNSecurity::IsEncryptedByZNAES>("IsEncryptedByZNAES");
    b.Method<&ZNSecurity::EncryptBytesByZNAES>("EncryptBytesByZNAES");
    b.Method<&ZNSecurity::DecryptBytesByZNAES>("DecryptBytesByZNAES");
    b.Method<&ZNSecurity::IsCheckedByZNAES>("IsCheckedByZNAES");
    b.Method<&ZNSecurity::EncryptCheckedBytesByZNAES>("EncryptCheckedBytesByZNAES");
    b.Method<&ZNSecurity::DecryptCheckedBytesByZNAES>("DecryptCheckedBytesByZNAES");
}

bool ZNSecurity::IsEncryptedByZNAES(nabrix::ArrayOf<uint8_t>* bytes)
{
    // Needs at least one byte behind the header.
    if (bytes == nullptr || bytes->Length() <= (int32_t)sizeof(kHeader))
        return false;
    return memcmp(bytes->Items(), kHeader, sizeof(kHeader)) == 0;
}

nabrix::ArrayOf<uint8_t>* ZNSecurity::EncryptBytesByZNAES(nabrix::ArrayOf<uint8_t>* bytes)
{
    nabrix::Checked(bytes);
    std::unique_ptr<uint8_t[]> cipher;
    int length = 0;
    // The length is tested first, so that padding and header still fit into an int32_t. 100 bytes
    // become 112 of cipher text and an array of 116; empty input gives 20.
    if (bytes->Length() > INT32_MAX - 64 || !Transform(true, bytes->Items(), bytes->Length(), cipher, length))
        nabrix::RaiseNamed("System", "InvalidOperationException", "AES encryption failed.");
    auto* result = nabrix::ArrayOf<uint8_t>::New((int32_t)sizeof(kHeader) + length);
    memcpy(result->Items(), kHeader, sizeof(kHeader));
    memcpy(result->Items() + sizeof(kHeader), cipher.get(), (size_t)length);
    return result;
}

nabrix::ArrayOf<uint8_t>* ZNSecurity::DecryptBytesByZNAES(nabrix::ArrayOf<uint8_t>* bytes)
{
    nabrix::Checked(bytes);
    const int32_t bodyLength = bytes->Length() - (int32_t)sizeof(kHeader);
    std::unique_ptr<uint8_t[]> plain;
    int length = 0;
    // An array shorter than the header gives a negative length and stops here, before Transform.
    // The header's bytes are skipped and not compared; IsEncryptedByZNAES does that.
    if (bodyLength <= 0 || bodyLength % 16 != 0 ||
        !Transform(false, bytes->Items() + sizeof(kHeader), bodyLength, plain, length))
    {
        ZNDebug::CoreLogWarning(
            ZN::Str("ZNSecurity.DecryptBytesByZNAES : the data is damaged and cannot be read."));
        return nullptr;
    }
    // Empty content comes back as an empty array, so null always means failure.
    auto* result = nabrix::ArrayOf<uint8_t>::New(length);
    if (length > 0)
        memcpy(result->Items(), plain.get(), (size_t)length);
    return result;
}

bool ZNSecurity::IsCheckedByZNAES(nabrix::ArrayOf<uint8_t>* bytes)
{
    // Eight bytes are enough for this test, even with no body behind them;
    // DecryptCheckedBytesByZNAES rejects such data by its length.
    return bytes != nullptr && bytes->Length() >= (int32_t)(sizeof(kHeader) + sizeof(kCheckedMarker)) &&
           memcmp(bytes->Items(), kHeader, sizeof(kHeader)) == 0 &&
           memcmp(bytes->Items() + sizeof(kHeader), kCheckedMarker, sizeof(kCheckedMarker)) == 0;
}

nabrix::ArrayOf<uint8_t>* ZNSecurity::EncryptCheckedBytesByZNAES(nabrix::ArrayOf<uint8_t>* bytes)
{
    nabrix::Checked(bytes);
    if (bytes->Length() > INT32_MAX - 128)
        nabrix::RaiseNamed("System", "InvalidOperationException", "AES encryption failed.");
    std::unique_ptr<uint8_t[]> plain(new uint8_t[(size_t)bytes->Length() + kCheckSize]);
    if (bytes->Length() > 0)
        memcpy(plain.get(), bytes->Items(), (size_t)bytes->Length());
    // The check is written directly behind the content and encrypted with it. Ten bytes of content
    // make 42 of plain text, 48 of cipher text and 56 in the result.
    Check(bytes->Items(), (size_t)bytes->Length(), plain.get() + bytes->Length());
    std::unique_ptr<uint8_t[]> cipher;
    int length = 0;
    if (!Transform(true, plain.get(), bytes->Length() + (int)kCheckSize, cipher, length))
        nabrix::RaiseNamed("System", "InvalidOperationException", "AES encryption failed.");
    const size_t prefix = sizeof(kHeader) + sizeof(kCheckedMarker);
    auto* result = nabrix::ArrayOf<uint8_t>::New((int32_t)prefix + length);
    memcpy(result->Items(), kHeader, sizeof(kHeader));
    memcpy(result->Items() + sizeof(kHeader), kCheckedMarker, sizeof(kCheckedMarker));
    memcpy(result->Items() + prefix, cipher.get(), (size_t)length);
    return result;
}

nabrix::ArrayOf<uint8_t>* ZNSecurity::DecryptCheckedBytesByZNAES(nabrix::ArrayOf<uint8_t>* bytes)
{
    const char* const kWho = "ZNSecurity.DecryptCheckedBytesByZNAES";
    if (!IsCheckedByZNAES(bytes))
    {
        WarnDamaged(kWho);
        return nullptr;
    }
    const int32_t prefix = (int32_t)(sizeof(kHeader) + sizeof(kCheckedMarker));
    const int32_t bodyLength = bytes->Length() - prefix;
    std::unique_ptr<uint8_t[]> plain;
    int length = 0;
    // At least the check and one block of padding.
    if (bodyLength < (int32_t)kCheckSize + 16 || bodyLength % 16 != 0 ||
        !Transform(false, bytes->Items() + prefix, bodyLength, plain, length) || length < (int)kCheckSize)
    {
        WarnDamaged(kWho);
        return nullptr;
    }
    // The test of length above keeps this subtraction from wrapping. In the 56-byte example, 42 -
    // 32 gives back the 10 bytes of content.
    const size_t contentLength = (size_t)length - kCheckSize;
    uint8_t expected[kCheckSize];
    Check(plain.get(), contentLength, expected);
    // CRYPTO_memcmp takes the same time wherever the first difference lies. The result is
    // allocated only after a match, so content that fails the check never reaches the caller.
    if (CRYPTO_memcmp(expected, plain.get() + contentLength, kCheckSize) != 0)
    {
        WarnDamaged(kWho);
        return nullptr;
    }
    auto* result = nabrix::ArrayOf<uint8_t>::New((int32_t)contentLength);
    if (contentLength > 0)
        memcpy(result->Items(), plain.get(), contentLength);
    return result;
}

// Works on bytes that are already decrypted and takes the last 32 as the check of those before
// them: of 42 bytes, the first 10 are content. Exactly 32 bytes can pass as empty content. It is
// not registered with the managed class.
bool ZNSecurity::EndsWithItsCheck(const uint8_t* content, size_t length)
{
    if (length < kCheckSize)
        return false;
    uint8_t expected[kCheckSize];
    Check(content, length - kCheckSize, expected);
    return CRYPTO_memcmp(expected, content + length - kCheckSize, kCheckSize) == 0;
}
