#pragma once
// The player's marker on the episode map: a portrait in the current costume
// next to the spot reached last. A walk (DoMove) waits `waitTime` seconds
// (the spot's effect and sound come when less than a second is left), then
// steps 1/320 of the way a frame, each step 1.05 times the last and the
// factor growing by 0.003 a frame, with the map following when asked; on
// arrival the spot reacts and plays its click effect.
#include "Managed/VelmoEngine/ScriptBehaviour.h"
#include "Managed/VelmoEngine/Vectors.h"

namespace VelmoEngine
{
struct Sprite;
namespace UI
{
struct Image;
}
} // namespace VelmoEngine

namespace GameMapFiles
{
struct StageSpotData;
}

namespace GameScreens
{
struct MapScroll;

struct Profile : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(Profile);
    // The marker's place beside a spot: the spot's position plus this.
    static constexpr float kOffsetX = -130;
    static constexpr float kOffsetY = 70;

    VelmoEngine::Vector3 targetPos;
    nabrix::Ref<GameMapFiles::StageSpotData> spot;
    nabrix::Ref<GameMapFiles::StageSpotData> hiddenSpot;
    nabrix::Ref<MapScroll> mapScroll;
    nabrix::Ref<VelmoEngine::GameObject> clickBlocker;
    nabrix::Ref<VelmoEngine::GameObject> reviewPopup, collectionPopup, cutScene;
    nabrix::Ref<VelmoEngine::UI::Image> profile;
    nabrix::Ref<nabrix::ArrayOf<VelmoEngine::Sprite*>> profileImage;
    VelmoEngine::Vector3 delta;
    float distance;
    float fDelta;
    float fDeltaX, fDeltaY;
    float waitTime;
    bool bMove;
    bool bAnimation;
    float fAcc;
    bool bMapScroll;
    bool bSpotAni;
    int32_t costumeNum;

    void Ctor();
    void Start() {}
    void Update();
    void DoMove(float waitTime, bool bMapScroll);
    // The marker's place beside the spot.
    static VelmoEngine::Vector3 PlaceBeside(VelmoEngine::Transform* spot);
};
} // namespace GameScreens
