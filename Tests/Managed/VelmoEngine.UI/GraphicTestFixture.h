#pragma once
// A canvas with UI graphics on the real script fixture: game objects with
// rect transforms and canvas renderers under one canvas, sprites cut from
// small textures, and a spy component that keeps a copy of every vertex list
// its graphic hands to the canvas renderer.
#include <string>
#include <vector>

#include "Managed/VelmoEngine.UI/Image.h"
#include "Managed/VelmoEngine.UI/UIInterfaces.h"
#include "Managed/VelmoEngine/CanvasRenderer.h"
#include "Tests/Support/ScriptTestFixture.h"

class Object;
namespace UI
{
class Canvas;
class RectTransform;
} // namespace UI

namespace UITest
{
// A managed action calling member F of target: a listener for the
// graphics' dirty callbacks.
template <auto F> VelmoEngine::Events::VelmoAction* ActionOf(System::Object* target)
{
    return static_cast<VelmoEngine::Events::VelmoAction*>(nabrix::DelegateCreate(
        VelmoEngine::Events::VelmoAction::StaticClass(), target, nabrix::MethodOf<F>::method));
}

// Keeps the vertices of the last geometry rebuild and counts the rebuilds of
// geometry (ModifyVertices) and material (GetModifiedMaterial).
struct VertexSpy : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(VertexSpy);
    int32_t geometryRebuilds;
    int32_t materialRebuilds;
    void ModifyVertices(System::Collections::Generic::List<VelmoEngine::UIVertex>* verts);
    VelmoEngine::Material* GetModifiedMaterial(VelmoEngine::Material* baseMaterial);
    std::vector<VelmoEngine::UIVertex> Last() const;
    static std::vector<VelmoEngine::UIVertex>& Store(const VertexSpy* spy);
};

struct Quad
{
    float x0, y0, x1, y1; // positions of corners 0 and 2
    float u0, v0, u1, v1; // texture coordinates of corners 0 and 2
};
} // namespace UITest

class GraphicTestFixture : public ScriptTestFixture
{
protected:
    GraphicTestFixture();
    void SetUp() override;
    void TearDown() override;

    // A game object with a rect transform and a canvas renderer under the
    // canvas; its rectangle is (x, y, w, h) in the canvas (pivot at 0, 0).
    Velmo::GameObject* MakeElement(const char* name, float x, float y, float w, float h,
                                   Velmo::GameObject* parent = nullptr);
    VelmoEngine::UI::Image* MakeImage(const char* name, float x, float y, float w, float h,
                                      Velmo::GameObject* parent = nullptr);
    UITest::VertexSpy* SpyOn(VelmoEngine::UI::Graphic* graphic);
    // A sprite of the whole w x h texture (or the rectangle given), with a
    // border (left, bottom, right, top) and pixels per unit.
    VelmoEngine::Sprite* MakeSprite(int textureWidth, int textureHeight, float rx, float ry, float rw,
                                    float rh, float borderLeft = 0, float borderBottom = 0,
                                    float borderRight = 0, float borderTop = 0, float pixelsPerUnit = 100.0f);
    // The frame's will-render pass: layouts and graphics rebuild.
    static void WillRenderCanvases();
    // The vertex list as quads (corners 0 and 2 of each run of four).
    static std::vector<UITest::Quad> Quads(const std::vector<VelmoEngine::UIVertex>& vertices);
    static std::string Describe(const std::vector<UITest::Quad>& quads);

    // An active game object with a rect transform (and the named component)
    // under parent.
    Velmo::GameObject* MakeUIObject(const char* name, Velmo::GameObject* parent, int componentClassID);

    template <class T> static T* Wrapper(Object* native) { return static_cast<T*>(ManagedWrapperOf(native)); }
    static System::Object* ManagedWrapperOf(Object* native);

    Velmo::GameObject* m_CanvasObject = nullptr;
    UI::Canvas* m_Canvas = nullptr;
    std::vector<uint32_t> m_Handles;
};
