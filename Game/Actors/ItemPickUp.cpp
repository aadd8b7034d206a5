// Items taken by walking onto them, their flash beside the player, the
// pick-up jump and fade, and the citizens' rescue and death.
#include "Game/Actors/BubbleManager.h"
#include "Game/Actors/FlashStep.h"
#include "Game/Actors/ItemManager.h"
#include "Game/Actors/KeyManager.h"
#include "Game/Actors/ParticleManager.h"
#include "Game/Data/AchieveManager.h"
#include "Game/Data/MissionManager.h"
#include "Game/Data/UserData.h"
#include "Game/Stage/CheckPointManager.h"
#include "Game/Stage/EndPositionManager.h"
#include "Game/Stage/PlayerManager.h"
#include "Game/Stage/StageManager.h"
#include "Game/ZN/ZNText.h"
#include "Managed/Sk2D/Sk2D.h"
#include "Managed/VelmoEngine/Animation.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/Material.h"
#include "Managed/VelmoEngine/Physics2D.h"
#include "Managed/VelmoEngine/Renderer.h"
#include "Managed/VelmoEngine/Time.h"
#include "Managed/VelmoEngine/Transform.h"
#include "Managed/VelmoEngine/YieldInstructions.h"

using GameActors::ItemManager;
using VelmoEngine::Color;
using VelmoEngine::Vector3;

namespace
{
// Opaque white is both the untinted look and the starting point of the fades, which only lower its
// alpha.
const Color kWhiteTint{1.0f, 1.0f, 1.0f, 1.0f};

using GameStage::InvokeWithChildren;

// Only a renderer on the component's own object is moved to the layer; renderers on child objects
// keep theirs.
void SetSortingLayer(VelmoEngine::Component* system, const char* layer)
{
    if (!VelmoEngine::Object::op_Implicit(system))
        return;
    auto renderer = system->GetComponent<VelmoEngine::Renderer>();
    if (VelmoEngine::Object::op_Implicit(renderer.Get()))
        renderer->set_sortingLayerName(ZN::Str(layer));
}

// A missing renderer is passed over, so an item without a mesh still runs through its flash and
// fade timing.
void Tint(VelmoEngine::Renderer* renderer, const char* property, Color color)
{
    if (VelmoEngine::Object::op_Implicit(renderer))
        renderer->get_material()->SetColor(ZN::Str(property), color);
}

// This records a position and destroys nothing. The position is all that tells the checkpoint
// which item is gone, so callers pass it before they move the item.
void RemoveItem(Vector3 at)
{
    if (auto* checkPoints = GameStage::CheckPointManager::instance.Get();
        VelmoEngine::Object::op_Implicit(checkPoints))
        checkPoints->AddDeleteItem(at);
}

void Bubble(System::String* artKey)
{
    if (auto* bubbles = GameActors::BubbleManager::instance.Get(); VelmoEngine::Object::op_Implicit(bubbles))
        bubbles->BubblePop(artKey);
}

void Mission(GameData::EnumMissionType type, System::String* value)
{
    if (auto* missions = GameData::MissionManager::instance.Get(); VelmoEngine::Object::op_Implicit(missions))
        missions->UpdateMission(type, value);
}

void Sparkle(Vector3 at)
{
    if (auto* particles = GameActors::ParticleManager::instance.Get();
        VelmoEngine::Object::op_Implicit(particles))
        particles->FxItemGet(at);
}

// A missing array ends the loop at once and an empty slot is skipped. The full colour is written,
// not just the alpha, so a skin's own colour gives way to the fade's.
void FadeSkins(ItemManager* item, Color fade)
{
    for (int32_t i = 0; item->citizenSkins.Get() != nullptr && i < item->citizenSkins->Length(); ++i)
        if (VelmoEngine::Renderer* skin = (*item->citizenSkins)[i]; VelmoEngine::Object::op_Implicit(skin))
            skin->get_material()->set_color(fade);
}

// The facing by the whole part of a body's x scale: 1 and -1, else none.
int32_t Side(float scaleX)
{
    // The cast drops the fraction towards zero: 1.9 gives 1 and -1.2 gives -1, while 0.9 gives 0
    // and 2.5 gives 2, both of which count as no facing.
    const int32_t side = (int32_t)scaleX;
    return side == 1 || side == -1 ? side : 0;
}
} // namespace

