#pragma once
// VelmoEngine.Object: the managed wrapper of an engine object. The wrapper
// only stands for the native object, which it reaches through
// m_VelmoRuntimeReferenceData; a wrapper whose native object is gone counts
// as null in every comparison.
#include "Platform/Nabrix/Corlib/Corlib.h"

namespace VelmoEngine
{
enum class HideFlags : int32_t
{
    None = 0,
    HideInHierarchy = 1,
    HideInInspector = 2,
    DontSave = 4,
    NotEditable = 8,
    HideAndDontSave = 13,
};

// Read in place by native code: the identifier and, while it lives, the
// native object.
struct ReferenceData
{
    NABRIX_CLASS_BODY(ReferenceData);
    int32_t instanceID;
    void* cachedPtr;
};

struct Resources;
struct Vector3;
struct Quaternion;

struct Object : System::Object
{
    NABRIX_CLASS_BODY(Object);
    ReferenceData m_VelmoRuntimeReferenceData;

    void Ctor() {}
    int32_t GetInstanceID() { return m_VelmoRuntimeReferenceData.instanceID; }
    int32_t GetHashCode() { return m_VelmoRuntimeReferenceData.instanceID; }
    bool Equals(System::Object* o);
    System::String* ToString();

    static bool CompareBaseObjects(Object* lhs, Object* rhs) { return CompareBaseObjectsInternal(lhs, rhs); }
    static bool op_Equality(Object* x, Object* y) { return CompareBaseObjectsInternal(x, y); }
    static bool op_Inequality(Object* x, Object* y) { return !CompareBaseObjectsInternal(x, y); }
    // The truth test of a reference: false for null and for a destroyed object.
    static bool op_Implicit(Object* exists) { return !CompareBaseObjectsInternal(exists, nullptr); }
    static bool CompareBaseObjectsInternal(Object* lhs, Object* rhs);

    nabrix::Ref<System::String> get_name();
    void set_name(System::String* value);
    void set_hideFlags(HideFlags value);

    // Destroyed at the first due delayed-call pass after t seconds, never
    // inside the call; null or a destroyed object does nothing.
    static void Destroy(Object* obj, float t);
    static void Destroy(Object* obj) { Destroy(obj, 0.0f); }
    static void DestroyImmediate(Object* obj, bool allowDestroyingAssets);
    static void DestroyImmediate(Object* obj) { DestroyImmediate(obj, false); }

    static nabrix::Ref<nabrix::ArrayOf<Object*>> FindObjectsOfType(System::Type* type);
    // The first of FindObjectsOfType, or null.
    static nabrix::Ref<Object> FindObjectOfType(System::Type* type);
    static nabrix::Ref<nabrix::ArrayOf<Object*>> FindObjectsOfTypeIncludingAssets(System::Type* type);
    // A copy named "<name>(Clone)": a game object or component with its whole
    // game object and hierarchy, any other object alone. A null original
    // throws ArgumentException "The thing you want to instantiate is null.".
    static nabrix::Ref<Object> Instantiate(Object* original);
    // The same, the copy's transform placed at the world position and
    // rotation ("The prefab you want to instantiate is null." for null).
    static nabrix::Ref<Object> Instantiate(Object* original, Vector3 position, Quaternion rotation);
    static nabrix::Ref<Object> Internal_CloneSingle(Object* data);
    static nabrix::Ref<Object> Internal_InstantiateSingle(Object* data, Vector3 pos, Quaternion rot);
    static nabrix::Ref<Object> INTERNAL_CALL_Internal_InstantiateSingle(Object* data, Vector3& pos,
                                                                        Quaternion& rot);
    // Kept across level loads; null or a destroyed object does nothing.
    static void DontDestroyOnLoad(Object* target);
    // A null argument throws System.ArgumentException with the message; a
    // destroyed object's wrapper passes.
    static void CheckNullArgument(System::Object* arg, System::String* message);

    // ---- generic access ----
    template <class T> static nabrix::Ref<T> FindObjectOfType()
    {
        return nabrix::Cast<T>(
            FindObjectOfType(static_cast<System::Type*>(nabrix::GetSystemType(T::StaticClass()))));
    }
    // Resources.ConvertObjects of the non-generic result (Resources.h).
    template <class T, class R = Resources> static nabrix::Ref<nabrix::ArrayOf<T*>> FindObjectsOfType()
    {
        return R::template ConvertObjects<T>(
            FindObjectsOfType(static_cast<System::Type*>(nabrix::GetSystemType(T::StaticClass()))));
    }
};
} // namespace VelmoEngine

NABRIX_DECLARE_ENUM(VelmoEngine::HideFlags);
