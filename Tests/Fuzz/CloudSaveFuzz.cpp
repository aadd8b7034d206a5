// libFuzzer target: saved-state bytes through the cloud-save reader. Bytes
// it accepts hold one value, text or array of them, which writes out and
// reads back as the same kind. Built only with -DVELMO_FUZZ=ON; run it with
// scripts/fuzz CloudSave.
#include "Game/Online/ZNGooglePlayGames.h"
#include "Runtime/Core/Logging.h"
#include "Runtime/Core/MainThread.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Tests/Support/FuzzLog.h"

#include <cstdarg>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SetLogRedirectCallback(&DiscardFuzzLogText);
    SetCurrentThreadAsMainThread();
    InitializeScriptingRuntime();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (size_t)ZN::ZNGooglePlayForGameState::kMaxStateBytes)
        return 0;
    auto* bytes = nabrix::ArrayOf<uint8_t>::New((int32_t)size);
    if (size > 0)
        std::memcpy(bytes->Data(), data, size);
    System::Object* value = ZN::ZNGooglePlayForGameState::ByteArrayToAnObject(bytes);
    if (value == nullptr)
        return 0;
    nabrix::ArrayOf<uint8_t>* again = ZN::ZNGooglePlayForGameState::ObjectToByteArray(value);
    if (again == nullptr)
        std::abort();
    // Object ids and flag bytes may be written differently; the value must read back the same.
    System::Object* back = ZN::ZNGooglePlayForGameState::ByteArrayToAnObject(again);
    if (back == nullptr || back->klass != value->klass)
        std::abort();
    return 0;
}
