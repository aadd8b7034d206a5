#pragma once
// A mist surface whose texture scrolls on by real time: it keeps drifting
// while the game is paused by a time scale of 0.
#include "Managed/VelmoEngine/ScriptBehaviour.h"
#include "Managed/VelmoEngine/Vectors.h"

namespace VelmoEngine
{
struct Material;
}

namespace GameActors
{
struct mistTest : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(mistTest);
    nabrix::Ref<VelmoEngine::Material> _mat; // the renderer's own material instance
    VelmoEngine::Vector2 _texOffset;
    float speedX; // texture units a second
    float speedY;
    float tilingX;
    float tilingY;

    // Takes the material, draws it on "Level1", sets the tiling and reads
    // the offset the material starts with.
    void Start();
    void Update();
};
} // namespace GameActors
