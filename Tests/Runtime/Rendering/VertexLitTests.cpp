// The vertex-lit path's pass choice by light mode, lightmapping, RGBM
// decoding and required options.
#include "Runtime/Rendering/RenderPathLoop.h"
#include "Runtime/Shaders/ShaderPass.h"

#include <gtest/gtest.h>

namespace
{
// Calls SelectVertexLitPass for a table of light modes, lightmap states and required options and
// compares each answer with the expected one, with no graphics device or engine start-up. A
// mismatch doesn't stop the loop, so one run reports every wrong row.
TEST(VertexLitPassSelection, ByLightModeLightmappingAndOptions)
{
    struct Case
    {
        int lightMode;
        bool lightmapped, rgbm;
        int required;
        bool drawn;
    };
    // Vertex wants an object without a lightmap, VertexLM a lightmap without RGBM, VertexLMRGBM
    // both; Always is drawn with or without a lightmap.
    const Case cases[] = {
        {Vexil::kLightModeAlways, false, false, 0, true},
        {Vexil::kLightModeAlways, true, false, 0, true},
        {Vexil::kLightModeVertex, false, false, 0, true},
        {Vexil::kLightModeVertex, true, false, 0, false},
        {Vexil::kLightModeVertexLM, true, false, 0, true},
        {Vexil::kLightModeVertexLM, false, false, 0, false},
        {Vexil::kLightModeVertexLM, true, true, 0, false},
        {Vexil::kLightModeVertexLMRGBM, true, false, 0, false},
        {Vexil::kLightModeVertexLMRGBM, true, true, 0, true},
        {Vexil::kLightModeForwardBase, false, false, 0, false},
        {Vexil::kLightModeShadowCaster, false, false, 0, false},
        // Soft vegetation required but not enabled.
        {Vexil::kLightModeVertex, false, false, 1, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "mode " << c.lightMode << " lightmapped " << c.lightmapped
                                        << " rgbm " << c.rgbm << " required " << c.required);
        EXPECT_EQ(SelectVertexLitPass(0, c.required, c.lightMode, c.lightmapped, c.rgbm), c.drawn);
    }
    // The required value 1 of the table's last row, now matched by 1 in the first argument.
    EXPECT_TRUE(SelectVertexLitPass(1, 1, Vexil::kLightModeVertex, false, false)) << "the option enabled";
}
} // namespace
