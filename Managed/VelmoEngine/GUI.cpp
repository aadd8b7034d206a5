#include "Managed/VelmoEngine/GUI.h"

#include "Managed/VelmoEngine/GUIContent.h"
#include "Managed/VelmoEngine/GUISkin.h"
#include "Managed/VelmoEngine/GUIStyle.h"
#include "Managed/VelmoEngine/GUIUtility.h"
#include "Managed/VelmoEngine/Material.h"
#include "Managed/VelmoEngine/TextEditor.h"
#include "Managed/VelmoEngine/Texture.h"

#include "Managed/VelmoEngine/WrapperlessIcall.h"
#include "Runtime/Scripting/InternalCallList.h"

using VelmoEngine::Color;
using VelmoEngine::GUI;
using VelmoEngine::GUIContent;
using VelmoEngine::Rect;
using VelmoEngine::ScrollViewState;

float GUI::scrollStepSize;
int32_t GUI::scrollControlID;
int32_t GUI::hotTextField;
int32_t GUI::boxHash;
int32_t GUI::repeatButtonHash;
int32_t GUI::toggleHash;
int32_t GUI::buttonGridHash;
int32_t GUI::sliderHash;
int32_t GUI::beginGroupHash;
int32_t GUI::scrollviewHash;
VelmoEngine::GUISkin* GUI::s_Skin;
double GUI::nextScrollStepTime;
int32_t GUI::scrollTroughSide;
System::Object* GUI::s_ScrollViewStates;

namespace
{
// A deterministic string hash (FNV-1a over the characters); the hints only
// need to stay the same from frame to frame and differ between kinds.
int32_t HintOf(const char* text)
{
    uint32_t hash = 2166136261u;
    for (const char* c = text; *c != 0; ++c)
    {
        hash ^= uint8_t(*c);
        hash *= 16777619u;
    }
    return int32_t(hash);
}
} // namespace

NABRIX_DEFINE_ENUM(VelmoEngine::ScaleMode, "VelmoEngine", "VelmoEngine", "ScaleMode")
{
    b.Value("StretchToFill", 0);
    b.Value("ScaleAndCrop", 1);
    b.Value("ScaleToFit", 2);
}

NABRIX_DEFINE_CLASS(ScrollViewState, System::Object, "VelmoEngine", "VelmoEngine", "ScrollViewState")
{
    using S = VelmoEngine::ScrollViewState;
    b.Field<&S::position>("position");
    b.Field<&S::visibleRect>("visibleRect");
    b.Field<&S::viewRect>("viewRect");
    b.Field<&S::scrollPosition>("scrollPosition");
    b.Field<&S::apply>("apply");
    b.Field<&S::hasScrollTo>("hasScrollTo");
}

