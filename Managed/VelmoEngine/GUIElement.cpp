/*
 * Exposes the legacy GUI components to the managed type system and answers the GUI part of the
 * mouse pick. The setters and the managed hit test forward to native internal calls, passing the
 * object as an explicit first argument. The mouse pick takes a separate path: it unwraps the
 * managed camera, queries the native layer on that camera's game object and wraps the game object
 * of the element found. That path is reachable only after InstallGUILayerMouseHitTest has
 * registered the tester.
 */
#include "Managed/VelmoEngine/GUIElement.h"
#include "Managed/VelmoEngine/ManagedRegistration.h"

#include "Managed/VelmoEngine/Camera.h"
#include "Managed/VelmoEngine/SendMouseEvents.h"
#include "Managed/VelmoEngine/WrapperlessIcall.h"
#include "Runtime/IMGUI/GUIElements.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Rendering/Camera.h"
#include "Runtime/Scripting/InternalCallList.h"
#include "Runtime/Scripting/ScriptingObjectUnwrap.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"

using VelmoEngine::WrapperlessIcall;

// Names and numbers are spelled out separately from the C++ enum, so a change to one has to be
// repeated in the other. set_alignment passes the value on unconverted.
NABRIX_DEFINE_ENUM(VelmoEngine::TextAlignment, "VelmoEngine", "VelmoEngine", "TextAlignment")
{
    b.Value("Left", 0);
    b.Value("Center", 1);
    b.Value("Right", 2);
}

NABRIX_DEFINE_CLASS(VelmoEngine::GUIElement, VelmoEngine::Behaviour, "VelmoEngine", "VelmoEngine",
                    "GUIElement")
{
}

NABRIX_DEFINE_CLASS(VelmoEngine::GUIText, VelmoEngine::GUIElement, "VelmoEngine", "VelmoEngine", "GUIText")
{
    b.Flags(nabrix::kTypeAttrSealed);
    b.Method<&VelmoEngine::GUIText::set_text>("set_text").Attribute<WrapperlessIcall>();
    b.Method<&VelmoEngine::GUIText::set_alignment>("set_alignment").Attribute<WrapperlessIcall>();
    b.Method<&VelmoEngine::GUIText::set_anchor>("set_anchor").Attribute<WrapperlessIcall>();
}

NABRIX_DEFINE_CLASS(VelmoEngine::GUILayer, VelmoEngine::Behaviour, "VelmoEngine", "VelmoEngine", "GUILayer")
{
    b.Flags(nabrix::kTypeAttrSealed);
    b.Method<&VelmoEngine::GUILayer::HitTest>("HitTest");
    b.Method<&VelmoEngine::GUILayer::INTERNAL_CALL_HitTest>("INTERNAL_CALL_HitTest",
                                                            nabrix::kMethodAttrPrivate)
        .Attribute<WrapperlessIcall>();
}

void VelmoEngine::GUIText::set_text(System::String* value)
{
    // The function-local static is constructed on the first call and reused by later ones; the
    // other wrappers here follow the same pattern.
    static nabrix::InternalCall<void(GUIText*, System::String*)> icall(kInternalCallLookup_GUIText_set_text);
    icall(this, value);
}

void VelmoEngine::GUIText::set_alignment(TextAlignment value)
{
    static nabrix::InternalCall<void(GUIText*, TextAlignment)> icall(
        kInternalCallLookup_GUIText_set_alignment);
    icall(this, value);
}

void VelmoEngine::GUIText::set_anchor(TextAnchor value)
{
    static nabrix::InternalCall<void(GUIText*, TextAnchor)> icall(kInternalCallLookup_GUIText_set_anchor);
    icall(this, value);
}

nabrix::Ref<VelmoEngine::GUIElement> VelmoEngine::GUILayer::HitTest(Vector3 screenPosition)
{
    // The reference binds to this function's by-value parameter, so a write on the native side
    // would not reach the caller's vector.
    return INTERNAL_CALL_HitTest(this, screenPosition);
}

nabrix::Ref<VelmoEngine::GUIElement> VelmoEngine::GUILayer::INTERNAL_CALL_HitTest(GUILayer* self,
                                                                                  Vector3& screenPosition)
{
    static nabrix::InternalCall<GUIElement*(GUILayer*, Vector3&)> icall(
        kInternalCallLookup_GUILayer_INTERNAL_CALL_HitTest);
    return icall(self, screenPosition);
}

namespace
{
using VelmoEngine::MouseHitQuery;
using VelmoEngine::SendMouseEvents;

// The GUI kind of the mouse pick: the camera's GUI layer, when it has a
// live one, says which element lies under the pointer (none clears an
// earlier camera's hit).
class GUILayerMouseHitTest : public VelmoEngine::IMouseHitTest
{
public:
    // The return value says whether a layer was asked, not whether something was hit. Suppose hit
    // arrives holding A: without a layer it stays A and the result is false; with a layer that
    // finds nothing it becomes null and the result is true.
    bool HitTest(const MouseHitQuery& query, VelmoEngine::GameObject*& hit) override
    {
        ::Camera* camera =
            TryGetNativeObjectFromWrapper<::Camera>(reinterpret_cast<ScriptingObjectPtr>(query.camera));
        Velmo::GameObject* go = camera != nullptr ? camera->GetGameObjectPtr() : nullptr;
        auto* layer = go != nullptr
                          ? static_cast<::GUILayer*>(go->QueryComponentByClassID(::GUILayer::kClassID))
                          : nullptr;
        if (layer == nullptr)
            return false;
        ::GUIElement* element = layer->HitTest(Vector2f(query.mousePosition.x, query.mousePosition.y));
        Velmo::GameObject* target = element != nullptr ? element->GetGameObjectPtr() : nullptr;
        hit = target != nullptr
                  ? reinterpret_cast<VelmoEngine::GameObject*>(GetOrCreateScriptingWrapper(target))
                  : nullptr;
        return true;
    }
};

// Holds no state, and has static storage because its address is handed to SendMouseEvents.
GUILayerMouseHitTest g_GUILayerMouseHitTest;
} // namespace

void InstallGUILayerMouseHitTest()
{
    SendMouseEvents::SetMouseHitTest(SendMouseEvents::m_HitIndexGUI, &g_GUILayerMouseHitTest);
}
