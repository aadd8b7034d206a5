/*
 * Frames the stage for the main camera and plays the goal's opening effect. Size, start and goal
 * arrive as "x,y" text in the stage record; ReadStageSize turns the size into stageInfo, and
 * Framing maps a tile to a camera position from it, so the size has to be read before a framing is
 * asked for. A stage under 15 x 9 takes another path: FitClearOfHud searches the screen for room
 * between the display's pictures and stores one position, which Framing then returns whatever the
 * tile. The trigger areas work apart from this and only raise or lower four drag-limit flags.
 */
#include "Game/Stage/CameraManager.h"

#include "Game/MapFiles/StageRecords.h"
#include "Game/Stage/EndPositionManager.h"
#include "Game/Stage/StageManager.h"
#include "Game/Stage/StageShared.h"
#include "Game/Stage/TouchManager.h"
#include "Game/ZN/ZNText.h"
#include "Managed/VelmoEngine.UI/Image.h"
#include "Managed/VelmoEngine/Camera.h"
#include "Managed/VelmoEngine/Canvas.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/Mathf.h"
#include "Managed/VelmoEngine/Physics2D.h"
#include "Managed/VelmoEngine/RectTransform.h"
#include "Managed/VelmoEngine/Resources.h"
#include "Managed/VelmoEngine/Sprite.h"
#include "Managed/VelmoEngine/Time.h"
#include "Managed/VelmoEngine/Transform.h"
#include "Managed/VelmoEngine/YieldInstructions.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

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
    b.Field<&CameraManager::sceneOrthographicSize>("sceneOrthographicSize");
    b.Field<&CameraManager::fitPosition>("fitPosition");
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
    // These numbers double as indices into the tag and flag tables of CameraMoveLimitCheck::Set,
    // so reordering them means reordering both tables.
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
using StageShared::kCameraZ;

// Looks the main camera up on each call, so a coroutine that resumes after a wait moves whichever
// camera is main by then.
VelmoEngine::Transform* CameraTransform()
{
    return nabrix::Checked(VelmoEngine::Camera::get_main().Get())->get_transform();
}

// The sprite's fade while t eases in: a tenth less opacity each hundredth
// of t up to 0.10, the rate growing with it.
struct Ease
{
    // What t gains per second from the next frame on.
    float rate;
    float alpha; // negative: unchanged
};

// Works in hundredths of t: 0.035 falls in step 4, which gives rate 0.4 and alpha 1 - 3 * 0.1 =
// 0.7. Because the rate starts at 0.1 and climbs, the first tenth of t takes about 0.3 seconds at
// a high frame rate and the other nine tenths about 0.6. With blink the sprite turns opaque as
// soon as t passes 0.10; without it the last faded alpha stays.
Ease EaseAt(float t, float rate, bool blink)
{
    if (t <= 0.01f)
        return {rate, -1.0f};
    for (int step = 2; step <= 10; ++step)
        if (t <= step * 0.01f)
            return {step * 0.1f, 1.0f - (step - 1) * 0.1f};
    if (blink)
        return {1.5f, 1.0f};
    // Reached only without blink, while the camera pans: the speed ramps from 1.1 to 1.4 before it
    // holds at 1.5.
    for (int step = 11; step <= 14; ++step)
        if (t <= step * 0.01f)
            return {step * 0.1f, -1.0f};
    return {1.5f, -1.0f};
}

struct ScreenBox
{
    float left, bottom, right, top; // pixels from the screen's bottom left
};

// Whether every object above the transform is active: a picture there is
// shown now or when it is switched on itself (the heads-up display's
// corners and stars are), where one inside a closed popup is not.
bool ShownOrSwitchedOnAlone(VelmoEngine::Transform* transform)
{
    for (nabrix::Ref<VelmoEngine::Transform> up = transform->get_parent(); up.Get() != nullptr;
         up = up->get_parent())
        if (!up->get_gameObject()->get_activeSelf())
            return false;
    return true;
}

