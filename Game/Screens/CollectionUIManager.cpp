/*
 * Builds the collection list from the collection table and handles its scrolling, button clicks
 * and unlock sequence. CollectionUIManager::Start creates the groups, which read the player's
 * records as they fill themselves, and then clears the new flags and saves. A click on a group
 * first copies its episode into the manager, whose own handlers work from that copy. In the list,
 * mouse events record a press and its release, while Update turns pointer movement into the step
 * that moves the content. Most animation here is a set of flags and counters that the Update
 * methods advance frame by frame.
 */
#include "Game/Screens/CollectionUIManager.h"

#include "Game/Data/BaseTables.h"
#include "Game/Data/DataIOManager.h"
#include "Game/Data/UserData.h"
#include "Game/Screens/Costume.h"
#include "Game/Screens/CutScene.h"
#include "Game/Screens/MapScroll.h"
#include "Game/Screens/PopupUI.h"
#include "Game/Screens/ScreenHelpers.h"
#include "Game/ZN/ZNStringParser.h"
#include "Game/ZN/ZNText.h"
#include "Managed/VelmoEngine.UI/Button.h"
#include "Managed/VelmoEngine.UI/Image.h"
#include "Managed/VelmoEngine.UI/Text.h"
#include "Managed/VelmoEngine/Animation.h"
#include "Managed/VelmoEngine/Debug.h"
#include "Managed/VelmoEngine/Events.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/Input.h"
#include "Managed/VelmoEngine/RectTransform.h"
#include "Managed/VelmoEngine/Resources.h"
#include "Managed/VelmoEngine/Sprite.h"
#include "Managed/VelmoEngine/Time.h"
#include "Managed/VelmoEngine/Transform.h"

using GameActors::BGMManager;
using GameScreens::CollectionGetPopup;
using GameScreens::CollectionGroup;
using GameScreens::CollectionPopupButton;
using GameScreens::CollectionUIManager;
using GameScreens::ContentScroll;
using VelmoEngine::Vector3;

// In these registration blocks the quoted names are separate from the C++ identifiers, so renaming
// a member in C++ leaves its registered name as it was.
NABRIX_DEFINE_CLASS(ContentScroll, VelmoEngine::ScriptBehaviour, "Game", "", "ContentScroll")
{
    using C = ContentScroll;
    b.Constructor<&C::Ctor>();
    b.Field<&C::MIN_HIGHT>("MIN_HIGHT");
    b.Field<&C::MAX_HIGHT>("MAX_HIGHT");
    b.Field<&C::delta>("delta");
    b.Field<&C::preMousePos>("preMousePos");
    b.Field<&C::mousePos>("mousePos");
    b.Field<&C::bMouseInit>("bMouseInit");
    b.Field<&C::bSwipe>("bSwipe");
    b.Field<&C::timeToSwipe>("timeToSwipe");
    b.Field<&C::_minimumDistance>("_minimumDistance");
    b.Field<&C::mouseDelta>("mouseDelta");
    b.Field<&C::startTime>("startTime");
    b.Method<&C::OnEnable>("OnEnable");
    b.Method<&C::OnMouseDown>("OnMouseDown");
    b.Method<&C::OnMouseDrag>("OnMouseDrag");
    b.Method<&C::OnMouseUp>("OnMouseUp");
    b.Method<&C::Update>("Update");
    b.Method<&C::UpdateContentPos>("UpdateContentPos");
}

NABRIX_DEFINE_CLASS(CollectionPopupButton, VelmoEngine::ScriptBehaviour, "Game", "", "CollectionPopupButton")
{
    b.Constructor<&CollectionPopupButton::Ctor>();
    b.Field<&CollectionPopupButton::episode>("episode");
    b.Method<&CollectionPopupButton::OnSetEpisode>("OnSetEpisode");
}

