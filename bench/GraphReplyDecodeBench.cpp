// A 1 MiB Graph API friend-list reply decoded into the services' tables and
// lists (managed objects built straight from nlohmann-json's events)
// against nlohmann-json's own parse into its document. Target: decoding
// into tables takes at most 3 times the plain parse.
#include <benchmark/benchmark.h>

#include "Game/Online/ZNRestAPI.h"
#include "Runtime/Core/MainThread.h"
#include "Runtime/Scripting/ScriptingRuntime.h"

#include <nlohmann/json.hpp>

#include <string>

namespace
{
// The text is built once, on the first call, and kept in a function-local static. Both benchmarks
// fetch it before their loops, so they read the same bytes and the building is never timed.
const std::string& GraphReply()
{
    static const std::string reply = []
    {
        std::string text = "{\"data\":[";
        // The size is tested before an entry is added, so the text passes 1,048,576 bytes by less
        // than one entry, plus the closing paging part.
        for (int i = 0; text.size() < (1u << 20); ++i)
        {
            const std::string id = std::to_string(100000 + i);
            // The comma goes in front of each entry but the first, which leaves no trailing comma
            // to break the JSON. The first id is 100000.
            text += (i > 0 ? "," : "") + std::string("{\"id\":\"") + id + "\",\"name\":\"Friend " + id +
                    "\",\"first_name\":\"Friend\",\"last_name\":\"N" + id +
                    "\",\"installed\":true,\"link\":\"https://www.facebook.com/" + id +
                    "\",\"picture\":{\"data\":{\"is_silhouette\":false,\"url\":\"https://graph.example/" +
                    id + "/picture?width=50\"}}}";
        }
        return text + "],\"paging\":{\"next\":\"https://graph.example/next\"}}";
    }();
    return reply;
}

// The static's initializer runs once per process, so repeated runs of the benchmark don't start
// the runtime again. The calling thread is registered as the main thread first.
void StartRuntime()
{
    static const bool started = []
    {
        SetCurrentThreadAsMainThread();
        InitializeScriptingRuntime();
        return true;
    }();
    (void)started;
}

void NlohmannParse(benchmark::State& state)
{
    const std::string& reply = GraphReply();
    for (auto _ : state)
    {
        nlohmann::json document = nlohmann::json::parse(reply);
        benchmark::DoNotOptimize(document);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * reply.size()));
}
BENCHMARK(NlohmannParse)->Unit(benchmark::kMillisecond);

void DecodeIntoTables(benchmark::State& state)
{
    StartRuntime();
    const std::string& reply = GraphReply();
    for (auto _ : state)
    {
        System::Object* decoded = ZN::DecodeJsonUtf8(reply.data(), reply.size());
        benchmark::DoNotOptimize(decoded);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * reply.size()));
}
BENCHMARK(DecodeIntoTables)->Unit(benchmark::kMillisecond);
} // namespace
