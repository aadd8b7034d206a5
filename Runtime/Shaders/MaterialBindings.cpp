// The internal calls of VelmoEngine.Material: a copy of another material,
// and the named float properties of its sheet.
#include "Runtime/Scripting/InternalCallList.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingObjectUnwrap.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material.h"

#include <string>

namespace
{
FastPropertyName PropertyOf(ScriptingStringPtr name)
{
    // The local owns the UTF-8 bytes, so the pointer from c_str() stays valid while FromString
    // reads it. The id is looked up again on each call from a script; nothing is kept here between
    // calls.
    const std::string text = ScriptingStringToUtf8(name);
    return FastPropertyName::FromString(text.c_str());
}

void Material_CUSTOM_Internal_CreateWithMaterial(ScriptingObjectPtr mono, ScriptingObjectPtr source)
{
    // A missing source raises NullReferenceException before anything is made.
    Material* original = GetNativeObjectFromWrapper<Material>(source);
    // The 0 is the hideFlags argument, so no hide flags are requested for the copy.
    Material* material = Material::CreateWithMaterial(original, 0);
    // The wrapper exists before its native object does. Binding comes last, once the copy is made,
    // so that later calls that unwrap this wrapper reach the new material.
    BindScriptingWrapper(mono, material);
}

bool Material_CUSTOM_HasProperty(ScriptingObjectPtr self, ScriptingStringPtr propertyName)
{
    return GetNativeObjectFromWrapper<Material>(self)->HasProperty(PropertyOf(propertyName));
}

// The value is passed on as it came, with no range check or conversion here.
void Material_CUSTOM_SetFloat(ScriptingObjectPtr self, ScriptingStringPtr propertyName, float value)
{
    GetNativeObjectFromWrapper<Material>(self)->SetFloat(PropertyOf(propertyName), value);
}
} // namespace

VELMO_INTERNAL_CALL_REGISTRATION(Material_Internal_CreateWithMaterial,
                                 Material_CUSTOM_Internal_CreateWithMaterial)
VELMO_INTERNAL_CALL_REGISTRATION(Material_HasProperty, Material_CUSTOM_HasProperty)
VELMO_INTERNAL_CALL_REGISTRATION(Material_SetFloat, Material_CUSTOM_SetFloat)
