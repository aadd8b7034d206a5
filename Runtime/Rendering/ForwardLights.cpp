/*
 * Sorts the lights of one object into main, per-pixel, vertex and spherical harmonics (SH)
 * lighting for the forward path, and hands the result to shaders. BuildForwardObjectLights ranks
 * the lights by importance and appends a block to a shared buffer, returning its index.
 * SetupForwardBaseLights later sends that block's SH, vertex lights and main light to the device,
 * and SetupForwardAddLight sets up one light for an additional pass. Fades stored in the block
 * soften the moment when a light changes from one group to another. SetupFixedFunctionLights
 * serves lights drawn without these shader constants.
 */
#include "Runtime/Rendering/ForwardLights.h"

#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/ShaderKeywords.h"
#include "Runtime/Meshes/Renderer.h"
#include "Runtime/Rendering/Culling.h"
#include "Runtime/Rendering/CullingOutput.h"
#include "Runtime/Rendering/Light.h"
#include "Runtime/Rendering/LightProbes.h"

#include <algorithm>
#include <cmath>

namespace
{
int BuiltinVector(const char* name)
{
    int index = -1;
    FindBuiltinVectorParam(name, &index);
    return index;
}

ColorRGBAf ShadingColor(const ColorRGBAf& c, bool linear)
{
    // The conversion applies to linear shading only and leaves alpha as it is.
    if (!linear)
        return c;
    return ColorRGBAf(GammaToLinearChannel(c.r), GammaToLinearChannel(c.g), GammaToLinearChannel(c.b), c.a);
}

float Importance(const VisibleLight& visible, const Vector3f& centre)
{
    const Light& light = *visible.light;
    const ColorRGBAf& c = light.GetColor();
    // Luminance times intensity: a white light of intensity 1 scores 1, or 16 when it is
    // directional with shadows. Other types are weakened by their attenuation at the object's
    // centre.
    float value = (0.3f * c.r + 0.59f * c.g + 0.11f * c.b) * light.GetIntensity();
    if (light.GetType() == kLightDirectional)
    {
        if (light.GetShadowType() != 0)
            value *= 16.0f;
    }
    else
        value *= LightAttenuation(light, SqrMagnitude(centre - light.GetWorldPosition()));
    // The offset of 1000 keeps the render modes apart for ordinary brightness, so important lights
    // sort first and unimportant ones last. The fades in BuildForwardObjectLights recognise a
    // change of mode by a gap of this size.
    if (light.GetRenderMode() == kLightRenderImportant)
        value += 1000.0f;
    else if (light.GetRenderMode() == kLightRenderNotImportant)
        value -= 1000.0f;
    return value;
}
} // namespace

void SHEvaluateBasis(const Vector3f& d, float out[9])
{
    // One constant term, three linear ones in the order y, z, x, then five quadratic ones.
    // AddLightToSH9 stores coefficients in this order and with these signs, and
    // SH9ToShaderConstants undoes them, so the two must change together. Expects a unit vector.
    out[0] = 0.2820948f;
    out[1] = -0.48860252f * d.y;
    out[2] = 0.48860252f * d.z;
    out[3] = -0.48860252f * d.x;
    out[4] = 1.0925485f * d.x * d.y;
    out[5] = -1.0925485f * d.y * d.z;
    out[6] = 0.946174681f * (d.z * d.z - 1.0f / 3.0f);
    out[7] = -1.0925485f * d.x * d.z;
    out[8] = 0.5462742f * (d.x * d.x - d.y * d.y);
}

void SortLightsByImportance(const int32_t* indices, int count, const VisibleLightSet& set,
                            const Vector3f& centre, std::vector<std::pair<int32_t, float>>& out)
{
    out.clear();
    for (int i = 0; i < count; ++i)
        out.emplace_back(indices[i], Importance(set.lights[size_t(indices[i])], centre));
    // Brightest first. Lights with equal importance may come out in any order, since std::sort is
    // not stable.
    std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
}

