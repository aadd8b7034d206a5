#pragma once
// The pool of short-lived render textures (image filters, grab passes,
// scripts' GetTemporary): released textures wait in a free list for a request
// of the same description and are destroyed when nobody asks for them again.
#include "Runtime/Objects/ObjectDefines.h"

#include <cstddef>
#include <list>
#include <set>

class RenderTexture;

class TemporaryRenderTexturePool
{
public:
    enum RequestFlags
    {
        kCubeMap = 1,
        kDiscardContents = 2,
        kPoolFlag = 4,
    };
    // readWrite: 0 default, 1 linear, 2 sRGB.
    RenderTexture* GetTemporary(int width, int height, int depthFormat, int format, int flags, int readWrite,
                                int antiAliasing);
    void ReleaseTemporary(RenderTexture* rt);
    // Destroys free textures unused for more than maxAge collections.
    void GarbageCollect(int maxAge);
    void DestroyAll();

    size_t GetFreeCount() const { return m_Free.size(); }
    size_t GetHandedOutCount() const { return m_HandedOut.size(); }

    static void CreatePool();
    static void DestroyPool();

private:
    struct FreeEntry
    {
        int32_t lastUsedFrame;
        InstanceID instanceID;
    };
    std::list<FreeEntry> m_Free;
    std::set<InstanceID> m_HandedOut;
    int32_t m_CreatedCount = 0;
    int32_t m_FrameCounter = 0;
};

// Null before engine start-up and after shutdown.
TemporaryRenderTexturePool* GetTemporaryRenderTexturePool();

// The camera whose viewport sizes requests of width or height below 1; none
// until a camera subsystem installs one (such requests then give null).
typedef bool (*CurrentCameraPixelRectQuery)(int& width, int& height);
void SetCurrentCameraPixelRectQuery(CurrentCameraPixelRectQuery query);
