/*
 * Reads touches every frame in Update and sorts them into one branch: finger down, swipe release,
 * two-finger gesture or gesture end. A swipe goes through SwipeDirection to RequestMove, which
 * hands the turn to PlayerManager, while two fingers go to HandleTwoFingers, which moves or zooms
 * the main camera directly. Both sides share canSwipe, isMultiTouch and isNeedCameraReturn: a
 * two-finger gesture cancels the swipe and marks the camera as displaced, and a later successful
 * move or double tap uses up that mark to start the return. StageManager's instance must exist
 * before Start runs, because the player manager is taken from it.
 */
#include "Game/Stage/TouchManager.h"

#include "Game/Stage/CameraManager.h"
#include "Game/Stage/PlayerManager.h"
#include "Game/Stage/StageManager.h"
#include "Game/Stage/StageShared.h"
#include "Game/Stage/TurnServices.h"
#include "Game/ZN/ZNText.h"
#include "Managed/VelmoEngine/Camera.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/Input.h"
#include "Managed/VelmoEngine/Mathf.h"
#include "Managed/VelmoEngine/Time.h"
#include "Managed/VelmoEngine/Transform.h"
#include "Managed/VelmoEngine/YieldInstructions.h"

#include <cmath>

using GameStage::TouchManager;
using VelmoEngine::Input;
using VelmoEngine::KeyCode;
using VelmoEngine::Mathf;
using VelmoEngine::Touch;
using VelmoEngine::TouchPhase;
using VelmoEngine::Vector3;

nabrix::Ref<TouchManager> TouchManager::instance;
// Starts out true, so a scene in which nothing clears it takes input from the first frame.
bool TouchManager::isStartGame = true;

// The numbers repeat those of the enum in the header and have to change together with them.
NABRIX_DEFINE_ENUM(TouchManager::GestureType, "Game", "", "TouchManager/GestureType")
{
    b.Value("Pinch", 0);
    b.Value("Pan", 1);
}

// Members are registered here under string names, apart from their C++ names. SwipeDirection,
// RequestMove, HandleTwoFingers and HandleDevelopmentInput are not registered, so a lookup by name
// does not find them.
NABRIX_DEFINE_CLASS(TouchManager, VelmoEngine::ScriptBehaviour, "Game", "", "TouchManager")
{
    b.StaticField("instance", &TouchManager::instance);
    b.StaticField("isStartGame", &TouchManager::isStartGame);
    b.Field<&TouchManager::canSwipe>("canSwipe");
    b.Field<&TouchManager::startX>("startX");
    b.Field<&TouchManager::startY>("startY");
    b.Field<&TouchManager::standardDegree>("standardDegree");
    b.Field<&TouchManager::playerManager>("playerManager");
    b.Field<&TouchManager::isPlayerTurn>("isPlayerTurn");
    b.Field<&TouchManager::isDelayCheck>("isDelayCheck");
    b.Field<&TouchManager::orthoZoomSpeed>("orthoZoomSpeed");
    b.Field<&TouchManager::playerTr>("playerTr");
    b.Field<&TouchManager::limitManager>("limitManager");
    b.Field<&TouchManager::midPos>("midPos");
    b.Field<&TouchManager::deltaPos>("deltaPos");
    b.Field<&TouchManager::curPos>("curPos");
    b.Field<&TouchManager::isMultiTouch>("isMultiTouch");
    b.Field<&TouchManager::isNeedCameraReturn>("isNeedCameraReturn");
    b.Field<&TouchManager::tempPos>("tempPos");
    b.Field<&TouchManager::distance>("distance");
    b.Field<&TouchManager::curDistance>("curDistance");
    b.Field<&TouchManager::type>("type");
    b.Field<&TouchManager::isPlaying>("isPlaying");
    b.Field<&TouchManager::keepMove>("keepMove");
    b.Constructor<&TouchManager::Ctor>();
    b.Method<&TouchManager::Start>("Start");
    b.Method<&TouchManager::Update>("Update");
    b.Method<&TouchManager::OnDestroy>("OnDestroy");
    b.Method<&TouchManager::DelayCheck>("DelayCheck");
    b.Method<&TouchManager::CoResetCamera>("CoResetCamera");
    b.Method<&TouchManager::CoCameraMaxSize>("CoCameraMaxSize");
    b.Method<&TouchManager::CoCameraMinSize>("CoCameraMinSize");
    b.Method<&TouchManager::CoCameraMove>("CoCameraMove");
}