// The pictures of the screen's canvases that are shown now or will be as
// the stage plays (the heads-up display: mission panel and stars, pause
// button, corners, keys), leaving out the covers as wide as the screen.
std::vector<ScreenBox> HudPictures(float screenWidth)
{
    std::vector<ScreenBox> boxes;
    auto canvases = VelmoEngine::Object::FindObjectsOfType<VelmoEngine::Canvas>();
    if (canvases.Get() == nullptr)
        return boxes;
    nabrix::Ref<nabrix::ArrayOf<Vector3>> corners = nabrix::ArrayOf<Vector3>::New(4);
    for (int32_t c = 0; c < canvases->Length(); ++c)
    {
        // The true asks for inactive children too, since a picture that is off now may appear
        // later and needs its room kept. ShownOrSwitchedOnAlone then drops those under an inactive
        // parent.
        auto images = (*canvases)[c]->get_gameObject()->GetComponentsInChildren<VelmoEngine::UI::Image>(true);
        for (int32_t i = 0; images.Get() != nullptr && i < images->Length(); ++i)
        {
            VelmoEngine::UI::Image* image = (*images)[i];
            auto* rect = nabrix::As<VelmoEngine::RectTransform>(image->get_transform().Get());
            if (!image->get_enabled() || rect == nullptr || !ShownOrSwitchedOnAlone(rect))
                continue;
            // Corner 0 is the bottom left and corner 2 the top right, so these two give the box.
            // The one array is refilled for each picture.
            rect->GetWorldCorners(corners.Get());
            const ScreenBox box{(*corners)[0].x, (*corners)[0].y, (*corners)[2].x, (*corners)[2].y};
            // On a screen 1920 wide a picture of 1728 pixels or more counts as a cover; a
            // full-screen one, if kept, would leave no free part at all. Boxes without area hide
            // nothing and go too.
            if (box.right - box.left >= 0.9f * screenWidth || box.right <= box.left || box.top <= box.bottom)
                continue;
            boxes.push_back(box);
        }
    }
    return boxes;
}

// The part of a screen `width` x `height` free of every box that holds a
// field of `columns` x `rows` tiles at their largest: its edges are
// taken from the screen's and the boxes' edges.
ScreenBox LargestFreeFit(const std::vector<ScreenBox>& boxes, float width, float height, float columns,
                         float rows)
{
    // A free part can be grown until each side meets the screen's border or a picture, so these
    // edges are the only ones worth trying. The cost climbs steeply with the pictures: ten give up
    // to 22 edges each way, 231 pairs each way and 53361 candidates.
    std::vector<float> xs{0.0f, width}, ys{0.0f, height};
    for (const ScreenBox& b : boxes)
    {
        // A picture may hang over the screen's border; clamping keeps its edges from offering room
        // outside the screen.
        xs.push_back(std::clamp(b.left, 0.0f, width));
        xs.push_back(std::clamp(b.right, 0.0f, width));
        ys.push_back(std::clamp(b.bottom, 0.0f, height));
        ys.push_back(std::clamp(b.top, 0.0f, height));
    }
    // Sorting must come first, as std::unique drops only neighbouring equals. Ascending, distinct
    // edges also give each candidate below a positive width and height.
    std::sort(xs.begin(), xs.end());
    xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
    std::sort(ys.begin(), ys.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
    // Also the answer when no candidate is clear: the field then gets the whole screen, pictures
    // or not.
    ScreenBox best{0.0f, 0.0f, width, height};
    float bestTile = -1.0f;
    for (size_t l = 0; l < xs.size(); ++l)
        for (size_t r = l + 1; r < xs.size(); ++r)
            for (size_t b = 0; b < ys.size(); ++b)
                for (size_t t = b + 1; t < ys.size(); ++t)
                {
                    const ScreenBox free{xs[l], ys[b], xs[r], ys[t]};
                    const float tile =
                        std::min((free.right - free.left) / columns, (free.top - free.bottom) / rows);
                    // Tested before the boxes because it is cheap and rules out most of the work
                    // once a good part is found. Of equal tiles the first found stays.
                    if (tile <= bestTile)
                        continue;
                    bool clear = true;
                    // The comparisons are strict, so a part that merely touches a picture's edge
                    // still counts as clear.
                    for (const ScreenBox& h : boxes)
                        if (h.left < free.right && free.left < h.right && h.bottom < free.top &&
                            free.bottom < h.top)
                        {
                            clear = false;
                            break;
                        }
                    if (clear)
                    {
                        best = free;
                        bestTile = tile;
                    }
                }
    return best;
}
} // namespace

void CameraManager::Awake()
{
    instance = this;
    stageInfo = StageInfo{};
    sceneOrthographicSize = 0.0f;
    fitPosition = Vector3{};
}