// Caches what the trigger handler and coroutines use later. Without a stage manager playerManager
// is not set here, and taking the item needs it.
void ItemManager::Start()
{
    color = kWhiteTint;
    SetSortingLayer(fxItemIdle, "Level1");
    if (auto* stage = GameStage::StageManager::instance.Get(); Object::op_Implicit(stage))
        playerManager = stage->GetPlayerManager();
    box = GetComponent<VelmoEngine::BoxCollider2D>();
    meshRenderer = GetComponentInChildren<VelmoEngine::MeshRenderer>();
    skSprite = GetComponentInChildren<Sk2D::sk2dSprite>();
    // Looked up ahead for the fade in CoDestroy, which keeps the mesh's present shader if none was
    // found.
    alphaShader = VelmoEngine::Shader::Find(ZN::Str("Sprites/Diffuse"));
}

// Two kinds of collider arrive here: a "PlayerArea" only starts the flash, while the "Player" body
// takes the item according to its kind.
void ItemManager::OnTriggerEnter2D(VelmoEngine::Collider2D* coll)
{
    // Compared as text: the project need not define every tag named here.
    const std::string tag = ZN::Utf8(nabrix::Checked(coll)->get_gameObject()->get_tag());
    // The flag test stops a further area that enters during a flash from starting a second chain,
    // which would step the shared alpha twice as often.
    if (tag == "PlayerArea" && !isFlash)
    {
        isFlash = true;
        StartCoroutine(FlashEffect());
    }
    if (tag != "Player")
        return;
    // Read before CoDestroy moves the item to the player, so the checkpoint and the sparkle get
    // the place where it lay.
    const Vector3 at = get_transform()->get_position();
    GameStage::PlayerManager* pm = nabrix::Checked(playerManager.Get());
    switch (itemType)
    {
    case ItemType::Weapon:
        pm->GetWeapon();
        RemoveItem(at);
        bubbleArtKey = GetBubbleArtKey(itemArtKey);
        Bubble(bubbleArtKey);
        StartCoroutine(CoDestroy());
        break;
    case ItemType::Key:
        pm->GetKey();
        // KeyNum must be 1 to 3 for the key to count as held; the key manager ignores other
        // numbers.
        nabrix::Checked(KeyManager::instance.Get())->GetKey(KeyNum);
        RemoveItem(at);
        Bubble(itemArtKey);
        StartCoroutine(CoDestroy());
        break;
    // A citizen is not destroyed here. Its object stays until CoCitizenRescueEffect or
    // CoCitizenDie has finished fading it.
    case ItemType::Citizen:
        Mission(GameData::EnumMissionType::citizen, itemArtKey);
        pm->PlaySFXClips(GameStage::PlayerManager::SFXType::CITIZEN, itemArtKey);
        RemoveItem(at);
        Sparkle(at);
        break;
    case ItemType::Article:
        if (auto* achieve = GameData::AchieveManager::instance.Get(); Object::op_Implicit(achieve))
            achieve->GoalAchieve(GameData::AchieveType::Article);
        // The mission gets the plain art key; only the bubble gets the costume's variant.
        Mission(GameData::EnumMissionType::item, itemArtKey);
        bubbleArtKey = GetBubbleArtKey(itemArtKey);
        Bubble(bubbleArtKey);
        RemoveItem(at);
        StartCoroutine(CoDestroy());
        break;
    }
}

void ItemManager::OnTriggerExit2D(VelmoEngine::Collider2D* coll)
{
    // Only the flag changes. The waiting flash chain sees it at its next step, puts the tint back
    // to white and ends.
    if (ZN::Utf8(nabrix::Checked(coll)->get_gameObject()->get_tag()) == "PlayerArea")
        isFlash = false;
}

