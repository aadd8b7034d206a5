/*
 * Plays the end of a stage as a chain of phases, one step per Update, held in boolean flags: the
 * phase that ends drops its own flag and raises the next. Awake reads the earned stars and resets
 * the state; SetGameClear then picks the white or the black cover, so it must come after Awake. A
 * clear goes from cover to stars to buttons, a failure from cover straight to buttons. Beside that
 * chain AfterPhase watches which objects are shown or playing and answers with fades, shakes,
 * sounds and the end of a perfect run's recording.
 */
#include "Game/Screens/ClearModal.h"
#include "Game/Actors/EffectCameraRenderManager.h"

#include "Game/Data/AchieveManager.h"
#include "Game/Data/BaseTables.h"
#include "Game/Data/DataIOManager.h"
#include "Game/Data/UserData.h"
#include "Game/Screens/InGameMission.h"
#include "Game/Screens/IndependentAnimationPlay.h"
#include "Game/Screens/ScreenHelpers.h"
#include "Game/Stage/CheckPointManager.h"
#include "Game/Stage/EndPositionManager.h"
#include "Game/Stage/GameManager.h"
#include "Game/ZN/ZNText.h"
#include "Managed/VelmoEngine.UI/Image.h"
#include "Managed/VelmoEngine.UI/RawImage.h"
#include "Managed/VelmoEngine.UI/Text.h"
#include "Managed/VelmoEngine/Animation.h"
#include "Managed/VelmoEngine/Debug.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/Random.h"
#include "Managed/VelmoEngine/RectTransform.h"
#include "Managed/VelmoEngine/Time.h"
#include "Platform/VideoRecording/VideoRecorder.h"

#include <algorithm>
#include <cmath>

using GameData::UserData;
using GameScreens::ClearModal;
using GameStage::CheckPointManager;
using VelmoEngine::Vector3;