NABRIX_DEFINE_CLASS(GUI, System::Object, "VelmoEngine", "VelmoEngine", "GUI")
{
    using G = GUI;
    using VelmoEngine::WrapperlessIcall;
    const uint16_t kPrivate = nabrix::kFieldAttrPrivate;
    b.StaticField("scrollStepSize", &G::scrollStepSize, kPrivate);
    b.StaticField("scrollControlID", &G::scrollControlID, kPrivate);
    b.StaticField("hotTextField", &G::hotTextField, kPrivate);
    b.StaticField("boxHash", &G::boxHash, kPrivate);
    b.StaticField("repeatButtonHash", &G::repeatButtonHash, kPrivate);
    b.StaticField("toggleHash", &G::toggleHash, kPrivate);
    b.StaticField("buttonGridHash", &G::buttonGridHash, kPrivate);
    b.StaticField("sliderHash", &G::sliderHash, kPrivate);
    b.StaticField("beginGroupHash", &G::beginGroupHash, kPrivate);
    b.StaticField("scrollviewHash", &G::scrollviewHash, kPrivate);
    b.StaticField("s_Skin", &G::s_Skin, kPrivate);
    b.StaticField("nextScrollStepTime", &G::nextScrollStepTime, kPrivate);
    b.StaticField("scrollTroughSide", &G::scrollTroughSide, kPrivate);
    b.StaticField("s_ScrollViewStates", &G::s_ScrollViewStates, kPrivate);
    b.Method<static_cast<void (*)(Rect)>(&G::BeginGroup)>("BeginGroup");
    b.Method<static_cast<void (*)(Rect, GUIContent*, VelmoEngine::GUIStyle*)>(&G::BeginGroup)>("BeginGroup");
    b.Method<&G::EndGroup>("EndGroup");
    b.Method<static_cast<VelmoEngine::Vector2 (*)(Rect, VelmoEngine::Vector2, Rect)>(&G::BeginScrollView)>(
        "BeginScrollView");
    b.Method<static_cast<VelmoEngine::Vector2 (*)(
        Rect, VelmoEngine::Vector2, Rect, bool, bool, VelmoEngine::GUIStyle*, VelmoEngine::GUIStyle*,
        VelmoEngine::GUIStyle*)>(&G::BeginScrollView)>("BeginScrollView");
    b.Method<static_cast<void (*)()>(&G::EndScrollView)>("EndScrollView");
    b.Method<static_cast<void (*)(bool)>(&G::EndScrollView)>("EndScrollView");
    using VelmoEngine::FocusType;
    using VelmoEngine::GUIStyle;
    using VelmoEngine::ScaleMode;
    using VelmoEngine::Texture;
    using Strings = nabrix::ArrayOf<System::String*>;
    using Contents = nabrix::ArrayOf<GUIContent*>;
    const uint16_t kInternal = 0x3;
    b.Method<static_cast<void (*)(Rect, System::String*)>(&G::Label)>("Label");
    b.Method<static_cast<void (*)(Rect, Texture*)>(&G::Label)>("Label");
    b.Method<static_cast<void (*)(Rect, System::String*, GUIStyle*)>(&G::Label)>("Label");
    b.Method<static_cast<void (*)(Rect, GUIContent*, GUIStyle*)>(&G::Label)>("Label");
    b.Method<static_cast<void (*)(Rect, System::String*)>(&G::Box)>("Box");
    b.Method<static_cast<void (*)(Rect, System::String*, GUIStyle*)>(&G::Box)>("Box");
    b.Method<static_cast<void (*)(Rect, GUIContent*, GUIStyle*)>(&G::Box)>("Box");
    b.Method<static_cast<bool (*)(Rect, System::String*)>(&G::Button)>("Button");
    b.Method<static_cast<bool (*)(Rect, Texture*)>(&G::Button)>("Button");
    b.Method<static_cast<bool (*)(Rect, GUIContent*)>(&G::Button)>("Button");
    b.Method<static_cast<bool (*)(Rect, GUIContent*, GUIStyle*)>(&G::Button)>("Button");
    b.Method<static_cast<bool (*)(Rect, bool, System::String*)>(&G::Toggle)>("Toggle");
    b.Method<static_cast<bool (*)(Rect, bool, GUIContent*, GUIStyle*)>(&G::Toggle)>("Toggle");
    b.Method<&G::DoRepeatButton>("DoRepeatButton", kInternal);
    b.Method<static_cast<void (*)(Rect, Texture*)>(&G::DrawTexture)>("DrawTexture");
    b.Method<static_cast<void (*)(Rect, Texture*, ScaleMode, bool, float)>(&G::DrawTexture)>("DrawTexture");
    b.Method<static_cast<void (*)(Rect, Texture*, Rect)>(&G::DrawTextureWithTexCoords)>(
        "DrawTextureWithTexCoords");
    b.Method<static_cast<void (*)(Rect, Texture*, Rect, bool)>(&G::DrawTextureWithTexCoords)>(
        "DrawTextureWithTexCoords");
    b.Method<&G::get_blendMaterial>("get_blendMaterial", kInternal).Attribute<WrapperlessIcall>();
    b.Method<&G::get_blitMaterial>("get_blitMaterial", kInternal).Attribute<WrapperlessIcall>();
    b.Method<static_cast<int32_t (*)(Rect, int32_t, Strings*, int32_t)>(&G::SelectionGrid)>("SelectionGrid");
    b.Method<static_cast<int32_t (*)(Rect, int32_t, Contents*, int32_t, GUIStyle*)>(&G::SelectionGrid)>(
        "SelectionGrid");
    b.Method<&G::DoButtonGrid>("DoButtonGrid", nabrix::kMethodAttrPrivate);
    b.Method<&G::CalcTotalHorizSpacing>("CalcTotalHorizSpacing", nabrix::kMethodAttrPrivate);
    b.Method<&G::CalcMouseRects>("CalcMouseRects", nabrix::kMethodAttrPrivate);
    b.Method<&G::GetButtonGridMouseSelection>("GetButtonGridMouseSelection", nabrix::kMethodAttrPrivate);
    b.Method<&G::HorizontalSlider>("HorizontalSlider");
    b.Method<&G::VerticalSlider>("VerticalSlider");
    b.Method<&G::Slider>("Slider");
    b.Method<&G::HorizontalScrollbar>("HorizontalScrollbar");
    b.Method<&G::VerticalScrollbar>("VerticalScrollbar");
    b.Method<&G::Scroller>("Scroller", nabrix::kMethodAttrPrivate);
    b.Method<&G::ScrollerRepeatButton>("ScrollerRepeatButton", nabrix::kMethodAttrPrivate);
    b.Method<&G::Internal_GetScrollClock>("Internal_GetScrollClock", nabrix::kMethodAttrPrivate)
        .Attribute<WrapperlessIcall>();
    b.Method<static_cast<nabrix::Ref<System::String> (*)(Rect, System::String*)>(&G::TextField)>("TextField");
    b.Method<static_cast<nabrix::Ref<System::String> (*)(Rect, System::String*, int32_t)>(&G::TextField)>(
        "TextField");
    b.Method<static_cast<nabrix::Ref<System::String> (*)(Rect, System::String*)>(&G::TextArea)>("TextArea");
    b.Method<static_cast<nabrix::Ref<System::String> (*)(Rect, System::String*, int32_t)>(&G::TextArea)>(
        "TextArea");
    b.Method<static_cast<nabrix::Ref<System::String> (*)(Rect, System::String*, GUIStyle*)>(&G::TextArea)>(
        "TextArea");
    b.Method<&G::DoTextField>("DoTextField", kInternal);
    b.Method<&G::HandleTextFieldEventForTouchscreen>("HandleTextFieldEventForTouchscreen",
                                                     nabrix::kMethodAttrPrivate);
    b.Method<&G::PasswordFieldGetStrToShow>("PasswordFieldGetStrToShow", kInternal);
    b.Method<&G::get_skin>("get_skin");
    b.Method<&G::set_skin>("set_skin");
    b.Method<&G::get_color>("get_color");
    b.Method<&G::set_color>("set_color");
    b.Method<&G::INTERNAL_get_color>("INTERNAL_get_color", nabrix::kMethodAttrPrivate)
        .Attribute<WrapperlessIcall>();
    b.Method<&G::INTERNAL_set_color>("INTERNAL_set_color", nabrix::kMethodAttrPrivate)
        .Attribute<WrapperlessIcall>();
    b.Method<&G::set_backgroundColor>("set_backgroundColor");
    b.Method<&G::INTERNAL_set_backgroundColor>("INTERNAL_set_backgroundColor", nabrix::kMethodAttrPrivate)
        .Attribute<WrapperlessIcall>();
    b.Method<&G::set_changed>("set_changed").Attribute<WrapperlessIcall>();
    b.Method<&G::get_enabled>("get_enabled").Attribute<WrapperlessIcall>();
    b.Method<&G::set_enabled>("set_enabled").Attribute<WrapperlessIcall>();
    b.Method<&G::set_tooltip>("set_tooltip");
    b.Method<&G::Internal_SetTooltip>("Internal_SetTooltip", nabrix::kMethodAttrPrivate)
        .Attribute<WrapperlessIcall>();
    b.Method<&G::get_usePageScrollbars>("get_usePageScrollbars").Attribute<WrapperlessIcall>();
    b.Method<&G::SetNextControlName>("SetNextControlName").Attribute<WrapperlessIcall>();
    b.Method<&G::FocusControl>("FocusControl").Attribute<WrapperlessIcall>();
    b.Method<&G::InternalRepaintEditorWindow>("InternalRepaintEditorWindow", nabrix::kMethodAttrPrivate)
        .Attribute<WrapperlessIcall>();
    b.Method<&G::DoLabel>("DoLabel", nabrix::kMethodAttrPrivate);
    b.Method<&G::INTERNAL_CALL_DoLabel>("INTERNAL_CALL_DoLabel", nabrix::kMethodAttrPrivate)
        .Attribute<WrapperlessIcall>();
    b.Method<&G::DoButton>("DoButton", nabrix::kMethodAttrPrivate);
    b.Method<&G::INTERNAL_CALL_DoButton>("INTERNAL_CALL_DoButton", nabrix::kMethodAttrPrivate)
        .Attribute<WrapperlessIcall>();
    b.Method<&G::DoToggle>("DoToggle", nabrix::kMethodAttrPrivate);
    b.Method<&G::INTERNAL_CALL_DoToggle>("INTERNAL_CALL_DoToggle", nabrix::kMethodAttrPrivate)
        .Attribute<WrapperlessIcall>();
    b.Method<&G::Window>("Window");
    b.Method<&G::ModalWindow>("ModalWindow");
    b.Method<&G::DoWindow>("DoWindow", nabrix::kMethodAttrPrivate);
    b.Method<&G::INTERNAL_CALL_DoWindow>("INTERNAL_CALL_DoWindow", nabrix::kMethodAttrPrivate)
        .Attribute<WrapperlessIcall>();
    b.Method<&G::DoModalWindow>("DoModalWindow", nabrix::kMethodAttrPrivate);
    b.Method<&G::INTERNAL_CALL_DoModalWindow>("INTERNAL_CALL_DoModalWindow", nabrix::kMethodAttrPrivate)
        .Attribute<WrapperlessIcall>();
    b.Method<&G::FocusWindow>("FocusWindow").Attribute<WrapperlessIcall>();
    b.Method<&G::CallWindowDelegate>("CallWindowDelegate", nabrix::kMethodAttrPrivate);
    b.ClassConstructor(
        []
        {
            GUI::scrollStepSize = 10.0f;
            GUI::hotTextField = -1;
            GUI::boxHash = HintOf("Box");
            GUI::repeatButtonHash = HintOf("repeatButton");
            GUI::toggleHash = HintOf("Toggle");
            GUI::buttonGridHash = HintOf("ButtonGrid");
            GUI::sliderHash = HintOf("Slider");
            GUI::beginGroupHash = HintOf("BeginGroup");
            GUI::scrollviewHash = HintOf("scrollView");
        });
}

