#pragma once
// Shader: the asset that holds the Vexil text of one shader. Loading (or new
// text) parses it into its runtime shader; a shader that cannot run on the
// device points at the shared default runtime shader, the error shader's,
// so everything drawn with it still draws, in the error shader's look.
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Scripting/TextAsset.h"

#include <string>
#include <vector>

class VertexChannelBindings;
namespace Vexil
{
class ParsedShader;
class Pass;
class PropertySheet;
} // namespace Vexil

class Shader : public TextAsset
{
    VELMO_DECLARE_OBJECT(Shader, 48, TextAsset)
    VELMO_DECLARE_OBJECT_SERIALIZE()
public:
    Shader(MemoryLabel memoryLabel, ObjectCreationMode mode);
    ~Shader() override;

    int ReleaseBeforeDestroy() override;
    void AwakeAfterLoad(int awakeMode) override;
    void ThreadAwake() override;
    // The name written in the text (after the keyword Shader).
    const char* GetName() const override { return m_ShaderName.c_str(); }
    void SetScriptText(const std::string& text) override { SetScript(text); }

    // Stores the text and parses it; true when the shader runs here.
    bool SetScript(const std::string& text);
    void Parse(const char* text, size_t length);
    // Parses the stored text (a deferred parse).
    void ParseScript() { Parse(m_Script.data(), m_Script.size()); }
    void PostLoad();
    // Destroys an owned runtime shader and leaves the shader to be parsed.
    void DropRuntimeShader();
    bool IsSupported() const;
    bool NeedsParse() const { return m_NeedsParse; }
    // Parses a shader whose parse is pending (read but not awoken yet, or
    // deferred by the loading thread) because something needs it now; its
    // awakening then does not parse it again.
    void EnsureParsed();
    const std::string& GetShaderName() const { return m_ShaderName; }

    Vexil::ParsedShader* GetParsedShader() const { return m_ParsedShader; }
    int FindSubShaderWithTagValue(int tag, int value) const;
    // As a replacement shader: the sub-shader whose tag has the value own's
    // shader gives it, or -1 when own gives none (or is null) or none has it.
    int FindReplacementSubShader(const Shader* own, int tag) const;
    int GetActiveSubShaderIndex() const;
    const VertexChannelBindings* ApplyPass(int subShader, int pass, int stateKey,
                                           const Vexil::PropertySheet* sheet);
    Vexil::Pass* GetShadowCasterPass(int subShader) const;
    Vexil::Pass* GetShadowCollectorPass(int subShader) const;
    Vexil::Pass* GetShaderShadowCasterPass() const { return m_ShadowCasterPass; }
    Vexil::Pass* GetShaderShadowCollectorPass() const { return m_ShadowCollectorPass; }
    int GetRenderQueue() const;
    int GetPassCount() const;
    // A new sheet copied from the shader's property defaults.
    Vexil::PropertySheet* MakePropertySheet() const;
    Shader* GetDependency(const std::string& name);

    std::vector<PPtr<Shader>>& GetDependencies() { return m_Dependencies; }
    bool IsBaked() const { return m_ShaderIsBaked; }
    void SetBaked(bool baked) { m_ShaderIsBaked = baked; }

    static Shader* GetErrorShader();
    static Shader* GetClearShader();
    static Shader* LoadDefaultShaders() { return GetErrorShader(); }
    // The shared default runtime shader (the error shader's), or null.
    static Vexil::ParsedShader* GetDefaultParsedShader();
    static void QueueRuntimeRelease(Shader* shader);
    static void ReleaseQueuedRuntimeShaders();
    // After the graphics context was lost: the error shader is parsed again
    // (ReloadAllShaders leaves it alone, since the others fall back to it
    // while they parse), and the shaders that fell back to it follow.
    static void ReloadErrorShader();
    static size_t GetQueuedRuntimeReleaseCount();

private:
    void DestroyOwnedParsedShader();

    Vexil::ParsedShader* m_ParsedShader = nullptr;
    Vexil::Pass* m_ShadowCasterPass = nullptr;
    Vexil::Pass* m_ShadowCollectorPass = nullptr;
    std::string m_ShaderName;
    std::vector<PPtr<Shader>> m_Dependencies;
    bool m_ShaderIsBaked = false;
    bool m_NeedsParse = false;
    bool m_ParsedBeforeAwake = false;
};

// Shader-system start and end (engine graphics start-up and shutdown):
// the global sheet and default slots, the maximum LOD; at the end the
// default runtime shader and the name, tag and keyword tables.
void InitializeShaderSystem();
void ShutdownShaderSystem();
bool IsShaderSystemStarted();
// Parses every live shader again (device resources were recreated).
void ReloadAllShaders();

// Sets pass n of the clear shader (clear flags n) for a clear by quad;
// false without the clear shader.
bool ApplyClearShaderPass(int passIndex);

// The built-in shaders, made from the Vexil sources shipped with the engine
// on first request; null for a name that is not one of them.
Shader* GetBuiltinShaderResource(const char* resourceName);
// A built-in shader by the name written in its text, or null.
Shader* FindBuiltinShaderByShaderName(const char* shaderName);
// Every built-in resource name ("Internal-ErrorShader.shader", ...).
std::vector<std::string> GetBuiltinShaderResourceNames();

// The shader of that name: the script mapper's index (with the rename
// table), then the built-in shaders.
Shader* FindShaderByName(const char* name);
