#pragma once
// The stage camera: where it stands to frame a tile of the stage, the
// stage-opening action (show the goal, then glide to the player), the
// goal's blink on a checkpoint restart, and whether it follows a step.
// The limit manager and its trigger areas stop panning past the stage's
// borders.
#include "Managed/VelmoEngine/ScriptBehaviour.h"
#include "Managed/VelmoEngine/Vectors.h"
#include "Platform/Nabrix/Coroutine.h"

namespace VelmoEngine
{
struct Transform;
struct Collider2D;
} // namespace VelmoEngine

namespace GameStage
{
struct StageInfo
{
    NABRIX_CLASS_BODY(StageInfo);
    float x;
    float y;
    float limitX;
    float limitY;
};

struct CameraManager : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(CameraManager);
    static nabrix::Ref<CameraManager> instance;
    StageInfo stageInfo;
    nabrix::Ref<VelmoEngine::Transform> playerTr;
    nabrix::Ref<nabrix::ArrayOf<System::String*>> tempStrings;

    void Awake();
    void OnDestroy();
    // The opening: frames the goal, waits, then glides to the start.
    void StartCameraAction();
    nabrix::Enumerator CoCameraAction(VelmoEngine::Vector3 startPos, VelmoEngine::Vector3 endPos,
                                      bool needMove);
    void CheckPointEndPosEffect();
    nabrix::Enumerator CoEndPosEffect();
    VelmoEngine::Vector3 GetCameraStartPos();
    VelmoEngine::Vector3 GetCameraTeleportPos(VelmoEngine::Vector3 playerPos);
    // Whether the camera follows the player's step toward dir, judged from
    // the player's position before the step.
    bool CheckCameraMove(int32_t dir);
    // The camera position that frames tile (px, py) on the current stage.
    // A stage that fits on the screen whole (narrower than 15 and lower
    // than 9) has one framing, clear of the heads-up display.
    VelmoEngine::Vector3 Framing(float px, float py);
    bool FitsOnTheScreen() const;
    // The main camera's size as the scene has it, before a fit changed it
    // (0 until the first fit).
    float sceneOrthographicSize;
    // The fitted framing; z is 0 until a fit is made.
    VelmoEngine::Vector3 fitPosition;

private:
    void ReadStageSize();
    // For a stage that fits on the screen: the camera's size and position
    // that show every tile of it clear of the heads-up display's pictures.
    void FitClearOfHud();
    VelmoEngine::Vector3 ReadPosition(System::String* text);
};

struct CameraMoveLimitManager : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(CameraMoveLimitManager);
    static nabrix::Ref<CameraMoveLimitManager> instance;
    // Each named after the finger's drag direction it stops.
    bool isLimitRight;
    bool isLimitLeft;
    bool isLimitUp;
    bool isLimitDown;

    void Awake();
    void OnDestroy();
};

struct CameraMoveLimitCheck : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(CameraMoveLimitCheck);
    enum class LimitArea : int32_t
    {
        RightArea = 0,
        LeftArea = 1,
        UpArea = 2,
        DownArea = 3,
    };
    nabrix::Ref<CameraMoveLimitManager> cameraMoveLimitManager;
    LimitArea limitArea;

    void OnTriggerStay2D(VelmoEngine::Collider2D* col);
    void OnTriggerExit2D(VelmoEngine::Collider2D* col);

private:
    void Set(VelmoEngine::Collider2D* col, bool value);
};
} // namespace GameStage
NABRIX_DECLARE_ENUM(GameStage::CameraMoveLimitCheck::LimitArea);
