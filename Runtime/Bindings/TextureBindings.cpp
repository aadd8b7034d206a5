// The internal calls of VelmoEngine.Texture, Texture2D and Texture3D: each
// unwraps the texture, applies the readability gate where the member has one,
// and calls one engine operation. Engine errors are logged by the engine;
// only missing objects, unreadable textures and failed creation raise.
#include "Runtime/Core/LabeledArray.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/TextureFormat.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Objects/Component.h"
#include "Runtime/Scripting/CoreManagedTypes.h"
#include "Runtime/Scripting/InternalCallList.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingObjectUnwrap.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/Textures/Texture3D.h"

#include <cstring>
#include <type_traits>

// Lets scripts create textures, set their sampling, and read, write, decode and encode pixels. A
// call first turns the managed object into its native texture; most Texture2D pixel calls do so
// through ReadableTexture2D, which refuses unreadable ones. Creation goes the other way: it builds
// and initialises a native texture, binds it to the waiting managed object and then wakes it.
// Pixels move between managed arrays and the engine as raw ColorRGBAf or byte memory, which is why
// this type must be trivially copyable.
static_assert(std::is_trivially_copyable_v<ColorRGBAf>, "the managed Color crosses as ColorRGBAf");

namespace
{
// The colour spaces a texture stores: linear data, or sRGB data.
constexpr int kStoredLinear = 0;
// Texture2D creation picks one of these two from the script's linear flag.
constexpr int kStoredSRGB = 1;

// Uses the class held in the core types and falls back to a lookup by name while that is not
// available.
ScriptingClassPtr ColorClass()
{
    const CoreManagedTypes* types = GetCoreManagedTypes();
    return types != nullptr && types->color != nullptr
               ? types->color
               : ScriptingClassFromName("VelmoEngine.dll", "VelmoEngine", "Color");
}

// Same fallback as ColorClass, for the array that carries encoded image bytes.
ScriptingClassPtr ByteClass()
{
    const CoreManagedTypes* types = GetCoreManagedTypes();
    return types != nullptr && types->systemByte != nullptr
               ? types->systemByte
               : ScriptingClassFromName("mscorlib.dll", "System", "Byte");
}

// For members shared by all texture types. The result is dereferenced without a test, so the
// unwrap has to raise when there is no native texture.
Texture& SelfTexture(ScriptingObjectPtr self)
{
    return *GetNativeObjectFromWrapper<Texture>(self);
}

// The texture of `this`, after the readability gate.
Texture2D& ReadableTexture2D(ScriptingObjectPtr self)
{
    Texture2D& texture = *GetNativeObjectFromWrapper<Texture2D>(self);
    // The raise does not return, so callers get a reference only to a texture whose pixels may be
    // accessed.
    if (!texture.IsReadable())
        RaiseVelmoException(
            "Texture '%s' is not readable, the texture memory can not be accessed from scripts. You "
            "can make the texture readable in the Texture Import Settings.",
            texture.GetName());
    return texture;
}

int32_t Texture_CUSTOM_Internal_GetWidth(ScriptingObjectPtr self)
{
    return SelfTexture(self).GetImageWidth();
}

int32_t Texture_CUSTOM_Internal_GetHeight(ScriptingObjectPtr self)
{
    return SelfTexture(self).GetImageHeight();
}

// The mode crosses as a plain number and is not checked here; the same holds for the anisotropy
// level and the wrap mode.
void Texture_CUSTOM_set_filterMode(ScriptingObjectPtr self, int32_t value)
{
    SelfTexture(self).SetFilterMode(value);
}

void Texture_CUSTOM_set_anisoLevel(ScriptingObjectPtr self, int32_t value)
{
    SelfTexture(self).SetAnisoLevel(value);
}

void Texture_CUSTOM_set_wrapMode(ScriptingObjectPtr self, int32_t value)
{
    SelfTexture(self).SetWrapMode(value);
}

// The pair is written through a pointer supplied by the caller instead of being returned.
void Texture_CUSTOM_Internal_GetTexelSize(ScriptingObjectPtr self, Vector2f* output)
{
    Texture& texture = SelfTexture(self);
    *output = Vector2f(texture.GetTexelSizeX(), texture.GetTexelSizeY());
}

intptr_t Texture_CUSTOM_GetNativeTexturePtr(ScriptingObjectPtr self)
{
    return SelfTexture(self).GetNativeTexturePtr();
}

int32_t Texture_CUSTOM_GetNativeTextureID(ScriptingObjectPtr self)
{
    // The identifier is narrowed to the 32 bits the managed signature has.
    return int32_t(SelfTexture(self).GetNativeTextureID());
}

// Builds the native texture for a managed object that exists but has none yet. The object is bound
// only after initialisation succeeds, so a failure leaves it without a native texture.
void Texture2D_CUSTOM_Internal_Create(ScriptingObjectPtr self, int32_t width, int32_t height, int32_t format,
                                      int32_t mipmap, int32_t linear, intptr_t nativeTex)
{
    Texture2D* texture = Object::Produce<Texture2D>(kMemTexture);
    texture->Reset();
    // The mipmap flag becomes an option mask, either kMipmapMask or 0. The native handle is passed
    // along with the size and format.
    if (!texture->InitTexture(width, height, format, ScriptingBoolToBool(mipmap) ? Texture2D::kMipmapMask : 0,
                              1, nativeTex))
    {
        // Deleted before the raise, because the raise leaves the function and no other reference
        // to the texture exists.
        Object::Delete(texture);
        RaiseVelmoException("Failed to create texture because of invalid parameters.");
    }
    // A true linear flag marks the data as linear, a false one as sRGB. It is set before the
    // texture is awakened, so the awakening sees the final value.
    texture->SetStoredColorSpace(ScriptingBoolToBool(linear) ? kStoredLinear : kStoredSRGB);
    // Binding comes before the awakening, so the texture already has its managed object when
    // AwakeAfterLoad runs.
    BindScriptingWrapper(self, texture);
    texture->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwake);
}

