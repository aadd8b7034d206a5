/*
 * Sets up the engine state UI tests run in and builds the objects they look at. The fixture's
 * constructor hands PreRegisterUIClasses to the base fixture as a callback, SetUp then adds the
 * canvas manager, the UI registration and a screen, and TearDown takes the screen away last. The
 * UITest helpers build on each other: MakeCanvas and AddQuad start from MakeUIObject, and
 * components go on through Add, which turns a failed add into a test failure.
 */
#include "Tests/Runtime/UI/UITestSupport.h"

#include "Runtime/Objects/ComponentRequirement.h"
#include "Runtime/Objects/EngineClassList.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Player/PlayerServices.h"
#include "Runtime/Textures/ScreenManager.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasGroup.h"
#include "Runtime/UI/CanvasManager.h"
#include "Runtime/UI/CanvasRenderer.h"
#include "Runtime/UI/RectTransform.h"
#include "Runtime/UI/UIRegistration.h"
#include "Tests/Support/TestGameObjects.h"

#include <gtest/gtest.h>

void PreRegisterUIClasses()
{
    PreRegisterEngineClass_Camera();
    PreRegisterEngineClass_Material();
    PreRegisterEngineClass_Shader();
    PreRegisterEngineClass_Mesh();
    PreRegisterEngineClass_Texture2D();
    PreRegisterEngineClass_Sprite();
    PreRegisterEngineClass_CanvasRenderer();
    PreRegisterEngineClass_CanvasGroup();
    PreRegisterEngineClass_RectTransform();
    PreRegisterEngineClass_Canvas();
}

namespace
{
// EXPECT_NE records the failure with the engine's error text but doesn't stop the test, so after a
// failed add the caller still receives null.
Velmo::Component* Add(Velmo::GameObject& go, int classID)
{
    std::string error;
    Velmo::Component* c = AddComponent(go, classID, nullptr, &error);
    EXPECT_NE(c, nullptr) << error;
    return c;
}
} // namespace

UITestFixture::UITestFixture()
{
    // GoogleTest constructs a fixture before it calls SetUp, so the callback is in place by the
    // time ScriptTestFixture::SetUp runs.
    m_PreRegisterMoreClasses = &PreRegisterUIClasses;
}

void UITestFixture::SetUp()
{
    ScriptTestFixture::SetUp();
    // The fixture clears the loop's hooks after the classes started: the
    // canvas steps as the UI's registration fills them.
    CanvasManager::Create();
    RegisterUI(GetPlayerServices());
    SetScreenManager(new ScreenManager());
    // Has to come after SetScreenManager, because the size is written to whatever GetScreenManager
    // returns.
    SetScreenSize(1024, 768);
}

void UITestFixture::TearDown()
{
    // The base fixture tears down while the screen manager is still installed; only afterwards is
    // it unset.
    ScriptTestFixture::TearDown();
    SetScreenManager(nullptr);
}

void UITestFixture::SetScreenSize(int width, int height)
{
    GetScreenManager()->SetCurrentResolution(float(width), float(height));
}

namespace UITest
{
Velmo::GameObject* MakeUIObject(const char* name, Velmo::GameObject* parent)
{
    Velmo::GameObject* go = MakeTestGameObject(name, true);
    Add(*go, UI::RectTransform::kClassID);
    // The rect transform was added above, so the transform fetched here is the one Rect later
    // converts. Without a parent the object stays a root.
    if (parent != nullptr)
        go->GetTransform()->SetParent(parent->GetTransform(), kLocalPositionStays);
    return go;
}

UI::RectTransform& Rect(Velmo::GameObject& go)
{
    UI::RectTransform* r = UI::ToRectTransform(go.GetTransform());
    EXPECT_NE(r, nullptr) << go.GetName() << " has no rect transform";
    return *r;
}

UI::Canvas* MakeCanvas(const char* name, int renderMode, Velmo::GameObject* parent)
{
    Velmo::GameObject* go = MakeUIObject(name, parent);
    auto* canvas = static_cast<UI::Canvas*>(Add(*go, UI::Canvas::kClassID));
    canvas->SetRenderMode(renderMode);
    // Enabled again so the manager sorts it in under its mode.
    canvas->SetEnabled(false);
    canvas->SetEnabled(true);
    return canvas;
}

UI::CanvasRenderer* AddRenderer(Velmo::GameObject& go)
{
    return static_cast<UI::CanvasRenderer*>(Add(go, UI::CanvasRenderer::kClassID));
}

UI::CanvasRenderer* AddQuad(Velmo::GameObject& parent, const Rectf& rect, const ColorRGBA32& color,
                            Material* material, Texture* texture)
{
    Velmo::GameObject* go = MakeUIObject("Quad", &parent);
    UI::CanvasRenderer* renderer = AddRenderer(*go);
    UI::UIVertex v[4] = {};
    // Corners run around the quad from (x, y) along the left edge first. A rect at (-50, -50)
    // sized 100 by 100 gives (-50, -50), (-50, 50), (50, 50), (50, -50).
    const Vector3f corners[4] = {Vector3f(rect.x, rect.y, 0), Vector3f(rect.x, rect.GetYMax(), 0),
                                 Vector3f(rect.GetXMax(), rect.GetYMax(), 0),
                                 Vector3f(rect.GetXMax(), rect.y, 0)};
    // Same order as the corners, so the texture covers the quad exactly once with (0, 0) at the
    // rect's x, y corner. Reordering one array without the other would twist the image.
    const Vector2f uvs[4] = {Vector2f(0, 0), Vector2f(0, 1), Vector2f(1, 1), Vector2f(1, 0)};
    for (int i = 0; i < 4; ++i)
    {
        v[i].position = corners[i];
        v[i].normal = Vector3f(0, 0, -1);
        v[i].color = color;
        v[i].uv0 = uvs[i];
        v[i].tangent = Vector4f(1, 0, 0, -1);
    }
    renderer->SetVertices(v, 4);
    renderer->SetMaterial(material, texture);
    return renderer;
}

UI::CanvasGroup* AddGroup(Velmo::GameObject& go, float alpha)
{
    auto* group = static_cast<UI::CanvasGroup*>(Add(go, UI::CanvasGroup::kClassID));
    group->SetAlpha(alpha);
    return group;
}
} // namespace UITest
