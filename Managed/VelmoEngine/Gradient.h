#pragma once
// VelmoEngine.Gradient owns one engine colour gradient (its default two
// colour and two alpha keys) through m_Ptr, from construction until it is
// finalised. GradientColorKey and GradientAlphaKey are plain key values.
#include "Managed/VelmoEngine/Mathf.h"

namespace VelmoEngine
{
struct GradientColorKey
{
    NABRIX_CLASS_BODY(GradientColorKey);
    Color color;
    float time;
    void Ctor(Color col, float time);
};

struct GradientAlphaKey
{
    NABRIX_CLASS_BODY(GradientAlphaKey);
    float alpha;
    float time;
    void Ctor(float alpha, float time);
};

struct Gradient : System::Object
{
    NABRIX_CLASS_BODY(Gradient);
    void* m_Ptr; // the engine gradient, or null

    void Ctor();
    void Init();
    // Frees the engine gradient (once: only the finaliser calls it).
    void Cleanup();
    void Finalize();
};
} // namespace VelmoEngine
