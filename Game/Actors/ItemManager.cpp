/*
 * Describes the item component and its kind enum to the runtime by name, and turns a citizen left
 * or right at random. The pairings of string and member carry no behaviour of their own: the
 * pick-up, flash, rescue and death bodies are defined apart from them. SetCitizenDir touches only
 * a transform, so it depends on no other item state than citizenRoot.
 */
#include "Game/Actors/ItemManager.h"

#include "Game/Stage/PlayerManager.h"
#include "Managed/Sk2D/Sk2D.h"
#include "Managed/VelmoEngine/Animation.h"
#include "Managed/VelmoEngine/Material.h"
#include "Managed/VelmoEngine/Physics2D.h"
#include "Managed/VelmoEngine/Renderer.h"

#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/Random.h"
#include "Managed/VelmoEngine/Transform.h"
#include "Managed/VelmoEngine/YieldInstructions.h"

using GameActors::ItemManager;

// The names are string literals, so renaming a C++ member leaves its registered name as it was.
// The GetBubbleArtKey overloads and the art key accessors are not registered.
NABRIX_DEFINE_CLASS(ItemManager, VelmoEngine::ScriptBehaviour, "Game", "", "ItemManager")
{
    b.Field<&ItemManager::itemArtKey>("itemArtKey");
    b.Field<&ItemManager::KeyNum>("KeyNum");
    b.Field<&ItemManager::citizenRoot>("citizenRoot");
    b.Method<&ItemManager::SetCitizenDir>("SetCitizenDir");
    // --- stage objects ---
    b.Field<&ItemManager::itemType>("itemType");
    b.Field<&ItemManager::fxItemIdle>("fxItemIdle");
    b.Field<&ItemManager::citizenAnim>("citizenAnim");
    b.Field<&ItemManager::citizenSkins>("citizenSkins");
    b.Field<&ItemManager::citizenBloods>("citizenBloods");
    b.Field<&ItemManager::bloodRoot>("bloodRoot");
    b.Field<&ItemManager::playerManager>("playerManager");
    b.Field<&ItemManager::box>("box");
    b.Field<&ItemManager::color>("color");
    b.Field<&ItemManager::meshRenderer>("meshRenderer");
    b.Field<&ItemManager::skSprite>("skSprite");
    b.Field<&ItemManager::isFlash>("isFlash");
    b.Field<&ItemManager::isResque>("isResque");
    b.Field<&ItemManager::upAndDown>("upAndDown");
    b.Field<&ItemManager::bubbleArtKey>("bubbleArtKey");
    b.Field<&ItemManager::alphaShader>("alphaShader");
    b.Method<&ItemManager::Start>("Start");
    b.Method<&ItemManager::OnTriggerEnter2D>("OnTriggerEnter2D");
    b.Method<&ItemManager::OnTriggerExit2D>("OnTriggerExit2D");
    b.Method<&ItemManager::FlashEffect>("FlashEffect");
    b.Method<&ItemManager::CoDestroy>("CoDestroy");
    b.Method<&ItemManager::CoCitizenDie>("CoCitizenDie");
    b.Method<&ItemManager::CitizenRescueEffect>("CitizenRescueEffect");
    b.Method<&ItemManager::CoCitizenRescueEffect>("CoCitizenRescueEffect");
    // --- end stage objects ---
}

// The numbers are written out by hand and have to match the enumerators in the header.
NABRIX_DEFINE_ENUM(ItemManager::ItemType, "Game", "", "ItemType")
{
    b.Value("Weapon", 0);
    b.Value("Key", 1);
    b.Value("Citizen", 2);
    b.Value("Article", 3);
}

void ItemManager::SetCitizenDir()
{
    // Without a separate body object the item's own object is turned, and its children turn with
    // it.
    VelmoEngine::GameObject* root =
        VelmoEngine::Object::op_Implicit(citizenRoot.Get()) ? citizenRoot.Get() : get_gameObject().Get();
    // One or two, as the rules draw it: two turns the citizen round.
    const float x = VelmoEngine::Random::Range(1, 3) == 2 ? -1.0f : 1.0f;
    // The whole local scale is replaced, so a size set on the body in the template does not
    // survive.
    root->get_transform()->set_localScale(VelmoEngine::Vector3{x, 1.0f, 1.0f});
}