// Each string is the name its member is registered under, separate from the C++ name, so renaming
// a member does not change it. The private steps, StageMetadataNumber and FitTip are not
// registered.
NABRIX_DEFINE_CLASS(ClearModal, GameScreens::Modal, "Game", "", "ClearModal")
{
    b.Field<&ClearModal::clearImage>("clearImage");
    b.Field<&ClearModal::clearAni>("clearAni");
    b.Field<&ClearModal::failImage>("failImage");
    b.Field<&ClearModal::failTextImage>("failTextImage");
    b.Field<&ClearModal::missionInClear>("missionInClear");
    b.Field<&ClearModal::inGameMissionUI>("inGameMissionUI");
    b.Field<&ClearModal::pauseButton>("pauseButton");
    b.Field<&ClearModal::effectCameraRender>("effectCameraRender");
    b.Field<&ClearModal::rawImage>("rawImage");
    b.Field<&ClearModal::mission>("mission");
    b.Field<&ClearModal::blackFront>("blackFront");
    b.Field<&ClearModal::whiteFront>("whiteFront");
    b.Field<&ClearModal::starAnimation>("starAnimation");
    b.Field<&ClearModal::buttonAnimation>("buttonAnimation");
    b.Field<&ClearModal::effectStar>("effectStar");
    b.Field<&ClearModal::shakeClear>("shakeClear");
    b.Field<&ClearModal::hiddenStagePopup>("hiddenStagePopup");
    b.Field<&ClearModal::collectionPopup>("collectionPopup");
    b.Field<&ClearModal::clearEffect>("clearEffect");
    b.Field<&ClearModal::perfectEffect>("perfectEffect");
    b.Field<&ClearModal::clipcast>("clipcast");
    b.Field<&ClearModal::gradationUp>("gradationUp");
    b.Field<&ClearModal::perfectStar>("perfectStar");
    b.Field<&ClearModal::bShakeClear>("bShakeClear", nabrix::kFieldAttrPrivate);
    b.Field<&ClearModal::bStar>("bStar", nabrix::kFieldAttrPrivate);
    b.Field<&ClearModal::bStarAnimation>("bStarAnimation", nabrix::kFieldAttrPrivate);
    b.Field<&ClearModal::bButtonAnimation>("bButtonAnimation", nabrix::kFieldAttrPrivate);
    b.Field<&ClearModal::bWhiteEffecting>("bWhiteEffecting", nabrix::kFieldAttrPrivate);
    b.Field<&ClearModal::bBlackEffecting>("bBlackEffecting", nabrix::kFieldAttrPrivate);
    b.Field<&ClearModal::bSetClearImage>("bSetClearImage", nabrix::kFieldAttrPrivate);
    b.Field<&ClearModal::fWhiteScale>("fWhiteScale", nabrix::kFieldAttrPrivate);
    b.Field<&ClearModal::fWhiteFade>("fWhiteFade", nabrix::kFieldAttrPrivate);
    b.Field<&ClearModal::fBlackFadeIn>("fBlackFadeIn", nabrix::kFieldAttrPrivate);
    b.Field<&ClearModal::fBlackFadeOut>("fBlackFadeOut", nabrix::kFieldAttrPrivate);
    b.Field<&ClearModal::bStarAnimationPlaying>("bStarAnimationPlaying", nabrix::kFieldAttrPrivate);
    b.Field<&ClearModal::bButtonAnimationPlaying>("bButtonAnimationPlaying", nabrix::kFieldAttrPrivate);
    b.Field<&ClearModal::bClear>("bClear", nabrix::kFieldAttrPrivate);
    b.Field<&ClearModal::bMenuFade>("bMenuFade", nabrix::kFieldAttrPrivate);
    b.Field<&ClearModal::bRetryFade>("bRetryFade", nabrix::kFieldAttrPrivate);
    b.Field<&ClearModal::bNextFade>("bNextFade", nabrix::kFieldAttrPrivate);
    b.Field<&ClearModal::fClearFade>("fClearFade", nabrix::kFieldAttrPrivate);
    b.Field<&ClearModal::fFailTextImage>("fFailTextImage", nabrix::kFieldAttrPrivate);
    b.Field<&ClearModal::fStarAlpha>("fStarAlpha");
    b.Field<&ClearModal::fStarFade>("fStarFade", nabrix::kFieldAttrPrivate);
    b.Field<&ClearModal::bExistNextStage>("bExistNextStage", nabrix::kFieldAttrPrivate);
    b.Field<&ClearModal::bPerfectStar>("bPerfectStar", nabrix::kFieldAttrPrivate);
    b.Field<&ClearModal::tip>("tip");
    b.Field<&ClearModal::bExit>("bExit", nabrix::kFieldAttrPrivate);
    b.Field<&ClearModal::independentAnimationPlay>("independentAnimationPlay", nabrix::kFieldAttrPrivate);
    b.Constructor<&ClearModal::Ctor>();
    b.Method<&ClearModal::Awake>("Awake");
    b.Method<&ClearModal::SetGameClear>("SetGameClear");
    b.Method<&ClearModal::SetClearImage>("SetClearImage");
    b.Method<&ClearModal::Update>("Update");
    b.Method<&ClearModal::OnDestroy>("OnDestroy");
    b.Method<&ClearModal::NextStage>("NextStage");
    b.Method<&ClearModal::Retry>("Retry");
    b.Method<&ClearModal::CheckPoint>("CheckPoint");
    b.Method<&ClearModal::Menu>("Menu");
    b.Method<&ClearModal::OnClipcast>("OnClipcast");
}