NABRIX_DEFINE_CLASS(CollectionUIManager, VelmoEngine::ScriptBehaviour, "Game", "", "CollectionUIManager")
{
    using C = CollectionUIManager;
    b.Constructor<&C::Ctor>();
    b.Field<&C::collectionGroupPrefab>("collectionGroupPrefab");
    b.Field<&C::contents>("contents");
    b.Field<&C::popupRock>("popupRock");
    b.Field<&C::scroll>("scroll");
    b.Field<&C::popupUI>("popupUI");
    b.Field<&C::cutscene>("cutscene");
    b.Field<&C::costumeUIManager>("costumeUIManager");
    b.Field<&C::collectionGroupList>("collectionGroupList");
    b.Field<&C::episodeID>("episodeID");
    b.Field<&C::bAllCollect>("bAllCollect");
    b.Field<&C::collectionTitle>("collectionTitle");
    b.Field<&C::blackBG>("blackBG");
    b.Field<&C::clickBlocker>("clickBlocker");
    b.Field<&C::bFade>("bFade");
    b.Field<&C::fFade>("fFade");
    b.Field<&C::bTimer>("bTimer");
    b.Field<&C::fTimer>("fTimer");
    b.Method<&C::Start>("Start");
    b.Method<&C::Init>("Init");
    b.Method<&C::Update>("Update");
    b.Method<&C::SetContentsPos>("SetContentsPos");
    b.Method<&C::OnEnable>("OnEnable");
    b.Method<&C::OnHideContents>("OnHideContents");
    b.Method<&C::OnClickRockButton>("OnClickRockButton");
    b.Method<&C::OnClickUnRockButton>("OnClickUnRockButton");
    b.Method<&C::OnCutScene>("OnCutScene");
    b.Method<&C::OnGoHiddenMap>("OnGoHiddenMap");
}

NABRIX_DEFINE_CLASS(CollectionGroup, VelmoEngine::ScriptBehaviour, "Game", "", "CollectionGroup")
{
    using C = CollectionGroup;
    b.Field<&C::title>("title");
    b.Field<&C::collections>("collections");
    b.Field<&C::collectionImages>("collectionImages");
    b.Field<&C::rockImages>("rockImages");
    b.Field<&C::newImages>("newImages");
    b.Field<&C::rockButton>("rockButton");
    b.Field<&C::unRockButton>("unRockButton");
    b.Field<&C::rockAnimation>("rockAnimation");
    b.Field<&C::unRockAnimation>("unRockAnimation");
    b.Field<&C::manager>("manager");
    b.Field<&C::popupUI>("popupUI");
    b.Field<&C::episodeID>("episodeID");
    b.Field<&C::episodeIDNum>("episodeIDNum");
    b.Field<&C::episodeNum>("episodeNum");
    b.Field<&C::episodeName>("episodeName");
    b.Field<&C::bAllCollect>("bAllCollect");
    b.Field<&C::bAnimation>("bAnimation");
    b.Field<&C::bButtonScaleDown>("bButtonScaleDown");
    b.Field<&C::bButtonScaleUp>("bButtonScaleUp");
    b.Field<&C::fWaitTime>("fWaitTime");
    b.Method<&C::Start>("Start");
    b.Method<&C::Init>("Init");
    b.Method<&C::OnSetEpisode>("OnSetEpisode");
    b.Method<&C::CollectionPopup>("CollectionPopup");
    b.Method<&C::CollectionPopupClose>("CollectionPopupClose");
    b.Method<&C::CutScenePopupClose>("CutScenePopupClose");
    b.Method<&C::Update>("Update");
}

NABRIX_DEFINE_CLASS(CollectionGetPopup, VelmoEngine::ScriptBehaviour, "Game", "", "CollectionGetPopup")
{
    b.Field<&CollectionGetPopup::text>("text");
    b.Field<&CollectionGetPopup::collection>("collection");
    b.Field<&CollectionGetPopup::popup>("popup");
    b.Method<&CollectionGetPopup::Start>("Start");
    b.Method<&CollectionGetPopup::Update>("Update");
    b.Method<&CollectionGetPopup::OnClickCollection>("OnClickCollection");
}

