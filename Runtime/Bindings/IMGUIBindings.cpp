// The internal calls of VelmoEngine.GUI, GUIClip, GUIStyle and
// GUIStyleState: thin adapters over the GUI state, its clip stack, the
// native style records and the natively drawn controls. Calls that take a
// style's native pointer check it like the guarded calls do: a zero pointer
// raises NullReferenceException "GetRef" instead of being read.
#include "Runtime/Core/UnicodeConversion.h"
#include "Runtime/IMGUI/Font.h"
#include "Runtime/IMGUI/GUIClock.h"
#include "Runtime/IMGUI/GUIControls.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/IMGUI/GUIWindows.h"
#include "Runtime/IMGUI/TextMeshCache.h"
#include "Runtime/Loading/BuiltinResourceManager.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Objects/ComponentRequirement.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Scripting/InternalCallList.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingObjectUnwrap.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Textures/Texture2D.h"

#include <cstring>
#include <memory>
#include <vector>

namespace
{
// The offset of a field by class, remembered for the last few classes asked:
// the style calls come many times a frame for the same few classes (styles,
// their states, margins), one after the other.
struct FieldOffsetCache
{
    // Four slots, searched from first to last; when a fifth class is asked, the slot filled
    // longest ago is overwritten.
    static constexpr int kSlots = 4;
    // Only the class is the key, not the field name, so one cache must serve one name only. A
    // second name asked through the same cache would get the first name's offset back.
    ScriptingClassPtr klass[kSlots] = {};
    int offset[kSlots] = {}; // -1: the class has no such field
    // The slot the next miss fills; it runs 0, 1, 2, 3 and then 0 again.
    int next = 0;
    int Find(ScriptingClassPtr of, const char* name)
    {
        // Unused slots hold a null class, so without the test of "of" a null class would match one
        // of them and return its initial offset 0 as if it had been found.
        for (int i = 0; i < kSlots; ++i)
            if (klass[i] == of && of != nullptr)
                return offset[i];
        const int slot = next;
        next = (next + 1) % kSlots;
        // A miss is stored as well: a class without the field keeps its -1 here, so the lookup by
        // name is not repeated while the class stays in the cache.
        klass[slot] = of;
        ScriptingFieldPtr field = ScriptingClassGetFieldByName(of, name);
        offset[slot] = field != nullptr ? ScriptingFieldGetOffset(field) : -1;
        return offset[slot];
    }
};

// The address of an object's "m_Ptr" field; raises "GetRef" for a null object.
void** PtrField(ScriptingObjectPtr self)
{
    // Must come before the class is asked, since that needs an object.
    if (self == nullptr)
        RaiseNullReferenceException("GetRef");
    // One cache is enough for styles and style states alike, because both are asked for the same
    // field name.
    static FieldOffsetCache cache;
    const int offset = cache.Find(ScriptingObjectGetClass(self), "m_Ptr");
    // An object whose class has no such field raises the same exception as a null one, so callers
    // never get a null address back.
    if (offset < 0)
        RaiseNullReferenceException("GetRef");
    // The address of the field is returned, not its value: the Init and Cleanup calls write
    // through it, while Record only reads it.
    return reinterpret_cast<void**>(reinterpret_cast<char*>(self) + offset);
}

// The native record behind a managed object. The cast is not checked against the object's class,
// so the caller must name the type its Init call created: GUIStyleState for a style state,
// GUIStyleRecord for a style.
template <class T> T& Record(ScriptingObjectPtr self)
{
    void* record = *PtrField(self);
    // The field is null before Init and again after Cleanup; using the object in either state
    // raises instead of reading through null.
    if (record == nullptr)
        RaiseNullReferenceException("GetRef");
    return *static_cast<T*>(record);
}

// The counterpart of Record for calls that are handed the native pointer itself instead of the
// managed object; no field lookup is needed, only the null test.
GUIStyleRecord& StyleAt(void* pointer)
{
    if (pointer == nullptr)
        RaiseNullReferenceException("GetRef");
    return *static_cast<GUIStyleRecord*>(pointer);
}

// A reference field of the content, its offset found once per class.
ScriptingObjectPtr ObjectField(ScriptingObjectPtr self, FieldOffsetCache& cache, const char* name)
{
    const int offset = cache.Find(ScriptingObjectGetClass(self), name);
    // Unlike PtrField, a missing field is no error here: it reads as a null reference, so the
    // content simply has no such text or image.
    if (offset < 0)
        return nullptr;
    return *reinterpret_cast<ScriptingObjectPtr*>(reinterpret_cast<char*>(self) + offset);
}

// The managed content as the native drawing sees it, for the length of the
// call that converts it; a null content draws as empty, with a warning.
// Controls convert their content several times a frame, so the strings of a
// conversion keep their storage for the next one instead of being allocated
// again; a conversion made while another is alive (a window's function
// drawing its controls) takes the next one.
class ConvertedGUIContent
{
public:
    // Measuring reads no tooltip: withTooltip false leaves it empty.
    explicit ConvertedGUIContent(ScriptingObjectPtr content, bool withTooltip = true)
    {
        // The pool grows only when conversions nest deeper than ever before on this thread. It
        // holds pointers rather than the records themselves, so growing the vector does not move
        // the records that outer conversions still refer to.
        if (s_Depth == s_Pool.size())
            s_Pool.push_back(std::make_unique<NativeGUIContent>());
        // The depth is the index of the first free record: an outer conversion takes record 0 and
        // raises the depth to 1, one made inside it takes record 1 and raises it to 2.
        m_Content = s_Pool[s_Depth++].get();
        Fill(content, withTooltip);
    }
    // Gives back the record taken last, which is right only if conversions end in the reverse
    // order of their start. The temporaries made in the calls below do so. The record and its
    // strings stay in the pool for reuse.
    ~ConvertedGUIContent() { --s_Depth; }
    // A copy would lower the depth a second time for one record, and the next conversion would
    // then overwrite one still in use.
    ConvertedGUIContent(const ConvertedGUIContent&) = delete;
    ConvertedGUIContent& operator=(const ConvertedGUIContent&) = delete;
    // The reference is good only as long as this object lives. Passed as a temporary argument, it
    // lives until the full expression ends, so the called drawing or measuring function may read
    // it throughout, but nothing may keep it afterwards.
    operator const NativeGUIContent&() const { return *m_Content; }

private:
    // Writes into the existing string instead of returning a new one, which is what lets the
    // pooled record reuse its storage.
    static void Assign(std::u16string& to, ScriptingObjectPtr string)
    {
        ScriptingStringAssignUtf16(reinterpret_cast<ScriptingStringPtr>(string), to);
    }
    void Fill(ScriptingObjectPtr content, bool withTooltip)
    {
        // The record may still hold the values of an earlier conversion, so each path below has to
        // set text, tooltip and image.
        NativeGUIContent& out = *m_Content;
        if (content == nullptr)
        {
            WarningString("GUIContent is null. Use GUIContent.none.");
            // Clearing empties the strings but leaves their capacity for the next conversion.
            out.text.clear();
            out.tooltip.clear();
            out.image = 0;
            return;
        }
        // Three caches, one for each field name, since a cache tells classes apart but not names.
        static FieldOffsetCache text, tooltip, imageField;
        Assign(out.text, ObjectField(content, text, "m_Text"));
        // Skipping the tooltip saves a string conversion, but the old one must still be cleared or
        // it would show up in this content.
        if (withTooltip)
            Assign(out.tooltip, ObjectField(content, tooltip, "m_Tooltip"));
        else
            out.tooltip.clear();
        // The image is kept as an instance ID rather than a pointer; 0 stands for no image.
        ScriptingObjectPtr image = ObjectField(content, imageField, "m_Image");
        out.image = image != nullptr ? ScriptingObjectToInstanceID(image) : 0;
    }

