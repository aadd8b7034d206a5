#pragma once
// Sample.SampleShaderLab: what a script does with the showcase shaders'
// materials when the shaders sample starts. It finds shaders by name
// (Shader.Find), makes materials from a shader, from another material and
// from shader source text, tiles and shifts a material's texture, raises a
// material's alpha cutoff, changes a material two tiles share against the
// private copy one renderer makes of it, swaps a material's shader and sets
// vector and matrix properties by name and by ID. Each step logs what it
// read back, with its frame.
#include "Managed/VelmoEngine/ScriptBehaviour.h"

namespace VelmoEngine
{
struct Material;
struct Renderer;
} // namespace VelmoEngine

namespace Sample
{
struct SampleShaderLab : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(SampleShaderLab);

    nabrix::Ref<VelmoEngine::Material> tintedMaterial;
    nabrix::Ref<VelmoEngine::Material> swapMaterial;
    nabrix::Ref<VelmoEngine::Renderer> tintedTile;
    nabrix::Ref<VelmoEngine::Renderer> tiledTile;
    nabrix::Ref<VelmoEngine::Renderer> overlayTile;
    nabrix::Ref<VelmoEngine::Renderer> maskedTile;
    nabrix::Ref<VelmoEngine::Renderer> gradientTile;
    nabrix::Ref<VelmoEngine::Renderer> scriptMadeTile;
    nabrix::Ref<VelmoEngine::Renderer> fromSourceTile;
    nabrix::Ref<VelmoEngine::Renderer> copiedTile;
    nabrix::Ref<VelmoEngine::Renderer> sharedTile;
    nabrix::Ref<VelmoEngine::Renderer> instanceTile;
    nabrix::Ref<VelmoEngine::Renderer> cutoutTile;
    nabrix::Ref<VelmoEngine::Renderer> swapTile;

    void Start();
};
} // namespace Sample
