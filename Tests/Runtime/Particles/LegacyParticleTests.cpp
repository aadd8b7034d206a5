// The legacy particle step's one outside hand-over: a mesh filter handing
// its new mesh to a mesh-based emitter on its game object, of which there
// can be none here.
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/MeshRenderer.h"
#include "Runtime/Objects/ComponentRequirement.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Particles/LegacyParticles.h"
#include "Tests/Runtime/Particles/ParticleTestFixture.h"
#include "Tests/Support/TestGameObjects.h"

namespace
{
int g_HandOvers = 0;

void CountHandOver(Velmo::Component&, InstanceID)
{
    ++g_HandOvers;
}

using LegacyParticleTest = ParticleTestFixture;

TEST_F(LegacyParticleTest, AMeshFilterFindsNoMeshEmitterToHandItsMeshTo)
{
    EXPECT_EQ(GetEmitterMeshHandOver(), &SetEmitterMesh) << "installed with the particle classes";
    EXPECT_EQ(CountLegacyParticleEmitters(), 0);

    // Counted instead, on a game object holding a filter, a renderer and a
    // particle system: none of them is a mesh-based emitter.
    const EmitterMeshHandOver installed = GetEmitterMeshHandOver();
    SetEmitterMeshHandOver(&CountHandOver);
    g_HandOvers = 0;
    Velmo::GameObject* go = MakeTestGameObject("filtered", true);
    auto* filter = static_cast<MeshFilter*>(AddComponent(*go, MeshFilter::kClassID, nullptr, nullptr));
    auto* renderer = static_cast<MeshRenderer*>(AddComponent(*go, MeshRenderer::kClassID, nullptr, nullptr));
    AddComponent(*go, ParticleSystem::kClassID, nullptr, nullptr);
    Mesh* mesh = Object::Produce<Mesh>(kMemBaseObject);
    filter->SetSharedMesh(mesh);
    filter->SetSharedMesh(mesh);
    SetEmitterMeshHandOver(installed);
    EXPECT_EQ(renderer->GetMeshReference(), mesh->GetInstanceID()) << "the renderer is still told";
    EXPECT_EQ(g_HandOvers, 0);
    EXPECT_EQ(go->QueryComponentByClassID(kMeshParticleEmitterClassID), nullptr);
}
} // namespace
