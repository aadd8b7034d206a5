// Loading a level of 10,000 game objects, each with a transform and a script
// component, through the preload manager (loading thread, then activation on
// the main thread), against a plain memcpy of the level file's bytes.
#include "Runtime/Core/FileUtilities.h"
#include "Runtime/Core/MainThread.h"
#include "Runtime/Loading/LevelPreloadOperation.h"
#include "Runtime/Loading/PreloadManager.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Runtime/Serialization/PathNamePersistentManager.h"
#include "Runtime/Serialization/PersistentManager.h"
#include "Tests/Support/EngineClassesForTesting.h"
#include "Tests/Support/LogCapture.h"
#include "tools/SerializedFileWriter/LevelFileWriter.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
// Measures loading a generated level file beside copying the same number of bytes in memory. Both
// benchmarks share the one BenchLevel behind Level(), which writes the file into a temporary
// folder on first use and removes it at process exit. The load benchmark starts each pass with the
// previous pass's game objects destroyed, while the copy benchmark reads the file once and then
// works only on its buffers.
const int kGameObjects = 10000;

struct BenchLevel
{
    std::string folder;
    std::string path;
    size_t fileSize = 0;

    BenchLevel()
    {
        SetCurrentThreadAsMainThread();
        StartScriptingEngineClasses();
        char pattern[] = "/tmp/velmo-levelbench-XXXXXX";
        // mkdtemp writes the chosen name over the X characters, so the pattern has to be a
        // writable array and not a pointer to a literal.
        folder = mkdtemp(pattern);
        SetBaseFolder(folder);
        CreatePathNamePersistentManager();
        LogCapture quiet;
        for (int i = 0; i < kGameObjects; i++)
            CreateGameObject("bench", "Transform", "ScriptBehaviour", nullptr);
        std::vector<Object*> objects;
        CollectRuntimeObjects(kClassIDObject, objects);
        path = "benchlevel";
        WriteObjectsToFile(folder + "/" + path, objects);
        fileSize = (size_t)GetFileLength(folder + "/" + path);
        // The objects served only to fill the file; they go now so that the first timed load does
        // not run beside them.
        DestroyAll();
    }
    ~BenchLevel()
    {
        DestroyPreloadManager();
        DestroyAll();
        DestroyPersistentManager();
        ClearBaseFolder();
        // With an error code passed in, a failed removal is reported there instead of being thrown
        // out of the destructor.
        std::error_code error;
        std::filesystem::remove_all(folder, error);
    }
    static void DestroyAll()
    {
        std::vector<Object*> all;
        Object::FindObjectsOfType(kClassIDGameObject, &all);
        for (Object* object : all)
        {
            if (Object::FindLoadedObject(object->GetInstanceID()) != nullptr)
                DestroyObjectWithChecks(object);
        }
    }
};

BenchLevel& Level()
{
    static BenchLevel level;
    return level;
}

void BM_LoadLevel(benchmark::State& state)
{
    BenchLevel& level = Level();
    LogCapture quiet;
    for (auto _ : state)
    {
        PreloadLevelOperation* operation =
            LoadLevelAsync(level.path, "", -1, kLoadLevelAdditive, kLoadLevelCompleteInOneStep);
        GetPreloadManager().CompleteAllOperations();
        operation->Release();
        // Destroying the loaded objects is not part of loading, so the clock stops for it.
        state.PauseTiming();
        BenchLevel::DestroyAll();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kGameObjects);
    state.SetBytesProcessed(state.iterations() * (int64_t)level.fileSize);
    // kIsRate divides the total by the elapsed time: 5 iterations in 2 seconds give 50,000 / 2 =
    // 25,000 objects a second.
    state.counters["objects/s"] =
        benchmark::Counter((double)kGameObjects * (double)state.iterations(), benchmark::Counter::kIsRate);
}
// Wall time is used because part of the work runs on the loading thread, which the main thread's
// CPU time would not show.
BENCHMARK(BM_LoadLevel)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_MemcpyLevelFile(benchmark::State& state)
{
    BenchLevel& level = Level();
    std::vector<uint8_t> file(level.fileSize);
    ReadFileIntoBuffer(level.folder + "/" + level.path, file.data(), file.size());
    std::vector<uint8_t> copy(level.fileSize);
    for (auto _ : state)
    {
        std::memcpy(copy.data(), file.data(), file.size());
        // Together these two calls make the copied bytes count as used; without them the compiler
        // could drop the repeated copy.
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * (int64_t)level.fileSize);
}
BENCHMARK(BM_MemcpyLevelFile);
} // namespace
