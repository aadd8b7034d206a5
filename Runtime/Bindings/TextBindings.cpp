// The internal calls of VelmoEngine.Font and VelmoEngine.TextGenerator (whose
// m_Ptr holds a native TextGenerator record).
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/IMGUI/Font.h"
#include "Runtime/IMGUI/TextGenerator.h"
#include "Runtime/Scripting/InternalCallList.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingObjectUnwrap.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Textures/Texture.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
// ---------------------------------------------------------------- Font

ScriptingObjectPtr Font_CUSTOM_get_material(ScriptingObjectPtr self)
{
    // The native material is returned as its managed wrapper, which is created if it does not
    // exist yet.
    return GetOrCreateScriptingWrapper(GetNativeObjectFromWrapper<Font>(self)->GetMaterial());
}

// Takes one UTF-16 unit, so a character outside the basic plane, which needs two, cannot be asked
// for in one call.
bool Font_CUSTOM_HasCharacter(ScriptingObjectPtr self, char16_t c)
{
    return GetNativeObjectFromWrapper<Font>(self)->HasCharacter(c);
}

bool Font_CUSTOM_get_dynamic(ScriptingObjectPtr self)
{
    return GetNativeObjectFromWrapper<Font>(self)->IsDynamic();
}

int Font_CUSTOM_get_fontSize(ScriptingObjectPtr self)
{
    return GetNativeObjectFromWrapper<Font>(self)->GetFontSize();
}

// ---------------------------------------------------------------- TextGenerator

TextGenerator** RecordField(ScriptingObjectPtr self)
{
    // Finds the place inside the managed object where m_Ptr is kept, not the record it points to,
    // so that Init and Dispose can replace the pointer. Null means there is no object or its class
    // has no such field.
    if (self == nullptr)
        return nullptr;
    ScriptingFieldPtr field = ScriptingClassGetFieldByName(ScriptingObjectGetClass(self), "m_Ptr");
    if (field == nullptr)
        return nullptr;
    // The field's offset is counted from the start of the managed object, so it is added to the
    // object's address in bytes.
    return reinterpret_cast<TextGenerator**>(reinterpret_cast<char*>(self) + ScriptingFieldGetOffset(field));
}

// The way in for calls that need an existing record. A generator that was not initialised, or was
// disposed, raises a null reference exception here rather than being read.
TextGenerator& RecordOf(ScriptingObjectPtr self)
{
    TextGenerator** field = RecordField(self);
    if (field == nullptr || *field == nullptr)
        RaiseNullReferenceException("GetRef");
    return **field;
}

// Needs only the field, not a record in it, and therefore uses RecordField instead of RecordOf.
void TextGenerator_CUSTOM_Init(ScriptingObjectPtr self)
{
    TextGenerator** field = RecordField(self);
    if (field == nullptr)
        RaiseNullReferenceException("GetRef");
    // On a first Init the field is null, and deleting null does nothing.
    delete *field; // a second Init must not leak the first record
    *field = new TextGenerator();
}

// Can be called repeatedly, or without an Init: with no record it returns quietly where the other
// calls would raise.
void TextGenerator_CUSTOM_Dispose_cpp(ScriptingObjectPtr self)
{
    TextGenerator** field = RecordField(self);
    if (field == nullptr || *field == nullptr)
        return;
    // The field is cleared after the delete, so a second Dispose finds nothing to free and later
    // reads raise through RecordOf.
    delete *field;
    *field = nullptr;
}

// Maps 0 to 1 onto 0 to 255, rounding to nearest. The clamp comes first because converting an
// out-of-range float to a byte is undefined. So 0.5 becomes 127.5, plus 0.5 is 128; 1.0 becomes
// 255.5 and is cut to 255; 1.7 is clamped and also gives 255.
uint8_t ToByte(float channel)
{
    return uint8_t(std::clamp(channel, 0.0f, 1.0f) * 255.0f + 0.5f);
}