namespace
{
using StageShared::kCameraZ;
// Progress gained per second by the camera coroutines: they run t from 0 to 1, so a motion lasts
// about a sixth of a second. At 60 frames per second t grows by 0.1 a frame, about ten frames in
// all.
constexpr float kRate = 6.0f;

VelmoEngine::Camera* MainCamera()
{
    return nabrix::Checked(VelmoEngine::Camera::get_main().Get());
}

bool Ends(const Touch& t)
{
    return t.m_Phase == TouchPhase::Ended || t.m_Phase == TouchPhase::Canceled;
}

Vector3 Mid(const Touch& a, const Touch& b)
{
    return Vector3{(a.m_Position.x + b.m_Position.x) * 0.5f, (a.m_Position.y + b.m_Position.y) * 0.5f, 0.0f};
}

float Between(VelmoEngine::Vector2 a, VelmoEngine::Vector2 b)
{
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    return Mathf::Sqrt(dx * dx + dy * dy);
}
} // namespace

// With standardDegree at 90 the four swipe sectors meet and leave no gap between them. An
// orthoZoomSpeed of 0.1 turns 10 pixels of pinch into 1.0 of orthographic size.
void TouchManager::Ctor()
{
    ScriptBehaviour::Ctor();
    standardDegree = 90.0f;
    orthoZoomSpeed = 0.1f;
    isPlaying = true;
    keepMove = 4;
}

void TouchManager::Start()
{
    instance = this;
    playerManager = nabrix::Checked(StageManager::instance.Get())->playerManager;
}

void TouchManager::OnDestroy()
{
    // The static is cleared only while it still points here, so destroying an old component does
    // not wipe out a newer one that has already run Start.
    if (instance.Get() == this)
        instance = nullptr;
}

int32_t TouchManager::SwipeDirection(float dx, float dy, float sector)
{
    // The limit itself passes: a swipe of (18, 24) is exactly 30 pixels long and goes on to the
    // angle test.
    if (Mathf::Sqrt(dx * dx + dy * dy) < 30.0f)
        return -1;
    // The angle is taken with 3.14 for pi, as the game always has.
    const float a = Mathf::Atan2(dy, dx) * 180.0f / 3.14f;
    // With a sector of 90, half is 45: right is -45 to 45, up 45 to 135, down -135 to -45, and
    // left the rest. Right is tested first, but an exact diagonal such as (40, 40) comes out near
    // 45.02 because of the 3.14, so it counts as up.
    const float half = sector * 0.5f;
    if (-half <= a && a <= half)
        return 1;
    // The left sector lies across the jump from 180 to -180 degrees, so it needs two tests joined
    // by "or" where the others use one range.
    if (a >= 180.0f - half || a <= half - 180.0f)
        return 0;
    if (90.0f - half <= a && a <= 90.0f + half)
        return 2;
    if (-90.0f - half <= a && a <= -90.0f + half)
        return 3;
    return -1;
}

bool TouchManager::RequestMove(int32_t dir)
{
    // A blocked side leaves isPlayerTurn set, so the player can try another direction at once.
    if (playerManager->IsBlocked(dir))
    {
        TurnServices::ShowStuckUI(dir);
        return false;
    }
    // The turn is given up before the move starts. The isPlayerTurn tests in Update and
    // HandleDevelopmentInput depend on this to refuse a second move; PlayerManager::ExitZombieTurn
    // hands the turn back after the last zombie's report.
    playerManager->isPlayerTurn = false;
    playerManager->PlayerMove(dir);
    return true;
}

