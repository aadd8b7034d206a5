/*
 * Gives scripts access to asset loading, object searches and unloading, and to the request object
 * of a single asset. The Resources methods are static and pass their arguments to engine calls
 * held in function-local statics. The path-only Load and ResourceRequest's asset getter have no
 * engine call of their own: both end in the two-argument Load, so a change there affects all
 * three.
 */
#include "Managed/VelmoEngine/Resources.h"

#include "Managed/VelmoEngine/ScriptAttributes.h"
#include "Managed/VelmoEngine/WrapperlessIcall.h"
#include "Runtime/Scripting/InternalCallList.h"

using VelmoEngine::ResourceRequest;
using VelmoEngine::Resources;
using VelmoEngine::WrapperlessIcall;
using VelmoEngineInternal::TypeInferenceRule;
using VelmoEngineInternal::TypeInferenceRuleAttribute;
using Rules = VelmoEngineInternal::TypeInferenceRules;

NABRIX_DEFINE_CLASS(Resources, System::Object, "VelmoEngine", "VelmoEngine", "Resources")
{
    // Abstract and sealed together are how .NET metadata expresses a static class: it can be
    // neither instantiated nor derived from.
    b.Flags(nabrix::kTypeAttrAbstract | nabrix::kTypeAttrSealed);
    // Load is overloaded, so the cast is needed to select which address is registered. The
    // inference rule names the second argument because the type follows the path here;
    // GetBuiltinResource takes the type first and therefore uses the first-argument rule.
    b.Method<static_cast<nabrix::Ref<VelmoEngine::Object> (*)(System::String*, System::Type*)>(
        &Resources::Load)>("Load")
        .Attribute<WrapperlessIcall>()
        .Attribute<TypeInferenceRuleAttribute>(&TypeInferenceRule<Rules::TypeReferencedBySecondArgument>);
    b.Method<static_cast<nabrix::Ref<VelmoEngine::Object> (*)(System::String*)>(&Resources::Load)>("Load");
    // The array rule tells tools that the result is an array of the requested type, not a single
    // object of it.
    b.Method<&Resources::FindObjectsOfTypeAll>("FindObjectsOfTypeAll")
        .Attribute<WrapperlessIcall>()
        .Attribute<TypeInferenceRuleAttribute>(
            &TypeInferenceRule<Rules::ArrayOfTypeReferencedByFirstArgument>);
    b.Method<&Resources::GetBuiltinResource>("GetBuiltinResource")
        .Attribute<WrapperlessIcall>()
        .Attribute<TypeInferenceRuleAttribute>(&TypeInferenceRule<Rules::TypeReferencedByFirstArgument>);
    b.Method<&Resources::UnloadAsset>("UnloadAsset").Attribute<WrapperlessIcall>();
    b.Method<&Resources::UnloadUnusedAssets>("UnloadUnusedAssets").Attribute<WrapperlessIcall>();
}

NABRIX_DEFINE_CLASS(ResourceRequest, VelmoEngine::AsyncOperation, "VelmoEngine", "VelmoEngine",
                    "ResourceRequest")
{
    // Private in the metadata, though open to C++ code. The constructor body is empty, so path and
    // type have to be stored by whoever prepares the request before the asset is read.
    b.Field<&ResourceRequest::m_Path>("m_Path", nabrix::kFieldAttrPrivate);
    b.Field<&ResourceRequest::m_Type>("m_Type", nabrix::kFieldAttrPrivate);
    b.Constructor<&ResourceRequest::Ctor>();
    b.Method<&ResourceRequest::get_asset>("get_asset");
}

nabrix::Ref<VelmoEngine::Object> Resources::Load(System::String* path, System::Type* systemTypeInstance)
{
    static nabrix::InternalCall<VelmoEngine::Object*(System::String*, System::Type*)> icall(
        kInternalCallLookup_Resources_Load);
    return icall(path, systemTypeInstance);
}

// Supplies the root Object class as the type, so the class filter lets any asset class through.
// Load("a") therefore acts as Load("a", typeof(Object)) and returns the first match under that
// path.
nabrix::Ref<VelmoEngine::Object> Resources::Load(System::String* path)
{
    return Load(path, static_cast<System::Type*>(nabrix::GetSystemType(VelmoEngine::Object::StaticClass())));
}

nabrix::Ref<nabrix::ArrayOf<VelmoEngine::Object*>> Resources::FindObjectsOfTypeAll(System::Type* type)
{
    static nabrix::InternalCall<nabrix::ArrayOf<VelmoEngine::Object*>*(System::Type*)> icall(
        kInternalCallLookup_Resources_FindObjectsOfTypeAll);
    return icall(type);
}

nabrix::Ref<VelmoEngine::Object> Resources::GetBuiltinResource(System::Type* type, System::String* path)
{
    static nabrix::InternalCall<VelmoEngine::Object*(System::Type*, System::String*)> icall(
        kInternalCallLookup_Resources_GetBuiltinResource);
    return icall(type, path);
}

void Resources::UnloadAsset(VelmoEngine::Object* assetToUnload)
{
    static nabrix::InternalCall<void(VelmoEngine::Object*)> icall(kInternalCallLookup_Resources_UnloadAsset);
    icall(assetToUnload);
}

nabrix::Ref<VelmoEngine::AsyncOperation> Resources::UnloadUnusedAssets()
{
    static nabrix::InternalCall<VelmoEngine::AsyncOperation*()> icall(
        kInternalCallLookup_Resources_UnloadUnusedAssets);
    return icall();
}

// Nothing is cached: each read runs the full lookup again with the stored path and type, so
// callers that need the asset repeatedly should keep the result. A missing type raises just as it
// does in Load.
nabrix::Ref<VelmoEngine::Object> ResourceRequest::get_asset()
{
    return Resources::Load(m_Path.Get(), m_Type.Get());
}