void AddLightToSH9(const VisibleNode& node, const Light& light, SH9& sh, float weight, bool linear)
{
    Vector3f d;
    float e = light.GetIntensity();
    if (light.GetType() == kLightDirectional)
        d = -light.GetWorldDirection();
    else
    {
        const Vector3f toLight = light.GetWorldPosition() - node.worldAABB.m_Center;
        const float length = Magnitude(toLight);
        // A light at the centre of the box has no direction. The zero vector avoids the division
        // and removes the linear terms.
        d = length > 1e-5f ? toLight / length : Vector3f(0, 0, 0);
        const Vector3f extents = node.localAABB.m_Extent / node.invScale;
        const float s2 = SqrMagnitude(extents);
        const float range2 = light.GetRange() * light.GetRange();
        // An object larger than the light's range is lit only in part, but SH lights it as a
        // whole, so the energy is spread: range 5 and squared extents of 100 give a factor of 25 /
        // 100.
        if (s2 > range2)
            e *= range2 / s2;
        // The distance is never taken as less than the object's own half diagonal, so a light
        // inside the box does not become overly bright.
        e *= LightAttenuation(light, std::max(s2, length * length));
    }
    const ColorRGBAf c = ShadingColor(light.GetColor(), linear);
    float basis[9];
    SHEvaluateBasis(d, basis);
    const float channel[3] = {c.r, c.g, c.b};
    for (int k = 0; k < 3; ++k)
    {
        // Adds to what the block already holds, so the caller must set the ambient term first.
        // Coefficients are interleaved by colour: coefficient j of channel k is at j * 3 + k.
        const float scale = 2.0f * weight * e * channel[k] * 2.956793f;
        for (int j = 0; j < 9; ++j)
            sh.c[j * 3 + k] += scale * basis[j];
    }
}

