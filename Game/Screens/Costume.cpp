/*
 * Runs the costume screen as a ring of slots with one in the middle, a neighbour on each side and
 * the rest behind. The manager's index names the middle slot, and PlaceOf derives each slot's
 * place from it. SetCostumePos puts everything in place at once, while OnRight and OnLeft set
 * targets and flags that each slot's Update works through frame by frame. bMoveing refuses another
 * turn until a slot reports that it has arrived. The worn costume is the shared
 * UserData::costumeNum, which each slot compares with its own index.
 */
#include "Game/Screens/Costume.h"

#include "Game/Data/BaseTables.h"
#include "Game/Data/UserData.h"
#include "Game/Screens/ScreenHelpers.h"
#include "Game/ZN/ZNStringParser.h"
#include "Game/ZN/ZNText.h"
#include "Managed/VelmoEngine.UI/Button.h"
#include "Managed/VelmoEngine.UI/Image.h"
#include "Managed/VelmoEngine.UI/Text.h"
#include "Managed/VelmoEngine/Animation.h"
#include "Managed/VelmoEngine/Events.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/Input.h"
#include "Managed/VelmoEngine/RectTransform.h"
#include "Managed/VelmoEngine/Resources.h"
#include "Managed/VelmoEngine/Sprite.h"
#include "Managed/VelmoEngine/Time.h"
#include "Managed/VelmoEngine/Transform.h"

#include <cmath>

using GameActors::BGMManager;
using GameScreens::Costume;
using GameScreens::CostumeSwipeUI;
using GameScreens::CostumeUIManager;
using VelmoEngine::Vector3;

NABRIX_DEFINE_CLASS(CostumeUIManager, VelmoEngine::ScriptBehaviour, "Game", "", "CostumeUIManager")
{
    using C = CostumeUIManager;
    b.Constructor<&C::Ctor>();
    b.Field<&C::costumePrefab>("costumePrefab");
    b.Field<&C::contents>("contents");
    b.Field<&C::popupCostumeRock>("popupCostumeRock");
    b.Field<&C::costumeList>("costumeList");
    b.Field<&C::index>("index");
    b.Field<&C::max>("max");
    b.Field<&C::scale>("scale", nabrix::kFieldAttrPrivate);
    b.Field<&C::bMoveing>("bMoveing");
    b.Method<&C::Start>("Start");
    b.Method<&C::Init>("Init");
    b.Method<&C::SetCostumePos>("SetCostumePos");
    b.Method<&C::UpdateCostumePos>("UpdateCostumePos");
    b.Method<&C::OnRight>("OnRight");
    b.Method<&C::OnLeft>("OnLeft");
    b.Method<&C::CheckDiffOne>("CheckDiffOne");
    b.Method<&C::OnPopupCostumeRock>("OnPopupCostumeRock");
    b.Method<&C::OnUpdateCostuemSelected>("OnUpdateCostuemSelected");
    b.Method<&C::Update>("Update");
}

NABRIX_DEFINE_CLASS(CostumeSwipeUI, VelmoEngine::ScriptBehaviour, "Game", "", "CostumeSwipeUI")
{
    using C = CostumeSwipeUI;
    b.Field<&C::posDown>("posDown");
    b.Field<&C::posUP>("posUP");
    b.Field<&C::startTime>("startTime");
    b.Field<&C::endTime>("endTime");
    b.Field<&C::costumeUIManager>("costumeUIManager");
    b.Method<&C::Start>("Start");
    b.Method<&C::Update>("Update");
    b.Method<&C::OnMouseDown>("OnMouseDown");
    b.Method<&C::OnMouseUp>("OnMouseUp");
}

