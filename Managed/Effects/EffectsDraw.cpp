/*
 * Puts a trace check in front of the rendering calls the effects make, and turns property names
 * into engine IDs before a material is touched. A setter given a plain name finds its ID in a
 * table keyed by the name's address; one given an EffectProperty asks that object, which keeps its
 * own. For floats, vectors, textures and matrices both roads meet in one WithId function, so
 * either form leaves the same trace line. Both kinds of kept ID are tied to the generation of the
 * engine's name map and are looked up afresh once it changes.
 */
#include "Managed/Effects/EffectsDraw.h"

#include "Runtime/GfxDevice/CachedPropertyName.h"
#include "Runtime/GfxDevice/FastPropertyName.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

namespace Effects
{
namespace
{
// Borrowed, never freed here: whoever installs a vector has to set null again before destroying
// it. The wrappers test it before they build any text, so a frame without a trace pays for no
// strings.
std::vector<std::string>* g_Trace = nullptr;

// %g keeps six significant digits and drops trailing zeros, so 0.25 gives "0.25" and 64 gives
// "64". Values that differ only beyond the sixth digit read the same in a trace.
std::string Number(float value)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%g", double(value));
    return text;
}

std::string VectorText(VelmoEngine::Vector4 v)
{
    return "(" + Number(v.x) + ", " + Number(v.y) + ", " + Number(v.z) + ", " + Number(v.w) + ")";
}

// The engine's ID of a property name, interned without a managed string.
// The effects set the same few names every frame, nearly always from the
// same literals, so the last ID found is kept per name pointer; the kept
// copy of the text is compared too, so a pointer that later holds another
// name still gets that name's own ID, and IDs from before a release of the
// engine's names are looked up again.
struct KeptPropertyId
{
    const char* pointer = nullptr;
    std::string text;
    int32_t id = 0;
    int generation = -1;
};
constexpr size_t kKeptPropertyIds = 256;

int32_t EffectPropertyId(const char* name)
{
    static KeptPropertyId kept[kKeptPropertyIds];
    // A null name goes straight to the engine's lookup, because comparing it with the kept text or
    // assigning it to a std::string would be undefined.
    if (name == nullptr)
        return FastPropertyName::FromString(name).index;
    // Names whose addresses are 2048 bytes apart share a slot: 0x1000 and 0x1800 shift to 512 and
    // 768, and both leave 0 modulo 256. They then evict each other, which costs a new lookup but
    // never returns the other name's ID.
    KeptPropertyId& slot = kept[(reinterpret_cast<uintptr_t>(name) >> 3) % kKeptPropertyIds];
    const int generation = GetPropertyNameMapGeneration();
    // The cheap pointer and generation tests come first, so the text is compared only when the
    // slot probably matches.
    if (slot.pointer == name && slot.generation == generation && slot.text == name)
        return slot.id;
    slot.id = FastPropertyName::FromString(name).index;
    slot.pointer = name;
    slot.text = name;
    slot.generation = generation;
    return slot.id;
}
} // namespace

int32_t EffectProperty::Id()
{
    const int generation = GetPropertyNameMapGeneration();
    if (m_Generation != generation)
    {
        // The name pointer is kept, not copied, so the text given to the constructor has to
        // outlive this object; a string literal does.
        m_Id = FastPropertyName::FromString(m_Name).index;
        m_Generation = generation;
    }
    return m_Id;
}

void SetEffectsTrace(std::vector<std::string>* trace)
{
    g_Trace = trace;
}

std::vector<std::string>* GetEffectsTrace()
{
    return g_Trace;
}

void TraceLine(const std::string& line)
{
    if (g_Trace != nullptr)
        g_Trace->push_back(line);
}

