/*
 * Links terrain tiles that sit side by side, adds one more at run time and logs what a downward
 * ray meets. Start joins the tiles already active; Update then does two jobs, each once, guarded
 * by its own flag. The later job depends on its order: the new tile is made and placed before the
 * join, because the join finds neighbours purely by corner position, and the probe comes last so
 * that it can meet the new tile.
 */
#include "Game/Sample/SampleTerrainTiles.h"
#include "Game/Sample/SampleLog.h"

#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/Physics.h"
#include "Managed/VelmoEngine/Terrain.h"
#include "Managed/VelmoEngine/Time.h"
#include "Managed/VelmoEngine/Transform.h"

#include <cmath>
#include <cstdio>
#include <string>

using Sample::SampleTerrainTiles;

NABRIX_DEFINE_CLASS(SampleTerrainTiles, VelmoEngine::ScriptBehaviour, "Game", "Sample", "SampleTerrainTiles")
{
    using H = SampleTerrainTiles;
    b.Field<&H::tileSize>("tileSize");
    b.Field<&H::eastData>("eastData");
    b.Field<&H::probe>("probe");
    b.Field<&H::eastProbe>("eastProbe");
    b.Field<&H::eastFrame>("eastFrame");
    b.Field<&H::probed>("probed", nabrix::kFieldAttrPrivate | nabrix::kFieldAttrNotSerialized);
    b.Field<&H::madeEast>("madeEast", nabrix::kFieldAttrPrivate | nabrix::kFieldAttrNotSerialized);
    b.Field<&H::startFrame>("startFrame", nabrix::kFieldAttrPrivate | nabrix::kFieldAttrNotSerialized);
    b.Method<&H::Start>("Start");
    b.Method<&H::Update>("Update");
}

namespace
{
// The tolerance is absolute and absorbs float rounding: with a tile size of 100, corners at 0 and
// 100.005 still count as one size apart, while 0 and 100.02 do not.
bool Near(float a, float b)
{
    return std::fabs(a - b) < 0.01f;
}

std::string Height(float value)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%.1f", double(value));
    return text;
}
} // namespace

// Does nothing unless both the tile data and a terrain on this object exist. It sets no neighbours
// itself; the caller has to run Join afterwards.
void SampleTerrainTiles::MakeEastTile()
{
    nabrix::Ref<VelmoEngine::Terrain> own = get_gameObject()->GetComponent<VelmoEngine::Terrain>();
    if (!VelmoEngine::Object::op_Implicit(eastData) || !VelmoEngine::Object::op_Implicit(own))
        return;
    nabrix::Ref<VelmoEngine::GameObject> east = VelmoEngine::Terrain::CreateTerrainGameObject(eastData.Get());
    east->set_name(nabrix::StringNewUtf8("Terrain East"));
    const VelmoEngine::Vector3 corner = own->GetPosition();
    // Exactly one tile size along x, with y and z kept, is the offset Join looks for.
    east->get_transform()->set_position(VelmoEngine::Vector3{corner.x + tileSize, corner.y, corner.z});
    nabrix::Ref<VelmoEngine::Terrain> tile = east->GetComponent<VelmoEngine::Terrain>();
    tile->set_materialTemplate(own->get_materialTemplate().Get());
    tile->set_heightmapPixelError(own->get_heightmapPixelError());
    tile->set_basemapDistance(own->get_basemapDistance());
    // Every terrain a user of its data again (the new one made the manager
    // change its list).
    VelmoEngine::Terrain::ReconnectTerrainData();
    LogAtFrame("made " + ObjectName(east.Get()));
}

void SampleTerrainTiles::Start()
{
    startFrame = VelmoEngine::Time::get_frameCount();
    Join(false);
}

