/*
 * Registers the player's fields and methods under their script names and sets up the player
 * object. Ctor gives the starting values, then Awake publishes instance and collects the scene
 * objects and components that the other methods use. CoPlayOneShot is the delayed way to play a
 * sound through the audio source found in Awake. The idle, weapon and attack methods registered
 * here are defined in PlayerAttack.cpp, and the hints, camera shake and pick-up sounds in
 * PlayerFeedback.cpp.
 */
#include "Game/Stage/PlayerManager.h"

#include "Game/Actors/ItemManager.h"
#include "Game/Actors/KeyCheck.h"
#include "Game/Actors/MovableManager.h"
#include "Game/Actors/SpecialManager.h"
#include "Game/Actors/TrapManager.h"
#include "Game/Actors/ZombieManager.h"
#include "Game/Data/UserData.h"
#include "Game/Stage/CheckPointArea.h"
#include "Game/Stage/OrderManager.h"
#include "Game/Stage/StageManager.h"
#include "Game/ZN/ZNText.h"
#include "Managed/Sk2D/Sk2D.h"
#include "Managed/Sk2D/Sk2DAnimation.h"
#include "Managed/VelmoEngine/Animation.h"
#include "Managed/VelmoEngine/Audio.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/Renderer.h"
#include "Managed/VelmoEngine/Sprite.h"
#include "Managed/VelmoEngine/Transform.h"
#include "Managed/VelmoEngine/YieldInstructions.h"

using GameStage::PlayerManager;

// Empty until Awake has run and again after OnDestroy, so code that runs outside that span must
// expect null.
nabrix::Ref<PlayerManager> PlayerManager::instance;

