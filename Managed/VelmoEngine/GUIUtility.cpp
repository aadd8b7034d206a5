#include "Managed/VelmoEngine/GUIUtility.h"

#include "Managed/VelmoEngine/Event.h"
#include "Managed/VelmoEngine/GUI.h"
#include "Managed/VelmoEngine/GUIContent.h"
#include "Managed/VelmoEngine/GUILayoutUtility.h"
#include "Managed/VelmoEngine/GUISkin.h"
#include "Managed/VelmoEngine/WrapperlessIcall.h"
#include "Runtime/Scripting/InternalCallList.h"

using VelmoEngine::ExitGUIException;
using VelmoEngine::FocusType;
using VelmoEngine::GUIClip;
using VelmoEngine::GUIUtility;
using VelmoEngine::Rect;
using VelmoEngine::Vector2;

namespace
{
// Member access of "internal" members.
constexpr uint16_t kAssembly = 0x3;
} // namespace

NABRIX_DEFINE_ENUM(VelmoEngine::FocusType, "VelmoEngine", "VelmoEngine", "FocusType")
{
    b.Value("Native", 0);
    b.Value("Keyboard", 1);
    b.Value("Passive", 2);
}

NABRIX_DEFINE_CLASS(ExitGUIException, System::Exception, "VelmoEngine", "VelmoEngine", "ExitGUIException")
{
    b.Flags(nabrix::kTypeAttrSealed);
    b.Constructor<&ExitGUIException::Ctor>();
}

void ExitGUIException::Ctor()
{
    System::Exception::Ctor();
}

VelmoEngine::GUISkin* GUIUtility::s_FallbackSkin;
int32_t GUIUtility::s_SkinMode;
int32_t GUIUtility::s_OriginalID;
Vector2 GUIUtility::s_EditorScreenPointOffset;
bool GUIUtility::s_HasKeyboardFocus;

NABRIX_DEFINE_CLASS(GUIUtility, System::Object, "VelmoEngine", "VelmoEngine", "GUIUtility")
{
    using G = GUIUtility;
    using VelmoEngine::WrapperlessIcall;
    b.StaticField("s_SkinMode", &G::s_SkinMode, kAssembly);
    b.StaticField("s_OriginalID", &G::s_OriginalID, kAssembly);
    b.StaticField("s_EditorScreenPointOffset", &G::s_EditorScreenPointOffset, kAssembly);
    b.StaticField("s_HasKeyboardFocus", &G::s_HasKeyboardFocus, kAssembly);
    b.Method<static_cast<int32_t (*)(int32_t, FocusType)>(&G::GetControlID)>("GetControlID")
        .Attribute<WrapperlessIcall>();
    b.Method<static_cast<int32_t (*)(int32_t, FocusType, Rect)>(&G::GetControlID)>("GetControlID");
    b.Method<static_cast<int32_t (*)(FocusType, Rect)>(&G::GetControlID)>("GetControlID");
    b.Method<static_cast<int32_t (*)(FocusType)>(&G::GetControlID)>("GetControlID");
    b.Method<&G::Internal_GetNextControlID2>("Internal_GetNextControlID2", nabrix::kMethodAttrPrivate);
    b.Method<&G::INTERNAL_CALL_Internal_GetNextControlID2>("INTERNAL_CALL_Internal_GetNextControlID2",
                                                           nabrix::kMethodAttrPrivate)
        .Attribute<WrapperlessIcall>();
    b.Method<&G::get_hotControl>("get_hotControl");
    b.Method<&G::set_hotControl>("set_hotControl");
    b.Method<&G::Internal_GetHotControl>("Internal_GetHotControl", nabrix::kMethodAttrPrivate)
        .Attribute<WrapperlessIcall>();
    b.Method<&G::Internal_SetHotControl>("Internal_SetHotControl", nabrix::kMethodAttrPrivate)
        .Attribute<WrapperlessIcall>();
    b.Method<&G::get_keyboardControl>("get_keyboardControl").Attribute<WrapperlessIcall>();
    b.Method<&G::set_keyboardControl>("set_keyboardControl").Attribute<WrapperlessIcall>();
    b.Method<&G::get_mouseUsed>("get_mouseUsed").Attribute<WrapperlessIcall>();
    b.Method<&G::set_mouseUsed>("set_mouseUsed").Attribute<WrapperlessIcall>();
    b.Method<&G::get_systemCopyBuffer>("get_systemCopyBuffer").Attribute<WrapperlessIcall>();
    b.Method<&G::set_systemCopyBuffer>("set_systemCopyBuffer").Attribute<WrapperlessIcall>();
    b.StaticField("s_FallbackSkin", &G::s_FallbackSkin, nabrix::kFieldAttrPrivate);
    b.Method<&G::GetDefaultSkin>("GetDefaultSkin", kAssembly);
    b.Method<&G::Internal_GetDefaultSkin>("Internal_GetDefaultSkin", nabrix::kMethodAttrPrivate)
        .Attribute<WrapperlessIcall>();
    b.Method<&G::CheckOnGUI>("CheckOnGUI", kAssembly);
    b.Method<&G::BeginGUI>("BeginGUI", kAssembly);
    b.Method<&G::EndGUI>("EndGUI", kAssembly);
    b.Method<&G::EndGUIFromException>("EndGUIFromException", kAssembly);
    b.Method<&G::Internal_ExitGUI>("Internal_ExitGUI", nabrix::kMethodAttrPrivate)
        .Attribute<WrapperlessIcall>();
    b.Method<&G::Internal_GetGUIDepth>("Internal_GetGUIDepth", kAssembly).Attribute<WrapperlessIcall>();
    b.ClassConstructor(
        []
        {
            GUIUtility::s_EditorScreenPointOffset = Vector2{0.0f, 0.0f};
            GUIUtility::s_HasKeyboardFocus = false;
        });
}

