/*
 * Releases the hidden records of one set when the player's collider enters the trigger. The entry
 * handler walks the stage data's hidden records and sends those whose set number equals setNum
 * down a zombie path or a broken-object path. Both paths read the tile from the record's position
 * text first and drop a record that has none. The zombie path clones a template, registers and
 * counts the clone, then sets its state. The broken-object path redresses an obstacle already on
 * the tile, or clones the trigger's own object. setNum must hold its value before the player
 * enters.
 */
#include "Game/Actors/TriggerManager.h"

#include "Game/Actors/ZombieManager.h"
#include "Game/Stage/PlayerManager.h"
#include "Game/Stage/StageArt.h"
#include "Game/Stage/StageManager.h"
#include "Game/ZN/ZNText.h"
#include "Managed/Sk2D/Sk2D.h"
#include "Managed/Sk2D/Sk2DAnimation.h"
#include "Managed/VelmoEngine/Debug.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/Physics2D.h"
#include "Managed/VelmoEngine/Transform.h"

#include <charconv>

using GameActors::TriggerManager;
using GameMapFiles::ZombieData;
using VelmoEngine::GameObject;
using VelmoEngine::Vector3;

NABRIX_DEFINE_CLASS(TriggerManager, VelmoEngine::ScriptBehaviour, "Game", "", "TriggerManager")
{
    b.Field<&TriggerManager::setNum>("setNum");
    b.Method<&TriggerManager::SetTrigger>("SetTrigger");
    // --- stage objects ---
    b.Field<&TriggerManager::zombie>("zombie");
    b.Field<&TriggerManager::brokenObject>("brokenObject");
    b.Field<&TriggerManager::tempGameObject>("tempGameObject");
    b.Field<&TriggerManager::isReleased>("isReleased");
    b.Method<&TriggerManager::OnTriggerEnter2D>("OnTriggerEnter2D");
    b.Method<&TriggerManager::SetZombie>("SetZombie");
    b.Method<&TriggerManager::SetBrokenObject>("SetBrokenObject");
    b.Method<&TriggerManager::SetSortingLayer>("SetSortingLayer");
    // --- end stage objects ---
}

namespace
{
// "x,y" as two numbers; a record without them is named and left out.
bool RecordXY(ZombieData* record, float& x, float& y)
{
    const std::string s = ZN::Utf8(record->_position);
    const size_t comma = s.find(',');
    if (comma != std::string::npos)
    {
        // from_chars skips no blanks and stops at the first character that is not part of the
        // number: "3,4" gives 3 and 4, while "3, 4" fails on its second half. x may already be
        // written when the result is false, so callers must not use it then.
        auto first = std::from_chars(s.data(), s.data() + comma, x);
        auto second = std::from_chars(s.data() + comma + 1, s.data() + s.size(), y);
        if (first.ec == std::errc() && second.ec == std::errc())
            return true;
    }
    VelmoEngine::Debug::LogWarning(ZN::Str("TriggerManager: the hidden " + ZN::Utf8(record->_type) +
                                           " at \"" + s + "\" has no position; it is left out"));
    return false;
}

// The stage's own template of the zombie's kind, so that it has its kind's
// sight; the trigger's where the stage has none.
GameObject* ZombieTemplate(TriggerManager* trigger, std::string kind)
{
    // The order is the index into the stage's zombies array: "hidden_runner" becomes "runner" and
    // picks entry 2.
    static const char* kKinds[] = {"guard", "watcher", "runner", "boss"};
    // The stage file names a hidden zombie by its kind after "hidden_".
    if (kind.rfind("hidden_", 0) == 0)
        kind.erase(0, 7);
    GameStage::StageManager* stage = GameStage::StageManager::instance.Get();
    // A missing stage, a missing or shorter array and an empty entry all fall through to the
    // trigger's own zombie, which may be empty too, so the caller tests the result.
    for (int32_t i = 0; i < 4; ++i)
        if (kind == kKinds[i] && VelmoEngine::Object::op_Implicit(stage) && stage->zombies.Get() != nullptr &&
            i < stage->zombies->Length() && VelmoEngine::Object::op_Implicit((*stage->zombies)[i]))
            return (*stage->zombies)[i];
    return trigger->zombie;
}

void SetPicture(Sk2D::sk2dSpriteAnimator* animator, ZombieData* record)
{
    if (!VelmoEngine::Object::op_Implicit(animator))
        return;
    GameStage::DressAnimator(animator, GameStage::LibraryName("animation_{0}_bg", record->_ep), record->_clip,
                             record->_isAnim);
    // Only "right" touches the scale; with another direction a redressed obstacle keeps the scale
    // it had.
    if (ZN::Utf8(record->_direction) == "right")
        animator->get_transform()->set_localScale(Vector3{-1.0f, 1.0f, 1.0f});
}
} // namespace

void TriggerManager::SetTrigger(int32_t num)
{
    setNum = num;
}

