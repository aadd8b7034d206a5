#include "Runtime/Animation/AnimationBindingRegistry.h"

#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform.h"

AnimationBindingRegistry& GetAnimationBindingRegistry()
{
    static AnimationBindingRegistry registry;
    return registry;
}

bool AnimationBindingRegistry::RegisterCustomBinding(int32_t classID, int32_t customType,
                                                     IAnimationBinding* handler)
{
    if (customType < 0 || customType >= kCustomTypeCount || handler == nullptr)
        return false;
    m_Registrations.push_back({uint32_t(classID), uint32_t(customType)});
    m_Handlers[customType] = handler;
    return true;
}

void AnimationBindingRegistry::UnregisterCustomBinding(int32_t customType, IAnimationBinding* handler)
{
    if (customType < 0 || customType >= kCustomTypeCount || m_Handlers[customType] != handler)
        return;
    m_Handlers[customType] = nullptr;
    for (size_t i = 0; i < m_Registrations.size();)
        if (m_Registrations[i].customType == uint32_t(customType))
            m_Registrations.erase(m_Registrations.begin() + long(i));
        else
            ++i;
}

IAnimationBinding* AnimationBindingRegistry::GetCustomBinding(int32_t customType) const
{
    return customType >= 0 && customType < kCustomTypeCount ? m_Handlers[customType] : nullptr;
}

int32_t AnimationBindingRegistry::BindCustom(const GenericBinding& binding, Transform& target,
                                             BoundProperty& out) const
{
    Velmo::GameObject* go = target.GetGameObjectPtr();
    if (go == nullptr)
        return -1;
    // Script components (class 114) are matched with their script by the
    // script binding, which joins with the Animator's bindings.
    Object* component = go->QueryComponentByClassID(binding.classID);
    IAnimationBinding* handler = GetCustomBinding(binding.customType);
    if (component == nullptr || handler == nullptr)
        return -1;
    uint64_t value = 0;
    const int32_t result = handler->BindValue(*component, binding, value);
    if (result == -1)
        return -1;
    out.value = value;
    out.kind = binding.customType;
    out.handler = handler;
    out.target = component;
    return result;
}

float AnimationBindingRegistry::GetBoundFloatValue(const BoundProperty& bound)
{
    return bound.handler != nullptr ? bound.handler->GetFloatValue(bound) : 0.0f;
}

void AnimationBindingRegistry::SetBoundFloatValue(const BoundProperty& bound, float value)
{
    if (bound.handler != nullptr)
        bound.handler->SetFloatValue(bound, value);
}

int32_t AnimationBindingRegistry::GetBoundPPtrValue(const BoundProperty& bound)
{
    return bound.handler != nullptr ? bound.handler->GetPPtrValue(bound) : 0;
}

void AnimationBindingRegistry::SetBoundPPtrValue(const BoundProperty& bound, int32_t instanceID)
{
    if (bound.handler != nullptr)
        bound.handler->SetPPtrValue(bound, instanceID);
}
