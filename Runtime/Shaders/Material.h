#pragma once
// Material: binds a Shader to property values and shader keywords. It keeps
// the saved values (colours as authored) and a runtime property sheet built
// from the shader's defaults with the saved values applied (colours linear
// in linear colour space). Drawing calls SetPass, which applies one pass of
// the shader with the material's sheet and keywords.
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/PropertySheet.h"
#include "Runtime/GfxDevice/ShaderKeywords.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Objects/NamedObject.h"
#include "Runtime/Objects/PPtr.h"

#include <map>
#include <string>
#include <vector>

class GfxDisplayList;
class Shader;
class TexEnvTexture;
class VertexChannelBindings;
namespace Vexil
{
class Pass;
}

// The saved texture entry of a material.
struct VelmoTexEnv
{
    InstanceID m_Texture = 0;
    Vector2f m_Scale{1, 1};
    Vector2f m_Offset{0, 0};

    static const char* GetTypeString() { return "VelmoTexEnv"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

// The saved values of a material, ordered by property name id.
struct VelmoPropertySheet
{
    std::map<FastPropertyName, VelmoTexEnv> m_TexEnvs;
    std::map<FastPropertyName, float> m_Floats;
    std::map<FastPropertyName, ColorRGBAf> m_Colors;

    // Adds every property of a shader's defaults that is missing; true when
    // one was added.
    bool AddNewShaderProperties(const Vexil::PropertySheet& defaults);
    // Writes the saved values into the sheet, for the properties it holds.
    void AssignDefinedPropertiesTo(Vexil::PropertySheet& sheet) const;
    // Copies the other record's entries that this one lacks.
    void AddNewPropertiesFrom(const VelmoPropertySheet& other);
};

class Material : public NamedObject, public PropertySheetOwner
{
    VELMO_DECLARE_OBJECT(Material, 21, NamedObject)
    VELMO_DECLARE_OBJECT_SERIALIZE()
public:
    Material(MemoryLabel label, ObjectCreationMode mode);
    ~Material() override;

    void Reset() override;
    void AwakeAfterLoad(int awakeMode) override;
    bool QueryAssetTrait() const override { return true; }
    void SetPropertyStateDirty() override { m_StateDirty = true; }

    static Material* Create(int awakeMode = 4);
    static Material* CreateWithShader(Shader* shader, int hideFlags);
    static Material* CreateWithMaterial(Material* source, int hideFlags);
    static Material* CreateWithString(const std::string& shaderText, int hideFlags);
    static Material* GetDefaultDiffuse();
    static Material* GetDefaultMaterialHidden();
    // The renderer's private copy (made once per renderer); rendererID 0
    // for no renderer.
    static Material* InstantiateForRenderer(Material* material, InstanceID rendererID, int allowFlags);

    // The shader, or the error shader when the reference does not resolve.
    Shader* GetShader() const;
    InstanceID GetShaderInstanceID() const { return m_Shader.GetInstanceID(); }
    void SetShader(Shader* shader);
    int GetCustomRenderQueue() const { return m_CustomRenderQueue; }
    void SetCustomRenderQueue(int queue) { m_CustomRenderQueue = queue; }
    int GetEffectiveRenderQueue() const;
    int GetPassCount() const;
    std::string GetTag(const std::string& tag, bool activeOnly, const std::string& defaultValue) const;
    const std::vector<std::string>& GetShaderKeywords() const { return m_ShaderKeywords; }
    void SetShaderKeywords(const std::vector<std::string>& keywords);
    KeywordMask GetKeywordMask() const { return m_KeywordMask; }

    void SetColor(FastPropertyName id, const ColorRGBAf& color);
    void SetColorComponent(FastPropertyName id, int component, float value);
    ColorRGBAf GetColor(FastPropertyName id);
    void SetFloat(FastPropertyName id, float value);
    float GetFloat(FastPropertyName id);
    void SetMatrix(FastPropertyName id, const float values[16]);
    void SetTexture(FastPropertyName id, TexEnvTexture* texture);
    // The saved entry's texture object (null without one).
    Object* GetTexture(FastPropertyName id) const;
    void SetTextureOffset(FastPropertyName id, float x, float y);
    void SetTextureScale(FastPropertyName id, float x, float y);
    void SetTextureScaleOffsetComponent(FastPropertyName id, int component, float value);
    Vector2f GetTextureOffset(FastPropertyName id) const;
    Vector2f GetTextureScale(FastPropertyName id) const;
    void SetBuffer(FastPropertyName id, Vexil::ComputeBufferHandle handle);
    bool HasProperty(FastPropertyName id);
    void CopyPropertiesFromMaterial(Material& other);

    // Applies one pass for the next draw; its channel bindings or null.
    const VertexChannelBindings* SetPass(int pass, int subShader = 0);
    const VertexChannelBindings* SetPassOfShader(Shader* shader, int pass, int subShader = 0);
    const VertexChannelBindings* SetShadowCasterPass(int subShader);
    const VertexChannelBindings* SetShadowCollectorPass(int subShader);

    void RebuildPropertySheet();
    void UpdateKeywordMask();
    void UpdateHashes();
    void OnPropertyChanged(FastPropertyName id);
    void InvalidateDisplayLists();
    void DropPropertySheet();

    Vexil::PropertySheet* GetPropertySheet() const { return m_Sheet; }
    Vexil::PropertySheet& EnsurePropertySheet();
    const VelmoPropertySheet& GetSavedProperties() const { return m_SavedProperties; }
    VelmoPropertySheet& GetSavedPropertiesForEditing() { return m_SavedProperties; }
    int GetStateKey() const { return m_StateKey; }
    uint32_t GetShadowCasterHash() const { return m_ShadowCasterHash; }
    uint32_t GetShadowCollectorHash() const { return m_ShadowCollectorHash; }
    InstanceID GetOwnerRenderer() const { return m_OwnerRenderer; }
    bool IsStateDirty() const { return m_StateDirty; }

private:
    // One recorded set-up of a pass, for the state it was recorded under.
    struct PassDisplayList
    {
        uint32_t device;
        int subShader;
        int pass;
        KeywordMask keywords;
        int globalFogMode;
        int stateKey;
        bool stencil;
        const VertexChannelBindings* bindings;
        // Null: the set-up cannot be recorded; it is applied each time.
        GfxDisplayList* list;
    };
    bool ShaderResolves(Shader*& shader) const;
    const VertexChannelBindings* ApplyPassRecorded(Shader* shader, int pass, int subShader);
    const VertexChannelBindings* ApplyPassOf(Vexil::Pass* pass, Shader* shader);

    PPtr<Shader> m_Shader;
    Vexil::PropertySheet* m_Sheet = nullptr;
    bool m_StateDirty = true;
    int m_CustomRenderQueue = -1;
    InstanceID m_OwnerRenderer = 0;
    VelmoPropertySheet m_SavedProperties;
    std::vector<std::string> m_ShaderKeywords;
    KeywordMask m_KeywordMask = 0;
    int m_StateKey = 0;
    uint32_t m_ShadowCasterHash = 0;
    uint32_t m_ShadowCollectorHash = 0;
    std::vector<PassDisplayList> m_DisplayLists;
};

// The copy InstantiateForRenderer makes of a material of a derived class
// (null, or a clone that returns null: a plain material copy).
void SetDerivedMaterialClone(Material* (*clone)(Material& source));

// Every live material drops its recorded display lists.
void InvalidateAllMaterialDisplayLists();
// Every live material recomputes its state key and pass hashes.
void UpdateAllMaterialHashes();
