/*
 * Registers ParticleSystem and implements play, stop, clear and alive queries for one system or
 * for a whole group. With children included, GetParticleSystems collects the root and its
 * connected descendants into an array, and the matching Internal_ call is then made on the entries
 * in turn. Without children, the Internal_ call goes straight to this system. The forms without a
 * parameter include children.
 */
#include "Managed/VelmoEngine/ParticleSystem.h"

#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/ScriptAttributes.h"
#include "Managed/VelmoEngine/Transform.h"
#include "Managed/VelmoEngine/WrapperlessIcall.h"
#include "Runtime/Scripting/InternalCallList.h"

using VelmoEngine::ParticleSystem;
using VelmoEngine::Transform;
using VelmoEngine::WrapperlessIcall;
using VelmoEngine::Internal::DefaultValue;
using VelmoEngine::Internal::DefaultValueAttribute;
using VelmoEngine::Internal::ExcludeFromDocsAttribute;
using ParticleSystemList = System::Collections::Generic::List<ParticleSystem*>;

namespace
{
// Script text of the default for withChildren; it must agree with the true that the parameterless
// overloads pass.
constexpr char kTrueText[] = "true";
} // namespace

NABRIX_DEFINE_CLASS(ParticleSystem, VelmoEngine::Component, "VelmoEngine", "VelmoEngine", "ParticleSystem")
{
    using S = ParticleSystem;
    b.Method<&S::get_isPlaying>("get_isPlaying").Attribute<WrapperlessIcall>();
    b.Method<&S::set_emissionRate>("set_emissionRate").Attribute<WrapperlessIcall>();
    // Index 0 is withChildren, the only parameter. The long forms have managed bodies, so they
    // lack WrapperlessIcall; the private Internal_ methods carry it.
    b.Method<static_cast<void (S::*)(bool)>(&S::Play)>("Play").ParameterAttribute<DefaultValueAttribute>(
        0, &DefaultValue<kTrueText>);
    b.Method<static_cast<void (S::*)()>(&S::Play)>("Play").Attribute<ExcludeFromDocsAttribute>();
    b.Method<static_cast<void (S::*)(bool)>(&S::Stop)>("Stop").ParameterAttribute<DefaultValueAttribute>(
        0, &DefaultValue<kTrueText>);
    b.Method<static_cast<void (S::*)()>(&S::Stop)>("Stop").Attribute<ExcludeFromDocsAttribute>();
    b.Method<static_cast<void (S::*)(bool)>(&S::Clear)>("Clear").ParameterAttribute<DefaultValueAttribute>(
        0, &DefaultValue<kTrueText>);
    b.Method<static_cast<void (S::*)()>(&S::Clear)>("Clear").Attribute<ExcludeFromDocsAttribute>();
    b.Method<static_cast<bool (S::*)(bool)>(&S::IsAlive)>("IsAlive")
        .ParameterAttribute<DefaultValueAttribute>(0, &DefaultValue<kTrueText>);
    b.Method<static_cast<bool (S::*)()>(&S::IsAlive)>("IsAlive").Attribute<ExcludeFromDocsAttribute>();
    b.Method<&S::Internal_Play>("Internal_Play", nabrix::kMethodAttrPrivate).Attribute<WrapperlessIcall>();
    b.Method<&S::Internal_Stop>("Internal_Stop", nabrix::kMethodAttrPrivate).Attribute<WrapperlessIcall>();
    b.Method<&S::Internal_Clear>("Internal_Clear", nabrix::kMethodAttrPrivate).Attribute<WrapperlessIcall>();
    b.Method<&S::Internal_IsAlive>("Internal_IsAlive", nabrix::kMethodAttrPrivate)
        .Attribute<WrapperlessIcall>();
    // The two collecting helpers are managed code registered as private, so they also carry no
    // internal call attribute.
    b.Method<&S::GetParticleSystems>("GetParticleSystems", nabrix::kMethodAttrPrivate);
    b.Method<&S::GetDirectParticleSystemChildrenRecursive>("GetDirectParticleSystemChildrenRecursive",
                                                           nabrix::kMethodAttrPrivate);
}

bool ParticleSystem::get_isPlaying()
{
    static nabrix::InternalCall<bool(ParticleSystem*)> icall(
        kInternalCallLookup_ParticleSystem_get_isPlaying);
    return icall(this);
}

void ParticleSystem::set_emissionRate(float value)
{
    static nabrix::InternalCall<void(ParticleSystem*, float)> icall(
        kInternalCallLookup_ParticleSystem_set_emissionRate);
    icall(this, value);
}

void ParticleSystem::Internal_Play()
{
    static nabrix::InternalCall<void(ParticleSystem*)> icall(
        kInternalCallLookup_ParticleSystem_Internal_Play);
    icall(this);
}

void ParticleSystem::Internal_Stop()
{
    static nabrix::InternalCall<void(ParticleSystem*)> icall(
        kInternalCallLookup_ParticleSystem_Internal_Stop);
    icall(this);
}

