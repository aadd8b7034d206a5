// Loading a hierarchy from a serialized file: a chain of N game objects with
// transforms (each the father of the next), loaded on the main thread from its
// deepest game object, and read on a loading thread then integrated. Both
// must stay linear in N (and never recurse once per level).
#include "Runtime/Core/FileUtilities.h"
#include "Runtime/Core/Thread.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Serialization/PathNamePersistentManager.h"
#include "Runtime/Serialization/PersistentManager.h"
#include "Tests/Support/EngineClassesForTesting.h"
#include "tools/SerializedFileWriter/SerializedFileWriter.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
// Copies the value's bytes as they lie in memory, so numbers land in the file in the host's byte
// order.
void Append(std::vector<uint8_t>& bytes, const void* data, size_t size)
{
    const uint8_t* begin = static_cast<const uint8_t*>(data);
    bytes.insert(bytes.end(), begin, begin + size);
}

void AppendInt(std::vector<uint8_t>& bytes, int32_t value)
{
    Append(bytes, &value, 4);
}

// Game object 2k+1 and transform 2k+2 for level k; level k is the father of
// level k+1. Bytes in the layout of the classes' transfers.
void WriteChain(const std::string& path, int levels)
{
    SerializedFileWriter writer;
    for (int k = 0; k < levels; k++)
    {
        SerializedFileWriter::RawObject go;
        // Odd identifiers are game objects and even ones transforms: level 0 gets 1 and 2, level 1
        // gets 3 and 4.
        go.localIdentifier = 2 * k + 1;
        go.classID = go.typeID = Velmo::GameObject::kClassID;
        for (int32_t word : {1, (int32_t)Transform::kClassID, 0, 2 * k + 2, 0, 1})
            AppendInt(go.data, word);                           // one component; layer 0; name length 1
        go.data.insert(go.data.end(), {'g', 0, 0, 0, 0, 0, 1}); // name, padding, tag, active
        writer.AddRawObject(go);

        SerializedFileWriter::RawObject transform;
        transform.localIdentifier = 2 * k + 2;
        transform.classID = transform.typeID = Transform::kClassID;
        AppendInt(transform.data, 0);
        AppendInt(transform.data, 2 * k + 1);
        // An identity rotation, a position one unit along x, then a scale of one.
        for (float value : {0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f})
            Append(transform.data, &value, 4);
        // The deepest level writes a child count of 0 and no reference. Otherwise the child is the
        // next level's transform, 2(k + 1) + 2 = 2k + 4.
        const bool hasChild = k + 1 < levels;
        AppendInt(transform.data, hasChild ? 1 : 0);
        if (hasChild)
        {
            AppendInt(transform.data, 0);
            AppendInt(transform.data, 2 * k + 4);
        }
        AppendInt(transform.data, 0);
        // The father is the previous level's transform, 2(k - 1) + 2 = 2k; level 0 writes 0 for no
        // father.
        AppendInt(transform.data, k == 0 ? 0 : 2 * k);
        writer.AddRawObject(transform);
    }
    if (!writer.WriteToFile(path))
        std::abort();
}

// Owns the engine state and a temporary folder for one benchmark run. The base folder is set
// before the manager is created, and the destructor undoes the steps in the opposite order.
struct Scene
{
    std::string folder;
    Scene()
    {
        StartEngineClasses();
        // mkdtemp overwrites the X characters in place, so this must be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/velmo-bench-XXXXXX";
        if (mkdtemp(pattern) == nullptr)
            std::abort();
        folder = pattern;
        SetBaseFolder(folder);
        CreatePathNamePersistentManager();
    }
    ~Scene()
    {
        // The empty path deletes the objects only; closing a file is needless because the manager
        // is destroyed next.
        Unload("");
        DestroyPersistentManager();
        ClearBaseFolder();
        // With an error code remove_all reports a failure without throwing, which matters inside a
        // destructor.
        std::error_code error;
        std::filesystem::remove_all(folder, error);
    }
    void Unload(const std::string& path)
    {
        // The objects are gathered before the first is deleted. Closing the file and dropping its
        // mappings as well makes the next iteration load from the file again.
        std::vector<Object*> all;
        Object::FindObjectsOfType(kClassIDObject, &all);
        for (Object* object : all)
            Object::Delete(object);
        if (!path.empty())
        {
            GetPersistentManager().CloseFile(path);
            GetPersistentManager().RemoveFileMappings(path);
        }
    }
};

