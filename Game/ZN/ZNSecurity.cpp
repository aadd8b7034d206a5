#include "Game/ZN/ZNSecurity.h"

#include "Game/ZN/ZNDebug.h"
#include "Game/ZN/ZNText.h"

#include <cstring>
#include <memory>
#include <openssl/evp.h>

using ZN::ZNSecurity;

#ifndef VELMO_GAME_STORAGE_KEY
#error "VELMO_GAME_STORAGE_KEY is a build setting (CMake cache variable of the same name)"
#endif

namespace
{
constexpr uint8_t kHeader[4] = {0x5A, 0x4E, 0x80, 0x52};
constexpr char kKey[] = VELMO_GAME_STORAGE_KEY;
static_assert(sizeof(kKey) == 33, "the storage key is 32 ASCII bytes");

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
    if (EVP_CipherInit_ex(context.get(), EVP_aes_256_ecb(), nullptr, reinterpret_cast<const uint8_t*>(kKey),
                          nullptr, encrypt ? 1 : 0) != 1)
        return false;
    EVP_CIPHER_CTX_set_padding(context.get(), 1);
    out.reset(new uint8_t[(size_t)length + 16]);
    int written = 0, final = 0;
    if (EVP_CipherUpdate(context.get(), out.get(), &written, in, length) != 1)
        return false;
    if (EVP_CipherFinal_ex(context.get(), out.get() + written, &final) != 1)
        return false;
    outLength = written + final;
    return true;
}
} // namespace

NABRIX_DEFINE_CLASS(ZNSecurity, System::Object, "Game", "ZN", "ZNSecurity")
{
    b.Flags(nabrix::kTypeAttrAbstract | nabrix::kTypeAttrSealed);
    b.Method<&ZNSecurity::IsEncryptedByZNAES>("IsEncryptedByZNAES");
    b.Method<&ZNSecurity::EncryptBytesByZNAES>("EncryptBytesByZNAES");
    b.Method<&ZNSecurity::DecryptBytesByZNAES>("DecryptBytesByZNAES");
}

bool ZNSecurity::IsEncryptedByZNAES(nabrix::ArrayOf<uint8_t>* bytes)
{
    if (bytes == nullptr || bytes->Length() <= (int32_t)sizeof(kHeader))
        return false;
    return memcmp(bytes->Items(), kHeader, sizeof(kHeader)) == 0;
}

nabrix::ArrayOf<uint8_t>* ZNSecurity::EncryptBytesByZNAES(nabrix::ArrayOf<uint8_t>* bytes)
{
    nabrix::Checked(bytes);
    std::unique_ptr<uint8_t[]> cipher;
    int length = 0;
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
    if (bodyLength <= 0 || bodyLength % 16 != 0 ||
        !Transform(false, bytes->Items() + sizeof(kHeader), bodyLength, plain, length))
    {
        ZNDebug::CoreLogWarning(
            ZN::Str("ZNSecurity.DecryptBytesByZNAES : the data is damaged and cannot be read."));
        return nullptr;
    }
    auto* result = nabrix::ArrayOf<uint8_t>::New(length);
    if (length > 0)
        memcpy(result->Items(), plain.get(), (size_t)length);
    return result;
}
