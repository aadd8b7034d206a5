#pragma once
// VelmoEngine.GameObject: the managed face of a game object. Scripts create
// game objects, add and find components, read and set layer, tag and
// activity, find game objects by name and tag and send messages to the
// scripts of a game object.
#include "Managed/VelmoEngine/Component.h"

namespace VelmoEngine
{
enum class SendMessageOptions : int32_t
{
    RequireReceiver = 0,
    DontRequireReceiver = 1,
};

enum class PrimitiveType : int32_t
{
    Sphere = 0,
    Capsule = 1,
    Cylinder = 2,
    Cube = 3,
    Plane = 4,
    Quad = 5,
};
} // namespace VelmoEngine

NABRIX_DECLARE_ENUM(VelmoEngine::SendMessageOptions);
NABRIX_DECLARE_ENUM(VelmoEngine::PrimitiveType);

namespace VelmoEngine
{
struct GameObject : Object
{
    NABRIX_CLASS_BODY(GameObject);

    // A new active game object with a Transform ("New Game Object" without a
    // name); the components of the array are added in order, null elements
    // adding nothing.
    void Ctor(System::String* name);
    void Ctor();
    void Ctor(System::String* name, nabrix::ArrayOf<System::Type*>* components);
    static void Internal_CreateGameObject(GameObject* self, System::String* name);

    // A refusal is logged with the game object and gives null.
    nabrix::Ref<Component> AddComponent(System::Type* componentType)
    {
        return Internal_AddComponentWithType(componentType);
    }
    nabrix::Ref<Component> Internal_AddComponentWithType(System::Type* componentType);

    nabrix::Ref<Component> GetComponent(System::Type* type);
    // Depth first, the game object before its children; inactive game
    // objects contribute nothing.
    nabrix::Ref<Component> GetComponentInChildren(System::Type* type);
    // The game object, then its parents, nearest first.
    nabrix::Ref<Component> GetComponentInParent(System::Type* type);
    nabrix::Ref<nabrix::ArrayOf<Component*>> GetComponentsInternal(System::Type* type,
                                                                   bool isGenericTypeArray, bool recursive,
                                                                   bool includeInactive, bool reverse);
    void GetComponentsForListInternal(System::Type* searchType, System::Type* listElementType, bool recursive,
                                      bool includeInactive, bool reverse, System::Object* resultList);

    nabrix::Ref<Transform> get_transform();
    nabrix::Ref<Component> get_camera();
    nabrix::Ref<Component> get_renderer();
    int32_t get_layer();
    // Outside 0 to 31: an error is logged and the layer stays.
    void set_layer(int32_t value);
    void SetActive(bool value);
    bool get_activeSelf();
    bool get_activeInHierarchy();
    void set_isStatic(bool value);
    // A tag with no name raises VelmoException "GameObject has undefined tag!".
    nabrix::Ref<System::String> get_tag();
    // A tag name the tag manager does not know raises VelmoException
    // "Tag: <name> is not defined!".
    bool CompareTag(System::String* tag);
    // The active game objects with the tag (never untagged ones).
    static nabrix::Ref<nabrix::ArrayOf<GameObject*>> FindGameObjectsWithTag(System::String* tag);
    // Calls the method of that name on every script of the game object when
    // it is active; the options change nothing (no receiver is no error).
    void SendMessage(System::String* methodName, System::Object* value, SendMessageOptions options);
    void SendMessage(System::String* methodName)
    {
        SendMessage(methodName, nullptr, SendMessageOptions::RequireReceiver);
    }
    // An active game object by name or "/"-separated path; a leading "/"
    // matches root objects only.
    static nabrix::Ref<GameObject> Find(System::String* name);
    // A new primitive with its mesh, collider and renderer; null for a type
    // outside the enumeration.
    static nabrix::Ref<GameObject> CreatePrimitive(PrimitiveType type);
    nabrix::Ref<GameObject> get_gameObject() { return this; }

    // ---- generic access ----
    template <class T> nabrix::Ref<T> GetComponent() { return nabrix::As<T>(GetComponent(TypeOf<T>())); }
    template <class T> nabrix::Ref<T> AddComponent() { return nabrix::As<T>(AddComponent(TypeOf<T>())); }
    template <class T> nabrix::Ref<T> GetComponentInChildren()
    {
        return nabrix::As<T>(GetComponentInChildren(TypeOf<T>()));
    }
    template <class T> nabrix::Ref<T> GetComponentInParent()
    {
        return nabrix::As<T>(GetComponentInParent(TypeOf<T>()));
    }
    template <class T> nabrix::Ref<nabrix::ArrayOf<T*>> GetComponentsInChildren()
    {
        return GetComponentsInChildren<T>(false);
    }
    template <class T> nabrix::Ref<nabrix::ArrayOf<T*>> GetComponentsInChildren(bool includeInactive)
    {
        return nabrix::Cast<nabrix::ArrayOf<T*>>(
            GetComponentsInternal(TypeOf<T>(), true, true, includeInactive, false));
    }
    template <class T> void GetComponents(System::Collections::Generic::List<T*>* results)
    {
        GetComponentsForListInternal(TypeOf<T>(), TypeOf<T>(), false, true, false, results);
    }
    template <class T>
    void GetComponentsInChildren(bool includeInactive, System::Collections::Generic::List<T*>* results)
    {
        GetComponentsForListInternal(TypeOf<T>(), TypeOf<T>(), true, includeInactive, false, results);
    }
    template <class T>
    void GetComponentsInParent(bool includeInactive, System::Collections::Generic::List<T*>* results)
    {
        GetComponentsForListInternal(TypeOf<T>(), TypeOf<T>(), true, includeInactive, true, results);
    }
};
} // namespace VelmoEngine
