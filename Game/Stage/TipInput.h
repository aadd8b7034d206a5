#pragma once
// The small components around the play field: a tip board that lights up
// while the player stands by it and opens its tip when tapped, the save
// disc a checkpoint shows once the player walks off it, the world-space tip
// panel, and the time scale of the player's chosen move speed. A tap is a
// touch released within 15 pixels of where it began, on the object itself.
#include "Managed/VelmoEngine/Physics2D.h"
#include "Managed/VelmoEngine/ScriptBehaviour.h"
#include "Managed/VelmoEngine/Vectors.h"
#include "Platform/Nabrix/Coroutine.h"

namespace VelmoEngine
{
struct BoxCollider2D;
struct Camera;
namespace UI
{
struct Text;
}
} // namespace VelmoEngine
namespace GameScreens
{
struct PopupUI;
}

namespace GameStage
{
struct TipInput : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(TipInput);
    int32_t titleIndex;
    int32_t contentIndex;

    // --- tips ---
    float startX;
    float startY;
    float endX;
    float endY;
    float distance;
    nabrix::Ref<VelmoEngine::Camera> subCamera;
    nabrix::Ref<GameScreens::PopupUI> tipPopup;
    VelmoEngine::RaycastHit2D hit;
    int32_t layerMask;

    void Ctor();
    void Start();
    void Update();
    // --- end tips ---
};

// --- tips ---
struct TipManager : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(TipManager);
    // Animators (plain components) with "IsTipBoardOn" and "IsTipArrowOn".
    nabrix::Ref<VelmoEngine::Component> boardAnimator;
    nabrix::Ref<VelmoEngine::Component> arrowAnimator;

    void OnTriggerEnter2D(VelmoEngine::Collider2D* col);
    void OnTriggerExit2D(VelmoEngine::Collider2D* col);
};

struct SaveDiscInput : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(SaveDiscInput);
    float startX;
    float startY;
    float endX;
    float endY;
    float distance;
    nabrix::Ref<VelmoEngine::Camera> subCamera;
    nabrix::Ref<GameScreens::PopupUI> saveDiscPopup;
    VelmoEngine::RaycastHit2D hit;
    int32_t layerMask;
    nabrix::Ref<VelmoEngine::BoxCollider2D> box;
    nabrix::Ref<VelmoEngine::Component> discAnimator; // "IsShowDisc"
    int32_t titleIndex;
    int32_t contentIndex;

    void Ctor();
    void Start();
    void Update();
    void ShowSaveDisc();
};

struct TipPopupManager : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(TipPopupManager);
    static nabrix::Ref<TipPopupManager> instance;
    nabrix::Ref<VelmoEngine::Component> tipAnimator; // "IsTipScaleOn"
    nabrix::Ref<VelmoEngine::UI::Text> titleText;
    nabrix::Ref<VelmoEngine::UI::Text> contentText;
    nabrix::Ref<VelmoEngine::BoxCollider2D> box;
    VelmoEngine::Vector3 saveReturnPos;

    void Awake();
    void OnDestroy();
    void ShowTip(VelmoEngine::Vector3 pos, System::String* title, System::String* content);
    nabrix::Enumerator CoSetPopupPos(bool isShowPopup);
    void OnMouseUp();
};

struct TimeScaleManager : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(TimeScaleManager);
    static nabrix::Ref<TimeScaleManager> instance;
    float scaleValue;

    void Ctor();
    void Awake();
    void Start();
    void OnDestroy();
    // A stored move speed in tenths, whole steps only, and never below 1:
    // a speed under 10 would freeze every move.
    static float ScaleOfMoveSpeed(int32_t moveSpeed);
};
// --- end tips ---
} // namespace GameStage
