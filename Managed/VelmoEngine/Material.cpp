/*
 * Gives scripts their shader and material calls as a thin layer over the engine. Small wrappers
 * written out in full supply a property name, turn a name into an ID or pass an argument by
 * reference; the bodies made by the macro look up an engine function and forward to it. A by-name
 * call mostly runs from the name through PropertyToID to the engine, while texture offset, texture
 * scale and buffer calls carry the name all the way. No property value is kept on this side, so
 * reads and writes both cross into the engine.
 */
#include "Managed/VelmoEngine/Material.h"

#include "Managed/VelmoEngine/Graphics.h"
#include "Managed/VelmoEngine/WrapperlessIcall.h"
#include "Runtime/Scripting/InternalCallList.h"

using System::String;
using VelmoEngine::Color;
using VelmoEngine::Material;
using VelmoEngine::Matrix4x4;
using VelmoEngine::Shader;
using VelmoEngine::Texture;
using VelmoEngine::Vector2;
using VelmoEngine::Vector4;
using VelmoEngine::WrapperlessIcall;

namespace
{
// The string is asked for on each call and no pointer to it is kept in a static. The main
// texture's getter, setter and scale setter share it, so they address the same property.
String* MainTexName()
{
    return nabrix::StringNewUtf8("_MainTex");
}
} // namespace

// The quoted strings are the managed names and the member pointers are the code behind them, so
// renaming a C++ member must leave its string as it is.
NABRIX_DEFINE_CLASS(Shader, VelmoEngine::Object, "VelmoEngine", "VelmoEngine", "Shader")
{
    using S = Shader;
    b.Flags(nabrix::kTypeAttrSealed);
    b.Method<&S::Find>("Find").Attribute<WrapperlessIcall>();
    b.Method<&S::get_isSupported>("get_isSupported").Attribute<WrapperlessIcall>();
    b.Method<&S::PropertyToID>("PropertyToID").Attribute<WrapperlessIcall>();
}

