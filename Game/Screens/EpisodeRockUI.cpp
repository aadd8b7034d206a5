/*
 * Compares the stars of each episode with the number needed, opens the lock before the next
 * episode and moves the player's progress there. Init fills the labels and checks the locks; for
 * one that opens now it calls OpenLock, which saves, starts the story and raises the animation
 * flags. Once the story has ended, Update works through those flags one step at a time and
 * finishes by sending the profile marker to the new episode's first stage. OnClickCutScene and
 * OnCutScene separately replay a chosen story. Lock j, counted from 0, stands between episodes j +
 * 1 and j + 2.
 */
#include "Game/Screens/EpisodeRockUI.h"

#include "Game/Data/BaseTables.h"
#include "Game/Data/UserData.h"
#include "Game/MapFiles/StageSpots.h"
#include "Game/Screens/CutScene.h"
#include "Game/Screens/MapScroll.h"
#include "Game/Screens/Profile.h"
#include "Game/Screens/ScreenHelpers.h"
#include "Game/Screens/StageSelectManager.h"
#include "Game/Stage/GameManager.h"
#include "Game/ZN/ZNText.h"
#include "Managed/VelmoEngine.UI/Button.h"
#include "Managed/VelmoEngine.UI/Image.h"
#include "Managed/VelmoEngine.UI/Text.h"
#include "Managed/VelmoEngine/Animation.h"
#include "Managed/VelmoEngine/Events.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/Time.h"
#include "Managed/VelmoEngine/Transform.h"

using GameData::UserData;
using GameScreens::EpisodeRockUI;

NABRIX_DEFINE_CLASS(EpisodeRockUI, VelmoEngine::ScriptBehaviour, "Game", "", "EpisodeRockUI")
{
    b.Constructor<&EpisodeRockUI::Ctor>();
    b.Field<&EpisodeRockUI::BG>("BG");
    b.Field<&EpisodeRockUI::episodeRock>("episodeRock");
    b.Field<&EpisodeRockUI::episodeUnRock>("episodeUnRock");
    b.Field<&EpisodeRockUI::episodeUnRockAni>("episodeUnRockAni");
    b.Field<&EpisodeRockUI::episodeCutSceneAni>("episodeCutSceneAni");
    b.Field<&EpisodeRockUI::rockImage>("rockImage");
    b.Field<&EpisodeRockUI::episodeMax>("episodeMax");
    b.Field<&EpisodeRockUI::episodeValue>("episodeValue");
    b.Field<&EpisodeRockUI::episodeInfoUI>("episodeInfoUI");
    b.Field<&EpisodeRockUI::profile>("profile");
    b.Field<&EpisodeRockUI::scroll>("scroll");
    b.Field<&EpisodeRockUI::mapScroll>("mapScroll");
    b.Field<&EpisodeRockUI::cutScene>("cutScene");
    b.Field<&EpisodeRockUI::popupUnRockButton>("popupUnRockButton");
    b.Field<&EpisodeRockUI::bRockEffect>("bRockEffect");
    b.Field<&EpisodeRockUI::bRockAnimation>("bRockAnimation");
    b.Field<&EpisodeRockUI::bCutSceneAnimation>("bCutSceneAnimation");
    b.Field<&EpisodeRockUI::bPlayOnce>("bPlayOnce");
    b.Field<&EpisodeRockUI::bWaitTime>("bWaitTime");
    b.Field<&EpisodeRockUI::fWaitTime>("fWaitTime");
    b.Field<&EpisodeRockUI::bStartTime>("bStartTime");
    b.Field<&EpisodeRockUI::fStartTime>("fStartTime");
    b.Field<&EpisodeRockUI::bAlpha>("bAlpha");
    b.Field<&EpisodeRockUI::fAlpha>("fAlpha");
    b.Field<&EpisodeRockUI::fFade>("fFade");
    b.Field<&EpisodeRockUI::height>("height");
    b.Field<&EpisodeRockUI::targetHeight>("targetHeight");
    b.Field<&EpisodeRockUI::rockAnimationIndex>("rockAnimationIndex");
    b.Field<&EpisodeRockUI::spot>("spot");
    b.Field<&EpisodeRockUI::episodeID>("episodeID");
    b.Field<&EpisodeRockUI::bCutSceneListener>("bCutSceneListener", nabrix::kFieldAttrPrivate);
    b.Method<&EpisodeRockUI::Start>("Start");
    b.Method<&EpisodeRockUI::Init>("Init");
    b.Method<&EpisodeRockUI::Update>("Update");
    b.Method<&EpisodeRockUI::OnClickCutScene>("OnClickCutScene");
    b.Method<&EpisodeRockUI::OnCutScene>("OnCutScene");
    b.Method<&EpisodeRockUI::PopupClick>("PopupClick");
    b.Method<&EpisodeRockUI::PopupClose>("PopupClose");
}