namespace
{
using GameData::DataContainer;
using VelmoEngine::Events::VelmoAction;

Vector3 MousePosition()
{
    return VelmoEngine::Input::get_mousePosition();
}

// Reads the whole position and writes it back, so x and z survive a change of y.
void SetLocalY(VelmoEngine::Transform* t, float y)
{
    Vector3 p = t->get_localPosition();
    p.y = y;
    t->set_localPosition(p);
}
} // namespace

namespace GameScreens
{
// Pieces count from 1 here, while the arrays of a group count from 0. CollectionGroup::Init
// therefore passes k but indexes with k - 1.
VelmoEngine::Sprite* CollectionSprite(const std::string& episode, int32_t piece)
{
    return nabrix::As<VelmoEngine::Sprite>(
        VelmoEngine::Resources::Load(ZN::Str("UI/ui_collection_ep" + episode + "_" + std::to_string(piece)))
            .Get());
}
} // namespace GameScreens

// ---------------------------------------------------------------- list

void ContentScroll::Ctor()
{
    ScriptBehaviour::Ctor();
    // A starting value: CollectionUIManager::Init replaces it with 100 and derives MAX_HIGHT from
    // that.
    MIN_HIGHT = 200;
    timeToSwipe = 0.25f;
    _minimumDistance = 40;
}

void ContentScroll::OnEnable()
{
    SetLocalY(get_transform(), 0);
}

// Setting both positions to the press point makes the next Update measure movement from there, not
// from where the pointer was before. Clearing bSwipe stops a list that is still coasting.
// mouseDelta has two roles: it holds the y of the press until release, and the coasting speed
// after that.
void ContentScroll::OnMouseDown()
{
    preMousePos = mousePos = MousePosition();
    mouseDelta = mousePos.y;
    startTime = VelmoEngine::Time::get_time();
    bSwipe = false;
}

void ContentScroll::OnMouseDrag()
{
    UpdateContentPos();
}

// Adds the current delta to y and keeps the result between 0, the top of the list, and MAX_HIGHT.
// With MAX_HIGHT at 630, a list at 600 and a delta of 50 stops at 630. Drags and flicks both pass
// through here, so neither needs its own limit.
void ContentScroll::UpdateContentPos()
{
    VelmoEngine::Transform* t = get_transform();
    Vector3 p = t->get_localPosition();
    float y = p.y + delta;
    if (y >= (float)MAX_HIGHT)
        y = (float)MAX_HIGHT;
    else if (y <= 0)
        y = 0;
    t->set_localPosition(Vector3{p.x, y, p.z});
}

void ContentScroll::OnMouseUp()
{
    // A timeToSwipe of zero or less turns flicks off. A press held too long also returns here, and
    // the list stays where the drag left it.
    if (timeToSwipe <= 0 || VelmoEngine::Time::get_time() - startTime >= timeToSwipe)
        return;
    const float travel = MousePosition().y - mouseDelta;
    if (travel > _minimumDistance || travel < -_minimumDistance)
        bSwipe = true;
    // Half the travel becomes the first coasting step. Released 100 pixels above the press, the
    // list moves 50, then 40, then 32 and so on, and stops after about 18 frames, when the next
    // step would be under 1.
    mouseDelta = travel * 0.5f;
}

void ContentScroll::Update()
{
    // The first frame has no earlier position to compare with, so both are read now. Without this
    // the first delta would be the pointer's whole distance from the origin.
    if (!bMouseInit)
    {
        preMousePos = MousePosition();
        bMouseInit = true;
    }
    else
        preMousePos = mousePos;
    mousePos = MousePosition();
    // While coasting, delta comes from the decaying speed and is applied here. Otherwise delta is
    // just the pointer's movement since the last frame, and it moves nothing until OnMouseDrag
    // applies it.
    if (bSwipe)
    {
        delta = mouseDelta;
        mouseDelta *= 0.8f;
        if (mouseDelta > -1 && mouseDelta < 1)
            bSwipe = false;
        UpdateContentPos();
    }
    else
        delta = mousePos.y - preMousePos.y;
}