// Gathers the flat argument list into a settings record, runs the generation and reports whether
// it succeeded. The results stay in the native record, where the getters below read them until the
// next Populate. The argument order is fixed by the managed declaration; note that vertical
// overflow comes before horizontal.
bool TextGenerator_CUSTOM_INTERNAL_CALL_Populate_Internal_cpp(
    ScriptingObjectPtr self, ScriptingStringPtr str, ScriptingObjectPtr font, const ColorRGBAf* color,
    int32_t fontSize, float lineSpacing, int32_t style, int32_t richText, int32_t resizeTextForBestFit,
    int32_t resizeTextMinSize, int32_t resizeTextMaxSize, int32_t verticalOverFlow,
    int32_t horizontalOverflow, int32_t updateBounds, int32_t anchor, float extentsX, float extentsY,
    float pivotX, float pivotY, int32_t generateOutOfBounds)
{
    // Taken first, so a disposed generator raises before any argument is looked at.
    TextGenerator& generator = RecordOf(self);
    TextGenerationSettings settings;
    // The colour is read without a null test, so the caller must pass a valid pointer. Its four
    // floats are reduced to bytes here.
    settings.color = ColorRGBA32(ToByte(color->r), ToByte(color->g), ToByte(color->b), ToByte(color->a));
    settings.fontSize = fontSize;
    settings.lineSpacing = lineSpacing;
    settings.fontStyle = style;
    // Flags arrive as int32 and are turned into real bools, here and for best fit, bounds and
    // out-of-bounds generation.
    settings.richText = ScriptingBoolToBool(richText);
    settings.resizeTextForBestFit = ScriptingBoolToBool(resizeTextForBestFit);
    settings.resizeTextMinSize = resizeTextMinSize;
    settings.resizeTextMaxSize = resizeTextMaxSize;
    settings.verticalOverflow = verticalOverFlow;
    settings.horizontalOverflow = horizontalOverflow;
    settings.updateBounds = ScriptingBoolToBool(updateBounds);
    settings.anchor = anchor;
    settings.extents = Vector2f(extentsX, extentsY);
    settings.pivot = Vector2f(pivotX, pivotY);
    settings.generateOutOfBounds = ScriptingBoolToBool(generateOutOfBounds);
    // A null string is treated as empty text, so it still runs through Populate and replaces the
    // previous result.
    const std::string text = str != nullptr ? ScriptingStringToUtf8(str) : std::string();
    // The lenient unwrap passes null when there is no native font, leaving that case to Populate.
    generator.Populate(text, TryGetNativeObjectFromWrapper<Font>(font), settings);
    return generator.success;
}

// The rectangle starts at 0,0 and takes only its size from the record.
Rectf TextGenerator_CUSTOM_get_rectExtents(ScriptingObjectPtr self)
{
    const TextGenerator& generator = RecordOf(self);
    return Rectf(0, 0, generator.rectSize.x, generator.rectSize.y);
}

// The vertices the generation wrote: the record keeps room for one quad per
// byte of text, more than a text with multi-byte characters or tags fills.
size_t VertexCount(const TextGenerator& generator)
{
    // After a failed generation the count is no guide, so the whole buffer is reported; callers
    // that want nothing in that case test success themselves.
    if (!generator.success)
        return generator.vertices.size();
    // Bounds the count from both sides: a negative one becomes 0, and one above the buffer's size
    // is cut to it. A two-byte character has room for 8 vertices but fills 4, so 4 is returned.
    return std::min(generator.vertices.size(), size_t(std::max(generator.vertexCount, 0)));
}

// Zero unless the last generation succeeded, as with the character and line counts below.
int TextGenerator_CUSTOM_get_vertexCount(ScriptingObjectPtr self)
{
    const TextGenerator& generator = RecordOf(self);
    return generator.success ? generator.vertexCount : 0;
}

int TextGenerator_CUSTOM_get_characterCount(ScriptingObjectPtr self)
{
    const TextGenerator& generator = RecordOf(self);
    return generator.success ? int(generator.characters.size()) : 0;
}

int TextGenerator_CUSTOM_get_lineCount(ScriptingObjectPtr self)
{
    const TextGenerator& generator = RecordOf(self);
    return generator.success ? int(generator.lines.size()) : 0;
}

// Returned without looking at success, unlike the counts above.
int TextGenerator_CUSTOM_get_fontSizeUsedForBestFit(ScriptingObjectPtr self)
{
    return RecordOf(self).fontSizeUsedForBestFit;
}