namespace
{
// An index outside the array raises an index error, and the entry found there goes through
// Required as well, so callers use the result without a test of their own.
template <class T> T* RequiredAt(nabrix::ArrayOf<T*>* array, int32_t i)
{
    if (GameScreens::Required(array) == nullptr || i < 0 || i >= array->Length())
        nabrix::RaiseIndexOutOfRange();
    return GameScreens::Required((*array)[i]);
}
} // namespace

namespace GameScreens
{
// Declared by hand here, so this line must be kept in step with the function's definition.
void SaveStageClearTable();
}

void EpisodeRockUI::Ctor()
{
    ScriptBehaviour::Ctor();
    fWaitTime = 0.5f;
    fStartTime = 0.5f;
    fAlpha = 1.0f;
    fFade = 0.05f;
    // -1 means that no lock is being opened; 0 would already name the first one.
    rockAnimationIndex = -1;
}

// The needed stars must be written to the episodeMax labels first, because the second loop reads
// its limits back from those labels and not from the table.
void EpisodeRockUI::Init()
{
    ZN::RowList* episodes = GameData::DataContainer::episodeDataInfoTableList;
    for (int32_t i = 0; episodes != nullptr && i < episodes->get_Count(); ++i)
    {
        ZN::Row* row = episodes->get_Item(i);
        const int32_t id = WholeNumber(ZN::CellText(row, "episode_id"));
        // Episode ids count from 1 and the labels from 0, so episode 1 fills label 0. An id of 0
        // would give -1 and raise an index error.
        RequiredAt(episodeMax.Get(), id - 1)->set_text(ZN::Str(ZN::CellText(row, "necessity_star")));
    }
    EpisodeInfoUI* info = Required(episodeInfoUI.Get());
    for (int32_t j = 0; j < Required(episodeValue.Get())->Length(); ++j)
    {
        if (info->episodeValue.Get() == nullptr || j >= info->episodeValue->Length())
            nabrix::RaiseIndexOutOfRange();
        int32_t stars = (*info->episodeValue)[j];
        const int32_t needed = WholeNumber(ZN::Utf8(RequiredAt(episodeMax.Get(), j)->get_text()));
        if (stars >= needed)
        {
            // Only the number shown is capped: with 35 stars and 30 needed the label reads 30.
            stars = needed;
            // The episode's last stage: the largest id below the next episode's.
            int32_t last = 0;
            ZN::RowList* rows = GameData::DataContainer::stageClearDataInfoTableList;
            for (int32_t r = 0; rows != nullptr && r < rows->get_Count(); ++r)
            {
                const int32_t id = WholeNumber(ZN::CellText(rows->get_Item(r), "stage_id"));
                // Stage ids run in hundreds per episode. For j = 1 the limit is 200, so of 101,
                // 115 and 201 the id kept is 115. The rows need not be sorted.
                if (id < (j + 1) * 100 && id > last)
                    last = id;
            }
            ZN::Row* lastRow = StageSelectManager::ClearRow(last);
            // Stars alone do not open the lock; the first mission of the last stage must be
            // cleared too.
            if (lastRow != nullptr && ZN::CellText(lastRow, "mission1_clear") == "true")
            {
                const int32_t first = (j + 1) * 100 + 1;
                ZN::Row* firstRow = StageSelectManager::ClearRow(first);
                if (firstRow != nullptr && ZN::CellText(firstRow, "stage_enable") == "false")
                {
                    // This mark makes the opening a single event: once it reads "true", a later
                    // Init takes the other branch and shows the lock as open without the
                    // animation.
                    firstRow->set_Item(ZN::Str("stage_enable"), ZN::Str("true"));
                    OpenLock(j);
                }
                else
                {
                    RequiredAt(episodeRock.Get(), j)->SetActive(false);
                    RequiredAt(episodeUnRock.Get(), j)->SetActive(true);
                    // Update stores the new progress only at the end of the animation. If that end
                    // was never reached, lastEpisode is still below j + 2 here and the progress is
                    // caught up without a replay.
                    if (firstRow != nullptr && UserData::lastEpisode < j + 2)
                    {
                        UserData::lastEpisode = j + 2;
                        UserData::lastStage = UserData::lastStageWithoutHidden = UserData::currentStage =
                            first;
                        UserData::currentEpisode = UserData::lastEpisode;
                        UserData::SaveUserTable(nullptr);
                    }
                    else if (firstRow == nullptr && UserData::playedCutSceneNum <= j)
                    {
                        // With no row for the next episode's first stage there is nothing to
                        // unlock, so only the story is played. playedCutSceneNum then becomes j +
                        // 1, which keeps it from starting again at the next Init.
                        Required(cutScene.Get())->OnPlayCutScene(ZN::Str(std::to_string(j + 1)));
                        UserData::playedCutSceneNum = j + 1;
                        UserData::SaveUserTable(nullptr);
                    }
                }
            }
        }
        RequiredAt(episodeValue.Get(), j)->set_text(ZN::Str(std::to_string(stars)));
    }
}

