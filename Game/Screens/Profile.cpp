/*
 * Moves the player's portrait across the map to a target position and shows the picture for the
 * costume held in UserData. A caller sets targetPos, spot and, if there is one, hiddenSpot, then
 * calls DoMove, which measures the path and raises clickBlocker. Update does the rest frame by
 * frame: it refreshes the portrait, goes no further while a popup or the cut scene is up, counts
 * waitTime down and steps the marker until the distance is used up. The map's own bMove is off
 * during the walk; arrival turns it on again and lowers the blocker.
 */
#include "Game/Screens/Profile.h"

#include "Managed/VelmoEngine/Debug.h"

#include "Game/Data/UserData.h"
#include "Game/MapFiles/StageSpots.h"
#include "Game/Screens/MapScroll.h"
#include "Game/Screens/ScreenHelpers.h"
#include "Game/Screens/StageSelectManager.h"
#include "Game/ZN/ZNText.h"
#include "Managed/VelmoEngine.UI/Button.h"
#include "Managed/VelmoEngine.UI/Image.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/Sprite.h"
#include "Managed/VelmoEngine/Time.h"
#include "Managed/VelmoEngine/Transform.h"

#include <cmath>

using GameScreens::Profile;
using VelmoEngine::Vector3;

NABRIX_DEFINE_CLASS(Profile, VelmoEngine::ScriptBehaviour, "Game", "", "Profile")
{
    b.Constructor<&Profile::Ctor>();
    b.Field<&Profile::targetPos>("targetPos");
    b.Field<&Profile::spot>("spot");
    b.Field<&Profile::hiddenSpot>("hiddenSpot");
    b.Field<&Profile::mapScroll>("mapScroll");
    b.Field<&Profile::clickBlocker>("clickBlocker");
    b.Field<&Profile::reviewPopup>("reviewPopup");
    b.Field<&Profile::collectionPopup>("collectionPopup");
    b.Field<&Profile::cutScene>("cutScene");
    b.Field<&Profile::profile>("profile");
    b.Field<&Profile::profileImage>("profileImage");
    b.Field<&Profile::delta>("delta");
    b.Field<&Profile::distance>("distance");
    b.Field<&Profile::fDelta>("fDelta");
    b.Field<&Profile::fDeltaX>("fDeltaX");
    b.Field<&Profile::fDeltaY>("fDeltaY");
    b.Field<&Profile::waitTime>("waitTime");
    b.Field<&Profile::bMove>("bMove");
    b.Field<&Profile::bAnimation>("bAnimation");
    b.Field<&Profile::fAcc>("fAcc");
    b.Field<&Profile::bMapScroll>("bMapScroll");
    b.Field<&Profile::bSpotAni>("bSpotAni");
    b.Field<&Profile::costumeNum>("costumeNum");
    b.Method<&Profile::Start>("Start");
    b.Method<&Profile::Update>("Update");
    b.Method<&Profile::DoMove>("DoMove");
}

void Profile::Ctor()
{
    ScriptBehaviour::Ctor();
    // -1 differs from every number from 0 up, so the first Update sets the portrait for such a
    // costume.
    costumeNum = -1;
}

// A spot at (500, 200, 0) gives (370, 270, 0).
Vector3 Profile::PlaceBeside(VelmoEngine::Transform* spotTransform)
{
    const Vector3 p = Required(spotTransform)->get_localPosition();
    return Vector3{p.x + kOffsetX, p.y + kOffsetY, p.z};
}

// targetPos must be set before the call, since the path is measured here from the marker's present
// place. fDelta is the length of a step, fDeltaX and fDeltaY its parts: for 640 units straight up,
// fDelta and fDeltaY both start at 2.
void Profile::DoMove(float wait, bool mapScrolls)
{
    bMapScroll = mapScrolls;
    Required(mapScroll.Get())->bMove = false;
    bMove = true;
    const Vector3 from = get_transform()->get_localPosition();
    delta = Vector3{targetPos.x - from.x, targetPos.y - from.y, targetPos.z - from.z};
    fDeltaX = delta.x / 320;
    fDeltaY = delta.y / 320;
    distance = std::sqrt(delta.x * delta.x + delta.y * delta.y + delta.z * delta.z);
    fDelta = distance / 320;
    waitTime = wait;
    fAcc = 1.05f;
    SetActive(clickBlocker, true);
}