ColorRGBAf Texture2D_CUSTOM_GetPixelBilinear(ScriptingObjectPtr self, float u, float v)
{
    return ReadableTexture2D(self).GetPixelBilinear(0, u, v);
}

// The colour crosses by reference and is read without a null test, so the pointer must be valid.
void Texture2D_CUSTOM_INTERNAL_CALL_SetPixel(ScriptingObjectPtr self, int32_t x, int32_t y,
                                             const ColorRGBAf* color)
{
    ReadableTexture2D(self).SetPixel(0, x, y, *color);
}

// Decoding needs no gate and never clears the readable flag.
int32_t Texture2D_CUSTOM_LoadImage(ScriptingObjectPtr self, ScriptingArrayPtr data)
{
    Texture2D& texture = *GetNativeObjectFromWrapper<Texture2D>(self);
    // A null array is treated like an empty one: LoadImage gets a null pointer and length 0, and
    // its verdict is returned as 1 or 0.
    const int count = data != nullptr ? ScriptingArrayLength(data) : 0;
    const uint8_t* bytes =
        count > 0 ? static_cast<const uint8_t*>(ScriptingArrayElementAddress(data, 0, 1)) : nullptr;
    return texture.LoadImage(bytes, size_t(count), false) ? 1 : 0;
}