// The name must be that of a class in the engine's own assembly and namespace; its elements must
// have the layout of the native records copied into them.
ScriptingClassPtr ElementClass(const char* name)
{
    return ScriptingClassFromName("VelmoEngine.dll", "VelmoEngine", name);
}

// Copies count elements into the managed list, giving it a storage array of
// exactly count elements when its own is shorter.
void FillList(ScriptingObjectPtr list, const void* elements, size_t count, size_t elementSize,
              const char* elementClassName)
{
    // Writes straight into the fields of a managed List: its storage array, its size and its
    // version. Everything is checked before the first write, so a refused list is left as it was.
    if (list == nullptr)
        RaiseArgumentException("The results list cannot be null");
    ScriptingClassPtr klass = ScriptingObjectGetClass(list);
    ScriptingFieldPtr itemsField = ScriptingGetListItemsField(klass);
    ScriptingFieldPtr sizeField = ScriptingClassGetFieldByName(klass, "_size");
    ScriptingFieldPtr versionField = ScriptingClassGetFieldByName(klass, "_version");
    if (itemsField == nullptr || sizeField == nullptr || versionField == nullptr)
        RaiseArgumentException("The results list cannot be null");
    char* base = reinterpret_cast<char*>(list);
    // A reference to the list's own slot, so assigning to it below gives the list its new storage.
    ScriptingArrayPtr& items =
        *reinterpret_cast<ScriptingArrayPtr*>(base + ScriptingFieldGetOffset(itemsField));
    // With storage for 10, a count of 12 gets a new array of 12, while a count of 4 keeps the
    // array and only the size drops to 4. Old elements need no saving, as the content is replaced
    // from the start.
    if (items == nullptr || size_t(ScriptingArrayLength(items)) < count)
        items = ScriptingArrayNew(ElementClass(elementClassName), int(count));
    // The elements are copied as raw memory, which works only while the native and managed layouts
    // are the same. With nothing to copy, no element address is taken.
    if (count > 0)
        std::memcpy(ScriptingArrayElementAddress(items, 0, int(elementSize)), elements, count * elementSize);
    *reinterpret_cast<int32_t*>(base + ScriptingFieldGetOffset(sizeField)) = int32_t(count);
    // The list's own methods raise this number on each change; doing the same lets an enumerator
    // still running over the list notice that its content was replaced.
    ++*reinterpret_cast<int32_t*>(base + ScriptingFieldGetOffset(versionField));
}

// The counterpart of FillList for callers that want a new array; a count of 0 gives an empty
// array, not null.
ScriptingArrayPtr NewArray(const void* elements, size_t count, size_t elementSize,
                           const char* elementClassName)
{
    ScriptingArrayPtr array = ScriptingArrayNew(ElementClass(elementClassName), int(count));
    if (count > 0)
        std::memcpy(ScriptingArrayElementAddress(array, 0, int(elementSize)), elements, count * elementSize);
    return array;
}

// Copies only the vertices written, not the spare room at the end of the buffer.
void TextGenerator_CUSTOM_GetVerticesInternal(ScriptingObjectPtr self, ScriptingObjectPtr list)
{
    const TextGenerator& generator = RecordOf(self);
    FillList(list, generator.vertices.data(), VertexCount(generator), sizeof(UIVertex), "UIVertex");
}

// Copies the characters the record holds without testing success; the array form below gives an
// empty array after a failure.
void TextGenerator_CUSTOM_GetCharactersInternal(ScriptingObjectPtr self, ScriptingObjectPtr list)
{
    const TextGenerator& generator = RecordOf(self);
    FillList(list, generator.characters.data(), generator.characters.size(), sizeof(UICharInfo),
             "UICharInfo");
}

void TextGenerator_CUSTOM_GetLinesInternal(ScriptingObjectPtr self, ScriptingObjectPtr list)
{
    const TextGenerator& generator = RecordOf(self);
    FillList(list, generator.lines.data(), generator.lines.size(), sizeof(UILineInfo), "UILineInfo");
}