int BuildForwardObjectLights(ForwardLightBuffer& buffer, const int32_t* indices, int count,
                             const VisibleLightSet& set, const VisibleNode& node, bool lightmapped,
                             bool dualLightmaps, bool vertexLitFallback, int pixelLightLimit, bool noAdditive,
                             const ColorRGBAf& ambient, bool linear)
{
    // The mask with 31 keeps the shift inside the 32 bits.
    const uint32_t layerMask = 1u << (GetVisibleNodeLayer(node) & 31);
    Renderer* probeRenderer = node.renderer->GetRendererType() != kRendererIntermediate
                                  ? static_cast<Renderer*>(node.renderer)
                                  : nullptr;
    // The level's probes are looked up only for a renderer that uses them.
    const bool wantsLightProbes = probeRenderer != nullptr && probeRenderer->GetUseLightProbes();
    const LightProbeData* probes = wantsLightProbes ? GetLightProbes() : nullptr;
    const bool useLightProbes = wantsLightProbes && probes != nullptr && !probes->tetrahedra.empty();
    // A block made from its key alone is shared by the renderers with that
    // key: one light or none, no probes, and (checked below) no lights of
    // its own and nothing from the renderer's position.
    const bool keyable = count <= 1 && !useLightProbes;
    ForwardSharedBlockKey key{};
    if (keyable)
    {
        key.lightCount = count;
        key.light = count == 1 ? indices[0] : -1;
        key.layerMask = layerMask;
        key.pixelLightLimit = pixelLightLimit;
        key.ambient[0] = ambient.r;
        key.ambient[1] = ambient.g;
        key.ambient[2] = ambient.b;
        key.ambient[3] = ambient.a;
        key.lightmapped = lightmapped;
        key.dualLightmaps = dualLightmaps;
        key.vertexLitFallback = vertexLitFallback;
        key.noAdditive = noAdditive;
        key.linear = linear;
        // Only the latest shareable block is remembered, with -1 for none. The key holds the
        // light's index and not the light, so it is meaningful only within one set of visible
        // lights.
        if (buffer.sharedBlock >= 0 && buffer.sharedKey == key)
            return buffer.sharedBlock;
    }
    auto offerForSharing = [&](const ForwardObjectLights& made, int index, bool fromPosition)
    {
        // A main light does not prevent sharing, since the key contains its index. Per-pixel or
        // vertex lights do, as does SH taken from the node's bounds.
        if (keyable && !fromPosition && made.pixelLightCount + made.vertexLightCount == 0)
        {
            buffer.sharedKey = key;
            buffer.sharedBlock = index;
        }
    };
    // The list is cut at the first off-screen light, so the caller must place those after the
    // visible ones. The vertex-lit fallback keeps the whole list.
    int n = count;
    if (!vertexLitFallback)
        for (int i = 0; i < count; ++i)
            if (set.lights[size_t(indices[i])].offScreen)
            {
                n = i;
                break;
            }
    // Kept between calls to reuse its memory, and separate for each thread so that blocks can be
    // built in parallel without sharing it.
    thread_local std::vector<std::pair<int32_t, float>> sorted;
    if (n == 1)
    {
        // Importance orders lights and sets the fades between neighbours:
        // a single light needs neither.
        sorted.clear();
        sorted.emplace_back(indices[0], 0.0f);
    }
    else
        SortLightsByImportance(indices, n, set, node.worldAABB.m_Center, sorted);

    ForwardObjectLights block;
    std::fill(std::begin(block.sh.c), std::end(block.sh.c), 0.0f);
    block.mainLight = nullptr;
    block.pixelLightCount = 0;
    block.vertexLightCount = 0;
    block.pixelFade = 1.0f;
    block.vertexFade = 1.0f;
    // An offset rather than a pointer, because the vector may move when it grows. The block's
    // lights must follow from here without a gap, per-pixel ones first.
    block.firstLight = uint32_t(buffer.lights.size());
    const int blockIndex = int(buffer.blocks.size());

    if (vertexLitFallback)
    {
        // Vertex-lit objects get at most eight lights, fewer if the device supports fewer, and
        // neither main light nor ambient SH. Without a device the limit is eight.
        const int maxLights = IsGfxDevice() ? std::max(gGraphicsCaps.maxLights, 0) : 8;
        block.vertexLightCount = std::min(std::min(8, maxLights), n);
        for (int i = 0; i < block.vertexLightCount; ++i)
            buffer.lights.push_back(&set.lights[size_t(sorted[size_t(i)].first)]);
        buffer.blocks.push_back(block);
        offerForSharing(block, blockIndex, false);
        return blockIndex;
    }

    if (set.hasMainLight && !set.lights.empty())
    {
        // When the set has a main light it is entry 0. It is tested against the object's layer
        // here because it is taken from the set and not from the object's own indices.
        const VisibleLight& main = set.lights[0];
        if ((main.cullingMask & layerMask) != 0 && !main.hasCookie &&
            !(useLightProbes && !dualLightmaps && main.lightmapping == kLightmappingAuto))
            block.mainLight = &main;
    }
    const ColorRGBAf ambientColor = ShadingColor(ambient, linear);
    // The factor is twice the square root of pi, and SH9ToShaderConstants multiplies by its
    // inverse k0. An ambient of 0.2 is stored as about 0.709 and reaches the shader as 0.2 again.
    block.sh.c[0] = ambientColor.r * 3.5449078f;
    block.sh.c[1] = ambientColor.g * 3.5449078f;
    block.sh.c[2] = ambientColor.b * 3.5449078f;

    std::vector<const VisibleLight*> pixel, vertex;
    int lastAutoPixel = -1;
    bool fromPosition = false;
    for (int i = 0; i < int(sorted.size()); ++i)
    {
        const int k = sorted[size_t(i)].first;
        const VisibleLight& light = set.lights[size_t(k)];
        const bool realtimeOnLightmapped = lightmapped && light.lightmapping == kLightmappingRealtimeOnly;
        if (k == 0 && block.mainLight != nullptr && !realtimeOnLightmapped)
            continue;
        // Without a main light so far, the most important directional light that qualifies takes
        // the place, so it costs no additional pass.
        if (block.mainLight == nullptr && light.type == kLightDirectional &&
            light.renderMode != kLightRenderNotImportant && !realtimeOnLightmapped && !light.hasCookie)
        {
            block.mainLight = &light;
            continue;
        }
        // Important lights ignore the limit but count towards it. With a limit of 2 and one
        // important light, a single auto light still becomes per-pixel.
        const bool candidate = light.renderMode == kLightRenderImportant ||
                               (light.renderMode == kLightRenderAuto && int(pixel.size()) < pixelLightLimit);
        if (candidate && !noAdditive)
        {
            pixel.push_back(&light);
            // Remembers the auto light that fills the last per-pixel place; it is the one that
            // fades. If an important light fills it, nothing is recorded and there is no fade.
            if (int(pixel.size()) == pixelLightLimit && light.renderMode != kLightRenderImportant)
                lastAutoPixel = i;
            continue;
        }
        // Reached only when additive passes are off: lights that would have needed one are
        // dropped, not moved to vertex or SH lighting.
        if (candidate)
            continue;
        // Lightmapped objects take neither vertex nor SH lights, which is also why no remainder of
        // a fading light is added for them below.
        if (lightmapped)
            continue;
        // The shader constants have room for four vertex lights. Directional lights and those
        // after the fourth go into SH.
        if (light.type == kLightDirectional || vertex.size() > 3)
        {
            AddLightToSH9(node, *light.light, block.sh, 1.0f, linear);
            fromPosition = true;
        }
        else
            vertex.push_back(&light);
    }

    // Fades between the last per-pixel light and the next one, and for the
    // last vertex light.
    const int sortedCount = int(sorted.size());
    auto imp = [&](int t) { return sorted[size_t(t)].second; };
    auto fadeOf = [&](int t, float& out)
    {
        if (t < 1 || t >= sortedCount - 1)
            return false;
        // Importances 4, 3, 1 give the middle light (3 - 1) / 3.001, about 0.67. The fade reaches
        // 0 when it falls level with the next light, so the two change places without a visible
        // jump. A light without both neighbours, or with a change of render mode between them,
        // does not fade.
        const float span = imp(t - 1) - imp(t + 1);
        if (span >= 1000.0f)
            return false;
        out = std::clamp((imp(t) - imp(t + 1)) / (span + 0.001f), 0.0f, 1.0f);
        return true;
    };
    int last = int(pixel.size() + vertex.size()) - 1;
    float fade;
    if (lastAutoPixel >= 0 && fadeOf(lastAutoPixel, fade))
    {
        block.pixelFade = fade;
        if (!lightmapped)
        {
            const VisibleLight& light = set.lights[size_t(sorted[size_t(lastAutoPixel)].first)];
            if (light.type == kLightDirectional)
            {
                // The per-pixel pass draws only pixelFade of this light. SH receives the rest, so
                // the total stays the same.
                AddLightToSH9(node, *light.light, block.sh, 1.0f - block.pixelFade, linear);
                fromPosition = true;
            }
            else
            {
                const bool wasFull = vertex.size() == 4;
                // The fading light also goes first among the vertex lights, where
                // SetupForwardBaseLights gives the first one the remaining 1 - pixelFade. If four
                // were there already, the last gives way and the index moves back by one: with 2
                // per-pixel and 4 vertex lights from 5 to 4.
                vertex.insert(vertex.begin(), pixel.back());
                if (wasFull)
                {
                    vertex.pop_back();
                    last = int(pixel.size() + vertex.size()) - 2;
                }
            }
        }
    }
    if (!vertex.empty())
    {
        block.vertexFade = 1.0f;
        if (fadeOf(last, fade))
            block.vertexFade = fade;
    }
    if (useLightProbes)
    {
        SH9 probeLight;
        int start = -1;
        float weights[4];
        float t = 0.0f;
        GetInterpolatedLightProbeSH(*probes, probeRenderer->GetLightProbePosition(node.worldAABB.m_Center),
                                    probeRenderer, probeLight, start, weights, t);
        // Probe light is added on top of the ambient and the SH lights collected above.
        for (int k = 0; k < 27; ++k)
            block.sh.c[k] += probeLight.c[k];
    }
    block.pixelLightCount = int32_t(pixel.size());
    block.vertexLightCount = int32_t(vertex.size());
    buffer.lights.insert(buffer.lights.end(), pixel.begin(), pixel.end());
    buffer.lights.insert(buffer.lights.end(), vertex.begin(), vertex.end());
    buffer.blocks.push_back(block);
    offerForSharing(block, blockIndex, fromPosition);
    return blockIndex;
}

