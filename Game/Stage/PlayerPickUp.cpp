// The player's side of taking a weapon or a key.
#include "Game/Data/UserData.h"
#include "Game/Stage/PlayerManager.h"
#include "Managed/VelmoEngine/Audio.h"
#include "Managed/VelmoEngine/Renderer.h"

using GameStage::PlayerManager;

namespace
{
// Stays silent when effects are switched off, the audio source is gone, or the clip array is null
// or too short to hold entry.
void PlayPickUp(PlayerManager* pm, int32_t entry)
{
    if (!GameData::UserData::enableSFX || !VelmoEngine::Object::op_Implicit(pm->audioSource.Get()) ||
        pm->audioClips.Get() == nullptr || entry >= pm->audioClips->Length())
        return;
    pm->audioSource->PlayOneShot((*pm->audioClips)[entry]);
}
} // namespace

void PlayerManager::GetWeapon()
{
    // ExitZombieTurn reads this flag before it marks a zombie as open to attack.
    playerState.isGetWeapon = true;
    if (Object::op_Implicit(weaponMesh.Get()))
        weaponMesh->set_enabled(true);
    PlayPickUp(this, 5);
}

void PlayerManager::GetKey()
{
    PlayPickUp(this, 4);
}