void TouchManager::Update()
{
    if (!isStartGame)
        return;
    if (nabrix::Checked(StageManager::instance.Get())->isShowPopup)
        return;

    const int32_t count = Input::get_touchCount();
    if (count == 1 && Input::GetTouch(0).m_Phase == TouchPhase::Began)
    {
        isMultiTouch = false;
        canSwipe = true;
        // isDelayCheck keeps a second timer from starting, so a touch that begins while one is
        // running is measured by that timer.
        if (!isDelayCheck)
            StartCoroutine(DelayCheck());
        startX = Input::GetTouch(0).m_Position.x;
        startY = Input::GetTouch(0).m_Position.y;
    }
    else if (count == 1 && !isMultiTouch && Ends(Input::GetTouch(0)))
    {
        if (!isPlaying)
            return;
        isPlayerTurn = playerManager->isPlayerTurn;
        Vector3 pointer = Input::get_mousePosition();
        const float dx = pointer.x - startX;
        const float dy = pointer.y - startY;
        // A swipe made outside the player's turn is dropped here, not stored for later.
        if (!isPlayerTurn)
            return;
        // A finger held past DelayCheck's time, or one that took part in a two-finger gesture, has
        // canSwipe cleared and yields -1, which no later test accepts.
        const int32_t dir = canSwipe ? SwipeDirection(dx, dy, standardDegree) : -1;
        // The order of the tests matters: RequestMove acts as it is evaluated, so dir has to be
        // valid first. When the move is refused, isNeedCameraReturn stays set and the camera stays
        // where the player put it.
        if (dir >= 0 && RequestMove(dir) && isNeedCameraReturn)
        {
            isNeedCameraReturn = false;
            StartCoroutine(CoResetCamera(dir));
        }
    }
    else if (count == 2 && Input::GetTouch(0).m_Phase == TouchPhase::Moved &&
             Input::GetTouch(1).m_Phase == TouchPhase::Moved)
    {
        HandleTwoFingers();
    }
    else if (isMultiTouch && count >= 1 &&
             (Ends(Input::GetTouch(0)) || (count >= 2 && Ends(Input::GetTouch(1)))))
    {
        // Either finger lifting ends the gesture. Until then isMultiTouch keeps the swipe branch
        // above from reading a lifted finger as a swipe.
        isMultiTouch = false;
        const float size = MainCamera()->get_orthographicSize();
        // A pinch may stretch the size from 3.3 to 7.2, slightly past the resting range of 3.5 to
        // 7. On release the excess springs back: 3.3 eases up to 3.5, 7.2 down to 7, and 5 stays.
        if (size < 3.5f)
            StartCoroutine(CoCameraMaxSize());
        if (size > 7.0f)
            StartCoroutine(CoCameraMinSize());
    }

    // This stands outside the chain above because the second tap also begins a touch, which the
    // first branch has already handled. The 4 is no direction; it tells CoResetCamera to restore
    // the zoom as well.
    if (count == 1 && Input::GetTouch(0).m_Phase == TouchPhase::Began && Input::GetTouch(0).m_TapCount == 2 &&
        isNeedCameraReturn)
    {
        isNeedCameraReturn = false;
        StartCoroutine(CoResetCamera(4));
    }

    if (!Object::op_Implicit(playerManager.Get()))
        playerManager = nabrix::Checked(StageManager::instance->player.Get())->GetComponent<PlayerManager>();
    // Read again because a swipe handled earlier in this frame may have given the turn away; with
    // the old value the keys could move the player a second time.
    isPlayerTurn = playerManager->isPlayerTurn;
    if (isPlayerTurn && !HandleDevelopmentInput())
        return;
    if (Input::GetKey(KeyCode::Y))
        StageManager::instance->GameWin();
}