    // The GUI runs on the main thread only; thread-local all the same, so a
    // wrong call from a worker cannot take the main thread's strings.
    static thread_local std::vector<std::unique_ptr<NativeGUIContent>> s_Pool;
    // How many conversions are alive on this thread, which is also the pool index the next one
    // takes.
    static thread_local size_t s_Depth;
    // Borrowed from the pool, which owns it; the destructor therefore deletes nothing.
    NativeGUIContent* m_Content;
};
thread_local std::vector<std::unique_ptr<NativeGUIContent>> ConvertedGUIContent::s_Pool;
thread_local size_t ConvertedGUIContent::s_Depth = 0;

// Buttons and toggles read their content only to draw it: on the other events
// the conversion is skipped, a null content still warning.
const NativeGUIContent& ContentForPressOnly(ScriptingObjectPtr content)
{
    // Static because a reference to it is returned; the same empty content serves all callers,
    // whatever they passed in.
    static const NativeGUIContent empty;
    // The same warning that Fill gives, so a null content is reported on every event and not just
    // when it is drawn.
    if (content == nullptr)
        WarningString("GUIContent is null. Use GUIContent.none.");
    return empty;
}

// True only while a repaint event is being handled. With no current event it answers false, so
// buttons and toggles then take the path that skips the conversion.
bool IsRepaint()
{
    const GUIGlobalState& gui = GetGUIState();
    return gui.currentEvent != nullptr && gui.currentEvent->type == kEventRepaint;
}

// ---- GUIStyleState ----

void GUIStyleState_CUSTOM_Init(ScriptingObjectPtr self)
{
    void** field = PtrField(self);
    // A record that is already there is kept, so a second Init neither leaks it nor resets its
    // values.
    if (*field == nullptr)
        *field = new GUIStyleState();
}

void GUIStyleState_CUSTOM_Cleanup(ScriptingObjectPtr self)
{
    void** field = PtrField(self);
    // Deleting null does nothing, so Cleanup may run twice or without Init. Setting the field to
    // null afterwards is what makes that work, and it also makes later calls through Record raise
    // instead of reading freed memory.
    delete static_cast<GUIStyleState*>(*field);
    *field = nullptr;
}

ScriptingObjectPtr GUIStyleState_CUSTOM_GetBackgroundInternal(ScriptingObjectPtr self)
{
    // The state stores the texture's instance ID and looks the texture up on every call. An ID of
    // 0, or one that leads to no texture, comes back to the script as null.
    const int32_t id = Record<GUIStyleState>(self).background;
    Texture2D* texture = id != 0 ? PPtr<Texture2D>::FromInstanceID(id).Dereference() : nullptr;
    return texture != nullptr ? GetOrCreateScriptingWrapper(texture) : nullptr;
}

void GUIStyleState_CUSTOM_SetBackgroundInternal(ScriptingObjectPtr self, ScriptingObjectPtr value)
{
    // Null is stored as 0, which the getter above turns back into null.
    Record<GUIStyleState>(self).background = value != nullptr ? ScriptingObjectToInstanceID(value) : 0;
}

void GUIStyleState_CUSTOM_INTERNAL_set_textColor(ScriptingObjectPtr self, const ColorRGBAf* value)
{
    Record<GUIStyleState>(self).textColor = *value;
}

// ---- GUIStyle ----

void GUIStyle_CUSTOM_Init(ScriptingObjectPtr self)
{
    void** field = PtrField(self);
    // As for the style state: an existing record is left as it is.
    if (*field == nullptr)
        *field = new GUIStyleRecord();
}

void GUIStyle_CUSTOM_Cleanup(ScriptingObjectPtr self)
{
    void** field = PtrField(self);
    // The style's states and offsets are part of this record, so pointers given out by
    // GetStyleStatePtr and GetRectOffsetPtr dangle from here on.
    delete static_cast<GUIStyleRecord*>(*field);
    *field = nullptr;
}

ScriptingStringPtr GUIStyle_CUSTOM_get_name(ScriptingObjectPtr self)
{
    return ScriptingStringNew(Record<GUIStyleRecord>(self).name.c_str());
}

void GUIStyle_CUSTOM_set_name(ScriptingObjectPtr self, ScriptingStringPtr value)
{
    // A null name is stored as an empty one; get_name then returns an empty string, not null.
    Record<GUIStyleRecord>(self).name = value != nullptr ? ScriptingStringToUtf8(value) : std::string();
}

// Returns the address of a state inside the style's own record, not a copy: writes through it
// change the style. The style keeps ownership, so the pointer must not be deleted on its own and
// must not be used after the style's Cleanup. An index below 0 or from kGUIStateCount up gives
// null.
void* GUIStyle_CUSTOM_GetStyleStatePtr(ScriptingObjectPtr self, int32_t index)
{
    GUIStyleRecord& style = Record<GUIStyleRecord>(self);
    return index >= 0 && index < kGUIStateCount ? &style.states[index] : nullptr;
}

// The one place that gives the offset indices their meaning. GetRectOffsetPtr and AssignRectOffset
// both go through it, so an index names the same offset for reading and writing; a change here
// must be matched by the script side that passes the numbers.
RectOffset* OffsetAt(GUIStyleRecord& style, int32_t index)
{
    switch (index)
    {
    case 0:
        return &style.border;
    case 1:
        return &style.margin;
    case 2:
        return &style.padding;
    case 3:
        return &style.overflow;
    default:
        // Unknown indices give null, which each caller has to deal with itself.
        return nullptr;
    }
}

// Points into the style's record, with the same ownership and lifetime as the pointer of
// GetStyleStatePtr; null for an index outside 0 to 3.
void* GUIStyle_CUSTOM_GetRectOffsetPtr(ScriptingObjectPtr self, int32_t index)
{
    return OffsetAt(Record<GUIStyleRecord>(self), index);
}

void GUIStyle_CUSTOM_AssignRectOffset(ScriptingObjectPtr self, int32_t index, void* source)
{
    RectOffset* target = OffsetAt(Record<GUIStyleRecord>(self), index);
    // Tested before the target, so a null source raises even when the index is unknown.
    if (source == nullptr)
        RaiseNullReferenceException("GetRef");
    // An unknown index is ignored without an error. The values are copied, so the style does not
    // depend on the source afterwards.
    if (target != nullptr)
        *target = *static_cast<const RectOffset*>(source);
}

int32_t GUIStyle_CUSTOM_get_imagePosition(ScriptingObjectPtr self)
{
    // Passed on as a plain number; GetLayoutFlags compares the same field with kImageOnly.
    return Record<GUIStyleRecord>(self).imagePosition;
}

void GUIStyle_CUSTOM_set_alignment(ScriptingObjectPtr self, int32_t value)
{
    Record<GUIStyleRecord>(self).alignment = value;
}

bool GUIStyle_CUSTOM_get_wordWrap(ScriptingObjectPtr self)
{
    return Record<GUIStyleRecord>(self).wordWrap;
}

void GUIStyle_CUSTOM_set_wordWrap(ScriptingObjectPtr self, bool value)
{
    // Also feeds bit 2 of GetLayoutFlags: with wrapping on and no fixed height, layout treats the
    // height as depending on the width.
    Record<GUIStyleRecord>(self).wordWrap = value;
}

void GUIStyle_CUSTOM_INTERNAL_set_contentOffset(ScriptingObjectPtr self, const Vector2f* value)
{
    Record<GUIStyleRecord>(self).contentOffset = *value;
}

float GUIStyle_CUSTOM_get_fixedWidth(ScriptingObjectPtr self)
{
    return Record<GUIStyleRecord>(self).fixedWidth;
}

void GUIStyle_CUSTOM_set_fixedWidth(ScriptingObjectPtr self, float value)
{
    // 0 means "no fixed width": only then does GetLayoutFlags take stretchWidth into account.
    Record<GUIStyleRecord>(self).fixedWidth = value;
}

float GUIStyle_CUSTOM_get_fixedHeight(ScriptingObjectPtr self)
{
    return Record<GUIStyleRecord>(self).fixedHeight;
}

void GUIStyle_CUSTOM_set_fixedHeight(ScriptingObjectPtr self, float value)
{
    // 0 means "no fixed height". Any other value switches off both the stretching and the
    // width-dependent height in GetLayoutFlags.
    Record<GUIStyleRecord>(self).fixedHeight = value;
}

bool GUIStyle_CUSTOM_get_stretchWidth(ScriptingObjectPtr self)
{
    return Record<GUIStyleRecord>(self).stretchWidth;
}

void GUIStyle_CUSTOM_set_stretchWidth(ScriptingObjectPtr self, bool value)
{
    // Stored even while a fixed width is set; it then has no effect on the layout flags until the
    // fixed width goes back to 0.
    Record<GUIStyleRecord>(self).stretchWidth = value;
}

bool GUIStyle_CUSTOM_get_stretchHeight(ScriptingObjectPtr self)
{
    return Record<GUIStyleRecord>(self).stretchHeight;
}

void GUIStyle_CUSTOM_set_stretchHeight(ScriptingObjectPtr self, bool value)
{
    // As with the width, a fixed height overrides this in the layout flags without changing the
    // stored value.
    Record<GUIStyleRecord>(self).stretchHeight = value;
}

void GUIStyle_CUSTOM_set_fontSize(ScriptingObjectPtr self, int32_t value)
{
    Record<GUIStyleRecord>(self).fontSize = value;
}

// Takes the native pointer instead of the managed object, as do the other Internal_ calls of the
// style, which spares them the field lookup.
float GUIStyle_CUSTOM_Internal_GetLineHeight(void* target)
{
    return StyleAt(target).GetLineHeight();
}

// What automatic layout reads of a style for every entry, in one call: bit 0
// the width stretches (stretchWidth without a fixed width), bit 1 the same
// for the height, bit 2 the height depends on the width (wrapping text
// without a fixed height, unless the style shows only its image).
int32_t GUIStyle_CUSTOM_Internal_GetLayoutFlags(void* target)
{
    const GUIStyleRecord& style = StyleAt(target);
    // The three bits are independent. A style with no fixed sizes that stretches both ways and
    // wraps text beside an image gives 1 + 2 + 4 = 7; fixing its height at 20 leaves only 1, since
    // both height bits need a fixed height of 0.
    int32_t flags = 0;
    if (style.fixedWidth == 0 && style.stretchWidth)
        flags |= 1;
    if (style.fixedHeight == 0 && style.stretchHeight)
        flags |= 2;
    if (style.fixedHeight == 0 && style.wordWrap && style.imagePosition != kImageOnly)
        flags |= 4;
    return flags;
}

// The arguments of Internal_Draw, packed by the caller into one block and read here through its
// address. Order, types and sizes of the fields are therefore a contract with the caller and can
// only change on both sides together.
struct DrawArguments
{
    void* target;
    Rectf position;
    // The flags are whole 32-bit integers rather than bools; Internal_Draw counts any value but 0
    // as true.
    int32_t isHover;
    int32_t isActive;
    int32_t on;
    int32_t hasKeyboardFocus;
};

void GUIStyle_CUSTOM_Internal_Draw(ScriptingObjectPtr content, const DrawArguments* arguments)
{
    // The style is checked before the content is converted, so a zero pointer raises before a
    // pooled record is taken. The other drawing calls keep the same order.
    const GUIStyleRecord& style = StyleAt(arguments->target);
    style.Draw(arguments->position, ConvertedGUIContent(content), arguments->isHover != 0,
               arguments->isActive != 0, arguments->on != 0, arguments->hasKeyboardFocus != 0);
}

// Like Internal_Draw, but the caller passes a control ID in place of the separate hover, active
// and focus flags, and the arguments come one by one instead of in a block.
void GUIStyle_CUSTOM_INTERNAL_CALL_Internal_Draw2(void* target, const Rectf* position,
                                                  ScriptingObjectPtr content, int32_t controlID, bool on)
{
    const GUIStyleRecord& style = StyleAt(target);
    style.DrawWithControlID(*position, ConvertedGUIContent(content), controlID, on);
}

// Measures without the tooltip, as the false says; text and image are still converted. The result
// goes back through the pointer, which must not be null.
void GUIStyle_CUSTOM_Internal_CalcSize(void* target, ScriptingObjectPtr content, Vector2f* size)
{
    const GUIStyleRecord& style = StyleAt(target);
    *size = style.CalcSize(ConvertedGUIContent(content, false));
}

void GUIStyle_CUSTOM_INTERNAL_CALL_Internal_GetCursorPixelPosition(void* target, const Rectf* position,
                                                                   ScriptingObjectPtr content, int32_t index,
                                                                   Vector2f* result)
{
    // The content is converted anew for each query, so the index must refer to the text as it is
    // in this call.
    const GUIStyleRecord& style = StyleAt(target);
    *result = style.GetCursorPixelPosition(*position, ConvertedGUIContent(content, false), index);
}

// The height belongs to the given width; GetLayoutFlags tells layout through bit 2 which styles
// need this second step once their width is known.
float GUIStyle_CUSTOM_Internal_CalcHeight(void* target, ScriptingObjectPtr content, float width)
{
    return StyleAt(target).CalcHeight(ConvertedGUIContent(content, false), width);
}

void GUIStyle_CUSTOM_Internal_CalcMinMaxWidth(void* target, ScriptingObjectPtr content, float* minWidth,
                                              float* maxWidth)
{
    // Both pointers are dereferenced to make the call, so neither may be null.
    StyleAt(target).CalcMinMaxWidth(ConvertedGUIContent(content, false), *minWidth, *maxWidth);
}

void GUIStyle_CUSTOM_SetDefaultFont(ScriptingObjectPtr font)
{
    // Anything that is not a live font counts as none.
    ::Font* native = dynamic_cast<::Font*>(font != nullptr ? ScriptingObjectToObject(font) : nullptr);
    // Passing null through is intended: it leaves the GUI without a default font set by the
    // script.
    SetDefaultGUIFont(native);
}

// The built-in skin, whatever the mode; null when the build has none.
ScriptingObjectPtr GUIUtility_CUSTOM_Internal_GetDefaultSkin(int32_t)
{
    ::Object* skin = GetBuiltinResourceOfType(kClassIDScriptBehaviour, "GameSkin/GameSkin.guiskin");
    // The skin is found as a native object; the script gets its managed wrapper, created on first
    // need.
    return skin != nullptr ? GetOrCreateScriptingWrapper(skin) : nullptr;
}

// ---- Gizmos: the player draws none ----

void Gizmos_CUSTOM_INTERNAL_CALL_DrawWireCube(const float*, const float*) {}
// The empty bodies are still registered below, so scripts with gizmo code find their calls and
// simply draw nothing.
void Gizmos_CUSTOM_INTERNAL_CALL_DrawCube(const float*, const float*) {}
void Gizmos_CUSTOM_INTERNAL_CALL_DrawIcon(const float*, ScriptingStringPtr, bool) {}
void Gizmos_CUSTOM_INTERNAL_set_color(const float*) {}
void Gizmos_CUSTOM_INTERNAL_set_matrix(const float*) {}

// ---- GUI ----

void GUI_CUSTOM_INTERNAL_CALL_DoLabel(const Rectf* position, ScriptingObjectPtr content, void* style)
{
    const GUIStyleRecord& record = StyleAt(style);
    // A label converts its content on every event, unlike buttons and toggles, which do so only
    // for a repaint.
    DoGUILabel(*position, ConvertedGUIContent(content), record);
}

bool GUI_CUSTOM_INTERNAL_CALL_DoButton(const Rectf* position, ScriptingObjectPtr content, void* style)
{
    const GUIStyleRecord& record = StyleAt(style);
    // The button function runs on every event, because presses arrive on events other than
    // repaint; only its content differs. Those events get the shared empty content and avoid the
    // cost of converting strings.
    if (!IsRepaint())
        return DoGUIButton(*position, ContentForPressOnly(content), record);
    return DoGUIButton(*position, ConvertedGUIContent(content), record);
}

// Splits by event as DoButton does. The ID and the current value are passed on in both branches,
// so only the drawn content depends on the event.
bool GUI_CUSTOM_INTERNAL_CALL_DoToggle(const Rectf* position, int32_t id, bool value,
                                       ScriptingObjectPtr content, void* style)
{
    const GUIStyleRecord& record = StyleAt(style);
    if (!IsRepaint())
        return DoGUIToggle(*position, id, value, ContentForPressOnly(content), record);
    return DoGUIToggle(*position, id, value, ConvertedGUIContent(content), record);
}

void GUI_CUSTOM_INTERNAL_get_color(ColorRGBAf* value)
{
    *value = GetGUIState().color;
}

void GUI_CUSTOM_INTERNAL_set_color(const ColorRGBAf* value)
{
    // Copied into the shared GUI state, so it stays in force for later controls until it is set
    // again.
    GetGUIState().color = *value;
}

void GUI_CUSTOM_INTERNAL_set_backgroundColor(const ColorRGBAf* value)
{
    GetGUIState().backgroundColor = *value;
}

void GUI_CUSTOM_set_changed(bool value)
{
    // The script can both raise and clear this flag, for instance clearing it before a group of
    // controls to learn whether one of them changed.
    GetGUIState().changed = value;
}

bool GUI_CUSTOM_get_enabled()
{
    return GetGUIState().enabled;
}

void GUI_CUSTOM_set_enabled(bool value)
{
    GetGUIState().enabled = value;
}

// No tooltip is shown on this platform.
void GUI_CUSTOM_Internal_SetTooltip(ScriptingStringPtr) {}

void GUI_CUSTOM_SetNextControlName(ScriptingStringPtr name)
{
    // The name waits in the GUI state as an optional string: no string at all means that no name
    // is pending, which is different from a pending empty name.
    GUIGlobalState& state = GetGUIState();
    // Null drops a name that was still waiting; any other name replaces it, and the reset frees
    // the old string.
    if (name == nullptr)
        state.pendingControlName.reset();
    else
        state.pendingControlName.reset(new std::string(ScriptingStringToUtf8(name)));
}

void GUI_CUSTOM_FocusControl(ScriptingStringPtr name)
{
    // A null name is passed on as an empty string here, whereas SetNextControlName treats null as
    // "no name".
    GetGUIState().FocusControl(name != nullptr ? ScriptingStringToUtf8(name) : std::string());
}

// A fixed answer for this player; no setting or state is consulted.
bool GUI_CUSTOM_get_usePageScrollbars()
{
    return true;
}

// Does nothing here, but stays registered so that scripts can call it.
void GUI_CUSTOM_InternalRepaintEditorWindow() {}

// What scripts call the blend material is the GUI's clip material on the native side. Null goes
// back to the script when there is none.
ScriptingObjectPtr GUI_CUSTOM_get_blendMaterial()
{
    Material* material = GetGUIClipMaterial();
    return material != nullptr ? GetOrCreateScriptingWrapper(material) : nullptr;
}

ScriptingObjectPtr GUI_CUSTOM_get_blitMaterial()
{
    Material* material = GetGUIBlitMaterial();
    return material != nullptr ? GetOrCreateScriptingWrapper(material) : nullptr;
}

// Returned as a double, in seconds, so that small steps are not lost when the clock has run for a
// long time.
double GUI_CUSTOM_Internal_GetScrollClock()
{
    return GetGUIClockSeconds();
}

// Opens a clip area for the controls that follow; GUIClip_CUSTOM_Pop closes the most recent one,
// so the two must be called in pairs. Both hand the current event to the clip stack by reference
// and therefore may run only while an event is being handled.
void GUIClip_CUSTOM_INTERNAL_CALL_Push(const Rectf* screenRect, const Vector2f* scrollOffset,
                                       const Vector2f* renderOffset, bool resetOffset)
{
    GUIGlobalState& state = GetGUIState();
    state.clipStack.Push(*state.currentEvent, *screenRect, *scrollOffset, *renderOffset, resetOffset);
}

void GUIClip_CUSTOM_Pop()
{
    GUIGlobalState& state = GetGUIState();
    // Needs the same current event as the Push it undoes.
    state.clipStack.Pop(*state.currentEvent);
}

// ---- windows ----

GUIWindowList& WindowList()
{
    GUIGlobalState& state = GetGUIState();
    if (!state.windows)
        state.windows.reset(new GUIWindowList());
    return *state.windows;
}

Rectf GUI_CUSTOM_INTERNAL_CALL_DoWindow(int32_t id, const Rectf* clientRect, ScriptingObjectPtr function,
                                        ScriptingObjectPtr title, ScriptingObjectPtr style,
                                        ScriptingObjectPtr skin, bool forceRectOnLayout)
{
    // The title stays converted until DoWindow returns. If the window's function runs inside and
    // draws controls, their conversions take further records of the pool and leave the title
    // untouched. The final false marks an ordinary window.
    return WindowList().DoWindow(GetGUIState(), id, *clientRect, function, ConvertedGUIContent(title), style,
                                 skin, forceRectOnLayout, false);
}

Rectf GUI_CUSTOM_INTERNAL_CALL_DoModalWindow(int32_t id, const Rectf* clientRect, ScriptingObjectPtr function,
                                             ScriptingObjectPtr content, ScriptingObjectPtr style,
                                             ScriptingObjectPtr skin)
{
    // The same path as DoWindow, with both flags set: the given rectangle is always forced on
    // layout, and the last true makes the window modal.
    return WindowList().DoWindow(GetGUIState(), id, *clientRect, function, ConvertedGUIContent(content),
                                 style, skin, true, true);
}

// Without a window list (outside a dispatch, before the first window)
// there is nothing to focus, move or measure.
void GUI_CUSTOM_FocusWindow(int32_t windowID)
{
    if (GUIWindowList* windows = GetGUIState().windows.get())
        windows->FocusWindow(windowID);
}

Rectf GUILayoutUtility_CUSTOM_Internal_GetWindowRect(int32_t windowID)
{
    const GUIWindowList* windows = GetGUIState().windows.get();
    // Without a list the answer is an empty rectangle at the origin, not an error.
    return windows != nullptr ? windows->GetWindowRect(windowID) : Rectf(0, 0, 0, 0);
}

void GUILayoutUtility_CUSTOM_INTERNAL_CALL_Internal_MoveWindow(int32_t windowID, const Rectf* rect)
{
    // A move before any window exists is dropped and not remembered for a window declared later.
    if (GUIWindowList* windows = GetGUIState().windows.get())
        windows->MoveWindow(windowID, *rect);
}
} // namespace

