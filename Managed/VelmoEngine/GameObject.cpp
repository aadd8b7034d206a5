#include "Managed/VelmoEngine/GameObject.h"

#include "Managed/VelmoEngine/Attributes.h"
#include "Managed/VelmoEngine/ScriptAttributes.h"
#include "Managed/VelmoEngine/Transform.h"
#include "Managed/VelmoEngine/WrapperlessIcall.h"
#include "Runtime/Scripting/InternalCallList.h"

using VelmoEngine::Component;
using VelmoEngine::GameObject;
using VelmoEngine::Transform;
using VelmoEngine::WrapperlessIcall;
using ExcludeFromDocs = VelmoEngine::Internal::ExcludeFromDocsAttribute;
using VelmoEngineInternal::TypeInferenceRule;
using VelmoEngineInternal::TypeInferenceRuleAttribute;
using Rules = VelmoEngineInternal::TypeInferenceRules;
using VelmoEngine::Internal::DefaultValue;
using VelmoEngine::Internal::DefaultValueAttribute;

namespace
{
constexpr char kNullText[] = "null";
constexpr char kRequireReceiverText[] = "SendMessageOptions.RequireReceiver";
} // namespace

NABRIX_DEFINE_ENUM(VelmoEngine::SendMessageOptions, "VelmoEngine", "VelmoEngine", "SendMessageOptions")
{
    b.Value("RequireReceiver", 0);
    b.Value("DontRequireReceiver", 1);
}

NABRIX_DEFINE_ENUM(VelmoEngine::PrimitiveType, "VelmoEngine", "VelmoEngine", "PrimitiveType")
{
    b.Value("Sphere", 0);
    b.Value("Capsule", 1);
    b.Value("Cylinder", 2);
    b.Value("Cube", 3);
    b.Value("Plane", 4);
    b.Value("Quad", 5);
}

NABRIX_DEFINE_CLASS(GameObject, VelmoEngine::Object, "VelmoEngine", "VelmoEngine", "GameObject")
{
    using G = GameObject;
    using System::String;
    using System::Type;
    b.Constructor<static_cast<void (G::*)(String*)>(&G::Ctor)>();
    b.Constructor<static_cast<void (G::*)()>(&G::Ctor)>();
    b.Constructor<static_cast<void (G::*)(String*, nabrix::ArrayOf<Type*>*)>(&G::Ctor)>()
        .ParameterAttribute<System::ParamArrayAttribute>(1);
    b.Method<&G::Internal_CreateGameObject>("Internal_CreateGameObject",
                                            nabrix::kMethodAttrPrivate | nabrix::kMethodAttrHideBySig)
        .Attribute<WrapperlessIcall>()
        .ParameterAttribute<VelmoEngine::WritableAttribute>(0);
    b.Method<static_cast<nabrix::Ref<Component> (G::*)(Type*)>(&G::AddComponent)>("AddComponent")
        .Attribute<TypeInferenceRuleAttribute>(&TypeInferenceRule<Rules::TypeReferencedByFirstArgument>);
    b.Method<&G::Internal_AddComponentWithType>("Internal_AddComponentWithType",
                                                nabrix::kMethodAttrPrivate | nabrix::kMethodAttrHideBySig)
        .Attribute<WrapperlessIcall>();
    b.Method<static_cast<nabrix::Ref<Component> (G::*)(Type*)>(&G::GetComponent)>("GetComponent")
        .Attribute<WrapperlessIcall>()
        .Attribute<TypeInferenceRuleAttribute>(&TypeInferenceRule<Rules::TypeReferencedByFirstArgument>);
    b.Method<static_cast<nabrix::Ref<Component> (G::*)(Type*)>(&G::GetComponentInChildren)>(
         "GetComponentInChildren")
        .Attribute<TypeInferenceRuleAttribute>(&TypeInferenceRule<Rules::TypeReferencedByFirstArgument>);
    b.Method<static_cast<nabrix::Ref<Component> (G::*)(Type*)>(&G::GetComponentInParent)>(
         "GetComponentInParent")
        .Attribute<TypeInferenceRuleAttribute>(&TypeInferenceRule<Rules::TypeReferencedByFirstArgument>);
    b.Method<&G::GetComponentsInternal>("GetComponentsInternal",
                                        nabrix::kMethodAttrPrivate | nabrix::kMethodAttrHideBySig)
        .Attribute<WrapperlessIcall>();
    b.Method<&G::GetComponentsForListInternal>("GetComponentsForListInternal",
                                               nabrix::kMethodAttrPrivate | nabrix::kMethodAttrHideBySig)
        .Attribute<WrapperlessIcall>();
    b.Method<&G::get_transform>("get_transform").Attribute<WrapperlessIcall>();
    b.Method<&G::get_camera>("get_camera").Attribute<WrapperlessIcall>();
    b.Method<&G::get_renderer>("get_renderer").Attribute<WrapperlessIcall>();
    b.Method<&G::get_layer>("get_layer").Attribute<WrapperlessIcall>();
    b.Method<&G::set_layer>("set_layer").Attribute<WrapperlessIcall>();
    b.Method<&G::SetActive>("SetActive").Attribute<WrapperlessIcall>();
    b.Method<&G::get_activeSelf>("get_activeSelf").Attribute<WrapperlessIcall>();
    b.Method<&G::get_activeInHierarchy>("get_activeInHierarchy").Attribute<WrapperlessIcall>();
    b.Method<&G::set_isStatic>("set_isStatic").Attribute<WrapperlessIcall>();
    b.Method<&G::get_tag>("get_tag").Attribute<WrapperlessIcall>();
    b.Method<&G::CompareTag>("CompareTag").Attribute<WrapperlessIcall>();
    b.Method<&G::FindGameObjectsWithTag>("FindGameObjectsWithTag").Attribute<WrapperlessIcall>();
    b.Method<static_cast<void (G::*)(String*, System::Object*, VelmoEngine::SendMessageOptions)>(
        &G::SendMessage)>("SendMessage")
        .Attribute<WrapperlessIcall>()
        .ParameterAttribute<DefaultValueAttribute>(1, &DefaultValue<kNullText>)
        .ParameterAttribute<DefaultValueAttribute>(2, &DefaultValue<kRequireReceiverText>);
    b.Method<static_cast<void (G::*)(String*)>(&G::SendMessage)>("SendMessage").Attribute<ExcludeFromDocs>();
    b.Method<&G::Find>("Find").Attribute<WrapperlessIcall>();
    b.Method<&G::CreatePrimitive>("CreatePrimitive").Attribute<WrapperlessIcall>();
    b.Method<&G::get_gameObject>("get_gameObject");
}