NABRIX_DEFINE_CLASS(Costume, VelmoEngine::ScriptBehaviour, "Game", "", "Costume")
{
    using C = Costume;
    b.Constructor<&C::Ctor>();
    b.Field<&C::character_bg>("character_bg");
    b.Field<&C::name>("name");
    b.Field<&C::character>("character");
    b.Field<&C::selected>("selected");
    b.Field<&C::lockButton>("lockButton");
    b.Field<&C::selectButton>("selectButton");
    b.Field<&C::lockButtonAni>("lockButtonAni");
    b.Field<&C::selectButtonAni>("selectButtonAni");
    b.Field<&C::manager>("manager");
    b.Field<&C::targetPos>("targetPos");
    b.Field<&C::targetScale>("targetScale");
    b.Field<&C::whiteImage>("whiteImage");
    b.Field<&C::index>("index");
    b.Field<&C::unlock>("unlock");
    b.Field<&C::hide>("hide");
    b.Field<&C::bPlay>("bPlay");
    b.Field<&C::fFade>("fFade");
    b.Field<&C::fColor>("fColor");
    b.Field<&C::fSpeed>("fSpeed");
    b.Field<&C::bSame>("bSame");
    b.Field<&C::bLeftDiffOne>("bLeftDiffOne");
    b.Field<&C::bRightDiffOne>("bRightDiffOne");
    b.Field<&C::status>("status");
    b.Field<&C::bWhiteFade>("bWhiteFade");
    b.Field<&C::fWhiteFade>("fWhiteFade");
    b.Field<&C::fWhiteSpeed>("fWhiteSpeed");
    b.Field<&C::bFadeCharacter>("bFadeCharacter");
    b.Field<&C::fFadeCharacter>("fFadeCharacter");
    b.Field<&C::bInit>("bInit");
    b.Method<&C::Start>("Start");
    b.Method<&C::Init>("Init");
    b.Method<&C::OnEnable>("OnEnable");
    b.Method<&C::SetColor>("SetColor");
    b.Method<&C::UpdateStatus>("UpdateStatus");
    b.Method<&C::UpdateSelected>("UpdateSelected");
    b.Method<&C::OnClickChange>("OnClickChange");
    b.Method<&C::Update>("Update");
}

namespace
{
using VelmoEngine::Events::VelmoAction;
constexpr float kSide = 230;
enum Place
{
    kMiddle = 0,
    kLeft = 1,
    kRight = 2,
    kBehind = 3,
};

using ZN::CellText;

// The largest whole number of the collection table's "setID" column, 0 for
// an empty table; a text that is not a whole number raises.
int32_t LargestEpisode()
{
    int32_t largest = 0;
    ZN::RowList* rows = GameData::DataContainer::collectionDataInfoTableList;
    for (int32_t i = 0; rows != nullptr && i < rows->get_Count(); ++i)
        largest = std::max(largest, GameScreens::WholeNumber(CellText(rows->get_Item(i), "setID")));
    return largest;
}

// One record of the episode marked "false" is enough to lock the costume. A costume with no
// records at all, or a null table, counts as unlocked. The episode is compared as text, so it must
// be written as a plain number such as "3".
bool Unlocked(int32_t costume)
{
    const std::string episode = std::to_string(costume);
    ZN::RowList* rows = GameData::DataContainer::userCollectionDataInfoTableList;
    for (int32_t i = 0; rows != nullptr && i < rows->get_Count(); ++i)
        if (CellText(rows->get_Item(i), "episodeID") == episode &&
            CellText(rows->get_Item(i), "userHaveCollection") == "false")
            return false;
    return true;
}

// Changes the three colour channels together and keeps the alpha.
void SetGrey(VelmoEngine::UI::Graphic* graphic, float grey)
{
    VelmoEngine::Color c = GameScreens::Required(graphic)->get_color();
    graphic->set_color(VelmoEngine::Color{grey, grey, grey, c.a});
}
} // namespace

// ---------------------------------------------------------------- carousel

void CostumeUIManager::Ctor()
{
    ScriptBehaviour::Ctor();
    // Matches no slot, so the first request for an actual slot differs from it and leads to a
    // layout.
    index = -1;
    scale = 0.7f;
}