namespace
{
constexpr const char* kButtonEntrance = "ButtonScaleUpSlow";

// The first row whose column holds exactly that text, or null.
ZN::Row* FirstRow(ZN::RowList* rows, const char* column, const std::string& value)
{
    // A null list counts as empty, and the first match in list order wins.
    for (int32_t i = 0; rows != nullptr && i < rows->get_Count(); ++i)
    {
        System::Object* cell = ZN::Cell(rows->get_Item(i), column);
        // Rows without the column are passed over. The comparison is on text, not on numbers: 7
        // finds a cell holding 7 but not one holding 07.
        if (cell != nullptr && ZN::Utf8(ZN::TextOf(cell)) == value)
            return rows->get_Item(i);
    }
    return nullptr;
}

bool IsActive(VelmoEngine::GameObject* object)
{
    // Reads the object's own flag, whereas EffectPlaying's fallback asks for the state in the
    // hierarchy.
    return GameScreens::Required(object)->get_activeSelf();
}

// A particle system has no script interface here: it plays while its
// object is shown (the star clip shows it), or by its own isPlaying where a
// component has one.
bool EffectPlaying(VelmoEngine::Component* effect)
{
    GameScreens::Required(effect);
    bool playing = false;
    void* none[1] = {nullptr};
    // The getter is looked up by name along the class hierarchy because the array holds components
    // of any kind. A static method of that name is ignored and the fallback below is used.
    nabrix::Method* method = nabrix::FindMethodInHierarchy(effect->klass, "get_isPlaying", 0);
    if (method != nullptr && !method->IsStatic())
    {
        System::Object* exception = nullptr;
        System::Object* result = nabrix::RuntimeInvoke(method, effect, none, &exception);
        // An exception from the invoked getter is passed on to the caller rather than read as "not
        // playing".
        if (exception != nullptr)
            nabrix::Raise(exception);
        return result != nullptr && *static_cast<bool*>(nabrix::Unbox(result));
    }
    // With no getter, an effect under a hidden parent counts as not playing even if its own object
    // is switched on.
    playing = effect->get_gameObject()->get_activeInHierarchy();
    return playing;
}

bool RunItsLength(GameScreens::IndependentAnimationPlay* player)
{
    // Compares the times only and does not tell whether the player was ever started;
    // ButtonPhaseStep checks the button's started flag before it asks.
    return GameScreens::Required(player)->progressTime >= player->lastTime;
}
} // namespace

void ClearModal::Ctor()
{
    // Four buttons share three players: button 2 starts only after a clear and button 3 only after
    // a failure, so both can use the last slot.
    bShakeClear = nabrix::ArrayOf<bool>::New(3);
    bStar = nabrix::ArrayOf<bool>::New(3);
    bStarAnimation = nabrix::ArrayOf<bool>::New(3);
    bButtonAnimation = nabrix::ArrayOf<bool>::New(4);
    independentAnimationPlay = nabrix::ArrayOf<IndependentAnimationPlay*>::New(3);
    // Alpha added per frame to a landing star: fourteen steps reach 0.98 and the fifteenth is
    // capped at 1.
    fStarFade = 0.07f;
}

int32_t ClearModal::StageMetadataNumber(int32_t stage)
{
    // The result cannot be turned back into a stage: 21 gives 21 + 4 = 25, the same as 105 with 5
    // + 20.
    return stage % 100 + stage / 10 * 2;
}

int32_t ClearModal::StarCount()
{
    // Counts the flags Awake took from the mission panel, not the star objects, which Awake hides
    // and the sequence shows again later.
    int32_t n = 0;
    for (int32_t i = 0; i < 3; ++i)
        n += At(bStar, i) ? 1 : 0;
    return n;
}

