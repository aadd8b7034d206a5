#include "Managed/VelmoEngine/AssetBundle.h"

#include "Managed/VelmoEngine/ScriptAttributes.h"
#include "Managed/VelmoEngine/WrapperlessIcall.h"
#include "Runtime/Scripting/InternalCallList.h"

using VelmoEngine::AssetBundle;
using VelmoEngine::AssetBundleCreateRequest;
using VelmoEngine::AssetBundleRequest;
using VelmoEngine::WrapperlessIcall;
using VelmoEngineInternal::TypeInferenceRule;
using VelmoEngineInternal::TypeInferenceRuleAttribute;
using Rules = VelmoEngineInternal::TypeInferenceRules;

NABRIX_DEFINE_CLASS(AssetBundle, VelmoEngine::Object, "VelmoEngine", "VelmoEngine", "AssetBundle")
{
    b.Flags(nabrix::kTypeAttrSealed);
    b.Constructor<&AssetBundle::Ctor>();
    b.Method<&AssetBundle::get_mainAsset>("get_mainAsset").Attribute<WrapperlessIcall>();
    b.Method<&AssetBundle::Load>("Load").Attribute<WrapperlessIcall>().Attribute<TypeInferenceRuleAttribute>(
        &TypeInferenceRule<Rules::TypeReferencedBySecondArgument>);
    b.Method<&AssetBundle::Unload>("Unload").Attribute<WrapperlessIcall>();
}

NABRIX_DEFINE_CLASS(AssetBundleRequest, VelmoEngine::AsyncOperation, "VelmoEngine", "VelmoEngine",
                    "AssetBundleRequest")
{
    b.Field<&AssetBundleRequest::m_AssetBundle>("m_AssetBundle", nabrix::kFieldAttrPrivate);
    b.Field<&AssetBundleRequest::m_Path>("m_Path", nabrix::kFieldAttrPrivate);
    b.Field<&AssetBundleRequest::m_Type>("m_Type", nabrix::kFieldAttrPrivate);
    b.Constructor<&AssetBundleRequest::Ctor>();
    b.Method<&AssetBundleRequest::get_asset>("get_asset");
}

NABRIX_DEFINE_CLASS(AssetBundleCreateRequest, VelmoEngine::AsyncOperation, "VelmoEngine", "VelmoEngine",
                    "AssetBundleCreateRequest")
{
    b.Constructor<&AssetBundleCreateRequest::Ctor>();
    b.Method<&AssetBundleCreateRequest::get_assetBundle>("get_assetBundle").Attribute<WrapperlessIcall>();
    b.Method<&AssetBundleCreateRequest::DisableCompatibilityChecks>("DisableCompatibilityChecks")
        .Attribute<WrapperlessIcall>();
}

nabrix::Ref<VelmoEngine::Object> AssetBundle::get_mainAsset()
{
    static nabrix::InternalCall<VelmoEngine::Object*(AssetBundle*)> icall(
        kInternalCallLookup_AssetBundle_get_mainAsset);
    return icall(this);
}

nabrix::Ref<VelmoEngine::Object> AssetBundle::Load(System::String* name, System::Type* type)
{
    static nabrix::InternalCall<VelmoEngine::Object*(AssetBundle*, System::String*, System::Type*)> icall(
        kInternalCallLookup_AssetBundle_Load);
    return icall(this, name, type);
}

void AssetBundle::Unload(bool unloadAllLoadedObjects)
{
    static nabrix::InternalCall<void(AssetBundle*, int32_t)> icall(kInternalCallLookup_AssetBundle_Unload);
    icall(this, unloadAllLoadedObjects ? 1 : 0);
}

nabrix::Ref<VelmoEngine::Object> AssetBundleRequest::get_asset()
{
    if (m_AssetBundle.Get() == nullptr)
        nabrix::RaiseNullReference();
    return m_AssetBundle->Load(m_Path.Get(), m_Type.Get());
}

nabrix::Ref<AssetBundle> AssetBundleCreateRequest::get_assetBundle()
{
    static nabrix::InternalCall<AssetBundle*(AssetBundleCreateRequest*)> icall(
        kInternalCallLookup_AssetBundleCreateRequest_get_assetBundle);
    return icall(this);
}

void AssetBundleCreateRequest::DisableCompatibilityChecks()
{
    static nabrix::InternalCall<void(AssetBundleCreateRequest*)> icall(
        kInternalCallLookup_AssetBundleCreateRequest_DisableCompatibilityChecks);
    icall(this);
}
