// The internal calls of VelmoEngine.Sprite and VelmoEngine.Sprites.DataUtility:
// each unwraps the sprite (null or destroyed raises NullReferenceException)
// and reads one value of the engine sprite.
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Meshes/Sprite.h"
#include "Runtime/Meshes/SpriteRenderer.h"
#include "Runtime/Scripting/InternalCallList.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingObjectUnwrap.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Textures/Texture2D.h"

#include <type_traits>

// These structs are copied as raw bytes between script and engine, which is valid only for
// trivially copyable types. The check does not cover the order or size of the fields, so a change
// to one of them must be matched on the managed side by hand.
static_assert(std::is_trivially_copyable_v<Rectf> && std::is_trivially_copyable_v<Vector4f> &&
                  std::is_trivially_copyable_v<Vector2f>,
              "the managed Rect, Vector4 and Vector2 cross as the native types");

namespace
{
// Shared by the Sprite and DataUtility calls; the latter are static in script and pass the sprite
// as an ordinary argument.
Sprite& Self(ScriptingObjectPtr self)
{
    return *GetNativeObjectFromWrapper<Sprite>(self);
}

void Sprite_CUSTOM_INTERNAL_get_rect(ScriptingObjectPtr self, Rectf* value)
{
    *value = Self(self).GetRect();
}

float Sprite_CUSTOM_get_pixelsPerUnit(ScriptingObjectPtr self)
{
    return Self(self).GetPixelsToUnits();
}

ScriptingObjectPtr Sprite_CUSTOM_get_texture(ScriptingObjectPtr self)
{
    // A sprite may have no texture; the script then gets null and no wrapper is asked for.
    Texture2D* texture = Self(self).GetTexture();
    return texture != nullptr ? GetOrCreateScriptingWrapper(texture) : nullptr;
}

void Sprite_CUSTOM_INTERNAL_get_textureRect(ScriptingObjectPtr self, Rectf* value)
{
    // Held by reference, so the render data is read in place and not copied.
    const SpriteRenderData& rd = Self(self).GetRenderData();
    // A tightly packed sprite has no valid texture rectangle. The exception is raised and the
    // function leaves before the assignment, so the caller's value is not written.
    if (rd.IsTightlyPacked())
    {
        RaiseVelmoException("Sprite is not rectangle-packed. TextureRect is invalid.");
        return;
    }
    *value = rd.textureRect;
}

void Sprite_CUSTOM_INTERNAL_get_border(ScriptingObjectPtr self, Vector4f* value)
{
    *value = Self(self).GetBorder();
}

// A second helper because the component and the sprite asset are different native types; using
// Self with a renderer's wrapper would treat it as a Sprite.
SpriteRenderer& SelfRenderer(ScriptingObjectPtr self)
{
    return *GetNativeObjectFromWrapper<SpriteRenderer>(self);
}

// The sprite is kept by instance ID, unresolved: 0 for null or an object
// whose wrapper has none.
void SpriteRenderer_CUSTOM_SetSprite_INTERNAL(ScriptingObjectPtr self, ScriptingObjectPtr sprite)
{
    // Unwrapped first, so a bad renderer is dealt with before the sprite argument is looked at.
    SpriteRenderer& renderer = SelfRenderer(self);
    const InstanceID id = sprite != nullptr ? ScriptingObjectGetInstanceID(sprite) : 0;
    // Since only the identifier is wrapped in the PPtr, assigning a sprite does not load it here.
    // Assigning null stores identifier 0, which clears the sprite.
    renderer.SetSprite(PPtr<Sprite>::FromInstanceID(id));
}

void SpriteRenderer_CUSTOM_INTERNAL_get_color(ScriptingObjectPtr self, ColorRGBAf* value)
{
    *value = SelfRenderer(self).GetColor();
}

// The colour is read through the pointer unchecked and passed on as given, with no clamping in
// this layer.
void SpriteRenderer_CUSTOM_INTERNAL_set_color(ScriptingObjectPtr self, const ColorRGBAf* value)
{
    SelfRenderer(self).SetColor(*value);
}

// The four UV values come back by value as one Vector4f, as do the outer UV and the padding below.
Vector4f DataUtility_CUSTOM_GetInnerUV(ScriptingObjectPtr sprite)
{
    return Self(sprite).GetInnerUV();
}

Vector4f DataUtility_CUSTOM_GetOuterUV(ScriptingObjectPtr sprite)
{
    return Self(sprite).GetOuterUV();
}

Vector4f DataUtility_CUSTOM_GetPadding(ScriptingObjectPtr sprite)
{
    return Self(sprite).GetPadding();
}

// Unlike the three calls above, this one writes its result through an output pointer, so its
// managed declaration takes an out parameter.
void DataUtility_CUSTOM_Internal_GetMinSize(ScriptingObjectPtr sprite, Vector2f* output)
{
    *output = Self(sprite).GetMinSize();
}
} // namespace

// The entries cover three script classes, and the prefix of each name tells which one it belongs
// to. A signature changed above must be changed in the managed declaration too, as the name alone
// ties them together.
VELMO_INTERNAL_CALL_REGISTRATION(Sprite_INTERNAL_get_rect, Sprite_CUSTOM_INTERNAL_get_rect)
VELMO_INTERNAL_CALL_REGISTRATION(Sprite_get_pixelsPerUnit, Sprite_CUSTOM_get_pixelsPerUnit)
VELMO_INTERNAL_CALL_REGISTRATION(Sprite_get_texture, Sprite_CUSTOM_get_texture)
VELMO_INTERNAL_CALL_REGISTRATION(Sprite_INTERNAL_get_textureRect, Sprite_CUSTOM_INTERNAL_get_textureRect)
VELMO_INTERNAL_CALL_REGISTRATION(Sprite_INTERNAL_get_border, Sprite_CUSTOM_INTERNAL_get_border)
VELMO_INTERNAL_CALL_REGISTRATION(SpriteRenderer_SetSprite_INTERNAL, SpriteRenderer_CUSTOM_SetSprite_INTERNAL)
VELMO_INTERNAL_CALL_REGISTRATION(SpriteRenderer_INTERNAL_get_color, SpriteRenderer_CUSTOM_INTERNAL_get_color)
VELMO_INTERNAL_CALL_REGISTRATION(SpriteRenderer_INTERNAL_set_color, SpriteRenderer_CUSTOM_INTERNAL_set_color)
VELMO_INTERNAL_CALL_REGISTRATION(DataUtility_GetInnerUV, DataUtility_CUSTOM_GetInnerUV)
VELMO_INTERNAL_CALL_REGISTRATION(DataUtility_GetOuterUV, DataUtility_CUSTOM_GetOuterUV)
VELMO_INTERNAL_CALL_REGISTRATION(DataUtility_GetPadding, DataUtility_CUSTOM_GetPadding)
VELMO_INTERNAL_CALL_REGISTRATION(DataUtility_Internal_GetMinSize, DataUtility_CUSTOM_Internal_GetMinSize)
