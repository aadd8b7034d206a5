#pragma once
// The 3D physics fuzz routine (Tests/Fuzz/Physics3DFuzz.cpp): the bytes are a
// serialized file of the data folder; every object in it is loaded on the
// main thread (game objects with transforms, rigid bodies, box, sphere and
// capsule colliders, constant forces, materials, the physics manager), the
// main scene is stepped, zero-stepped and stepped again, and everything is
// unloaded.
#include <cstddef>
#include <cstdint>
#include <string>

// What the main scene held once the file's objects were loaded.
struct Physics3DFuzzCounts
{
    int bodies = 0;       // actors with a body
    int staticShapes = 0; // shapes of static actors
};

class Physics3DFuzzer
{
public:
    // A fresh class registry with the 3D physics classes, a physics manager,
    // a temporary data folder and a persistent manager. Main thread.
    Physics3DFuzzer();
    ~Physics3DFuzzer();
    Physics3DFuzzer(const Physics3DFuzzer&) = delete;
    Physics3DFuzzer& operator=(const Physics3DFuzzer&) = delete;

    Physics3DFuzzCounts Run(const uint8_t* data, size_t size);

private:
    void Unload();

    std::string m_Folder;
};