ScriptingArrayPtr Texture2D_CUSTOM_GetPixels(ScriptingObjectPtr self, int32_t x, int32_t y,
                                             int32_t blockWidth, int32_t blockHeight, int32_t miplevel)
{
    Texture2D& texture = ReadableTexture2D(self);
    // Non-positive sizes (and products too large for an array) give an
    // empty array; the engine still reports the bad rectangle.
    int32_t count = 0;
    // The builtin stores the product in count and returns true on overflow. A 4 by 2 block gives
    // 8; 50000 by 50000 is 2500000000, above the int32 limit of 2147483647, so the wrapped value
    // is thrown away for 0.
    if (blockWidth > 0 && blockHeight > 0 && __builtin_mul_overflow(blockWidth, blockHeight, &count))
        count = 0;
    // Allocated before the engine is asked, so a block the engine refuses still returns an array
    // of the requested length, with its elements at their defaults.
    ScriptingArrayPtr colours = ScriptingArrayNew(ColorClass(), count);
    ColorRGBAf* out =
        count > 0 ? static_cast<ColorRGBAf*>(ScriptingArrayElementAddress(colours, 0, sizeof(ColorRGBAf)))
                  : nullptr;
    // A block that does not fit the mip image is refused before anything is
    // written, so a product too large for an array never reaches the copy.
    if (count > 0 || blockWidth < 0 || blockHeight < 0)
        texture.GetPixels(x, y, blockWidth, blockHeight, miplevel, out, 0);
    return colours;
}

// Subject to the readability gate even when the call is the one that gives readability up.
void Texture2D_CUSTOM_Apply(ScriptingObjectPtr self, int32_t updateMipmaps, int32_t makeNoLongerReadable)
{
    ReadableTexture2D(self).Apply(ScriptingBoolToBool(updateMipmaps),
                                  ScriptingBoolToBool(makeNoLongerReadable));
}

void Texture2D_CUSTOM_INTERNAL_CALL_ReadPixels(ScriptingObjectPtr self, const Rectf* source, int32_t destX,
                                               int32_t destY, int32_t recalculateMipMaps)
{
    Texture2D& texture = ReadableTexture2D(self);
    // The device is asked about its inverted projection only if one exists; otherwise the read
    // counts as not flipped.
    const bool flipped = IsGfxDevice() && GetGfxDevice().GetInvertProjectionMatrix();
    // The float rectangle is cut to whole pixels toward zero, so an x of 10.9 reads from 10.
    texture.ReadPixels(0, int(source->x), int(source->y), int(source->width), int(source->height), destX,
                       destY, flipped, ScriptingBoolToBool(recalculateMipMaps));
}

ScriptingArrayPtr Texture2D_CUSTOM_EncodeToPNG(ScriptingObjectPtr self)
{
    // Called only for the gate: an unreadable texture raises here, and the returned reference is
    // not used.
    ReadableTexture2D(self);
    Texture2D* texture = TryGetNativeObjectFromWrapper<Texture2D>(self);
    if (texture == nullptr)
        return nullptr;
    LabeledArray<uint8_t> png(kMemTempAlloc);
    // A failed encoding gives the script null rather than an exception.
    if (!texture->EncodeToPNG(png))
        return nullptr;
    ScriptingArrayPtr bytes = ScriptingArrayNew(ByteClass(), int(png.size()));
    // The bytes are copied to the managed array because the native buffer ends with this function.
    if (png.size() > 0)
        std::memcpy(ScriptingArrayElementAddress(bytes, 0, 1), png.data(), png.size());
    return bytes;
}

// Follows the steps of the Texture2D creation, but takes a depth and has neither a native handle
// nor a colour space to set.
void Texture3D_CUSTOM_Internal_Create(ScriptingObjectPtr self, int32_t width, int32_t height, int32_t depth,
                                      int32_t format, int32_t mipmap)
{
    Texture3D* texture = Object::Produce<Texture3D>(kMemTexture);
    texture->Reset();
    // On failure the managed object has not been bound yet and stays without a native texture.
    if (!texture->Init(width, height, depth, format, ScriptingBoolToBool(mipmap)))
    {
        // Nothing refers to the failed texture; it goes rather than linger.
        Object::Delete(texture);
        RaiseVelmoException("Failed to create texture because of invalid parameters.");
    }
    BindScriptingWrapper(self, texture);
    texture->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwake);
}

