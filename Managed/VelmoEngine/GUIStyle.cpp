/*
 * Links managed GUIStyle and GUIStyleState objects to the engine's own records, which they reach
 * through m_Ptr. Constructors and finalizers call Init and Cleanup, most properties go to the
 * engine by internal calls, and the definition blocks register the types with the script runtime.
 * A style hands out wrappers for its states and offsets, made on first request around pointers
 * into its own record, so a borrowed state never cleans up. Measuring and drawing pass m_Ptr and
 * the content to the engine, and a string becomes a style by way of the current skin.
 */
#include "Managed/VelmoEngine/GUIStyle.h"

#include "Managed/VelmoEngine/Debug.h"
#include "Managed/VelmoEngine/GUIContent.h"
#include "Managed/VelmoEngine/GUISkin.h"
#include "Managed/VelmoEngine/LayerMask.h"
#include "Managed/VelmoEngine/RectOffset.h"
#include "Managed/VelmoEngine/Texture.h"
#include "Managed/VelmoEngine/WrapperlessIcall.h"
#include "Runtime/Scripting/InternalCallList.h"

#include <cmath>

using VelmoEngine::Color;
using VelmoEngine::Font;
using VelmoEngine::GUIContent;
using VelmoEngine::GUISkin;
using VelmoEngine::GUIStyle;
using VelmoEngine::GUIStyleState;
using VelmoEngine::ImagePosition;
using VelmoEngine::Internal_DrawArguments;
using VelmoEngine::Rect;
using VelmoEngine::RectOffset;
using VelmoEngine::TextAnchor;
using VelmoEngine::Texture2D;
using VelmoEngine::Vector2;

