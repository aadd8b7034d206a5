// The internal calls of VelmoEngine.Shader and VelmoEngine.Material. Names
// the material does not hold are not errors: setters create the entry and
// getters answer the defaults.
#include "Runtime/Core/Logging.h"
#include "Runtime/Core/StringHelpers.h"
#include "Runtime/GfxDevice/ComputeBuffer.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Scripting/InternalCallList.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingObjectUnwrap.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/ScriptPassSetup.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Textures/Texture.h"

#include <string>

namespace
{
// Adapts script calls on shaders and materials to the native Shader and Material. Wrappers are
// unwrapped to native objects, names and integer ids become a FastPropertyName, and objects going
// back to script pass through GetOrCreateScriptingWrapper. The constructors go the other way: they
// create a native material and bind it to the wrapper the caller already holds, which has to
// happen before any other call on that wrapper. SetPass also records the chosen shader and channel
// bindings through RecordScriptPassSetup. Self dereferences the unwrapped pointer directly, so it
// needs a wrapper with a native material behind it.
Material& Self(ScriptingObjectPtr self)
{
    return *GetNativeObjectFromWrapper<Material>(self);
}

// Resolves the text on each call. The temporary UTF-8 string lives until the end of the full
// expression, so its c_str() stays valid while FromString reads it. Null is not filtered here;
// PropertyToID tests for it before calling.
FastPropertyName NameToID(ScriptingStringPtr name)
{
    return FastPropertyName::FromString(ScriptingStringToUtf8(name).c_str());
}

// Every constructor ends alike: the wrapper is bound to the new material.
void BindNewMaterial(ScriptingObjectPtr self, Material* material)
{
    BindScriptingWrapper(self, material);
}

ScriptingObjectPtr Shader_CUSTOM_Find(ScriptingStringPtr name)
{
    ScriptMapper* mapper = GetScriptMapper();
    // Without a mapper there is nothing to search, so the script gets null and no error is logged
    // here.
    if (mapper == nullptr)
        return nullptr;
    return GetOrCreateScriptingWrapper(mapper->FindShaderByName(ScriptingStringToUtf8(name).c_str()));
}

// The answer travels as a 32-bit 1 or 0 instead of a C++ bool, as in HasProperty and SetPass; the
// managed declaration has to agree with that width.
int32_t Shader_CUSTOM_get_isSupported(ScriptingObjectPtr self)
{
    return GetNativeObjectFromWrapper<Shader>(self)->IsSupported() ? 1 : 0;
}

// The index returned is the one the calls with a nameID parameter turn back into a
// FastPropertyName, so a script can resolve a name once and reuse the number. A null name gives
// -1.
int32_t Shader_CUSTOM_PropertyToID(ScriptingStringPtr name)
{
    return name != nullptr ? NameToID(name).index : -1;
}

void Material_CUSTOM_Internal_CreateWithString(ScriptingObjectPtr self, ScriptingStringPtr contents)
{
    BindNewMaterial(self, Material::CreateWithString(ScriptingStringToUtf8(contents), 0));
}

void Material_CUSTOM_Internal_CreateWithShader(ScriptingObjectPtr self, ScriptingObjectPtr shader)
{
    // Unwrapped with GetNativeObjectFromWrapper, while set_shader below uses
    // TryGetNativeObjectFromWrapper; the two setups do not treat their argument alike.
    Shader* native = GetNativeObjectFromWrapper<Shader>(shader);
    BindNewMaterial(self, Material::CreateWithShader(native, 0));
}

void Material_CUSTOM_Internal_CreateWithMaterial(ScriptingObjectPtr self, ScriptingObjectPtr source)
{
    Material* native = GetNativeObjectFromWrapper<Material>(source);
    BindNewMaterial(self, Material::CreateWithMaterial(native, 0));
}

ScriptingObjectPtr Material_CUSTOM_get_shader(ScriptingObjectPtr self)
{
    return GetOrCreateScriptingWrapper(Self(self).GetShader());
}

void Material_CUSTOM_set_shader(ScriptingObjectPtr self, ScriptingObjectPtr value)
{
    Self(self).SetShader(TryGetNativeObjectFromWrapper<Shader>(value));
}

// The color comes as a pointer and is read at once, so it must not be null. GetColor, in contrast,
// returns its struct by value; each managed declaration has to match its own shape.
void Material_CUSTOM_INTERNAL_CALL_SetColor(ScriptingObjectPtr self, int32_t nameID, const ColorRGBAf* color)
{
    Self(self).SetColor(FastPropertyName(nameID), *color);
}

ColorRGBAf Material_CUSTOM_GetColor(ScriptingObjectPtr self, int32_t nameID)
{
    return Self(self).GetColor(FastPropertyName(nameID));
}

void Material_CUSTOM_SetTexture(ScriptingObjectPtr self, int32_t nameID, ScriptingObjectPtr texture)
{
    Material& material = Self(self);
    material.SetTexture(FastPropertyName(nameID), TryGetNativeObjectFromWrapper<Texture>(texture));
}

// The device buffer of a script compute buffer (its m_Ptr); 0 for none and
// for a released buffer.
Vexil::ComputeBufferHandle DeviceBufferOf(ScriptingObjectPtr buffer)
{
    if (buffer == nullptr)
        return 0;
    // The field is looked up by its name in the object's class. If the managed field were renamed,
    // every buffer would yield handle 0 and no error would be logged here.
    ScriptingFieldPtr pointer = ScriptingClassGetFieldByName(ScriptingObjectGetClass(buffer), "m_Ptr");
    if (pointer == nullptr)
        return 0;
    // The field offset counts from the start of the managed object, header included, so it is
    // added to the object's own address. With an offset of 16 on a 64-bit build, the native
    // pointer is read from bytes 16 to 23.
    const ComputeBuffer* native = *reinterpret_cast<ComputeBuffer**>(reinterpret_cast<uint8_t*>(buffer) +
                                                                     ScriptingFieldGetOffset(pointer));
    return native != nullptr ? (Vexil::ComputeBufferHandle)native->GetDeviceID() : 0;
}

void Material_CUSTOM_SetBuffer(ScriptingObjectPtr self, ScriptingStringPtr name, ScriptingObjectPtr buffer)
{
    Material& material = Self(self);
    // A null or released buffer is not skipped: SetBuffer is still called, with handle 0 for that
    // name.
    material.SetBuffer(NameToID(name), DeviceBufferOf(buffer));
}

ScriptingObjectPtr Material_CUSTOM_GetTexture(ScriptingObjectPtr self, int32_t nameID)
{
    return GetOrCreateScriptingWrapper(Self(self).GetTexture(FastPropertyName(nameID)));
}

// Takes the property name as a string, not an id, so the name is resolved again on each call. The
// scale call and both getters below do the same.
void Material_CUSTOM_INTERNAL_CALL_SetTextureOffset(ScriptingObjectPtr self, ScriptingStringPtr name,
                                                    const Vector2f* offset)
{
    Material& material = Self(self);
    material.SetTextureOffset(NameToID(name), offset->x, offset->y);
}

void Material_CUSTOM_INTERNAL_CALL_SetTextureScale(ScriptingObjectPtr self, ScriptingStringPtr name,
                                                   const Vector2f* scale)
{
    Material& material = Self(self);
    material.SetTextureScale(NameToID(name), scale->x, scale->y);
}

void Material_CUSTOM_Internal_GetTextureOffset(ScriptingObjectPtr self, ScriptingStringPtr name,
                                               Vector2f* output)
{
    Material& material = Self(self);
    // Has to come before the read, so that the getter finds a property sheet to look in even on a
    // material that has not needed one yet.
    material.EnsurePropertySheet();
    *output = material.GetTextureOffset(NameToID(name));
}

void Material_CUSTOM_Internal_GetTextureScale(ScriptingObjectPtr self, ScriptingStringPtr name,
                                              Vector2f* output)
{
    Material& material = Self(self);
    // Same order as in the offset getter: the sheet first, then the read.
    material.EnsurePropertySheet();
    *output = material.GetTextureScale(NameToID(name));
}

// Only the address of the first float is passed, without a count, so the caller must supply a
// whole matrix.
void Material_CUSTOM_INTERNAL_CALL_SetMatrix(ScriptingObjectPtr self, int32_t nameID, const float* matrix)
{
    Self(self).SetMatrix(FastPropertyName(nameID), matrix);
}

void Material_CUSTOM_SetFloat(ScriptingObjectPtr self, int32_t nameID, float value)
{
    Self(self).SetFloat(FastPropertyName(nameID), value);
}

int32_t Material_CUSTOM_HasProperty(ScriptingObjectPtr self, int32_t nameID)
{
    return Self(self).HasProperty(FastPropertyName(nameID)) ? 1 : 0;
}

int32_t Material_CUSTOM_get_passCount(ScriptingObjectPtr self)
{
    return Self(self).GetPassCount();
}

// Checks the pass number, applies the pass on the shader's active subshader, records the result
// and answers 1 only when SetPass returned channel bindings. With a pass count of 2, passes 0 and
// 1 go through, while 2 and -1 log the error and give 0.
int32_t Material_CUSTOM_SetPass(ScriptingObjectPtr self, int32_t pass)
{
    Material& material = Self(self);
    const int passCount = material.GetPassCount();
    // A negative pass has no entry in the pass table either.
    if (pass < 0 || pass >= passCount)
    {
        ErrorString(
            FormatString("Trying to access pass %d, but material '%s' subshader (0) has only %d valid "
                         "passes.",
                         pass, material.GetName(), passCount)
                .c_str());
        // Leaves before SetPass and RecordScriptPassSetup, so a pass out of range neither changes
        // the material state here nor replaces the setup recorded earlier.
        return 0;
    }
    // May be null; the subshader index then falls back to 0, and the null shader is also what gets
    // recorded.
    Shader* shader = material.GetShader();
    const VertexChannelBindings* channels =
        material.SetPass(pass, shader != nullptr ? shader->GetActiveSubShaderIndex() : 0);
    // Runs before the result is tested, so a SetPass that returned null is recorded too, with null
    // channels.
    RecordScriptPassSetup(shader, channels);
    return channels != nullptr ? 1 : 0;
}

int32_t Material_CUSTOM_get_renderQueue(ScriptingObjectPtr self)
{
    return Self(self).GetEffectiveRenderQueue();
}
} // namespace

