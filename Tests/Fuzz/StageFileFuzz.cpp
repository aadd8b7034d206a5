// libFuzzer target: stage files through the stage file reader. A read either
// fails with a managed exception or fills records whose cells all lie on the
// stage. Built only with -DVELMO_FUZZ=ON; run it with scripts/fuzz StageFile.
#include "Game/MapFiles/StageFile.h"
#include "Game/ZN/ZNText.h"
#include "Runtime/Core/Logging.h"
#include "Runtime/Core/MainThread.h"
#include "Runtime/Scripting/ScriptingRuntime.h"

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace
{
using namespace GameMapFiles;

int ConsumeConsoleText(int, const char*, va_list)
{
    return 0;
}

struct Size
{
    int w, h;
};

void CheckCell(System::String* cell, Size size)
{
    const std::string text = ZN::Utf8(cell);
    const size_t comma = text.find(',');
    if (comma == std::string::npos)
        std::abort();
    const int x = std::atoi(text.substr(0, comma).c_str());
    const int y = std::atoi(text.substr(comma + 1).c_str());
    if (x < 0 || y < 0 || x >= size.w || y >= size.h)
        std::abort();
}

template <class T> void CheckPositions(System::Collections::Generic::List<T*>* list, Size size)
{
    if (list->get_Count() > StageFile::kMaxElementsPerKind)
        std::abort();
    for (int32_t i = 0; i < list->get_Count(); ++i)
        CheckCell(list->get_Item(i)->_position, size);
}

struct CountingSink : StageFileSink
{
    int triggers = 0;
    void OnHiddenTrigger(float, float, int32_t) override { ++triggers; }
};
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SetLogRedirectCallback(&ConsumeConsoleText);
    SetCurrentThreadAsMainThread();
    InitializeScriptingRuntime();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    System::String* text = nabrix::StringNewUtf8(reinterpret_cast<const char*>(data), size);
    auto* stage = nabrix::New<StageData>();
    CountingSink sink;
    try
    {
        StageFile::Read(text, stage, ZN::Str("fuzz"), &sink);
    }
    catch (const nabrix::ManagedException&)
    {
        return 0;
    }
    const std::string sides = ZN::Utf8(stage->_stageSize);
    const Size grid{std::atoi(sides.c_str()), std::atoi(sides.substr(sides.find(',') + 1).c_str())};
    if (stage->_stageID < 1 || grid.w < 1 || grid.w > 128 || grid.h < 1 || grid.h > 128)
        std::abort();
    CheckCell(stage->_startPos, grid);
    CheckCell(stage->_endPos, grid);
    CheckPositions(stage->_checkpoints.Get(), grid);
    CheckPositions(stage->_zombies.Get(), grid);
    CheckPositions(stage->_hiddens.Get(), grid);
    CheckPositions(stage->_obstacles.Get(), grid);
    CheckPositions(stage->_fences.Get(), grid);
    CheckPositions(stage->_traps.Get(), grid);
    CheckPositions(stage->_doors.Get(), grid);
    CheckPositions(stage->_specials.Get(), grid);
    CheckPositions(stage->_items.Get(), grid);
    CheckPositions(stage->_tiles.Get(), grid);
    CheckPositions(stage->_collections.Get(), grid);
    return 0;
}
