// The internal calls of VelmoEngine.RenderTexture: script-made targets, the
// temporary pool and the active target. Changes the engine refuses once the
// surfaces exist are logged by the engine and ignored.
#include "Runtime/Objects/Component.h"
#include "Runtime/Scripting/InternalCallList.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingObjectUnwrap.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/TemporaryRenderTexturePool.h"

namespace
{
// Used by the instance calls that need an existing texture. It returns a reference, so there is no
// null case for the callers to handle; calls that accept a missing texture use
// TryGetNativeObjectFromWrapper instead.
RenderTexture& Self(ScriptingObjectPtr self)
{
    return *GetNativeObjectFromWrapper<RenderTexture>(self);
}

// Scripts ask for a bit count; the engine keeps a depth code.
int DepthCodeForBits(int32_t bits)
{
    // Zero and negative counts both mean no depth buffer.
    if (bits <= 0)
        return RenderTexture::kDepthNone;
    // Counts are rounded to one of two codes: 1 to 16 give kDepth16 and anything above gives
    // kDepth24. A request for 24 and one for 32 therefore end up the same.
    return bits <= 16 ? RenderTexture::kDepth16 : RenderTexture::kDepth24;
}

// Runs on a wrapper that has no engine object yet, which is why it takes self as it is and does
// not unwrap it through Self.
void RenderTexture_CUSTOM_Internal_CreateRenderTexture(ScriptingObjectPtr self)
{
    RenderTexture* rt = Object::Produce<RenderTexture>(kMemTexture);
    // The order matters: the texture is reset first, then tied to its wrapper, and only then
    // awakened. Whatever AwakeAfterLoad triggers thus sees a reset object that its script wrapper
    // already points to.
    rt->Reset();
    BindScriptingWrapper(self, rt);
    rt->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwake);
}

int32_t RenderTexture_CUSTOM_Internal_GetWidth(ScriptingObjectPtr self)
{
    return Self(self).GetWidth();
}

int32_t RenderTexture_CUSTOM_Internal_GetHeight(ScriptingObjectPtr self)
{
    return Self(self).GetHeight();
}

void RenderTexture_CUSTOM_Internal_SetWidth(ScriptingObjectPtr self, int32_t width)
{
    Self(self).SetWidth(width);
}

void RenderTexture_CUSTOM_Internal_SetHeight(ScriptingObjectPtr self, int32_t height)
{
    Self(self).SetHeight(height);
}

// Takes bits, not a depth code, and shares its conversion with GetTemporary so that both treat the
// same number alike.
void RenderTexture_CUSTOM_set_depth(ScriptingObjectPtr self, int32_t bits)
{
    Self(self).SetDepthFormat(DepthCodeForBits(bits));
}

int32_t RenderTexture_CUSTOM_get_format(ScriptingObjectPtr self)
{
    return Self(self).GetColorFormat();
}

void RenderTexture_CUSTOM_set_format(ScriptingObjectPtr self, int32_t format)
{
    Self(self).SetColorFormat(format);
}

// The flag arrives as a 32-bit integer and is turned into a bool before the engine sees it.
void RenderTexture_CUSTOM_Internal_SetSRGBReadWrite(ScriptingObjectPtr self, int32_t sRGB)
{
    Self(self).SetSRGBReadWrite(ScriptingBoolToBool(sRGB));
}

ScriptingObjectPtr RenderTexture_CUSTOM_GetTemporary(int32_t width, int32_t height, int32_t depthBuffer,
                                                     int32_t format, int32_t readWrite, int32_t antiAliasing)
{
    // Without a pool the script gets null rather than an exception.
    TemporaryRenderTexturePool* pool = GetTemporaryRenderTexturePool();
    if (pool == nullptr)
        return nullptr;
    // The pool takes its arguments in a different order from the script: the discard mode, fixed
    // here, sits between format and readWrite. All are plain integers apart from that mode, so a
    // swapped pair could compile unnoticed. Only the depth is converted; the rest goes through
    // unchanged.
    RenderTexture* rt =
        pool->GetTemporary(width, height, DepthCodeForBits(depthBuffer), format,
                           TemporaryRenderTexturePool::kDiscardContents, readWrite, antiAliasing);
    return GetOrCreateScriptingWrapper(rt);
}