void SH9ToShaderConstants(const SH9& sh)
{
    if (!IsGfxDevice())
        return;
    // Looked up once per process. The channel is added to the index below, so the red, green and
    // blue vectors must be consecutive.
    static const int kSHAr = BuiltinVector("velmo_SHAr");
    static const int kSHBr = BuiltinVector("velmo_SHBr");
    static const int kSHC = BuiltinVector("velmo_SHC");
    const float a = std::sqrt(3.14159265358979f);
    const float k1 = std::sqrt(3.0f) / (3.0f * a), k0 = 1.0f / (2.0f * a), k6 = std::sqrt(5.0f) / (16.0f * a),
                k4 = std::sqrt(15.0f) / (8.0f * a), k8 = std::sqrt(15.0f) / (16.0f * a);
    BuiltinShaderParamValues& values = GetGfxDevice().GetBuiltinParamValues();
    float c8[3];
    for (int ch = 0; ch < 3; ++ch)
    {
        auto c = [&](int j) { return sh.c[j * 3 + ch]; };
        // The coefficients are regrouped by the normal's terms. The basis function 3z² - 1 is
        // split: its constant part goes into w here, its z² part into the next vector.
        values.SetVector(kSHAr + ch, -k1 * c(3), -k1 * c(1), k1 * c(2), k0 * c(0) - k6 * c(6));
        values.SetVector(kSHBr + ch, k4 * c(4), -k4 * c(5), 3.0f * k6 * c(6), -k4 * c(7));
        c8[ch] = k8 * c(8);
    }
    values.SetVector(kSHC, c8[0], c8[1], c8[2], 1.0f);
}