void CostumeUIManager::Start()
{
    // Slots run from 0 to the largest episode, so a largest setID of 5 makes six slots. It is set
    // before the loop because PlaceOf needs the full ring size while the slots are still being
    // created.
    max = 1 + LargestEpisode();
    costumeList = nabrix::New<System::Collections::Generic::List<Costume*>>();
    for (int32_t i = 0; i < max; ++i)
    {
        auto* slot = nabrix::Checked(
            nabrix::As<Costume>(VelmoEngine::Object::Instantiate(Required(costumePrefab.Get())).Get()));
        slot->get_transform()->SetParent(Required(contents.Get())->get_transform(), false);
        slot->get_transform()->set_localScale(Vector3{1, 1, 1});
        // Has to come before Init, whose SetColor asks the manager for the slot's place.
        slot->manager = this;
        slot->Init(i, Unlocked(i));
        Required(slot->lockButton.Get())
            ->get_onClick()
            ->AddListener(nabrix::MakeDelegate<VelmoAction, &CostumeUIManager::OnPopupCostumeRock>(this));
        // OnClickChange is added first because it stores the new costumeNum, which
        // OnUpdateCostuemSelected then reads to move the selected mark.
        Required(slot->selectButton.Get())
            ->get_onClick()
            ->AddListener(nabrix::MakeDelegate<VelmoAction, &Costume::OnClickChange>(slot));
        slot->selectButton->get_onClick()->AddListener(
            nabrix::MakeDelegate<VelmoAction, &CostumeUIManager::OnUpdateCostuemSelected>(this));
        costumeList->Add(slot);
    }
    SetCostumePos();
}

void CostumeUIManager::Init(int32_t _index)
{
    if (index == _index)
        return;
    index = _index;
    SetCostumePos();
}

// Gives the place of slot i on the ring, joining both ends. With six slots and index 0, slot 0 is
// in the middle, 5 on the left, 1 on the right, and 2 to 4 are behind. With just two slots the
// other one is on the left, since that test comes first.
int32_t CostumeUIManager::PlaceOf(int32_t i)
{
    const int32_t m = index, n = max;
    if (i == m)
        return kMiddle;
    if ((m > 0 && i == m - 1) || (m == 0 && i == n - 1))
        return kLeft;
    if ((m < n - 1 && i == m + 1) || (m == n - 1 && i == 0))
        return kRight;
    return kBehind;
}

bool CostumeUIManager::CheckDiffOne(int32_t i)
{
    const int32_t place = PlaceOf(i);
    return place == kLeft || place == kRight;
}

void CostumeUIManager::SetCostumePos()
{
    // Callers may set index before Start has built the slots. Nothing is laid out then, and Start
    // calls this again when it is done.
    if (costumeList.Get() == nullptr || costumeList->get_Count() == 0)
        return;
    for (int32_t i = 0; i < costumeList->get_Count(); ++i)
    {
        Costume* slot = Required(costumeList->get_Item(i));
        VelmoEngine::Transform* t = slot->get_transform();
        t->set_localScale(Vector3{1, 1, 1});
        // The targets are set to the same values as the transform, so Update finds nothing left to
        // move and the layout appears without a slide.
        slot->targetScale = Vector3{1, 1, 1};
        const int32_t place = PlaceOf(i);
        const float x = place == kLeft ? -kSide : place == kRight ? kSide : 0;
        t->set_localPosition(Vector3{x, 0, 0});
        slot->targetPos = Vector3{x, 0, 0};
        if (place == kBehind)
        {
            t->set_localScale(Vector3{scale, scale, scale});
            slot->targetScale = Vector3{scale, scale, scale};
        }
        slot->SetColor();
    }
    Reorder(false);
}

// Changes the targets and leaves the transforms alone; each slot's Update then covers the distance
// in steps.
void CostumeUIManager::UpdateCostumePos()
{
    for (int32_t i = 0; costumeList.Get() != nullptr && i < costumeList->get_Count(); ++i)
    {
        Costume* slot = Required(costumeList->get_Item(i));
        const int32_t place = PlaceOf(i);
        const float x = place == kLeft ? -kSide : place == kRight ? kSide : 0;
        const float s = place == kBehind ? scale : 1;
        slot->targetPos = Vector3{x, 0, 0};
        slot->targetScale = Vector3{s, s, s};
    }
}

