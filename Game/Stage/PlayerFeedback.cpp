// The player's feedback during a stage: the hints on the tiles beside the
// player, the camera shake of a weapon hit and the pick-up sounds.
#include "Game/Actors/KeyCheck.h"
#include "Game/Actors/KeyManager.h"
#include "Game/Actors/SpecialManager.h"
#include "Game/Data/UserData.h"
#include "Game/Stage/PlayerManager.h"
#include "Game/ZN/ZNText.h"
#include "Managed/VelmoEngine/Audio.h"
#include "Managed/VelmoEngine/Physics2D.h"
#include "Managed/VelmoEngine/Random.h"
#include "Managed/VelmoEngine/Renderer.h"
#include "Managed/VelmoEngine/Time.h"
#include "Managed/VelmoEngine/Transform.h"
#include "Managed/VelmoEngine/YieldInstructions.h"

using GameActors::KeyCheck;
using GameActors::KeyManager;
using GameActors::SpecialManager;
using GameActors::SpecialState;
using GameStage::PlayerManager;
using VelmoEngine::Vector3;

NABRIX_DEFINE_ENUM(PlayerManager::SFXType, "Game", "", "PlayerManager/SFXType")
{
    b.Value("CITIZEN", 0);
    b.Value("ARTICLE", 1);
    b.Value("COLLECTION", 2);
    b.Value("KEY", 3);
}

namespace
{
// The floats are compared exactly, so an object matches only when it sits precisely on the tile's
// coordinates. z is left out because it carries draw depth, not a place on the grid.
bool AtTile(const Vector3& a, float x, float y)
{
    return a.x == x && a.y == y;
}

// A lock number outside 1 to 3 matches no key and gives false.
bool HoldsKey(int32_t setNum)
{
    auto keys = KeyManager::instance;
    return (setNum == 1 && keys->isGetKey1) || (setNum == 2 && keys->isGetKey2) ||
           (setNum == 3 && keys->isGetKey3);
}
} // namespace

// Works in two passes: the first decides the marker of each entrance, the second turns on the
// hints of locks beside the player. Lock hints are not turned off here, so one shown from an
// earlier tile stays until TurnOffUI runs.
void PlayerManager::CheckForUI()
{
    const Vector3 p = get_transform()->get_position();
    // The four sides in their fixed order: left, right, up, down.
    const float sideX[4] = {p.x - 1.0f, p.x + 1.0f, p.x, p.x};
    const float sideY[4] = {p.y, p.y, p.y + 1.0f, p.y - 1.0f};
    // Must keep the order of sideX and sideY, since one index reads all three arrays.
    const bool blocked[4] = {isBlockLeft, isBlockRight, isBlockUp, isBlockDown};

    for (int32_t i = 0; i < specialManagerList->get_Count(); ++i)
    {
        SpecialManager* special = nabrix::Checked(specialManagerList->get_Item(i));
        // Exits are left alone here and in TurnOffUI, so neither method changes their marker.
        if (special->specialState->_type == SpecialState::EnumType::Exit)
            continue;
        const Vector3 at = special->get_transform()->get_position();
        int side = -1;
        // The four tiles differ, so an entrance can match one side at most. A blocked side counts
        // as no match, and the marker is then turned off below.
        for (int s = 0; s < 4 && side < 0; ++s)
            if (AtTile(at, sideX[s], sideY[s]) && !blocked[s])
                side = s;
        if (side < 0)
        {
            special->enterMesh->set_enabled(false);
            continue;
        }
        // With no locks in the list there is nothing to compare, and the marker goes on at once.
        if (keyChecks->get_Count() == 0)
        {
            special->enterMesh->set_enabled(true);
            continue;
        }
        // A shut lock on the entrance whose key the player holds shows its
        // key hint instead of the entrance marker.
        bool show = true;
        for (int32_t k = 0; k < keyChecks->get_Count(); ++k)
        {
            KeyCheck* check = nabrix::Checked(keyChecks->get_Item(k));
            if (!AtTile(check->get_transform()->get_position(), sideX[side], sideY[side]))
                continue;
            // An enabled box means the lock is still shut. With SetNum 2, a shut lock and
            // isGetKey2 set, show becomes false; without that key, or with the box disabled, the
            // entrance marker is turned on.
            if (check->box->get_enabled() && HoldsKey(check->SetNum))
            {
                show = false;
            }
            else
            {
                special->enterMesh->set_enabled(true);
                show = true;
            }
        }
        if (show)
            special->enterMesh->set_enabled(true);
    }

    for (int32_t k = 0; k < keyChecks->get_Count(); ++k)
    {
        KeyCheck* check = nabrix::Checked(keyChecks->get_Item(k));
        const Vector3 at = check->get_transform()->get_position();
        for (int s = 0; s < 4; ++s)
        {
            // Blocked sides count here, unlike in the first pass, so a lock still shows its hint
            // when the step toward it is blocked. A lock sits on one tile, so the search can stop
            // at the first match.
            if (AtTile(at, sideX[s], sideY[s]))
            {
                check->CheckUI(true);
                break;
            }
        }
    }
}