// Each entry pairs the name of an internal call with the function that serves it; the function
// names carry an extra CUSTOM part that the registered names lack. A new call needs both a
// function and an entry.
VELMO_INTERNAL_CALL_REGISTRATION(Shader_Find, Shader_CUSTOM_Find)
VELMO_INTERNAL_CALL_REGISTRATION(Shader_get_isSupported, Shader_CUSTOM_get_isSupported)
VELMO_INTERNAL_CALL_REGISTRATION(Shader_PropertyToID, Shader_CUSTOM_PropertyToID)
VELMO_INTERNAL_CALL_REGISTRATION(Material_Internal_CreateWithString,
                                 Material_CUSTOM_Internal_CreateWithString)
VELMO_INTERNAL_CALL_REGISTRATION(Material_Internal_CreateWithShader,
                                 Material_CUSTOM_Internal_CreateWithShader)
VELMO_INTERNAL_CALL_REGISTRATION(Material_Internal_CreateWithMaterial,
                                 Material_CUSTOM_Internal_CreateWithMaterial)
VELMO_INTERNAL_CALL_REGISTRATION(Material_get_shader, Material_CUSTOM_get_shader)
VELMO_INTERNAL_CALL_REGISTRATION(Material_set_shader, Material_CUSTOM_set_shader)
VELMO_INTERNAL_CALL_REGISTRATION(Material_INTERNAL_CALL_SetColor, Material_CUSTOM_INTERNAL_CALL_SetColor)
VELMO_INTERNAL_CALL_REGISTRATION(Material_GetColor, Material_CUSTOM_GetColor)
VELMO_INTERNAL_CALL_REGISTRATION(Material_SetTexture, Material_CUSTOM_SetTexture)
VELMO_INTERNAL_CALL_REGISTRATION(Material_GetTexture, Material_CUSTOM_GetTexture)
VELMO_INTERNAL_CALL_REGISTRATION(Material_SetBuffer, Material_CUSTOM_SetBuffer)
VELMO_INTERNAL_CALL_REGISTRATION(Material_INTERNAL_CALL_SetTextureOffset,
                                 Material_CUSTOM_INTERNAL_CALL_SetTextureOffset)
