// shared with zombies: the exclamation mark and the zombie's one-shot sound
// as the sight code uses them.
#include "Game/Actors/ZombieManager.h"
#include "Game/Data/UserData.h"
#include "Game/Screens/UIDebug.h"
#include "Game/Stage/GlobalSightManager.h"
#include "Game/Stage/SightManager.h"
#include "Game/Stage/StageManager.h"
#include "Managed/VelmoEngine/Audio.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/Transform.h"
#include "Managed/VelmoEngine/YieldInstructions.h"

using GameActors::ZombieManager;

void ZombieManager::SetExMark(bool b)
{
    const bool eyeOn = GameScreens::UIDebug::instance->zombieEye;
    eyeGameObject->SetActive(eyeOn && b);
}

nabrix::Enumerator ZombieManager::CoPlayOneShot(VelmoEngine::AudioClip* clip, float delay)
{
    co_yield nabrix::New<VelmoEngine::WaitForSeconds>(delay);
    if (!GameData::UserData::enableSFX)
        co_return;
    if (!VelmoEngine::Object::op_Implicit(audioSource.Get()))
        audioSource = GetComponent<VelmoEngine::AudioSource>();
    if (clip != nullptr && clip == locateSound.Get())
    {
        const int32_t before = GameStage::GlobalSightManager::instance->zombieLocateSoundCount;
        audioSource->set_volume(before <= 0 ? 1.0f : before == 1 ? 0.5f : 0.25f);
    }
    audioSource->PlayOneShot(clip);
}

void ZombieManager::SetSight()
{
    auto turns = GetComponent<GameStage::SightMgr>();
    // A zombie without a sight shape (a hidden trigger's stand-in) sees nothing.
    if (!VelmoEngine::Object::op_Implicit(turns.Get()) || sightManagers.Get() == nullptr)
        return;
    using Look = ZombieState::EnumLookDirection;
    const Look look = zombieState->_lookDir;
    const bool sideways = look == Look::Left || look == Look::Right;
    auto stage = GameStage::StageManager::instance;
    for (int32_t i = 0; i < sightManagers->get_Length(); ++i)
    {
        GameStage::SightManager* tile = nabrix::Checked((*sightManagers)[i]);
        auto tr = tile->get_transform();
        const VelmoEngine::Vector3 local = tr->get_localPosition();
        nabrix::ArrayOf<float>* turned = turns->Turn(Look::Down, look, local.x, local.y);
        tr->set_localPosition(VelmoEngine::Vector3{(*turned)[0], (*turned)[1], turns->SetZ(look, i)});
        tr->set_eulerAngles(VelmoEngine::Vector3{0.0f, 0.0f, sideways ? 0.0f : 90.0f});
        if (stage.Get() != nullptr && stage->GetObstacleBoxs() != nullptr)
            tile->CheckObstacle(stage->GetObstacleBoxs());
    }
}