// Declares a function-local static, so each wrapper sets up its call object once, the first time
// it runs. Id is pasted into the name of a lookup constant, so an Id without such a constant does
// not compile.
#define VELMO_STYLE_ICALL(Id, Signature)                                                                     \
    static nabrix::InternalCall<Signature> icall(kInternalCallLookup_##Id)

namespace
{
// For the cached wrappers: they hold addresses that mean something only in the running process, so
// they must not be saved with the style.
constexpr uint16_t kNotSerializedPrivate = nabrix::kFieldAttrPrivate | nabrix::kFieldAttrNotSerialized;
// One constant serves both fields and methods, because assembly access has the value 3 in both
// sets of metadata attributes.
constexpr uint16_t kAssembly = 0x3;
} // namespace

// get_imagePosition returns these numbers straight from the engine, so changing one here would
// change the meaning of its answer.
NABRIX_DEFINE_ENUM(VelmoEngine::ImagePosition, "VelmoEngine", "VelmoEngine", "ImagePosition")
{
    b.Value("ImageLeft", 0);
    b.Value("ImageAbove", 1);
    b.Value("ImageOnly", 2);
    b.Value("TextOnly", 3);
}

// Draw fills this record and the engine reads it by reference, so the field order and sizes are a
// layout that both sides share.
NABRIX_DEFINE_VALUETYPE(Internal_DrawArguments, "VelmoEngine", "VelmoEngine", "Internal_DrawArguments")
{
    using A = Internal_DrawArguments;
    b.Field<&A::target>("target");
    b.Field<&A::position>("position");
    b.Field<&A::isHover>("isHover");
    b.Field<&A::isActive>("isActive");
    b.Field<&A::on>("on");
    b.Field<&A::hasKeyboardFocus>("hasKeyboardFocus");
}

// ---------------------------------------------------------------- GUIStyleState

NABRIX_DEFINE_CLASS(GUIStyleState, System::Object, "VelmoEngine", "VelmoEngine", "GUIStyleState")
{
    using S = GUIStyleState;
    using VelmoEngine::WrapperlessIcall;
    b.Flags(nabrix::kTypeAttrSerializable);
    b.Field<&S::m_Ptr>("m_Ptr", kAssembly | nabrix::kFieldAttrNotSerialized);
    // Init-only because Finalize decides from this field whether the record is its own; the answer
    // must not change after construction.
    b.Field<&S::m_SourceStyle>("m_SourceStyle", kNotSerializedPrivate | nabrix::kFieldAttrInitOnly);
    b.Field<&S::m_BackgroundInternal>("m_BackgroundInternal", kNotSerializedPrivate);
    // Ctor is overloaded, so the cast picks the version to register by its parameter list.
    b.Constructor<static_cast<void (S::*)()>(&S::Ctor)>();
    b.Constructor<static_cast<void (S::*)(GUIStyle*, void*)>(&S::Ctor)>();
    b.Finalizer<&S::Finalize>();
    // The attribute marks methods whose body is a single internal call. Methods with work of their
    // own, such as set_background, go without it.
    b.Method<&S::Init>("Init", nabrix::kMethodAttrPrivate).Attribute<WrapperlessIcall>();
    b.Method<&S::Cleanup>("Cleanup", nabrix::kMethodAttrPrivate).Attribute<WrapperlessIcall>();
    b.Method<&S::get_background>("get_background");
    b.Method<&S::set_background>("set_background");
    b.Method<&S::set_textColor>("set_textColor");
    b.Method<&S::INTERNAL_set_textColor>("INTERNAL_set_textColor", nabrix::kMethodAttrPrivate)
        .Attribute<WrapperlessIcall>();
    b.Method<&S::RefreshAssetReference>("RefreshAssetReference", kAssembly);
    b.Method<&S::GetBackgroundInternal>("GetBackgroundInternal", nabrix::kMethodAttrPrivate)
        .Attribute<WrapperlessIcall>();
    b.Method<&S::SetBackgroundInternal>("SetBackgroundInternal", nabrix::kMethodAttrPrivate)
        .Attribute<WrapperlessIcall>();
}

// Leaves m_SourceStyle null, which is how Finalize knows that this object has to clean up its own
// record.
void GUIStyleState::Ctor()
{
    Init();
}

// Wraps a state record that lives inside sourceStyle. GUIStyle::State uses this form, with the
// pointer that GetStyleStatePtr gave it.
void GUIStyleState::Ctor(GUIStyle* sourceStyle, void* source)
{
    // Must come before GetBackgroundInternal, which passes the engine only this object and so
    // relies on m_Ptr being set.
    m_Ptr = source;
    // Besides marking the state as borrowed, the reference keeps the style reachable while the
    // state is in use, so the style's finalizer cannot release the record underneath it.
    m_SourceStyle = sourceStyle;
    // Holds the texture in a managed field, so the texture object stays reachable through this
    // state.
    m_BackgroundInternal = GetBackgroundInternal();
}

void GUIStyleState::Finalize()
{
    // A borrowed state belongs to its style.
    if (m_SourceStyle.Get() == nullptr)
        Cleanup();
}

void GUIStyleState::Init()
{
    VELMO_STYLE_ICALL(GUIStyleState_Init, void(GUIStyleState*));
    icall(this);
}

void GUIStyleState::Cleanup()
{
    VELMO_STYLE_ICALL(GUIStyleState_Cleanup, void(GUIStyleState*));
    icall(this);
}

void GUIStyleState::set_background(Texture2D* value)
{
    // The background is kept twice, in the engine's record and in the managed field. Both are
    // written here, since changing only one would leave them disagreeing.
    SetBackgroundInternal(value);
    m_BackgroundInternal = value;
}

void GUIStyleState::INTERNAL_set_textColor(Color& value)
{
    VELMO_STYLE_ICALL(GUIStyleState_INTERNAL_set_textColor, void(GUIStyleState*, Color&));
    icall(this, value);
}

nabrix::Ref<Texture2D> GUIStyleState::GetBackgroundInternal()
{
    VELMO_STYLE_ICALL(GUIStyleState_GetBackgroundInternal, Texture2D * (GUIStyleState*));
    return icall(this);
}

void GUIStyleState::SetBackgroundInternal(Texture2D* value)
{
    VELMO_STYLE_ICALL(GUIStyleState_SetBackgroundInternal, void(GUIStyleState*, Texture2D*));
    icall(this, value);
}

// ---------------------------------------------------------------- GUIStyle

bool GUIStyle::showKeyboardFocus;
GUIStyle* GUIStyle::s_None;

NABRIX_DEFINE_CLASS(GUIStyle, System::Object, "VelmoEngine", "VelmoEngine", "GUIStyle")
{
    using G = GUIStyle;
    using VelmoEngine::WrapperlessIcall;
    b.Flags(nabrix::kTypeAttrSerializable);
    b.Field<&G::m_Ptr>("m_Ptr", kAssembly | nabrix::kFieldAttrNotSerialized);
    // The eight state fields and four offset fields are only caches. They start null and can be
    // made again from m_Ptr at any time.
    b.Field<&G::m_Normal>("m_Normal", kNotSerializedPrivate);
    b.Field<&G::m_Hover>("m_Hover", kNotSerializedPrivate);
    b.Field<&G::m_Active>("m_Active", kNotSerializedPrivate);
    b.Field<&G::m_Focused>("m_Focused", kNotSerializedPrivate);
    b.Field<&G::m_OnNormal>("m_OnNormal", kNotSerializedPrivate);
    b.Field<&G::m_OnHover>("m_OnHover", kNotSerializedPrivate);
    b.Field<&G::m_OnActive>("m_OnActive", kNotSerializedPrivate);
    b.Field<&G::m_OnFocused>("m_OnFocused", kNotSerializedPrivate);
    b.Field<&G::m_Border>("m_Border", kNotSerializedPrivate);
    b.Field<&G::m_Padding>("m_Padding", kNotSerializedPrivate);
    b.Field<&G::m_Margin>("m_Margin", kNotSerializedPrivate);
    b.Field<&G::m_Overflow>("m_Overflow", kNotSerializedPrivate);
    // Registration takes the variable's address, so the runtime and the C++ code read and write
    // the same storage.
    b.StaticField("showKeyboardFocus", &G::showKeyboardFocus, kAssembly);
    b.StaticField("s_None", &G::s_None, nabrix::kFieldAttrPrivate);
    b.Constructor<&G::Ctor>();
    b.Finalizer<&G::Finalize>();
    b.Method<&G::Init>("Init", nabrix::kMethodAttrPrivate).Attribute<WrapperlessIcall>();
    b.Method<&G::Cleanup>("Cleanup", nabrix::kMethodAttrPrivate).Attribute<WrapperlessIcall>();
    b.Method<&G::get_name>("get_name").Attribute<WrapperlessIcall>();
    b.Method<&G::set_name>("set_name").Attribute<WrapperlessIcall>();
    b.Method<&G::get_normal>("get_normal");
    b.Method<&G::get_hover>("get_hover");
    b.Method<&G::get_active>("get_active");
    b.Method<&G::get_focused>("get_focused");
    b.Method<&G::get_onNormal>("get_onNormal");
    b.Method<&G::get_onHover>("get_onHover");
    b.Method<&G::get_onActive>("get_onActive");
    b.Method<&G::get_onFocused>("get_onFocused");
    b.Method<&G::get_border>("get_border");
    b.Method<&G::get_margin>("get_margin");
    b.Method<&G::get_padding>("get_padding");
    b.Method<&G::set_margin>("set_margin");
    b.Method<&G::set_padding>("set_padding");
    b.Method<&G::get_imagePosition>("get_imagePosition").Attribute<WrapperlessIcall>();
    b.Method<&G::set_alignment>("set_alignment").Attribute<WrapperlessIcall>();
    b.Method<&G::get_wordWrap>("get_wordWrap").Attribute<WrapperlessIcall>();
    b.Method<&G::set_wordWrap>("set_wordWrap").Attribute<WrapperlessIcall>();
    b.Method<&G::set_contentOffset>("set_contentOffset");
    b.Method<&G::INTERNAL_set_contentOffset>("INTERNAL_set_contentOffset", nabrix::kMethodAttrPrivate)
        .Attribute<WrapperlessIcall>();
    b.Method<&G::get_fixedWidth>("get_fixedWidth").Attribute<WrapperlessIcall>();
    b.Method<&G::set_fixedWidth>("set_fixedWidth").Attribute<WrapperlessIcall>();
    b.Method<&G::get_fixedHeight>("get_fixedHeight").Attribute<WrapperlessIcall>();
    b.Method<&G::set_fixedHeight>("set_fixedHeight").Attribute<WrapperlessIcall>();
    b.Method<&G::get_stretchWidth>("get_stretchWidth").Attribute<WrapperlessIcall>();
    b.Method<&G::set_stretchWidth>("set_stretchWidth").Attribute<WrapperlessIcall>();
    b.Method<&G::get_stretchHeight>("get_stretchHeight").Attribute<WrapperlessIcall>();
    b.Method<&G::set_stretchHeight>("set_stretchHeight").Attribute<WrapperlessIcall>();
    b.Method<&G::set_fontSize>("set_fontSize").Attribute<WrapperlessIcall>();
    b.Method<&G::get_lineHeight>("get_lineHeight");
    b.Method<&G::get_isHeightDependantOnWidth>("get_isHeightDependantOnWidth");
    // The four overloads share one managed name and differ only in their parameters. Those with
    // flags end in Internal_Draw, those with a control ID in INTERNAL_CALL_Internal_Draw2.
    b.Method<static_cast<void (G::*)(Rect, bool, bool, bool, bool)>(&G::Draw)>("Draw");
    b.Method<static_cast<void (G::*)(Rect, GUIContent*, bool, bool, bool, bool)>(&G::Draw)>("Draw");
    b.Method<static_cast<void (G::*)(Rect, GUIContent*, int32_t)>(&G::Draw)>("Draw");
    b.Method<static_cast<void (G::*)(Rect, GUIContent*, int32_t, bool)>(&G::Draw)>("Draw");
    b.Method<&G::CalcSize>("CalcSize");
    b.Method<&G::GetCursorPixelPosition>("GetCursorPixelPosition");
    b.Method<&G::Internal_GetCursorPixelPosition>("Internal_GetCursorPixelPosition",
                                                  nabrix::kMethodAttrPrivate);
    b.Method<&G::INTERNAL_CALL_Internal_GetCursorPixelPosition>(
         "INTERNAL_CALL_Internal_GetCursorPixelPosition", nabrix::kMethodAttrPrivate)
        .Attribute<WrapperlessIcall>();
    b.Method<&G::get_none>("get_none");
    b.Method<&G::CreateObjectReferences>("CreateObjectReferences", kAssembly);
    b.Method<&G::SetDefaultFont>("SetDefaultFont", kAssembly).Attribute<WrapperlessIcall>();
    b.Method<&G::op_Implicit>("op_Implicit", nabrix::kMethodAttrPublic | nabrix::kMethodAttrSpecialName);
    b.Override<&G::ToString>("ToString");
    b.Method<&G::GetStyleStatePtr>("GetStyleStatePtr", nabrix::kMethodAttrPrivate)
        .Attribute<WrapperlessIcall>();
    b.Method<&G::GetRectOffsetPtr>("GetRectOffsetPtr", nabrix::kMethodAttrPrivate)
        .Attribute<WrapperlessIcall>();
    b.Method<&G::AssignRectOffset>("AssignRectOffset", nabrix::kMethodAttrPrivate)
        .Attribute<WrapperlessIcall>();
    b.Method<&G::Internal_GetLineHeight>("Internal_GetLineHeight", nabrix::kMethodAttrPrivate)
        .Attribute<WrapperlessIcall>();
    b.Method<&G::Internal_GetLayoutFlags>("Internal_GetLayoutFlags", nabrix::kMethodAttrPrivate)
        .Attribute<WrapperlessIcall>();
    b.Method<&G::Internal_Draw>("Internal_Draw", nabrix::kMethodAttrPrivate).Attribute<WrapperlessIcall>();
    b.Method<&G::INTERNAL_CALL_Internal_Draw2>("INTERNAL_CALL_Internal_Draw2", nabrix::kMethodAttrPrivate)
        .Attribute<WrapperlessIcall>();
    b.Method<&G::Internal_CalcSize>("Internal_CalcSize", nabrix::kMethodAttrPrivate)
        .Attribute<WrapperlessIcall>();
    b.Method<&G::CalcHeight>("CalcHeight");
    b.Method<&G::CalcMinMaxWidth>("CalcMinMaxWidth");
    b.Method<&G::Internal_CalcHeight>("Internal_CalcHeight", nabrix::kMethodAttrPrivate)
        .Attribute<WrapperlessIcall>();
    b.Method<&G::Internal_CalcMinMaxWidth>("Internal_CalcMinMaxWidth", nabrix::kMethodAttrPrivate)
        .Attribute<WrapperlessIcall>();
    // A C++ static bool starts as false, so the default of true has to come from the class
    // constructor.
    b.ClassConstructor([] { GUIStyle::showKeyboardFocus = true; });
}

void GUIStyle::Ctor()
{
    Init();
}

// Needs no ownership test, unlike GUIStyleState::Finalize, because a style is only ever
// constructed here with a record from its own Init.
void GUIStyle::Finalize()
{
    Cleanup();
}

void GUIStyle::Init()
{
    VELMO_STYLE_ICALL(GUIStyle_Init, void(GUIStyle*));
    icall(this);
}

void GUIStyle::Cleanup()
{
    VELMO_STYLE_ICALL(GUIStyle_Cleanup, void(GUIStyle*));
    icall(this);
}

nabrix::Ref<System::String> GUIStyle::get_name()
{
    VELMO_STYLE_ICALL(GUIStyle_get_name, System::String * (GUIStyle*));
    return icall(this);
}

void GUIStyle::set_name(System::String* value)
{
    VELMO_STYLE_ICALL(GUIStyle_set_name, void(GUIStyle*, System::String*));
    icall(this, value);
}

// Fills the caller's field on first use and returns the same wrapper afterwards. With an empty
// slot and index 2, it wraps GetStyleStatePtr(2) and stores the result; the next call skips both
// steps. Handing out one object per slot keeps its cached background the only managed copy. Slot
// and index must belong together, or a field would show another state's record.
nabrix::Ref<GUIStyleState> GUIStyle::State(nabrix::Ref<GUIStyleState>& slot, int32_t index)
{
    // Passing this as the source style makes the new state a borrowed one, so its finalizer leaves
    // the record alone.
    if (slot.Get() == nullptr)
        slot = nabrix::New<GUIStyleState>(this, GetStyleStatePtr(index));
    return slot;
}

// Works like State, but for the border, padding, margin and overflow records. The owner is passed
// as a plain System::Object, the type that this RectOffset constructor is called with.
nabrix::Ref<RectOffset> GUIStyle::Offset(nabrix::Ref<RectOffset>& slot, int32_t index)
{
    if (slot.Get() == nullptr)
        slot = nabrix::New<RectOffset>(static_cast<System::Object*>(this), GetRectOffsetPtr(index));
    return slot;
}

// Hands the engine the record behind value under index 1, the margin; set_padding does the same
// with 2. The managed m_Margin field is not replaced, so a wrapper fetched earlier still points at
// this style's own record.
void GUIStyle::set_margin(RectOffset* value)
{
    // Reading value->m_Ptr through a null pointer is undefined in C++, so the managed exception is
    // thrown explicitly, before anything reaches the engine.
    if (value == nullptr)
        nabrix::Throw<System::NullReferenceException>(nullptr);
    AssignRectOffset(1, value->m_Ptr);
}

void GUIStyle::set_padding(RectOffset* value)
{
    if (value == nullptr)
        nabrix::Throw<System::NullReferenceException>(nullptr);
    AssignRectOffset(2, value->m_Ptr);
}

// Defines a whole getter from a name and a type. VELMO_STYLE_GETTER(get_fixedWidth, float) gives
// float GUIStyle::get_fixedWidth(), which calls through
// kInternalCallLookup_GUIStyle_get_fixedWidth. Name must therefore match both the declared method
// and the lookup constant.
#define VELMO_STYLE_GETTER(Name, Type)                                                                       \
    Type GUIStyle::Name()                                                                                    \
    {                                                                                                        \
        VELMO_STYLE_ICALL(GUIStyle_##Name, Type(GUIStyle*));                                                 \
        return icall(this);                                                                                  \
    }
// Type is used for the parameter and again in the call's signature, so the two cannot drift apart.
#define VELMO_STYLE_SETTER(Name, Type)                                                                       \
    void GUIStyle::Name(Type value)                                                                          \
    {                                                                                                        \
        VELMO_STYLE_ICALL(GUIStyle_##Name, void(GUIStyle*, Type));                                           \
        icall(this, value);                                                                                  \
    }
// Only enums, bools and numbers, which travel by value, are listed here. The content offset is a
// Vector2 passed by reference, so it has its own wrapper below.
VELMO_STYLE_GETTER(get_imagePosition, ImagePosition)
VELMO_STYLE_SETTER(set_alignment, TextAnchor)
VELMO_STYLE_GETTER(get_wordWrap, bool)
VELMO_STYLE_SETTER(set_wordWrap, bool)
VELMO_STYLE_GETTER(get_fixedWidth, float)
VELMO_STYLE_SETTER(set_fixedWidth, float)
VELMO_STYLE_GETTER(get_fixedHeight, float)
VELMO_STYLE_SETTER(set_fixedHeight, float)
VELMO_STYLE_GETTER(get_stretchWidth, bool)
VELMO_STYLE_SETTER(set_stretchWidth, bool)
VELMO_STYLE_GETTER(get_stretchHeight, bool)
VELMO_STYLE_SETTER(set_stretchHeight, bool)
VELMO_STYLE_SETTER(set_fontSize, int32_t)

void GUIStyle::INTERNAL_set_contentOffset(Vector2& value)
{
    VELMO_STYLE_ICALL(GUIStyle_INTERNAL_set_contentOffset, void(GUIStyle*, Vector2&));
    icall(this, value);
}

float GUIStyle::get_lineHeight()
{
    // Rounds to the nearest whole number, with halves away from zero: 13.4 becomes 13 and 15.5
    // becomes 16. Text laid out by this value can therefore differ a little from the engine's
    // unrounded height.
    return std::round(Internal_GetLineHeight(m_Ptr));
}

bool GUIStyle::get_isHeightDependantOnWidth()
{
    // The flags pack several answers into one integer. The mask keeps one bit, and the comparison
    // with 0 turns it into a bool whatever its position.
    return (GetLayoutFlags() & kLayoutHeightFollowsWidth) != 0;
}

void GUIStyle::Draw(Rect position, bool isHover, bool isActive, bool on, bool hasKeyboardFocus)
{
    // Sends the shared empty content rather than null, so this form takes the same path as a draw
    // with content.
    Draw(position, GUIContent::none, isHover, isActive, on, hasKeyboardFocus);
}

// For callers that already know how the control looks: hover, active, on and focus are taken as
// given, with no control ID involved.
void GUIStyle::Draw(Rect position, GUIContent* content, bool isHover, bool isActive, bool on,
                    bool hasKeyboardFocus)
{
    Internal_DrawArguments arguments{};
    // Internal_Draw has no style parameter, so this pointer is the only thing that tells the
    // engine which style to draw.
    arguments.target = m_Ptr;
    arguments.position = position;
    // The flags cross as numbers, 1 for true and 0 for false. A hovered control with nothing else
    // set sends 1, 0, 0, 0.
    arguments.isHover = isHover ? 1 : 0;
    arguments.isActive = isActive ? 1 : 0;
    arguments.on = on ? 1 : 0;
    arguments.hasKeyboardFocus = hasKeyboardFocus ? 1 : 0;
    Internal_Draw(content, arguments);
}

void GUIStyle::Draw(Rect position, GUIContent* content, int32_t controlID)
{
    Draw(position, content, controlID, false);
}

// Sends a control ID in place of the hover, active and focus flags; only on is still chosen by the
// caller.
void GUIStyle::Draw(Rect position, GUIContent* content, int32_t controlID, bool on)
{
    // Null content is logged and nothing is drawn. No exception is thrown, so the rest of the GUI
    // pass carries on.
    if (content == nullptr)
    {
        Debug::LogError(nabrix::StringNewUtf8("Style.Draw may not be called with GUIContent that is null."));
        return;
    }
    // The engine gets a reference to this method's own copy of position, so the caller's rectangle
    // cannot change.
    INTERNAL_CALL_Internal_Draw2(m_Ptr, position, content, controlID, on);
}

Vector2 GUIStyle::CalcSize(GUIContent* content)
{
    // Starts at zero, so the result is defined before the engine writes through the reference.
    Vector2 size{};
    Internal_CalcSize(m_Ptr, content, size);
    return size;
}

// Goes through two more steps: Internal_GetCursorPixelPosition takes the rectangle by value, and
// the INTERNAL_CALL form takes it by reference for the engine. The answer comes back through
// result.
Vector2 GUIStyle::GetCursorPixelPosition(Rect position, GUIContent* content, int32_t cursorStringIndex)
{
    Vector2 result{};
    Internal_GetCursorPixelPosition(m_Ptr, position, content, cursorStringIndex, result);
    return result;
}

void GUIStyle::Internal_GetCursorPixelPosition(void* target, Rect position, GUIContent* content,
                                               int32_t cursorStringIndex, Vector2& result)
{
    INTERNAL_CALL_Internal_GetCursorPixelPosition(target, position, content, cursorStringIndex, result);
}

void GUIStyle::INTERNAL_CALL_Internal_GetCursorPixelPosition(void* target, Rect& position,
                                                             GUIContent* content, int32_t cursorStringIndex,
                                                             Vector2& result)
{
    VELMO_STYLE_ICALL(GUIStyle_INTERNAL_CALL_Internal_GetCursorPixelPosition,
                      void(void*, Rect&, GUIContent*, int32_t, Vector2&));
    icall(target, position, content, cursorStringIndex, result);
}

// The answer holds for this width only. When get_isHeightDependantOnWidth is true, a new width
// needs a new call.
float GUIStyle::CalcHeight(GUIContent* content, float width)
{
    return Internal_CalcHeight(m_Ptr, content, width);
}

// The engine writes straight into the caller's two variables; nothing is set beforehand here.
void GUIStyle::CalcMinMaxWidth(GUIContent* content, float& minWidth, float& maxWidth)
{
    Internal_CalcMinMaxWidth(m_Ptr, content, minWidth, maxWidth);
}

// All callers share one object, so a change made to it shows wherever the empty style is used. The
// null test comes first because the second test reads through s_None.
nabrix::Ref<GUIStyle> GUIStyle::get_none()
{
    // A style whose record went with an earlier engine run (the player
    // started again in one process) is made anew.
    if (s_None == nullptr || s_None->m_Ptr == nullptr)
        s_None = nabrix::New<GUIStyle>();
    return s_None;
}

// A style named box gives GUIStyle 'box'. The name goes in as an argument, so braces inside it are
// not read as placeholders.
System::String* GUIStyle::ToString()
{
    auto* args = nabrix::ArrayOf<System::Object*>::New(1);
    args->Items()[0] = get_name().Get();
    return VelmoString::Format(nabrix::StringNewUtf8("GUIStyle '{0}'"), args);
}

// The pointer leads into this style's record and must not outlive it, which is why State stores
// the style beside it.
void* GUIStyle::GetStyleStatePtr(int32_t index)
{
    VELMO_STYLE_ICALL(GUIStyle_GetStyleStatePtr, void*(GUIStyle*, int32_t));
    return icall(this, index);
}

void* GUIStyle::GetRectOffsetPtr(int32_t index)
{
    VELMO_STYLE_ICALL(GUIStyle_GetRectOffsetPtr, void*(GUIStyle*, int32_t));
    return icall(this, index);
}

void GUIStyle::AssignRectOffset(int32_t index, void* source)
{
    VELMO_STYLE_ICALL(GUIStyle_AssignRectOffset, void(GUIStyle*, int32_t, void*));
    icall(this, index, source);
}

// This and the other Internal_ measuring calls work on the record pointer alone; their callers
// pass m_Ptr.
float GUIStyle::Internal_GetLineHeight(void* target)
{
    VELMO_STYLE_ICALL(GUIStyle_Internal_GetLineHeight, float(void*));
    return icall(target);
}

int32_t GUIStyle::Internal_GetLayoutFlags(void* target)
{
    VELMO_STYLE_ICALL(GUIStyle_Internal_GetLayoutFlags, int32_t(void*));
    return icall(target);
}

// The arguments go by reference, and the style travels inside them as target.
void GUIStyle::Internal_Draw(GUIContent* content, Internal_DrawArguments& arguments)
{
    VELMO_STYLE_ICALL(GUIStyle_Internal_Draw, void(GUIContent*, Internal_DrawArguments&));
    icall(content, arguments);
}

void GUIStyle::INTERNAL_CALL_Internal_Draw2(void* style, Rect& position, GUIContent* content,
                                            int32_t controlID, bool on)
{
    VELMO_STYLE_ICALL(GUIStyle_INTERNAL_CALL_Internal_Draw2, void(void*, Rect&, GUIContent*, int32_t, bool));
    icall(style, position, content, controlID, on);
}

void GUIStyle::Internal_CalcSize(void* target, GUIContent* content, Vector2& size)
{
    VELMO_STYLE_ICALL(GUIStyle_Internal_CalcSize, void(void*, GUIContent*, Vector2&));
    icall(target, content, size);
}

float GUIStyle::Internal_CalcHeight(void* target, GUIContent* content, float width)
{
    VELMO_STYLE_ICALL(GUIStyle_Internal_CalcHeight, float(void*, GUIContent*, float));
    return icall(target, content, width);
}

void GUIStyle::Internal_CalcMinMaxWidth(void* target, GUIContent* content, float& minWidth, float& maxWidth)
{
    VELMO_STYLE_ICALL(GUIStyle_Internal_CalcMinMaxWidth, void(void*, GUIContent*, float&, float&));
    icall(target, content, minWidth, maxWidth);
}

// Visits all eight states through their getters rather than the fields, which may still be null. A
// state added to the class needs a line here too, or its asset reference would not be refreshed.
void GUIStyle::CreateObjectReferences()
{
    get_normal()->RefreshAssetReference();
    get_hover()->RefreshAssetReference();
    get_active()->RefreshAssetReference();
    get_focused()->RefreshAssetReference();
    get_onNormal()->RefreshAssetReference();
    get_onHover()->RefreshAssetReference();
    get_onActive()->RefreshAssetReference();
    get_onFocused()->RefreshAssetReference();
}

// Takes no style and passes none on, so the font is set for the engine as a whole and not for a
// single style.
void GUIStyle::SetDefaultFont(Font* font)
{
    VELMO_STYLE_ICALL(GUIStyle_SetDefaultFont, void(Font*));
    icall(font);
}

// Lets a string stand where a style is expected. The lookup depends on the skin current at the
// time of the call, so the same name can give different styles in different passes.
nabrix::Ref<GUIStyle> GUIStyle::op_Implicit(System::String* name)
{
    // Without a skin there is nothing to search. The error style is returned after logging, so the
    // caller does not have to deal with a failed conversion.
    if (GUISkin::current == nullptr)
    {
        Debug::LogError(
            nabrix::StringNewUtf8("Unable to use a named GUIStyle without a current skin. Most likely "
                                  "you need to move your GUIStyle initialization code to OnGUI"));
        return GUISkin::get_error();
    }
    // Names are matched ignoring case, so Box and box find the same style.
    return GUISkin::current->GetStyle(name);
}