#define VELMO_GUIUTILITY_ICALL(name, signature)                                                              \
    static nabrix::InternalCall<signature> icall(kInternalCallLookup_GUIUtility_##name)

int32_t GUIUtility::GetControlID(int32_t hint, FocusType focus)
{
    VELMO_GUIUTILITY_ICALL(GetControlID, int32_t(int32_t, FocusType));
    return icall(hint, focus);
}

int32_t GUIUtility::GetControlID(int32_t hint, FocusType focus, Rect position)
{
    return Internal_GetNextControlID2(hint, focus, position);
}

int32_t GUIUtility::GetControlID(FocusType focus, Rect position)
{
    return Internal_GetNextControlID2(0, focus, position);
}

int32_t GUIUtility::GetControlID(FocusType focus)
{
    return GetControlID(0, focus);
}

int32_t GUIUtility::Internal_GetNextControlID2(int32_t hint, FocusType focus, Rect position)
{
    return INTERNAL_CALL_Internal_GetNextControlID2(hint, focus, position);
}

int32_t GUIUtility::INTERNAL_CALL_Internal_GetNextControlID2(int32_t hint, FocusType focus, Rect& position)
{
    VELMO_GUIUTILITY_ICALL(INTERNAL_CALL_Internal_GetNextControlID2, int32_t(int32_t, FocusType, Rect&));
    return icall(hint, focus, position);
}

int32_t GUIUtility::Internal_GetHotControl()
{
    VELMO_GUIUTILITY_ICALL(Internal_GetHotControl, int32_t());
    return icall();
}

void GUIUtility::Internal_SetHotControl(int32_t value)
{
    VELMO_GUIUTILITY_ICALL(Internal_SetHotControl, void(int32_t));
    icall(value);
}

int32_t GUIUtility::get_keyboardControl()
{
    VELMO_GUIUTILITY_ICALL(get_keyboardControl, int32_t());
    return icall();
}

void GUIUtility::set_keyboardControl(int32_t value)
{
    VELMO_GUIUTILITY_ICALL(set_keyboardControl, void(int32_t));
    icall(value);
}

bool GUIUtility::get_mouseUsed()
{
    VELMO_GUIUTILITY_ICALL(get_mouseUsed, bool());
    return icall();
}

void GUIUtility::set_mouseUsed(bool value)
{
    VELMO_GUIUTILITY_ICALL(set_mouseUsed, void(bool));
    icall(value);
}

nabrix::Ref<System::String> GUIUtility::get_systemCopyBuffer()
{
    VELMO_GUIUTILITY_ICALL(get_systemCopyBuffer, System::String * ());
    return icall();
}

void GUIUtility::set_systemCopyBuffer(System::String* value)
{
    VELMO_GUIUTILITY_ICALL(set_systemCopyBuffer, void(System::String*));
    icall(value);
}

void GUIUtility::Internal_ExitGUI()
{
    VELMO_GUIUTILITY_ICALL(Internal_ExitGUI, void());
    icall();
}

int32_t GUIUtility::Internal_GetGUIDepth()
{
    VELMO_GUIUTILITY_ICALL(Internal_GetGUIDepth, int32_t());
    return icall();
}

void GUIUtility::CheckOnGUI()
{
    if (Internal_GetGUIDepth() <= 0)
        nabrix::Throw<System::ArgumentException>(
            nabrix::StringNewUtf8("You can only call GUI functions from inside OnGUI."));
}

void GUIUtility::BeginGUI(int32_t skinMode, int32_t instanceID, int32_t useGUILayout)
{
    s_SkinMode = skinMode;
    s_OriginalID = instanceID;
    VelmoEngine::GUI::set_skin(nullptr);
    if (useGUILayout != 0)
        GUILayoutUtility::Begin(instanceID);
    VelmoEngine::GUI::set_changed(false);
}

void GUIUtility::EndGUI(int32_t layoutType)
{
    struct ExitAlways
    {
        ~ExitAlways() { Internal_ExitGUI(); }
    } exitAlways;
    nabrix::Ref<Event> current = Event::get_current();
    if (current.Get() == nullptr)
        nabrix::Throw<System::NullReferenceException>(nullptr);
    if (current->get_type() == EventType::Layout && layoutType == 1)
        GUILayoutUtility::Layout();
    GUIContent::ClearStaticCache();
}

bool GUIUtility::EndGUIFromException(System::Exception* exception)
{
    if (exception == nullptr)
        return false;
    System::Exception* inner = exception->get_InnerException();
    if (nabrix::As<ExitGUIException>(exception) == nullptr &&
        (inner == nullptr || nabrix::As<ExitGUIException>(inner) == nullptr))
        return false;
    Internal_ExitGUI();
    return true;
}

// ---------------------------------------------------------------- GUIClip

NABRIX_DEFINE_CLASS(GUIClip, System::Object, "VelmoEngine", "VelmoEngine", "GUIClip")
{
    using C = GUIClip;
    using VelmoEngine::WrapperlessIcall;
    b.Flags(nabrix::kTypeAttrSealed);
    b.Method<&C::Push>("Push", kAssembly);
    b.Method<&C::INTERNAL_CALL_Push>("INTERNAL_CALL_Push", nabrix::kMethodAttrPrivate)
        .Attribute<WrapperlessIcall>();
    b.Method<&C::Pop>("Pop", kAssembly).Attribute<WrapperlessIcall>();
}

void GUIClip::Push(Rect screenRect, Vector2 scrollOffset, Vector2 renderOffset, bool resetOffset)
{
    INTERNAL_CALL_Push(screenRect, scrollOffset, renderOffset, resetOffset);
}

void GUIClip::INTERNAL_CALL_Push(Rect& screenRect, Vector2& scrollOffset, Vector2& renderOffset,
                                 bool resetOffset)
{
    static nabrix::InternalCall<void(Rect&, Vector2&, Vector2&, bool)> icall(
        kInternalCallLookup_GUIClip_INTERNAL_CALL_Push);
    icall(screenRect, scrollOffset, renderOffset, resetOffset);
}

void GUIClip::Pop()
{
    static nabrix::InternalCall<void()> icall(kInternalCallLookup_GUIClip_Pop);
    icall();
}

VelmoEngine::GUISkin* GUIUtility::Internal_GetDefaultSkin(int32_t skinMode)
{
    VELMO_GUIUTILITY_ICALL(Internal_GetDefaultSkin, GUISkin * (int32_t));
    return icall(skinMode);
}

nabrix::Ref<VelmoEngine::GUISkin> GUIUtility::GetDefaultSkin()
{
    GUISkin* skin = Internal_GetDefaultSkin(s_SkinMode);
    if (VelmoEngine::Object::op_Implicit(skin))
        return skin;
    if (!VelmoEngine::Object::op_Implicit(s_FallbackSkin))
        s_FallbackSkin = ScriptableObject::CreateInstance<GUISkin>().Get();
    return s_FallbackSkin;
}