// The middle costume is drawn last, on top: the others are re-parented
// first, going round the ring away from it.
void CostumeUIManager::Reorder(bool leftwards)
{
    const int32_t n = costumeList.Get() != nullptr ? costumeList->get_Count() : 0;
    if (n == 0)
        return;
    VelmoEngine::Transform* parent = Required(contents.Get())->get_transform();
    for (int32_t j = 1; j <= n; ++j)
    {
        // The second remainder brings negative values back into range: index 1, j 3 and six slots
        // give -2, then 4. The last j equals n and lands on index itself, so with index 2 the
        // order is 3, 4, 5, 0, 1, 2, or 1, 0, 5, 4, 3, 2 when going leftwards.
        const int32_t i = (((leftwards ? index - j : index + j) % n) + n) % n;
        Required(costumeList->get_Item(i))->get_transform()->SetParent(parent, false);
    }
}

void CostumeUIManager::OnRight()
{
    // A turn in progress swallows the request, before the click sound as well.
    if (bMoveing)
        return;
    PlayUIClip(BGMManager::UIType::CLICK);
    bMoveing = true;
    // The index changes before the calls below because they ask PlaceOf for the new places. The
    // last slot wraps round to the first.
    index = max > 0 ? (index + 1) % max : 0;
    UpdateCostumePos();
    for (int32_t i = 0; i < costumeList->get_Count(); ++i)
        Required(costumeList->get_Item(i))->UpdateStatus();
    Reorder(false);
}

void CostumeUIManager::OnLeft()
{
    if (bMoveing)
        return;
    PlayUIClip(BGMManager::UIType::CLICK);
    bMoveing = true;
    // The mirror of OnRight: going left from slot 0 leads to the last one.
    index = index <= 0 ? max - 1 : index - 1;
    UpdateCostumePos();
    for (int32_t i = 0; i < costumeList->get_Count(); ++i)
        Required(costumeList->get_Item(i))->UpdateStatus();
    Reorder(true);
}

void CostumeUIManager::OnPopupCostumeRock()
{
    PlayUIClip(BGMManager::UIType::CLICK);
    PlayUIClip(BGMManager::UIType::OPEN);
    SetActive(popupCostumeRock, true);
}

void CostumeUIManager::OnUpdateCostuemSelected()
{
    for (int32_t i = 0; costumeList.Get() != nullptr && i < costumeList->get_Count(); ++i)
        Required(costumeList->get_Item(i))->UpdateSelected();
}

// ---------------------------------------------------------------- swipe

void CostumeSwipeUI::OnMouseDown()
{
    posDown = VelmoEngine::Input::get_mousePosition();
    startTime = VelmoEngine::Time::get_time();
}

void CostumeSwipeUI::OnMouseUp()
{
    posUP = VelmoEngine::Input::get_mousePosition();
    // Holds the length of the press in seconds, not a moment in time.
    endTime = VelmoEngine::Time::get_time() - startTime;
    const float dx = posDown.x - posUP.x, dy = posDown.y - posUP.y, dz = posDown.z - posUP.z;
    const float distance = std::sqrt(dx * dx + dy * dy + dz * dz);
    // A swipe has to cover at least 150 pixels within two seconds. From x 500 to x 300 on a level
    // line is 200 pixels, and since the pointer went left the ring turns to the next costume.
    if (endTime > 2.0f || distance < 150.0f)
        return;
    if (posDown.x > posUP.x)
        Required(costumeUIManager.Get())->OnRight();
    else
        Required(costumeUIManager.Get())->OnLeft();
}

// ---------------------------------------------------------------- slot