void RenderTexture_CUSTOM_ReleaseTemporary(ScriptingObjectPtr temp)
{
    // Releasing null is allowed and does nothing, hence the Try form. The same holds when the pool
    // is gone, so a late release from a script has no effect.
    RenderTexture* rt = TryGetNativeObjectFromWrapper<RenderTexture>(temp);
    TemporaryRenderTexturePool* pool = GetTemporaryRenderTexturePool();
    if (rt != nullptr && pool != nullptr)
        pool->ReleaseTemporary(rt);
}

void RenderTexture_CUSTOM_INTERNAL_CALL_DiscardContents(ScriptingObjectPtr self)
{
    Self(self).DiscardContents();
}

void RenderTexture_CUSTOM_INTERNAL_CALL_MarkRestoreExpected(ScriptingObjectPtr self)
{
    Self(self).MarkRestoreExpected();
}

void RenderTexture_CUSTOM_set_active(ScriptingObjectPtr value)
{
    // Null is a meaningful value here: it is passed on to both calls below instead of being
    // rejected.
    RenderTexture* rt = TryGetNativeObjectFromWrapper<RenderTexture>(value);
    SetActiveRenderTexture(rt, 0, -1, 0);
    // The sRGB write state is set from the same texture straight after it becomes active. The two
    // calls belong together, as a change of target alone would leave this state to whatever was
    // set before.
    SetSRGBWriteForRenderTexture(rt);
}
} // namespace

// Both creation paths are listed here: CreateRenderTexture fills a wrapper the script already
// made, while GetTemporary returns a wrapper for a texture owned by the pool.
VELMO_INTERNAL_CALL_REGISTRATION(RenderTexture_Internal_CreateRenderTexture,
                                 RenderTexture_CUSTOM_Internal_CreateRenderTexture)
VELMO_INTERNAL_CALL_REGISTRATION(RenderTexture_Internal_GetWidth, RenderTexture_CUSTOM_Internal_GetWidth)
VELMO_INTERNAL_CALL_REGISTRATION(RenderTexture_Internal_GetHeight, RenderTexture_CUSTOM_Internal_GetHeight)
VELMO_INTERNAL_CALL_REGISTRATION(RenderTexture_Internal_SetWidth, RenderTexture_CUSTOM_Internal_SetWidth)
VELMO_INTERNAL_CALL_REGISTRATION(RenderTexture_Internal_SetHeight, RenderTexture_CUSTOM_Internal_SetHeight)
VELMO_INTERNAL_CALL_REGISTRATION(RenderTexture_set_depth, RenderTexture_CUSTOM_set_depth)
VELMO_INTERNAL_CALL_REGISTRATION(RenderTexture_get_format, RenderTexture_CUSTOM_get_format)
VELMO_INTERNAL_CALL_REGISTRATION(RenderTexture_set_format, RenderTexture_CUSTOM_set_format)
VELMO_INTERNAL_CALL_REGISTRATION(RenderTexture_Internal_SetSRGBReadWrite,
                                 RenderTexture_CUSTOM_Internal_SetSRGBReadWrite)
VELMO_INTERNAL_CALL_REGISTRATION(RenderTexture_GetTemporary, RenderTexture_CUSTOM_GetTemporary)
VELMO_INTERNAL_CALL_REGISTRATION(RenderTexture_ReleaseTemporary, RenderTexture_CUSTOM_ReleaseTemporary)
VELMO_INTERNAL_CALL_REGISTRATION(RenderTexture_INTERNAL_CALL_DiscardContents,
                                 RenderTexture_CUSTOM_INTERNAL_CALL_DiscardContents)
VELMO_INTERNAL_CALL_REGISTRATION(RenderTexture_INTERNAL_CALL_MarkRestoreExpected,
                                 RenderTexture_CUSTOM_INTERNAL_CALL_MarkRestoreExpected)
VELMO_INTERNAL_CALL_REGISTRATION(RenderTexture_set_active, RenderTexture_CUSTOM_set_active)
