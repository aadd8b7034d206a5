// GUI.Window and GUI.ModalWindow declare windows; the native window list
// calls their functions later through CallWindowDelegate.
#include "Managed/VelmoEngine/Event.h"
#include "Managed/VelmoEngine/GUI.h"
#include "Managed/VelmoEngine/GUIContent.h"
#include "Managed/VelmoEngine/GUILayout.h"
#include "Managed/VelmoEngine/GUILayoutUtility.h"
#include "Managed/VelmoEngine/GUISkin.h"
#include "Managed/VelmoEngine/GUIStyle.h"
#include "Runtime/Scripting/InternalCallList.h"

using VelmoEngine::GUI;
using VelmoEngine::GUIContent;
using VelmoEngine::GUISkin;
using VelmoEngine::GUIStyle;
using VelmoEngine::Rect;
using WindowFunction = VelmoEngine::GUI::WindowFunction;

NABRIX_DEFINE_CLASS(WindowFunction, System::MulticastDelegate, "VelmoEngine", "VelmoEngine",
                    "GUI/WindowFunction")
{
    b.Flags(nabrix::kTypeAttrSealed);
    b.Virtual<&WindowFunction::Invoke>("Invoke");
}

void WindowFunction::Invoke(int32_t id)
{
    nabrix::DelegateInvoke<void>(this, id);
}

#define VELMO_GUI_WINDOW_ICALL(name, signature)                                                              \
    static nabrix::InternalCall<signature> icall(kInternalCallLookup_GUI_##name)

Rect GUI::Window(int32_t id, Rect clientRect, WindowFunction* func, System::String* text)
{
    nabrix::Ref<GUISkin> skin = get_skin();
    return DoWindow(id, clientRect, func, GUIContent::Temp(text), skin->get_window(), skin, true);
}

Rect GUI::ModalWindow(int32_t id, Rect clientRect, WindowFunction* func, System::String* text)
{
    nabrix::Ref<GUISkin> skin = get_skin();
    return DoModalWindow(id, clientRect, func, GUIContent::Temp(text), skin->get_window(), skin);
}

Rect GUI::DoWindow(int32_t id, Rect clientRect, WindowFunction* func, GUIContent* title, GUIStyle* style,
                   GUISkin* skin, bool forceRectOnLayout)
{
    return INTERNAL_CALL_DoWindow(id, clientRect, func, title, style, skin, forceRectOnLayout);
}

Rect GUI::INTERNAL_CALL_DoWindow(int32_t id, Rect& clientRect, WindowFunction* func, GUIContent* title,
                                 GUIStyle* style, GUISkin* skin, bool forceRectOnLayout)
{
    VELMO_GUI_WINDOW_ICALL(INTERNAL_CALL_DoWindow,
                           Rect(int32_t, Rect&, WindowFunction*, GUIContent*, GUIStyle*, GUISkin*, bool));
    return icall(id, clientRect, func, title, style, skin, forceRectOnLayout);
}

Rect GUI::DoModalWindow(int32_t id, Rect clientRect, WindowFunction* func, GUIContent* content,
                        GUIStyle* style, GUISkin* skin)
{
    return INTERNAL_CALL_DoModalWindow(id, clientRect, func, content, style, skin);
}

Rect GUI::INTERNAL_CALL_DoModalWindow(int32_t id, Rect& clientRect, WindowFunction* func, GUIContent* content,
                                      GUIStyle* style, GUISkin* skin)
{
    VELMO_GUI_WINDOW_ICALL(INTERNAL_CALL_DoModalWindow,
                           Rect(int32_t, Rect&, WindowFunction*, GUIContent*, GUIStyle*, GUISkin*));
    return icall(id, clientRect, func, content, style, skin);
}

void GUI::FocusWindow(int32_t windowID)
{
    VELMO_GUI_WINDOW_ICALL(FocusWindow, void(int32_t));
    icall(windowID);
}

void GUI::CallWindowDelegate(WindowFunction* func, int32_t id, GUISkin* skin, int32_t forceRect, float width,
                             float height, GUIStyle* style)
{
    GUILayoutUtility::SelectIDList(id, true);
    nabrix::Ref<GUISkin> previous = get_skin();
    VelmoEngine::Event* current = VelmoEngine::Event::get_current();
    if (current == nullptr)
        nabrix::Throw<System::NullReferenceException>(nullptr);
    if (current->get_type() == VelmoEngine::EventType::Layout)
    {
        if (forceRect != 0)
        {
            auto* options = VelmoEngine::GUILayoutOptions::New(2);
            (*options)[0] = VelmoEngine::GUILayout::Width(width).Get();
            (*options)[1] = VelmoEngine::GUILayout::Height(height).Get();
            GUILayoutUtility::BeginWindow(id, style, options);
        }
        else
            GUILayoutUtility::BeginWindow(id, style, nullptr);
    }
    set_skin(skin);
    if (func == nullptr)
        nabrix::Throw<System::NullReferenceException>(nullptr);
    func->Invoke(id);
    if (current->get_type() == VelmoEngine::EventType::Layout)
        GUILayoutUtility::Layout();
    set_skin(previous);
}