void TriggerManager::OnTriggerEnter2D(VelmoEngine::Collider2D* col)
{
    // Compared as text: the project need not define every tag named here.
    if (isReleased || ZN::Utf8(nabrix::Checked(col)->get_gameObject()->get_tag()) != "Player")
        return;
    // Raised before the records are handled, so a further entry finds it set. It stays up even
    // when no record matches the set.
    isReleased = true;
    GameStage::StageManager* stage = nabrix::Checked(GameStage::StageManager::instance.Get());
    auto hiddens = nabrix::Checked(stage->stageData.Get())->_hiddens;
    for (int32_t i = 0; hiddens.Get() != nullptr && i < hiddens->get_Count(); ++i)
    {
        ZombieData* record = hiddens->get_Item(i);
        if (record->_set != setNum)
            continue;
        // Every other type goes the zombie way; a kind that ZombieTemplate does not know gets the
        // trigger's zombie.
        if (ZN::Utf8(record->_type) == "hidden_brokenObject")
            SetBrokenObject(record);
        else
            SetZombie(record);
    }
}

void TriggerManager::SetZombie(ZombieData* record)
{
    float x = 0.0f;
    float y = 0.0f;
    if (!RecordXY(record, x, y))
        return;
    GameObject* original = ZombieTemplate(this, ZN::Utf8(record->_type));
    if (!Object::op_Implicit(original))
    {
        VelmoEngine::Debug::LogError(
            ZN::Str("TriggerManager: no zombie template for the hidden " + ZN::Utf8(record->_type) +
                    " at \"" + ZN::Utf8(record->_position) +
                    "\" (the stage has none of its kind and the trigger's zombie is empty)"));
        return;
    }
    tempGameObject = nabrix::As<GameObject>(
        Object::Instantiate(original, Vector3{x, y, 0.0f}, get_transform()->get_rotation()));
    GameStage::StageManager* stage = nabrix::Checked(GameStage::StageManager::instance.Get());
    // The clone is listed and counted before its state is set. Records dropped by the returns
    // above never reach the count, so zombieCount grows by one for each clone made here.
    stage->AddZombies(tempGameObject);
    ++nabrix::Checked(GameStage::PlayerManager::instance.Get())->zombieCount;
    nabrix::Checked(tempGameObject->GetComponent<ZombieManager>().Get())->SetZombieState(record);
}

void TriggerManager::SetBrokenObject(ZombieData* record)
{
    float x = 0.0f;
    float y = 0.0f;
    if (!RecordXY(record, x, y))
        return;
    GameStage::StageManager* stage = nabrix::Checked(GameStage::StageManager::instance.Get());
    auto obstacles = stage->GetObstacles();
    for (int32_t i = 0; obstacles != nullptr && i < obstacles->get_Count(); ++i)
    {
        GameObject* obstacle = obstacles->get_Item(i);
        const Vector3 p = obstacle->get_transform()->get_position();
        // Exact comparison is enough for whole tile coordinates, which a float holds exactly; an
        // obstacle at 3.5 does not match tile 3.
        if (p.x != x || p.y != y)
            continue;
        // The animator is looked up from the parent when there is one, so the picture may hang
        // beside the obstacle instead of below it.
        VelmoEngine::Transform* parent = obstacle->get_transform()->get_parent();
        GameObject* holder = parent != nullptr ? parent->get_gameObject().Get() : obstacle;
        SetPicture(holder->GetComponentInChildren<Sk2D::sk2dSpriteAnimator>(), record);
        // The obstacle no longer blocks.
        if (auto box = obstacle->GetComponentInChildren<VelmoEngine::BoxCollider2D>();
            Object::op_Implicit(box.Get()))
            box->set_enabled(false);
        return;
    }
    // brokenObject is needed only here, when no obstacle stands on the tile.
    tempGameObject = nabrix::As<GameObject>(Object::Instantiate(
        nabrix::Checked(brokenObject.Get()), Vector3{x, y, 0.0f}, get_transform()->get_rotation()));
    SetPicture(tempGameObject->GetComponentInChildren<Sk2D::sk2dSpriteAnimator>(), record);
    SetSortingLayer(tempGameObject);
    auto boxes = tempGameObject->GetComponentsInChildren<VelmoEngine::BoxCollider2D>(true);
    for (int32_t i = 0; i < boxes->Length(); ++i)
        (*boxes)[i]->set_enabled(false);
}

void TriggerManager::SetSortingLayer(GameObject* obj)
{
    // The cast drops the fraction: y 3 gives order 17 and y 4 gives 16, so the lower row is drawn
    // in front. All sprites of the object share one order.
    const int32_t order = 20 - (int32_t)nabrix::Checked(obj)->get_transform()->get_position().y;
    auto sprites = obj->GetComponentsInChildren<Sk2D::sk2dSprite>(true);
    for (int32_t i = 0; i < sprites->Length(); ++i)
        (*sprites)[i]->set_SortingOrder(order);
}
