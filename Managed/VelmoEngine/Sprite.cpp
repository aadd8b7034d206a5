/*
 * Registers the sprite classes with the scripting runtime and forwards their members to the engine
 * through internal calls. No sprite data is kept on this side, so each getter asks the engine
 * anew. Rectangles, the border, the colour and the minimum size come back through a reference: a
 * public method makes a zeroed local, an internal one has the engine fill it, and the local is
 * returned. The other values are returned by the internal call directly.
 */
#include "Managed/VelmoEngine/Sprite.h"

#include "Managed/VelmoEngine/Material.h"
#include "Managed/VelmoEngine/WrapperlessIcall.h"
#include "Runtime/Scripting/InternalCallList.h"

using VelmoEngine::Color;
using VelmoEngine::Rect;
using VelmoEngine::Sprite;
using VelmoEngine::SpriteRenderer;
using VelmoEngine::Vector2;
using VelmoEngine::Vector4;
using VelmoEngine::WrapperlessIcall;
using VelmoEngine::Sprites::DataUtility;

// The INTERNAL_ methods are private to scripts, which see the plain getters. WrapperlessIcall
// marks just the methods that make an internal call themselves, so get_rect goes without it and
// get_texture carries it.
NABRIX_DEFINE_CLASS(Sprite, VelmoEngine::Object, "VelmoEngine", "VelmoEngine", "Sprite")
{
    b.Flags(nabrix::kTypeAttrSealed);
    b.Method<&Sprite::get_rect>("get_rect");
    b.Method<&Sprite::INTERNAL_get_rect>("INTERNAL_get_rect", nabrix::kMethodAttrPrivate)
        .Attribute<WrapperlessIcall>();
    b.Method<&Sprite::get_pixelsPerUnit>("get_pixelsPerUnit").Attribute<WrapperlessIcall>();
    b.Method<&Sprite::get_texture>("get_texture").Attribute<WrapperlessIcall>();
    b.Method<&Sprite::get_textureRect>("get_textureRect");
    b.Method<&Sprite::INTERNAL_get_textureRect>("INTERNAL_get_textureRect", nabrix::kMethodAttrPrivate)
        .Attribute<WrapperlessIcall>();
    b.Method<&Sprite::get_border>("get_border");
    b.Method<&Sprite::INTERNAL_get_border>("INTERNAL_get_border", nabrix::kMethodAttrPrivate)
        .Attribute<WrapperlessIcall>();
}

NABRIX_DEFINE_CLASS(SpriteRenderer, VelmoEngine::Renderer, "VelmoEngine", "VelmoEngine", "SpriteRenderer")
{
    using R = SpriteRenderer;
    // Shared by the three internal methods so that their attributes stay alike.
    constexpr uint16_t kInternal = nabrix::kMethodAttrPrivate | nabrix::kMethodAttrHideBySig;
    b.Flags(nabrix::kTypeAttrSealed);
    b.Method<&R::set_sprite>("set_sprite");
    b.Method<&R::SetSprite_INTERNAL>("SetSprite_INTERNAL", kInternal).Attribute<WrapperlessIcall>();
    b.Method<&R::get_color>("get_color");
    b.Method<&R::set_color>("set_color");
    b.Method<&R::INTERNAL_get_color>("INTERNAL_get_color", kInternal).Attribute<WrapperlessIcall>();
    b.Method<&R::INTERNAL_set_color>("INTERNAL_set_color", kInternal).Attribute<WrapperlessIcall>();
}

void SpriteRenderer::set_sprite(Sprite* value)
{
    SetSprite_INTERNAL(value);
}

void SpriteRenderer::SetSprite_INTERNAL(Sprite* sprite)
{
    // A function-local static, so the call object is built once, on the first use, and reused
    // after that. The signature in the template lists the renderer first, because the engine
    // function takes the instance as an ordinary argument. The other internal calls here follow
    // the same pattern.
    static nabrix::InternalCall<void(SpriteRenderer*, Sprite*)> icall(
        kInternalCallLookup_SpriteRenderer_SetSprite_INTERNAL);
    icall(this, sprite);
}

VelmoEngine::Color SpriteRenderer::get_color()
{
    // Zeroed first, so the result is defined even if the engine writes nothing into it.
    Color value{};
    INTERNAL_get_color(value);
    return value;
}

void SpriteRenderer::set_color(Color value)
{
    // The parameter is already a copy, so the reference passed on points at this method's own
    // colour and the caller's value cannot change.
    INTERNAL_set_color(value);
}

