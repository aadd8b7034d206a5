// The end of a stage: the three ways the player dies and the loss that
// follows (hit reaction, death by cause, camera shake, the fail screen),
// and the win (goal state, sounds, score, the clear screen three seconds
// later). Both switch swipes off and leave the time scale at 1.
#include "Game/Actors/BGMManager.h"
#include "Game/Actors/SoundManager.h"
#include "Game/Actors/TrapManager.h"
#include "Game/Actors/ZombieManager.h"
#include "Game/Data/AchieveManager.h"
#include "Game/Data/BaseTables.h"
#include "Game/Data/DataIOManager.h"
#include "Game/Data/MissionManager.h"
#include "Game/Data/UserData.h"
#include "Game/Online/GameAnalytics.h"
#include "Game/Online/ZNGameCenter.h"
#include "Game/Screens/ClearModal.h"
#include "Game/Stage/EndPositionManager.h"
#include "Game/Stage/GameManager.h"
#include "Game/Stage/PlayerManager.h"
#include "Game/Stage/StageManager.h"
#include "Game/Stage/TouchManager.h"
#include "Game/ZN/ZNStringParser.h"
#include "Game/ZN/ZNText.h"
#include "Managed/VelmoEngine/Animation.h"
#include "Managed/VelmoEngine/Audio.h"
#include "Managed/VelmoEngine/Camera.h"
#include "Managed/VelmoEngine/Debug.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/Random.h"
#include "Managed/VelmoEngine/Renderer.h"
#include "Managed/VelmoEngine/Sprite.h"
#include "Managed/VelmoEngine/Time.h"
#include "Managed/VelmoEngine/Transform.h"
#include "Managed/VelmoEngine/YieldInstructions.h"
#include "Platform/Nabrix/Corlib/Dictionary.h"

#include <string>

using GameActors::BGMManager;
using GameStage::StageManager;
using VelmoEngine::GameObject;
using VelmoEngine::Vector3;

namespace
{
// A call to the music service fails quietly when the scene has none.
BGMManager* Music()
{
    // Callers have to test the result before using it; the log entry is the one trace of a missing
    // service.
    BGMManager* music = BGMManager::instance.Get();
    if (music == nullptr)
        VelmoEngine::Debug::Log(ZN::Str("BGMManager null exception"));
    return music;
}

void PlayParticles(VelmoEngine::Component* system)
{
    nabrix::Checked(system);
    // The argument array holds addresses, so a bool needs a named variable that lives until the
    // call returns.
    bool withChildren = true;
    void* args[1] = {&withChildren};
    GameStage::InvokeByName(system, "Play", 1, args);
}

void Achieve(GameData::AchieveType type)
{
    nabrix::Checked(GameData::AchieveManager::instance.Get())->GoalAchieve(type);
}

// "<prefix><current stage>", value 1.
void StageEvent(const char* prefix)
{
    StageAnalytics::Design::NewEvent(ZN::Str(prefix + std::to_string(GameData::UserData::currentStage)),
                                     1.0f);
}

void OpenResult(StageManager* stage, bool clear)
{
    VelmoEngine::Component* modal = nabrix::Checked(stage->clearModal.Get());
    // The modal is activated before it is told the outcome, so set-up that runs on activation
    // comes first and cannot overwrite the mode chosen here.
    modal->get_gameObject()->SetActive(true);
    bool mode = clear;
    void* args[1] = {&mode};
    GameStage::InvokeByName(modal, "SetGameClear", 1, args);
}

void CalmTraps(StageManager* stage)
{
    auto* traps = nabrix::Checked(stage->trapManagerList.Get());
    for (int32_t i = 0; i < traps->get_Count(); ++i)
    {
        GameActors::TrapManager* trap = traps->get_Item(i);
        // Traps that no longer exist or have no electric sound are passed over. For the others the
        // fade runs as a coroutine on the trap itself, so the sounds go down side by side and the
        // caller does not wait.
        if (VelmoEngine::Object::op_Implicit(trap) &&
            VelmoEngine::Object::op_Implicit(trap->elecAudioSource.Get()))
            trap->StartCoroutine(trap->CoTrapVolumeDown());
    }
}

void CalmHeart()
{
    GameActors::SoundManager* sound = nabrix::Checked(GameActors::SoundManager::instance.Get());
    sound->StartCoroutine(sound->HeartRelieve());
}
} // namespace