// Each line ties the name of an internal call to the function above that answers it; a new binding
// needs both. The Init calls of GUIStyleState and GUIStyle are the only ones registered with the
// ANY_THREAD form, so code added to them must not rely on the main thread.
VELMO_INTERNAL_CALL_REGISTRATION(GUI_INTERNAL_get_color, GUI_CUSTOM_INTERNAL_get_color)
VELMO_INTERNAL_CALL_REGISTRATION(GUI_INTERNAL_set_color, GUI_CUSTOM_INTERNAL_set_color)
VELMO_INTERNAL_CALL_REGISTRATION(GUI_INTERNAL_set_backgroundColor, GUI_CUSTOM_INTERNAL_set_backgroundColor)
VELMO_INTERNAL_CALL_REGISTRATION(GUI_set_changed, GUI_CUSTOM_set_changed)
VELMO_INTERNAL_CALL_REGISTRATION(GUI_get_enabled, GUI_CUSTOM_get_enabled)
VELMO_INTERNAL_CALL_REGISTRATION(GUI_set_enabled, GUI_CUSTOM_set_enabled)
VELMO_INTERNAL_CALL_REGISTRATION(GUI_Internal_SetTooltip, GUI_CUSTOM_Internal_SetTooltip)
VELMO_INTERNAL_CALL_REGISTRATION(GUI_SetNextControlName, GUI_CUSTOM_SetNextControlName)
VELMO_INTERNAL_CALL_REGISTRATION(GUI_FocusControl, GUI_CUSTOM_FocusControl)
VELMO_INTERNAL_CALL_REGISTRATION(GUI_get_usePageScrollbars, GUI_CUSTOM_get_usePageScrollbars)
VELMO_INTERNAL_CALL_REGISTRATION(GUI_InternalRepaintEditorWindow, GUI_CUSTOM_InternalRepaintEditorWindow)
VELMO_INTERNAL_CALL_REGISTRATION(GUI_get_blendMaterial, GUI_CUSTOM_get_blendMaterial)
VELMO_INTERNAL_CALL_REGISTRATION(GUI_get_blitMaterial, GUI_CUSTOM_get_blitMaterial)
VELMO_INTERNAL_CALL_REGISTRATION(GUI_Internal_GetScrollClock, GUI_CUSTOM_Internal_GetScrollClock)
VELMO_INTERNAL_CALL_REGISTRATION(GUIClip_INTERNAL_CALL_Push, GUIClip_CUSTOM_INTERNAL_CALL_Push)
VELMO_INTERNAL_CALL_REGISTRATION(GUIClip_Pop, GUIClip_CUSTOM_Pop)
VELMO_INTERNAL_CALL_REGISTRATION(GUI_INTERNAL_CALL_DoLabel, GUI_CUSTOM_INTERNAL_CALL_DoLabel)
VELMO_INTERNAL_CALL_REGISTRATION(GUI_INTERNAL_CALL_DoButton, GUI_CUSTOM_INTERNAL_CALL_DoButton)
VELMO_INTERNAL_CALL_REGISTRATION(GUI_INTERNAL_CALL_DoToggle, GUI_CUSTOM_INTERNAL_CALL_DoToggle)
VELMO_INTERNAL_CALL_REGISTRATION_ANY_THREAD(GUIStyleState_Init, GUIStyleState_CUSTOM_Init)
VELMO_INTERNAL_CALL_REGISTRATION(GUIStyleState_Cleanup, GUIStyleState_CUSTOM_Cleanup)
VELMO_INTERNAL_CALL_REGISTRATION(GUIStyleState_GetBackgroundInternal,
                                 GUIStyleState_CUSTOM_GetBackgroundInternal)
