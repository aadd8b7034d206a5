#pragma once
// The drawing calls the camera effects make (blits, temporaries, material
// properties, passes), in one place. Each forwards to the managed rendering
// API; while a trace is installed it also writes one line per call, so a
// test can read an effect's frame as a table: what was drawn with which
// pass, which temporaries were taken and given back, what was set.
#include "Managed/VelmoEngine/Graphics.h"
#include "Managed/VelmoEngine/Material.h"
#include "Managed/VelmoEngine/RenderTexture.h"

#include <string>
#include <vector>

namespace Effects
{
// Null: no trace (the player's case). The vector is the caller's.
void SetEffectsTrace(std::vector<std::string>* trace);
std::vector<std::string>* GetEffectsTrace();
// Writes a line when a trace is installed.
void TraceLine(const std::string& line);

// The vignette with its blurred corners and the chromatic aberration, drawn
// from source into destination: the engine's effect and the game's own both
// draw through it.
struct VignettingPass
{
    float intensity;
    float chromaticAberration;
    float axialAberration;
    float blur;
    float blurSpread;
    float luminanceDependency;
    float blurDistance;
    bool advanced;
    VelmoEngine::Material* vignette;
    VelmoEngine::Material* separableBlur;
    VelmoEngine::Material* chromAberration;
};
void DrawVignetting(const VignettingPass& pass, VelmoEngine::RenderTexture* source,
                    VelmoEngine::RenderTexture* destination);

// A property name an effect sets every frame, with the engine's ID for it
// kept (looked up again after the engine releases its names). Main thread.
class EffectProperty
{
public:
    constexpr explicit EffectProperty(const char* name) : m_Name(name) {}
    const char* Name() const { return m_Name; }
    int32_t Id();

private:
    const char* m_Name;
    int32_t m_Id = 0;
    int m_Generation = -1;
};

namespace Fx
{
using VelmoEngine::Material;
using VelmoEngine::RenderTexture;
using VelmoEngine::Texture;
using VelmoEngine::Vector4;

// "WxH", or "none" for a null texture.
std::string SizeText(Texture* texture);

void Copy(Texture* source, RenderTexture* dest);
// pass -1 draws every pass.
void Blit(Texture* source, RenderTexture* dest, Material* material, int32_t pass = -1);
void BlitMultiTap(Texture* source, RenderTexture* dest, Material* material, VelmoEngine::Vector2 a,
                  VelmoEngine::Vector2 b, VelmoEngine::Vector2 c, VelmoEngine::Vector2 d);
nabrix::Ref<RenderTexture>
Temporary(int32_t width, int32_t height, int32_t depth = 0,
          VelmoEngine::RenderTextureFormat format = VelmoEngine::RenderTextureFormat::Default);
// A null texture is ignored (releasing what was never taken does nothing).
void Release(RenderTexture* texture);

// What an area down-sample from the source to a target of the size reads
// as _Shrink: the ratio of the sizes on each axis, then the target's size.
Vector4 ShrinkOf(Texture* source, int32_t width, int32_t height);

void SetFloat(Material* material, const char* name, float value);
void SetVector(Material* material, const char* name, Vector4 value);
void SetColor(Material* material, const char* name, VelmoEngine::Color value);
void SetTexture(Material* material, const char* name, Texture* texture);
void SetMatrix(Material* material, const char* name, VelmoEngine::Matrix4x4 value);
// The same with a kept name.
void SetFloat(Material* material, EffectProperty& name, float value);
void SetVector(Material* material, EffectProperty& name, Vector4 value);
void SetTexture(Material* material, EffectProperty& name, Texture* texture);
void SetMatrix(Material* material, EffectProperty& name, VelmoEngine::Matrix4x4 value);
void SetMainColor(Material* material, VelmoEngine::Color value);
void SetPass(Material* material, int32_t pass);
// GL.End of immediate quads: writes "quads N".
void EndQuads(int32_t quads);
void SetActive(RenderTexture* texture);
// Makes the texture the target and clears its colour to black (depth kept).
void ClearToBlack(RenderTexture* texture);
void Discard(RenderTexture* texture);
void MarkRestore(RenderTexture* texture);
void SetAniso(Texture* texture, int32_t level);
} // namespace Fx
} // namespace Effects