VELMO_INTERNAL_CALL_REGISTRATION(Material_INTERNAL_CALL_SetTextureScale,
                                 Material_CUSTOM_INTERNAL_CALL_SetTextureScale)
VELMO_INTERNAL_CALL_REGISTRATION(Material_Internal_GetTextureOffset,
                                 Material_CUSTOM_Internal_GetTextureOffset)
VELMO_INTERNAL_CALL_REGISTRATION(Material_Internal_GetTextureScale, Material_CUSTOM_Internal_GetTextureScale)
VELMO_INTERNAL_CALL_REGISTRATION(Material_INTERNAL_CALL_SetMatrix, Material_CUSTOM_INTERNAL_CALL_SetMatrix)
VELMO_INTERNAL_CALL_REGISTRATION(Material_SetFloat, Material_CUSTOM_SetFloat)
VELMO_INTERNAL_CALL_REGISTRATION(Material_HasProperty, Material_CUSTOM_HasProperty)
VELMO_INTERNAL_CALL_REGISTRATION(Material_get_passCount, Material_CUSTOM_get_passCount)
VELMO_INTERNAL_CALL_REGISTRATION(Material_SetPass, Material_CUSTOM_SetPass)
VELMO_INTERNAL_CALL_REGISTRATION(Material_get_renderQueue, Material_CUSTOM_get_renderQueue)
