#pragma once
// Sample.SampleNormalsMaker: when it starts, gives each of its meshes, stored
// without normals, the normals of its faces (Mesh.RecalculateNormals), so a
// lit material shades them; logs each mesh's name and vertex count.
#include "Managed/VelmoEngine/ScriptBehaviour.h"

namespace VelmoEngine
{
struct MeshFilter;
}

namespace Sample
{
struct SampleNormalsMaker : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(SampleNormalsMaker);

    nabrix::Ref<nabrix::ArrayOf<VelmoEngine::MeshFilter*>> filters;

    void Start();
};
} // namespace Sample