void ClearModal::Awake()
{
    Sized(bShakeClear, 3);
    Sized(bStar, 3);
    Sized(bStarAnimation, 3);
    Sized(bButtonAnimation, 4);
    Sized(independentAnimationPlay, 3);
    // The panel is told it belongs to the clear screen before Init runs, and Init runs before the
    // loop below, which reads the star states it leaves.
    InGameMission* panel = Required(missionInClear.Get());
    panel->bClear = true;
    panel->Init();
    SetActive(gradationUp, false);
    for (int32_t i = 0; i < 3; ++i)
    {
        VelmoEngine::UI::Image* star = Required(At(panel->missionStar, i));
        // The star's own active flag is the record of whether it was earned, so it has to be read
        // before the star is hidden two lines down.
        At(bStar, i) = star->get_gameObject()->get_activeSelf();
        // An unearned star is marked as already animated so that StarPhaseStep does not wait for
        // it. With stars 0 and 2 earned the flags start as false, true, false.
        At(bStarAnimation, i) = !At(bStar, i);
        star->get_gameObject()->SetActive(false);
        At(bButtonAnimation, i) = false;
        At(bShakeClear, i) = false;
        // Neither Ctor nor the sizing above covers this array, so it must already have three
        // elements here.
        At(fStarAlpha, i) = 0.0f;
        SetWhite(star, 0.0f);
    }
    At(bButtonAnimation, 3) = false;
    SetActive(inGameMissionUI, false);
    bWhiteEffecting = false;
    bBlackEffecting = false;
    fWhiteScale = 0.0f;
    fWhiteFade = 1.0f;
    fBlackFadeIn = 0.0f;
    fBlackFadeOut = 1.0f;
    bSetClearImage = false;
    bStarAnimationPlaying = false;
    bButtonAnimationPlaying = false;
    VelmoEngine::Time::set_timeScale(1.0f);
    // A next stage exists if the table has the following number or, failing that, the first stage
    // of the next episode. For stage 10 of episode 1 that means row 11, then row 101. Stages from
    // 10000 up have no successor. SelectNextStage looks for the rows in the same order.
    const int32_t stage = GameStage::GameManager::selectedStageNumber;
    ZN::RowList* clears = GameData::DataContainer::stageClearDataInfoTableList;
    if (stage >= 10000)
        bExistNextStage = false;
    else
        bExistNextStage =
            FirstRow(clears, "stage_id", std::to_string(stage + 1)) != nullptr ||
            FirstRow(clears, "stage_id",
                     std::to_string(GameStage::GameManager::selectedEpisodeNumber * 100 + 1)) != nullptr;
    // Only empty slots are filled, so a player already present is kept.
    for (int32_t i = 0; i < 3; ++i)
        if (At(independentAnimationPlay, i) == nullptr)
            At(independentAnimationPlay, i) = nabrix::New<IndependentAnimationPlay>();
}

void ClearModal::SetGameClear(bool isClear)
{
    // The result and the cover flag are set before the guarded part, so the sequence still starts
    // when a part of the screen is missing.
    bClear = isClear;
    (isClear ? bWhiteEffecting : bBlackEffecting) = true;
    // A screen missing a part logs the error here: the stage's end that
    // called goes on to its reports.
    try
    {
        // A third button appears only for a failure with a checkpoint or a clear with a next
        // stage; otherwise buttons 0 and 1 are moved to suit a row of two.
        const bool twoButtons =
            (!isClear && !CheckPointManager::existCheckPoint) || (isClear && !bExistNextStage);
        if (twoButtons)
            for (int32_t i = 0; i < 2; ++i)
            {
                VelmoEngine::Transform* button = Required(At(buttonAnimation, i))->get_transform();
                Vector3 at = button->get_localPosition();
                // The shift is relative to where the button stands, so a second call would add
                // another 99.
                at.x += 99.0f;
                button->set_localPosition(at);
            }
        // Only the cover matching the result is shown; PhaseStep then grows or fades it.
        Required((isClear ? whiteFront : blackFront).Get())->get_gameObject()->SetActive(true);
        if (!isClear)
            ChooseTip();
    }
    catch (const nabrix::ManagedException& e)
    {
        // Only managed exceptions end here; a C++ exception of another type would still reach the
        // caller.
        VelmoEngine::Debug::LogException(nabrix::Cast<System::Exception>(e.Get()), this);
    }
}