void CameraManager::OnDestroy()
{
    // Only the current holder clears the pointer: if a newer manager's Awake has already run, its
    // registration survives the old one's destruction.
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
        // The whole part must be one number. "3, 4" passes because strtof skips leading blanks,
        // while "3 ,4", "3," and "1,2,3" throw: text is left over or there is none.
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
    // Set so that limit + 1 is the last camera tile with a full view, 7 columns or 4 rows to each
    // side. For a stage 20 x 14 the limits are 11 and 8; the camera stops at 12 and 9 and shows
    // columns 5 to 19 and rows 5 to 13.
    stageInfo.limitX = size.x - 9.0f;
    stageInfo.limitY = size.y - 6.0f;
    FitClearOfHud();
}

bool CameraManager::FitsOnTheScreen() const
{
    // The lower bounds keep FitClearOfHud from dividing by a zero or tiny size; a stage outside
    // them is framed the ordinary way.
    return stageInfo.x >= 1.0f && stageInfo.y >= 1.0f && stageInfo.x < 15.0f && stageInfo.y < 9.0f;
}

void CameraManager::FitClearOfHud()
{
    VelmoEngine::Camera* camera = VelmoEngine::Camera::get_main().Get();
    // Returning early here or below leaves fitPosition untouched, so without an earlier fit
    // Framing falls back to centring the stage.
    if (!FitsOnTheScreen() || !VelmoEngine::Object::op_Implicit(camera))
        return;
    // Kept from the first fit only. Both GetCameraStartPos and StartCameraAction come through
    // here, and a second fit that read the camera again would take the already fitted size for the
    // scene's.
    if (sceneOrthographicSize <= 0.0f)
        sceneOrthographicSize = camera->get_orthographicSize();
    const float width = camera->get_pixelWidth(), height = camera->get_pixelHeight();
    if (width <= 0.0f || height <= 0.0f || sceneOrthographicSize <= 0.0f)
        return;
    // A map smaller than the shipped stages shows whole, so no tile of it
    // may lie under the heads-up display: it goes in the largest part of
    // the screen the display leaves free, drawn smaller where it must be,
    // as near the screen's middle as that part allows.
    ScreenBox free = LargestFreeFit(HudPictures(width), width, height, stageInfo.x, stageInfo.y);
    constexpr float kGap = 4.0f; // pixels between the field and a picture
    // The gap is taken off all four sides, so the field also stays 4 pixels away from the screen's
    // border.
    free = {free.left + kGap, free.bottom + kGap, free.right - kGap, free.top - kGap};
    // Pixels per tile at the scene's own size, since the orthographic size is half the view's
    // height in world units: 1080 pixels at size 5 give 108. It caps the tile, so a small stage is
    // never enlarged. A field of 10 x 6 in a part of 900 x 600 gets min(108, 90, 100) = 90, and
    // the camera's size becomes 1080 / 180 = 6.
    const float sceneTile = height / (2.0f * sceneOrthographicSize);
    const float tile = std::min(
        sceneTile, std::min((free.right - free.left) / stageInfo.x, (free.top - free.bottom) / stageInfo.y));
    // A free part no wider or higher than twice the gap has nothing left to draw in.
    if (tile <= 0.0f)
        return;
    camera->set_orthographicSize(height / (2.0f * tile));
    const float fieldWidth = tile * stageInfo.x, fieldHeight = tile * stageInfo.y;
    const float lowX = free.left + fieldWidth * 0.5f, lowY = free.bottom + fieldHeight * 0.5f;
    // Here cx is where the field's middle lands on the screen. The std::max guards the clamp: when
    // the field fills the part exactly, rounding could put the upper bound below the lower one,
    // which std::clamp does not allow.
    const float cx = std::clamp(width * 0.5f, lowX, std::max(lowX, free.right - fieldWidth * 0.5f));
    // As the other framings do, the field sits half a tile below the
    // screen's middle where the free part allows.
    const float cy =
        std::clamp(height * 0.5f - tile * 0.5f, lowY, std::max(lowY, free.top - fieldHeight * 0.5f));
    // Tile centres run from 0 to size - 1, so the field's middle is (size - 1) / 2. The camera
    // moves against the wanted shift: to show the field 40 pixels right of the middle at 80 pixels
    // a tile, it goes 0.5 to the left.
    fitPosition = Vector3{(stageInfo.x - 1.0f) * 0.5f - (cx - width * 0.5f) / tile,
                          (stageInfo.y - 1.0f) * 0.5f - (cy - height * 0.5f) / tile, kCameraZ};
}

