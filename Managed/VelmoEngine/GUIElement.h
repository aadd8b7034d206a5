#pragma once
// VelmoEngine.GUIElement, GUIText and GUILayer: the legacy screen-space GUI.
// Texts are placed by their transform (viewport units) and drawn over the
// image of every camera with a GUILayer; the layer says which element lies
// under a screen point, and the mouse pick asks it for the GUI kind of hit.
#include "Managed/VelmoEngine/Component.h"
#include "Managed/VelmoEngine/Font.h"
#include "Managed/VelmoEngine/Vectors.h"

namespace VelmoEngine
{
enum class TextAlignment : int32_t
{
    Left = 0,
    Center = 1,
    Right = 2,
};

struct GUIElement : Behaviour
{
    NABRIX_CLASS_BODY(GUIElement);
};

struct GUIText : GUIElement
{
    NABRIX_CLASS_BODY(GUIText);
    void set_text(System::String* value);
    void set_alignment(TextAlignment value);
    void set_anchor(TextAnchor value);
};

struct GUILayer : Behaviour
{
    NABRIX_CLASS_BODY(GUILayer);
    // The element drawn by this layer at the screen position (z ignored), or
    // null.
    nabrix::Ref<GUIElement> HitTest(Vector3 screenPosition);
    static nabrix::Ref<GUIElement> INTERNAL_CALL_HitTest(GUILayer* self, Vector3& screenPosition);
};
} // namespace VelmoEngine
NABRIX_DECLARE_ENUM(VelmoEngine::TextAlignment);
