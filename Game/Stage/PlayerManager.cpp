#include "Game/Stage/PlayerManager.h"

#include "Game/Actors/ItemManager.h"
#include "Game/Actors/KeyCheck.h"
#include "Game/Actors/SpecialManager.h"
#include "Game/Actors/TrapManager.h"
#include "Game/Actors/ZombieManager.h"
#include "Game/Data/UserData.h"
#include "Game/Stage/CheckPointArea.h"
#include "Game/Stage/OrderManager.h"
#include "Game/Stage/SightManager.h"
#include "Game/Stage/StageManager.h"
#include "Managed/VelmoEngine/Animation.h"
#include "Managed/VelmoEngine/Audio.h"
#include "Managed/VelmoEngine/GameObject.h"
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
    b.Field<&PlayerManager::flagCount>("flagCount");
    b.Field<&PlayerManager::isSafe>("isSafe");
    b.Field<&PlayerManager::isSwamp>("isSwamp");
    b.Field<&PlayerManager::inSwampPlayerDir>("inSwampPlayerDir");
    b.Field<&PlayerManager::fxDetect>("fxDetect");
    // --- sight ---
    b.Field<&PlayerManager::direction>("direction");
    b.Field<&PlayerManager::isBlockLeft>("isBlockLeft");
    b.Field<&PlayerManager::isBlockRight>("isBlockRight");
    b.Field<&PlayerManager::isBlockUp>("isBlockUp");
    b.Field<&PlayerManager::isBlockDown>("isBlockDown");
    b.Field<&PlayerManager::tempPos>("tempPos");
    b.Field<&PlayerManager::tempZombieManager>("tempZombieManager");
    b.Method<&PlayerManager::InSwampBushCheck>("InSwampBushCheck");
    b.Method<&PlayerManager::InSwampSightCheck>("InSwampSightCheck");
    b.Method<&PlayerManager::InSwampBossSightCheck>("InSwampBossSightCheck");
    b.Method<&PlayerManager::InSwampAttackCheck>("InSwampAttackCheck");
    b.Method<&PlayerManager::CheckForUI>("CheckForUI");
    b.Method<&PlayerManager::TurnOffUI>("TurnOffUI");
    b.Method<&PlayerManager::Vibrate>("Vibrate");
    b.Method<&PlayerManager::PlaySFXClips>("PlaySFXClips");
    // --- end sight ---
}

void PlayerManager::Ctor()
{
    ScriptBehaviour::Ctor();
    moveSpeed = 2.0f;
    moveDistance = 1.0f;
    isPlayerTurn = true;
    forCrowdir = 4;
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
