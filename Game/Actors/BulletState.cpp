/*
 * Flies one arrow and settles how it ends. FireBullet stores the limits, direction and phase,
 * pushes the body once and starts CoDeleteCheck, which watches for the arrow leaving the stage,
 * while OnTriggerEnter2D handles what it meets. Fences, objects and the stage edge go through
 * EndArrow, which reports to PlayerManager and then removes the arrow. A player hit calls GameOver
 * instead, and a zombie hit leaves the arrow flying.
 */
#include "Game/Actors/BulletState.h"

#include "Game/Actors/ZombieManager.h"
#include "Game/Stage/PlayerManager.h"
#include "Game/Stage/StageManager.h"
#include "Game/ZN/ZNText.h"
#include "Managed/VelmoEngine/Debug.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/Physics2D.h"
#include "Managed/VelmoEngine/Transform.h"
#include "Managed/VelmoEngine/YieldInstructions.h"

using GameActors::BulletState;

NABRIX_DEFINE_CLASS(BulletState, VelmoEngine::ScriptBehaviour, "Game", "", "BulletState")
{
    b.Field<&BulletState::isButtonInZombie>("isButtonInZombie");
    b.Field<&BulletState::limitPos>("limitPos");
    b.Field<&BulletState::dir>("dir");
    b.Method<&BulletState::FireBullet>("FireBullet");
    b.Method<&BulletState::CoDeleteCheck>("CoDeleteCheck");
    b.Method<&BulletState::OnTriggerEnter2D>("OnTriggerEnter2D");
}

void BulletState::FireBullet(System::String* direction, bool inZombie)
{
    // The limits are stored before the coroutine starts, because CoDeleteCheck reads them without
    // a null test.
    limitPos = nabrix::Checked(GameStage::StageManager::instance.Get())->GetLimitPos();
    dir = direction;
    isButtonInZombie = inZombie;
    const std::string d = ZN::Utf8(direction);
    VelmoEngine::Vector2 push{0.0f, 0.0f};
    if (d == "left")
        push = {-1.0f, 0.0f};
    else if (d == "right")
        push = {1.0f, 0.0f};
    else if (d == "up")
        push = {0.0f, 1.0f};
    else if (d == "down")
        push = {0.0f, -1.0f};
    else
    {
        VelmoEngine::Debug::LogWarning(
            ZN::Str("BulletState: an arrow fired \"" + d + "\" has no direction to fly in; it ends at once"));
        EndArrow();
        return;
    }
    auto body = GetComponent<VelmoEngine::Rigidbody2D>();
    // The unit direction is scaled to the force: "left" becomes (-700, 0). It is applied once, so
    // the flight after it is left to the physics.
    nabrix::Checked(body.Get())->AddForce(VelmoEngine::Vector2{push.x * 700.0f, push.y * 700.0f});
    StartCoroutine(CoDeleteCheck());
}

nabrix::Enumerator BulletState::CoDeleteCheck()
{
    co_yield nabrix::New<VelmoEngine::WaitForSeconds>(0.1f);
    const VelmoEngine::Vector3 p = get_transform()->get_position();
    const float w = (*limitPos)[0];
    const float h = (*limitPos)[1];
    // On a stage 8 wide and 6 high the arrow lives while x is from -1 to 9 and y from -1 to 7;
    // each check inside that area starts the next one.
    if (p.x >= -1.0f && p.x <= w + 1.0f && p.y >= -1.0f && p.y <= h + 1.0f)
    {
        StartCoroutine(CoDeleteCheck());
        co_return;
    }
    EndArrow();
}

void BulletState::EndArrow()
{
    GameStage::PlayerManager* pm = nabrix::Checked(GameStage::PlayerManager::instance.Get());
    // The phase the arrow was fired in selects which of the two reports PlayerManager gets.
    if (isButtonInZombie)
        pm->DestroyArrow();
    else
        pm->PlayerMoveInRangeTrapStage();
    VelmoEngine::Transform* parent = get_transform()->get_parent();
    // This script sits on a child, so the parent is destroyed to take the whole arrow copy with
    // it; without a parent only its own object goes.
    Object::Destroy(parent != nullptr ? parent->get_gameObject().Get() : get_gameObject().Get());
}

void BulletState::OnTriggerEnter2D(VelmoEngine::Collider2D* coll)
{
    // Compared as text: the project need not define every tag named here.
    VelmoEngine::GameObject* other = nabrix::Checked(coll)->get_gameObject();
    const std::string tag = ZN::Utf8(other->get_tag());
    if (tag == "Player")
    {
        // Removal waits for the frame's end, so the loss still sees the arrow.
        VelmoEngine::Transform* parent = get_transform()->get_parent();
        Object::Destroy(parent != nullptr ? parent->get_gameObject().Get() : get_gameObject().Get());
        nabrix::Checked(GameStage::StageManager::instance.Get())->GameOver(dir.Get());
    }
    else if (tag == "Object" || tag == "Fence")
        EndArrow();
    else if (tag == "Zombie")
    {
        // The collider may sit below the object that holds ZombieManager, so the parents are
        // searched too; a hit with no manager found is ignored.
        auto zombie = coll->GetComponentInParent<ZombieManager>();
        if (Object::op_Implicit(zombie.Get()))
            zombie->SetSturnByArrow(dir);
    }
}