// Alpha and direction live in fields because each step is a new coroutine. They are not reset when
// the flash ends, so the next one carries on from the same alpha.
nabrix::Enumerator ItemManager::FlashEffect()
{
    if (!isFlash)
    {
        // CitizenRescueEffect clears isFlash and sets isResque together, so during a rescue the
        // chain ends here without touching the tint.
        if (!isResque)
            Tint(meshRenderer, "_TintColor", kWhiteTint);
        co_return;
    }
    StepFlashAlpha(color.a, upAndDown);
    if (!isResque)
        Tint(meshRenderer, "_TintColor", color);
    co_yield nabrix::New<VelmoEngine::WaitForSeconds>(0.05f);
    StartCoroutine(FlashEffect());
}

// Hands the taken item to the player, lifts it, lets it sink a little, fades it and destroys it.
nabrix::Enumerator ItemManager::CoDestroy()
{
    // Yielding first keeps the changes below out of the trigger call that started the coroutine.
    co_yield nullptr;
    if (Object::op_Implicit(skSprite.Get()))
        skSprite->set_SortingOrder(900);
    InvokeWithChildren(fxItemIdle, "Stop");
    InvokeWithChildren(fxItemIdle, "Clear");
    // The sparkle has to come before the reparenting, while the position is still the item's own.
    Sparkle(get_transform()->get_position());
    // The fade drives "_Color", whereas the flash drives "_TintColor", so the shader is changed
    // before the fade.
    if (Object::op_Implicit(meshRenderer.Get()) && Object::op_Implicit(alphaShader.Get()))
        meshRenderer->get_material()->set_shader(alphaShader);
    VelmoEngine::Transform* self = get_transform();
    // As a child of the player the item follows sideways movement. The loops below re-read the
    // position and replace only its y.
    self->SetParent(nabrix::Checked(playerManager.Get())->get_transform());
    self->set_localPosition(Vector3{0.0f, 0.0f, 0.0f});

    // Up a tile above the head in a quarter of a second...
    Vector3 p = self->get_position();
    // With the player at y 2.0 the item starts at 3.2 and rises to 4.2. Both are world heights
    // fixed at this moment.
    float start = p.y + 1.2f;
    float end = start + 1.0f;
    for (float t = 0.0f; t < 1.0f;)
    {
        // Four per second takes t from 0 to 1 in about 0.25 s, whatever the frame rate.
        t += VelmoEngine::Time::get_deltaTime() * 4.0f;
        p = self->get_position();
        p.y = VelmoEngine::Mathf::Lerp(start, end, t);
        self->set_position(p);
        co_yield nullptr;
    }
    // ...settles a little...
    start = self->get_position().y;
    end = start - 0.3f;
    // The loop stops once t reaches 0.2, after about 0.04 s, so the item sinks roughly 0.06 of the
    // 0.3, plus what the last frame overshoots.
    for (float t = 0.0f; t < 0.2f;)
    {
        t += VelmoEngine::Time::get_deltaTime() * 5.0f;
        p = self->get_position();
        p.y = VelmoEngine::Mathf::Lerp(start, end, t);
        self->set_position(p);
        co_yield nullptr;
    }
    // ...and fades out in ten steps.
    color = kWhiteTint;
    // The flash shares this colour field and may have left its alpha part way, hence the reset to
    // white. Ten waits of 0.1 s make the fade last about a second.
    for (float left = 1.0f; left > 0.0f; left -= 0.1f)
    {
        color.a -= 0.1f;
        Tint(meshRenderer, "_Color", color);
        co_yield nabrix::New<VelmoEngine::WaitForSeconds>(0.1f);
    }
    Object::Destroy(get_gameObject());
}

