/*
 * Keeps three things in step: the map's y, the scroll handle's y and the number of the episode in
 * view. A drag or swipe moves the map, clamps it and then derives the handle from it; a drag on
 * the handle, or a glide begun by ForceUpdate, goes the other way and derives the target's y from
 * the handle. HandleOfMap and MapOfHandle are inverses, so both routes agree. MapScroll writes the
 * episode index each frame, and EpisodeInfoUI uses it to pick its numbers and texts. Within a step
 * the order matters: the side being derived from must be moved first.
 */
#include "Game/Screens/MapScroll.h"
#include "Game/Data/BaseTables.h"
#include "Game/Data/LocalText.h"
#include "Managed/VelmoEngine/Debug.h"

#include "Game/Screens/ScreenHelpers.h"
#include "Game/ZN/ZNText.h"
#include "Managed/VelmoEngine.UI/Text.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/Input.h"
#include "Managed/VelmoEngine/Time.h"
#include "Managed/VelmoEngine/Transform.h"

#include <set>
#include <string>

#include <cmath>

using GameScreens::EpisodeInfoUI;
using GameScreens::MapScroll;
using GameScreens::ScrollBar;
using VelmoEngine::Vector3;

NABRIX_DEFINE_CLASS(MapScroll, VelmoEngine::ScriptBehaviour, "Game", "", "MapScroll")
{
    b.Constructor<&MapScroll::Ctor>();
    b.Field<&MapScroll::scroll>("scroll");
    b.Field<&MapScroll::episodeInfoUI>("episodeInfoUI");
    b.Field<&MapScroll::bMove>("bMove");
    b.Field<&MapScroll::delta>("delta");
    b.Field<&MapScroll::preMousePos>("preMousePos");
    b.Field<&MapScroll::mousePos>("mousePos");
    b.Field<&MapScroll::bMouseInit>("bMouseInit");
    b.Field<&MapScroll::bSwipe>("bSwipe");
    b.Field<&MapScroll::timeToSwipe>("timeToSwipe");
    b.Field<&MapScroll::_minimumDistance>("_minimumDistance");
    b.Field<&MapScroll::mouseDelta>("mouseDelta");
    b.Field<&MapScroll::startTime>("startTime");
    b.Method<&MapScroll::Start>("Start");
    b.Method<&MapScroll::OnMouseDown>("OnMouseDown");
    b.Method<&MapScroll::OnMouseDrag>("OnMouseDrag");
    b.Method<&MapScroll::OnMouseUp>("OnMouseUp");
    b.Method<&MapScroll::Update>("Update");
    b.Method<&MapScroll::ForceMove>("ForceMove");
}

NABRIX_DEFINE_CLASS(ScrollBar, VelmoEngine::ScriptBehaviour, "Game", "", "ScrollBar")
{
    b.Constructor<&ScrollBar::Ctor>();
    b.Field<&ScrollBar::scroll>("scroll");
    b.Field<&ScrollBar::target>("target");
    b.Field<&ScrollBar::targetY>("targetY");
    b.Field<&ScrollBar::scrollY>("scrollY");
    b.Field<&ScrollBar::AUTO_SCORLL>("AUTO_SCORLL");
    b.Field<&ScrollBar::ACC_SCROLL>("ACC_SCROLL");
    b.Field<&ScrollBar::SCOLL_SPEED>("SCOLL_SPEED");
    b.Field<&ScrollBar::ACC_SPEED>("ACC_SPEED");
    b.Field<&ScrollBar::bAccScroll>("bAccScroll");
    b.Field<&ScrollBar::bScroll>("bScroll");
    b.Method<&ScrollBar::Start>("Start");
    b.Method<&ScrollBar::OnMouseDown>("OnMouseDown");
    b.Method<&ScrollBar::OnMouseDrag>("OnMouseDrag");
    b.Method<&ScrollBar::Update>("Update");
    b.Method<&ScrollBar::ForceUpdate>("ForceUpdate");
}

NABRIX_DEFINE_CLASS(EpisodeInfoUI, VelmoEngine::ScriptBehaviour, "Game", "", "EpisodeInfoUI")
{
    b.Constructor<&EpisodeInfoUI::Ctor>();
    b.Field<&EpisodeInfoUI::episodeMax>("episodeMax");
    b.Field<&EpisodeInfoUI::episodeValue>("episodeValue");
    b.Field<&EpisodeInfoUI::curruntEpisode>("curruntEpisode");
    b.Field<&EpisodeInfoUI::max>("max");
    b.Field<&EpisodeInfoUI::value>("value");
    b.Field<&EpisodeInfoUI::episodeNum>("episodeNum");
    b.Field<&EpisodeInfoUI::episodeName>("episodeName");
    b.Method<&EpisodeInfoUI::Start>("Start");
    b.Method<&EpisodeInfoUI::Update>("Update");
}

