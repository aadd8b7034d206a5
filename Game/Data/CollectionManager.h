#pragma once
// The stage's collection piece (it flashes while the player stands next to
// it; stepped on, it marks the stage's collection as taken, shows its
// speech bubble and rises and fades away) and the worn costume (the
// player's and citizens' textures and the weapon icon).
#include "Game/ZN/ZNStringParser.h"
#include "Managed/VelmoEngine/Mathf.h"
#include "Managed/VelmoEngine/ScriptBehaviour.h"
#include "Platform/Nabrix/Coroutine.h"

namespace VelmoEngine
{
struct Collider2D;
struct Material;
struct MeshRenderer;
struct Shader;
struct Texture;
} // namespace VelmoEngine

namespace Sk2D
{
struct sk2dSprite;
}

namespace GameData
{
struct CollectionManager : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(CollectionManager);
    static constexpr const char* kAlphaShader = "Sprites/Diffuse";

    int32_t episodeId;
    int32_t stageId;
    nabrix::Ref<System::String> artKey;
    bool isFlash;
    bool upAndDown;
    VelmoEngine::Color color;
    nabrix::Ref<VelmoEngine::MeshRenderer> meshRenderer;
    nabrix::Ref<Sk2D::sk2dSprite> skSprite;
    nabrix::Ref<ZN::RowList> collectionHashTableList;
    nabrix::Ref<VelmoEngine::Shader> alphaShader;

    void Start();
    void SetCollectionInfo(int32_t episode, int32_t stage, System::String* key);
    void OnTriggerEnter2D(VelmoEngine::Collider2D* coll);
    void OnTriggerExit2D(VelmoEngine::Collider2D* coll);
    nabrix::Enumerator FlashEffect();
    nabrix::Enumerator CoDestroy();
    // One flash step of the alpha: 0.1 up or down, turning above 0.9 and
    // below 0.1.
    static float NextFlashAlpha(float alpha, bool& rising);
};

using TextureArray = nabrix::ArrayOf<VelmoEngine::Texture*>;

struct CostumeManager : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(CostumeManager);
    static nabrix::Ref<CostumeManager> instance;

    nabrix::Ref<VelmoEngine::Material> playerMaterial;
    nabrix::Ref<VelmoEngine::Material> playerDieByWatcherMaterial;
    nabrix::Ref<VelmoEngine::Material> playerDieByRunnerMaterial;
    nabrix::Ref<VelmoEngine::Material> playerDieByTankerMaterial;
    nabrix::Ref<TextureArray> playerTexture;
    nabrix::Ref<VelmoEngine::Material> citizenDogMomMaterial;
    nabrix::Ref<TextureArray> citizenDogMomTexture;
    nabrix::Ref<VelmoEngine::Material> citizenDogMaterial;
    nabrix::Ref<TextureArray> citizenDogTexture;
    nabrix::Ref<VelmoEngine::Material> citizenFatMaterial;
    nabrix::Ref<TextureArray> citizenFatTexture;
    nabrix::Ref<VelmoEngine::Material> citizenKidMomMaterial;
    nabrix::Ref<TextureArray> citizenKidMomTexture;
    nabrix::Ref<VelmoEngine::Material> citizenKidMaterial;
    nabrix::Ref<TextureArray> citizenKidTexture;
    nabrix::Ref<Sk2D::sk2dSprite> weaponSprite;

    void Awake();
    void OnDestroy();
    void SetCostume();
    // The weapon icon's sprite for a costume and episode; null: unchanged.
    static const char* WeaponSpriteName(int32_t costume, int32_t episode);
};
} // namespace GameData
