// libFuzzer target: stored files through the encrypted-storage reader. The
// input is stored as a table file and read back by the data IO manager
// (plain or encrypted, damaged bodies reading as missing), and decrypted
// directly behind the header so mutations reach the cipher: a body that
// decrypts must encrypt back to itself, and any bytes must survive an
// encryption and a decryption.
// Built only with -DVELMO_FUZZ=ON; run it with scripts/fuzz EncryptedStorage.
#include "Game/Data/DataIOManager.h"
#include "Game/ZN/ZNDebug.h"
#include "Game/ZN/ZNSecurity.h"
#include "Runtime/Core/Logging.h"
#include "Runtime/Core/MainThread.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Tests/Support/FuzzLog.h"
#include "Tests/Support/TestTemporary.h"

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

namespace
{
using ZN::ZNSecurity;
using Bytes = nabrix::ArrayOf<uint8_t>;

std::string g_Stored;

Bytes* Array(const uint8_t* data, size_t size)
{
    Bytes* bytes = Bytes::New((int32_t)size);
    if (size)
        memcpy(bytes->Items(), data, size);
    return bytes;
}

bool Same(Bytes* a, Bytes* b)
{
    return a != nullptr && b != nullptr && a->Length() == b->Length() &&
           memcmp(a->Items(), b->Items(), (size_t)a->Length()) == 0;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SetLogRedirectCallback(&DiscardFuzzLogText);
    std::string folder = TestTemporaryPath("velmo-storage-fuzz-XXXXXX");
    if (mkdtemp(folder.data()) == nullptr)
        std::abort();
    setenv("VELMO_USER_DATA", folder.c_str(), 1);
    g_Stored = std::string(folder) + "/Documents/RVFuzz.rvd";
    SetCurrentThreadAsMainThread();
    InitializeScriptingRuntime();
    ZN::ZNDebug::isDebug = false;
    ZN::ZNDebug::isCoreDebug = false;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1 << 20))
        return 0;
    // Stored as the file of the table "Fuzz", then read back.
    if (GameData::DataIOManager::SaveFileToStorage(nabrix::StringNewUtf8("Fuzz"), Array(data, size),
                                                   nabrix::StringNewUtf8("RV"),
                                                   nabrix::StringNewUtf8(".rvd")))
    {
        // Saves encrypt: overwrite with the raw bytes so the reader meets them.
        if (FILE* file = fopen(g_Stored.c_str(), "wb"))
        {
            if (size)
                fwrite(data, 1, size, file);
            fclose(file);
        }
        ZN::RowList* rows = nullptr;
        GameData::DataIOManager::LoadForUser(nabrix::StringNewUtf8("Fuzz"), rows);
        GameData::DataIOManager::LoadCSVFromStorage(nabrix::StringNewUtf8("Fuzz"));
    }

    // The same bytes as an encrypted body.
    Bytes* file = Bytes::New((int32_t)size + 4);
    const uint8_t header[4] = {0x5A, 0x4E, 0x80, 0x52};
    memcpy(file->Items(), header, 4);
    if (size)
        memcpy(file->Items() + 4, data, size);
    if (Bytes* plain = ZNSecurity::DecryptBytesByZNAES(file))
    {
        if (!Same(ZNSecurity::EncryptBytesByZNAES(plain), file))
            std::abort();
    }
    if (!Same(ZNSecurity::DecryptBytesByZNAES(ZNSecurity::EncryptBytesByZNAES(Array(data, size))),
              Array(data, size)))
        std::abort();
    return 0;
}
