/*
 * Plants a row of trees and later cuts a glade in it, both timed by the engine's frame counter.
 * Start records the first frame, and Update runs each step once when enough frames have passed.
 * Both steps look up the terrain through Ground at the time they run. Within one Update planting
 * comes before clearing, so with equal frame settings the glade still falls in a planted row.
 */
#include "Game/Sample/SampleTreePlanter.h"
#include "Game/Sample/SampleLog.h"

#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/Mathf.h"
#include "Managed/VelmoEngine/Terrain.h"
#include "Managed/VelmoEngine/Time.h"

#include <string>

using Sample::SampleTreePlanter;

NABRIX_DEFINE_CLASS(SampleTreePlanter, VelmoEngine::ScriptBehaviour, "Game", "Sample", "SampleTreePlanter")
{
    using H = SampleTreePlanter;
    b.Field<&H::rowFrom>("rowFrom");
    b.Field<&H::rowTo>("rowTo");
    b.Field<&H::count>("count");
    b.Field<&H::prototypeIndex>("prototypeIndex");
    b.Field<&H::treeScale>("treeScale");
    b.Field<&H::clearAt>("clearAt");
    b.Field<&H::clearRadius>("clearRadius");
    b.Field<&H::clearFrame>("clearFrame");
    b.Field<&H::plantFrame>("plantFrame");
    // State of the current run, kept out of serialization; Start and the two steps set it.
    b.Field<&H::startFrame>("startFrame", nabrix::kFieldAttrPrivate | nabrix::kFieldAttrNotSerialized);
    b.Field<&H::planted>("planted", nabrix::kFieldAttrPrivate | nabrix::kFieldAttrNotSerialized);
    b.Field<&H::cleared>("cleared", nabrix::kFieldAttrPrivate | nabrix::kFieldAttrNotSerialized);
    b.Method<&H::Start>("Start");
    b.Method<&H::Update>("Update");
}

void SampleTreePlanter::Start()
{
    startFrame = VelmoEngine::Time::get_frameCount();
    // Zero or less plants here, which sets planted and so keeps Update from planting again.
    if (plantFrame <= 0)
        Plant();
}

nabrix::Ref<VelmoEngine::Terrain> SampleTreePlanter::Ground()
{
    nabrix::Ref<VelmoEngine::Terrain> own = get_gameObject()->GetComponent<VelmoEngine::Terrain>();
    // The active terrain may be missing too, so both callers test the result.
    return VelmoEngine::Object::op_Implicit(own) ? own : VelmoEngine::Terrain::get_activeTerrain();
}

void SampleTreePlanter::Plant()
{
    // Set before the checks: with no terrain, or a count below 1, the single try is spent.
    planted = true;
    nabrix::Ref<VelmoEngine::Terrain> terrain = Ground();
    if (!VelmoEngine::Object::op_Implicit(terrain) || count < 1)
        return;
    for (int32_t i = 0; i < count; ++i)
    {
        // Five trees stand at 0, 0.25, 0.5, 0.75 and 1, so both ends get one. A lone tree goes to
        // rowFrom, as count - 1 would be a zero divisor.
        const float along = count == 1 ? 0.0f : float(i) / float(count - 1);
        VelmoEngine::TreeInstance tree{};
        // The terrain puts the tree on its ground: the height given is not
        // kept.
        tree.position = VelmoEngine::Vector3{rowFrom.x + (rowTo.x - rowFrom.x) * along, 0,
                                             rowFrom.y + (rowTo.y - rowFrom.y) * along};
        tree.widthScale = treeScale;
        tree.heightScale = treeScale;
        tree.color = VelmoEngine::Color32{255, 255, 255, 255};
        tree.lightmapColor = VelmoEngine::Color32{255, 255, 255, 255};
        tree.index = prototypeIndex;
        terrain->AddTreeInstance(tree);
    }
    LogAtFrame("planted " + std::to_string(count) + " trees");
}

void SampleTreePlanter::Update()
{
    // With startFrame 10 and plantFrame 5 this plants at frame 15.
    if (!planted && VelmoEngine::Time::get_frameCount() - startFrame >= plantFrame)
        Plant();
    if (cleared || VelmoEngine::Time::get_frameCount() - startFrame < clearFrame)
        return;
    cleared = true;
    nabrix::Ref<VelmoEngine::Terrain> terrain = Ground();
    if (!VelmoEngine::Object::op_Implicit(terrain))
        return;
    terrain->RemoveTrees(clearAt, clearRadius, prototypeIndex);
    LogAtFrame("cleared a glade");
}