ScriptingArrayPtr TextGenerator_CUSTOM_GetVerticesArray(ScriptingObjectPtr self)
{
    const TextGenerator& generator = RecordOf(self);
    // Success is tested here because VertexCount would report the whole buffer after a failed
    // generation.
    const size_t count = generator.success ? VertexCount(generator) : 0;
    return NewArray(generator.vertices.data(), count, sizeof(UIVertex), "UIVertex");
}

ScriptingArrayPtr TextGenerator_CUSTOM_GetCharactersArray(ScriptingObjectPtr self)
{
    const TextGenerator& generator = RecordOf(self);
    const size_t count = generator.success ? generator.characters.size() : 0;
    return NewArray(generator.characters.data(), count, sizeof(UICharInfo), "UICharInfo");
}

ScriptingArrayPtr TextGenerator_CUSTOM_GetLinesArray(ScriptingObjectPtr self)
{
    const TextGenerator& generator = RecordOf(self);
    const size_t count = generator.success ? generator.lines.size() : 0;
    return NewArray(generator.lines.data(), count, sizeof(UILineInfo), "UILineInfo");
}
} // namespace

// FillList and NewArray step through memory by these sizes, so a record that grew on one side only
// would garble every element after the first.
static_assert(sizeof(UICharInfo) == 12 && sizeof(UILineInfo) == 8, "records shared with managed code");

// Init alone is registered for any thread; the other calls here use the ordinary registration.
VELMO_INTERNAL_CALL_REGISTRATION(Font_get_material, Font_CUSTOM_get_material)
VELMO_INTERNAL_CALL_REGISTRATION(Font_HasCharacter, Font_CUSTOM_HasCharacter)
VELMO_INTERNAL_CALL_REGISTRATION(Font_get_dynamic, Font_CUSTOM_get_dynamic)
VELMO_INTERNAL_CALL_REGISTRATION(Font_get_fontSize, Font_CUSTOM_get_fontSize)
VELMO_INTERNAL_CALL_REGISTRATION_ANY_THREAD(TextGenerator_Init, TextGenerator_CUSTOM_Init)
VELMO_INTERNAL_CALL_REGISTRATION(TextGenerator_Dispose_cpp, TextGenerator_CUSTOM_Dispose_cpp)
VELMO_INTERNAL_CALL_REGISTRATION(TextGenerator_INTERNAL_CALL_Populate_Internal_cpp,
                                 TextGenerator_CUSTOM_INTERNAL_CALL_Populate_Internal_cpp)
VELMO_INTERNAL_CALL_REGISTRATION(TextGenerator_get_rectExtents, TextGenerator_CUSTOM_get_rectExtents)
VELMO_INTERNAL_CALL_REGISTRATION(TextGenerator_get_vertexCount, TextGenerator_CUSTOM_get_vertexCount)
VELMO_INTERNAL_CALL_REGISTRATION(TextGenerator_get_characterCount, TextGenerator_CUSTOM_get_characterCount)
VELMO_INTERNAL_CALL_REGISTRATION(TextGenerator_get_lineCount, TextGenerator_CUSTOM_get_lineCount)
VELMO_INTERNAL_CALL_REGISTRATION(TextGenerator_get_fontSizeUsedForBestFit,
                                 TextGenerator_CUSTOM_get_fontSizeUsedForBestFit)
VELMO_INTERNAL_CALL_REGISTRATION(TextGenerator_GetVerticesInternal, TextGenerator_CUSTOM_GetVerticesInternal)
VELMO_INTERNAL_CALL_REGISTRATION(TextGenerator_GetCharactersInternal,
                                 TextGenerator_CUSTOM_GetCharactersInternal)
VELMO_INTERNAL_CALL_REGISTRATION(TextGenerator_GetLinesInternal, TextGenerator_CUSTOM_GetLinesInternal)
VELMO_INTERNAL_CALL_REGISTRATION(TextGenerator_GetVerticesArray, TextGenerator_CUSTOM_GetVerticesArray)
VELMO_INTERNAL_CALL_REGISTRATION(TextGenerator_GetCharactersArray, TextGenerator_CUSTOM_GetCharactersArray)
VELMO_INTERNAL_CALL_REGISTRATION(TextGenerator_GetLinesArray, TextGenerator_CUSTOM_GetLinesArray)