void Texture3D_CUSTOM_SetPixels(ScriptingObjectPtr self, ScriptingArrayPtr colors, int32_t miplevel)
{
    // Unwrapped before the array is looked at, so a missing texture raises even when there are no
    // colours to set. No readability gate is applied here.
    Texture3D& texture = *GetNativeObjectFromWrapper<Texture3D>(self);
    const int count = colors != nullptr ? ScriptingArrayLength(colors) : 0;
    // A null or empty array changes nothing and raises nothing; it also has no first element whose
    // address could be taken below.
    if (count == 0)
        return;
    texture.SetPixels(
        count, static_cast<const ColorRGBAf*>(ScriptingArrayElementAddress(colors, 0, sizeof(ColorRGBAf))),
        miplevel);
}

// Takes only the mipmap flag; unlike the Texture2D form it cannot give up readability.
void Texture3D_CUSTOM_Apply(ScriptingObjectPtr self, int32_t updateMipmaps)
{
    GetNativeObjectFromWrapper<Texture3D>(self)->Apply(ScriptingBoolToBool(updateMipmaps));
}
} // namespace

// Members of the base class are registered once under Texture and serve the derived types through
// SelfTexture.
VELMO_INTERNAL_CALL_REGISTRATION(Texture_Internal_GetWidth, Texture_CUSTOM_Internal_GetWidth)
VELMO_INTERNAL_CALL_REGISTRATION(Texture_Internal_GetHeight, Texture_CUSTOM_Internal_GetHeight)
VELMO_INTERNAL_CALL_REGISTRATION(Texture_set_filterMode, Texture_CUSTOM_set_filterMode)
VELMO_INTERNAL_CALL_REGISTRATION(Texture_set_anisoLevel, Texture_CUSTOM_set_anisoLevel)
VELMO_INTERNAL_CALL_REGISTRATION(Texture_set_wrapMode, Texture_CUSTOM_set_wrapMode)
VELMO_INTERNAL_CALL_REGISTRATION(Texture_Internal_GetTexelSize, Texture_CUSTOM_Internal_GetTexelSize)
VELMO_INTERNAL_CALL_REGISTRATION(Texture_GetNativeTexturePtr, Texture_CUSTOM_GetNativeTexturePtr)
VELMO_INTERNAL_CALL_REGISTRATION(Texture_GetNativeTextureID, Texture_CUSTOM_GetNativeTextureID)
VELMO_INTERNAL_CALL_REGISTRATION(Texture2D_Internal_Create, Texture2D_CUSTOM_Internal_Create)
VELMO_INTERNAL_CALL_REGISTRATION(Texture2D_GetPixelBilinear, Texture2D_CUSTOM_GetPixelBilinear)
VELMO_INTERNAL_CALL_REGISTRATION(Texture2D_INTERNAL_CALL_SetPixel, Texture2D_CUSTOM_INTERNAL_CALL_SetPixel)
VELMO_INTERNAL_CALL_REGISTRATION(Texture2D_LoadImage, Texture2D_CUSTOM_LoadImage)
VELMO_INTERNAL_CALL_REGISTRATION(Texture2D_GetPixels, Texture2D_CUSTOM_GetPixels)
VELMO_INTERNAL_CALL_REGISTRATION(Texture2D_Apply, Texture2D_CUSTOM_Apply)
VELMO_INTERNAL_CALL_REGISTRATION(Texture2D_INTERNAL_CALL_ReadPixels,
                                 Texture2D_CUSTOM_INTERNAL_CALL_ReadPixels)
VELMO_INTERNAL_CALL_REGISTRATION(Texture2D_EncodeToPNG, Texture2D_CUSTOM_EncodeToPNG)
VELMO_INTERNAL_CALL_REGISTRATION(Texture3D_Internal_Create, Texture3D_CUSTOM_Internal_Create)
VELMO_INTERNAL_CALL_REGISTRATION(Texture3D_SetPixels, Texture3D_CUSTOM_SetPixels)
VELMO_INTERNAL_CALL_REGISTRATION(Texture3D_Apply, Texture3D_CUSTOM_Apply)