// Compares every pair of active tiles, so each link is found from both ends. With size 100 and
// corners at x 0 and 100 on the same z, the first tile gets the second as its right side, the
// second gets the first as its left, and the log says 2 of 2.
void SampleTerrainTiles::Join(bool refill)
{
    nabrix::Ref<nabrix::ArrayOf<VelmoEngine::Terrain*>> terrains = VelmoEngine::Terrain::get_activeTerrains();
    // The negated test turns away a NaN size as well as zero and negative ones.
    if (terrains == nullptr || !(tileSize > 0))
        return;
    const int32_t count = terrains->Length();
    int32_t joined = 0;
    for (int32_t i = 0; i < count; ++i)
    {
        VelmoEngine::Terrain* tile = terrains->Items()[i];
        const VelmoEngine::Vector3 at = tile->GetPosition();
        // Left, top, right, bottom: the tile whose corner lies one size off.
        VelmoEngine::Terrain* sides[4] = {};
        for (int32_t j = 0; j < count; ++j)
        {
            VelmoEngine::Terrain* other = terrains->Items()[j];
            if (other == tile)
                continue;
            const VelmoEngine::Vector3 o = other->GetPosition();
            if (Near(o.z, at.z) && Near(o.x, at.x - tileSize))
                sides[0] = other;
            else if (Near(o.x, at.x) && Near(o.z, at.z + tileSize))
                sides[1] = other;
            else if (Near(o.z, at.z) && Near(o.x, at.x + tileSize))
                sides[2] = other;
            else if (Near(o.x, at.x) && Near(o.z, at.z - tileSize))
                sides[3] = other;
        }
        // All four sides are passed together, null where no tile matched.
        tile->SetNeighbors(sides[0], sides[1], sides[2], sides[3]);
        // A tile already drawn filled its border vertices without the new
        // neighbour's heights: told its heightmap changed, it fills them
        // again (its trees and grass with them) before it is next drawn.
        if (refill)
            tile->OnTerrainChanged(VelmoEngine::TerrainChangedFlags::Heightmap);
        joined += sides[0] != nullptr || sides[1] != nullptr || sides[2] != nullptr || sides[3] != nullptr;
    }
    LogAtFrame("joined " + std::to_string(joined) + " of " + std::to_string(count) + " terrain tiles");
}

void SampleTerrainTiles::Update()
{
    const int32_t frames = VelmoEngine::Time::get_frameCount() - startFrame;
    if (!probed)
    {
        probed = true;
        Probe(probe);
    }
    // The east tile comes in once the others have been drawn, as a tile
    // streamed in beside them would.
    if (!madeEast && frames >= eastFrame && VelmoEngine::Object::op_Implicit(eastData))
    {
        // Set before the work, so this block runs once even if MakeEastTile returns early; the
        // join and the probe still follow.
        madeEast = true;
        MakeEastTile();
        Join(true);
        Probe(eastProbe);
    }
}

void SampleTerrainTiles::Probe(VelmoEngine::Vector2 at)
{
    VelmoEngine::RaycastHit hit{};
    // The point's y serves as world z. Starting at height 1000 with a reach of 2000, the ray goes
    // down to -1000, and a surface outside that span is not met.
    const VelmoEngine::Vector3 origin{at.x, 1000, at.y};
    const std::string where = "the ray down at " + Height(at.x) + ", " + Height(at.y);
    if (!VelmoEngine::Physics::Raycast(origin, VelmoEngine::Vector3{0, -1, 0}, hit, 2000,
                                       VelmoEngine::Physics::kDefaultRaycastLayers))
    {
        LogAtFrame(where + " met nothing");
        return;
    }
    // The terrain under the point: its own height sample, from its corner up.
    std::string sampled = "no terrain";
    nabrix::Ref<nabrix::ArrayOf<VelmoEngine::Terrain*>> terrains = VelmoEngine::Terrain::get_activeTerrains();
    for (int32_t i = 0; terrains != nullptr && i < terrains->Length(); ++i)
    {
        VelmoEngine::Terrain* tile = terrains->Items()[i];
        const VelmoEngine::Vector3 corner = tile->GetPosition();
        // Both edges are inclusive, so a point on a seam fits two tiles and the later one in the
        // array is logged.
        if (at.x >= corner.x && at.x <= corner.x + tileSize && at.y >= corner.z &&
            at.y <= corner.z + tileSize)
            sampled = ObjectName(tile->get_gameObject()) + " samples " +
                      Height(corner.y + tile->SampleHeight(hit.get_point()));
    }
    LogAtFrame(where + " met " + ObjectName(hit.get_collider()) + " at " + Height(hit.get_point().y) + "; " +
               sampled);
}
