#pragma once
// Header-only helpers for player tests that build a UI level from code in
// their first-level callback: scripts added to game objects, rectangles
// placed in a parent, the built-in default font. Problems are appended to the
// caller's error text, which the test checks after the run.
#include "Managed/VelmoEngine/Font.h"
#include "Runtime/IMGUI/Font.h"
#include "Runtime/Loading/BuiltinResourceManager.h"
#include "Runtime/Objects/ComponentRequirement.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/RectTransform.h"

#include <string>

namespace UIPlayerScene
{
// The instance of a new script component of class T on `go`, or null.
template <class T> T* AddScript(Velmo::GameObject* go, std::string& errors)
{
    std::string error;
    Velmo::Component* script = AddComponent(*go, kClassIDScriptBehaviour, T::StaticClass(), &error);
    errors += error;
    return script == nullptr ? nullptr
                             : static_cast<T*>(static_cast<::ScriptBehaviour*>(script)->GetInstance());
}

// A game object with a rect transform, a child of `parent` when there is one.
inline Velmo::GameObject* MakeUIObject(const char* name, Velmo::GameObject* parent, std::string& errors)
{
    Velmo::GameObject* go = CreateGameObject(name, "Transform", nullptr);
    std::string error;
    if (AddComponent(*go, UI::RectTransform::kClassID, nullptr, &error) == nullptr)
        errors += error;
    if (parent != nullptr)
        go->GetTransform()->SetParent(parent->GetTransform(), kLocalPositionStays);
    return go;
}

// The object "Canvas" with a canvas drawing over the screen, or null (the
// reason in `errors`) when the canvas could not be added.
inline Velmo::GameObject* MakeOverlayCanvas(std::string& errors)
{
    Velmo::GameObject* go = MakeUIObject("Canvas", nullptr, errors);
    std::string error;
    auto* canvas = static_cast<UI::Canvas*>(AddComponent(*go, UI::Canvas::kClassID, nullptr, &error));
    errors += error;
    if (canvas == nullptr)
        return nullptr;
    canvas->SetEnabled(false);
    canvas->SetRenderMode(UI::kRenderModeOverlay);
    canvas->SetEnabled(true);
    return go;
}

// A child of `parent` with a rect transform whose corners are both anchored
// at `anchor` (fractions of the parent) and whose pivot is its lower left
// corner: the rectangle (x, y, w, h) in pixels from the anchor.
inline Velmo::GameObject* MakeRect(const char* name, Velmo::GameObject* parent, Vector2f anchor, float x,
                                   float y, float w, float h, std::string& errors)
{
    Velmo::GameObject* go = MakeUIObject(name, parent, errors);
    UI::RectTransform* rect = UI::ToRectTransform(go->GetTransform());
    rect->SetAnchorMin(anchor);
    rect->SetAnchorMax(anchor);
    rect->SetPivot(Vector2f(0, 0));
    rect->SetAnchoredPosition(Vector2f(x, y));
    rect->SetSizeDelta(Vector2f(w, h));
    return go;
}

// The built-in default font as scripts see it.
inline VelmoEngine::Font* DefaultFont(std::string& errors)
{
    ::Object* font = GetBuiltinResourceOfType(::Font::kClassID, "Arial.ttf");
    if (font == nullptr)
        errors += "no built-in font";
    return reinterpret_cast<VelmoEngine::Font*>(GetOrCreateScriptingWrapper(font));
}
} // namespace UIPlayerScene