void Costume::Ctor()
{
    ScriptBehaviour::Ctor();
    fFade = 1;
    fColor = 1;
    fSpeed = 0.06f;
    // No place recorded yet; SetColor and UpdateStatus replace it with 0 to 3.
    status = -1;
    fWhiteFade = 0;
    fWhiteSpeed = 0.2f;
    fFadeCharacter = 0.5f;
}

// Reads the shared number on each call, so a change made by one slot alters the answer for the
// others without any message between them.
bool Costume::Worn() const
{
    return index == GameData::UserData::costumeNum;
}

bool Costume::InMiddle()
{
    return Required(manager.Get())->PlaceOf(index) == kMiddle;
}

// An unlocked costume has the select button and a locked one the lock button. Whatever shows,
// plays or slides the slot's button goes through here, so it acts on the right one.
VelmoEngine::Animation* Costume::ButtonAni()
{
    return Required(unlock ? selectButtonAni.Get() : lockButtonAni.Get());
}

// Sets the opacity of picture, name and selected mark, and the brightness of the background. The
// mark gets its alpha even on slots that are not worn, where its object being inactive is what
// hides it.
void Costume::ApplyLook(float picture, float label, float mark, float grey)
{
    SetAlpha(character, picture);
    SetAlpha(name, label);
    SetAlpha(selected, mark);
    SetGrey(character_bg, grey);
}

void Costume::Init(int32_t _index, bool _unlock)
{
    bInit = true;
    index = _index;
    unlock = _unlock;
    if (Worn())
        SetActive(Required(selected.Get())->get_gameObject(), true);
    VelmoEngine::UI::Image* picture = Required(character.Get());
    picture->set_sprite(nabrix::As<VelmoEngine::Sprite>(
        VelmoEngine::Resources::Load(ZN::Str("UI/ui_costume_character_" + std::to_string(index))).Get()));
    // A locked costume is tinted black, which leaves just its outline. SetColor follows and gives
    // the picture the look of the slot's place.
    if (!unlock)
        picture->set_color(VelmoEngine::Color{0, 0, 0, 1});
    // Costume names lie from row 20 of the column, so costume 2 reads row 22.
    Required(name.Get())->set_text(LocalRow(index + 20, "episodeName"));
    SetColor();
}

void Costume::OnEnable()
{
    // Until Init has run, the slot may have no manager, and InMiddle needs one.
    if (!bInit)
        return;
    if (InMiddle())
    {
        // In the middle, an unworn costume gets its button animation started again, while a worn
        // one shows the selected mark instead. Slots elsewhere have both buttons hidden.
        if (!Worn())
            ButtonAni()->Play();
        else
            SetActive(Required(selected.Get())->get_gameObject(), true);
        return;
    }
    SetActive(Required(selectButton.Get())->get_gameObject(), false);
    SetActive(Required(lockButton.Get())->get_gameObject(), false);
}

// Applies the finished look of the slot's place with no fade, for a fresh layout. Turns of the
// ring use UpdateStatus and the fades in Update instead.
void Costume::SetColor()
{
    switch (Required(manager.Get())->PlaceOf(index))
    {
    case kMiddle:
        // A costume that is not worn has its picture at half opacity even in the middle, which
        // sets it apart from the worn one.
        ApplyLook(Worn() ? 1.0f : 0.5f, 1, 1, 1);
        status = 0;
        if (!Worn())
        {
            VelmoEngine::Animation* ani = ButtonAni();
            ani->get_gameObject()->SetActive(true);
            ani->Play();
        }
        break;
    case kLeft:
    case kRight:
        ApplyLook(0.2f, 0.2f, 0.2f, 0.5f);
        break;
    default:
        ApplyLook(0, 0, 0, 0);
        // UpdateStatus later reads this to recognise a slot that comes forward from behind.
        status = 3;
        break;
    }
}

