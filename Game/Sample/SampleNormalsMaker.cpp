/*
 * Recalculates the normals of the meshes held by a list of mesh filters, once at start, and logs
 * each mesh done.
 */
#include "Game/Sample/SampleNormalsMaker.h"
#include "Game/Sample/SampleLog.h"

#include "Managed/VelmoEngine/Mesh.h"
#include "Managed/VelmoEngine/Renderer.h"

#include <string>

using Sample::SampleNormalsMaker;

NABRIX_DEFINE_CLASS(SampleNormalsMaker, VelmoEngine::ScriptBehaviour, "Game", "Sample", "SampleNormalsMaker")
{
    b.Field<&SampleNormalsMaker::filters>("filters");
    b.Method<&SampleNormalsMaker::Start>("Start");
}

void SampleNormalsMaker::Start()
{
    if (filters.Get() == nullptr)
        return;
    for (int32_t i = 0; i < filters->Length(); i++)
    {
        // An empty slot, or a filter without a mesh, is skipped and the rest still get their
        // normals.
        VelmoEngine::MeshFilter* filter = (*filters)[i];
        if (!VelmoEngine::Object::op_Implicit(filter))
            continue;
        nabrix::Ref<VelmoEngine::Mesh> mesh = filter->get_sharedMesh();
        if (!VelmoEngine::Object::op_Implicit(mesh))
            continue;
        // This changes the shared mesh itself, so other filters using it see the new normals too.
        mesh->RecalculateNormals();
        LogAtFrame("gave " + ObjectName(mesh) + " the normals of its faces");
    }
}
