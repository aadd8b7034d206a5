/*
 * Describes the key spot component to the runtime, pairing registered names with its fields and
 * methods. One component serves fire, ladder and wire, so the list holds the parts of all three
 * kinds, and SetNum decides which of them are used. The methods share the box, whose enabled state
 * tells a shut spot from an open one.
 */
#include "Game/Actors/KeyCheck.h"

#include "Managed/Sk2D/Sk2D.h"
#include "Managed/Sk2D/Sk2DAnimation.h"
#include "Managed/VelmoEngine/Animation.h"
#include "Managed/VelmoEngine/Audio.h"
#include "Managed/VelmoEngine/Physics2D.h"
#include "Managed/VelmoEngine/Renderer.h"
#include "Managed/VelmoEngine/Sprite.h"

using GameActors::KeyCheck;

NABRIX_DEFINE_CLASS(KeyCheck, VelmoEngine::ScriptBehaviour, "Game", "", "KeyCheck")
{
    b.Field<&KeyCheck::box>("box");
    b.Field<&KeyCheck::meshRenderer>("meshRenderer");
    // Besides naming the key, the number selects the look in OpenLook: 1 puts out a fire, 2 lays a
    // ladder, 3 cuts a wire.
    b.Field<&KeyCheck::SetNum>("SetNum");
    // Kinds 1 and 3 play this clip; kind 2 only searches its name for "up" to choose the ladder's
    // direction.
    b.Field<&KeyCheck::afterClip>("afterClip");
    // --- sight ---
    b.Field<&KeyCheck::keyAnimator>("keyAnimator");
    b.Field<&KeyCheck::keySprite>("keySprite");
    b.Method<&KeyCheck::CheckUI>("CheckUI");
    // --- end sight ---
    // --- stage objects ---
    b.Field<&KeyCheck::doorAnimator>("doorAnimator");
    b.Field<&KeyCheck::useKey>("useKey");
    b.Field<&KeyCheck::fxFireOn>("fxFireOn");
    b.Field<&KeyCheck::fxFireOff>("fxFireOff");
    b.Field<&KeyCheck::sfxFire>("sfxFire");
    b.Field<&KeyCheck::holeSprite>("holeSprite");
    b.Field<&KeyCheck::holeMesh>("holeMesh");
    b.Field<&KeyCheck::holeAnim>("holeAnim");
    b.Field<&KeyCheck::fxLadderWidth>("fxLadderWidth");
    b.Field<&KeyCheck::fxLadderHeight>("fxLadderHeight");
    b.Field<&KeyCheck::wireSprite>("wireSprite");
    b.Field<&KeyCheck::wireAnim>("wireAnim");
    b.Field<&KeyCheck::wireSkinnedMesh>("wireSkinnedMesh");
    b.Field<&KeyCheck::fxWireCut1>("fxWireCut1");
    b.Field<&KeyCheck::fxWireCut2>("fxWireCut2");
    b.Field<&KeyCheck::fxWireSmoke>("fxWireSmoke");
    b.Field<&KeyCheck::player>("player");
    b.Field<&KeyCheck::isFlash>("isFlash");
    b.Field<&KeyCheck::upAndDown>("upAndDown");
    b.Field<&KeyCheck::color>("color");
    b.Field<&KeyCheck::isExtinguishFire>("isExtinguishFire");
    // OpenLook is not registered; OnTriggerStay2D and LoadSaveData call it directly from C++.
    b.Method<&KeyCheck::Start>("Start");
    b.Method<&KeyCheck::OnTriggerStay2D>("OnTriggerStay2D");
    b.Method<&KeyCheck::OnTriggerExit2D>("OnTriggerExit2D");
    b.Method<&KeyCheck::SFXFireCheck>("SFXFireCheck");
    b.Method<&KeyCheck::LoadSaveData>("LoadSaveData");
    b.Method<&KeyCheck::FlashEffect>("FlashEffect");
    // --- end stage objects ---
}