namespace Fx
{
std::string SizeText(Texture* texture)
{
    // The engine's truth test is used instead of a pointer comparison, so a destroyed texture also
    // reads as "none" and is not asked for its size.
    if (!VelmoEngine::Object::op_Implicit(texture))
        return "none";
    return std::to_string(texture->get_width()) + "x" + std::to_string(texture->get_height());
}

void Copy(Texture* source, RenderTexture* dest)
{
    // A null destination is the screen and is traced as such, while a destroyed one is still a
    // non-null pointer and reads "none".
    if (g_Trace != nullptr)
        TraceLine("copy " + SizeText(source) + " -> " + (dest ? SizeText(dest) : std::string("screen")));
    VelmoEngine::Graphics::Blit(source, dest);
}

void Blit(Texture* source, RenderTexture* dest, Material* material, int32_t pass)
{
    if (g_Trace != nullptr)
        TraceLine("blit " + SizeText(source) + " -> " + (dest ? SizeText(dest) : std::string("screen")) +
                  " pass " + std::to_string(pass));
    VelmoEngine::Graphics::Blit(source, dest, material, pass);
}

void BlitMultiTap(Texture* source, RenderTexture* dest, Material* material, VelmoEngine::Vector2 a,
                  VelmoEngine::Vector2 b, VelmoEngine::Vector2 c, VelmoEngine::Vector2 d)
{
    if (g_Trace != nullptr)
        TraceLine("taps " + SizeText(source) + " -> " + SizeText(dest) + " (" + Number(a.x) + ", " +
                  Number(a.y) + ") (" + Number(b.x) + ", " + Number(b.y) + ") (" + Number(c.x) + ", " +
                  Number(c.y) + ") (" + Number(d.x) + ", " + Number(d.y) + ")");
    // The engine call takes its offsets as a managed array, so each call allocates one with four
    // entries, in the order a to d.
    auto* offsets = nabrix::ArrayOf<VelmoEngine::Vector2>::New(4);
    (*offsets)[0] = a;
    (*offsets)[1] = b;
    (*offsets)[2] = c;
    (*offsets)[3] = d;
    VelmoEngine::Graphics::BlitMultiTap(source, dest, material, offsets);
}

nabrix::Ref<RenderTexture> Temporary(int32_t width, int32_t height, int32_t depth,
                                     VelmoEngine::RenderTextureFormat format)
{
    if (g_Trace != nullptr)
        TraceLine("temporary " + std::to_string(width) + "x" + std::to_string(height) + " format " +
                  std::to_string(int(format)));
    return RenderTexture::GetTemporary(width, height, depth, format);
}

void Release(RenderTexture* texture)
{
    if (!VelmoEngine::Object::op_Implicit(texture))
        return;
    // Written before the texture goes back, while its size can still be read as this caller's own;
    // after that the pool may hand it to someone else.
    if (g_Trace != nullptr)
        TraceLine("release " + SizeText(texture));
    RenderTexture::ReleaseTemporary(texture);
}

namespace
{
void SetFloatWithId(Material* material, const char* name, int32_t id, float value)
{
    if (g_Trace != nullptr)
        TraceLine(std::string("float ") + name + " " + Number(value));
    nabrix::Checked(material)->SetFloat(id, value);
}

void SetVectorWithId(Material* material, const char* name, int32_t id, Vector4 value)
{
    if (g_Trace != nullptr)
        TraceLine(std::string("vector ") + name + " " + VectorText(value));
    // The vector travels through the colour setter, x to r, y to g, z to b and w to a. The trace
    // still says "vector", which tells it apart from a call to SetColor.
    nabrix::Checked(material)->SetColor(id, VelmoEngine::Color{value.x, value.y, value.z, value.w});
}

void SetTextureWithId(Material* material, const char* name, int32_t id, Texture* texture)
{
    if (g_Trace != nullptr)
        TraceLine(std::string("texture ") + name + " " + SizeText(texture));
    nabrix::Checked(material)->SetTexture(id, texture);
}

void SetMatrixWithId(Material* material, const char* name, int32_t id, VelmoEngine::Matrix4x4 value)
{
    if (g_Trace != nullptr)
    {
        std::string rows;
        // One bracketed group for each row, top row first, all on a single trace line.
        for (int32_t r = 0; r < 4; ++r)
            rows += " " + VectorText(value.GetRow(r));
        TraceLine(std::string("matrix ") + name + rows);
    }
    nabrix::Checked(material)->SetMatrix(id, value);
}
} // namespace

void SetFloat(Material* material, const char* name, float value)
{
    SetFloatWithId(material, name, EffectPropertyId(name), value);
}

void SetFloat(Material* material, EffectProperty& name, float value)
{
    SetFloatWithId(material, name.Name(), name.Id(), value);
}

// Going from 1920x1080 to 480x270 gives (4, 4, 480, 270). Target sizes below 1 count as 1, so the
// ratios never divide by zero. The braces evaluate left to right, so the source has passed Checked
// before its height is read.
Vector4 ShrinkOf(Texture* source, int32_t width, int32_t height)
{
    const float w = float(std::max(width, 1)), h = float(std::max(height, 1));
    return Vector4{float(nabrix::Checked(source)->get_width()) / w, float(source->get_height()) / h, w, h};
}

void SetVector(Material* material, const char* name, Vector4 value)
{
    SetVectorWithId(material, name, EffectPropertyId(name), value);
}

void SetVector(Material* material, EffectProperty& name, Vector4 value)
{
    SetVectorWithId(material, name.Name(), name.Id(), value);
}

void SetColor(Material* material, const char* name, VelmoEngine::Color value)
{
    if (g_Trace != nullptr)
        TraceLine(std::string("color ") + name + " " + VectorText({value.r, value.g, value.b, value.a}));
    nabrix::Checked(material)->SetColor(EffectPropertyId(name), value);
}

void SetTexture(Material* material, const char* name, Texture* texture)
{
    SetTextureWithId(material, name, EffectPropertyId(name), texture);
}

void SetTexture(Material* material, EffectProperty& name, Texture* texture)
{
    SetTextureWithId(material, name.Name(), name.Id(), texture);
}

void SetMatrix(Material* material, const char* name, VelmoEngine::Matrix4x4 value)
{
    SetMatrixWithId(material, name, EffectPropertyId(name), value);
}

void SetMatrix(Material* material, EffectProperty& name, VelmoEngine::Matrix4x4 value)
{
    SetMatrixWithId(material, name.Name(), name.Id(), value);
}

void SetMainColor(Material* material, VelmoEngine::Color value)
{
    // No property name stands in this line, unlike the one SetColor writes, so the two can be told
    // apart in a trace.
    if (g_Trace != nullptr)
        TraceLine("color " + VectorText({value.r, value.g, value.b, value.a}));
    nabrix::Checked(material)->set_color(value);
}

void SetPass(Material* material, int32_t pass)
{
    if (g_Trace != nullptr)
        TraceLine("pass " + std::to_string(pass));
    nabrix::Checked(material)->SetPass(pass);
}

// The count serves the trace alone. The call must still be made when it is 0, since it closes the
// GL::Begin.
void EndQuads(int32_t quads)
{
    if (g_Trace != nullptr)
        TraceLine("quads " + std::to_string(quads));
    VelmoEngine::GL::End();
}

void SetActive(RenderTexture* texture)
{
    if (g_Trace != nullptr)
        TraceLine("active " + (texture ? SizeText(texture) : std::string("screen")));
    RenderTexture::set_active(texture);
}

void ClearToBlack(RenderTexture* texture)
{
    if (g_Trace != nullptr)
        TraceLine("clear " + SizeText(texture));
    // The texture stays the render target after the clear, so a caller that wants to draw
    // elsewhere has to set its own target. The alpha is cleared to 1, not 0.
    VelmoEngine::Graphics::SetRenderTarget(texture);
    VelmoEngine::GL::Clear(false, true, VelmoEngine::Color{0, 0, 0, 1});
}

void Discard(RenderTexture* texture)
{
    if (g_Trace != nullptr)
        TraceLine("discard " + SizeText(texture));
    nabrix::Checked(texture)->DiscardContents();
}

void MarkRestore(RenderTexture* texture)
{
    if (g_Trace != nullptr)
        TraceLine("restore " + SizeText(texture));
    nabrix::Checked(texture)->MarkRestoreExpected();
}

void SetAniso(Texture* texture, int32_t level)
{
    if (g_Trace != nullptr)
        TraceLine("aniso " + SizeText(texture) + " " + std::to_string(level));
    nabrix::Checked(texture)->set_anisoLevel(level);
}
} // namespace Fx
} // namespace Effects
