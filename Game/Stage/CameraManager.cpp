#include "Game/Stage/CameraManager.h"

#include "Game/MapFiles/StageRecords.h"
#include "Game/Stage/EndPositionManager.h"
#include "Game/Stage/StageManager.h"
#include "Game/Stage/TouchManager.h"
#include "Game/ZN/ZNText.h"
#include "Managed/VelmoEngine/Camera.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/Mathf.h"
#include "Managed/VelmoEngine/Physics2D.h"
#include "Managed/VelmoEngine/Sprite.h"
#include "Managed/VelmoEngine/Time.h"
#include "Managed/VelmoEngine/Transform.h"
#include "Managed/VelmoEngine/YieldInstructions.h"

#include <cstdlib>
#include <string>
#include <string_view>

using GameStage::CameraManager;
using GameStage::CameraMoveLimitCheck;
using GameStage::CameraMoveLimitManager;
using GameStage::StageInfo;
using VelmoEngine::Color;
using VelmoEngine::Vector3;

nabrix::Ref<CameraManager> CameraManager::instance;
nabrix::Ref<CameraMoveLimitManager> CameraMoveLimitManager::instance;

NABRIX_DEFINE_VALUETYPE(StageInfo, "Game", "", "StageInfo")
{
    b.Field<&StageInfo::x>("x");
    b.Field<&StageInfo::y>("y");
    b.Field<&StageInfo::limitX>("limitX");
    b.Field<&StageInfo::limitY>("limitY");
}

NABRIX_DEFINE_CLASS(CameraManager, VelmoEngine::ScriptBehaviour, "Game", "", "CameraManager")
{
    b.StaticField("instance", &CameraManager::instance);
    b.Field<&CameraManager::stageInfo>("stageInfo");
    b.Field<&CameraManager::playerTr>("playerTr");
    b.Field<&CameraManager::tempStrings>("tempStrings");
    b.Method<&CameraManager::Awake>("Awake");
    b.Method<&CameraManager::OnDestroy>("OnDestroy");
    b.Method<&CameraManager::StartCameraAction>("StartCameraAction");
    b.Method<&CameraManager::CoCameraAction>("CoCameraAction");
    b.Method<&CameraManager::CheckPointEndPosEffect>("CheckPointEndPosEffect");
    b.Method<&CameraManager::CoEndPosEffect>("CoEndPosEffect");
    b.Method<&CameraManager::GetCameraStartPos>("GetCameraStartPos");
    b.Method<&CameraManager::GetCameraTeleportPos>("GetCameraTeleportPos");
    b.Method<&CameraManager::CheckCameraMove>("CheckCameraMove");
}

NABRIX_DEFINE_CLASS(CameraMoveLimitManager, VelmoEngine::ScriptBehaviour, "Game", "",
                    "CameraMoveLimitManager")
{
    b.StaticField("instance", &CameraMoveLimitManager::instance);
    b.Field<&CameraMoveLimitManager::isLimitRight>("isLimitRight");
    b.Field<&CameraMoveLimitManager::isLimitLeft>("isLimitLeft");
    b.Field<&CameraMoveLimitManager::isLimitUp>("isLimitUp");
    b.Field<&CameraMoveLimitManager::isLimitDown>("isLimitDown");
    b.Method<&CameraMoveLimitManager::Awake>("Awake");
    b.Method<&CameraMoveLimitManager::OnDestroy>("OnDestroy");
}

NABRIX_DEFINE_ENUM(CameraMoveLimitCheck::LimitArea, "Game", "", "CameraMoveLimitCheck/LimitArea")
{
    b.Value("RightArea", 0);
    b.Value("LeftArea", 1);
    b.Value("UpArea", 2);
    b.Value("DownArea", 3);
}

NABRIX_DEFINE_CLASS(CameraMoveLimitCheck, VelmoEngine::ScriptBehaviour, "Game", "", "CameraMoveLimitCheck")
{
    b.Field<&CameraMoveLimitCheck::cameraMoveLimitManager>("cameraMoveLimitManager");
    b.Field<&CameraMoveLimitCheck::limitArea>("limitArea");
    b.Method<&CameraMoveLimitCheck::OnTriggerStay2D>("OnTriggerStay2D");
    b.Method<&CameraMoveLimitCheck::OnTriggerExit2D>("OnTriggerExit2D");
}

