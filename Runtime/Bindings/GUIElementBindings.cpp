// VelmoEngine.GUIText and GUILayer.
#include "Runtime/IMGUI/GUIElements.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Scripting/InternalCallList.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingObjectUnwrap.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingRuntime.h"

namespace
{
// Setters on GUI text and the hit test on a GUI layer unwrap self and forward to the native
// element, converting the arguments on the way: strings to UTF-8, integers to 16 bits and a 3D
// position to 2D.
void GUIText_CUSTOM_set_text(ScriptingObjectPtr self, ScriptingStringPtr value)
{
    GetNativeObjectFromWrapper<GUIText>(self)->SetText(ScriptingStringToUtf8(value));
}

void GUIText_CUSTOM_set_alignment(ScriptingObjectPtr self, int32_t value)
{
    // The value is narrowed to 16 bits, so it must fit that range: 65537 would arrive as 1. The
    // anchor setter below narrows in the same way.
    GetNativeObjectFromWrapper<GUIText>(self)->SetAlignment(int16_t(value));
}

void GUIText_CUSTOM_set_anchor(ScriptingObjectPtr self, int32_t value)
{
    GetNativeObjectFromWrapper<GUIText>(self)->SetAnchor(int16_t(value));
}

ScriptingObjectPtr GUILayer_CUSTOM_INTERNAL_CALL_HitTest(ScriptingObjectPtr self, const Vector3f* position)
{
    // Only x and y take part in the test; z is dropped.
    GUIElement* element =
        GetNativeObjectFromWrapper<GUILayer>(self)->HitTest(Vector2f(position->x, position->y));
    // A miss returns null to script without going through the wrapper call.
    return element != nullptr ? GetOrCreateScriptingWrapper(element) : nullptr;
}
} // namespace

VELMO_INTERNAL_CALL_REGISTRATION(GUIText_set_text, GUIText_CUSTOM_set_text)
VELMO_INTERNAL_CALL_REGISTRATION(GUIText_set_alignment, GUIText_CUSTOM_set_alignment)
VELMO_INTERNAL_CALL_REGISTRATION(GUIText_set_anchor, GUIText_CUSTOM_set_anchor)
VELMO_INTERNAL_CALL_REGISTRATION(GUILayer_INTERNAL_CALL_HitTest, GUILayer_CUSTOM_INTERNAL_CALL_HitTest)