void PlayerManager::TurnOffUI()
{
    for (int32_t i = 0; i < specialManagerList->get_Count(); ++i)
    {
        SpecialManager* special = nabrix::Checked(specialManagerList->get_Item(i));
        if (special->specialState->_type != SpecialState::EnumType::Exit)
            special->enterMesh->set_enabled(false);
    }
    for (int32_t k = 0; k < keyChecks->get_Count(); ++k)
        nabrix::Checked(keyChecks->get_Item(k))->CheckUI(false);
}

// Shakes the camera around the position it has at the start. That position stays in the member
// tempPos between frames, so nothing else may write tempPos meanwhile, and a second shake must not
// start before this one ends, or it would take a shaken position as the resting one.
nabrix::Enumerator PlayerManager::Vibrate()
{
    float t = 0.0f;
    const float shakeTime = 0.3f;
    const float strength = 0.1f;
    tempPos = cameraTr->get_position();
    while (t < shakeTime)
    {
        // The length is measured in time, not frames: at 60 frames a second 0.3 s takes about 18
        // steps.
        t += VelmoEngine::Time::get_deltaTime();
        cameraTr->set_position(tempPos);
        // Each axis moves by up to 0.1 either way. z gets no offset, so the camera keeps its
        // depth.
        const float rx = VelmoEngine::Random::Range(-strength, strength);
        const float ry = VelmoEngine::Random::Range(-strength, strength);
        cameraTr->set_position(tempPos + Vector3{rx, ry, 0.0f});
        co_yield nabrix::New<VelmoEngine::WaitForEndOfFrame>();
    }
    // Every offset was taken from the resting position: back there exactly.
    cameraTr->set_position(tempPos);
}

// artKey is needed for CITIZEN alone; the other types never look at it, so it may be null there.
void PlayerManager::PlaySFXClips(SFXType type, System::String* artKey)
{
    VelmoEngine::AudioClip* clip = nullptr;
    switch (type)
    {
    case SFXType::CITIZEN:
    {
        const std::string key = ZN::Utf8(nabrix::Checked(artKey));
        const int32_t costume = GameData::UserData::costumeNum;
        // The key is searched for the text, and the first match wins, so "citizen12" counts as
        // "citizen1". Citizen 1 uses clip 0 with costume 1 and clip 3 otherwise; citizen 3 uses
        // clip 3 with costume 3 and clip 2 otherwise. An unknown key plays nothing.
        if (key.find("citizen1") != std::string::npos)
            clip = (*citizenClips)[costume == 1 ? 0 : 3];
        else if (key.find("citizen2") != std::string::npos)
            clip = (*citizenClips)[1];
        else if (key.find("citizen3") != std::string::npos)
            clip = (*citizenClips)[costume == 3 ? 3 : 2];
        else
            return;
        break;
    }
    case SFXType::KEY:
        return;
    // ARTICLE and COLLECTION share the one pick-up clip.
    default:
        clip = getItemClip;
        break;
    }
    // Even with no delay the clip goes through the coroutine, because the sound setting is checked
    // there.
    StartCoroutine(CoPlayOneShot(clip, 0.0f));
}