Vector3 CameraManager::Framing(float px, float py)
{
    if (FitsOnTheScreen() && fitPosition.z == kCameraZ)
        return fitPosition;
    // A side shorter than the smallest shipped stage (15 x 9) fits on the
    // screen whole: it is centred, so the player stands in the picture
    // wherever it goes and nothing needs to pan.
    float x = stageInfo.x < 15.0f ? (stageInfo.x - 1.0f) * 0.5f : 7.0f;
    // On a stage 20 wide, limitX is 11: a player at 3 keeps the camera at 7, one at 9 gets 9, and
    // one at 15 gets 12, the last column with a full view. The rows work alike with 4 and limitY.
    if (stageInfo.x > 15.0f && (px < 0.0f || px > 7.0f))
        x = px > stageInfo.limitX ? stageInfo.limitX + 1.0f : px;
    float y = stageInfo.y < 9.0f ? (stageInfo.y - 1.0f) * 0.5f : 4.0f;
    if (stageInfo.y > 9.0f && (py < 0.0f || py > 4.0f))
        y = py > stageInfo.limitY ? stageInfo.limitY + 1.0f : py;
    return Vector3{x, y + 0.5f, kCameraZ};
}

Vector3 CameraManager::GetCameraStartPos()
{
    // Must run first: it fills the stageInfo, and for a small stage the fit, that Framing reads.
    ReadStageSize();
    Vector3 start = ReadPosition(StageManager::instance->stageData->_startPos);
    return Framing(start.x, start.y);
}

// Reads no stage record, so it counts on stageInfo having been filled before.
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
    // At exactly 15 x 9 Framing has a single answer, so there is nothing to pan over. A fitted
    // stage also ends up without a pan, its two framings being equal.
    const bool smallest = stageInfo.x == 15.0f && stageInfo.y == 9.0f;
    const bool needMove = !smallest && !(E == S);
    // The goal's framing goes in as startPos and the player's as endPos, because the camera
    // travels from the goal to the player.
    StartCoroutine(CoCameraAction(E, S, needMove));
}

nabrix::Enumerator CameraManager::CoCameraAction(Vector3 startPos, Vector3 endPos, bool needMove)
{
    CameraTransform()->set_position(startPos);
    // Without a pan, play may begin at once and the goal blinks meanwhile; with one, the flag
    // waits for the end of the coroutine.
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
        // The rate is the one chosen in the frame before, so the ease lags by a frame and depends
        // slightly on the frame rate.
        t += VelmoEngine::Time::get_deltaTime() * rate;
        Ease e = EaseAt(t, rate, !needMove);
        rate = e.rate;
        if (e.alpha >= 0.0f)
            color.a = e.alpha;
        // Changes layer in the same frame in which EaseAt makes the blinking sprite opaque again.
        // During a pan the change waits until after the loop.
        if (!needMove && t > 0.10f)
            sprite->set_sortingLayerName(ZN::Str("Level1"));
        sprite->set_color(color);
        if (needMove)
            CameraTransform()->set_position(Vector3::Lerp(startPos, endPos, t));
        co_yield nullptr;
    }
    // Settles the sprite whatever the last frame left; after a pan it is still faded at this
    // point.
    sprite->set_sortingLayerName(ZN::Str("Level1"));
    sprite->set_color(Color{1.0f, 1.0f, 1.0f, 1.0f});
    TouchManager::isStartGame = true;
    co_yield nullptr;
}

void CameraManager::CheckPointEndPosEffect()
{
    StartCoroutine(CoEndPosEffect());
}

// The blinking half of CoCameraAction on its own: the camera stays put and
// TouchManager::isStartGame is not touched.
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

// True where the step changes what Framing returns, with 0 lowering x, 1 raising it, 2 raising y
// and 3 lowering it. With limitX 11, a step right counts from 7 to 11 and a step left from 8 to
// 12, so each pan can be undone by the opposite step. A stage of 15 columns or 9 rows or fewer
// does not pan along that side.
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
    // Repeated for as long as the contact lasts, so a flag lowered by leaving one border piece is
    // raised again by another still touched.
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
    // One index picks both tag and flag: LeftArea is 1, so only a collider tagged LimitLeft
    // changes isLimitLeft. Other values and other tags are ignored before the manager is needed.
    const int32_t area = static_cast<int32_t>(limitArea);
    if (area < 0 || area > 3 || ZN::View(nabrix::Checked(col)->get_gameObject()->get_tag()) != kTags[area])
        return;
    CameraMoveLimitManager* m = nabrix::Checked(cameraMoveLimitManager.Get());
    bool* flags[4] = {&m->isLimitRight, &m->isLimitLeft, &m->isLimitUp, &m->isLimitDown};
    *flags[area] = value;
}
