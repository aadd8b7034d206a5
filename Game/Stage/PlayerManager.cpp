#include "Game/Stage/PlayerManager.h"

#include "Game/Actors/ItemManager.h"
#include "Game/Actors/KeyCheck.h"
#include "Game/Actors/SpecialManager.h"
#include "Game/Actors/TrapManager.h"
#include "Game/Actors/ZombieManager.h"
#include "Game/Data/UserData.h"
#include "Game/Stage/CheckPointArea.h"
#include "Game/Stage/OrderManager.h"
#include "Game/Stage/StageManager.h"
#include "Managed/VelmoEngine/Animation.h"
#include "Managed/VelmoEngine/Audio.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/Renderer.h"
#include "Managed/VelmoEngine/Sprite.h"
#include "Managed/VelmoEngine/Transform.h"
#include "Managed/VelmoEngine/YieldInstructions.h"

using GameStage::PlayerManager;

nabrix::Ref<PlayerManager> PlayerManager::instance;

NABRIX_DEFINE_CLASS(PlayerManager, VelmoEngine::ScriptBehaviour, "Game", "", "PlayerManager")
{
    b.StaticField("instance", &PlayerManager::instance);
    b.Field<&PlayerManager::playerRoot>("playerRoot");
    b.Field<&PlayerManager::anim>("anim");
    b.Field<&PlayerManager::stageManager>("stageManager");
    b.Field<&PlayerManager::cameraTr>("cameraTr");
    b.Field<&PlayerManager::audioClips>("audioClips");
    b.Field<&PlayerManager::citizenClips>("citizenClips");
    b.Field<&PlayerManager::getItemClip>("getItemClip");
    b.Field<&PlayerManager::moveSpeed>("moveSpeed");
    b.Field<&PlayerManager::moveDistance>("moveDistance");
    b.Field<&PlayerManager::isPlayerTurn>("isPlayerTurn");
    b.Field<&PlayerManager::orderManager>("orderManager");
    b.Field<&PlayerManager::zombieCount>("zombieCount");
    b.Field<&PlayerManager::stageMgr>("stageMgr");
    b.Field<&PlayerManager::audioSource>("audioSource");
    b.Field<&PlayerManager::girlFriendTr>("girlFriendTr");
    b.Field<&PlayerManager::traps>("traps");
    b.Field<&PlayerManager::rangeTrapManagers>("rangeTrapManagers");
    b.Field<&PlayerManager::trapManagers>("trapManagers");
    b.Field<&PlayerManager::zombies>("zombies");
    b.Field<&PlayerManager::zombieManagers>("zombieManagers");
    b.Field<&PlayerManager::citizenItemManagers>("citizenItemManagers");
    b.Field<&PlayerManager::doors>("doors");
    b.Field<&PlayerManager::specialManagerList>("specialManagerList");
    b.Field<&PlayerManager::bushes>("bushes");
    b.Field<&PlayerManager::checkPoints>("checkPoints");
    b.Field<&PlayerManager::keyChecks>("keyChecks");
    b.Field<&PlayerManager::limitPos>("limitPos");
    b.Field<&PlayerManager::rangeTrapCount>("rangeTrapCount");
    b.Field<&PlayerManager::forCrowdir>("forCrowdir");
    b.Constructor<&PlayerManager::Ctor>();
    b.Method<&PlayerManager::Awake>("Awake");
    b.Method<&PlayerManager::OnDestroy>("OnDestroy");
    b.Method<&PlayerManager::CoPlayOneShot>("CoPlayOneShot");
    // --- loss and win ---
    b.Field<&PlayerManager::ArrowBack>("ArrowBack");
    b.Field<&PlayerManager::ArrowFront>("ArrowFront");
    b.Field<&PlayerManager::fxBloodZombie1>("fxBloodZombie1");
    b.Field<&PlayerManager::fxBloodZombie2>("fxBloodZombie2");
    b.Field<&PlayerManager::fxBloodZombie3>("fxBloodZombie3");
    b.Field<&PlayerManager::fxElecDie>("fxElecDie");
    b.Method<&PlayerManager::SetDieAnim>("SetDieAnim");
    // --- end loss and win ---
    // --- checkpoints ---
    b.Field<&PlayerManager::playerState>("playerState");
    b.Field<&PlayerManager::weaponMesh>("weaponMesh");
    b.Field<&PlayerManager::cameraReturnPos>("cameraReturnPos");
    b.Method<&PlayerManager::CheckPointAtTurnStart>("CheckPointAtTurnStart");
    // --- end checkpoints ---
}

// --- checkpoints ---
NABRIX_DEFINE_CLASS(GameStage::PlayerState, System::Object, "Game", "", "PlayerState")
{
    using P = GameStage::PlayerState;
    b.Field<&P::isGetWeapon>("isGetWeapon");
    b.Field<&P::isNearZombie>("isNearZombie");
    b.Field<&P::inTracked>("inTracked");
    b.Field<&P::outTracked>("outTracked");
}
// --- end checkpoints ---

void PlayerManager::Ctor()
{
    ScriptBehaviour::Ctor();
    moveSpeed = 2.0f;
    moveDistance = 1.0f;
    isPlayerTurn = true;
    forCrowdir = 4;
    playerState = nabrix::New<GameStage::PlayerState>(); // shared with player turn
}

void PlayerManager::Awake()
{
    instance = this;
    audioSource = GetComponent<VelmoEngine::AudioSource>();
}

void PlayerManager::OnDestroy()
{
    if (instance.Get() == this)
        instance = nullptr;
}

nabrix::Enumerator PlayerManager::CoPlayOneShot(VelmoEngine::AudioClip* clip, float delay)
{
    co_yield nabrix::New<VelmoEngine::WaitForSeconds>(delay);
    if (GameData::UserData::enableSFX && VelmoEngine::Object::op_Implicit(audioSource.Get()))
        audioSource->PlayOneShot(clip);
}