VELMO_INTERNAL_CALL_REGISTRATION(GUIStyleState_SetBackgroundInternal,
                                 GUIStyleState_CUSTOM_SetBackgroundInternal)
VELMO_INTERNAL_CALL_REGISTRATION(GUIStyleState_INTERNAL_set_textColor,
                                 GUIStyleState_CUSTOM_INTERNAL_set_textColor)
VELMO_INTERNAL_CALL_REGISTRATION_ANY_THREAD(GUIStyle_Init, GUIStyle_CUSTOM_Init)
VELMO_INTERNAL_CALL_REGISTRATION(GUIStyle_Cleanup, GUIStyle_CUSTOM_Cleanup)
VELMO_INTERNAL_CALL_REGISTRATION(GUIStyle_get_name, GUIStyle_CUSTOM_get_name)
VELMO_INTERNAL_CALL_REGISTRATION(GUIStyle_set_name, GUIStyle_CUSTOM_set_name)
VELMO_INTERNAL_CALL_REGISTRATION(GUIStyle_GetStyleStatePtr, GUIStyle_CUSTOM_GetStyleStatePtr)
VELMO_INTERNAL_CALL_REGISTRATION(GUIStyle_GetRectOffsetPtr, GUIStyle_CUSTOM_GetRectOffsetPtr)
VELMO_INTERNAL_CALL_REGISTRATION(GUIStyle_AssignRectOffset, GUIStyle_CUSTOM_AssignRectOffset)
VELMO_INTERNAL_CALL_REGISTRATION(GUIStyle_get_imagePosition, GUIStyle_CUSTOM_get_imagePosition)
VELMO_INTERNAL_CALL_REGISTRATION(GUIStyle_set_alignment, GUIStyle_CUSTOM_set_alignment)
VELMO_INTERNAL_CALL_REGISTRATION(GUIStyle_get_wordWrap, GUIStyle_CUSTOM_get_wordWrap)
VELMO_INTERNAL_CALL_REGISTRATION(GUIStyle_set_wordWrap, GUIStyle_CUSTOM_set_wordWrap)
VELMO_INTERNAL_CALL_REGISTRATION(GUIStyle_INTERNAL_set_contentOffset,
                                 GUIStyle_CUSTOM_INTERNAL_set_contentOffset)
