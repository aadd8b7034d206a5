/*
 * Runs the collection piece of a stage and dresses the characters in the worn costume. Trigger
 * events drive the piece: the PlayerArea tag switches the flash through isFlash, while the Player
 * tag marks the collection and starts the coroutine that ends by destroying the object.
 * FlashEffect and CoDestroy share the color field and the renderer that Start looks up.
 * CostumeManager works apart from this, choosing textures by the costume number in UserData.
 */
#include "Game/Data/CollectionManager.h"

#include "Game/Actors/BubbleManager.h"
#include "Game/Actors/ParticleManager.h"
#include "Game/Data/BaseTables.h"
#include "Game/Data/UserData.h"
#include "Game/MapFiles/StageRecords.h"
#include "Game/Stage/StageManager.h"
#include "Game/ZN/ZNText.h"
#include "Managed/Sk2D/Sk2D.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/Material.h"
#include "Managed/VelmoEngine/Physics2D.h"
#include "Managed/VelmoEngine/Renderer.h"
#include "Managed/VelmoEngine/Texture.h"
#include "Managed/VelmoEngine/Time.h"
#include "Managed/VelmoEngine/Transform.h"
#include "Managed/VelmoEngine/YieldInstructions.h"

#include <cmath>

using GameData::CollectionManager;
using GameData::CostumeManager;
using GameData::DataContainer;
using GameData::UserData;
using System::String;
using VelmoEngine::Color;
using VelmoEngine::Vector3;

NABRIX_DEFINE_CLASS(CollectionManager, VelmoEngine::ScriptBehaviour, "Game", "", "CollectionManager")
{
    // Members are registered under text names that a C++ rename does not touch, so change both
    // together.
    b.Field<&CollectionManager::episodeId>("episodeId");
    b.Field<&CollectionManager::stageId>("stageId");
    b.Field<&CollectionManager::artKey>("artKey");
    b.Field<&CollectionManager::isFlash>("isFlash");
    b.Field<&CollectionManager::upAndDown>("upAndDown");
    b.Field<&CollectionManager::color>("color");
    b.Field<&CollectionManager::meshRenderer>("meshRenderer");
    b.Field<&CollectionManager::skSprite>("skSprite");
    b.Field<&CollectionManager::collectionHashTableList>("collectionHashTableList");
    b.Field<&CollectionManager::alphaShader>("alphaShader");
    b.Method<&CollectionManager::Start>("Start");
    b.Method<&CollectionManager::SetCollectionInfo>("SetCollectionInfo");
    b.Method<&CollectionManager::OnTriggerEnter2D>("OnTriggerEnter2D");
    b.Method<&CollectionManager::OnTriggerExit2D>("OnTriggerExit2D");
    b.Method<&CollectionManager::FlashEffect>("FlashEffect");
    b.Method<&CollectionManager::CoDestroy>("CoDestroy");
}

void CollectionManager::Start()
{
    color = Color{1.0f, 1.0f, 1.0f, 1.0f};
    meshRenderer = GetComponentInChildren<VelmoEngine::MeshRenderer>().Get();
    skSprite = GetComponentInChildren<Sk2D::sk2dSprite>().Get();
    collectionHashTableList = DataContainer::userCollectionDataInfoTableList;
    alphaShader = VelmoEngine::Shader::Find(ZN::Str(kAlphaShader)).Get();
}

// Call this before the player can reach the piece: the touch hands artKey to the speech bubble.
void CollectionManager::SetCollectionInfo(int32_t episode, int32_t stage, String* key)
{
    episodeId = episode;
    stageId = stage;
    artKey = key;
}

void CollectionManager::OnTriggerEnter2D(VelmoEngine::Collider2D* coll)
{
    auto other = nabrix::Checked(coll)->get_gameObject();
    // While isFlash is set, another PlayerArea collider entering starts no further flash
    // coroutine.
    if (other->CompareTag(ZN::Str("PlayerArea")) && !isFlash)
    {
        isFlash = true;
        StartCoroutine(FlashEffect());
    }
    if (other->CompareTag(ZN::Str("Player")))
    {
        // The flag is set at the touch itself, so taking the collection does not depend on the
        // animation reaching its end.
        GameStage::StageManager::instance->isGetCollection = true;
        GameActors::BubbleManager::instance->BubblePop(artKey);
        StartCoroutine(CoDestroy());
    }
}

