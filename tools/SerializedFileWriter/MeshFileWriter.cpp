/*
 * Writes one mesh to disk or memory under a temporary compression setting, with both entry points
 * sharing the same set, write and restore steps.
 */
#include "tools/SerializedFileWriter/MeshFileWriter.h"

#include "Runtime/Meshes/Mesh.h"
#include "tools/SerializedFileWriter/SerializedFileWriter.h"

namespace
{
template <class Write> bool WithCompression(Mesh& mesh, int level, Write write)
{
    const uint8_t previous = mesh.GetMeshCompression();
    mesh.SetMeshCompression(uint8_t(level));
    SerializedFileWriter writer;
    // AddObject just records the pointer; the mesh is serialized inside write, so the temporary
    // level must stay set until that returns.
    writer.AddObject(&mesh, 1);
    const bool ok = write(writer);
    mesh.SetMeshCompression(previous);
    return ok;
}
} // namespace

bool WriteMeshFile(const std::string& path, Mesh& mesh, int compressionLevel)
{
    return WithCompression(mesh, compressionLevel,
                           [&](SerializedFileWriter& w) { return w.WriteToFile(path); });
}

bool WriteMeshToMemory(Mesh& mesh, int compressionLevel, std::vector<uint8_t>& out)
{
    return WithCompression(mesh, compressionLevel,
                           [&](SerializedFileWriter& w) { return w.WriteToMemory(out); });
}
