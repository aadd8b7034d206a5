#pragma once
// The 3D physics fuzz routine (Tests/Fuzz/Physics3DFuzz.cpp): the bytes are a
// serialized file of the data folder; every object in it is loaded on the
// main thread (game objects with transforms, rigid bodies, box, sphere and
// capsule colliders, constant forces, joints, materials, the physics
// manager), the
// main scene is stepped, zero-stepped and stepped again, and everything is
// unloaded. The mesh routines build mesh colliders from hostile meshes and
// read bytes as cooked meshes, casting rays through whatever comes of them;
// the cloth routines put hostile meshes under interactive and skinned cloth.
#include <cstddef>
#include <cstdint>
#include <string>

// What the main scene held once the file's objects were loaded.
struct Physics3DFuzzCounts
{
    int bodies = 0;       // actors with a body
    int staticShapes = 0; // shapes of static actors
    int joints = 0;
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
    // The bytes as a mesh: a flags byte (bit 0 convex, 1 smooth spheres, 2
    // scaled, 3 mirrored, 4 strips, 5 points), a vertex count, raw float
    // positions (not-a-number and huge ones included), then 16-bit indices.
    // Returns the number of ray hits on its collider.
    int RunMesh(const uint8_t* data, size_t size);
    // The bytes as cooked data of a triangle and of a convex mesh; true when
    // either was taken (and then cast at).
    bool RunCookedStream(const uint8_t* data, size_t size);
    // The bytes as a mesh (as RunMesh; flag bits 0 tearable, 1 pressure, 2
    // attached to a box, 3 self collision, 4 strips, 5 points, 6 skinned)
    // under a cloth and its renderer, pulled and stepped, its buffers taken
    // in and filled for drawing. Returns the particles the cloth ended with.
    int RunCloth(const uint8_t* data, size_t size);
    // The bytes as a cooked cloth mesh; true when the kit took it.
    bool RunCookedClothStream(const uint8_t* data, size_t size);

private:
    void Unload();

    std::string m_Folder;
};