void CollectionManager::OnTriggerExit2D(VelmoEngine::Collider2D* coll)
{
    // This does not stop the coroutine; the next run of FlashEffect sees the cleared flag,
    // restores the full tint and starts no successor.
    if (nabrix::Checked(coll)->get_gameObject()->CompareTag(ZN::Str("PlayerArea")))
        isFlash = false;
}

float CollectionManager::NextFlashAlpha(float alpha, bool& rising)
{
    if (rising)
    {
        alpha += 0.1f;
        if (alpha > 0.9f)
            rising = false;
    }
    else
    {
        alpha -= 0.1f;
        if (alpha < 0.1f)
            rising = true;
    }
    return alpha;
}

// Each run does one step, waits 0.05 seconds and starts the next run. Stopping resets only the
// material's tint; color.a and upAndDown keep their values, so a later flash goes on from where
// the last one stopped.
nabrix::Enumerator CollectionManager::FlashEffect()
{
    if (!isFlash)
    {
        meshRenderer->get_material()->SetColor(ZN::Str("_TintColor"), Color{1.0f, 1.0f, 1.0f, 1.0f});
        co_return;
    }
    color.a = NextFlashAlpha(color.a, upAndDown);
    meshRenderer->get_material()->SetColor(ZN::Str("_TintColor"), color);
    co_yield nabrix::New<VelmoEngine::WaitForSeconds>(0.05f);
    StartCoroutine(FlashEffect());
}

nabrix::Enumerator CollectionManager::CoDestroy()
{
    co_yield nullptr;
    skSprite->set_SortingOrder(900);
    auto self = get_transform();
    GameActors::ParticleManager::instance->FxItemGet(self->get_position());
    // The shader is swapped before the fade, which writes _Color where the flash writes
    // _TintColor.
    meshRenderer->get_material()->set_shader(alphaShader);

    // Rise: 1.2 at once, then 1.0 more in a quarter of a second.
    float start = self->get_position().y + 1.2f;
    float end = start + 1.0f;
    // The rate is 4.0 / 1.0, so t goes from 0 to 1 in 0.25 seconds. From y = 2.0 the piece jumps
    // to 3.2 and climbs to 4.2.
    float rate = 4.0f / std::fabs(end - start);
    float t = 0.0f;
    while (t < 1.0f)
    {
        t += VelmoEngine::Time::get_deltaTime() * rate;
        Vector3 at = self->get_position();
        // Without the limit on t, a long frame would carry the piece past end. Only y is set; x
        // and z are read afresh each frame.
        at.y = start + (end - start) * (t < 1.0f ? t : 1.0f);
        self->set_position(at);
        co_yield nullptr;
    }
    // Settle a little.
    t = 0.0f;
    start = self->get_position().y;
    end = start - 0.3f;
    rate = 1.5f / 0.3f;
    // The rate is 5 per second and the loop ends at t = 0.2, so this lasts about 0.04 seconds and
    // covers roughly a fifth of the 0.3 drop. Three frames of 1/60 second bring t to 0.25 and y
    // down by 0.075.
    while (t < 0.2f)
    {
        t += VelmoEngine::Time::get_deltaTime() * rate;
        Vector3 at = self->get_position();
        at.y = start + (end - start) * (t < 1.0f ? t : 1.0f);
        self->set_position(at);
        co_yield nullptr;
    }
    // Fade in ten steps.
    float a = 1.0f;
    color = Color{1.0f, 1.0f, 1.0f, 1.0f};
    // The local a counts the steps, so the length of the fade does not depend on color, which
    // FlashEffect also writes.
    while (a > 0.0f)
    {
        color.a -= 0.1f;
        a -= 0.1f;
        meshRenderer->get_material()->SetColor(ZN::Str("_Color"), color);
        co_yield nabrix::New<VelmoEngine::WaitForSeconds>(0.1f);
    }
    VelmoEngine::Object::Destroy(get_gameObject());
}

// ---------------------------------------------------------------- costume