// The compiler checks the member pointers but not the strings beside them. When a member is
// renamed, its string has to be considered separately.
NABRIX_DEFINE_CLASS(PlayerManager, VelmoEngine::ScriptBehaviour, "Game", "", "PlayerManager")
{
    b.StaticField("instance", &PlayerManager::instance);
    b.Field<&PlayerManager::playerRoot>("playerRoot");
    b.Field<&PlayerManager::anim>("anim");
    // The object that carries the StageManager component. It must be set before Awake, which takes
    // stageMgr from it.
    b.Field<&PlayerManager::stageManager>("stageManager");
    // Vibrate moves this transform and puts it back when the shake ends.
    b.Field<&PlayerManager::cameraTr>("cameraTr");
    b.Field<&PlayerManager::audioClips>("audioClips");
    // PlaySFXClips reads indexes 0 to 3, so the array needs at least four clips.
    b.Field<&PlayerManager::citizenClips>("citizenClips");
    b.Field<&PlayerManager::getItemClip>("getItemClip");
    b.Field<&PlayerManager::moveSpeed>("moveSpeed");
    b.Field<&PlayerManager::moveDistance>("moveDistance");
    // True from Ctor on; CoPlayerAttack clears it before it calls the zombies.
    b.Field<&PlayerManager::isPlayerTurn>("isPlayerTurn");
    b.Field<&PlayerManager::orderManager>("orderManager");
    b.Field<&PlayerManager::zombieCount>("zombieCount");
    b.Field<&PlayerManager::stageMgr>("stageMgr");
    b.Field<&PlayerManager::audioSource>("audioSource");
    b.Field<&PlayerManager::girlFriendTr>("girlFriendTr");
    b.Field<&PlayerManager::traps>("traps");
    b.Field<&PlayerManager::rangeTrapManagers>("rangeTrapManagers");
    b.Field<&PlayerManager::trapManagers>("trapManagers");
    // Holds the zombies' game objects, and CoPlayerAttack looks up the ZombieManager on each. The
    // list zombieManagers holds the components themselves, as UseWeapon needs them.
    b.Field<&PlayerManager::zombies>("zombies");
    b.Field<&PlayerManager::zombieManagers>("zombieManagers");
    b.Field<&PlayerManager::citizenItemManagers>("citizenItemManagers");
    b.Field<&PlayerManager::doors>("doors");
    // CheckForUI and TurnOffUI walk this list and read each entry's specialState and, unless it is
    // an Exit, its enterMesh.
    b.Field<&PlayerManager::specialManagerList>("specialManagerList");
    b.Field<&PlayerManager::bushes>("bushes");
    b.Field<&PlayerManager::checkPoints>("checkPoints");
    // May be empty: CheckForUI then shows entrance markers without looking for locks.
    b.Field<&PlayerManager::keyChecks>("keyChecks");
    b.Field<&PlayerManager::limitPos>("limitPos");
    b.Field<&PlayerManager::rangeTrapCount>("rangeTrapCount");
    b.Field<&PlayerManager::forCrowdir>("forCrowdir");
    b.Constructor<&PlayerManager::Ctor>();
    b.Method<&PlayerManager::Awake>("Awake");
    b.Method<&PlayerManager::OnDestroy>("OnDestroy");
    b.Method<&PlayerManager::CoPlayOneShot>("CoPlayOneShot");
    b.Field<&PlayerManager::loadingManager>("loadingManager");
    b.Field<&PlayerManager::MovableObject>("MovableObject");
    // CoStartMovableCheck uses the first four entries, one for each side.
    b.Field<&PlayerManager::movableManagers>("movableManagers");
    b.Field<&PlayerManager::playerSkinMesh>("playerSkinMesh");
    b.Field<&PlayerManager::skShadowSprite>("skShadowSprite");
    b.Field<&PlayerManager::fxBloodArrowLeft>("fxBloodArrowLeft");
    b.Field<&PlayerManager::fxBloodArrowRight>("fxBloodArrowRight");
    b.Field<&PlayerManager::fxBloodArrowCenter>("fxBloodArrowCenter");
    b.Field<&PlayerManager::fxBloodZombie1>("fxBloodZombie1");
    b.Field<&PlayerManager::fxBloodZombie2>("fxBloodZombie2");
    b.Field<&PlayerManager::fxBloodZombie3>("fxBloodZombie3");
    b.Field<&PlayerManager::fxElecDie>("fxElecDie");
    b.Field<&PlayerManager::fxDetect>("fxDetect");
    b.Field<&PlayerManager::fxMuse>("fxMuse");
    b.Field<&PlayerManager::fxNinjaLeft>("fxNinjaLeft");
    b.Field<&PlayerManager::fxNinjaRight>("fxNinjaRight");
    b.Field<&PlayerManager::fxAlienOut>("fxAlienOut");
    b.Field<&PlayerManager::fxAlienIn>("fxAlienIn");
    b.Field<&PlayerManager::weaponMesh>("weaponMesh");
    b.Field<&PlayerManager::ArrowBack>("ArrowBack");
    b.Field<&PlayerManager::ArrowFront>("ArrowFront");
    b.Field<&PlayerManager::costumeAttackAnimator>("costumeAttackAnimator");
    b.Field<&PlayerManager::playerState>("playerState");
    b.Field<&PlayerManager::direction>("direction");
    b.Field<&PlayerManager::leftOrRight>("leftOrRight");
    b.Field<&PlayerManager::isSwamp>("isSwamp");
    b.Field<&PlayerManager::tempSwampTurn>("tempSwampTurn");
    b.Field<&PlayerManager::conflictMgr>("conflictMgr");
    // The four block flags belong to the side areas: PlayerCtrl sets them through the setters
    // while something blocks, and CheckForUI reads them to leave out entrances on blocked sides.
    b.Field<&PlayerManager::isBlockLeft>("isBlockLeft");
    b.Field<&PlayerManager::isBlockRight>("isBlockRight");
    b.Field<&PlayerManager::isBlockUp>("isBlockUp");
    b.Field<&PlayerManager::isBlockDown>("isBlockDown");
    b.Field<&PlayerManager::isSafe>("isSafe");
    b.Field<&PlayerManager::flagCount>("flagCount");
    b.Field<&PlayerManager::rangeButtonTrapCount>("rangeButtonTrapCount");
    b.Field<&PlayerManager::rangeTurnTrapCount>("rangeTurnTrapCount");
    b.Field<&PlayerManager::flagRangeCount>("flagRangeCount");
    // Vibrate keeps the camera's resting position here from frame to frame.
    b.Field<&PlayerManager::tempPos>("tempPos");
    b.Field<&PlayerManager::tempZombieManager>("tempZombieManager");
    b.Field<&PlayerManager::rangeTrapDestroyCount>("rangeTrapDestroyCount");
    b.Field<&PlayerManager::inSwampPlayerDir>("inSwampPlayerDir");
    b.Field<&PlayerManager::cameraReturnPos>("cameraReturnPos");
    b.Field<&PlayerManager::turnCount>("turnCount");
    // Seconds counted toward the next guard pose; CoPlayTimeCheck sets it back to 0 at 8.
    b.Field<&PlayerManager::playTime>("playTime");
    b.Method<&PlayerManager::Start>("Start");
    b.Method<&PlayerManager::PlayerMove>("PlayerMove");
    b.Method<&PlayerManager::CoPlayerMove>("CoPlayerMove");
    b.Method<&PlayerManager::ExitZombieTurn>("ExitZombieTurn");
    b.Method<&PlayerManager::SetPlayerTurn>("SetPlayerTurn");
    b.Method<&PlayerManager::PlayerMoveInRangeTrapStage>("PlayerMoveInRangeTrapStage");
    b.Method<&PlayerManager::DestroyArrow>("DestroyArrow");
    b.Method<&PlayerManager::UseWeapon>("UseWeapon");
    b.Method<&PlayerManager::CoPlayAnimIdle>("CoPlayAnimIdle");
    b.Method<&PlayerManager::CoPlayTimeCheck>("CoPlayTimeCheck");
    b.Method<&PlayerManager::CoStartMovableCheck>("CoStartMovableCheck");
    b.Method<&PlayerManager::SetDieAnim>("SetDieAnim");
    b.Method<&PlayerManager::PlayerAttack>("PlayerAttack");
    b.Method<&PlayerManager::CoPlayerAttack>("CoPlayerAttack");
    b.Method<&PlayerManager::Re>("Re");
    b.Method<&PlayerManager::get_IsPlayerTurn>("get_IsPlayerTurn");
    b.Method<&PlayerManager::set_IsPlayerTurn>("set_IsPlayerTurn");
    b.Method<&PlayerManager::get_IsBlockLeft>("get_IsBlockLeft");
    b.Method<&PlayerManager::set_IsBlockLeft>("set_IsBlockLeft");
    b.Method<&PlayerManager::get_IsBlockRight>("get_IsBlockRight");
    b.Method<&PlayerManager::set_IsBlockRight>("set_IsBlockRight");
    b.Method<&PlayerManager::get_IsBlockUp>("get_IsBlockUp");
    b.Method<&PlayerManager::set_IsBlockUp>("set_IsBlockUp");
    b.Method<&PlayerManager::get_IsBlockDown>("get_IsBlockDown");
    b.Method<&PlayerManager::set_IsBlockDown>("set_IsBlockDown");
    // Pairs with TurnOffUI, which also clears the hints of locks the player has moved away from.
    b.Method<&PlayerManager::CheckForUI>("CheckForUI");
    b.Method<&PlayerManager::TurnOffUI>("TurnOffUI");
    b.Method<&PlayerManager::Vibrate>("Vibrate");
}