VELMO_INTERNAL_CALL_REGISTRATION(GUIStyle_get_fixedWidth, GUIStyle_CUSTOM_get_fixedWidth)
VELMO_INTERNAL_CALL_REGISTRATION(GUIStyle_set_fixedWidth, GUIStyle_CUSTOM_set_fixedWidth)
VELMO_INTERNAL_CALL_REGISTRATION(GUIStyle_get_fixedHeight, GUIStyle_CUSTOM_get_fixedHeight)
VELMO_INTERNAL_CALL_REGISTRATION(GUIStyle_set_fixedHeight, GUIStyle_CUSTOM_set_fixedHeight)
VELMO_INTERNAL_CALL_REGISTRATION(GUIStyle_get_stretchWidth, GUIStyle_CUSTOM_get_stretchWidth)
VELMO_INTERNAL_CALL_REGISTRATION(GUIStyle_set_stretchWidth, GUIStyle_CUSTOM_set_stretchWidth)
VELMO_INTERNAL_CALL_REGISTRATION(GUIStyle_get_stretchHeight, GUIStyle_CUSTOM_get_stretchHeight)
VELMO_INTERNAL_CALL_REGISTRATION(GUIStyle_set_stretchHeight, GUIStyle_CUSTOM_set_stretchHeight)
VELMO_INTERNAL_CALL_REGISTRATION(GUIStyle_set_fontSize, GUIStyle_CUSTOM_set_fontSize)
VELMO_INTERNAL_CALL_REGISTRATION(GUIStyle_Internal_GetLineHeight, GUIStyle_CUSTOM_Internal_GetLineHeight)
VELMO_INTERNAL_CALL_REGISTRATION(GUIStyle_Internal_GetLayoutFlags, GUIStyle_CUSTOM_Internal_GetLayoutFlags)
VELMO_INTERNAL_CALL_REGISTRATION(GUIStyle_Internal_Draw, GUIStyle_CUSTOM_Internal_Draw)
VELMO_INTERNAL_CALL_REGISTRATION(GUIStyle_INTERNAL_CALL_Internal_Draw2,
                                 GUIStyle_CUSTOM_INTERNAL_CALL_Internal_Draw2)
