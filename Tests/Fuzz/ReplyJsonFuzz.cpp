// libFuzzer target: service replies through the JSON decoder. Whatever the
// bytes, decoding ends without a crash; a text it decodes is JSON by
// nlohmann-json's own check. Built only with -DVELMO_FUZZ=ON; run it with
// scripts/fuzz ReplyJson.
#include "Game/Online/ZNRestAPI.h"
#include "Runtime/Core/Logging.h"
#include "Runtime/Core/MainThread.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Tests/Support/FuzzLog.h"

#include <nlohmann/json.hpp>

#include <cstdarg>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SetLogRedirectCallback(&DiscardFuzzLogText);
    SetCurrentThreadAsMainThread();
    InitializeScriptingRuntime();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const char* text = reinterpret_cast<const char*>(data);
    System::Object* value = ZN::DecodeJsonUtf8(text, size);
    if (value != nullptr && !nlohmann::json::accept(text, text + size))
        std::abort();
    return 0;
}
