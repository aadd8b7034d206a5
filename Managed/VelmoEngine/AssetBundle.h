#pragma once
// VelmoEngine.AssetBundle: the bundle a finished download of an asset bundle
// gives (WWW.assetBundle): its assets by name and type, its main asset, and
// its unloading. VelmoEngine.AssetBundleRequest and
// AssetBundleCreateRequest are the requests for them.
#include "Managed/VelmoEngine/Object.h"
#include "Managed/VelmoEngine/YieldInstructions.h"

namespace VelmoEngine
{
struct AssetBundle : Object
{
    NABRIX_CLASS_BODY(AssetBundle);
    void Ctor() {}
    // Loads the main asset's dependencies first; null when it has none.
    nabrix::Ref<VelmoEngine::Object> get_mainAsset();
    // The first asset of the name (any letter case) of the type, or a
    // component of it on a stored game object; null when none. A null type
    // throws NullReferenceException "(null)".
    nabrix::Ref<VelmoEngine::Object> Load(System::String* name, System::Type* type);
    // With true also the objects loaded from the bundle go.
    void Unload(bool unloadAllLoadedObjects);
};

struct AssetBundleRequest : AsyncOperation
{
    NABRIX_CLASS_BODY(AssetBundleRequest);
    nabrix::Ref<AssetBundle> m_AssetBundle;
    nabrix::Ref<System::String> m_Path;
    nabrix::Ref<System::Type> m_Type;
    void Ctor() {}
    // m_AssetBundle.Load(m_Path, m_Type).
    nabrix::Ref<VelmoEngine::Object> get_asset();
};

struct AssetBundleCreateRequest : AsyncOperation
{
    NABRIX_CLASS_BODY(AssetBundleCreateRequest);
    void Ctor() {}
    nabrix::Ref<AssetBundle> get_assetBundle();
    void DisableCompatibilityChecks();
};
} // namespace VelmoEngine