// Ties each method to the text it is looked up by. The string is independent of the C++ name, so
// renaming a method here must leave the string alone unless those who call it by name change too.
// Methods defined outside this part of the class, such as ttt and CheckPoint, are registered here
// as well.
void StageManager::DescribeStageEnd(nabrix::ClassBuilder<StageManager>& b)
{
    using S = StageManager;
    b.Method<&S::GameWin>("GameWin");
    b.Method<&S::CoHitEffect>("CoHitEffect");
    b.Method<&S::Vibrate>("Vibrate");
    b.Method<&S::CoGameWin>("CoGameWin");
    b.Method<&S::SetStageClearData>("SetStageClearData");
    b.Method<&S::ttt>("ttt");
    b.Method<&S::LoadSaveData>("LoadSaveData");
    b.Method<&S::CheckPoint>("CheckPoint");
    b.Method<&S::CoCheckPoint>("CoCheckPoint");
    b.Method<&S::SetShowPopupFalse>("SetShowPopupFalse");
    b.Method<&S::CoSetShowPopupFalse>("CoSetShowPopupFalse");
}

// The first cause of death wins. All three overloads share isDiePlayer and set it before starting
// a coroutine, so a second hit in the same frame already finds the player dead.
void StageManager::GameOver(GameObject* zb)
{
    if (isDiePlayer)
    {
        // Another zombie reaching a dead player only stands still.
        auto zombie = nabrix::Checked(zb)->GetComponent<GameActors::ZombieManager>();
        bool found = false;
        // A string is a reference, so the object pointer itself goes into the array, unlike the
        // bools above, which are passed by address.
        System::Object* arg = ZN::Str("idle1");
        void* args[1] = {arg};
        (void)found;
        GameStage::InvokeByName(zombie, "SetAnim", 1, args);
        return;
    }
    isDiePlayer = true;
    StartCoroutine(CoGameOver(DieType::Zombie, zb));
    // Runs beside CoGameOver. Since CoHitEffect first waits a frame, its "Hit" clip is played
    // after the death set-up, which CoGameOver does before its own first wait.
    StartCoroutine(CoHitEffect());
}

// Meant for causes without an attacker object: the zombie is passed on as null, and the Zombie
// case of CoGameOver requires one, so that cause has to come in through the overload taking a
// GameObject.
void StageManager::GameOver(DieType type)
{
    if (isDiePlayer)
        return;
    isDiePlayer = true;
    StartCoroutine(CoGameOver(type, nullptr));
}

void StageManager::GameOver(System::String* dir)
{
    if (isDiePlayer)
        return;
    isDiePlayer = true;
    PlayerManager* pm = nabrix::Checked(playerManager.Get());
    // A horizontal scale of 1 is the default facing; other values count as turned round. An arrow
    // from "left" hits the back at scale 1 and the front at -1, "right" is the mirror image, and
    // "down" hits the back either way.
    const bool facesDefault =
        nabrix::Checked(pm->playerRoot.Get())->get_transform()->get_localScale().x == 1.0f;
    const std::string d = ZN::Utf8(dir);
    // An arrow from a side other than the four still kills: from the front.
    bool back = false;
    if (d == "left")
        back = facesDefault;
    else if (d == "right")
        back = !facesDefault;
    else if (d == "down")
        back = true;
    auto playerTr = pm->get_transform();
    if (!back)
    {
        nabrix::Checked(pm->ArrowFront.Get())->set_enabled(true);
        // The blood effect is created at the player's own position and rotation; the arrow
        // switched on above is part of the player and needs no placing.
        VelmoEngine::Object::Instantiate(fxBloodArrowFront, playerTr->get_position(),
                                         playerTr->get_rotation());
        StartCoroutine(CoGameOver(DieType::ArrowFront, nullptr));
    }
    else
    {
        nabrix::Checked(pm->ArrowBack.Get())->set_enabled(true);
        VelmoEngine::Object::Instantiate(fxBloodArrowBack, playerTr->get_position(),
                                         playerTr->get_rotation());
        StartCoroutine(CoGameOver(DieType::ArrowBack, nullptr));
    }
    // Counted here once for both sides, because the arrow cases in CoGameOver play their clip
    // without counting an achievement.
    Achieve(GameData::AchieveType::DieByArrow);
}