namespace
{
float LocalY(VelmoEngine::Component* c)
{
    return c->get_transform()->get_localPosition().y;
}

void SetMapLocalY(VelmoEngine::Transform* t, float y)
{
    Vector3 p = t->get_localPosition();
    p.y = y;
    t->set_localPosition(p);
}

// Maps -360 to 0 and -17257 to 313. The result stays within the handle's travel only for a map y
// that is already clamped.
float HandleOfMap(float mapY)
{
    return -(mapY + 360) / MapScroll::MAX_HIGHT * ScrollBar::MAX_HIGHT;
}

// The inverse of HandleOfMap: 0 gives -360, 313 gives -17257 and the middle, 156.5, gives -8808.5.
float MapOfHandle(float handleY)
{
    return -(handleY * MapScroll::MAX_HIGHT / ScrollBar::MAX_HIGHT + 360);
}
} // namespace

void MapScroll::Ctor()
{
    ScriptBehaviour::Ctor();
    bMove = true;
    timeToSwipe = 0.25f;
    _minimumDistance = 40;
}

void MapScroll::OnMouseDown()
{
    if (!bMove)
        return;
    // Both positions start at the press point, so the next Update measures travel from here.
    preMousePos = mousePos = VelmoEngine::Input::get_mousePosition();
    // Holds the pointer's y at the press until OnMouseUp turns it into the travel of the swipe.
    mouseDelta = mousePos.y;
    startTime = VelmoEngine::Time::get_time();
    // A press stops a fling that is still running.
    bSwipe = false;
}

void MapScroll::OnMouseDrag()
{
    if (!bMove)
        return;
    // Applies the delta last worked out by Update; the handle follows second because it is
    // computed from the clamped map position.
    UpdateMapPos();
    UpdateScrollPos();
}

void MapScroll::OnMouseUp()
{
    // A timeToSwipe of zero or less switches swiping off.
    if (!bMove || timeToSwipe <= 0)
        return;
    if (VelmoEngine::Time::get_time() - startTime < timeToSwipe)
    {
        // Example: a press at y 300 released at 420 within 0.25 s leaves 120, which passes the
        // minimum of 40 and starts a fling.
        mouseDelta = VelmoEngine::Input::get_mousePosition().y - mouseDelta;
        if (std::fabs(mouseDelta) >= _minimumDistance)
            bSwipe = true;
    }
}

void MapScroll::Update()
{
    const Vector3 pointer = VelmoEngine::Input::get_mousePosition();
    // On the first frame there is no earlier position, so the pointer counts as unmoved instead of
    // jumping from the initial value.
    preMousePos = bMouseInit ? mousePos : pointer;
    bMouseInit = true;
    mousePos = pointer;
    if (bSwipe)
    {
        // This frame moves by the present value and the shrunk one waits for the next: a swipe of
        // 120 moves 120, 96, 76.8 and so on, about 595 in all. The fling ends once the coming step
        // would be under 1 either way, or sooner on a press.
        delta = mouseDelta;
        mouseDelta *= 0.8f;
        if (mouseDelta > -1 && mouseDelta < 1)
            bSwipe = false;
        UpdateMapPos();
        UpdateScrollPos();
    }
    else
        delta = mousePos.y - preMousePos.y;
    UpdateEpisode();
}

void MapScroll::UpdateMapPos()
{
    float y = LocalY(this) + delta;
    // kTop, -17257, is the smaller number, so it is the lower limit here and kBottom, -360, the
    // upper.
    if (y <= kTop)
        y = kTop;
    else if (y >= kBottom)
        y = kBottom;
    SetMapLocalY(get_transform(), y);
}

void MapScroll::UpdateScrollPos()
{
    SetMapLocalY(Required(scroll.Get())->get_transform(), HandleOfMap(LocalY(this)));
}

// Takes the height as a positive number: 5000 puts the map at -5000, while 0 is clamped to -360.
// The handle and the episode are brought up to date at once, without waiting for Update.
void MapScroll::ForceMove(float y)
{
    float mapY = -y;
    if (mapY < kTop)
        mapY = kTop;
    else if (mapY > kBottom)
        mapY = kBottom;
    SetMapLocalY(get_transform(), mapY);
    UpdateScrollPos();
    UpdateEpisode();
}

void MapScroll::UpdateEpisode()
{
    // The cast drops the fraction: -360 gives 0, -9000 gives 2, and the far end, -17257, gives 4.
    Required(episodeInfoUI.Get())->curruntEpisode = -(int32_t)(LocalY(this) / MAP_HEIGHT);
}

void ScrollBar::Ctor()
{
    ScriptBehaviour::Ctor();
    AUTO_SCORLL = 2;
    ACC_SCROLL = 0;
    SCOLL_SPEED = 0.005f;
    ACC_SPEED = 0.001f;
}

void ScrollBar::OnMouseDown()
{
    UpdateScrollPos();
    UpdateTargetPos();
}

void ScrollBar::OnMouseDrag()
{
    UpdateScrollPos();
    UpdateTargetPos();
}

