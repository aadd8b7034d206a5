#pragma once
// The stuck hint: a swipe towards a closed side shows a short hint on the
// tile the player tried to enter, with a bump sound. Each side has at most
// one hint up; the hint objects come from a small pool. A hint fades in
// over 0.3 s and out over 2 s of real time, whatever the time scale; its
// animation ends with an event calling ShowStuckEnd.
#include "Managed/VelmoEngine/Mathf.h"
#include "Managed/VelmoEngine/ScriptBehaviour.h"
#include "Managed/VelmoEngine/Vectors.h"
#include "Platform/Nabrix/Coroutine.h"

namespace VelmoEngine
{
struct SpriteRenderer;
struct Transform;
} // namespace VelmoEngine

namespace GameStage
{
struct PlayerManager;

enum class EnumDir : int32_t
{
    LEFT = 0,
    RIGHT = 1,
    UP = 2,
    DOWN = 3,
};

struct StuckCheck : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(StuckCheck);
    bool isUse;
    // The animator (a plain component) with the bool "IsShowStuck".
    nabrix::Ref<VelmoEngine::Component> animator;
    nabrix::Ref<VelmoEngine::SpriteRenderer> sprite;
    nabrix::Ref<VelmoEngine::Transform> parentTr;
    EnumDir stuckDir;
    VelmoEngine::Color tempColor;

    void ShowStuckStart(VelmoEngine::Vector3 pos, EnumDir dir);
    nabrix::Enumerator CoFadeIn();
    nabrix::Enumerator CoFadeOut();
    void ShowStuckEnd();
};

struct StuckManager : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(StuckManager);
    static nabrix::Ref<StuckManager> instance;
    nabrix::Ref<VelmoEngine::Transform> playerTr;
    nabrix::Ref<nabrix::ArrayOf<StuckCheck*>> stucks;
    bool isShowLeft;
    bool isShowRight;
    bool isShowUp;
    bool isShowDown;
    VelmoEngine::Vector3 stuckPos;
    EnumDir stuckDir;
    nabrix::Ref<PlayerManager> playerManager;

    void Awake();
    void Start();
    void OnDestroy();
    // dir: 0 left, 1 right, 2 up, 3 down.
    void ShowStuckUI(int32_t dir);
};
} // namespace GameStage
NABRIX_DECLARE_ENUM(GameStage::EnumDir);
