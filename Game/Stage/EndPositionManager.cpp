/*
 * Drives the goal marker's particle systems and animator by method name through the runtime's
 * reflection. GoalEndPosition and PlayGroundParticle go through RequiredParticles to InvokeByName,
 * which looks the method up in the target's class chain and invokes it. The static instance is set
 * in Awake and dropped in OnDestroy, so it is usable only between the two.
 */
#include "Game/Stage/EndPositionManager.h"

#include "Game/Actors/BGMManager.h"
#include "Game/ZN/ZNText.h"
#include "Managed/VelmoEngine/Debug.h"
#include "Managed/VelmoEngine/Renderer.h"
#include "Managed/VelmoEngine/Sprite.h"
#include "Platform/Nabrix/Runtime.h"

using GameStage::EndPosition;
using GameStage::EndPositionManager;

nabrix::Ref<EndPositionManager> EndPositionManager::instance;

NABRIX_DEFINE_CLASS(EndPositionManager, VelmoEngine::ScriptBehaviour, "Game", "", "EndPositionManager")
{
    b.StaticField("instance", &EndPositionManager::instance);
    b.Field<&EndPositionManager::spriteRenderer>("spriteRenderer");
    b.Field<&EndPositionManager::groundParticle>("groundParticle");
    b.Field<&EndPositionManager::itemGetParticle>("itemGetParticle");
    b.Field<&EndPositionManager::animator>("animator");
    b.Method<&EndPositionManager::Awake>("Awake");
    b.Method<&EndPositionManager::OnDestroy>("OnDestroy");
    b.Method<&EndPositionManager::GoalEndPosition>("GoalEndPosition");
}

NABRIX_DEFINE_CLASS(EndPosition, VelmoEngine::ScriptBehaviour, "Game", "", "EndPosition")
{
    b.Field<&EndPosition::groundParticle>("groundParticle");
    b.Method<&EndPosition::PlayGroundParticle>("PlayGroundParticle");
}

namespace GameStage
{
bool InvokeByName(VelmoEngine::Component* target, const char* name, int count, void** args)
{
    // This test comes first because target->klass is read next; a null target ends as false, not
    // as an error.
    if (!VelmoEngine::Object::op_Implicit(target))
        return false;
    nabrix::Method* method = nabrix::FindMethodInHierarchy(target->klass, name, count);
    if (method == nullptr || method->IsStatic())
        return false;
    // The lookup may find a base declaration, so a virtual method is mapped to the override of the
    // target's real class; if no mapping comes back, the found method itself is called.
    const nabrix::Method* resolved =
        method->IsVirtual() ? nabrix::GetVirtualMethod(target->klass, method) : method;
    System::Object* exception = nullptr;
    nabrix::RuntimeInvoke(resolved != nullptr ? resolved : method, target, args, &exception);
    if (exception != nullptr)
        nabrix::Raise(exception);
    return true;
}
} // namespace GameStage

namespace
{
// Stop, Clear or Play with children; a missing system is a script error.
void RequiredParticles(VelmoEngine::Component* system, const char* what)
{
    // InvokeByName would quietly return false for a missing system, so the check has to come
    // before it.
    nabrix::Checked(system);
    bool withChildren = true;
    void* args[1] = {&withChildren};
    GameStage::InvokeByName(system, what, 1, args);
}
} // namespace

void EndPositionManager::Awake()
{
    instance = this;
}

void EndPositionManager::OnDestroy()
{
    // A marker destroyed after another one's Awake has replaced it must leave the newer
    // registration alone.
    if (instance.Get() == this)
        instance = nullptr;
}

void EndPositionManager::GoalEndPosition()
{
    System::String* parameter = ZN::Str("IsGoal");
    bool on = true;
    // A reference argument goes in as the object pointer itself, a value type as the address of
    // its value.
    void* args[2] = {parameter, &on};
    nabrix::Checked(animator.Get());
    GameStage::InvokeByName(animator, "SetBool", 2, args);
    nabrix::Checked(spriteRenderer.Get())->set_enabled(false);
    RequiredParticles(groundParticle, "Stop");
    RequiredParticles(groundParticle, "Clear");
    RequiredParticles(itemGetParticle, "Play");
    // The scene may have no music service: the goal still counts.
    if (GameActors::BGMManager::instance.Get() == nullptr)
    {
        VelmoEngine::Debug::Log(ZN::Str("BGMManager null exception"));
        return;
    }
    GameActors::BGMManager::instance->PlayUIClip(GameActors::BGMManager::UIType::MISSION);
}

void EndPosition::PlayGroundParticle()
{
    // Play comes last, so the glow restarts with no particles left over from the previous run.
    RequiredParticles(groundParticle, "Stop");
    RequiredParticles(groundParticle, "Clear");
    RequiredParticles(groundParticle, "Play");
}