nabrix::Enumerator StageManager::CoHitEffect()
{
    co_yield nullptr;
    PlayerManager* pm = nabrix::Checked(playerManager.Get());
    auto root = nabrix::Checked(pm->playerRoot.Get())->get_transform();
    // Turns a player in the default facing round and leaves one already at -1 alone, so the clip
    // starts from the same facing in both cases.
    if (root->get_localScale().x == 1.0f)
        root->set_localScale(Vector3{-1.0f, 1.0f, 1.0f});
    nabrix::Checked(pm->anim.Get())->Play(ZN::Str("Hit"));
}

// Everything up to the wait happens at once: input off, sounds fading, the death shown. The fail
// screen follows after gameoverTime, half a second or a full one for the boss. zb may be null
// unless dType is Zombie.
nabrix::Enumerator StageManager::CoGameOver(DieType dType, GameObject* zb)
{
    float gameoverTime = 0.5f;
    nabrix::Checked(pauseButton.Get())->SetActive(false);
    // Raised for the whole ending; nothing in this coroutine lowers it again.
    isShowPopup = true;
    if (GameData::UserData::enableBGM)
    {
        if (BGMManager* music = Music())
            music->GameEnd();
    }
    CalmTraps(this);
    CalmHeart();
    // The wait and the animations below run on scaled time, so a slowed or stopped clock would
    // hold back the fail screen.
    VelmoEngine::Time::set_timeScale(1.0f);
    nabrix::Checked(TouchManager::instance.Get())->isPlaying = false;
    nabrix::Checked(player.Get())->GetComponent<PlayerManager>()->isPlayerTurn = false;
    PlayerManager* pm = nabrix::Checked(playerManager.Get());
    pm->StartCoroutine(pm->CoPlayOneShot(PlayerDieSound, 0.0f));
    VelmoEngine::Animation* anim = nabrix::Checked(pm->anim.Get());
    switch (dType)
    {
    case DieType::ArrowFront:
        anim->Play(ZN::Str("Hit_Arrow_Front"));
        break;
    case DieType::ArrowBack:
        anim->Play(ZN::Str("Hit_Arrow_Back"));
        break;
    case DieType::Elec:
        Achieve(GameData::AchieveType::DieByElec);
        PlayParticles(pm->fxElecDie);
        anim->Play(ZN::Str("Hit_Elec"));
        break;
    case DieType::Zombie:
    {
        pm->StartCoroutine(pm->CoPlayOneShot(zombieAttackSound, 0.0f));
        auto zombie = nabrix::Checked(zb)->GetComponent<GameActors::ZombieManager>();
        const std::string zType = ZN::Utf8(nabrix::Checked(zombie.Get())->zombieType);
        // Both stay null for a guard, whose death is played with the player's and zombie's own
        // models. A type that matches none of the four gets the attack sound, the shake and the
        // fail screen, but no death animation from here.
        VelmoEngine::Animation* die = nullptr;
        GameObject* fx = nullptr;
        if (zType == "guard")
        {
            Achieve(GameData::AchieveType::DieByGuard);
            pm->SetDieAnim();
            // Player and guard both stay visible, so they are moved 0.3 apart from their centres
            // in opposite directions, and the guard also gets a depth of -1. These are local
            // positions, relative to each one's parent.
            nabrix::Checked(pm->playerRoot.Get())
                ->get_transform()
                ->set_localPosition(Vector3{-0.3f, 0.0f, 0.0f});
            nabrix::Checked(zombie->zombieRoot.Get())
                ->get_transform()
                ->set_localPosition(Vector3{0.3f, 0.0f, -1.0f});
            PlayParticles(pm->fxBloodZombie1);
            PlayParticles(pm->fxBloodZombie2);
            PlayParticles(pm->fxBloodZombie3);
            GameStage::InvokeByName(zombie, "SetAttackAnim", 0, nullptr);
            pm->StartCoroutine(pm->CoPlayOneShot(zombieAttackSound, 0.0f));
        }
        else if (zType == "watcher")
        {
            Achieve(GameData::AchieveType::DieByWatcher);
            die = dieByWatcher;
            fx = fxDieByWatcher;
        }
        else if (zType == "runner")
        {
            Achieve(GameData::AchieveType::DieByRunner);
            die = dieByRunner;
            fx = fxDieByRunner;
        }
        else if (zType == "boss")
        {
            gameoverTime = 1.0f;
            Achieve(GameData::AchieveType::DieByTanker);
            die = dieByTanker;
            fx = fxDieByTanker;
        }
        // For these three types one prepared animation stands in for both figures, so the player's
        // model and the zombie are hidden before it plays. The guard must not come through here,
        // as its die is null and Checked would stop it.
        if (zType == "watcher" || zType == "runner" || zType == "boss")
        {
            nabrix::Checked(pm->playerRoot.Get())->SetActive(false);
            zb->SetActive(false);
            nabrix::Checked(die)->Play(ZN::Str("Die"));
            const Vector3 at = pm->get_transform()->get_position();
            // The prepared animation is moved to where the player died. The effect goes one unit
            // further along z: a player at (2, 3, 0) gives an effect at (2, 3, 1).
            die->get_transform()->set_position(at);
            VelmoEngine::Object::Instantiate(fx, at + Vector3{0.0f, 0.0f, 1.0f},
                                             get_transform()->get_rotation());
        }
        break;
    }
    }
    // Not waited for: the shake lasts about 0.3 seconds and so is normally over before the
    // shortest wait of 0.5 ends.
    StartCoroutine(Vibrate());
    co_yield nabrix::New<VelmoEngine::WaitForSeconds>(gameoverTime);

    // Keeps the fail screen and the analytics event to one per stage, should the coroutine run
    // again; the sound below is outside this guard.
    if (!isGameOver)
    {
        isGameOver = true;
        OpenResult(this, false);
        StageEvent("Stage:GameFail:");
    }
    if (BGMManager* music = Music())
        music->PlayUIClip(BGMManager::UIType::FAILED);
}

