#pragma once
// VelmoEngine.Component, the managed face of a component, and
// VelmoEngine.Behaviour, a component that can be enabled and disabled.
#include "Managed/VelmoEngine/Object.h"
#include "Platform/Nabrix/Corlib/List.h"

namespace VelmoEngine
{
struct GameObject;
struct Transform;

// The System.Type of a managed class (typeof(T) of a generic member).
template <class T> nabrix::Ref<System::Type> TypeOf()
{
    return static_cast<System::Type*>(nabrix::GetSystemType(T::StaticClass()));
}

struct Component : Object
{
    NABRIX_CLASS_BODY(Component);
    void Ctor() {}

    // Every internal call of a component needs its game object: one that is
    // not attached raises VelmoException "The component is not attached to
    // any game object!" (gameObject itself gives null instead).
    nabrix::Ref<Transform> get_transform() { return InternalGetTransform(); }
    nabrix::Ref<Transform> InternalGetTransform();
    nabrix::Ref<GameObject> get_gameObject() { return InternalGetGameObject(); }
    nabrix::Ref<GameObject> InternalGetGameObject();

    // The shortcuts: the first such component of the game object, or null.
    nabrix::Ref<Component> get_rigidbody();
    nabrix::Ref<Component> get_rigidbody2D();
    nabrix::Ref<Component> get_camera();
    nabrix::Ref<Component> get_renderer();
    nabrix::Ref<Component> get_audio();
    nabrix::Ref<Component> get_collider();
    nabrix::Ref<Component> get_collider2D();

    nabrix::Ref<Component> GetComponent(System::Type* type);
    nabrix::Ref<Component> GetComponentInChildren(System::Type* t);
    nabrix::Ref<Component> GetComponentInParent(System::Type* t);
    nabrix::Ref<nabrix::ArrayOf<Component*>> GetComponentsWithCorrectReturnType(System::Type* type);
    void GetComponentsForListInternal(System::Type* searchType, System::Type* listElementType, bool recursive,
                                      bool includeInactive, System::Object* resultList);
    void GetComponents(System::Type* type, System::Collections::Generic::List<Component*>* results);
    bool CompareTag(System::String* tag);

    // ---- generic access: typeof(T), the member above, the result as T ----
    template <class T> nabrix::Ref<T> GetComponent() { return nabrix::As<T>(GetComponent(TypeOf<T>())); }
    template <class T> nabrix::Ref<T> GetComponentInChildren()
    {
        return nabrix::Cast<T>(GetComponentInChildren(TypeOf<T>()));
    }
    template <class T> nabrix::Ref<T> GetComponentInParent()
    {
        return nabrix::Cast<T>(GetComponentInParent(TypeOf<T>()));
    }
    template <class T> nabrix::Ref<nabrix::ArrayOf<T*>> GetComponents()
    {
        return nabrix::Cast<nabrix::ArrayOf<T*>>(GetComponentsWithCorrectReturnType(TypeOf<T>()));
    }
    template <class T> void GetComponents(System::Collections::Generic::List<T*>* results)
    {
        GetComponentsForListInternal(TypeOf<T>(), TypeOf<T>(), false, true, results);
    }
    template <class T> void GetComponentsInChildren(System::Collections::Generic::List<T*>* results)
    {
        GetComponentsInChildren<T>(false, results);
    }
    template <class T>
    void GetComponentsInChildren(bool includeInactive, System::Collections::Generic::List<T*>* result)
    {
        GetComponentsInChildrenOfGameObject(TypeOf<T>(), includeInactive, result);
    }

private:
    // gameObject.GetComponentsInChildren<T>(includeInactive, result); a
    // component without game object raises NullReferenceException.
    void GetComponentsInChildrenOfGameObject(System::Type* type, bool includeInactive,
                                             System::Object* result);
};

struct Behaviour : Component
{
    NABRIX_CLASS_BODY(Behaviour);
    void Ctor() {}
    bool get_enabled();
    // A change adds the behaviour to its managers when it is now enabled on an
    // active game object, and removes it otherwise.
    void set_enabled(bool value);
    // Enabled and its game object active in the hierarchy.
    bool get_isActiveAndEnabled();
};
} // namespace VelmoEngine