// Compares the new place with the recorded status to choose a fade. Status 0 is the middle, 1 a
// side reached from the middle, 2 a side reached from behind, and 3 behind. When index goes from 2
// to 3 among six slots, slot 3 becomes 0, slot 2 goes from 0 to 1, slot 4 from 3 to 2, and slot 1
// drops to 3 with its buttons hidden.
void Costume::UpdateStatus()
{
    const int32_t place = Required(manager.Get())->PlaceOf(index);
    const bool neighbour = place == kLeft || place == kRight;
    if (place == kMiddle)
    {
        status = 0;
        bSame = true;
        // Lets Update start the button animation once for this arrival.
        bPlay = false;
    }
    else if (neighbour && status == 0)
    {
        status = 1;
        bLeftDiffOne = true;
    }
    else if (neighbour && status == 3)
    {
        status = 2;
        bRightDiffOne = true;
    }
    else
    {
        status = 3;
        SetActive(Required(selectButtonAni.Get())->get_gameObject(), false);
        SetActive(Required(lockButtonAni.Get())->get_gameObject(), false);
    }
}

void Costume::UpdateSelected()
{
    // Ends a picture fade left from an earlier choice. For the costume just chosen, the white
    // flash starts a new one at its peak.
    bFadeCharacter = false;
    SetActive(Required(selected.Get())->get_gameObject(), false);
    SetActive(Required(selectButton.Get())->get_gameObject(), false);
    SetActive(Required(lockButton.Get())->get_gameObject(), false);
    // Everything was hidden first, so after all slots have run this the mark is left on the worn
    // costume alone.
    if (Worn())
        SetActive(selected->get_gameObject(), true);
}

void Costume::OnClickChange()
{
    PlayUIClip(BGMManager::UIType::CLICK);
    // Stored before saving, so that the saved table can include the new choice, and before the
    // manager's listener, which compares each slot with it.
    GameData::UserData::costumeNum = index;
    GameData::UserData::SaveUserTable(nullptr);
    bWhiteFade = true;
}