VELMO_INTERNAL_CALL_REGISTRATION(GUIStyle_Internal_CalcSize, GUIStyle_CUSTOM_Internal_CalcSize)
VELMO_INTERNAL_CALL_REGISTRATION(GUIStyle_Internal_CalcHeight, GUIStyle_CUSTOM_Internal_CalcHeight)
VELMO_INTERNAL_CALL_REGISTRATION(GUIStyle_INTERNAL_CALL_Internal_GetCursorPixelPosition,
                                 GUIStyle_CUSTOM_INTERNAL_CALL_Internal_GetCursorPixelPosition)
VELMO_INTERNAL_CALL_REGISTRATION(GUIStyle_Internal_CalcMinMaxWidth, GUIStyle_CUSTOM_Internal_CalcMinMaxWidth)
VELMO_INTERNAL_CALL_REGISTRATION(GUIStyle_SetDefaultFont, GUIStyle_CUSTOM_SetDefaultFont)
VELMO_INTERNAL_CALL_REGISTRATION(GUIUtility_Internal_GetDefaultSkin,
                                 GUIUtility_CUSTOM_Internal_GetDefaultSkin)
VELMO_INTERNAL_CALL_REGISTRATION(Gizmos_INTERNAL_CALL_DrawWireCube, Gizmos_CUSTOM_INTERNAL_CALL_DrawWireCube)
VELMO_INTERNAL_CALL_REGISTRATION(Gizmos_INTERNAL_CALL_DrawCube, Gizmos_CUSTOM_INTERNAL_CALL_DrawCube)
VELMO_INTERNAL_CALL_REGISTRATION(Gizmos_INTERNAL_CALL_DrawIcon, Gizmos_CUSTOM_INTERNAL_CALL_DrawIcon)
VELMO_INTERNAL_CALL_REGISTRATION(Gizmos_INTERNAL_set_color, Gizmos_CUSTOM_INTERNAL_set_color)
VELMO_INTERNAL_CALL_REGISTRATION(Gizmos_INTERNAL_set_matrix, Gizmos_CUSTOM_INTERNAL_set_matrix)
VELMO_INTERNAL_CALL_REGISTRATION(GUI_INTERNAL_CALL_DoWindow, GUI_CUSTOM_INTERNAL_CALL_DoWindow)
VELMO_INTERNAL_CALL_REGISTRATION(GUI_INTERNAL_CALL_DoModalWindow, GUI_CUSTOM_INTERNAL_CALL_DoModalWindow)
VELMO_INTERNAL_CALL_REGISTRATION(GUI_FocusWindow, GUI_CUSTOM_FocusWindow)
VELMO_INTERNAL_CALL_REGISTRATION(GUILayoutUtility_Internal_GetWindowRect,
                                 GUILayoutUtility_CUSTOM_Internal_GetWindowRect)
VELMO_INTERNAL_CALL_REGISTRATION(GUILayoutUtility_INTERNAL_CALL_Internal_MoveWindow,
                                 GUILayoutUtility_CUSTOM_INTERNAL_CALL_Internal_MoveWindow)