void GameObject::Ctor(System::String* name)
{
    Internal_CreateGameObject(this, name);
}

void GameObject::Ctor()
{
    Internal_CreateGameObject(this, nullptr);
}

void GameObject::Ctor(System::String* name, nabrix::ArrayOf<System::Type*>* components)
{
    Internal_CreateGameObject(this, name);
    // The game object exists before a null array is noticed.
    nabrix::ArrayOf<System::Type*>* types = nabrix::Checked(components);
    for (int32_t i = 0; i < types->Length(); i++)
        Internal_AddComponentWithType((*types)[i]);
}

void GameObject::Internal_CreateGameObject(GameObject* self, System::String* name)
{
    static nabrix::InternalCall<void(GameObject*, System::String*)> icall(
        kInternalCallLookup_GameObject_Internal_CreateGameObject);
    icall(self, name);
}

nabrix::Ref<Component> GameObject::Internal_AddComponentWithType(System::Type* componentType)
{
    static nabrix::InternalCall<Component*(GameObject*, System::Type*)> icall(
        kInternalCallLookup_GameObject_Internal_AddComponentWithType);
    return icall(this, componentType);
}

nabrix::Ref<Component> GameObject::GetComponent(System::Type* type)
{
    static nabrix::InternalCall<Component*(GameObject*, System::Type*)> icall(
        kInternalCallLookup_GameObject_GetComponent);
    return icall(this, type);
}

nabrix::Ref<Component> GameObject::GetComponentInChildren(System::Type* type)
{
    if (get_activeInHierarchy())
    {
        Component* own = GetComponent(type);
        if (Object::op_Inequality(own, nullptr))
            return own;
    }
    Transform* transform = get_transform();
    if (Object::op_Equality(transform, nullptr))
        return nullptr;
    System::Collections::IEnumerator* children = transform->GetEnumerator();
    Component* found = nullptr;
    while (nabrix::CallVirtual<&System::Collections::IEnumerator::MoveNext>(children))
    {
        auto* child = nabrix::Cast<Transform>(
            nabrix::CallVirtual<&System::Collections::IEnumerator::get_Current>(children));
        found = nabrix::Checked(nabrix::Checked(child)->get_gameObject())->GetComponentInChildren(type);
        if (Object::op_Inequality(found, nullptr))
            break;
        found = nullptr;
    }
    if (auto* disposable = nabrix::As<System::IDisposable>(children))
        nabrix::CallVirtual<&System::IDisposable::Dispose>(disposable);
    return found;
}

