#pragma once
// VelmoEngine.Material and VelmoEngine.Shader: scripts find shaders by name,
// make materials and drive their properties. By-name members turn the name
// into a property ID (Shader.PropertyToID) and call the ID form; the texture
// offset and scale members and SetBuffer hand the name to the engine.
#include "Managed/VelmoEngine/Quaternion.h"
#include "Managed/VelmoEngine/Texture.h"

namespace VelmoEngine
{
struct ComputeBuffer;

struct Shader : Object
{
    NABRIX_CLASS_BODY(Shader);
    // The shader of that name (or of its renamed name), or null.
    static nabrix::Ref<Shader> Find(System::String* name);
    bool get_isSupported();
    // -1 for null; the same name always gives the same ID.
    static int32_t PropertyToID(System::String* name);
};

struct Material : Object
{
    NABRIX_CLASS_BODY(Material);
    void Ctor(System::String* contents);
    void Ctor(Shader* shader);
    void Ctor(Material* source);
    static void Internal_CreateWithString(Material* self, System::String* contents);
    static void Internal_CreateWithShader(Material* self, Shader* shader);
    static void Internal_CreateWithMaterial(Material* self, Material* source);

    nabrix::Ref<Shader> get_shader();
    void set_shader(Shader* value);
    void set_color(Color value);
    nabrix::Ref<Texture> get_mainTexture();
    void set_mainTexture(Texture* value);
    void set_mainTextureScale(Vector2 value);

    void SetColor(System::String* propertyName, Color color);
    void SetColor(int32_t nameID, Color color);
    static void INTERNAL_CALL_SetColor(Material* self, int32_t nameID, Color& color);
    Color GetColor(System::String* propertyName);
    Color GetColor(int32_t nameID);
    void SetVector(System::String* propertyName, Vector4 vector);
    void SetTexture(System::String* propertyName, Texture* texture);
    void SetTexture(int32_t nameID, Texture* texture);
    // The buffer's device buffer under the name (none for null or a released
    // buffer), for shaders that read it.
    void SetBuffer(System::String* propertyName, ComputeBuffer* buffer);
    nabrix::Ref<Texture> GetTexture(System::String* propertyName);
    nabrix::Ref<Texture> GetTexture(int32_t nameID);
    void SetTextureOffset(System::String* propertyName, Vector2 offset);
    static void INTERNAL_CALL_SetTextureOffset(Material* self, System::String* propertyName, Vector2& offset);
    Vector2 GetTextureOffset(System::String* propertyName);
    static void Internal_GetTextureOffset(Material* self, System::String* name, Vector2& output);
    void SetTextureScale(System::String* propertyName, Vector2 scale);
    static void INTERNAL_CALL_SetTextureScale(Material* self, System::String* propertyName, Vector2& scale);
    Vector2 GetTextureScale(System::String* propertyName);
    static void Internal_GetTextureScale(Material* self, System::String* name, Vector2& output);
    void SetMatrix(System::String* propertyName, Matrix4x4 matrix);
    void SetMatrix(int32_t nameID, Matrix4x4 matrix);
    static void INTERNAL_CALL_SetMatrix(Material* self, int32_t nameID, Matrix4x4& matrix);
    void SetFloat(System::String* propertyName, float value);
    void SetFloat(int32_t nameID, float value);
    void SetInt(System::String* propertyName, int32_t value);
    bool HasProperty(System::String* propertyName);
    bool HasProperty(int32_t nameID);
    int32_t get_passCount();
    // True when the pass was set up on the device.
    bool SetPass(int32_t pass);
    int32_t get_renderQueue();
};
} // namespace VelmoEngine