nabrix::Ref<CostumeManager> CostumeManager::instance;

NABRIX_DEFINE_CLASS(CostumeManager, VelmoEngine::ScriptBehaviour, "Game", "", "CostumeManager")
{
    b.StaticField("instance", &CostumeManager::instance);
    b.Field<&CostumeManager::playerMaterial>("playerMaterial");
    b.Field<&CostumeManager::playerDieByWatcherMaterial>("playerDieByWatcherMaterial");
    b.Field<&CostumeManager::playerDieByRunnerMaterial>("playerDieByRunnerMaterial");
    b.Field<&CostumeManager::playerDieByTankerMaterial>("playerDieByTankerMaterial");
    b.Field<&CostumeManager::playerTexture>("playerTexture");
    b.Field<&CostumeManager::citizenDogMomMaterial>("citizenDogMomMaterial");
    b.Field<&CostumeManager::citizenDogMomTexture>("citizenDogMomTexture");
    b.Field<&CostumeManager::citizenDogMaterial>("citizenDogMaterial");
    b.Field<&CostumeManager::citizenDogTexture>("citizenDogTexture");
    b.Field<&CostumeManager::citizenFatMaterial>("citizenFatMaterial");
    b.Field<&CostumeManager::citizenFatTexture>("citizenFatTexture");
    b.Field<&CostumeManager::citizenKidMomMaterial>("citizenKidMomMaterial");
    b.Field<&CostumeManager::citizenKidMomTexture>("citizenKidMomTexture");
    b.Field<&CostumeManager::citizenKidMaterial>("citizenKidMaterial");
    b.Field<&CostumeManager::citizenKidTexture>("citizenKidTexture");
    b.Field<&CostumeManager::weaponSprite>("weaponSprite");
    b.Method<&CostumeManager::Awake>("Awake");
    b.Method<&CostumeManager::OnDestroy>("OnDestroy");
    b.Method<&CostumeManager::SetCostume>("SetCostume");
}

void CostumeManager::Awake()
{
    instance = this;
}

void CostumeManager::OnDestroy()
{
    // If another manager has already put itself in instance, the old one must not clear it.
    if (instance.Get() == this)
        instance = nullptr;
}

// Only costume 0 looks at the episode: episode 4 gives the axe, any other the knife. Costumes
// above 4 or below 0 give null.
const char* CostumeManager::WeaponSpriteName(int32_t costume, int32_t episode)
{
    switch (costume)
    {
    case 0:
        return episode == 4 ? "ingame_common_weapon_axe" : "ingame_common_weapon_knife";
    case 1:
        return "ingame_common_weapon_knife1";
    case 2:
        return "ingame_common_weapon_knife2";
    case 3:
        return "ingame_common_weapon_knife3";
    case 4:
        return "ingame_common_weapon_knife4";
    default:
        return nullptr;
    }
}

void CostumeManager::SetCostume()
{
    // One number indexes all six texture arrays, so each array needs a texture for every costume.
    // The four player materials share playerTexture.
    const int32_t n = UserData::costumeNum;
    // An element past an array's end raises IndexOutOfRangeException: the
    // materials before it keep their new texture, the weapon stays.
    for (VelmoEngine::Material* material : {playerMaterial.Get(), playerDieByWatcherMaterial.Get(),
                                            playerDieByRunnerMaterial.Get(), playerDieByTankerMaterial.Get()})
        nabrix::Checked(material)->set_mainTexture((*playerTexture)[n]);
    citizenDogMaterial->set_mainTexture((*citizenDogTexture)[n]);
    citizenDogMomMaterial->set_mainTexture((*citizenDogMomTexture)[n]);
    citizenFatMaterial->set_mainTexture((*citizenFatTexture)[n]);
    citizenKidMomMaterial->set_mainTexture((*citizenKidMomTexture)[n]);
    citizenKidMaterial->set_mainTexture((*citizenKidTexture)[n]);
    // StageManager and its stageData must be set up by now, as the episode is read from them.
    const char* sprite = WeaponSpriteName(n, GameStage::StageManager::instance->stageData->_episodeID);
    if (sprite != nullptr)
        weaponSprite->SetSprite(ZN::Str(sprite));
}
