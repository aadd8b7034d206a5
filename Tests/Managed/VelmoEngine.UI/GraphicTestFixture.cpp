/*
 * Gives a UI test a live canvas and records what its graphics produce when they rebuild. SetUp
 * builds the canvas on top of the script engine, the Make functions hang elements, images and
 * sprites below it, and SpyOn attaches a VertexSpy to a graphic. WillRenderCanvases then makes
 * marked graphics rebuild, which passes their vertices through the spy into a map that Last reads
 * back. That map and the saved graphics capabilities are file-wide state, so SetUp and TearDown
 * have to bracket each test.
 */
#include "Tests/Managed/VelmoEngine.UI/GraphicTestFixture.h"

#include <cstdio>
#include <map>

#include "Managed/VelmoEngine.UI/CanvasUpdateRegistry.h"
#include "Managed/VelmoEngine.UI/Graphic.h"
#include "Managed/VelmoEngine/Canvas.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/Material.h"
#include "Managed/VelmoEngine/Sprite.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/Meshes/Sprite.h"
#include "Runtime/Objects/ComponentRequirement.h"
#include "Runtime/Objects/EngineClassList.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Textures/ScreenManager.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasManager.h"
#include "Runtime/UI/CanvasRenderer.h"
#include "Runtime/UI/RectTransform.h"

using UITest::Quad;
using UITest::VertexSpy;
using VelmoEngine::UIVertex;

namespace
{
// The copies live outside the spies, keyed by address. Both SetUp and TearDown clear the map, or a
// spy allocated at a reused address could start with an earlier test's vertices.
std::map<const VertexSpy*, std::vector<UIVertex>> g_Vertices;
// Holds the real capabilities while a test runs with the altered ones; TearDown puts them back.
GfxCapabilities g_SavedCaps;
} // namespace

NABRIX_DEFINE_CLASS(VertexSpy, VelmoEngine::ScriptBehaviour, "Game", "UITest", "VertexSpy")
{
    b.Implements<VelmoEngine::UI::IVertexModifier>();
    b.Implements<VelmoEngine::UI::IMaterialModifier>();
    b.Field<&VertexSpy::geometryRebuilds>("geometryRebuilds");
    b.Field<&VertexSpy::materialRebuilds>("materialRebuilds");
    b.Virtual<&VertexSpy::ModifyVertices>("ModifyVertices");
    b.Virtual<&VertexSpy::GetModifiedMaterial>("GetModifiedMaterial");
}

// Records the list without changing it, so a spied graphic draws the same as an unspied one. A
// later rebuild overwrites the copy.
void VertexSpy::ModifyVertices(System::Collections::Generic::List<UIVertex>* verts)
{
    ++geometryRebuilds;
    std::vector<UIVertex>& store = Store(this);
    // The end comes from get_Count, not from the length of the backing array, which may have spare
    // slots after the last element.
    store.assign(verts->_items->Items(), verts->_items->Items() + verts->get_Count());
}

// Hands the material back untouched: the call is counted, and the graphic still renders with what
// it chose.
VelmoEngine::Material* VertexSpy::GetModifiedMaterial(VelmoEngine::Material* baseMaterial)
{
    ++materialRebuilds;
    return baseMaterial;
}

// Returns a copy, so a result stays valid after further rebuilds. It is empty both when the last
// rebuild gave no vertices and when none has run; geometryRebuilds tells the two apart.
std::vector<UIVertex> VertexSpy::Last() const
{
    return Store(this);
}

// Looking up an unknown spy inserts an empty vector, so the reference can be used at once.
std::vector<UIVertex>& VertexSpy::Store(const VertexSpy* spy)
{
    return g_Vertices[spy];
}

namespace
{
void PreRegisterGraphicClasses()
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

// A failed add is reported with the engine's error text but does not stop the test; the caller
// then gets null.
Velmo::Component* Add(Velmo::GameObject& go, int classID)
{
    std::string error;
    Velmo::Component* c = AddComponent(go, classID, nullptr, &error);
    EXPECT_NE(c, nullptr) << error;
    return c;
}
} // namespace

