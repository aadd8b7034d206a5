#pragma once
// A lock, fire, ladder or wire on a tile that the key of its number opens.
#include "Managed/VelmoEngine/ScriptBehaviour.h"
#include "Platform/Nabrix/Coroutine.h"

#include "Managed/VelmoEngine/Mathf.h"

namespace VelmoEngine
{
struct Animation;
struct AudioClip;
struct AudioSource;
struct BoxCollider2D;
struct Collider2D;
struct Component;
struct GameObject;
struct MeshRenderer;
struct Renderer;
struct SpriteRenderer;
} // namespace VelmoEngine
namespace Sk2D
{
struct sk2dSprite;
struct sk2dSpriteAnimator;
} // namespace Sk2D

namespace GameActors
{
struct KeyCheck : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(KeyCheck);
    // Enabled while the way is still shut.
    nabrix::Ref<VelmoEngine::BoxCollider2D> box;
    // Which key opens it, 1 to 3.
    int32_t SetNum;
    // The clip shown once it is open.
    nabrix::Ref<System::String> afterClip;

    // --- sight ---
    // shared with doors and keys: the key prompt beside the player.
    // Driven through its integer "AnimState" (0 hidden, 1 shown); held as a
    // plain component.
    nabrix::Ref<VelmoEngine::Component> keyAnimator;
    nabrix::Ref<VelmoEngine::SpriteRenderer> keySprite;
    // On a spot still shut: isShow true shows the prompt while the player
    // holds the key; false hides it. An open spot is left as it is.
    void CheckUI(bool isShow);
    // --- end sight ---

    // --- player turn ---
    // shared with stage objects: the fire's sound by the player's distance.
    void SFXFireCheck();
    // --- end player turn ---
    // --- stage objects ---
    nabrix::Ref<Sk2D::sk2dSpriteAnimator> doorAnimator;
    nabrix::Ref<VelmoEngine::AudioClip> useKey;
    // Particle systems, driven through their described methods.
    nabrix::Ref<VelmoEngine::Component> fxFireOn;
    nabrix::Ref<VelmoEngine::Component> fxFireOff;
    nabrix::Ref<VelmoEngine::AudioSource> sfxFire;
    nabrix::Ref<Sk2D::sk2dSprite> holeSprite;
    nabrix::Ref<VelmoEngine::MeshRenderer> holeMesh;
    nabrix::Ref<VelmoEngine::Animation> holeAnim;
    nabrix::Ref<VelmoEngine::Component> fxLadderWidth;
    nabrix::Ref<VelmoEngine::Component> fxLadderHeight;
    nabrix::Ref<Sk2D::sk2dSprite> wireSprite;
    nabrix::Ref<VelmoEngine::Animation> wireAnim;
    nabrix::Ref<VelmoEngine::Renderer> wireSkinnedMesh;
    nabrix::Ref<VelmoEngine::Component> fxWireCut1;
    nabrix::Ref<VelmoEngine::Component> fxWireCut2;
    nabrix::Ref<VelmoEngine::Component> fxWireSmoke;
    nabrix::Ref<VelmoEngine::GameObject> player;
    // The spot's mesh, which the tint flash would pulse.
    nabrix::Ref<VelmoEngine::MeshRenderer> meshRenderer;
    bool isFlash;
    // The flash's direction: alpha rising while set.
    bool upAndDown;
    VelmoEngine::Color color;
    bool isExtinguishFire;

    void Start();
    // A side area of a player without the key is blocked on that side;
    // the player's body on the spot opens it for good.
    void OnTriggerStay2D(VelmoEngine::Collider2D* coll);
    // A side area leaving clears all four of the player's block flags;
    // what still touches sets its own again on the next physics step.
    void OnTriggerExit2D(VelmoEngine::Collider2D* coll);
    // Puts an opened spot back in its open look after a checkpoint
    // restart: no key used, no sound.
    void LoadSaveData();
    // The open look of the spot's kind: fire out, ladder laid, wire cut.
    void OpenLook();
    // One 0.05 s step of the tint flash, as items flash; nothing starts it
    // for a key spot, so a spot's flash only ever ends.
    nabrix::Enumerator FlashEffect();
    // --- end stage objects ---
};
} // namespace GameActors