// Prepares everything Update needs for lock j. Init has already enabled the stage's row, so the
// save below comes after that change.
void EpisodeRockUI::OpenLock(int32_t j)
{
    const int32_t first = (j + 1) * 100 + 1;
    spot = StageSelectManager::SpotOf(first);
    height = spot->get_transform()->get_localPosition().y;
    targetHeight = RequiredAt(episodeRock.Get(), j)->get_transform()->get_parent()->get_localPosition().y;
    SaveStageClearTable();
    GameStage::GameManager::bNextStage = false;
    GameStage::GameManager::bRockStage = false;
    // These flags mark steps still to be done and are cleared one by one, while the three on the
    // next line mark steps already finished and therefore start false.
    bRockEffect = bRockAnimation = bCutSceneAnimation = bAlpha = true;
    bPlayOnce = bWaitTime = bStartTime = false;
    fWaitTime = fStartTime = 0.5f;
    rockAnimationIndex = j;
    Required(cutScene.Get())->OnPlayCutScene(ZN::Str(std::to_string(j + 1)));
    // The map is moved to the height of the lock's parent, so the lock is in place when the story
    // ends.
    Required(mapScroll.Get())->ForceMove(targetHeight);
    UserData::playedCutSceneNum = j + 1;
    UserData::SaveUserTable(nullptr);
}