void CollectionPopupButton::Ctor()
{
    ScriptBehaviour::Ctor();
    episode = 1;
}

// ---------------------------------------------------------------- screen

void CollectionUIManager::Ctor()
{
    ScriptBehaviour::Ctor();
    fFade = 1;
}

// The order matters. Init adds to collectionGroupList, so the list must exist first, and the
// groups read isNewCollection, so the flags can be cleared only after Init. Clearing them earlier
// would hide every new mark and keep the unlock sequence from starting.
void CollectionUIManager::Start()
{
    collectionGroupList = nabrix::New<System::Collections::Generic::List<CollectionGroup*>>();
    Required(collectionTitle.Get())->set_text(LocalRow(2, "system"));
    Init();
    ZN::RowList* rows = DataContainer::userCollectionDataInfoTableList;
    for (int32_t i = 0; rows != nullptr && i < rows->get_Count(); ++i)
        if (ZN::CellText(rows->get_Item(i), "userHaveCollection") == "true")
            rows->get_Item(i)->set_Item(ZN::Str("isNewCollection"), ZN::Str("false"));
    // The table is written out on each start, even when no flag was changed.
    System::String* text = nabrix::StringEmpty();
    ZN::ZNStringParser::ParseTableListToCSV(rows, text, GameData::UserCollectionDataIOManager::get_keyList());
    GameData::DataIOManager::SaveCSVToStorage(ZN::Str("UserCollectionData"), text);
}

void CollectionUIManager::Init()
{
    ZN::RowList* rows = Required(DataContainer::collectionDataInfoTableList.Get());
    const int32_t n = rows->get_Count();
    ContentScroll* list = Required(contents.Get());
    list->MIN_HIGHT = 100;
    // Each row takes SIZE units, so with 5 rows this gives 100 + 1250 - 720 = 630, the furthest y
    // that UpdateContentPos lets the list reach.
    list->MAX_HIGHT = list->MIN_HIGHT + n * SIZE - 720;
    // Placed before the loop because a group's Init may move the list through SetContentsPos, and
    // a reset afterwards would undo that.
    list->get_transform()->set_localPosition(Vector3{50, 0, 0});
    for (int32_t i = 0; i < n; ++i)
    {
        auto* group = nabrix::Checked(nabrix::As<CollectionGroup>(
            VelmoEngine::Object::Instantiate(Required(collectionGroupPrefab.Get())).Get()));
        VelmoEngine::Transform* t = group->get_transform();
        // Kept where it is in the world, as the parent property would, without
        // the warning the property gives a rect transform.
        t->SetParent(list->get_transform(), true);
        // Needed before Init, which calls back into the manager when a newly completed episode
        // brings itself into view.
        group->manager = this;
        // Rows run downwards from the top margin: y is -100 for the first, -350 for the second and
        // -600 for the third.
        t->set_localPosition(Vector3{0, (float)(-i * SIZE - list->MIN_HIGHT), 0});
        t->set_localScale(Vector3{1, 1, 1});
        // The comparison uses the position of the row, not its setID. With lastEpisode at 3, the
        // first three rows are open and the fourth is shown as not reached.
        group->Init(rows->get_Item(i), GameData::UserData::lastEpisode < i + 1);
        group->popupUI = popupUI;
        Required(group->rockButton.Get())
            ->get_onClick()
            ->AddListener(nabrix::MakeDelegate<VelmoAction, &CollectionGroup::OnSetEpisode>(group));
        group->rockButton->get_onClick()->AddListener(
            nabrix::MakeDelegate<VelmoAction, &CollectionUIManager::OnClickRockButton>(this));
        // OnSetEpisode is added ahead of the manager's handlers because OnClickUnRockButton reads
        // the episodeID it stores. The list is hidden last, once the costume screen has been set
        // up.
        Required(group->unRockButton.Get())
            ->get_onClick()
            ->AddListener(nabrix::MakeDelegate<VelmoAction, &CollectionGroup::OnSetEpisode>(group));
        group->unRockButton->get_onClick()->AddListener(
            nabrix::MakeDelegate<VelmoAction, &CollectionUIManager::OnClickUnRockButton>(this));
        group->unRockButton->get_onClick()->AddListener(
            nabrix::MakeDelegate<VelmoAction, &CollectionUIManager::OnHideContents>(this));
        collectionGroupList->Add(group);
    }
}

