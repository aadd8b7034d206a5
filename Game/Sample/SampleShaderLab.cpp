/*
 * Exercises the engine's material calls once, when the behaviour starts, and logs what each one
 * left behind. Start looks up two shaders, then works tile by tile: it makes materials from a
 * shader, from source text and from another material, then edits tiling, shared and per-renderer
 * materials, a cutoff and a shader swap. Most log lines read values back from the material instead
 * of repeating the constants, so they show what the engine holds. The small helpers turn C++ text
 * into managed strings and engine values into text.
 */
#include "Game/Sample/SampleShaderLab.h"
#include "Game/Sample/SampleLog.h"

#include "Managed/VelmoEngine/Material.h"
#include "Managed/VelmoEngine/Mathf.h"
#include "Managed/VelmoEngine/Renderer.h"

#include <cstdio>
#include <string>

using Sample::LogAtFrame;
using Sample::SampleShaderLab;
using VelmoEngine::Color;
using VelmoEngine::Material;
using VelmoEngine::Shader;

NABRIX_DEFINE_CLASS(SampleShaderLab, VelmoEngine::ScriptBehaviour, "Game", "Sample", "SampleShaderLab")
{
    using S = SampleShaderLab;
    // Start touches neither tintedTile, maskedTile, gradientTile nor swapTile; they are only bound
    // here. It uses the other fields directly, so those must be assigned before it runs.
    b.Field<&S::tintedMaterial>("tintedMaterial");
    b.Field<&S::swapMaterial>("swapMaterial");
    b.Field<&S::tintedTile>("tintedTile");
    b.Field<&S::tiledTile>("tiledTile");
    b.Field<&S::overlayTile>("overlayTile");
    b.Field<&S::maskedTile>("maskedTile");
    b.Field<&S::gradientTile>("gradientTile");
    b.Field<&S::scriptMadeTile>("scriptMadeTile");
    b.Field<&S::fromSourceTile>("fromSourceTile");
    b.Field<&S::copiedTile>("copiedTile");
    b.Field<&S::sharedTile>("sharedTile");
    b.Field<&S::instanceTile>("instanceTile");
    b.Field<&S::cutoutTile>("cutoutTile");
    b.Field<&S::swapTile>("swapTile");
    b.Method<&S::Start>("Start");
}

namespace
{
// A material made from shader text at run time: a flat green, drawn by
// the fixed-function path.
const char kGreenSource[] = "Shader \"Showcase/Runtime Green\" {\n"
                            "  Properties { _Color (\"Tint\", Color) = (0.2, 0.85, 0.3, 1) }\n"
                            "  SubShader { Pass { Lighting Off\n"
                            "    SetTexture [_Dummy] { constantColor [_Color] combine constant } } }\n"
                            "}\n";

System::String* Text(const char* text)
{
    return nabrix::StringNewUtf8(text);
}

// Two decimals for each channel: 0.3, 0.6, 0.95, 1 becomes (0.30, 0.60, 0.95, 1.00), 24
// characters. A text too long for the buffer is cut short, not written past its end.
std::string Describe(Color c)
{
    char text[64];
    std::snprintf(text, sizeof text, "(%.2f, %.2f, %.2f, %.2f)", double(c.r), double(c.g), double(c.b),
                  double(c.a));
    return text;
}

std::string Describe(VelmoEngine::Vector2 v)
{
    char text[48];
    std::snprintf(text, sizeof text, "(%.2f, %.2f)", double(v.x), double(v.y));
    return text;
}

// Presence is decided by the engine's own conversion to bool, not by comparing the pointer here.
// Start asks this before it calls anything on a shader it looked up.
bool Present(VelmoEngine::Object* object)
{
    return VelmoEngine::Object::op_Implicit(object);
}
} // namespace

