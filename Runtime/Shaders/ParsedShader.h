#pragma once
// The runtime form of one shader text: its property defaults and its
// subshaders (its own, then those of its fallback chain), with the choices
// made after loading: the active subshader, one per render path, the render
// queue and the projector flag.
#include "Runtime/Shaders/ShaderPass.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Vexil
{
class PropertySheet;

// Counted: the shaders that fall back to a shader hold its subshaders
// themselves (Retain) as long as their device and property sheet make no
// change to them; a private copy is taken only where one would.
class SubShader
{
public:
    SubShader() = default;
    // A private copy of a fallback's subshader: the passes are shared.
    SubShader(const SubShader& other);
    SubShader& operator=(const SubShader&) = delete;
    ~SubShader();

    void Retain() { ++m_References; }
    // Deletes the subshader with its last reference.
    void Release();
    bool IsShared() const { return m_References > 1; }

    void AppendPass(Pass* pass) { passes.push_back(pass); }
    void InsertPassAtFront(Pass* pass);
    // Every pass of that exact name, each with one more reference.
    void FindPassesByName(const std::string& name, std::vector<Pass*>& out) const;
    int FindPassWithLightMode(int lightMode) const;
    void AnalyzePasses();
    void PrepareChannels(const PropertySheet* sheet);
    void ReleaseDeviceResources();
    // Drops the passes the device cannot draw; false when the subshader
    // cannot be used at all.
    bool RemoveUnsupportedPasses(const PropertySheet* sheet);

    int GetTotalPassCount() const { return (int)passes.size(); }
    Pass* GetPass(int i) const { return passes[i]; }

    std::vector<Pass*> passes;
    int passCount = 0;
    TagMap tags;
    uint32_t channelsUsed = 0;
    std::vector<int> propertyIds;
    int lod = 0;
    uint32_t renderPaths = 0;
    bool hasForwardAdd = false;
    bool forwardAddHasShadows = false;
    bool needsDefaultPass = false;
    bool castsShadows = true;
    int shadowCasterPass = -1;
    int shadowCollectorPass = -1;
    int queue = -1;

private:
    int m_References = 1;
};

class ParsedShader
{
public:
    ParsedShader() = default;
    ParsedShader(const ParsedShader&) = delete;
    ParsedShader& operator=(const ParsedShader&) = delete;
    ~ParsedShader();

    void PostLoad();
    int GetTag(int tagName, bool activeOnly) const;
    int GetSubShaderRenderQueue(int index) const;
    void CreateStateObjects(int key, const PropertySheet* sheet);
    void ReleaseDeviceResources();
    Pass* FindPassWithLightMode(int lightMode) const;
    int GetSubShaderCount() const { return (int)subShaders.size(); }
    SubShader& GetSubShader(int i) const { return *subShaders[i]; }
    SubShader& GetActiveSubShader() const { return *subShaders[activeSubShader]; }

    std::vector<SubShader*> subShaders;
    int renderPathSubShader[4] = {-1, -1, -1, -1};
    int activeSubShader = 0;
    int renderQueue = 2000;
    int maximumLOD = -1;
    bool ignoreProjector = false;
    std::vector<int> propertyIds;
    PropertySheet* defaultProperties = nullptr;
    std::string customEditor;
    std::string fallbackName;
    std::vector<std::pair<std::string, std::string>> dependencies;
    // Shaders whose subshaders this one holds: itself and its flattened
    // fallbacks.
    int fallbackChain = 1;
};

// Queue name (prefix, any case) with an optional signed offset.
bool ParseRenderQueue(const std::string& text, int& outQueue);

extern int g_GlobalMaximumLOD;
} // namespace Vexil