void ParticleSystem::Internal_Clear()
{
    static nabrix::InternalCall<void(ParticleSystem*)> icall(
        kInternalCallLookup_ParticleSystem_Internal_Clear);
    icall(this);
}

bool ParticleSystem::Internal_IsAlive()
{
    static nabrix::InternalCall<bool(ParticleSystem*)> icall(
        kInternalCallLookup_ParticleSystem_Internal_IsAlive);
    return icall(this);
}

void ParticleSystem::Play()
{
    Play(true);
}

void ParticleSystem::Play(bool withChildren)
{
    // The single-system path skips GetParticleSystems and with it the test for a destroyed object;
    // that case is left to the internal call.
    if (!withChildren)
    {
        Internal_Play();
        return;
    }
    auto systems = GetParticleSystems(this); // null for a destroyed system: raises below
    // The array is complete before the first system starts, so the walk over the hierarchy is not
    // affected by anything playing does. Entries run from the root downwards, and a null entry
    // raises through Checked.
    for (int32_t i = 0; i < systems->Length(); ++i)
        nabrix::Checked((*systems)[i])->Internal_Play();
}

void ParticleSystem::Stop()
{
    Stop(true);
}

void ParticleSystem::Stop(bool withChildren)
{
    if (!withChildren)
    {
        Internal_Stop();
        return;
    }
    // As in Play, a destroyed system yields a null array and the loop's first use of it raises, so
    // stopping a destroyed system with children is an error and not a silent no-op.
    auto systems = GetParticleSystems(this);
    for (int32_t i = 0; i < systems->Length(); ++i)
        nabrix::Checked((*systems)[i])->Internal_Stop();
}

void ParticleSystem::Clear()
{
    Clear(true);
}

void ParticleSystem::Clear(bool withChildren)
{
    if (!withChildren)
    {
        Internal_Clear();
        return;
    }
    // Clears every collected system separately, because Internal_Clear acts on one system at a
    // time.
    auto systems = GetParticleSystems(this);
    for (int32_t i = 0; i < systems->Length(); ++i)
        nabrix::Checked((*systems)[i])->Internal_Clear();
}

bool ParticleSystem::IsAlive()
{
    return IsAlive(true);
}

bool ParticleSystem::IsAlive(bool withChildren)
{
    if (!withChildren)
        return Internal_IsAlive();
    auto systems = GetParticleSystems(this);
    // Stops at the first living system. If the root has finished but a child still lives, the
    // answer is true; false means that every collected system reported dead.
    for (int32_t i = 0; i < systems->Length(); ++i)
        if (nabrix::Checked((*systems)[i])->Internal_IsAlive())
            return true;
    return false;
}

nabrix::Ref<nabrix::ArrayOf<ParticleSystem*>> ParticleSystem::GetParticleSystems(ParticleSystem* root)
{
    // Engine equality is needed here, since it is also true for a wrapper whose native object is
    // gone. The result is then null, not an empty array, and callers must tell the two apart.
    if (Object::op_Equality(root, nullptr))
        return nullptr;
    auto list = nabrix::New<ParticleSystemList>();
    // The root goes in before the walk, which only looks at children. The array of a live root
    // therefore has at least one entry, with the root at index 0.
    list->Add(root);
    GetDirectParticleSystemChildrenRecursive(root->get_transform(), list);
    return list->ToArray();
}

// Appends depth first, each system ahead of its own descendants. Suppose root A has children B and
// D, B has child C, D has child E, and all but D have a particle system. The result is A, B, C: E
// is left out because the chain breaks at D.
void ParticleSystem::GetDirectParticleSystemChildrenRecursive(Transform* transform,
                                                              ParticleSystemList* particleSystems)
{
    System::Collections::IEnumerator* children = nabrix::Checked(transform)->GetEnumerator();
    // Checked before the loop, so a null list raises even when the transform has no children.
    nabrix::Checked(particleSystems);
    while (nabrix::CallVirtual<&System::Collections::IEnumerator::MoveNext>(children))
    {
        auto* child = nabrix::Cast<Transform>(
            nabrix::CallVirtual<&System::Collections::IEnumerator::get_Current>(children));
        auto system = nabrix::Checked(child)->get_gameObject()->GetComponent<ParticleSystem>();
        // A child without a live particle system is skipped together with everything beneath it,
        // because the recursion sits inside this branch. Moving it outside would make Play, Stop,
        // Clear and IsAlive reach systems that are not directly connected to the root.
        if (Object::op_Inequality(system.Get(), nullptr))
        {
            particleSystems->Add(system.Get());
            GetDirectParticleSystemChildrenRecursive(child, particleSystems);
        }
    }
    // An enumerator need not implement IDisposable; As then gives null and the disposal is
    // skipped.
    if (auto* disposable = nabrix::As<System::IDisposable>(children))
        nabrix::CallVirtual<&System::IDisposable::Dispose>(disposable);
}