void PlayerManager::Ctor()
{
    // The base part is set up first, so the values below are the last ones written.
    ScriptBehaviour::Ctor();
    moveSpeed = 2.0f;
    moveDistance = 1.0f;
    // The player can act first, before any zombie has had a turn.
    isPlayerTurn = true;
    forCrowdir = 4;
}

// The scene must already hold objects named "OrderManager" and "EndPosition", since both are found
// by name.
void PlayerManager::Awake()
{
    instance = this;
    // Finding the component through its object works even if that object's Awake has not run yet
    // and OrderManager::instance is still empty.
    orderManager = nabrix::Checked(VelmoEngine::GameObject::Find(ZN::Str("OrderManager")).Get())
                       ->GetComponent<OrderManager>();
    girlFriendTr =
        nabrix::Checked(VelmoEngine::GameObject::Find(ZN::Str("EndPosition")).Get())->get_transform();
    stageMgr = nabrix::Checked(stageManager.Get())->GetComponent<StageManager>();
    // Taken from the player's own object. Without an audio source the game goes on, because
    // CoPlayOneShot tests for it before playing.
    audioSource = GetComponent<VelmoEngine::AudioSource>();
}

void PlayerManager::OnDestroy()
{
    // If another player object has run Awake since, instance already points to that one and must
    // stay.
    if (instance.Get() == this)
        instance = nullptr;
}

// Waits first and plays afterwards, so a caller can line a sound up with an animation;
// PlaySFXClips passes a delay of 0.
nabrix::Enumerator PlayerManager::CoPlayOneShot(VelmoEngine::AudioClip* clip, float delay)
{
    co_yield nabrix::New<VelmoEngine::WaitForSeconds>(delay);
    // Both conditions are tested after the wait, so effects switched off or a source removed
    // during the delay keep the clip silent.
    if (GameData::UserData::enableSFX && VelmoEngine::Object::op_Implicit(audioSource.Get()))
        audioSource->PlayOneShot(clip);
}