void CollectionUIManager::Update()
{
    // Escape brings back the list that OnHideContents put away.
    if (VelmoEngine::Input::GetKeyDown(VelmoEngine::KeyCode::Escape))
        SetActive(Required(contents.Get())->get_gameObject(), true);
    VelmoEngine::UI::Image* cover = blackBG.Get();
    // A fade starts when the cover is active, fully opaque and time is stopped. Clicks stay
    // blocked from here until the wait after the fade has ended.
    if (Required(cover)->get_gameObject()->get_activeSelf() && cover->get_color().a >= 1 &&
        VelmoEngine::Time::get_timeScale() == 0)
    {
        SetActive(clickBlocker, true);
        bFade = true;
    }
    if (bFade)
    {
        SetWhite(cover, fFade);
        // A fixed step per frame rather than one scaled by delta time, which would be zero while
        // the time scale is 0. From 1 down to 0 this takes about 50 frames.
        fFade -= 0.02f;
        if (fFade <= 0)
        {
            SetWhite(cover, 0);
            cover->get_gameObject()->SetActive(false);
            // Put back to full so that the next fade starts opaque.
            fFade = 1;
            bFade = false;
            fTimer = 1;
            bTimer = true;
        }
    }
    // A pause after the cover has gone: 1 falls by 0.03 a frame, which takes 34 frames, and the
    // frame after that lets time run again and lifts the click blocker.
    if (bTimer)
    {
        if (fTimer > 0)
            fTimer -= 0.03f;
        else
        {
            VelmoEngine::Time::set_timeScale(1);
            fTimer = 0;
            bTimer = false;
            SetActive(clickBlocker, false);
        }
    }
}

// Sets y without a limit. The range is applied the next time UpdateContentPos runs.
void CollectionUIManager::SetContentsPos(float y)
{
    Required(contents.Get())->get_transform()->set_localPosition(Vector3{50, y, 0});
}

void CollectionUIManager::OnEnable()
{
    // The list is null until Start creates it, so an enable before that leaves the new marks
    // alone. Later enables find the groups and hide the marks, which the player has already been
    // shown.
    if (collectionGroupList.Get() == nullptr)
        return;
    for (int32_t i = 0; i < collectionGroupList->get_Count(); ++i)
        for (int32_t k = 0; k < 5; ++k)
            SetActive(At(Required(collectionGroupList->get_Item(i))->newImages, k), false);
}

void CollectionUIManager::OnHideContents()
{
    SetActive(Required(contents.Get())->get_gameObject(), false);
}

void CollectionUIManager::OnClickRockButton()
{
    PlayUIClip(BGMManager::UIType::CLICK);
    PlayUIClip(BGMManager::UIType::OPEN);
    SetActive(popupRock, true);
}

void CollectionUIManager::OnClickUnRockButton()
{
    PlayUIClip(BGMManager::UIType::CLICK);
    PlayUIClip(BGMManager::UIType::OPEN);
    const int32_t e = WholeNumber(ZN::Utf8(nabrix::Checked(episodeID.Get())));
    CostumeUIManager* costume = Required(costumeUIManager.Get());
    // The layout is redone only for a different episode. If the costume screen has not built its
    // slots yet, SetCostumePos returns at once, and the index stored here is used when its Start
    // lays them out.
    if (costume->index != e)
    {
        costume->index = e;
        costume->SetCostumePos();
    }
    costume->get_gameObject()->SetActive(true);
}

void CollectionUIManager::OnCutScene()
{
    Required(cutscene.Get())->OnPlayCutScene(episodeID);
}