// Picks one of the stage's tips at random, from a different set of columns depending on whether a
// checkpoint was reached, and shows it in the player's language table. The mission table holds
// only the number of the text row, not the text.
void ClearModal::ChooseTip()
{
    ZN::Row* row = FirstRow(GameData::DataContainer::missionDataInfoTableList, "stageID",
                            std::to_string(GameStage::GameManager::selectedStageNumber));
    // A stage without a row keeps whatever text and box size the tip already has.
    if (row == nullptr)
        return;
    const int32_t n = VelmoEngine::Random::Range(1, 3);
    // With no checkpoint and n = 1 the column is beforecpTip1; with a checkpoint and n = 2 it is
    // aftercpTip2.
    const std::string column =
        std::string(CheckPointManager::existCheckPoint ? "aftercpTip" : "beforecpTip") + std::to_string(n);
    System::Object* cell = ZN::Cell(row, column.c_str());
    const int32_t r = WholeNumber(cell != nullptr ? ZN::Utf8(ZN::TextOf(cell)) : std::string());
    Required(tip.Get())->set_text(LocalRow(r, "tip"));
    // Comes after set_text because the box is measured from the text now shown.
    FitTip();
}

void ClearModal::FitTip()
{
    VelmoEngine::UI::Text* text = Required(tip.Get());
    // The line is measured in the font it will draw with: the tip's
    // FontSelecter gives it the language's font only as it starts, after
    // this, and the scene's font has no Korean, Japanese or Chinese glyphs.
    if (GameStage::GameManager::FONT_NOW.Get() != nullptr)
        text->set_font(GameStage::GameManager::FONT_NOW);
    const int32_t characters = text->get_text()->get_Length();
    VelmoEngine::RectTransform* rect = nabrix::Cast<VelmoEngine::RectTransform>(text->get_transform());
    // Only the width is recalculated; the height goes back unchanged.
    VelmoEngine::Vector2 size = Required(rect)->get_sizeDelta();
    // A width a character for the font kind, but never narrower than the
    // line the font really sets: a wider font would wrap the tip and cut
    // it off below its one line. Nor wider than the screen it stands on,
    // less a margin each side: a longer line takes a smaller size, the text
    // fitting itself to its box.
    size.x = std::max(
        (float)(characters *
                (GameStage::GameManager::FONT_TYPE == GameStage::GameManager::FontType::ENG ? 11 : 15)),
        std::ceil(text->get_preferredWidth()));
    // Applied last, so the screen limit wins over the measured width: on a parent 960 wide the box
    // stops at 864. A parent that is not a RectTransform sets no limit.
    if (auto* screen = nabrix::As<VelmoEngine::RectTransform>(rect->get_parent().Get()))
        size.x = std::min(size.x, std::floor(screen->get_rect().get_width() * 0.9f));
    rect->set_sizeDelta(size);
}

// Swaps the play view for the result. PhaseStep calls it once, in the frame after the cover has
// reached full size or full opacity, so the change happens behind it.
void ClearModal::SetClearImage()
{
    Required(effectCameraRender.Get())->get_gameObject()->SetActive(true);
    SetActive(mission, true);
    SetActive(pauseButton, false);
    SetActive(clearImage, bClear);
    SetActive(failImage, !bClear);
    // AfterPhase fades in only stars whose object is active, so switching them off keeps them out
    // of a failed result.
    if (!bClear)
        for (int32_t i = 0; i < 3; ++i)
            Required(At(Required(missionInClear.Get())->missionStar, i))->get_gameObject()->SetActive(false);
}

void ClearModal::Update()
{
    // The key is checked first, against the flags the previous frame left, so Escape starts to
    // work the frame after the last button phase ended.
    EscapeKey();
    PhaseStep();
    ExitFade();
    // Runs whatever phase is current, and also in the frame in which ExitFade asks for the next
    // level.
    AfterPhase();
}