// Works as a two-state gesture. The first frame in which both fingers move just records the
// midpoint and spacing and starts as Pan; later frames switch to Pinch when the spacing changes by
// more than 20 pixels, and back when the midpoint drifts by more than 20 on either axis. A frame
// that switches state moves nothing.
void TouchManager::HandleTwoFingers()
{
    Touch a = Input::GetTouch(0);
    Touch b = Input::GetTouch(1);
    isNeedCameraReturn = true;
    // When one finger lifts, Update clears isMultiTouch, so the finger still down later ends in
    // the swipe branch. This flag is what stops it from moving the player.
    canSwipe = false;
    if (!isMultiTouch)
    {
        isMultiTouch = true;
        midPos = Mid(a, b);
        distance = Between(a.m_Position, b.m_Position);
        type = GestureType::Pan;
        return;
    }
    VelmoEngine::Camera* camera = MainCamera();
    if (type == GestureType::Pinch)
    {
        curPos = Mid(a, b);
        // midPos is the midpoint at the switch to Pinch, not that of the last frame, so slow drift
        // adds up until it passes 20. Spacing and midpoint are then taken anew, and the pan starts
        // from zero.
        if (std::fabs(midPos.x - curPos.x) > 20.0f || std::fabs(midPos.y - curPos.y) > 20.0f)
        {
            type = GestureType::Pan;
            distance = Between(a.m_Position, b.m_Position);
            midPos = curPos;
            return;
        }
        // Last frame's positions are rebuilt from each touch's delta. Fingers moving apart from
        // 200 to 210 pixels give (200 - 210) * 0.1 = -1, so a size of 5 becomes 4 and the view
        // zooms in.
        VelmoEngine::Vector2 aPrev{a.m_Position.x - a.m_PositionDelta.x,
                                   a.m_Position.y - a.m_PositionDelta.y};
        VelmoEngine::Vector2 bPrev{b.m_Position.x - b.m_PositionDelta.x,
                                   b.m_Position.y - b.m_PositionDelta.y};
        const float prev = Between(aPrev, bPrev);
        const float cur = Between(a.m_Position, b.m_Position);
        float size = camera->get_orthographicSize() + (prev - cur) * orthoZoomSpeed;
        if (size < 3.3f)
            size = 3.3f;
        if (size > 7.2f)
            size = 7.2f;
        camera->set_orthographicSize(std::fmax(size, 0.1f));
        return;
    }
    curDistance = Between(a.m_Position, b.m_Position);
    // The spacing is compared with the one stored when the pan began: from 300, a spacing of 321
    // turns the gesture into a pinch, while 320 still pans.
    if (distance - curDistance > 20.0f || distance - curDistance < -20.0f)
    {
        type = GestureType::Pinch;
        midPos = Mid(a, b);
        return;
    }
    curPos = Mid(a, b);
    // Old minus new moves the camera against the fingers, so the scene seems to follow them. Each
    // pixel is 0.03 units: 10 pixels to the right shift the camera by -0.3.
    deltaPos =
        Vector3{(midPos.x - curPos.x) * 0.03f, (midPos.y - curPos.y) * 0.03f, (midPos.z - curPos.z) * 0.03f};
    // Small steps are not lost, because midPos advances only when the camera moves. Two pixels
    // give 0.06 and wait; two more in the same direction give 0.12 and are applied.
    if (std::fabs(deltaPos.x) > 0.1f || std::fabs(deltaPos.y) > 0.1f)
    {
        CameraMoveLimitManager* limits = nabrix::Checked(limitManager.Get());
        // The flags go by the direction of the fingers: isLimitRight stops a drag to the right,
        // which would move the camera left. Each axis is zeroed by itself, so the view can still
        // slide along an edge.
        if ((limits->isLimitRight && deltaPos.x < 0.0f) || (limits->isLimitLeft && deltaPos.x > 0.0f))
            deltaPos.x = 0.0f;
        if ((limits->isLimitDown && deltaPos.y > 0.0f) || (limits->isLimitUp && deltaPos.y < 0.0f))
            deltaPos.y = 0.0f;
        auto tr = camera->get_transform();
        Vector3 p = tr->get_position();
        tr->set_position(Vector3{p.x + deltaPos.x, p.y + deltaPos.y, kCameraZ});
        midPos = curPos;
    }
}

bool TouchManager::HandleDevelopmentInput()
{
    const float h = Input::GetAxis(ZN::Str("Horizontal"));
    const float v = Input::GetAxis(ZN::Str("Vertical"));
    // The positions in this array are the direction codes that RequestMove takes: left, right, up,
    // down.
    const bool wants[4] = {h<0.0f, h> 0.0f, v > 0.0f, v < 0.0f};
    // The turn is tested again on each pass because RequestMove clears it. With left and up both
    // held, left moves and up is ignored; if left is blocked, up is tried next.
    for (int32_t dir = 0; dir < 4; ++dir)
        if (playerManager->isPlayerTurn && wants[dir])
            RequestMove(dir);

    CameraMoveLimitManager* limits = limitManager.Get();
    // Without a limit manager no flag counts as set, so the keys then work without bounds.
    auto limited = [&](bool CameraMoveLimitManager::*flag)
    { return Object::op_Implicit(limits) && limits->*flag; };
    struct CameraKey
    {
        KeyCode key;
        float dx, dy;
        bool CameraMoveLimitManager::*refusedBy;
    };
    // Each key has its camera step and the flag that refuses it, paired as in the two-finger pan:
    // moving the camera up is refused by isLimitDown. The first held key in table order wins.
    static const CameraKey kKeys[4] = {{KeyCode::U, 0.0f, 0.5f, &CameraMoveLimitManager::isLimitDown},
                                       {KeyCode::J, 0.0f, -0.5f, &CameraMoveLimitManager::isLimitUp},
                                       {KeyCode::K, 0.5f, 0.0f, &CameraMoveLimitManager::isLimitLeft},
                                       {KeyCode::H, -0.5f, 0.0f, &CameraMoveLimitManager::isLimitRight}};
    for (const CameraKey& k : kKeys)
    {
        if (!Input::GetKey(k.key))
            continue;
        if (limited(k.refusedBy))
            return false;
        auto tr = MainCamera()->get_transform();
        Vector3 p = tr->get_position();
        tempPos = Vector3{p.x + k.dx, p.y + k.dy, p.z};
        tr->set_position(tempPos);
        break;
    }
    // Zooming is refused while the view touches any edge, whichever way the zoom goes.
    const bool anyLimit =
        limited(&CameraMoveLimitManager::isLimitRight) || limited(&CameraMoveLimitManager::isLimitLeft) ||
        limited(&CameraMoveLimitManager::isLimitUp) || limited(&CameraMoveLimitManager::isLimitDown);
    if (Input::GetKey(KeyCode::O))
    {
        if (anyLimit)
            return false;
        MainCamera()->set_orthographicSize(MainCamera()->get_orthographicSize() - 0.5f);
    }
    else if (Input::GetKey(KeyCode::P))
    {
        if (anyLimit)
            return false;
        MainCamera()->set_orthographicSize(MainCamera()->get_orthographicSize() + 0.5f);
    }
    return true;
}