void SetupForwardBaseLights(const ForwardLightBuffer& buffer, const ForwardObjectLights& block, bool linear)
{
    if (!IsGfxDevice())
        return;
    static const int kColor0 = BuiltinVector("velmo_LightColor0");
    static const int kPosX = BuiltinVector("velmo_4LightPosX0");
    static const int kPosY = BuiltinVector("velmo_4LightPosY0");
    static const int kPosZ = BuiltinVector("velmo_4LightPosZ0");
    static const int kAtten = BuiltinVector("velmo_4LightAtten0");
    static const int kLightPos0 = BuiltinVector("_WorldSpaceLightPos0");
    static const int kLightColor0 = BuiltinVector("_LightColor0");
    static const int kVertexLightOn = GetShaderKeywordIndex("VERTEXLIGHT_ON");
    BuiltinShaderParamValues& values = GetGfxDevice().GetBuiltinParamValues();
    SH9ToShaderConstants(block.sh);
    const VisibleLight* const* lights = buffer.GetLights(block);
    if (block.vertexLightCount > 0)
    {
        float x[4] = {0, 0, 0, 0}, y[4] = {0, 0, 0, 0}, z[4] = {0, 0, 0, 0}, atten[4] = {1, 1, 1, 1};
        ColorRGBAf colors[4] = {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}};
        // A vertex-lit block may hold up to eight lights, but only four fit here. Unused places
        // keep a black colour and so add nothing.
        for (int j = 0; j < block.vertexLightCount && j < 4; ++j)
        {
            const Light& light = *lights[block.pixelLightCount + j]->light;
            float scale = 2.0f * light.GetIntensity();
            // With a fade of 0.7 in the per-pixel pass, the first vertex light gets 0.3. The last
            // one is scaled by vertexFade, unless it is also the first and already took the
            // remainder.
            if (j == 0 && block.pixelFade != 1.0f)
                scale *= 1.0f - block.pixelFade;
            else if (j == block.vertexLightCount - 1)
                scale *= block.vertexFade;
            const ColorRGBAf c = ShadingColor(light.GetColor(), linear);
            colors[j] = ColorRGBAf(c.r * scale, c.g * scale, c.b * scale, light.GetColor().a * scale);
            x[j] = light.GetWorldPosition().x;
            y[j] = light.GetWorldPosition().y;
            z[j] = light.GetWorldPosition().z;
            atten[j] = LightQuadraticAttenuation(light.GetRange());
        }
        // Stored by axis: one vector holds the x of all four lights, so the shader can handle them
        // together.
        values.SetVector(kPosX, x[0], x[1], x[2], x[3]);
        values.SetVector(kPosY, y[0], y[1], y[2], y[3]);
        values.SetVector(kPosZ, z[0], z[1], z[2], z[3]);
        values.SetVector(kAtten, atten[0], atten[1], atten[2], atten[3]);
        for (int j = 0; j < 4; ++j)
            values.SetVector(kColor0 + j, colors[j].r, colors[j].g, colors[j].b, colors[j].a);
        // The keyword mask outlives this object, so the bit is set or cleared for each block;
        // otherwise the next one would inherit it.
        g_GlobalShaderKeywords |= ShaderKeywordBit(kVertexLightOn);
    }
    else
        g_GlobalShaderKeywords &= ~ShaderKeywordBit(kVertexLightOn);
    if (block.mainLight != nullptr)
    {
        const Light& light = *block.mainLight->light;
        const Vector3f d = -light.GetWorldDirection();
        // w tells the shader what it gets: 0 for a direction towards the light, 1 for a position.
        values.SetVector(kLightPos0, d.x, d.y, d.z, 0.0f);
        Matrix4x4f matrix;
        light.ComputeLightMatrix(matrix);
        light.SetLightKeyword();
        // The main light is drawn at full strength; fades apply to per-pixel and vertex lights
        // only.
        light.SetLightColorAndTexture(1.0f);
    }
    else
        values.SetVector(kLightColor0, 0, 0, 0, 0);
}

