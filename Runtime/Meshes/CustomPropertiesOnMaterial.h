#pragma once
// A renderer's per-draw values and the state a pass reads from its
// material. GPU programs receive the renderer's block at the draw (the
// device applies it to their parameters by name); values a pass reads as
// state instead (a fixed-function colour, a cull mode taken from a property)
// come only from the material. The render loops therefore write the block's
// values for those into the material's sheet while they set the pass up for
// the renderer, and put the material's own values back afterwards: another
// renderer sharing the material never sees them, and the material keeps
// what it stores.
#include <vector>

class BaseRenderer;
class Material;
class Shader;
namespace Vexil
{
class Pass;
}

// True when the pass reads the property as render, fixed-function, texture
// stage or fog state (not through a GPU program).
bool PassReadsPropertyAsState(const Vexil::Pass& pass, int name);

class CustomPropertiesOnMaterial
{
public:
    // Writes the renderer's 1 x 1, 1 x 4 and 4 x 4 values whose names a pass
    // of the subshader reads as state and that the material's sheet holds;
    // nothing for a renderer without values.
    CustomPropertiesOnMaterial(const BaseRenderer& renderer, Material* material, Shader* shader,
                               int subShader);
    ~CustomPropertiesOnMaterial() { Restore(); }
    CustomPropertiesOnMaterial(const CustomPropertiesOnMaterial&) = delete;
    CustomPropertiesOnMaterial& operator=(const CustomPropertiesOnMaterial&) = delete;

    // Puts the material's own values back (at the latest when the scope ends).
    void Restore();
    int GetWrittenCount() const { return int(m_Saved.size()); }

private:
    struct SavedValue
    {
        int name;
        int rows;
        int columns;
        float values[16];
    };
    void Write(int name, int rows, int columns, const float* values);

    Material* m_Material = nullptr;
    std::vector<SavedValue> m_Saved;
};