// Takes exactly one branch per frame, so a phase raised here does its first step in the next
// Update. All steps are per frame, not per second, so the length of the covers follows the frame
// rate.
void ClearModal::PhaseStep()
{
    if (bWhiteEffecting)
    {
        // The cover grows from 0 to 80 in steps of 4, which takes 20 frames; the result is swapped
        // in on the next one and the fade of 0.05 per frame follows.
        if (fWhiteScale < 80.0f)
        {
            fWhiteScale += 4.0f;
            Required(whiteFront.Get())
                ->get_transform()
                ->set_localScale(Vector3{fWhiteScale, fWhiteScale, fWhiteScale});
            // IsActive has already required the object, which is why the call after it uses the
            // pointer directly.
            if (!IsActive(clearEffect))
                clearEffect->SetActive(true);
        }
        else if (!bSetClearImage)
        {
            SetClearImage();
            // Shared by both covers: it makes the swap happen once and also lets AfterPhase begin
            // fading in the fail text.
            bSetClearImage = true;
        }
        else if (fWhiteFade > 0.0f)
        {
            fWhiteFade -= 0.05f;
            SetWhite(whiteFront, fWhiteFade);
        }
        else
        {
            whiteFront->get_gameObject()->SetActive(false);
            // The white flag drops and the star flag rises together, so there is no frame without
            // a phase in which EscapeKey could act.
            bWhiteEffecting = false;
            SetActive(clearAni, true);
            bStarAnimationPlaying = true;
        }
    }
    else if (bBlackEffecting)
    {
        // Fades in over about 50 frames at 0.02 each, slower than the fade out at 0.05.
        if (fBlackFadeIn < 1.0f)
        {
            fBlackFadeIn += 0.02f;
            SetWhite(blackFront, fBlackFadeIn);
        }
        else if (!bSetClearImage)
        {
            SetClearImage();
            bSetClearImage = true;
        }
        else if (fBlackFadeOut > 0.0f)
        {
            fBlackFadeOut -= 0.05f;
            SetWhite(blackFront, fBlackFadeOut);
        }
        else
        {
            blackFront->get_gameObject()->SetActive(false);
            bBlackEffecting = false;
            // A failure skips the star phase, and with it the hidden-stage popup and the
            // collection piece.
            bButtonAnimationPlaying = true;
        }
    }
    else if (bStarAnimationPlaying)
        StarPhaseStep();
    else if (bButtonAnimationPlaying)
        ButtonPhaseStep();
}

// Starts the earned stars strictly in order, each once the earlier clips have stopped. With stars
// 0 and 2 earned, star 0 plays first, star 1 counts as done from the start, and star 2 follows
// when clip 0 ends. With none earned, all flags are set and the phase ends on its first step.
void ClearModal::StarPhaseStep()
{
    // The closing test asks all three animations, so the array needs three entries even when fewer
    // stars were earned.
    auto playing = [&](int32_t i) { return Required(At(starAnimation, i))->get_isPlaying(); };
    auto play = [&](int32_t i)
    {
        Required(At(starAnimation, i))->Play(ZN::Str("GetStar"));
        // Marked in the same step as the start, so the clip is not restarted on the next frame.
        At(bStarAnimation, i) = true;
    };
    if (!At(bStarAnimation, 0) && At(bStar, 0))
        play(0);
    else if (At(bStarAnimation, 0) && !At(bStarAnimation, 1) && At(bStar, 1) && !playing(0))
        play(1);
    else if (At(bStarAnimation, 0) && At(bStarAnimation, 1) && !At(bStarAnimation, 2) && At(bStar, 2) &&
             !playing(0) && !playing(1))
        play(2);
    else if (At(bStarAnimation, 0) && At(bStarAnimation, 1) && At(bStarAnimation, 2) && !playing(0) &&
             !playing(1) && !playing(2))
        EndStarPhase();
}

