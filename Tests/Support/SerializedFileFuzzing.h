#pragma once
// The serialized-file fuzz routine, shared by the libFuzzer target
// (Tests/Fuzz/SerializedFileFuzz.cpp) and the gtest that replays the inputs
// it once found faults with (Tests/Fixtures/Fuzz/SerializedFile).
//
// One run takes the bytes as a file of the data folder and loads it the two
// ways the player does: every loadable object on the main thread, as
// references reach them, and the whole file on a loading thread as a level
// (preallocated identifiers) integrated on this thread. Every object is
// touched (names, components, hierarchy walks, world values, messages),
// then everything is unloaded again and the managed heap collected with its
// finalizers run.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

class ScriptRuntimeManager;

class SerializedFileFuzzer
{
public:
    // A fresh class registry with the engine's scene and asset classes, a
    // temporary data folder and a persistent manager. Main thread.
    SerializedFileFuzzer();
    ~SerializedFileFuzzer();
    SerializedFileFuzzer(const SerializedFileFuzzer&) = delete;
    SerializedFileFuzzer& operator=(const SerializedFileFuzzer&) = delete;

    void Run(const uint8_t* data, size_t size);

private:
    void LoadOnMainThread();
    void LoadAsLevel();
    void Unload();

    struct LoadingThread;
    std::string m_Folder;
    // Kept across runs (the input's objects are unloaded after each).
    ScriptRuntimeManager* m_ScriptingManager = nullptr;
    // One loading thread for every run: starting a thread per input would
    // cost more than the input.
    std::unique_ptr<LoadingThread> m_LoadingThread;
};