void Costume::Update()
{
    const bool worn = Worn();
    if (bSame)
    {
        // Fades in towards the middle look. From 0.2 at 0.06 a frame it takes 14 steps and ends at
        // 1.04; fColor rises twice as fast and passes 1 sooner. The other branch then sets both to
        // exactly 1.
        if (fFade < 1)
        {
            fFade += fSpeed;
            fColor += fSpeed * 2;
            ApplyLook(worn ? fFade : fFade * 0.5f, fFade, fFade, fColor);
        }
        else
        {
            fFade = 1;
            fColor = 1;
            ApplyLook(worn ? 1.0f : 0.5f, 1, 1, 1);
            bSame = false;
        }
        if (!worn && !bPlay)
        {
            VelmoEngine::Animation* ani = ButtonAni();
            ani->get_gameObject()->SetActive(true);
            ani->Play();
            bPlay = true;
        }
    }
    bool sideFade = false;
    if (bLeftDiffOne)
    {
        sideFade = true;
        // Fades out from the middle look to the side look. The guards below stop each part before
        // it drops under its final value: the grey goes 0.88, 0.76, 0.64, 0.52 and then holds. The
        // picture of an unworn costume runs at half of fFade, so it holds earlier than the name.
        // The last branch writes the exact side values.
        if (fFade > 0.2f)
        {
            fFade -= fSpeed;
            fColor -= fSpeed * 2;
            const float picture = worn ? fFade : fFade * 0.5f;
            if (picture >= 0.2f)
                SetAlpha(character, picture);
            if (fFade >= 0.2f)
            {
                SetAlpha(name, fFade);
                SetAlpha(selected, fFade);
            }
            if (fColor >= 0.5f)
                SetGrey(character_bg, fColor);
        }
        else
        {
            fFade = 0.2f;
            fColor = 0.5f;
            ApplyLook(0.2f, 0.2f, 0.2f, 0.5f);
            bLeftDiffOne = false;
        }
    }
    else if (bRightDiffOne)
    {
        sideFade = true;
        if (fFade < 0.2f)
        {
            fFade += fSpeed;
            fColor += fSpeed * 2;
            const float picture = worn ? fFade : fFade * 0.5f;
            if (picture <= 0.2f)
                SetAlpha(character, picture);
            if (fFade <= 0.2f)
            {
                SetAlpha(name, fFade);
                SetAlpha(selected, fFade);
            }
            if (fColor <= 0.5f)
                SetGrey(character_bg, fColor);
        }
        else
        {
            fFade = 0.2f;
            fColor = 0.5f;
            ApplyLook(0.2f, 0.2f, 0.2f, 0.5f);
            bRightDiffOne = false;
        }
    }
    if (sideFade)
    {
        for (VelmoEngine::Animation* ani : {Required(selectButtonAni.Get()), Required(lockButtonAni.Get())})
            if (ani->get_isPlaying())
                ani->Stop();
        // A worn costume has no button to slide away.
        if (!worn)
            hide = true;
    }
    // Slides the button down 6 units a frame until y is -84, which takes 14 frames from 0. It has
    // its own flag, so the slide can go on after the fade has ended.
    if (hide)
    {
        auto* rect = nabrix::Checked(
            nabrix::As<VelmoEngine::RectTransform>(ButtonAni()->get_gameObject()->get_transform().Get()));
        VelmoEngine::Vector2 p = rect->get_anchoredPosition();
        p = VelmoEngine::Vector2{0, p.y - 6};
        if (p.y <= -84)
        {
            p = VelmoEngine::Vector2{0, -84};
            hide = false;
        }
        rect->set_anchoredPosition(p);
    }
    VelmoEngine::Transform* t = get_transform();
    const float x = t->get_localPosition().x;
    // The exact comparison works because the arriving step writes targetPos.x itself. Going from 0
    // to 230 in steps of 16 reaches 224 after 14 frames, and the 15th would give 240, so it lands
    // on 230 and allows the next turn.
    if (targetPos.x != x)
    {
        const float step = targetPos.x > x ? 16.0f : -16.0f;
        const float next = x + step;
        if ((step > 0 && next >= targetPos.x) || (step < 0 && next <= targetPos.x))
        {
            t->set_localPosition(Vector3{targetPos.x, 0, 0});
            Required(manager.Get())->bMoveing = false;
        }
        else
            t->set_localPosition(Vector3{next, 0, 0});
    }
    const Vector3 s = t->get_localScale();
    if (targetScale.x != s.x)
    {
        // Between 0.7 and 1 this takes about 15 frames, close to the time of the slide, so growing
        // and moving end together. The x axis decides for all three, which take the same step.
        const float step = targetScale.x > s.x ? 0.02f : -0.02f;
        const float next = s.x + step;
        if ((step > 0 && next >= targetScale.x) || (step < 0 && next <= targetScale.x))
            t->set_localScale(targetScale);
        else
            t->set_localScale(Vector3{s.x + step, s.y + step, s.z + step});
    }
    // Flashes white after a costume is chosen: up in about five frames, then down at 0.03 a frame.
    // The sign of fWhiteSpeed holds the direction, and at the end it goes back to 0.2 so that the
    // next choice starts by rising.
    if (bWhiteFade)
    {
        SetWhite(whiteImage, fWhiteFade);
        fWhiteFade += fWhiteSpeed;
        if (fWhiteFade >= 1)
        {
            SetWhite(whiteImage, 1);
            fWhiteFade = 1;
            fWhiteSpeed = -0.03f;
            bFadeCharacter = true;
        }
        else if (fWhiteFade <= 0)
        {
            SetWhite(whiteImage, 0);
            fWhiteFade = 0;
            fWhiteSpeed = 0.2f;
            bWhiteFade = false;
        }
    }
    // Brings the picture from 0.5, the opacity of an unworn costume in the middle, to 1, that of a
    // worn one, in about 25 frames. The counter returns to 0.5 for the next choice.
    if (bFadeCharacter)
    {
        SetWhite(character, fFadeCharacter);
        fFadeCharacter += 0.02f;
        if (fFadeCharacter >= 1)
        {
            SetWhite(character, 1);
            fFadeCharacter = 0.5f;
            bFadeCharacter = false;
        }
    }
}
