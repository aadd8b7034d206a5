#pragma once
// An item on a tile: a weapon, an article, a key or a citizen to rescue.
#include "Managed/VelmoEngine/ScriptBehaviour.h"
#include "Platform/Nabrix/Coroutine.h"

#include "Managed/VelmoEngine/Mathf.h"

namespace VelmoEngine
{
struct Animation;
struct BoxCollider2D;
struct Collider2D;
struct GameObject;
struct MeshRenderer;
struct Renderer;
struct Shader;
} // namespace VelmoEngine
namespace Sk2D
{
struct sk2dSprite;
}
namespace GameStage
{
struct PlayerManager;
}

namespace GameActors
{
struct ItemManager : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(ItemManager);
    nabrix::Ref<System::String> itemArtKey;
    // A key's lock number.
    int32_t KeyNum;
    // A citizen's drawn body, turned to face left or right.
    nabrix::Ref<VelmoEngine::GameObject> citizenRoot;

    // Turns the citizen left or right at random, even odds, by the local
    // scale of its body: (-1, 1, 1) or (1, 1, 1).
    void SetCitizenDir();

    // --- zombie turn ---
    // shared with items: a guard kills the citizen; it turns away from the
    // guard's side, and its object goes after 3 seconds.
    nabrix::Enumerator CoCitizenDie(float scaleX);
    // --- end zombie turn ---
    // --- player turn ---
    // shared with stage objects: the citizen's thank-you bubble and rescue.
    // The bubble of an art key for the player's costume: the key itself
    // without a costume, else "ep10<costume>_" and the key's part after its
    // first "_".
    static System::String* GetBubbleArtKey(System::String* artKey);
    void CitizenRescueEffect(float scaleX);
    // --- end player turn ---
    // --- stage objects ---
    enum class ItemType : int32_t
    {
        Weapon = 0,
        Key = 1,
        Citizen = 2,
        Article = 3,
    };
    // The kind, from the object's template.
    ItemType itemType;
    // Particle systems, driven through their described methods.
    nabrix::Ref<VelmoEngine::Component> fxItemIdle;
    nabrix::Ref<VelmoEngine::Animation> citizenAnim;
    nabrix::Ref<nabrix::ArrayOf<VelmoEngine::Renderer*>> citizenSkins;
    nabrix::Ref<nabrix::ArrayOf<VelmoEngine::Component*>> citizenBloods;
    // The blood effects' parent, set in the template; nothing reads it.
    nabrix::Ref<VelmoEngine::GameObject> bloodRoot;
    nabrix::Ref<GameStage::PlayerManager> playerManager;
    nabrix::Ref<VelmoEngine::BoxCollider2D> box;
    VelmoEngine::Color color;
    nabrix::Ref<VelmoEngine::MeshRenderer> meshRenderer;
    nabrix::Ref<Sk2D::sk2dSprite> skSprite;
    // The player stands beside the item: it flashes.
    bool isFlash;
    // The citizen is being rescued: no flash tint any more.
    bool isResque;
    bool upAndDown;
    nabrix::Ref<System::String> bubbleArtKey;
    nabrix::Ref<VelmoEngine::Shader> alphaShader;

    void Start();
    // A side area starts the flash; the player's body takes the item.
    void OnTriggerEnter2D(VelmoEngine::Collider2D* coll);
    void OnTriggerExit2D(VelmoEngine::Collider2D* coll);
    // One 0.05 s step of the flash; the next step is a fresh coroutine.
    nabrix::Enumerator FlashEffect();
    // The taken item jumps above the player's head and fades out.
    nabrix::Enumerator CoDestroy();
    // After half a second the citizen's meshes fade in ten steps of 0.1 s;
    // then it goes.
    nabrix::Enumerator CoCitizenRescueEffect();
    System::String* GetBubbleArtKey();
    void SetArtKey(System::String* artKey) { itemArtKey = artKey; }
    System::String* GetArtKey() { return itemArtKey; }
    // --- end stage objects ---
};
} // namespace GameActors
NABRIX_DECLARE_ENUM(GameActors::ItemManager::ItemType);