void SpriteRenderer::INTERNAL_get_color(Color& value)
{
    static nabrix::InternalCall<void(SpriteRenderer*, Color&)> icall(
        kInternalCallLookup_SpriteRenderer_INTERNAL_get_color);
    icall(this, value);
}

void SpriteRenderer::INTERNAL_set_color(Color& value)
{
    static nabrix::InternalCall<void(SpriteRenderer*, Color&)> icall(
        kInternalCallLookup_SpriteRenderer_INTERNAL_set_color);
    icall(this, value);
}

// Abstract together with sealed is how .NET metadata marks a static class: scripts can neither
// create nor derive from it.
NABRIX_DEFINE_CLASS(DataUtility, System::Object, "VelmoEngine", "VelmoEngine.Sprites", "DataUtility")
{
    b.Flags(nabrix::kTypeAttrAbstract | nabrix::kTypeAttrSealed);
    b.Method<&DataUtility::GetInnerUV>("GetInnerUV").Attribute<WrapperlessIcall>();
    b.Method<&DataUtility::GetOuterUV>("GetOuterUV").Attribute<WrapperlessIcall>();
    b.Method<&DataUtility::GetPadding>("GetPadding").Attribute<WrapperlessIcall>();
    b.Method<&DataUtility::GetMinSize>("GetMinSize");
    b.Method<&DataUtility::Internal_GetMinSize>("Internal_GetMinSize", nabrix::kMethodAttrPrivate)
        .Attribute<WrapperlessIcall>();
}

Rect Sprite::get_rect()
{
    Rect value{};
    INTERNAL_get_rect(value);
    return value;
}

void Sprite::INTERNAL_get_rect(Rect& value)
{
    static nabrix::InternalCall<void(Sprite*, Rect&)> icall(kInternalCallLookup_Sprite_INTERNAL_get_rect);
    icall(this, value);
}

float Sprite::get_pixelsPerUnit()
{
    static nabrix::InternalCall<float(Sprite*)> icall(kInternalCallLookup_Sprite_get_pixelsPerUnit);
    return icall(this);
}

// The engine returns a raw pointer, which becomes a Ref on return.
nabrix::Ref<VelmoEngine::Texture2D> Sprite::get_texture()
{
    static nabrix::InternalCall<Texture2D*(Sprite*)> icall(kInternalCallLookup_Sprite_get_texture);
    return icall(this);
}

Rect Sprite::get_textureRect()
{
    Rect value{};
    INTERNAL_get_textureRect(value);
    return value;
}

void Sprite::INTERNAL_get_textureRect(Rect& value)
{
    static nabrix::InternalCall<void(Sprite*, Rect&)> icall(
        kInternalCallLookup_Sprite_INTERNAL_get_textureRect);
    icall(this, value);
}

// Four edge widths share one Vector4, so x is the left, y the bottom, z the right and w the top.
Vector4 Sprite::get_border()
{
    Vector4 value{};
    INTERNAL_get_border(value);
    return value;
}

void Sprite::INTERNAL_get_border(Vector4& value)
{
    static nabrix::InternalCall<void(Sprite*, Vector4&)> icall(
        kInternalCallLookup_Sprite_INTERNAL_get_border);
    icall(this, value);
}

// Static, so the sprite is the engine function's only argument and is handed on as given. Unlike
// the minimum size, the Vector4 here is the direct return value of the internal call.
Vector4 DataUtility::GetInnerUV(Sprite* sprite)
{
    static nabrix::InternalCall<Vector4(Sprite*)> icall(kInternalCallLookup_DataUtility_GetInnerUV);
    return icall(sprite);
}

Vector4 DataUtility::GetOuterUV(Sprite* sprite)
{
    static nabrix::InternalCall<Vector4(Sprite*)> icall(kInternalCallLookup_DataUtility_GetOuterUV);
    return icall(sprite);
}

Vector4 DataUtility::GetPadding(Sprite* sprite)
{
    static nabrix::InternalCall<Vector4(Sprite*)> icall(kInternalCallLookup_DataUtility_GetPadding);
    return icall(sprite);
}

// The result goes through an output reference, which keeps the private Internal_GetMinSize
// separate from the signature that scripts call.
Vector2 DataUtility::GetMinSize(Sprite* sprite)
{
    Vector2 value{};
    Internal_GetMinSize(sprite, value);
    return value;
}

void DataUtility::Internal_GetMinSize(Sprite* sprite, Vector2& output)
{
    static nabrix::InternalCall<void(Sprite*, Vector2&)> icall(
        kInternalCallLookup_DataUtility_Internal_GetMinSize);
    icall(sprite, output);
}