void ScrollBar::UpdateScrollPos()
{
    // The handle's zero lies at pointer y 45, so 45 to 358 covers its travel and anything outside
    // is clamped.
    float y = VelmoEngine::Input::get_mousePosition().y - 45;
    y = std::min(std::max(y, 0.0f), MAX_HIGHT);
    SetMapLocalY(Required(scroll.Get())->get_transform(), y);
}

void ScrollBar::UpdateTargetPos()
{
    SetMapLocalY(Required(target.Get())->get_transform(),
                 MapOfHandle(LocalY(Required(scroll.Get())->get_transform())));
}

void ScrollBar::ForceUpdate(float y, bool acc)
{
    // Same scale as HandleOfMap, but for a positive height: 360 or less gives 0 and 17257 gives
    // 313. The glide then starts from wherever the handle is now.
    targetY = std::max((y - 360) * MAX_HIGHT / MapScroll::MAX_HIGHT, 0.0f);
    scrollY = LocalY(Required(scroll.Get())->get_transform());
    bScroll = true;
    if (acc)
        ACC_SCROLL = 0;
    bAccScroll = acc;
}

// One frame of a glide; sign gives the direction. A steady glide moves AUTO_SCORLL, 2 units. An
// accelerating one raises both its step and the growth of that step: from the constructor's values
// the steps are 0, 0.005, 0.011, 0.018.
void ScrollBar::Step(float sign)
{
    if (bAccScroll)
    {
        scrollY += sign * ACC_SCROLL;
        ACC_SCROLL += SCOLL_SPEED;
        SCOLL_SPEED += ACC_SPEED;
    }
    else
        scrollY += sign * AUTO_SCORLL;
}

void ScrollBar::Update()
{
    if (!bScroll)
        return;
    if (!(targetY < scrollY))
    {
        if (targetY < scrollY + AUTO_SCORLL)
        {
            scrollY = targetY;
            bScroll = false;
        }
        else
            Step(1);
    }
    // A second test rather than an else, because an accelerated step above may have overshot.
    // Target 100, handle 97.5, step 3: the handle reaches 100.5, and this block snaps it back to
    // 100 and ends the glide in the same frame.
    if (targetY < scrollY)
    {
        if (targetY > scrollY - AUTO_SCORLL)
        {
            scrollY = targetY;
            bScroll = false;
        }
        else
            Step(-1);
    }
    // Only the displayed position is clamped; scrollY itself keeps its value for the next step.
    SetMapLocalY(Required(scroll.Get())->get_transform(), std::min(std::max(scrollY, 0.0f), MAX_HIGHT));
    UpdateTargetPos();
}

void EpisodeInfoUI::Ctor()
{
    ScriptBehaviour::Ctor();
    episodeMax = nabrix::ArrayOf<int32_t>::New(10);
    episodeValue = nabrix::ArrayOf<int32_t>::New(10);
}

namespace
{
// The banner's text from the language table; a row the table lacks (a table
// with a header and no rows, say) shows nothing, said once per row.
System::String* BannerText(int32_t row)
{
    ZN::RowList* rows = GameData::DataContainer::localTextDataInfoTableList;
    System::Object* cell = rows != nullptr && row >= 0 && row < rows->get_Count()
                               ? ZN::Cell(rows->get_Item(row), "episodeName")
                               : nullptr;
    if (cell != nullptr)
        return ZN::TextOf(cell);
    static std::set<int32_t> told;
    // Update asks for its rows every frame, so without this set a missing row would flood the log.
    if (told.insert(row).second)
        VelmoEngine::Debug::LogError(ZN::Concat(
            {ZN::Str("EpisodeInfoUI: the language table RV"),
             GameData::LocalTextDataIOManager::GetSheetNameByLanguage(),
             ZN::Str(".rvd has no row " + std::to_string(row) + " with an \"episodeName\" (it has " +
                     std::to_string(rows != nullptr ? rows->get_Count() : 0) +
                     " rows); the banner shows no text there")}));
    return nabrix::StringEmpty();
}
} // namespace

void EpisodeInfoUI::Update()
{
    const int32_t i = curruntEpisode;
    if (Required(episodeMax.Get()) == nullptr || i < 0 || i >= episodeMax->Length())
        nabrix::RaiseIndexOutOfRange();
    // An entry of -1 leaves both number texts as they are; the banner texts below are set
    // regardless.
    if ((*episodeMax)[i] != -1)
    {
        Required(max.Get())->set_text(ZN::Str(std::to_string((*episodeMax)[i])));
        Required(value.Get())->set_text(ZN::Str(std::to_string((*Required(episodeValue.Get()))[i])));
    }
    Required(episodeNum.Get())->set_text(BannerText(i));
    // Both texts come from the same column, ten rows apart: episode 2 uses rows 2 and 12.
    Required(episodeName.Get())->set_text(BannerText(i + 10));
}
