// The internal calls of VelmoEngine.Texture and VelmoEngine.Texture2D that
// read a texture's size and pixels.
#include "Runtime/Math/Color.h"
#include "Runtime/Scripting/InternalCallList.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingObjectUnwrap.h"
#include "Runtime/Textures/Texture2D.h"

#include <type_traits>

// Pixel colours are returned to managed code by value, so the type has to stay copyable as raw
// bytes; giving it its own copy constructor or destructor stops the build here.
static_assert(std::is_trivially_copyable_v<ColorRGBAf>, "the managed Color crosses as ColorRGBAf");

namespace
{
int32_t Texture_CUSTOM_Internal_GetWidth(ScriptingObjectPtr texture)
{
    return GetNativeObjectFromWrapper<Texture>(texture)->GetImageWidth();
}

// Like the width, the height is read through the base Texture, so no Texture2D is needed and no
// readability check is made, unlike for the pixel read below.
int32_t Texture_CUSTOM_Internal_GetHeight(ScriptingObjectPtr texture)
{
    return GetNativeObjectFromWrapper<Texture>(texture)->GetImageHeight();
}

ColorRGBAf Texture2D_CUSTOM_GetPixelBilinear(ScriptingObjectPtr self, float u, float v)
{
    Texture2D& texture = *GetNativeObjectFromWrapper<Texture2D>(self);
    // Tested before the pixels are touched; the message carries the texture's name so that the
    // user can tell whose import settings to change.
    if (!texture.IsReadable())
        RaiseVelmoException(
            "Texture '%s' is not readable, the texture memory can not be accessed from scripts. You "
            "can make the texture readable in the Texture Import Settings.",
            texture.GetName());
    return texture.GetPixelBilinear(0, u, v);
}
} // namespace

VELMO_INTERNAL_CALL_REGISTRATION(Texture_Internal_GetWidth, Texture_CUSTOM_Internal_GetWidth)
VELMO_INTERNAL_CALL_REGISTRATION(Texture_Internal_GetHeight, Texture_CUSTOM_Internal_GetHeight)
VELMO_INTERNAL_CALL_REGISTRATION(Texture2D_GetPixelBilinear, Texture2D_CUSTOM_GetPixelBilinear)