// Defines a member that only forwards. The lookup object is a function-local static, built on the
// first call and reused afterwards. Its argument is pasted together from class and member without
// parameter types: Material and SetFloat give kInternalCallLookup_Material_SetFloat. Two overloads
// would share that name, so only one overload of a member can be defined this way; for the
// overloaded members here it is the ID form. Signature has to match Args, with the receiver first
// where there is one.
#define VELMO_MATERIAL_ICALL_(Class, Return, Member, Params, Args, Signature)                                \
    nabrix::ApiResult<Return> Class::Member Params                                                           \
    {                                                                                                        \
        static nabrix::InternalCall<Signature> icall(kInternalCallLookup_##Class##_##Member);                \
        return icall Args;                                                                                   \
    }
// The header declares Find as returning Ref<Shader>, so ApiResult<Shader*> has to be that same
// type for this definition to match. Find and PropertyToID are static and pass no receiver, while
// get_isSupported passes this.
VELMO_MATERIAL_ICALL_(Shader, Shader*, Find, (String * name), (name), Shader*(String*))
VELMO_MATERIAL_ICALL_(Shader, bool, get_isSupported, (), (this), bool(Shader*))
VELMO_MATERIAL_ICALL_(Shader, int32_t, PropertyToID, (String * name), (name), int32_t(String*))

NABRIX_DEFINE_CLASS(Material, VelmoEngine::Object, "VelmoEngine", "VelmoEngine", "Material")
{
    using M = Material;
    // These entry points are public in C++ but registered as private, so scripts are meant to come
    // in through the wrappers, which supply self and the reference arguments.
    constexpr uint16_t kInternal = nabrix::kMethodAttrPrivate | nabrix::kMethodAttrHideBySig;
    // Ctor is overloaded, so the cast picks the signature to register; a bare &M::Ctor would be
    // ambiguous. The same goes for the other overloaded members below.
    b.Constructor<static_cast<void (M::*)(String*)>(&M::Ctor)>();
    b.Constructor<static_cast<void (M::*)(Shader*)>(&M::Ctor)>();
    b.Constructor<static_cast<void (M::*)(Material*)>(&M::Ctor)>();
    b.Method<&M::Internal_CreateWithString>("Internal_CreateWithString", kInternal)
        .Attribute<WrapperlessIcall>();
    b.Method<&M::Internal_CreateWithShader>("Internal_CreateWithShader", kInternal)
        .Attribute<WrapperlessIcall>();
    b.Method<&M::Internal_CreateWithMaterial>("Internal_CreateWithMaterial", kInternal)
        .Attribute<WrapperlessIcall>();
    b.Method<&M::get_shader>("get_shader").Attribute<WrapperlessIcall>();
    b.Method<&M::set_shader>("set_shader").Attribute<WrapperlessIcall>();
    b.Method<&M::set_color>("set_color");
    b.Method<&M::get_mainTexture>("get_mainTexture");
    b.Method<&M::set_mainTexture>("set_mainTexture");
    b.Method<&M::set_mainTextureScale>("set_mainTextureScale");
    // Neither SetColor overload is an internal call. Both end in INTERNAL_CALL_SetColor, which
    // takes the colour by reference.
    b.Method<static_cast<void (M::*)(String*, Color)>(&M::SetColor)>("SetColor");
    b.Method<static_cast<void (M::*)(int32_t, Color)>(&M::SetColor)>("SetColor");
    b.Method<&M::INTERNAL_CALL_SetColor>("INTERNAL_CALL_SetColor", kInternal).Attribute<WrapperlessIcall>();
    // WrapperlessIcall goes on exactly the members whose bodies come from the macro. The name form
    // is ordinary code that calls the ID form, so only the ID form carries it; moving a body from
    // one kind to the other means changing this table too.
    b.Method<static_cast<Color (M::*)(String*)>(&M::GetColor)>("GetColor");
    b.Method<static_cast<Color (M::*)(int32_t)>(&M::GetColor)>("GetColor").Attribute<WrapperlessIcall>();
    b.Method<&M::SetVector>("SetVector");
    b.Method<static_cast<void (M::*)(String*, Texture*)>(&M::SetTexture)>("SetTexture");
    b.Method<static_cast<void (M::*)(int32_t, Texture*)>(&M::SetTexture)>("SetTexture")
        .Attribute<WrapperlessIcall>();
    b.Method<&M::SetBuffer>("SetBuffer").Attribute<WrapperlessIcall>();
    b.Method<static_cast<nabrix::Ref<Texture> (M::*)(String*)>(&M::GetTexture)>("GetTexture");
    b.Method<static_cast<nabrix::Ref<Texture> (M::*)(int32_t)>(&M::GetTexture)>("GetTexture")
        .Attribute<WrapperlessIcall>();
    b.Method<&M::SetTextureOffset>("SetTextureOffset");
    b.Method<&M::INTERNAL_CALL_SetTextureOffset>("INTERNAL_CALL_SetTextureOffset", kInternal)
        .Attribute<WrapperlessIcall>();
    b.Method<&M::GetTextureOffset>("GetTextureOffset");
    b.Method<&M::Internal_GetTextureOffset>("Internal_GetTextureOffset", kInternal)
        .Attribute<WrapperlessIcall>();
    b.Method<&M::SetTextureScale>("SetTextureScale");
    b.Method<&M::INTERNAL_CALL_SetTextureScale>("INTERNAL_CALL_SetTextureScale", kInternal)
        .Attribute<WrapperlessIcall>();
    b.Method<&M::GetTextureScale>("GetTextureScale");
    b.Method<&M::Internal_GetTextureScale>("Internal_GetTextureScale", kInternal)
        .Attribute<WrapperlessIcall>();
    b.Method<static_cast<void (M::*)(String*, Matrix4x4)>(&M::SetMatrix)>("SetMatrix");
    b.Method<static_cast<void (M::*)(int32_t, Matrix4x4)>(&M::SetMatrix)>("SetMatrix");
    b.Method<&M::INTERNAL_CALL_SetMatrix>("INTERNAL_CALL_SetMatrix", kInternal).Attribute<WrapperlessIcall>();
    b.Method<static_cast<void (M::*)(String*, float)>(&M::SetFloat)>("SetFloat");
    b.Method<static_cast<void (M::*)(int32_t, float)>(&M::SetFloat)>("SetFloat")
        .Attribute<WrapperlessIcall>();
    b.Method<&M::SetInt>("SetInt");
    b.Method<static_cast<bool (M::*)(String*)>(&M::HasProperty)>("HasProperty");
    b.Method<static_cast<bool (M::*)(int32_t)>(&M::HasProperty)>("HasProperty").Attribute<WrapperlessIcall>();
    b.Method<&M::get_passCount>("get_passCount").Attribute<WrapperlessIcall>();
    b.Method<&M::SetPass>("SetPass").Attribute<WrapperlessIcall>();
    b.Method<&M::get_renderQueue>("get_renderQueue").Attribute<WrapperlessIcall>();
}

// The managed object already exists when a constructor runs. It is handed over as self for the
// engine to set up, and no field is written here.
void Material::Ctor(String* contents)
{
    Internal_CreateWithString(this, contents);
}

void Material::Ctor(Shader* shader)
{
    Internal_CreateWithShader(this, shader);
}

void Material::Ctor(Material* source)
{
    Internal_CreateWithMaterial(this, source);
}

// Takes the by-name path, so the name is turned into an ID again on each call.
void Material::set_color(Color value)
{
    SetColor(nabrix::StringNewUtf8("_Color"), value);
}

nabrix::Ref<Texture> Material::get_mainTexture()
{
    return GetTexture(MainTexName());
}

void Material::set_mainTexture(Texture* value)
{
    SetTexture(MainTexName(), value);
}

// Hands the name straight to the engine entry, as SetTextureScale does, because scale has no ID
// form. The reference points at this function's own copy of value, which lives only until the call
// returns.
void Material::set_mainTextureScale(Vector2 value)
{
    INTERNAL_CALL_SetTextureScale(this, MainTexName(), value);
}

// Calls the engine entry itself instead of the ID overload, so a change made only in
// SetColor(int32_t, Color) would not reach by-name callers, set_color or SetVector.
void Material::SetColor(String* propertyName, Color color)
{
    INTERNAL_CALL_SetColor(this, Shader::PropertyToID(propertyName), color);
}

void Material::SetColor(int32_t nameID, Color color)
{
    INTERNAL_CALL_SetColor(this, nameID, color);
}

// PropertyToID returns int32_t, which selects the ID overload; that is what keeps this from
// calling itself. SetTexture, GetTexture, SetFloat and HasProperty rely on the same overload
// choice.
Color Material::GetColor(String* propertyName)
{
    return GetColor(Shader::PropertyToID(propertyName));
}

// The engine converts only properties its shader declares as colours.
void Material::SetVector(String* propertyName, Vector4 vector)
{
    // Components map by position and are not clamped here: (2, 0, -1, 1) is passed on as r 2, g 0,
    // b -1, a 1.
    SetColor(propertyName, Color{vector.x, vector.y, vector.z, vector.w});
}

void Material::SetTexture(String* propertyName, Texture* texture)
{
    SetTexture(Shader::PropertyToID(propertyName), texture);
}

nabrix::Ref<Texture> Material::GetTexture(String* propertyName)
{
    return GetTexture(Shader::PropertyToID(propertyName));
}

void Material::SetTextureOffset(String* propertyName, Vector2 offset)
{
    INTERNAL_CALL_SetTextureOffset(this, propertyName, offset);
}

Vector2 Material::GetTextureOffset(String* propertyName)
{
    // Zeroed first, so the caller gets (0, 0) and not indeterminate values if the engine call
    // leaves the output unwritten.
    Vector2 result{};
    Internal_GetTextureOffset(this, propertyName, result);
    return result;
}

void Material::SetTextureScale(String* propertyName, Vector2 scale)
{
    INTERNAL_CALL_SetTextureScale(this, propertyName, scale);
}

Vector2 Material::GetTextureScale(String* propertyName)
{
    // The engine writes its answer through the reference. An output left unwritten reads as (0,
    // 0), not as a scale of 1.
    Vector2 result{};
    Internal_GetTextureScale(this, propertyName, result);
    return result;
}

// The matrix arrives by value and goes on by reference, so the engine sees this copy and cannot
// alter the caller's matrix.
void Material::SetMatrix(String* propertyName, Matrix4x4 matrix)
{
    INTERNAL_CALL_SetMatrix(this, Shader::PropertyToID(propertyName), matrix);
}

void Material::SetMatrix(int32_t nameID, Matrix4x4 matrix)
{
    INTERNAL_CALL_SetMatrix(this, nameID, matrix);
}

void Material::SetFloat(String* propertyName, float value)
{
    SetFloat(Shader::PropertyToID(propertyName), value);
}

// Integers travel as floats, so they are exact only up to 16777216 in magnitude; 16777217 arrives
// as 16777216.
void Material::SetInt(String* propertyName, int32_t value)
{
    SetFloat(propertyName, float(value));
}

bool Material::HasProperty(String* propertyName)
{
    return HasProperty(Shader::PropertyToID(propertyName));
}

// The static entries take the material as an explicit self, while instance members pass this.
// Either way the engine function receives the material as its first argument, so both kinds have
// the same shape of signature.
VELMO_MATERIAL_ICALL_(Material, void, Internal_CreateWithString, (Material * self, String* contents),
                      (self, contents), void(Material*, String*))
VELMO_MATERIAL_ICALL_(Material, void, Internal_CreateWithShader, (Material * self, Shader* shader),
                      (self, shader), void(Material*, Shader*))
VELMO_MATERIAL_ICALL_(Material, void, Internal_CreateWithMaterial, (Material * self, Material* source),
                      (self, source), void(Material*, Material*))
VELMO_MATERIAL_ICALL_(Material, Shader*, get_shader, (), (this), Shader*(Material*))
VELMO_MATERIAL_ICALL_(Material, void, set_shader, (Shader * value), (this, value), void(Material*, Shader*))
VELMO_MATERIAL_ICALL_(Material, void, INTERNAL_CALL_SetColor, (Material * self, int32_t nameID, Color& color),
                      (self, nameID, color), void(Material*, int32_t, Color&))
VELMO_MATERIAL_ICALL_(Material, Color, GetColor, (int32_t nameID), (this, nameID), Color(Material*, int32_t))
VELMO_MATERIAL_ICALL_(Material, void, SetTexture, (int32_t nameID, Texture* texture), (this, nameID, texture),
                      void(Material*, int32_t, Texture*))
VELMO_MATERIAL_ICALL_(Material, Texture*, GetTexture, (int32_t nameID), (this, nameID),
                      Texture*(Material*, int32_t))
VELMO_MATERIAL_ICALL_(Material, void, SetBuffer, (String * propertyName, ComputeBuffer* buffer),
                      (this, propertyName, buffer), void(Material*, String*, ComputeBuffer*))
VELMO_MATERIAL_ICALL_(Material, void, INTERNAL_CALL_SetTextureOffset,
                      (Material * self, String* propertyName, Vector2& offset), (self, propertyName, offset),
                      void(Material*, String*, Vector2&))
VELMO_MATERIAL_ICALL_(Material, void, INTERNAL_CALL_SetTextureScale,
                      (Material * self, String* propertyName, Vector2& scale), (self, propertyName, scale),
                      void(Material*, String*, Vector2&))
VELMO_MATERIAL_ICALL_(Material, void, Internal_GetTextureOffset,
                      (Material * self, String* name, Vector2& output), (self, name, output),
                      void(Material*, String*, Vector2&))
VELMO_MATERIAL_ICALL_(Material, void, Internal_GetTextureScale,
                      (Material * self, String* name, Vector2& output), (self, name, output),
                      void(Material*, String*, Vector2&))
VELMO_MATERIAL_ICALL_(Material, void, INTERNAL_CALL_SetMatrix,
                      (Material * self, int32_t nameID, Matrix4x4& m), (self, nameID, m),
                      void(Material*, int32_t, Matrix4x4&))
VELMO_MATERIAL_ICALL_(Material, void, SetFloat, (int32_t nameID, float value), (this, nameID, value),
                      void(Material*, int32_t, float))
VELMO_MATERIAL_ICALL_(Material, bool, HasProperty, (int32_t nameID), (this, nameID), bool(Material*, int32_t))
VELMO_MATERIAL_ICALL_(Material, int32_t, get_passCount, (), (this), int32_t(Material*))
VELMO_MATERIAL_ICALL_(Material, bool, SetPass, (int32_t pass), (this, pass), bool(Material*, int32_t))
VELMO_MATERIAL_ICALL_(Material, int32_t, get_renderQueue, (), (this), int32_t(Material*))
