/*
 * Places its object afresh each frame on a straight path along x, at a set clearance above the
 * terrain. Start records the frame that Update counts from, so the position depends on the frame
 * number and not on elapsed time.
 */
#include "Game/Sample/SampleTerrainFlyer.h"

#include "Managed/VelmoEngine/Terrain.h"
#include "Managed/VelmoEngine/Time.h"
#include "Managed/VelmoEngine/Transform.h"

using Sample::SampleTerrainFlyer;

NABRIX_DEFINE_CLASS(SampleTerrainFlyer, VelmoEngine::ScriptBehaviour, "Game", "Sample", "SampleTerrainFlyer")
{
    b.Field<&SampleTerrainFlyer::startX>("startX");
    b.Field<&SampleTerrainFlyer::startZ>("startZ");
    b.Field<&SampleTerrainFlyer::stepX>("stepX");
    b.Field<&SampleTerrainFlyer::clearance>("clearance");
    b.Field<&SampleTerrainFlyer::pitch>("pitch");
    b.Field<&SampleTerrainFlyer::tileSize>("tileSize");
    b.Field<&SampleTerrainFlyer::startFrame>("startFrame",
                                             nabrix::kFieldAttrPrivate | nabrix::kFieldAttrNotSerialized);
    b.Method<&SampleTerrainFlyer::Start>("Start");
    b.Method<&SampleTerrainFlyer::Update>("Update");
}

void SampleTerrainFlyer::Start()
{
    startFrame = VelmoEngine::Time::get_frameCount();
}

void SampleTerrainFlyer::Update()
{
    // With startX 10 and stepX 0.5, step 4 gives x = 12.
    const int32_t step = VelmoEngine::Time::get_frameCount() - startFrame;
    VelmoEngine::Vector3 position{startX + stepX * float(step), 0, startZ};
    float ground = 0;
    nabrix::Ref<VelmoEngine::Terrain> terrain = VelmoEngine::Terrain::get_activeTerrain();
    if (tileSize > 0)
    {
        nabrix::Ref<nabrix::ArrayOf<VelmoEngine::Terrain*>> tiles =
            VelmoEngine::Terrain::get_activeTerrains();
        for (int32_t i = 0; tiles != nullptr && i < tiles->Length(); ++i)
        {
            const VelmoEngine::Vector3 corner = tiles->Items()[i]->GetPosition();
            // The far edges are excluded, so a point on a shared border belongs to one tile. If no
            // tile matches, the active terrain stays.
            if (position.x >= corner.x && position.x < corner.x + tileSize && position.z >= corner.z &&
                position.z < corner.z + tileSize)
                terrain = tiles->Items()[i];
        }
    }
    // SampleHeight is relative to the terrain, so its own y is added. Without a terrain the ground
    // stays 0.
    if (VelmoEngine::Object::op_Implicit(terrain))
        ground = terrain->SampleHeight(position) + terrain->GetPosition().y;
    position.y = ground + clearance;
    VelmoEngine::Transform* transform = get_transform();
    transform->set_position(position);
    // A yaw of 90 turns the view from +z to +x.
    transform->set_eulerAngles(VelmoEngine::Vector3{pitch, 90, 0});
}
