// shared with zombies: the exclamation mark and the zombie's one-shot sound
// as the sight code uses them.
#include "Game/Actors/ZombieManager.h"
#include "Game/Data/UserData.h"
#include "Game/Screens/UIDebug.h"
#include "Game/Stage/GlobalSightManager.h"
#include "Managed/VelmoEngine/Audio.h"
#include "Managed/VelmoEngine/GameObject.h"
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