GraphicTestFixture::GraphicTestFixture()
{
    // Set in the constructor because gtest runs it before SetUp, so the pointer is in place when
    // the base class sets up.
    m_PreRegisterMoreClasses = &PreRegisterGraphicClasses;
}

void GraphicTestFixture::SetUp()
{
    ScriptTestFixture::SetUp();
    // Graphics keep the default material and white texture in statics: drop
    // those of an engine an earlier test in this process shut down.
    VelmoEngine::UI::Graphic::s_DefaultUI = nullptr;
    VelmoEngine::UI::Graphic::s_WhiteTexture = nullptr;
    CanvasManager::Create();
    SetScreenManager(new ScreenManager());
    GetScreenManager()->SetCurrentResolution(320.0f, 240.0f);
    // Saved before the next line changes a field, so that TearDown restores the untouched values.
    g_SavedCaps = gGraphicsCaps;
    // Tests use textures such as 30 x 30 and 100 x 50, whose sides are not powers of two, so this
    // must not depend on the device.
    gGraphicsCaps.npotTextures = 2;
    g_Vertices.clear();
    m_CanvasObject = MakeUIObject("Canvas", nullptr, UI::Canvas::kClassID);
    m_Canvas = m_CanvasObject->QueryComponent<UI::Canvas>();
    m_Canvas->SetRenderMode(0);
    // Switching off and on makes the canvas go through enabling again, now with its render mode
    // set.
    m_Canvas->SetEnabled(false);
    m_Canvas->SetEnabled(true);
    // Called for its effect alone: the registry has to exist before a test's first will-render
    // pass.
    VelmoEngine::UI::CanvasUpdateRegistry::get_instance();
}

Velmo::GameObject* GraphicTestFixture::MakeUIObject(const char* name, Velmo::GameObject* parent,
                                                    int componentClassID)
{
    Velmo::GameObject* go = MakeGameObject(name);
    // Comes before the parenting, so that the transform placed under the parent is the rect
    // transform.
    Add(*go, UI::RectTransform::kClassID);
    if (parent != nullptr)
        go->GetTransform()->SetParent(parent->GetTransform(), kLocalPositionStays);
    // Added last, when the object already has its place in the hierarchy.
    Add(*go, componentClassID);
    return go;
}

void GraphicTestFixture::TearDown()
{
    for (uint32_t handle : m_Handles)
        nabrix::GCHandleFree(handle);
    m_Handles.clear();
    g_Vertices.clear();
    gGraphicsCaps = g_SavedCaps;
    ScriptTestFixture::TearDown();
    // Cleared after the base teardown, so the screen manager is still set while that runs.
    SetScreenManager(nullptr);
}

System::Object* GraphicTestFixture::ManagedWrapperOf(Object* native)
{
    // Tests compare wrappers by pointer, which relies on one native object keeping one wrapper.
    return static_cast<System::Object*>(GetOrCreateScriptingWrapper(native));
}

Velmo::GameObject* GraphicTestFixture::MakeElement(const char* name, float x, float y, float w, float h,
                                                   Velmo::GameObject* parent)
{
    Velmo::GameObject* go =
        MakeUIObject(name, parent != nullptr ? parent : m_CanvasObject, UI::CanvasRenderer::kClassID);
    UI::RectTransform* rect = UI::ToRectTransform(go->GetTransform());
    // With both anchors and the pivot at the parent's bottom-left corner, the size delta is the
    // size itself and the anchored position is the element's bottom-left corner: (10, 20, 30, 40)
    // spans 10,20 to 40,60 in the parent.
    rect->SetAnchorMin(Vector2f(0, 0));
    rect->SetAnchorMax(Vector2f(0, 0));
    rect->SetPivot(Vector2f(0, 0));
    rect->SetAnchoredPosition(Vector2f(x, y));
    rect->SetSizeDelta(Vector2f(w, h));
    return go;
}

