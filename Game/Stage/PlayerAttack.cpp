// The player's smaller operations: the weapon's use, the idle poses and
// their clock, the first showing of the move markers and the death pose.
#include "Game/Actors/MovableManager.h"
#include "Game/Actors/ZombieManager.h"
#include "Game/Stage/GameManager.h"
#include "Game/Stage/PlayerManager.h"
#include "Game/ZN/ZNText.h"
#include "Managed/VelmoEngine/Animation.h"
#include "Managed/VelmoEngine/Application.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/PlayerPrefs.h"
#include "Managed/VelmoEngine/Transform.h"
#include "Managed/VelmoEngine/YieldInstructions.h"

#include <string>

using GameStage::PlayerManager;

// Using the weapon drops the held state and takes the attack mark off all the zombies in
// zombieManagers.
void PlayerManager::UseWeapon()
{
    playerState.isGetWeapon = false;
    for (int32_t i = 0; i < zombieManagers->get_Count(); ++i)
        zombieManagers->get_Item(i)->SetAttackMark(false);
}

nabrix::Enumerator PlayerManager::CoPlayAnimIdle()
{
    co_yield nabrix::New<VelmoEngine::WaitForSeconds>(2.2f);
    // Another clip that took over meanwhile is left alone.
    if (anim->IsPlaying(ZN::Str("Idle_Guard")))
        anim->Play(ZN::Str("Idle1"));
}

// Ticks once a second by starting a new run of itself at the end. After eight ticks playTime
// reaches 8, the guard pose plays and the count returns to 0. Start it once: a second start would
// add another clock to the same playTime.
nabrix::Enumerator PlayerManager::CoPlayTimeCheck()
{
    co_yield nabrix::New<VelmoEngine::WaitForSeconds>(1.0f);
    playTime += 1.0f;
    if (playTime >= 8.0f)
    {
        anim->Play(ZN::Str("Idle_Guard"));
        playTime = 0.0f;
        // The pose gives way to Idle1 after 2.2 s, well before the next eight ticks are over.
        StartCoroutine(CoPlayAnimIdle());
    }
    StartCoroutine(CoPlayTimeCheck());
}

nabrix::Enumerator PlayerManager::CoStartMovableCheck()
{
    co_yield nabrix::New<VelmoEngine::WaitForSeconds>(0.1f);
    auto markers = nabrix::Checked(movableManagers.Get());
    // The same index picks the marker and its blocked state, so movableManagers must list the
    // sides in the order MarkerBlocked uses. Fewer than four markers are accepted, and further
    // ones are ignored.
    for (int32_t i = 0; i < 4 && i < markers->Length(); ++i)
        (*markers)[i]->MovableCheck(MarkerBlocked(i));
}

void PlayerManager::SetDieAnim()
{
    // Undoes a mirrored or stretched root before the hit clip plays.
    playerRoot->get_transform()->set_localScale(VelmoEngine::Vector3{1.0f, 1.0f, 1.0f});
    anim->Play(ZN::Str("Hit"));
}

void PlayerManager::PlayerAttack()
{
    StartCoroutine(CoPlayerAttack());
}

nabrix::Enumerator PlayerManager::CoPlayerAttack()
{
    // The rest runs after a one-frame wait, so isPlayerTurn is not yet changed when PlayerAttack
    // returns. It is cleared before the first Interchange call.
    co_yield nullptr;
    isPlayerTurn = false;
    for (int32_t i = 0; i < zombies->get_Count(); ++i)
        zombies->get_Item(i)->GetComponent<GameActors::ZombieManager>()->Interchange();
}

nabrix::Enumerator PlayerManager::Re()
{
    co_yield nabrix::New<VelmoEngine::WaitForSeconds>(1.0f);
    const int32_t level = VelmoEngine::PlayerPrefs::GetInt(ZN::Str("curStage"), 0) + 1;
    const int32_t next = level == 5 ? 1 : level;
    VelmoEngine::PlayerPrefs::SetInt(ZN::Str("curStage"), next);
    // Records the level being left, so its name is read before LoadLevel is called.
    nabrix::Checked(GameManager::loadedSceneList.Get())->Add(VelmoEngine::Application::get_loadedLevelName());
    VelmoEngine::Application::LoadLevel(
        ZN::Str(level == 5 ? std::string("Stage2") : "Stage" + std::to_string(level)));
}