void ClearModal::EndStarPhase()
{
    bStarAnimationPlaying = false;
    bButtonAnimationPlaying = true;
    // Only the stage just cleared being stage 10 announces the hidden stage.
    if (UserData::lastStage == 10 && GameStage::GameManager::selectedStageNumber == 10)
        SetActive(hiddenStagePopup, true);
    // All three stars get a shake of their own, beside the one AfterPhase plays for each star.
    const bool allStars = StarCount() == 3;
    if (allStars)
        Required(shakeClear.Get())->Play(ZN::Str("ShakeClear2"));
    if (UserData::currentStage >= 10000 && allStars)
        GiveHiddenStagePiece();
}

// Marks the hidden stage's collection piece as owned and new, saves the table, then shows the
// popup and reports the achievement. While that popup is shown, Retry and Menu do nothing.
void ClearModal::GiveHiddenStagePiece()
{
    ZN::RowList* table = GameData::DataContainer::userCollectionDataInfoTableList;
    ZN::Row* row = FirstRow(table, "stageID", std::to_string(UserData::currentStage));
    if (row == nullptr)
        return;
    System::Object* have = ZN::Cell(row, "userHaveCollection");
    // Only a cell reading exactly false goes on. After the first award it reads true, so a later
    // perfect run neither saves again nor reopens the popup.
    if (have == nullptr || ZN::Utf8(ZN::TextOf(have)) != "false")
        return;
    // Both cells are changed in the live table before it is turned into CSV, so the saved text
    // carries them.
    row->set_Item(ZN::Str("userHaveCollection"), ZN::Str("true"));
    row->set_Item(ZN::Str("isNewCollection"), ZN::Str("true"));
    System::String* text = nabrix::StringEmpty();
    ZN::ZNStringParser::ParseTableListToCSV(table, text,
                                            GameData::UserCollectionDataIOManager::get_keyList());
    GameData::DataIOManager::SaveCSVToStorage(ZN::Str("UserCollectionData"), text);
    SetActive(collectionPopup, true);
    // The achievement manager may be absent; the piece is already saved by then.
    if (VelmoEngine::Object::op_Implicit(GameData::AchieveManager::instance.Get()))
        GameData::AchieveManager::instance->GoalAchieve(GameData::AchieveType::Collection);
}

// Takes the button and the player slot separately because they differ for button 3, which runs on
// slot 2.
void ClearModal::StartButton(int32_t button, int32_t slot)
{
    VelmoEngine::Animation* animation = Required(At(buttonAnimation, button));
    // The object is shown before its entrance clip is started on it.
    animation->get_gameObject()->SetActive(true);
    IndependentAnimationPlay* player = Required(At(independentAnimationPlay, slot));
    StartCoroutine(player->Play(animation, ZN::Str(kButtonEntrance), false, nullptr));
    At(bButtonAnimation, button) = true;
}

// Starts button 1, then button 0, then the third button if the result has one. Each waits until
// the player before it has passed a third of its length: with a lastTime of 0.9 the next button
// starts once progressTime exceeds 0.3.
void ClearModal::ButtonPhaseStep()
{
    IndependentAnimationPlay* slot0 = At(independentAnimationPlay, 0);
    IndependentAnimationPlay* slot1 = At(independentAnimationPlay, 1);
    const bool checkPoint = CheckPointManager::existCheckPoint;
    if (!At(bButtonAnimation, 1))
        StartButton(1, 1);
    else if (!At(bButtonAnimation, 0) && slot1->progressTime > slot1->lastTime / 3.0f)
        StartButton(0, 0);
    else if (bClear && bExistNextStage && At(bButtonAnimation, 0) && !At(bButtonAnimation, 2) &&
             slot0->progressTime > slot0->lastTime / 3.0f)
        StartButton(2, 2);
    else if (!bClear && checkPoint && At(bButtonAnimation, 0) && !At(bButtonAnimation, 3) &&
             slot0->progressTime > slot0->lastTime / 3.0f)
        StartButton(3, 2);
    else
    {
        // The last button expected: 2 after a clear with a next stage, 3 after a failure with a
        // checkpoint, otherwise 0. Until it has started, the phase goes on.
        const int32_t last = bClear ? (bExistNextStage ? 2 : 0) : (checkPoint ? 3 : 0);
        if (!At(bButtonAnimation, last))
            return;
        const bool threeButtons = (bClear && bExistNextStage) || checkPoint;
        if (threeButtons ? RunItsLength(At(independentAnimationPlay, 2)) : RunItsLength(slot0))
            EndButtonPhase();
    }
}