namespace
{
constexpr float kCameraZ = -350.0f;

VelmoEngine::Transform* CameraTransform()
{
    return nabrix::Checked(VelmoEngine::Camera::get_main().Get())->get_transform();
}

// The sprite's fade while t eases in: a tenth less opacity each hundredth
// of t up to 0.10, the rate growing with it.
struct Ease
{
    float rate;
    float alpha; // negative: unchanged
};

Ease EaseAt(float t, float rate, bool blink)
{
    if (t <= 0.01f)
        return {rate, -1.0f};
    for (int step = 2; step <= 10; ++step)
        if (t <= step * 0.01f)
            return {step * 0.1f, 1.0f - (step - 1) * 0.1f};
    if (blink)
        return {1.5f, 1.0f};
    for (int step = 11; step <= 14; ++step)
        if (t <= step * 0.01f)
            return {step * 0.1f, -1.0f};
    return {1.5f, -1.0f};
}
} // namespace

void CameraManager::Awake()
{
    instance = this;
    stageInfo = StageInfo{};
}

void CameraManager::OnDestroy()
{
    if (instance.Get() == this)
        instance = nullptr;
}

Vector3 CameraManager::ReadPosition(System::String* text)
{
    const std::string s = ZN::Utf8(nabrix::Checked(text));
    const size_t comma = s.find(',');
    if (comma == std::string::npos)
        nabrix::Throw<System::IndexOutOfRangeException>(
            ZN::Str("CameraManager: \"" + s + "\" is not two numbers separated by a comma"));
    auto number = [&](const std::string& part)
    {
        char* end = nullptr;
        const float v = std::strtof(part.c_str(), &end);
        if (part.empty() || end == part.c_str() || *end != '\0')
            nabrix::Throw<System::FormatException>(
                ZN::Str("CameraManager: \"" + s + "\" is not a number pair"));
        return v;
    };
    return Vector3{number(s.substr(0, comma)), number(s.substr(comma + 1)), 0.0f};
}

void CameraManager::ReadStageSize()
{
    Vector3 size = ReadPosition(nabrix::Checked(StageManager::instance.Get())->stageData->_stageSize);
    stageInfo.x = size.x;
    stageInfo.y = size.y;
    stageInfo.limitX = size.x - 9.0f;
    stageInfo.limitY = size.y - 6.0f;
}

Vector3 CameraManager::Framing(float px, float py)
{
    // A side shorter than the smallest shipped stage (15 x 9) fits on the
    // screen whole: it is centred, so the player stands in the picture
    // wherever it goes and nothing needs to pan.
    float x = stageInfo.x < 15.0f ? (stageInfo.x - 1.0f) * 0.5f : 7.0f;
    if (stageInfo.x > 15.0f && (px < 0.0f || px > 7.0f))
        x = px > stageInfo.limitX ? stageInfo.limitX + 1.0f : px;
    float y = stageInfo.y < 9.0f ? (stageInfo.y - 1.0f) * 0.5f : 4.0f;
    if (stageInfo.y > 9.0f && (py < 0.0f || py > 4.0f))
        y = py > stageInfo.limitY ? stageInfo.limitY + 1.0f : py;
    return Vector3{x, y + 0.5f, kCameraZ};
}

Vector3 CameraManager::GetCameraStartPos()
{
    ReadStageSize();
    Vector3 start = ReadPosition(StageManager::instance->stageData->_startPos);
    return Framing(start.x, start.y);
}

Vector3 CameraManager::GetCameraTeleportPos(Vector3 playerPos)
{
    return Framing(playerPos.x, playerPos.y);
}

void CameraManager::StartCameraAction()
{
    ReadStageSize();
    Vector3 end = ReadPosition(StageManager::instance->stageData->_endPos);
    Vector3 start = ReadPosition(StageManager::instance->stageData->_startPos);
    Vector3 E = Framing(end.x, end.y);
    Vector3 S = Framing(start.x, start.y);
    const bool smallest = stageInfo.x == 15.0f && stageInfo.y == 9.0f;
    const bool needMove = !smallest && !(E == S);
    StartCoroutine(CoCameraAction(E, S, needMove));
}