nabrix::Ref<Component> GameObject::GetComponentInParent(System::Type* type)
{
    if (get_activeInHierarchy())
    {
        Component* own = GetComponent(type);
        if (Object::op_Inequality(own, nullptr))
            return own;
    }
    Transform* parent = nabrix::Checked(get_transform())->get_parent();
    while (Object::op_Inequality(parent, nullptr))
    {
        GameObject* gameObject = parent->get_gameObject();
        if (nabrix::Checked(gameObject)->get_activeInHierarchy())
        {
            Component* found = gameObject->GetComponent(type);
            if (Object::op_Inequality(found, nullptr))
                return found;
        }
        parent = parent->get_parent();
    }
    return nullptr;
}

nabrix::Ref<nabrix::ArrayOf<Component*>> GameObject::GetComponentsInternal(System::Type* type,
                                                                           bool isGenericTypeArray,
                                                                           bool recursive,
                                                                           bool includeInactive, bool reverse)
{
    static nabrix::InternalCall<nabrix::ArrayOf<Component*>*(GameObject*, System::Type*, int32_t, int32_t,
                                                             int32_t, int32_t)>
        icall(kInternalCallLookup_GameObject_GetComponentsInternal);
    return icall(this, type, isGenericTypeArray ? 1 : 0, recursive ? 1 : 0, includeInactive ? 1 : 0,
                 reverse ? 1 : 0);
}

void GameObject::GetComponentsForListInternal(System::Type* searchType, System::Type* listElementType,
                                              bool recursive, bool includeInactive, bool reverse,
                                              System::Object* resultList)
{
    static nabrix::InternalCall<void(GameObject*, System::Type*, System::Type*, int32_t, int32_t, int32_t,
                                     System::Object*)>
        icall(kInternalCallLookup_GameObject_GetComponentsForListInternal);
    icall(this, searchType, listElementType, recursive ? 1 : 0, includeInactive ? 1 : 0, reverse ? 1 : 0,
          resultList);
}

#define VELMO_GAMEOBJECT_GETTER_(Result, Name)                                                               \
    nabrix::ApiResult<Result> GameObject::Name()                                                             \
    {                                                                                                        \
        static nabrix::InternalCall<Result(GameObject*)> icall(kInternalCallLookup_GameObject_##Name);       \
        return icall(this);                                                                                  \
    }
VELMO_GAMEOBJECT_GETTER_(Transform*, get_transform)
VELMO_GAMEOBJECT_GETTER_(Component*, get_camera)
VELMO_GAMEOBJECT_GETTER_(Component*, get_renderer)
VELMO_GAMEOBJECT_GETTER_(int32_t, get_layer)
VELMO_GAMEOBJECT_GETTER_(bool, get_activeSelf)
VELMO_GAMEOBJECT_GETTER_(bool, get_activeInHierarchy)
VELMO_GAMEOBJECT_GETTER_(System::String*, get_tag)
#undef VELMO_GAMEOBJECT_GETTER_

void GameObject::set_layer(int32_t value)
{
    static nabrix::InternalCall<void(GameObject*, int32_t)> icall(kInternalCallLookup_GameObject_set_layer);
    icall(this, value);
}

// A managed bool crosses into native code as a 32-bit integer.
void GameObject::SetActive(bool value)
{
    static nabrix::InternalCall<void(GameObject*, int32_t)> icall(kInternalCallLookup_GameObject_SetActive);
    icall(this, value ? 1 : 0);
}

void GameObject::set_isStatic(bool value)
{
    static nabrix::InternalCall<void(GameObject*, int32_t)> icall(
        kInternalCallLookup_GameObject_set_isStatic);
    icall(this, value ? 1 : 0);
}

bool GameObject::CompareTag(System::String* tag)
{
    static nabrix::InternalCall<bool(GameObject*, System::String*)> icall(
        kInternalCallLookup_GameObject_CompareTag);
    return icall(this, tag);
}

nabrix::Ref<nabrix::ArrayOf<GameObject*>> GameObject::FindGameObjectsWithTag(System::String* tag)
{
    static nabrix::InternalCall<nabrix::ArrayOf<GameObject*>*(System::String*)> icall(
        kInternalCallLookup_GameObject_FindGameObjectsWithTag);
    return icall(tag);
}

void GameObject::SendMessage(System::String* methodName, System::Object* value, SendMessageOptions options)
{
    static nabrix::InternalCall<void(GameObject*, System::String*, System::Object*, SendMessageOptions)>
        icall(kInternalCallLookup_GameObject_SendMessage);
    icall(this, methodName, value, options);
}

nabrix::Ref<GameObject> GameObject::Find(System::String* name)
{
    static nabrix::InternalCall<GameObject*(System::String*)> icall(kInternalCallLookup_GameObject_Find);
    return icall(name);
}

nabrix::Ref<GameObject> GameObject::CreatePrimitive(PrimitiveType type)
{
    static nabrix::InternalCall<GameObject*(int32_t)> icall(kInternalCallLookup_GameObject_CreatePrimitive);
    return icall((int32_t)type);
}
