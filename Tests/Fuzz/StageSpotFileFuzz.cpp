// libFuzzer target: stage-spot documents through the stage-spot reader (the
// editor's and the stage-select screen's): the episode, the grid size and
// the spots either read or fail with a managed exception; a grid is 1 to 128
// tiles a side and no document hands on more than 256 spots. Built only
// with -DVELMO_FUZZ=ON; run it with scripts/fuzz StageSpotFile.
#include "Game/MapFiles/StageSpotFile.h"
#include "Runtime/Core/Logging.h"
#include "Runtime/Core/MainThread.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Tests/Support/FuzzLog.h"

#include <cstdarg>
#include <cstddef>
#include <cstdint>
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
    System::String* text = nabrix::StringNewUtf8(reinterpret_cast<const char*>(data), size);
    try
    {
        GameMapFiles::ReadStageSpotEpisode(text);
    }
    catch (const nabrix::ManagedException&)
    {
    }
    try
    {
        auto [w, h] = GameMapFiles::ReadStageSpotSize(text);
        if (w < 1 || w > 128 || h < 1 || h > 128)
            std::abort();
    }
    catch (const nabrix::ManagedException&)
    {
    }
    int spots = 0;
    try
    {
        GameMapFiles::ReadStageSpots(text, [&](const GameMapFiles::StageSpotFields&) { ++spots; });
    }
    catch (const nabrix::ManagedException&)
    {
    }
    if (spots > GameMapFiles::kMaxStageSpotsPerFile)
        std::abort();
    return 0;
}