nabrix::Enumerator CameraManager::CoCameraAction(Vector3 startPos, Vector3 endPos, bool needMove)
{
    CameraTransform()->set_position(startPos);
    if (!needMove)
        TouchManager::isStartGame = true;
    nabrix::Ref<VelmoEngine::SpriteRenderer> sprite =
        nabrix::Checked(EndPositionManager::instance.Get())->spriteRenderer;
    Color color{1.0f, 1.0f, 1.0f, 1.0f};
    co_yield nabrix::New<VelmoEngine::WaitForSeconds>(2.0f);
    float rate = 0.1f;
    float t = 0.0f;
    while (t < 1.0f)
    {
        t += VelmoEngine::Time::get_deltaTime() * rate;
        Ease e = EaseAt(t, rate, !needMove);
        rate = e.rate;
        if (e.alpha >= 0.0f)
            color.a = e.alpha;
        if (!needMove && t > 0.10f)
            sprite->set_sortingLayerName(ZN::Str("Level1"));
        sprite->set_color(color);
        if (needMove)
            CameraTransform()->set_position(Vector3::Lerp(startPos, endPos, t));
        co_yield nullptr;
    }
    sprite->set_sortingLayerName(ZN::Str("Level1"));
    sprite->set_color(Color{1.0f, 1.0f, 1.0f, 1.0f});
    TouchManager::isStartGame = true;
    co_yield nullptr;
}

void CameraManager::CheckPointEndPosEffect()
{
    StartCoroutine(CoEndPosEffect());
}

nabrix::Enumerator CameraManager::CoEndPosEffect()
{
    nabrix::Ref<VelmoEngine::SpriteRenderer> sprite =
        nabrix::Checked(EndPositionManager::instance.Get())->spriteRenderer;
    Color color{1.0f, 1.0f, 1.0f, 1.0f};
    co_yield nabrix::New<VelmoEngine::WaitForSeconds>(2.0f);
    float rate = 0.1f;
    float t = 0.0f;
    while (t < 1.0f)
    {
        t += VelmoEngine::Time::get_deltaTime() * rate;
        Ease e = EaseAt(t, rate, true);
        rate = e.rate;
        if (e.alpha >= 0.0f)
            color.a = e.alpha;
        if (t > 0.10f)
            sprite->set_sortingLayerName(ZN::Str("Level1"));
        sprite->set_color(color);
        co_yield nullptr;
    }
    sprite->set_sortingLayerName(ZN::Str("Level1"));
    sprite->set_color(Color{1.0f, 1.0f, 1.0f, 1.0f});
    co_yield nullptr;
}

bool CameraManager::CheckCameraMove(int32_t dir)
{
    Vector3 p = nabrix::Checked(playerTr.Get())->get_position();
    const bool wide = stageInfo.x > 15.0f;
    const bool high = stageInfo.y > 9.0f;
    switch (dir)
    {
    case 0:
        return wide && p.x > 7.0f && p.x <= stageInfo.limitX + 1.0f;
    case 1:
        return wide && p.x > 6.0f && p.x <= stageInfo.limitX;
    case 2:
        return high && p.y > 3.0f && p.y <= stageInfo.limitY;
    case 3:
        return high && p.y > 4.0f && p.y <= stageInfo.limitY + 1.0f;
    default:
        return false;
    }
}

void CameraMoveLimitManager::Awake()
{
    instance = this;
}

void CameraMoveLimitManager::OnDestroy()
{
    if (instance.Get() == this)
        instance = nullptr;
}

void CameraMoveLimitCheck::OnTriggerStay2D(VelmoEngine::Collider2D* col)
{
    Set(col, true);
}

void CameraMoveLimitCheck::OnTriggerExit2D(VelmoEngine::Collider2D* col)
{
    Set(col, false);
}

void CameraMoveLimitCheck::Set(VelmoEngine::Collider2D* col, bool value)
{
    // Compared as UTF-16: this runs for every stay message of the camera's
    // border triggers.
    static constexpr std::u16string_view kTags[4] = {u"LimitRight", u"LimitLeft", u"LimitUp", u"LimitDown"};
    const int32_t area = static_cast<int32_t>(limitArea);
    if (area < 0 || area > 3 || ZN::View(nabrix::Checked(col)->get_gameObject()->get_tag()) != kTags[area])
        return;
    CameraMoveLimitManager* m = nabrix::Checked(cameraMoveLimitManager.Get());
    bool* flags[4] = {&m->isLimitRight, &m->isLimitLeft, &m->isLimitUp, &m->isLimitDown};
    *flags[area] = value;
}
