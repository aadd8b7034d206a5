// The table reader at its limits: the worst table it still reads (262,144
// one-cell rows, the cell limit) and the refusal of a million one-cell rows
// (the row limit, past the cell limit), which is refused before any row is
// made. Targets: the largest table read stays under 1 s; a refusal costs
// under 100 ms.
#include <benchmark/benchmark.h>

#include "Game/ZN/ZNDebug.h"
#include "Game/ZN/ZNStringParser.h"
#include "Runtime/Core/Logging.h"
#include "Runtime/Core/MainThread.h"
#include "Runtime/Scripting/ScriptingRuntime.h"

#include <cstdarg>
#include <string>

namespace
{
int Quiet(int, const char*, va_list)
{
    return 0;
}

void StartRuntime()
{
    static const bool started = []
    {
        SetLogRedirectCallback(&Quiet);
        SetCurrentThreadAsMainThread();
        InitializeScriptingRuntime();
        ZN::ZNDebug::isDebug = false;
        ZN::ZNDebug::isCoreDebug = false;
        return true;
    }();
    (void)started;
}

System::String* OneCellRows(size_t rows)
{
    std::string text = "c";
    for (size_t i = 0; i < rows; ++i)
        text += "\nx";
    return nabrix::StringNewUtf8(text.data(), text.size());
}

void ReadAtTheCellLimit(benchmark::State& state)
{
    StartRuntime();
    System::String* text = OneCellRows(ZN::ZNStringParser::kMaxTableCells);
    for (auto _ : state)
    {
        ZN::RowList* rows = nullptr;
        if (!ZN::ZNStringParser::ParseCSVToTableList(text, rows))
            state.SkipWithError("the table at the cell limit was refused");
        benchmark::DoNotOptimize(rows);
    }
}
BENCHMARK(ReadAtTheCellLimit)->Unit(benchmark::kMillisecond)->Iterations(3);

void RefuseAMillionRows(benchmark::State& state)
{
    StartRuntime();
    System::String* text = OneCellRows(ZN::ZNStringParser::kMaxTableRows);
    for (auto _ : state)
    {
        ZN::RowList* rows = nullptr;
        if (ZN::ZNStringParser::ParseCSVToTableList(text, rows))
            state.SkipWithError("a million one-cell rows were read");
        benchmark::DoNotOptimize(rows);
    }
}
BENCHMARK(RefuseAMillionRows)->Unit(benchmark::kMillisecond)->Iterations(3);
} // namespace
