#pragma once
// Every engine class registered, a recording device published and the
// renderer scene emptied around each test; meshes made from script data.
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Meshes/Mesh.h"
#include "Tests/Runtime/Meshes/MeshRecordingDevice.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

class MeshTestFixture : public testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    Mesh* NewMesh();
    // A quad in the xy plane (4 vertices, 2 triangles) of the given size at
    // the origin, with normals, uv and white colours.
    Mesh* NewQuad(float size = 1.0f);
    // A grid of (n + 1)^2 vertices and 2 n^2 triangles.
    Mesh* NewGrid(int n, uint32_t channels);

    MeshRecordingDevice& Device() { return **m_Device; }
    std::unique_ptr<ScopedMeshRecordingDevice> m_Device;
};

// Index data of a sub-mesh as 32-bit values.
std::vector<uint32_t> SubMeshIndices(const Mesh& mesh, int submesh);
