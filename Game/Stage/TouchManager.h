#pragma once
// The stage's touch handler: once a frame it turns a swipe into at most
// one one-tile move of the player, pans the stage camera with two fingers,
// zooms it with a pinch, and brings it back to the player's framing after
// a move or on a double tap. Camera motions are coroutines on this
// component.
#include "Managed/VelmoEngine/ScriptBehaviour.h"
#include "Managed/VelmoEngine/Vectors.h"
#include "Platform/Nabrix/Coroutine.h"

namespace VelmoEngine
{
struct Transform;
}

namespace GameStage
{
struct PlayerManager;
struct CameraMoveLimitManager;

struct TouchManager : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(TouchManager);
    enum class GestureType : int32_t
    {
        Pinch = 0,
        Pan = 1,
    };

    static nabrix::Ref<TouchManager> instance;
    // While false, Update does nothing: the stage opening holds input off.
    static bool isStartGame;

    bool canSwipe;
    float startX;
    float startY;
    float standardDegree;
    nabrix::Ref<PlayerManager> playerManager;
    bool isPlayerTurn;
    bool isDelayCheck;
    float orthoZoomSpeed;
    nabrix::Ref<VelmoEngine::Transform> playerTr;
    nabrix::Ref<CameraMoveLimitManager> limitManager;
    VelmoEngine::Vector3 midPos;
    VelmoEngine::Vector3 deltaPos;
    VelmoEngine::Vector3 curPos;
    bool isMultiTouch;
    bool isNeedCameraReturn;
    VelmoEngine::Vector3 tempPos;
    float distance;
    float curDistance;
    GestureType type;
    // Swipes are accepted; the stage's win and loss clear it.
    bool isPlaying;
    // A direction queued for the player's next turn, 4 for none.
    int32_t keepMove;

    void Ctor();
    void Start();
    void Update();
    void OnDestroy();
    nabrix::Enumerator DelayCheck();
    nabrix::Enumerator CoResetCamera(int32_t dir);
    nabrix::Enumerator CoCameraMaxSize();
    nabrix::Enumerator CoCameraMinSize();
    nabrix::Enumerator CoCameraMove();
    // The direction of a swipe of (dx, dy) pixels by the four sectors of
    // `sector` degrees round the axes (0 left, 1 right, 2 up, 3 down); -1
    // when it is shorter than 30 pixels or falls between the sectors.
    static int32_t SwipeDirection(float dx, float dy, float sector);

private:
    // A move request toward dir: a blocked side shows the stuck hint,
    // otherwise the player's turn goes to the move. True when it moved.
    bool RequestMove(int32_t dir);
    void HandleTouches();
    void HandleTwoFingers();
    // False when a camera or zoom key was refused, ending the frame.
    bool HandleDevelopmentInput();
};
} // namespace GameStage
NABRIX_DECLARE_ENUM(GameStage::TouchManager::GestureType);
