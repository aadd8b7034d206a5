#pragma once
// Sample.SampleTreePlanter: plants a row of trees on its own game object's
// terrain (or, without one, the active terrain) on
// the plantFrame-th frame after its first (0: when it starts; later, the
// terrain's tree renderers take each new tree in among the drawn ones),
// count of them evenly from rowFrom to rowTo (positions across
// the terrain from 0 to 1, x and z), each of prototypeIndex at the terrain's
// height there; on the clearFrame-th frame after its first it clears the
// trees of that prototype within clearRadius of clearAt, a glade in the row.
// Each step is logged with its frame.
#include "Managed/VelmoEngine/ScriptBehaviour.h"
#include "Managed/VelmoEngine/Vectors.h"

namespace VelmoEngine
{
struct Terrain;
}

namespace Sample
{
struct SampleTreePlanter : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(SampleTreePlanter);

    VelmoEngine::Vector2 rowFrom;
    VelmoEngine::Vector2 rowTo;
    int32_t count;
    int32_t prototypeIndex;
    float treeScale;
    VelmoEngine::Vector2 clearAt;
    float clearRadius;
    int32_t clearFrame;
    int32_t plantFrame;
    int32_t startFrame;
    bool planted;
    bool cleared;

    void Start();
    void Update();
    void Plant();
    nabrix::Ref<VelmoEngine::Terrain> Ground();
};
} // namespace Sample
