// libFuzzer target: files as the content server sends them through the
// content check. The first byte picks the file (a table of each kind, a
// stage file, a stage-spot file, the version), the rest is the answer. A
// file the check passes must be text that reads back as what its kind
// needs: a table with at least one row; one it refuses must give a reason.
// Built only with -DVELMO_FUZZ=ON; run it with scripts/fuzz DownloadedContent.
#include "Game/Data/LoadCMS.h"
#include "Game/ZN/ZNDebug.h"
#include "Game/ZN/ZNStringParser.h"
#include "Game/ZN/ZNText.h"
#include "Runtime/Core/Logging.h"
#include "Runtime/Core/MainThread.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Tests/Support/FuzzLog.h"

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
const char* const kFiles[] = {
    "RVArtData.rvd",         "RVEpisodeData.rvd",   "RVMissionData.rvd",   "RVBubbleData.rvd",
    "RVCutSceneData.rvd",    "RVIngameTipData.rvd", "RVLocalText_Eng.rvd", "RVStageData_3.rvx",
    "RVStageSpotData_1.rvx", "RVVersion.rvd",
};
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SetLogRedirectCallback(&DiscardFuzzLogText);
    SetCurrentThreadAsMainThread();
    InitializeScriptingRuntime();
    ZN::ZNDebug::isDebug = false;
    ZN::ZNDebug::isCoreDebug = false;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The transport stops larger answers before they reach the check.
    if (size < 1 || size > (size_t)GameData::LoadCMS::kMaxAnswerBytes + 1)
        return 0;
    const std::string file = kFiles[data[0] % (sizeof kFiles / sizeof kFiles[0])];
    auto* bytes = nabrix::ArrayOf<uint8_t>::New((int32_t)size - 1);
    if (size > 1)
        memcpy(bytes->Items(), data + 1, size - 1);
    System::String* reason = nullptr;
    System::String* text = GameData::LoadCMS::CheckDownloadedFile(ZN::Str(file), bytes, reason);
    if (text == nullptr)
    {
        if (reason == nullptr || reason->get_Length() == 0)
            std::abort(); // a refusal always says why
        return 0;
    }
    if (file.size() > 4 && file.compare(file.size() - 4, 4, ".rvd") == 0 && file != "RVVersion.rvd")
    {
        ZN::RowList* rows = nullptr;
        if (!ZN::ZNStringParser::ParseCSVToTableList(text, rows) || rows->get_Count() == 0)
            std::abort(); // a passed table reads, with rows
    }
    return 0;
}
