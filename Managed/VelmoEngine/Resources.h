#pragma once
// VelmoEngine.Resources: assets of the build's resources folders by path,
// every live object of a type, the engine's built-in resources and the
// unloading of assets; VelmoEngine.ResourceRequest, the request for one such
// asset.
#include "Managed/VelmoEngine/Object.h"
#include "Managed/VelmoEngine/YieldInstructions.h"

namespace VelmoEngine
{
struct Resources : System::Object
{
    NABRIX_CLASS_BODY(Resources);

    // The first asset stored under the path (ASCII case ignored) whose class
    // is the type or derives from it, or the first component of the type on
    // a game object stored there; null when none. A null type throws
    // NullReferenceException "(null)".
    static nabrix::Ref<VelmoEngine::Object> Load(System::String* path, System::Type* systemTypeInstance);
    static nabrix::Ref<VelmoEngine::Object> Load(System::String* path);
    // Every live object of the type, also assets, inactive and unsaved ones.
    static nabrix::Ref<nabrix::ArrayOf<VelmoEngine::Object*>> FindObjectsOfTypeAll(System::Type* type);
    // An engine built-in resource by file name and type; an empty path throws
    // ArgumentException "Invalid path".
    static nabrix::Ref<VelmoEngine::Object> GetBuiltinResource(System::Type* type, System::String* path);
    // Frees the asset now; its file identity stays, so a later use loads it
    // again. Null or a destroyed object does nothing.
    static void UnloadAsset(VelmoEngine::Object* assetToUnload);
    // Queues the collection of assets nothing references; a coroutine may
    // wait for the returned operation.
    static nabrix::Ref<AsyncOperation> UnloadUnusedAssets();

    // Null stays null; otherwise a new T[] of the same length, every element
    // cast (an element that is not a T raises InvalidCastException).
    template <class T>
    static nabrix::Ref<nabrix::ArrayOf<T*>> ConvertObjects(nabrix::ArrayOf<VelmoEngine::Object*>* rawObjects)
    {
        if (rawObjects == nullptr)
            return nullptr;
        nabrix::ArrayOf<T*>* converted = nabrix::ArrayOf<T*>::New(rawObjects->Length());
        for (int32_t i = 0; i < rawObjects->Length(); i++)
            (*converted)[i] = nabrix::Cast<T>((*rawObjects)[i]);
        return converted;
    }
};

struct ResourceRequest : AsyncOperation
{
    NABRIX_CLASS_BODY(ResourceRequest);
    nabrix::Ref<System::String> m_Path;
    nabrix::Ref<System::Type> m_Type;

    void Ctor() {}
    // Resources.Load(m_Path, m_Type).
    nabrix::Ref<VelmoEngine::Object> get_asset();
};
} // namespace VelmoEngine
