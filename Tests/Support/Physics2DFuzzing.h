#pragma once
// The 2D physics fuzz routine (Tests/Fuzz/Physics2DFuzz.cpp): the bytes are
// a serialized file of the data folder; every object in it is loaded on the
// main thread (game objects with transforms, rigid bodies, colliders,
// joints, materials, the 2D settings), the world is stepped, queried and
// stepped again, and everything is unloaded.
#include <cstddef>
#include <cstdint>
#include <string>

// What the world held once the file's objects were loaded.
struct Physics2DFuzzCounts
{
    int bodies = 0; // the ground body not counted
    int fixtures = 0;
    int joints = 0;
};

class Physics2DFuzzer
{
public:
    // A fresh class registry with the 2D physics classes, a temporary data
    // folder and a persistent manager. Main thread.
    Physics2DFuzzer();
    ~Physics2DFuzzer();
    Physics2DFuzzer(const Physics2DFuzzer&) = delete;
    Physics2DFuzzer& operator=(const Physics2DFuzzer&) = delete;

    Physics2DFuzzCounts Run(const uint8_t* data, size_t size);

private:
    void Unload();

    std::string m_Folder;
};