VelmoEngine::UI::Image* GraphicTestFixture::MakeImage(const char* name, float x, float y, float w, float h,
                                                      Velmo::GameObject* parent)
{
    // The element gets its rectangle first, so the image starts out with its final size.
    return AddScript<VelmoEngine::UI::Image>(*MakeElement(name, x, y, w, h, parent));
}

VertexSpy* GraphicTestFixture::SpyOn(VelmoEngine::UI::Graphic* graphic)
{
    // The spy must sit on the graphic's own game object to see its rebuilds; the managed wrapper
    // leads there through its cached native pointer.
    VertexSpy* spy = AddScript<VertexSpy>(
        *static_cast<Velmo::GameObject*>(graphic->get_gameObject()->m_VelmoRuntimeReferenceData.cachedPtr));
    return spy;
}

VelmoEngine::Sprite* GraphicTestFixture::MakeSprite(int textureWidth, int textureHeight, float rx, float ry,
                                                    float rw, float rh, float borderLeft, float borderBottom,
                                                    float borderRight, float borderTop, float pixelsPerUnit)
{
    Texture2D* texture = Object::Produce<Texture2D>(kMemTexture);
    texture->SetName("UITexture");
    texture->Reset();
    EXPECT_TRUE(texture->InitTexture(textureWidth, textureHeight, kTexFormatRGBA32, 0, 1));
    uint8_t* pixels = texture->GetImageDataForWriting();
    // Four bytes a texel, all 255: opaque white. A 40 x 40 texture takes 6400 bytes.
    for (int i = 0; i < textureWidth * textureHeight * 4; ++i)
        pixels[i] = 255;

    Sprite* sprite = Object::Produce<Sprite>(kMemBaseObject);
    sprite->Reset();
    sprite->SetRect(Rectf(rx, ry, rw, rh));
    sprite->SetBorder(Vector4f(borderLeft, borderBottom, borderRight, borderTop));
    sprite->SetPixelsToUnits(pixelsPerUnit);
    SpriteRenderData& rd = sprite->GetRenderDataForWriting();
    rd.texture = PPtr<Texture2D>(texture);
    // The texture rectangle equals the sprite's own with no offset, so texture coordinates follow
    // directly: x 10 to 30 of a 40-wide texture gives 0.25 to 0.75.
    rd.textureRect = Rectf(rx, ry, rw, rh);
    rd.textureRectOffset = Vector2f(0, 0);
    rd.settingsRaw = 0;
    return Wrapper<VelmoEngine::Sprite>(sprite);
}

void GraphicTestFixture::WillRenderCanvases()
{
    VelmoEngine::Canvas::SendWillRenderCanvases();
}

std::vector<Quad> GraphicTestFixture::Quads(const std::vector<UIVertex>& vertices)
{
    std::vector<Quad> quads;
    // Written as i + 3 < size because size() - 3 would wrap around on an empty list. Leftover
    // vertices after the last full four are ignored. Two opposite corners describe an upright
    // rectangle completely, but not a quad cut at an angle; tests of those look at the vertices
    // themselves.
    for (size_t i = 0; i + 3 < vertices.size(); i += 4)
    {
        const UIVertex& a = vertices[i];
        const UIVertex& c = vertices[i + 2];
        quads.push_back(
            Quad{a.position.x, a.position.y, c.position.x, c.position.y, a.uv0.x, a.uv0.y, c.uv0.x, c.uv0.y});
    }
    return quads;
}

std::string GraphicTestFixture::Describe(const std::vector<Quad>& quads)
{
    std::string text;
    char buffer[160];
    for (const Quad& q : quads)
    {
        std::snprintf(buffer, sizeof(buffer), "[%g,%g %g,%g | %g,%g %g,%g]", q.x0, q.y0, q.x1, q.y1, q.u0,
                      q.v0, q.u1, q.v1);
        text += buffer;
    }
    return text;
}
