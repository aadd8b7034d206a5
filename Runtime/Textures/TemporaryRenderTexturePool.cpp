#include "Runtime/Textures/TemporaryRenderTexturePool.h"

#include "Runtime/Core/Logging.h"
#include "Runtime/Core/MemoryLabels.h"
#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/Core/StringHelpers.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Textures/RenderTexture.h"

namespace
{
TemporaryRenderTexturePool* g_Pool = nullptr;
CurrentCameraPixelRectQuery g_CameraQuery = nullptr;

RenderTexture* ResolveRenderTexture(InstanceID id)
{
    Object* object = Object::FindLoadedObject(id);
    return object != nullptr && object->GetClassIDVirtual() == RenderTexture::kClassID
               ? static_cast<RenderTexture*>(object)
               : nullptr;
}

bool IsPowerOfTwoSide(int v)
{
    return v > 0 && (v & (v - 1)) == 0;
}
} // namespace

TemporaryRenderTexturePool* GetTemporaryRenderTexturePool()
{
    return g_Pool;
}

void SetCurrentCameraPixelRectQuery(CurrentCameraPixelRectQuery query)
{
    g_CameraQuery = query;
}

void TemporaryRenderTexturePool::CreatePool()
{
    if (g_Pool == nullptr)
        g_Pool = new TemporaryRenderTexturePool();
}

void TemporaryRenderTexturePool::DestroyPool()
{
    if (g_Pool == nullptr)
        return;
    g_Pool->DestroyAll();
    delete g_Pool;
    g_Pool = nullptr;
}

RenderTexture* TemporaryRenderTexturePool::GetTemporary(int width, int height, int depthFormat, int format,
                                                        int flags, int readWrite, int antiAliasing)
{
    const bool hasDevice = IsGfxDevice();
    const int hdrFormat = hasDevice ? GetGfxDevice().GetDefaultHDRRTFormat() : 2;
    if (format == kRTFormatDefault)
        format = hasDevice ? GetGfxDevice().GetDefaultRTFormat() : kRTFormatARGB32;
    if (format == kRTFormatDefaultHDR)
        format = hdrFormat;
    // sRGB asked for explicitly, or by default in linear space. The stored
    // flag also needs linear space (RenderTexture::SetSRGBReadWrite), so the
    // request's flag does too: otherwise a gamma-space sRGB request would
    // never match the texture it made and each one would make another.
    const bool linear = GetActiveColorSpace() == 1;
    const bool srgb = (readWrite == 2 || (readWrite == 0 && linear)) && linear && format != hdrFormat;
    const int dimension = (flags & kCubeMap) ? 4 : 2;

    if (width < 1 || height < 1)
    {
        int viewWidth = 0, viewHeight = 0;
        if ((flags & kCubeMap) || g_CameraQuery == nullptr || !g_CameraQuery(viewWidth, viewHeight))
            return nullptr;
        width = width < 0 ? viewWidth / -width : viewWidth;
        height = height < 0 ? viewHeight / -height : viewHeight;
    }
    if ((flags & kCubeMap) && (width != height || !IsPowerOfTwoSide(width)))
        return nullptr;
    if (antiAliasing != 1 && antiAliasing != 2 && antiAliasing != 4 && antiAliasing != 8)
        return nullptr;

    const bool poolFlag = (flags & kPoolFlag) != 0;
    for (auto it = m_Free.begin(); it != m_Free.end(); ++it)
    {
        RenderTexture* rt = ResolveRenderTexture(it->instanceID);
        if (rt == nullptr || rt->GetDepthFormat() != depthFormat || rt->GetColorFormat() != format ||
            rt->GetDimension() != dimension || rt->GetSRGBReadWrite() != srgb ||
            rt->GetAntiAliasing() != antiAliasing || rt->GetPoolFlag() != poolFlag ||
            rt->GetWidth() != width || rt->GetHeight() != height)
            continue;
        m_HandedOut.insert(it->instanceID);
        m_Free.erase(it);
        GLTextureSettings& settings = rt->GetSettingsForWriting();
        settings.Reset();
        settings.m_WrapMode = GLTextureSettings::kWrapClamp;
        settings.m_Aniso = 0;
        rt->ApplySettings();
        if (flags & kDiscardContents)
            rt->DiscardContents();
        return rt;
    }

    ++m_CreatedCount;
    RenderTexture* rt = Object::Produce<RenderTexture>(kMemTexture);
    if (rt == nullptr)
        return nullptr;
    rt->Reset();
    rt->SetHideFlags(kDontSave);
    rt->SetName(FormatString("TempBuffer %d", m_CreatedCount).c_str());
    rt->SetWidth(width);
    rt->SetHeight(height);
    rt->SetColorFormat(format);
    rt->SetDepthFormat(depthFormat);
    rt->SetDimension(dimension);
    rt->SetSRGBReadWrite(srgb);
    rt->SetAntiAliasing(antiAliasing);
    rt->SetPoolFlag(poolFlag);
    rt->AwakeAfterLoad(4);
    m_HandedOut.insert(rt->GetInstanceID());
    return rt;
}

void TemporaryRenderTexturePool::ReleaseTemporary(RenderTexture* rt)
{
    if (rt == nullptr)
        return;
    const InstanceID id = rt->GetInstanceID();
    if (m_HandedOut.erase(id) == 0)
    {
        ErrorStringObject("Attempting to release RenderTexture that were not gotten as a temp buffer", id);
        return;
    }
    m_Free.push_back({m_FrameCounter, id});
}

void TemporaryRenderTexturePool::GarbageCollect(int maxAge)
{
    ++m_FrameCounter;
    for (auto it = m_Free.begin(); it != m_Free.end();)
    {
        const int age = m_FrameCounter - it->lastUsedFrame;
        if (age > maxAge || age < 0)
        {
            if (RenderTexture* rt = ResolveRenderTexture(it->instanceID))
                Object::Delete(rt);
            it = m_Free.erase(it);
        }
        else
            ++it;
    }
}

void TemporaryRenderTexturePool::DestroyAll()
{
    for (InstanceID id : m_HandedOut)
        if (RenderTexture* rt = ResolveRenderTexture(id))
            Object::Delete(rt);
    for (const FreeEntry& entry : m_Free)
        if (RenderTexture* rt = ResolveRenderTexture(entry.instanceID))
            Object::Delete(rt);
    m_HandedOut.clear();
    m_Free.clear();
}