void CollectionUIManager::OnGoHiddenMap(int32_t a)
{
    // Looks the object up by name, so 3 searches for "30000". The widening to 64 bits comes before
    // the multiplication, which keeps a large argument from overflowing.
    VelmoEngine::GameObject* spot =
        Required(VelmoEngine::GameObject::Find(ZN::Str(std::to_string((int64_t)a * 10000))).Get());
    Required(scroll.Get())->ForceUpdate(spot->get_transform()->get_localPosition().y, false);
}

// ---------------------------------------------------------------- group

void CollectionGroup::Init(System::Collections::Hashtable* collectionData, bool rockEpisode)
{
    episodeID = ZN::TextOf(nabrix::Checked(ZN::Cell(collectionData, "setID")));
    const int32_t e = WholeNumber(ZN::Utf8(episodeID));
    episodeIDNum = e;
    // Two rows of the same column make up the title: episode 3 takes rows 2 and 12.
    episodeNum = LocalRow(e - 1, "episodeName");
    episodeName = LocalRow(e + 9, "episodeName");
    Required(title.Get())->set_text(ZN::Str(ZN::Utf8(episodeNum) + " . " + ZN::Utf8(episodeName)));
    bButtonScaleDown = false;
    bButtonScaleUp = false;
    fWaitTime = 0.4f;
    // Starts true and is cleared by an episode not reached yet or by a piece whose record is not
    // marked as owned.
    bAllCollect = true;
    bAnimation = false;
    const std::string episode = ZN::Utf8(episodeID);
    for (int32_t k = 1; k <= 5; ++k)
    {
        const std::string key = ZN::CellText(collectionData, ("artKey" + std::to_string(k)).c_str());
        bool locked = true;
        // For an episode not reached, the player's records are not consulted: locked stays true
        // for all five pieces and the title and lock pictures go to half opacity.
        if (rockEpisode)
        {
            SetWhite(At(rockImages, k - 1), 0.5f);
            SetWhite(title, 0.5f);
            bAllCollect = false;
        }
        else
        {
            ZN::RowList* users = DataContainer::userCollectionDataInfoTableList;
            for (int32_t i = 0; users != nullptr && i < users->get_Count(); ++i)
            {
                ZN::Row* row = users->get_Item(i);
                if (ZN::CellText(row, "collectionArtKey") != key)
                    continue;
                if (ZN::CellText(row, "userHaveCollection") == "true")
                {
                    SetActive(At(newImages, k - 1), ZN::CellText(row, "isNewCollection") == "true");
                    locked = false;
                }
                else
                    bAllCollect = false;
                // The first record with a matching key decides; later ones with the same key are
                // ignored.
                break;
            }
        }
        ZN::RowList* art = DataContainer::artDataInfoTableList;
        bool hasArt = false;
        for (int32_t i = 0; art != nullptr && i < art->get_Count() && !hasArt; ++i)
            hasArt = ZN::CellText(art->get_Item(i), "art_key") == key;
        // A piece without an art row or a sprite keeps the pictures it had in the prefab, but its
        // record has already counted towards bAllCollect.
        if (!hasArt)
            continue;
        VelmoEngine::Sprite* sprite = CollectionSprite(episode, k);
        if (!VelmoEngine::Object::op_Implicit(sprite))
            continue;
        VelmoEngine::UI::Image* picture = Required(At(collectionImages, k - 1));
        picture->set_sprite(sprite);
        picture->SetNativeSize();
        // The lock picture and the piece are switched as opposites, so one of the two shows.
        SetActive(Required(At(rockImages, k - 1))->get_gameObject(), locked);
        SetActive(At(collections, k - 1), !locked);
        picture->get_gameObject()->SetActive(!locked);
    }
    if (!bAllCollect)
        return;
    // One visible new mark is enough to start the sequence. The return then skips the immediate
    // button swap below, which Update performs later, after the shake.
    for (int32_t k = 0; k < 5; ++k)
    {
        if (!Required(At(newImages, k))->get_activeSelf())
            continue;
        bAnimation = true;
        Required(rockButton.Get())->set_interactable(false);
        Required(rockAnimation.Get())->Play(ZN::Str("ShakeLock"));
        // Scrolls to the episode: 3 gives a y of 130 and 5 gives 630. Episodes 1 and 2 would give
        // negative values, above the top of the list, so the list is left alone for them.
        if (e >= 3)
            Required(manager.Get())->SetContentsPos(250.0f * (float)e - 620.0f);
        return;
    }
    // A complete episode with nothing new goes straight to its open button, without the sequence.
    SetActive(Required(rockAnimation.Get())->get_gameObject(), false);
    SetActive(Required(unRockAnimation.Get())->get_gameObject(), true);
}