void ClearModal::EndButtonPhase()
{
    // With this flag down no phase is left, which is what allows EscapeKey to act.
    bButtonAnimationPlaying = false;
    if (StarCount() == 3)
        return; // the perfect reaction ends the recording
    // A failure is reported with zero stars, whatever the star flags hold.
    if (VideoRecorder::IsRecording())
        StopRecordingWith(bClear, bClear ? StarCount() : 0);
}

// Called from EndButtonPhase for an ordinary result and from AfterPhase for a perfect one. Both
// ask IsRecording first, and AfterPhase does so every frame, so it is the stop that keeps this
// from running again.
void ClearModal::StopRecordingWith(bool clear, int32_t stars)
{
    VideoRecorder::StopRecording();
    VideoRecorder::SetMetadata("episode", std::to_string(UserData::currentEpisode));
    // Goes out in the converted form: stage 203 is reported as 3 + 40 = 43.
    VideoRecorder::SetMetadata("stage", std::to_string(StageMetadataNumber(UserData::currentStage)));
    VideoRecorder::SetMetadata("clear", clear ? "Clear" : "Fail");
    VideoRecorder::SetMetadata("star", std::to_string(stars));
    VideoRecorder::SetMetadata("starNum", std::to_string(stars));
    SetActive(clipcast, true);
}

void ClearModal::AfterPhase()
{
    InGameMission* panel = Required(missionInClear.Get());
    for (int32_t i = 0; i < 3; ++i)
    {
        VelmoEngine::UI::Image* star = Required(At(panel->missionStar, i));
        // A star begins to fade in when its object becomes active, not when StarPhaseStep starts
        // its clip.
        if (star->get_gameObject()->get_activeSelf() && At(fStarAlpha, i) < 1.0f)
        {
            At(fStarAlpha, i) = std::min(1.0f, At(fStarAlpha, i) + fStarFade);
            SetWhite(star, At(fStarAlpha, i));
        }
    }
    // Each star shakes the screen and sounds once. The break allows one per frame, so if two
    // effects start together the second is answered on the next frame.
    for (int32_t i = 0; i < 3; ++i)
        if (!At(bShakeClear, i) && EffectPlaying(At(effectStar, i)))
        {
            At(bShakeClear, i) = true;
            Required(shakeClear.Get())->Play(ZN::Str("ShakeClear"));
            PlayUIClip(GameActors::BGMManager::UIType::STAR);
            break;
        }
    if (bSetClearImage && fFailTextImage < 1.0f)
    {
        // Drawn before the value is advanced, so the first frame shows 0. At 0.005 per frame the
        // fade takes about 200 frames, and the closing line sets the alpha to exactly 1.
        SetWhite(failTextImage, fFailTextImage);
        fFailTextImage += 0.005f;
        if (fFailTextImage >= 1.0f)
            SetWhite(failTextImage, 1.0f);
    }
    if (!bPerfectStar && IsActive(perfectStar))
    {
        // Latched so that the perfect sound plays once, however long the star object stays active.
        bPerfectStar = true;
        PlayUIClip(GameActors::BGMManager::UIType::PERFECT);
    }
    // The recording of a perfect run goes on until the shake has stopped, so the reaction is part
    // of it.
    if (bPerfectStar && !Required(shakeClear.Get())->get_isPlaying() && VideoRecorder::IsRecording())
        StopRecordingWith(true, 3);
}