void Profile::Update()
{
    if (costumeNum != GameData::UserData::costumeNum)
    {
        nabrix::ArrayOf<VelmoEngine::Sprite*>* portraits = Required(profileImage.Get());
        const int32_t wanted = GameData::UserData::costumeNum;
        // A costume without a portrait shows the default one, said once
        // (not an exception every frame).
        int32_t shown = wanted;
        if (wanted < 0 || wanted >= portraits->Length())
        {
            VelmoEngine::Debug::LogError(ZN::Str(
                "Profile: the costume " + std::to_string(wanted) + " has no portrait in profileImage (" +
                std::to_string(portraits->Length()) + "); the default portrait is shown"));
            shown = 0;
        }
        // With an empty profileImage the sprite stays as it is.
        if (shown < portraits->Length())
            Required(profile.Get())->set_sprite((*portraits)[shown]);
        // Storing the wanted number, not the shown one, keeps the error from being logged again
        // next frame.
        costumeNum = wanted;
    }
    // Returning here freezes both countdown and walk; they go on from the same values afterwards.
    for (VelmoEngine::GameObject* pausing : {reviewPopup.Get(), collectionPopup.Get(), cutScene.Get()})
        if (VelmoEngine::Object::op_Implicit(pausing) && pausing->get_activeSelf())
            return;
    // The effect takes a frame of its own, without countdown or step. With a wait of 2, the
    // countdown falls just below 1, the effect starts, and the rest runs out before the first
    // step.
    if (waitTime < 1 && bMove && !bSpotAni)
    {
        PlayUIClip(GameActors::BGMManager::UIType::UNLOCK);
        GameMapFiles::PlayAnimationClip(Required(spot.Get())->ani, ZN::Str("StageSpot"));
        if (VelmoEngine::Object::op_Implicit(hiddenSpot.Get()))
            GameMapFiles::PlayAnimationClip(hiddenSpot->ani, ZN::Str("StageSpot"));
        bSpotAni = true;
    }
    else if (waitTime > 0)
        waitTime -= VelmoEngine::Time::get_deltaTime();
    else if (bMove)
    {
        VelmoEngine::Transform* t = get_transform();
        Vector3 p = t->get_localPosition();
        p.x += fDeltaX;
        p.y += fDeltaY;
        t->set_localPosition(p);
        MapScroll* map = Required(mapScroll.Get());
        if (bMapScroll)
            map->ForceMove(fDeltaY - map->get_transform()->get_localPosition().y);
        // The walk ends on the frame whose step covers what is left. Over 640 units the steps run
        // 2, 2.1, 2.21 and so on, and the 39th arrives. A walk of no length arrives on its first
        // step.
        const float left = distance - fDelta;
        if ((distance >= 0 && left <= 0) || (distance < 0 && left >= 0))
        {
            bMove = false;
            map->bMove = true;
            bAnimation = true;
            // The last step can overshoot and z is not stepped, so the exact target is set here.
            t->set_localPosition(targetPos);
            // The spots the walk opened look as open as the map draws them
            // on its next visit, not only take taps.
            StageSelectManager::MakePlayable(Required(spot.Get()));
            spot->ClickMe();
            if (VelmoEngine::Object::op_Implicit(hiddenSpot.Get()))
                StageSelectManager::MakePlayable(hiddenSpot);
            SetActive(clickBlocker, false);
        }
        distance -= fDelta;
        // The same factor scales all three, so the length taken off distance keeps pace with the
        // movement.
        fDelta *= fAcc;
        fDeltaX *= fAcc;
        fDeltaY *= fAcc;
        fAcc += 0.003f;
    }
    if (VelmoEngine::Object::op_Implicit(spot.Get()) && !GameMapFiles::IsAnimationPlaying(spot->ani))
        bAnimation = false;
}