void CollectionGroup::OnSetEpisode()
{
    VelmoEngine::Debug::Log(ZN::Str("B"));
    CollectionUIManager* screen = Required(manager.Get());
    screen->episodeID = episodeID;
    screen->bAllCollect = bAllCollect;
}

void CollectionGroup::CollectionPopup(int32_t a)
{
    PlayUIClip(BGMManager::UIType::OPEN);
    Required(popupUI.Get())->OnEnableCollection(episodeIDNum, a);
}

void CollectionGroup::CollectionPopupClose()
{
    PlayUIClip(BGMManager::UIType::CLOSE);
}

void CollectionGroup::CutScenePopupClose()
{
    PlayUIClip(BGMManager::UIType::CLICK);
    PlayUIClip(BGMManager::UIType::CLOSE);
}

// Runs the unlock sequence as stages, at most one per frame. While ShakeLock plays nothing
// happens; then fWaitTime counts down 0.4 seconds, the open button takes the place of the lock,
// and ButtonScaleUp plays. When that clip ends bAnimation is cleared, and later frames return at
// once.
void CollectionGroup::Update()
{
    if (!bAnimation || !bAllCollect)
        return;
    VelmoEngine::Animation* rock = Required(rockAnimation.Get());
    if (!rock->IsPlaying(ZN::Str("ShakeLock")) && fWaitTime > 0)
    {
        fWaitTime -= VelmoEngine::Time::get_deltaTime();
        return;
    }
    if (!rock->get_isPlaying() && !bButtonScaleDown)
    {
        rock->Play(ZN::Str("ButtonScaleDown"));
        bButtonScaleDown = true;
        rock->get_gameObject()->SetActive(false);
        SetActive(Required(unRockAnimation.Get())->get_gameObject(), true);
        return;
    }
    if (!bButtonScaleDown)
        return;
    VelmoEngine::Animation* open = Required(unRockAnimation.Get());
    // bButtonScaleUp keeps the clip from being restarted each frame, and the else keeps its end
    // from being tested in the frame that starts it.
    if (!bButtonScaleUp && !rock->get_isPlaying())
    {
        open->Play(ZN::Str("ButtonScaleUp"));
        bButtonScaleUp = true;
    }
    else if (bButtonScaleUp && !open->get_isPlaying())
        bAnimation = false;
}

// ---------------------------------------------------------------- piece panel

void CollectionGetPopup::Start()
{
    Required(At(text, 0))->set_text(LocalRow(19, "popup"));
    Required(At(text, 1))->set_text(LocalRow(20, "popup"));
    Required(At(text, 2))->set_text(LocalRow(25, "system"));
    // The remainder counts pieces from 0 and the picture names from 1. Stage 20003 of episode 2
    // gives 3 + 1, so the picture is "UI/ui_collection_ep2_4".
    Required(collection.Get())
        ->set_sprite(CollectionSprite(std::to_string(GameData::UserData::currentEpisode),
                                      GameData::UserData::currentStage % 10000 + 1));
}

// Passes the piece counted from 0, so stage 20003 sends 3 although its picture is number 4.
void CollectionGetPopup::OnClickCollection()
{
    PlayUIClip(BGMManager::UIType::OPEN);
    Required(popup.Get())
        ->OnEnableCollection(GameData::UserData::currentEpisode, GameData::UserData::currentStage % 10000);
}