void SampleShaderLab::Start()
{
    nabrix::Ref<Shader> tinted = Shader::Find(Text("Showcase/Tinted"));
    nabrix::Ref<Shader> gradient = Shader::Find(Text("Showcase/Gradient"));
    nabrix::Ref<Shader> missing = Shader::Find(Text("Showcase/No Such Shader"));
    LogAtFrame(std::string("SampleShaderLab: found Showcase/Tinted (") +
               (Present(tinted.Get()) && tinted->get_isSupported() ? "supported" : "missing") +
               ") and Showcase/Gradient (" +
               (Present(gradient.Get()) && gradient->get_isSupported() ? "supported" : "missing") +
               "), no Showcase/No Such Shader (" + (Present(missing.Get()) ? "found" : "null") + ")");
    // Both shaders are needed below, one to build a material and the other for the swap, so
    // without either one no tile or material is changed. Only presence counts here, not support.
    if (!Present(tinted.Get()) || !Present(gradient.Get()))
        return;

    // A material of the tinted shader made here: a sky blue.
    nabrix::Ref<Material> made = nabrix::New<Material>(tinted.Get());
    made->SetColor(Text("_Color"), Color{0.3f, 0.6f, 0.95f, 1.0f});
    scriptMadeTile->set_material(made.Get());
    LogAtFrame("SampleShaderLab: made a material of " + Sample::ObjectName(made->get_shader().Get()) +
               ", its tint " + Describe(made->GetColor(Text("_Color"))) + ", queue " +
               std::to_string(made->get_renderQueue()) + ", " + std::to_string(made->get_passCount()) +
               " pass");

    // A material whose shader is compiled from text.
    nabrix::Ref<Material> green = nabrix::New<Material>(Text(kGreenSource));
    fromSourceTile->set_material(green.Get());
    // No colour was set on this material, so the tint read back is the default in the source's
    // Properties block: (0.20, 0.85, 0.30, 1.00).
    LogAtFrame("SampleShaderLab: compiled a material from source, its tint " +
               Describe(green->GetColor(Shader::PropertyToID(Text("_Color")))));

    // A copy of the tinted tile's material, turned violet: the tinted tile
    // keeps its warm tint.
    nabrix::Ref<Material> copy = nabrix::New<Material>(tintedMaterial.Get());
    // The tint is written through the property's id and read back below by name; both reach the
    // same property.
    copy->SetColor(Shader::PropertyToID(Text("_Color")), Color{0.6f, 0.3f, 0.9f, 1.0f});
    copiedTile->set_material(copy.Get());
    LogAtFrame("SampleShaderLab: copied the tinted material, the copy " +
               Describe(copy->GetColor(Text("_Color"))) + ", the original " +
               Describe(tintedMaterial->GetColor(Text("_Color"))));

    // The checker tiled twice each way and shifted by half a cell.
    Material* tiled = tiledTile->get_material().Get();
    tiled->SetTextureScale(Text("_MainTex"), VelmoEngine::Vector2{2.0f, 2.0f});
    // Half a cell is 0.125 of the texture, so a cell is a quarter of it. Only the horizontal
    // offset moves.
    tiled->SetTextureOffset(Text("_MainTex"), VelmoEngine::Vector2{0.125f, 0.0f});
    LogAtFrame("SampleShaderLab: tiled the checker, scale " +
               Describe(tiled->GetTextureScale(Text("_MainTex"))) + ", offset " +
               Describe(tiled->GetTextureOffset(Text("_MainTex"))));

    // The shared material turned yellow on both its tiles; the instance
    // tile's renderer then takes its own copy, turned green.
    Material* shared = sharedTile->get_sharedMaterial().Get();
    // This edits the shared material itself, so it must come before the instance is taken: the
    // instance tile's copy then starts out yellow, and turning it green leaves the shared one
    // alone.
    shared->set_color(Color{0.95f, 0.85f, 0.2f, 1.0f});
    Material* own = instanceTile->get_material().Get();
    own->set_color(Color{0.2f, 0.8f, 0.4f, 1.0f});
    // Both colours are read after both writes. Had the two pointers named one material, both would
    // print green and the line would end in "(the same)".
    LogAtFrame("SampleShaderLab: the shared material " + Describe(shared->GetColor(Text("_Color"))) +
               ", the instance " + Describe(own->GetColor(Text("_Color"))) +
               (own == shared ? " (the same)" : ""));

    // The cutout tile's alpha cutoff raised above the grey cells' alpha.
    Material* cutout = cutoutTile->get_material().Get();
    cutout->SetFloat(Text("_Cutoff"), 0.6f);
    // HasProperty is asked once by name and once by id, the second time for a name that Start sets
    // nowhere.
    LogAtFrame(std::string("SampleShaderLab: raised the cutoff; _Cutoff ") +
               (cutout->HasProperty(Text("_Cutoff")) ? "is" : "is not") + " a property, _Shine " +
               (cutout->HasProperty(Shader::PropertyToID(Text("_Shine"))) ? "is" : "is not"));

    // The swap material, tinted by the shader that draws it, takes the
    // gradient shader: its tint and glow stay.
    swapMaterial->set_shader(gradient.Get());
    // swapMaterial is edited directly, not through a copy, so whatever else uses it sees the new
    // shader and values too. The glow logged below was never set here; it comes from before the
    // swap.
    swapMaterial->SetVector(Text("_Wind"), VelmoEngine::Vector4{0.5f, 0.0f, 1.0f, 0.0f});
    swapMaterial->SetMatrix(Text("_DetailMatrix"), VelmoEngine::Matrix4x4::get_identity());
    swapMaterial->SetInt(Text("_Steps"), 4);
    LogAtFrame("SampleShaderLab: swapped the shader to " +
               Sample::ObjectName(swapMaterial->get_shader().Get()) + ", queue " +
               std::to_string(swapMaterial->get_renderQueue()) + ", glow " +
               Describe(swapMaterial->GetColor(Text("_Glow"))));
    // Nothing is changed on the overlay, so it is read through the shared material, which gives
    // the renderer no copy of its own.
    LogAtFrame("SampleShaderLab: the overlay draws in queue " +
               std::to_string(overlayTile->get_sharedMaterial()->get_renderQueue()) + " with " +
               std::to_string(overlayTile->get_sharedMaterial()->get_passCount()) + " passes");
}