// shared with zombie turn: a guard kills the citizen.
nabrix::Enumerator ItemManager::CoCitizenDie(float scaleX)
{
    VelmoEngine::Transform* self = get_transform();
    // Recorded before the sideways shift below, so the checkpoint gets the place where the citizen
    // stood.
    RemoveItem(self->get_position());
    if (const int32_t side = Side(scaleX); side != 0)
    {
        Vector3 at = self->get_position();
        // For a scaleX of 1 a citizen at x 5.0 moves to 4.7 and its body gets x scale -1; for -1
        // it moves to 5.3 and gets 1. Any other facing leaves place and body alone.
        at.x += side == 1 ? -0.3f : 0.3f;
        self->set_position(at);
        if (Object::op_Implicit(citizenRoot.Get()))
            citizenRoot->get_transform()->set_localScale(Vector3{side == 1 ? -1.0f : 1.0f, 1.0f, 1.0f});
    }
    if (Object::op_Implicit(citizenAnim.Get()))
        citizenAnim->Play(ZN::Str("Die"));
    for (int32_t i = 0; citizenBloods.Get() != nullptr && i < citizenBloods->Length(); ++i)
        InvokeWithChildren((*citizenBloods)[i], "Play");
    // The body lies for three seconds, and the fade then adds about one more before the object
    // goes.
    co_yield nabrix::New<VelmoEngine::WaitForSeconds>(3.0f);
    // Faded here, not in a coroutine of its own: the death runs on the
    // killing zombie.
    for (Color fade = kWhiteTint; fade.a > 0.0f;)
    {
        // Alpha drops before it is written, so the first visible step is 0.9. The fade uses a
        // local colour, apart from the flash's field.
        fade.a -= 0.1f;
        FadeSkins(this, fade);
        co_yield nabrix::New<VelmoEngine::WaitForSeconds>(0.1f);
    }
    Object::Destroy(get_gameObject());
}

// The flags are set before the coroutine starts, so a running flash stops tinting during the half
// second before the fade. The body gets the opposite sign of scaleX, or keeps its facing if that
// is neither 1 nor -1.
void ItemManager::CitizenRescueEffect(float scaleX)
{
    isFlash = false;
    isResque = true;
    if (const int32_t side = Side(scaleX); side != 0 && Object::op_Implicit(citizenRoot.Get()))
        citizenRoot->get_transform()->set_localScale(Vector3{side == -1 ? 1.0f : -1.0f, 1.0f, 1.0f});
    StartCoroutine(CoCitizenRescueEffect());
}

nabrix::Enumerator ItemManager::CoCitizenRescueEffect()
{
    co_yield nabrix::New<VelmoEngine::WaitForSeconds>(0.5f);
    for (Color fade = kWhiteTint; fade.a > 0.0f;)
    {
        fade.a -= 0.1f;
        FadeSkins(this, fade);
        co_yield nabrix::New<VelmoEngine::WaitForSeconds>(0.1f);
    }
    // Reached about 1.5 s after the rescue began: the half second of waiting and ten fade steps.
    Object::Destroy(get_gameObject());
}

// With costume 3, "ep01_bat_red" becomes "ep103_bat_red": only the part up to the first underscore
// is replaced. A key without an underscore is kept whole as the tail, so "bat" gives "ep103_bat".
// Costume 0 returns the same string object and accepts a null key, which the other path does not.
System::String* ItemManager::GetBubbleArtKey(System::String* artKey)
{
    const int32_t costume = GameData::UserData::costumeNum;
    if (costume == 0)
        return artKey;
    const std::string key = ZN::Utf8(nabrix::Checked(artKey));
    const size_t underscore = key.find('_');
    const std::string tail = underscore == std::string::npos ? key : key.substr(underscore + 1);
    return ZN::Str("ep10" + std::to_string(costume) + "_" + tail);
}

// Works the key out afresh from itemArtKey and the present costume; the bubbleArtKey field is
// filled only when a weapon or article is taken.
System::String* ItemManager::GetBubbleArtKey()
{
    return GetBubbleArtKey(itemArtKey);
}