void SetupForwardAddLight(const Light& light, float fade)
{
    if (!IsGfxDevice())
        return;
    static const int kLightPos0 = BuiltinVector("_WorldSpaceLightPos0");
    BuiltinShaderParamValues& values = GetGfxDevice().GetBuiltinParamValues();
    if (light.GetType() == kLightDirectional)
    {
        const Vector3f d = -light.GetWorldDirection();
        values.SetVector(kLightPos0, d.x, d.y, d.z, 0.0f);
    }
    else
    {
        const Vector3f& p = light.GetWorldPosition();
        values.SetVector(kLightPos0, p.x, p.y, p.z, 1.0f);
    }
    Matrix4x4f matrix;
    light.ComputeLightMatrix(matrix);
    light.SetLightKeyword();
    // The fade scales the colour, so the last per-pixel light can be drawn with the block's
    // pixelFade and the others with 1.
    light.SetLightColorAndTexture(fade);
}

void SetupFixedFunctionLights(int count, const VisibleLight* const* lights)
{
    if (!IsGfxDevice())
        return;
    const int m = std::min(std::max(gGraphicsCaps.maxLights, 0), count);
    for (int i = 0; i < m; ++i)
        lights[i]->light->SetupFixedFunctionLight(i, lights[i]->fade);
    // Also called when m is 0, so that lights set up for an earlier object do not stay on.
    GetGfxDevice().DisableLights(m);
}
