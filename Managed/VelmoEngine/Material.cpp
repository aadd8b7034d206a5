#include "Managed/VelmoEngine/Material.h"

#include "Managed/VelmoEngine/WrapperlessIcall.h"
#include "Runtime/Scripting/InternalCallList.h"

using VelmoEngine::Material;
using VelmoEngine::Texture;
using VelmoEngine::Texture2D;

NABRIX_DEFINE_CLASS(Material, VelmoEngine::Object, "VelmoEngine", "VelmoEngine", "Material")
{
    using M = Material;
    b.Constructor<&M::Ctor>();
    b.Method<&M::Internal_CreateWithMaterial>("Internal_CreateWithMaterial", nabrix::kMethodAttrPrivate)
        .Attribute<VelmoEngine::WrapperlessIcall>();
    b.Method<&M::HasProperty>("HasProperty").Attribute<VelmoEngine::WrapperlessIcall>();
    b.Method<&M::SetFloat>("SetFloat").Attribute<VelmoEngine::WrapperlessIcall>();
    b.Method<&M::SetInt>("SetInt");
    b.Method<&Material::get_mainTexture>("get_mainTexture").Attribute<VelmoEngine::WrapperlessIcall>();
}

void Material::Ctor(Material* source)
{
    Internal_CreateWithMaterial(this, source);
}

void Material::Internal_CreateWithMaterial(Material* mono, Material* source)
{
    static nabrix::InternalCall<void(Material*, Material*)> icall(
        kInternalCallLookup_Material_Internal_CreateWithMaterial);
    icall(mono, source);
}

bool Material::HasProperty(System::String* propertyName)
{
    static nabrix::InternalCall<bool(Material*, System::String*)> icall(
        kInternalCallLookup_Material_HasProperty);
    return icall(this, propertyName);
}

void Material::SetFloat(System::String* propertyName, float value)
{
    static nabrix::InternalCall<void(Material*, System::String*, float)> icall(
        kInternalCallLookup_Material_SetFloat);
    icall(this, propertyName, value);
}

Texture* Material::get_mainTexture()
{
    static nabrix::InternalCall<Texture*(Material*)> icall(kInternalCallLookup_Material_get_mainTexture);
    return icall(this);
}

NABRIX_DEFINE_CLASS(Texture, VelmoEngine::Object, "VelmoEngine", "VelmoEngine", "Texture")
{
    b.Virtual<&Texture::get_width>("get_width");
    b.Virtual<&Texture::get_height>("get_height");
    b.Method<&Texture::Internal_GetWidth>("Internal_GetWidth", nabrix::kMethodAttrPrivate)
        .Attribute<VelmoEngine::WrapperlessIcall>();
    b.Method<&Texture::Internal_GetHeight>("Internal_GetHeight", nabrix::kMethodAttrPrivate)
        .Attribute<VelmoEngine::WrapperlessIcall>();
}

int32_t Texture::Internal_GetWidth(Texture* texture)
{
    static nabrix::InternalCall<int32_t(Texture*)> icall(kInternalCallLookup_Texture_Internal_GetWidth);
    return icall(texture);
}

int32_t Texture::Internal_GetHeight(Texture* texture)
{
    static nabrix::InternalCall<int32_t(Texture*)> icall(kInternalCallLookup_Texture_Internal_GetHeight);
    return icall(texture);
}

NABRIX_DEFINE_CLASS(Texture2D, VelmoEngine::Texture, "VelmoEngine", "VelmoEngine", "Texture2D")
{
    b.Method<&Texture2D::get_whiteTexture>("get_whiteTexture").Attribute<VelmoEngine::WrapperlessIcall>();
    b.Method<&Texture2D::GetPixelBilinear>("GetPixelBilinear").Attribute<VelmoEngine::WrapperlessIcall>();
}

VelmoEngine::Color Texture2D::GetPixelBilinear(float u, float v)
{
    static nabrix::InternalCall<Color(Texture2D*, float, float)> icall(
        kInternalCallLookup_Texture2D_GetPixelBilinear);
    return icall(this, u, v);
}

Texture2D* Texture2D::get_whiteTexture()
{
    static nabrix::InternalCall<Texture2D*()> icall(kInternalCallLookup_Texture2D_get_whiteTexture);
    return icall();
}
