#pragma once
// The engine as UI tests need it: the scripting engine with the managed
// VelmoEngine classes (ScriptTestFixture), the UI, camera, material, shader,
// mesh and texture classes, the canvas manager's frame hooks and a screen of
// a given size; helpers that make UI objects and quads.
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Rect.h"
#include "Tests/Support/ScriptTestFixture.h"

class Material;
class Texture;
namespace UI
{
class Canvas;
class CanvasGroup;
class CanvasRenderer;
class RectTransform;
} // namespace UI

// The UI classes (and what they draw with) pre-registered on top of a
// fixture's own.
void PreRegisterUIClasses();

namespace UITest
{
// An active game object with a rect transform under parent (may be null).
Velmo::GameObject* MakeUIObject(const char* name, Velmo::GameObject* parent = nullptr);
UI::RectTransform& Rect(Velmo::GameObject& go);
// A canvas on a new UI object, enabled under its render mode.
UI::Canvas* MakeCanvas(const char* name, int renderMode, Velmo::GameObject* parent = nullptr);
// A child with a canvas renderer drawing one quad over rect (in the child's
// own space, whose origin is the centre of its parent's rect).
UI::CanvasRenderer* AddQuad(Velmo::GameObject& parent, const Rectf& rect, const ColorRGBA32& color,
                            Material* material, Texture* texture = nullptr);
UI::CanvasRenderer* AddRenderer(Velmo::GameObject& go);
UI::CanvasGroup* AddGroup(Velmo::GameObject& go, float alpha);
} // namespace UITest

class UITestFixture : public ScriptTestFixture
{
protected:
    UITestFixture();
    void SetUp() override;
    void TearDown() override;

    void SetScreenSize(int width, int height);
    static Velmo::GameObject* MakeUIObject(const char* name, Velmo::GameObject* parent = nullptr)
    {
        return UITest::MakeUIObject(name, parent);
    }
    static UI::RectTransform& Rect(Velmo::GameObject& go) { return UITest::Rect(go); }
    static UI::Canvas* MakeCanvas(const char* name, int renderMode, Velmo::GameObject* parent = nullptr)
    {
        return UITest::MakeCanvas(name, renderMode, parent);
    }
    static UI::CanvasRenderer* AddQuad(Velmo::GameObject& parent, const Rectf& rect, const ColorRGBA32& color,
                                       Material* material, Texture* texture = nullptr)
    {
        return UITest::AddQuad(parent, rect, color, material, texture);
    }
    static UI::CanvasRenderer* AddRenderer(Velmo::GameObject& go) { return UITest::AddRenderer(go); }
    static UI::CanvasGroup* AddGroup(Velmo::GameObject& go, float alpha)
    {
        return UITest::AddGroup(go, alpha);
    }
};