#define VELMO_GUI_ICALL(name, signature)                                                                     \
    static nabrix::InternalCall<signature> icall(kInternalCallLookup_GUI_##name)

Color GUI::get_color()
{
    Color value{};
    INTERNAL_get_color(value);
    return value;
}

void GUI::set_color(Color value)
{
    INTERNAL_set_color(value);
}

void GUI::INTERNAL_get_color(Color& value)
{
    VELMO_GUI_ICALL(INTERNAL_get_color, void(Color&));
    icall(value);
}

void GUI::INTERNAL_set_color(Color& value)
{
    VELMO_GUI_ICALL(INTERNAL_set_color, void(Color&));
    icall(value);
}

void GUI::set_backgroundColor(Color value)
{
    INTERNAL_set_backgroundColor(value);
}

void GUI::INTERNAL_set_backgroundColor(Color& value)
{
    VELMO_GUI_ICALL(INTERNAL_set_backgroundColor, void(Color&));
    icall(value);
}

void GUI::set_changed(bool value)
{
    VELMO_GUI_ICALL(set_changed, void(bool));
    icall(value);
}

bool GUI::get_enabled()
{
    VELMO_GUI_ICALL(get_enabled, bool());
    return icall();
}

void GUI::set_enabled(bool value)
{
    VELMO_GUI_ICALL(set_enabled, void(bool));
    icall(value);
}

void GUI::Internal_SetTooltip(System::String* value)
{
    VELMO_GUI_ICALL(Internal_SetTooltip, void(System::String*));
    icall(value);
}

bool GUI::get_usePageScrollbars()
{
    VELMO_GUI_ICALL(get_usePageScrollbars, bool());
    return icall();
}

void GUI::SetNextControlName(System::String* name)
{
    VELMO_GUI_ICALL(SetNextControlName, void(System::String*));
    icall(name);
}

void GUI::FocusControl(System::String* name)
{
    VELMO_GUI_ICALL(FocusControl, void(System::String*));
    icall(name);
}

void GUI::InternalRepaintEditorWindow()
{
    VELMO_GUI_ICALL(InternalRepaintEditorWindow, void());
    icall();
}

void GUI::DoLabel(Rect position, GUIContent* content, void* style)
{
    INTERNAL_CALL_DoLabel(position, content, style);
}

void GUI::INTERNAL_CALL_DoLabel(Rect& position, GUIContent* content, void* style)
{
    VELMO_GUI_ICALL(INTERNAL_CALL_DoLabel, void(Rect&, GUIContent*, void*));
    icall(position, content, style);
}

bool GUI::DoButton(Rect position, GUIContent* content, void* style)
{
    return INTERNAL_CALL_DoButton(position, content, style);
}

bool GUI::INTERNAL_CALL_DoButton(Rect& position, GUIContent* content, void* style)
{
    VELMO_GUI_ICALL(INTERNAL_CALL_DoButton, bool(Rect&, GUIContent*, void*));
    return icall(position, content, style);
}

bool GUI::DoToggle(Rect position, int32_t id, bool value, GUIContent* content, void* style)
{
    return INTERNAL_CALL_DoToggle(position, id, value, content, style);
}

bool GUI::INTERNAL_CALL_DoToggle(Rect& position, int32_t id, bool value, GUIContent* content, void* style)
{
    VELMO_GUI_ICALL(INTERNAL_CALL_DoToggle, bool(Rect&, int32_t, bool, GUIContent*, void*));
    return icall(position, id, value, content, style);
}

VelmoEngine::Material* GUI::get_blendMaterial()
{
    VELMO_GUI_ICALL(get_blendMaterial, Material * ());
    return icall();
}

VelmoEngine::Material* GUI::get_blitMaterial()
{
    VELMO_GUI_ICALL(get_blitMaterial, Material * ());
    return icall();
}

double GUI::Internal_GetScrollClock()
{
    VELMO_GUI_ICALL(Internal_GetScrollClock, double());
    return icall();
}

nabrix::Ref<VelmoEngine::GUISkin> GUI::get_skin()
{
    GUIUtility::CheckOnGUI();
    return s_Skin;
}

void GUI::set_skin(GUISkin* value)
{
    GUIUtility::CheckOnGUI();
    if (!VelmoEngine::Object::op_Implicit(value))
        value = GUIUtility::GetDefaultSkin();
    s_Skin = value;
    if (value != nullptr)
        value->MakeCurrent();
}