// Thread entry point. The argument points at the caller's string, which must outlive the thread;
// the caller ensures this by waiting for exit. The two lists are local and discarded, since
// integration works from the manager's queue.
void* ReadAll(void* path)
{
    std::vector<int32_t> locals;
    std::vector<InstanceID> ids;
    GetPersistentManager().ReadFileObjectsForLoadingThread(*static_cast<std::string*>(path), locals, ids, -1,
                                                           false, nullptr);
    return nullptr;
}

void BM_LoadChainOnMainThread(benchmark::State& state)
{
    Scene scene;
    const int levels = (int)state.range(0);
    std::string path = "chain.assets";
    WriteChain(scene.folder + "/" + path, levels);
    for (auto _ : state)
    {
        // The deepest game object is 2(levels - 1) + 1, so 1000 levels give identifier 1999.
        // Starting there makes the load follow the chain up through its fathers.
        InstanceID leaf = GetPersistentManager().InstanceIDFromPathAndLocalID(path, 2 * levels - 1);
        benchmark::DoNotOptimize(InstanceIDToObject(leaf));
        state.PauseTiming();
        scene.Unload(path);
        state.ResumeTiming();
    }
    state.SetComplexityN(levels);
}

void BM_LoadChainOnLoadingThread(benchmark::State& state)
{
    Scene scene;
    const int levels = (int)state.range(0);
    std::string path = "chain.assets";
    WriteChain(scene.folder + "/" + path, levels);
    // Wall-clock sums kept apart from the library's timing, whose CPU time by default covers the
    // calling thread and not the loading thread.
    double readSeconds = 0.0;
    double integrateSeconds = 0.0;
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        Thread thread;
        thread.SetName("VelmoPreload");
        thread.Run(&ReadAll, &path);
        // The join must come before the second timestamp and the activation, so that reading is
        // complete and the two phases don't overlap. The read time therefore includes starting and
        // joining the thread.
        thread.WaitForExit(false);
        const auto read = std::chrono::steady_clock::now();
        GetPersistentManager().ActivateAllQueuedObjects();
        const auto integrated = std::chrono::steady_clock::now();
        readSeconds += std::chrono::duration<double>(read - start).count();
        integrateSeconds += std::chrono::duration<double>(integrated - read).count();
        state.PauseTiming();
        scene.Unload(path);
        state.ResumeTiming();
    }
    state.SetComplexityN(levels);
    // Microseconds a level spent reading on the loading thread and
    // integrating on the main thread.
    const double perLevel = 1e6 / ((double)state.iterations() * levels);
    // The sums cover all iterations, so they are divided by iterations times levels: 0.5 s over 10
    // iterations of 1000 levels is 50 microseconds.
    state.counters["read_us"] = readSeconds * perLevel;
    state.counters["integrate_us"] = integrateSeconds * perLevel;
}
} // namespace

// The library keeps both ends of the range and adds the powers of 4 between them, so the sizes are
// 1000, 1024, 4096 and 16000. Complexity fits a growth curve to the times, using the N set by each
// run.
BENCHMARK(BM_LoadChainOnMainThread)
    ->RangeMultiplier(4)
    ->Range(1000, 16000)
    ->Complexity()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadChainOnLoadingThread)
    ->RangeMultiplier(4)
    ->Range(1000, 16000)
    ->Complexity()
    ->Unit(benchmark::kMillisecond);