// Gives a touch half a second to become a swipe; a finger released later moves nothing.
nabrix::Enumerator TouchManager::DelayCheck()
{
    isDelayCheck = true;
    co_yield nabrix::New<VelmoEngine::WaitForSeconds>(0.5f);
    canSwipe = false;
    isDelayCheck = false;
}

nabrix::Enumerator TouchManager::CoResetCamera(int32_t dir)
{
    VelmoEngine::Camera* camera = MainCamera();
    Vector3 start = camera->get_transform()->get_position();
    const float startSize = camera->get_orthographicSize();
    float t = 0.0f;
    while (t < 1.0f)
    {
        t += VelmoEngine::Time::get_deltaTime() * kRate;
        // The start is fixed, but the target is read every frame, so the camera still arrives if
        // cameraReturnPos changes on the way.
        Vector3 p = Vector3::Lerp(start, playerManager->cameraReturnPos, t);
        camera->get_transform()->set_position(Vector3{p.x, p.y, kCameraZ});
        // After a move, dir is 0 to 3 and the player's zoom is kept; the double tap's 4 also eases
        // the size to 4.1.
        if (dir == 4)
            camera->set_orthographicSize(Mathf::Lerp(startSize, 4.1f, t));
        co_yield nullptr;
    }
}

// Raises a size that a pinch left below 3.5 back to that lower resting bound.
nabrix::Enumerator TouchManager::CoCameraMaxSize()
{
    VelmoEngine::Camera* camera = MainCamera();
    const float startSize = camera->get_orthographicSize();
    float t = 0.0f;
    while (t < 1.0f)
    {
        t += VelmoEngine::Time::get_deltaTime() * kRate;
        camera->set_orthographicSize(Mathf::Lerp(startSize, 3.5f, t));
        co_yield nullptr;
    }
}

// Counterpart for the upper bound: lowers a size above 7 to 7.
nabrix::Enumerator TouchManager::CoCameraMinSize()
{
    VelmoEngine::Camera* camera = MainCamera();
    const float startSize = camera->get_orthographicSize();
    float t = 0.0f;
    while (t < 1.0f)
    {
        t += VelmoEngine::Time::get_deltaTime() * kRate;
        camera->set_orthographicSize(Mathf::Lerp(startSize, 7.0f, t));
        co_yield nullptr;
    }
}

nabrix::Enumerator TouchManager::CoCameraMove()
{
    VelmoEngine::Camera* camera = MainCamera();
    Vector3 start = camera->get_transform()->get_position();
    float t = 0.0f;
    while (t < 1.0f)
    {
        t += VelmoEngine::Time::get_deltaTime() * kRate;
        // The player's position is read again each frame, so a player in motion is still caught by
        // the time t reaches 1.
        Vector3 p = Vector3::Lerp(start, nabrix::Checked(playerTr.Get())->get_position(), t);
        camera->get_transform()->set_position(Vector3{p.x, p.y, -10.0f});
        co_yield nullptr;
    }
}
