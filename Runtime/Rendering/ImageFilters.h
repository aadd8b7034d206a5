#pragma once
// Image filters: the behaviours on a camera's game object that post-process
// its image (OnRenderImage). The camera renders into an intermediate render
// texture and each filter in turn reads the previous result and writes the
// next, the last writing the camera's real target. Filters marked to run
// after opaque geometry form their own chain. Blit and its material and
// multi-tap forms draw a full-screen quad from one texture into another.
#include <cstddef>
#include <vector>

class GfxDevice;
class Material;
class Object;
class RenderTexture;
class Texture;
struct RenderSurfaceBase;
struct Vector2f;

// Calls the behaviour's filter with the chain's source and destination.
typedef void (*ImageFilterCallback)(Object* target, RenderTexture* source, RenderTexture* destination);

struct ImageFilter
{
    Object* target = nullptr;
    ImageFilterCallback callback = nullptr;
    // From this filter on, an HDR chain continues in LDR.
    bool transformsToLDR = false;
    // Runs right after opaque geometry instead of after everything.
    bool afterOpaque = false;
};

class ImageFilters
{
public:
    ImageFilters() = default;
    ~ImageFilters();
    ImageFilters(const ImageFilters&) = delete;
    ImageFilters& operator=(const ImageFilters&) = delete;

    // Ordered by the index of the target among its game object's components
    // (-1 without one); equal indices keep the order of adding.
    void Add(const ImageFilter& filter);
    // Every filter of that target and callback, from both lists.
    void Remove(Object* target, ImageFilterCallback callback);

    // From the camera's set-up: makes the intermediate targets when there
    // are filters or the intermediate is forced (the second one only for an
    // after-opaque chain, its only user).
    void Prepare(bool forceIntermediate, bool hdr, int antiAliasing);
    // Runs one pass: the after-opaque filters, or the others (which end with
    // the final target, null for the back buffer).
    void Render(RenderTexture* finalTarget, bool forceIntermediate, bool afterOpaquePass,
                bool rendersToBackBufferDirectly, bool hdr);

    RenderTexture* GetFirstTarget() const { return m_FirstTarget; }
    RenderTexture* GetSecondTarget() const { return m_SecondTarget; }
    // Where the camera's image is after the last pass.
    RenderTexture* GetCurrentTarget() const { return m_CurrentTarget; }
    // The texture the regular pass reads first.
    RenderTexture* GetSourceTarget(bool forceIntermediate, bool rendersToBackBufferDirectly) const;
    bool HasAfterOpaqueFilters() const { return !m_AfterOpaque.empty(); }
    bool HasFilters() const { return !m_Filters.empty(); }
    int GetFilterCount(bool afterOpaque) const { return int(List(afterOpaque).size()); }
    const ImageFilter& GetFilter(bool afterOpaque, int index) const
    {
        return List(afterOpaque)[size_t(index)].filter;
    }

private:
    struct Entry
    {
        ImageFilter filter;
        int componentIndex;
    };
    const std::vector<Entry>& List(bool afterOpaque) const { return afterOpaque ? m_AfterOpaque : m_Filters; }
    // Gives a temporary back to the pool, clearing the record that held it.
    void ReleaseTarget(RenderTexture* target);

    std::vector<Entry> m_AfterOpaque;
    std::vector<Entry> m_Filters;
    RenderTexture* m_FirstTarget = nullptr;
    RenderTexture* m_SecondTarget = nullptr;
    RenderTexture* m_CurrentTarget = nullptr;
};

enum BlitFlags
{
    kBlitSetRenderTarget = 1,
};

// Copies the source into the destination (null: the back buffer) with the
// built-in "Hidden/BlitCopy" shader.
void Blit(Texture* source, RenderTexture* destination);
// Draws a full-screen quad with the material's pass (-1: every pass),
// reading the source as _MainTex when the material has it.
void BlitMaterial(Texture* source, RenderTexture* destination, Material* material, int pass, int flags);
// Every pass once, with texture unit j offset by offsets[j] texels.
void BlitMultiTap(Texture* source, RenderTexture* destination, Material* material, const Vector2f* offsets,
                  int offsetCount);

// The surfaces a blit into the texture draws to (null: the back buffer's).
// Inside a filter, the chain's final target of the source's size draws with
// the source's depth, so the filter sees the camera's depth.
void GetSurfacesForBlitTarget(RenderTexture* texture, RenderSurfaceBase*& color, RenderSurfaceBase*& depth);
void SetRenderTargetForBlit(RenderTexture* destination, int flags);
// A quad over (0, 0)..(1, 1) at z 0.1 in the current matrices; v inverted
// for a flipped source, u and v scaled to the part of the texture in use.
void DrawFullScreenQuad(GfxDevice& device, bool flipped, float uExtent, float vExtent);
// Forgets the cached blit material (engine shutdown).
void CleanupBlitMaterial();
