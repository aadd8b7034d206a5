#pragma once
// VelmoEngine.UI.Graphic: the base of every drawable UI element. A graphic
// keeps a colour and a material, marks itself dirty when either or its
// rectangle changes, and in the canvas update's PreRender stage fills a
// pooled vertex list that it hands, with its material and texture, to the
// CanvasRenderer on its game object. GraphicRegistry indexes the enabled
// graphics by their nearest canvas.
#include "Managed/VelmoEngine.UI/CanvasUpdateRegistry.h"
#include "Managed/VelmoEngine.UI/ColorTween.h"
#include "Managed/VelmoEngine.UI/EventSystem/UIBehaviour.h"
#include "Managed/VelmoEngine.UI/ObjectPool.h"
#include "Managed/VelmoEngine/CanvasRenderer.h"
#include "Managed/VelmoEngine/Geometry.h"

namespace VelmoEngine
{
struct Canvas;
struct Camera;
struct Material;
struct RectTransform;
struct Texture;
struct Texture2D;
} // namespace VelmoEngine

namespace VelmoEngine::UI
{
struct Graphic : VelmoEngine::EventSystems::UIBehaviour
{
    NABRIX_CLASS_BODY(Graphic);
    using VertexList = System::Collections::Generic::List<VelmoEngine::UIVertex>;
    using ColorTweenRunner = CoroutineTween::TweenRunner<CoroutineTween::ColorTween>;

    static VelmoEngine::Material* s_DefaultUI;
    static VelmoEngine::Texture2D* s_WhiteTexture;
    static ObjectPool<VertexList>* s_VboPool;

    nabrix::Ref<VelmoEngine::Material> m_Material;
    Color m_Color;
    nabrix::Ref<VelmoEngine::RectTransform> m_RectTransform;
    nabrix::Ref<VelmoEngine::CanvasRenderer> m_CanvasRender;
    nabrix::Ref<VelmoEngine::Canvas> m_Canvas;
    bool m_VertsDirty;
    bool m_MaterialDirty;
    nabrix::Ref<VelmoEngine::Events::VelmoAction> m_OnDirtyLayoutCallback;
    nabrix::Ref<VelmoEngine::Events::VelmoAction> m_OnDirtyVertsCallback;
    nabrix::Ref<VelmoEngine::Events::VelmoAction> m_OnDirtyMaterialCallback;
    nabrix::Ref<ColorTweenRunner> m_ColorTweenRunner;

    void Ctor();

    // ---- properties
    Color get_color() { return m_Color; }
    void set_color(Color value);
    static nabrix::Ref<VelmoEngine::Material> get_defaultGraphicMaterial();
    nabrix::Ref<VelmoEngine::Material> get_defaultMaterial();
    nabrix::Ref<VelmoEngine::Material> get_material();
    void set_material(VelmoEngine::Material* value);
    nabrix::Ref<VelmoEngine::Material> get_materialForRendering();
    nabrix::Ref<VelmoEngine::Texture> get_mainTexture();
    nabrix::Ref<VelmoEngine::RectTransform> get_rectTransform();
    nabrix::Ref<VelmoEngine::CanvasRenderer> get_canvasRenderer();
    nabrix::Ref<VelmoEngine::Canvas> get_canvas();
    int32_t get_depth();

    // ---- dirty marking (virtual)
    void SetAllDirty();
    void SetLayoutDirty();
    void SetVerticesDirty();
    void SetMaterialDirty();
    void RegisterDirtyLayoutCallback(VelmoEngine::Events::VelmoAction* action);
    void UnregisterDirtyLayoutCallback(VelmoEngine::Events::VelmoAction* action);
    void RegisterDirtyVerticesCallback(VelmoEngine::Events::VelmoAction* action);
    void UnregisterDirtyVerticesCallback(VelmoEngine::Events::VelmoAction* action);
    void RegisterDirtyMaterialCallback(VelmoEngine::Events::VelmoAction* action);
    void UnregisterDirtyMaterialCallback(VelmoEngine::Events::VelmoAction* action);

    // ---- rebuilding (ICanvasElement and the virtual steps)
    void Rebuild(CanvasUpdate update);
    void UpdateGeometry();
    void UpdateMaterial();
    void OnFillVBO(VertexList* vbo);
    void SetNativeSize() {}
    bool Raycast(Vector2 sp, VelmoEngine::Camera* eventCamera);
    bool IsDestroyed();
    nabrix::Ref<VelmoEngine::Transform> get_transform();

    Rect GetPixelAdjustedRect();
    Vector2 PixelAdjustPoint(Vector2 point);

    // ---- fades of the canvas renderer's colour
    void CrossFadeColor(Color targetColor, float duration, bool ignoreTimeScale, bool useAlpha);
    void CrossFadeColor(Color targetColor, float duration, bool ignoreTimeScale, bool useAlpha, bool useRGB);
    void CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale);
    static Color CreateColorFromAlpha(float alpha);

    // ---- life cycle (overrides of UIBehaviour)
    void OnEnable();
    void OnDisable();
    void OnRectTransformDimensionsChange();
    void OnBeforeTransformParentChanged();
    void OnTransformParentChanged();
    void OnDidApplyAnimationProperties();

    // The graphic as the canvas element it is.
    nabrix::Ref<ICanvasElement> AsElement() { return AsCanvasElement(this); }

    // (Described as the private members they are.)
    void CacheCanvas();
    void SendGraphicEnabledDisabled();
    static void OnVboGet(VertexList* list);
    static void OnVboRelease(VertexList* list);
};

struct GraphicRegistry : System::Object
{
    NABRIX_CLASS_BODY(GraphicRegistry);
    using GraphicSet = Collections::IndexedSet<Graphic*>;
    using GraphicMap = System::Collections::Generic::Dictionary<VelmoEngine::Canvas*, GraphicSet*>;

    static GraphicRegistry* s_Instance;
    // Handed out for canvases without graphics; callers only read it.
    static GraphicSet* s_EmptyList;
    nabrix::Ref<GraphicMap> m_Graphics;

    void Ctor();
    static nabrix::Ref<GraphicRegistry> get_instance();
    static void RegisterGraphicForCanvas(VelmoEngine::Canvas* c, Graphic* graphic);
    static void UnregisterGraphicForCanvas(VelmoEngine::Canvas* c, Graphic* graphic);
    // The canvas's set itself (read it by index and Count), or the empty one.
    static GraphicSet* GetGraphicsForCanvas(VelmoEngine::Canvas* canvas);
};
} // namespace VelmoEngine::UI