// Each offset is taken from the remembered position, not from the last shaken one, so the camera
// stays within 0.1 of it on both axes and does not drift. Movement given to the camera by other
// code during the shake is overwritten.
nabrix::Enumerator StageManager::Vibrate()
{
    auto camera = nabrix::Checked(VelmoEngine::Camera::get_main().Get())->get_transform();
    const Vector3 tempPos = camera->get_position();
    float deltaTime = 0.0f;
    // Adds up frame time, so the length holds at different frame rates: about 18 passes at 60
    // frames a second, about 9 at 30.
    while (deltaTime < 0.3f)
    {
        deltaTime += VelmoEngine::Time::get_deltaTime();
        camera->set_position(tempPos);
        const float x = VelmoEngine::Random::Range(-0.1f, 0.1f);
        const float y = VelmoEngine::Random::Range(-0.1f, 0.1f);
        camera->set_position(tempPos + Vector3{x, y, 0.0f});
        co_yield nabrix::New<VelmoEngine::WaitForEndOfFrame>();
    }
    // The last pass leaves a random offset behind, which this removes.
    camera->set_position(tempPos);
}

void StageManager::GameWin()
{
    nabrix::Checked(pauseButton.Get())->SetActive(false);
    isShowPopup = true;
    if (GameData::UserData::enableBGM)
    {
        if (BGMManager* music = Music())
            music->GameEnd();
    }
    CalmHeart();
    CalmTraps(this);
    // The member says that a piece was taken on this stage. The static flag of the same name in
    // GameManager is set further down, and only once the piece's row is found.
    if (isGetCollection)
    {
        RowList* rows = nabrix::Checked(collectionHashTableList.Get());
        const std::string episode = std::to_string(stageData->_episodeID);
        const std::string stage = std::to_string(stageData->_stageID);
        const std::string key = ZN::Utf8(collectionArtKey);
        for (int32_t i = 0; i < rows->get_Count(); ++i)
        {
            System::Collections::Hashtable* row = rows->get_Item(i);
            auto cell = [row](const char* column)
            { return ZN::Utf8(ZN::TextOf(nabrix::Checked(row)->get_Item(ZN::Str(column)))); };
            // Episode, stage and piece all have to match, so a stage with several pieces marks
            // just the one taken. The first match ends the search; with no match the table is
            // saved unchanged.
            if (cell("episodeID") == episode && cell("stageID") == stage && cell("collectionArtKey") == key)
            {
                row->set_Item(ZN::Str("userHaveCollection"), ZN::Str("true"));
                row->set_Item(ZN::Str("isNewCollection"), ZN::Str("true"));
                GameManager::isGetCollection = true;
                break;
            }
        }
        System::String* text = ZN::Str("");
        ZN::ZNStringParser::ParseTableListToCSV(rows, text,
                                                GameData::UserCollectionDataIOManager::get_keyList());
        GameData::DataIOManager::SaveCSVToStorage(ZN::Str("UserCollectionData"), text);
        // The owned pieces are counted again, so the first piece taken on a
        // stage earns its achievement with the win that stores it.
        if (GameManager::isGetCollection &&
            VelmoEngine::Object::op_Implicit(GameData::AchieveManager::instance.Get()))
            GameData::AchieveManager::instance->GoalAchieve(GameData::AchieveType::Collection);
    }
    GameData::MissionManager* missions = nabrix::Checked(GameData::MissionManager::instance.Get());
    missions->gameEnd = true;
    // Must come before the mission flags are read below, so that reaching the goal is reckoned in
    // when the sound and score are chosen.
    missions->UpdateMission(GameData::EnumMissionType::goal, nullptr);
    nabrix::Checked(TouchManager::instance.Get())->isPlaying = false;
    VelmoEngine::Time::set_timeScale(1.0f);
    PlayerManager* pm = nabrix::Checked(playerManager.Get());
    nabrix::Checked(pm->anim.Get())->Play(ZN::Str("Hurray"));
    nabrix::Checked(EndPositionManager::instance.Get())->GoalEndPosition();
    // Only a win with all three missions reports its clear time as a score; other wins get the
    // plain sound and no report.
    if (missions->mission1Clear && missions->mission2Clear && missions->mission3Clear)
    {
        pm->StartCoroutine(pm->CoPlayOneShot(WinMaleSound2, 0.0f));
        ZN::ZNGameCenter::ReportScore(missions->clearTimeCheck);
    }
    else
        pm->StartCoroutine(pm->CoPlayOneShot(WinMaleSound, 0.0f));
    nabrix::Checked(player.Get())->GetComponent<PlayerManager>()->isPlayerTurn = false;
    StartCoroutine(CoGameWin());
}

nabrix::Enumerator StageManager::CoGameWin()
{
    // Leaves three seconds for the cheer begun in GameWin. The clock was set back to 1 there, so
    // the wait runs at normal speed.
    co_yield nabrix::New<VelmoEngine::WaitForSeconds>(3.0f);
    GameData::MissionManager* missions = nabrix::Checked(GameData::MissionManager::instance.Get());
    // The flags are read again after the wait and stored before the clear screen opens, so the
    // screen comes up with the table already up to date.
    SetStageClearData(missions->mission1Clear, missions->mission2Clear, missions->mission3Clear);
    OpenResult(this, true);
    // Covers the analytics event alone; unlike on the losing side, opening the screen stands
    // outside the guard.
    if (!isGameClear)
    {
        isGameClear = true;
        StageEvent("Stage:GameClear:");
    }
    if (BGMManager* music = Music())
        music->PlayUIClip(BGMManager::UIType::CLEAR);
}