// A small state machine: each step returns early, so a later step is reached only when the flags
// of the earlier ones have changed. Nothing moves while a story is playing.
void EpisodeRockUI::Update()
{
    if (!bRockEffect || Required(cutScene.Get())->bCutScenePlaying)
        return;
    const int32_t k = rockAnimationIndex;
    if (!bStartTime)
    {
        // The half second runs only while BG is hidden; if BG is shown the countdown pauses and
        // later goes on from where it stood.
        if (!IsShown(BG))
        {
            fStartTime -= VelmoEngine::Time::get_deltaTime();
            if (fStartTime < 0)
                bStartTime = true;
        }
        return;
    }
    VelmoEngine::Animation* opening = RequiredAt(episodeUnRockAni.Get(), k);
    if (bRockAnimation)
    {
        opening->Play();
        bRockAnimation = false;
        return;
    }
    if (!bPlayOnce)
    {
        // Play reports whether the animation could be started, so this step is repeated on each
        // call until it succeeds.
        if (opening->Play())
            bPlayOnce = true;
        return;
    }
    if (bAlpha)
    {
        // The lock image starts to fade only after the opening animation has stopped. With 0.05
        // per call it takes about 20 calls, and the lock object is switched off at the end.
        if (opening->get_isPlaying())
            return;
        SetWhite(RequiredAt(rockImage.Get(), k), fAlpha);
        fAlpha -= fFade;
        if (fAlpha <= 0)
        {
            SetWhite(RequiredAt(rockImage.Get(), k), 0);
            RequiredAt(episodeRock.Get(), k)->SetActive(false);
            bAlpha = false;
        }
        return;
    }
    VelmoEngine::Animation* after = RequiredAt(episodeCutSceneAni.Get(), k);
    if (bCutSceneAnimation)
    {
        // The opened state is activated before its animation is played, since an animation on an
        // inactive object would not run.
        RequiredAt(episodeUnRock.Get(), k)->SetActive(true);
        after->Play();
        bCutSceneAnimation = false;
        return;
    }
    if (!bWaitTime)
    {
        // The wait is counted from the end of the second animation, not from its start.
        if (!after->get_isPlaying())
        {
            fWaitTime -= VelmoEngine::Time::get_deltaTime();
            if (fWaitTime < 0)
                bWaitTime = true;
        }
        return;
    }
    if (opening->get_isPlaying())
        return;
    // The same id as in OpenLock, written differently: for k = 2 both give 301, the first stage of
    // episode 4.
    const int32_t first = k * 100 + 101;
    if (StageSelectManager::ClearRow(first) != nullptr)
    {
        // Progress is stored before the marker moves, so the saved state does not depend on the
        // half-second move being completed.
        UserData::lastEpisode = k + 2;
        UserData::lastStage = UserData::lastStageWithoutHidden = UserData::currentStage = first;
        UserData::currentEpisode = UserData::lastEpisode;
        UserData::SaveUserTable(nullptr);
        GameMapFiles::StageSpotData* target = StageSelectManager::SpotOf(first);
        Profile* marker = Required(profile.Get());
        marker->targetPos = Profile::PlaceBeside(target->get_transform());
        marker->spot = target;
        marker->DoMove(0.5f, false);
        Required(scroll.Get())
            ->ForceUpdate(Required(spot.Get())->get_transform()->get_localPosition().y, true);
    }
    // Ends the sequence even when the first stage has no row; from here Update returns at its
    // first test until OpenLock runs again.
    bRockEffect = false;
    rockAnimationIndex = -1;
}

void EpisodeRockUI::OnClickCutScene(System::String* _episodeID)
{
    episodeID = _episodeID;
    // The listener is added once only, as a second one would start the story twice per click. The
    // id is stored before this test, so OnCutScene uses the latest choice.
    if (bCutSceneListener)
        return;
    using VelmoEngine::Events::VelmoAction;
    Required(popupUnRockButton.Get())
        ->get_onClick()
        ->AddListener(nabrix::MakeDelegate<VelmoAction, &EpisodeRockUI::OnCutScene>(this));
    bCutSceneListener = true;
}

void EpisodeRockUI::OnCutScene()
{
    CutScene* story = Required(cutScene.Get());
    // Marks the story as a replay, which makes CutScene::Update show the exit button and lets
    // Escape close the story.
    story->bReplay = true;
    story->OnPlayCutScene(episodeID);
}

void EpisodeRockUI::PopupClick()
{
    PlayUIClip(GameActors::BGMManager::UIType::CLICK);
    PlayUIClip(GameActors::BGMManager::UIType::OPEN);
}

void EpisodeRockUI::PopupClose()
{
    PlayUIClip(GameActors::BGMManager::UIType::CLICK);
    PlayUIClip(GameActors::BGMManager::UIType::CLOSE);
}
