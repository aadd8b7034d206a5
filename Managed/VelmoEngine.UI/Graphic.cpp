/*
 * Turns changes to a graphic into deferred work on its CanvasRenderer. Setters and life-cycle
 * callbacks go through virtual dirty methods, which set a flag and queue the element with
 * CanvasUpdateRegistry; Rebuild later acts on the flags, producing vertices or resolving the
 * material through sibling modifier components. The cached canvas decides pixel adjustment and is
 * also the key under which GraphicRegistry files the graphic, so a graphic has to be unregistered
 * before that cache moves to another canvas. Colour fades run beside this path: they write the
 * renderer's colour and leave m_Color and the flags alone.
 */
#include "Managed/VelmoEngine.UI/Graphic.h"

#include "Managed/VelmoEngine.UI/CanvasListPool.h"
#include "Managed/VelmoEngine.UI/LayoutRebuilder.h"
#include "Managed/VelmoEngine.UI/ListPool.h"
#include "Managed/VelmoEngine.UI/SetPropertyUtility.h"
#include "Managed/VelmoEngine.UI/UIInterfaces.h"
#include "Managed/VelmoEngine/Attributes.h"
#include "Managed/VelmoEngine/Camera.h"
#include "Managed/VelmoEngine/Canvas.h"
#include "Managed/VelmoEngine/CanvasGroup.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/Material.h"
#include "Managed/VelmoEngine/RectTransform.h"
#include "Managed/VelmoEngine/Transform.h"

using VelmoEngine::Color;
using VelmoEngine::Color32;
using VelmoEngine::Rect;
using VelmoEngine::UIVertex;
using VelmoEngine::Vector2;
using VelmoEngine::Vector3;
using VelmoEngine::Events::VelmoAction;
using VelmoEngine::UI::Graphic;
using VelmoEngine::UI::GraphicRegistry;
using VelmoEngine::UI::ICanvasElement;
using EngineObject = VelmoEngine::Object;
using ComponentList = System::Collections::Generic::List<VelmoEngine::Component*>;

namespace
{
// Goes through the engine's own conversion instead of a pointer test, because a wrapper can be
// non-null while the object behind it is gone; IsDestroyed relies on the same distinction.
bool Alive(EngineObject* o)
{
    return EngineObject::op_Implicit(o);
}

// The cast is unchecked, so this initializer may only be paired with a RequireComponent attribute,
// as the class definition below does. The two types it names are the ones get_rectTransform and
// get_canvasRenderer look up on the game object.
void RequireGraphicComponents(System::Object* attribute)
{
    auto* require = static_cast<VelmoEngine::RequireComponent*>(attribute);
    require->m_Type0 = VelmoEngine::TypeOf<VelmoEngine::RectTransform>();
    require->m_Type1 = VelmoEngine::TypeOf<VelmoEngine::CanvasRenderer>();
}

// Lets data saved with the field name m_Mat still load into m_Material. The string has to keep
// matching that stored name, whatever the field is called now.
void FormerlyMat(System::Object* attribute)
{
    static_cast<VelmoEngine::Serialization::FormerlySerializedAsAttribute*>(attribute)->m_oldName =
        nabrix::StringNewUtf8("m_Mat");
}

// Tests the object's class descriptor without converting anything, and gives false for null, so
// Raycast can sift a mixed component list before it calls AsInterface.
template <class I> bool Implements(System::Object* o)
{
    return o != nullptr && nabrix::IsSubclassOf(o->klass, I::StaticClass());
}
} // namespace

VelmoEngine::Material* Graphic::s_DefaultUI;
VelmoEngine::Texture2D* Graphic::s_WhiteTexture;
VelmoEngine::UI::ObjectPool<Graphic::VertexList>* Graphic::s_VboPool;

NABRIX_DEFINE_CLASS(Graphic, VelmoEngine::EventSystems::UIBehaviour, "VelmoEngine.UI", "VelmoEngine.UI",
                    "Graphic")
{
    using G = Graphic;
    b.Flags(nabrix::kTypeAttrAbstract);
    // AsElement presents the graphic as this interface when it queues or dequeues itself for a
    // rebuild.
    b.Implements<ICanvasElement>();
    b.Attribute<VelmoEngine::RequireComponent>(&RequireGraphicComponents);
    b.Attribute<VelmoEngine::DisallowMultipleComponent>();
    b.Attribute<VelmoEngine::ExecuteInEditMode>();
    b.StaticField("s_DefaultUI", &G::s_DefaultUI, nabrix::kFieldAttrFamily);
    b.StaticField("s_WhiteTexture", &G::s_WhiteTexture, nabrix::kFieldAttrFamily);
    b.StaticField("s_VboPool", &G::s_VboPool, nabrix::kFieldAttrPrivate);
    b.Field<&G::m_Material>("m_Material", nabrix::kFieldAttrFamily)
        .Attribute<VelmoEngine::Serialization::FormerlySerializedAsAttribute>(&FormerlyMat)
        .Attribute<VelmoEngine::SerializeField>();
    b.Field<&G::m_Color>("m_Color", nabrix::kFieldAttrPrivate).Attribute<VelmoEngine::SerializeField>();
    // The references from here to m_Canvas are caches that are looked up again on demand, and the
    // dirty flags are set afresh by OnEnable, so none of them is written to saved data.
    b.Field<&G::m_RectTransform>("m_RectTransform",
                                 nabrix::kFieldAttrPrivate | nabrix::kFieldAttrNotSerialized);
    b.Field<&G::m_CanvasRender>("m_CanvasRender",
                                nabrix::kFieldAttrPrivate | nabrix::kFieldAttrNotSerialized);
    b.Field<&G::m_Canvas>("m_Canvas", nabrix::kFieldAttrPrivate | nabrix::kFieldAttrNotSerialized);
    b.Field<&G::m_VertsDirty>("m_VertsDirty", nabrix::kFieldAttrPrivate | nabrix::kFieldAttrNotSerialized);
    b.Field<&G::m_MaterialDirty>("m_MaterialDirty",
                                 nabrix::kFieldAttrPrivate | nabrix::kFieldAttrNotSerialized);
    b.Field<&G::m_OnDirtyLayoutCallback>("m_OnDirtyLayoutCallback",
                                         nabrix::kFieldAttrFamily | nabrix::kFieldAttrNotSerialized);
    b.Field<&G::m_OnDirtyVertsCallback>("m_OnDirtyVertsCallback",
                                        nabrix::kFieldAttrFamily | nabrix::kFieldAttrNotSerialized);
    b.Field<&G::m_OnDirtyMaterialCallback>("m_OnDirtyMaterialCallback",
                                           nabrix::kFieldAttrFamily | nabrix::kFieldAttrNotSerialized);
    b.Field<&G::m_ColorTweenRunner>("m_ColorTweenRunner", nabrix::kFieldAttrPrivate |
                                                              nabrix::kFieldAttrNotSerialized |
                                                              nabrix::kFieldAttrInitOnly);
    b.Constructor<&G::Ctor>();

    // Override entries replace slots inherited from UIBehaviour, while the Virtual entries below
    // open new slots for derived graphics. Code in this class reaches the new slots with
    // CallVirtual; a plain C++ call would run the Graphic version even when a derived class has
    // its own.
    b.Override<&G::OnEnable>("OnEnable");
    b.Override<&G::OnDisable>("OnDisable");
    b.Override<&G::OnRectTransformDimensionsChange>("OnRectTransformDimensionsChange");
    b.Override<&G::OnBeforeTransformParentChanged>("OnBeforeTransformParentChanged");
    b.Override<&G::OnTransformParentChanged>("OnTransformParentChanged");
    b.Override<&G::OnDidApplyAnimationProperties>("OnDidApplyAnimationProperties");
    b.Virtual<&G::SetAllDirty>("SetAllDirty");
    b.Virtual<&G::SetLayoutDirty>("SetLayoutDirty");
    b.Virtual<&G::SetVerticesDirty>("SetVerticesDirty");
    b.Virtual<&G::SetMaterialDirty>("SetMaterialDirty");
    b.Virtual<&G::get_defaultMaterial>("get_defaultMaterial");
    b.Virtual<&G::get_material>("get_material");
    b.Virtual<&G::set_material>("set_material");
    b.Virtual<&G::get_materialForRendering>("get_materialForRendering");
    b.Virtual<&G::get_mainTexture>("get_mainTexture");
    b.Virtual<&G::Rebuild>("Rebuild");
    b.Virtual<&G::UpdateGeometry>("UpdateGeometry", nabrix::kMethodAttrFamily | nabrix::kMethodAttrHideBySig);
    b.Virtual<&G::UpdateMaterial>("UpdateMaterial", nabrix::kMethodAttrFamily | nabrix::kMethodAttrHideBySig);
    b.Virtual<&G::OnFillVBO>("OnFillVBO", nabrix::kMethodAttrFamily | nabrix::kMethodAttrHideBySig);
    b.Virtual<&G::SetNativeSize>("SetNativeSize");
    b.Virtual<&G::Raycast>("Raycast");
    b.Virtual<&G::IsDestroyed>("IsDestroyed");
    b.Virtual<&G::get_transform>("get_transform");

    b.Method<&G::get_color>("get_color");
    b.Method<&G::set_color>("set_color");
    b.Method<&G::get_defaultGraphicMaterial>("get_defaultGraphicMaterial");
    b.Method<&G::get_rectTransform>("get_rectTransform");
    b.Method<&G::get_canvasRenderer>("get_canvasRenderer");
    b.Method<&G::get_canvas>("get_canvas");
    b.Method<&G::get_depth>("get_depth");
    b.Method<&G::RegisterDirtyLayoutCallback>("RegisterDirtyLayoutCallback");
    b.Method<&G::UnregisterDirtyLayoutCallback>("UnregisterDirtyLayoutCallback");
    b.Method<&G::RegisterDirtyVerticesCallback>("RegisterDirtyVerticesCallback");
    b.Method<&G::UnregisterDirtyVerticesCallback>("UnregisterDirtyVerticesCallback");
    b.Method<&G::RegisterDirtyMaterialCallback>("RegisterDirtyMaterialCallback");
    b.Method<&G::UnregisterDirtyMaterialCallback>("UnregisterDirtyMaterialCallback");
    b.Method<&G::GetPixelAdjustedRect>("GetPixelAdjustedRect");
    b.Method<&G::PixelAdjustPoint>("PixelAdjustPoint");
    // CrossFadeColor has two overloads, so the cast picks the one each entry registers.
    b.Method<static_cast<void (G::*)(Color, float, bool, bool)>(&G::CrossFadeColor)>("CrossFadeColor");
    b.Method<static_cast<void (G::*)(Color, float, bool, bool, bool)>(&G::CrossFadeColor)>("CrossFadeColor");
    b.Method<&G::CrossFadeAlpha>("CrossFadeAlpha");
    b.Method<&G::CreateColorFromAlpha>("CreateColorFromAlpha");
    b.Method<&G::CacheCanvas>("CacheCanvas", nabrix::kMethodAttrPrivate);
    b.Method<&G::SendGraphicEnabledDisabled>("SendGraphicEnabledDisabled", nabrix::kMethodAttrPrivate);
    b.Method<&G::OnVboGet>("<s_VboPool>m__0", nabrix::kMethodAttrPrivate);
    b.Method<&G::OnVboRelease>("<s_VboPool>m__1", nabrix::kMethodAttrPrivate);
}

// ---------------------------------------------------------------- construction

void Graphic::OnVboGet(VertexList* list)
{
    if (nabrix::Checked(list)->get_Capacity() < 300)
        list->set_Capacity(300);
}

// Second callback given to s_VboPool. Clearing drops the vertices but keeps the list's capacity,
// so the next user starts empty without paying for the growth again.
void Graphic::OnVboRelease(VertexList* list)
{
    nabrix::Checked(list)->Clear();
}

void Graphic::Ctor()
{
    // The pool is shared by all graphics and made by the first one constructed. UpdateGeometry
    // uses it without a null test and depends on this having run. The delegates have a null target
    // because both callbacks are static.
    if (s_VboPool == nullptr)
    {
        using Action = VelmoEngine::UI::ObjectPool<VertexList>::Action;
        s_VboPool = nabrix::New<VelmoEngine::UI::ObjectPool<VertexList>>(
            static_cast<Action*>(nabrix::DelegateCreate(Action::StaticClass(), nullptr,
                                                        nabrix::MethodOf<&Graphic::OnVboGet>::method)),
            static_cast<Action*>(nabrix::DelegateCreate(Action::StaticClass(), nullptr,
                                                        nabrix::MethodOf<&Graphic::OnVboRelease>::method)));
    }
    m_Color = Color{1.0f, 1.0f, 1.0f, 1.0f};
    // A runner that already exists is kept if the constructor runs again on the same object; Init
    // is repeated either way, to bind the runner to this graphic.
    if (m_ColorTweenRunner.Get() == nullptr)
        m_ColorTweenRunner = nabrix::New<ColorTweenRunner>();
    m_ColorTweenRunner->Init(this);
    UIBehaviour::Ctor();
}

// ---------------------------------------------------------------- properties

void Graphic::set_color(Color value)
{
    // The colour is baked into the vertices by OnFillVBO, so a change needs new geometry but no
    // new material. When SetColor reports no change, nothing is queued.
    if (SetPropertyUtility::SetColor(m_Color, value))
        nabrix::CallVirtual<&Graphic::SetVerticesDirty>(this);
}

nabrix::Ref<VelmoEngine::Material> Graphic::get_defaultGraphicMaterial()
{
    // Asked of the engine every time rather than kept while it seems alive:
    // a wrapper kept from an earlier start of the engine in this process
    // can carry an identifier that now names another object.
    s_DefaultUI = VelmoEngine::Canvas::GetDefaultCanvasMaterial();
    return s_DefaultUI;
}

nabrix::Ref<VelmoEngine::Material> Graphic::get_defaultMaterial()
{
    return get_defaultGraphicMaterial();
}

// The fallback goes through the virtual get_defaultMaterial, so a derived graphic can supply its
// own default. The fallback is not stored: m_Material stays empty and the default is asked for
// again on the next call.
nabrix::Ref<VelmoEngine::Material> Graphic::get_material()
{
    VelmoEngine::Material* material = m_Material;
    return Alive(material) ? material : nabrix::CallVirtual<&Graphic::get_defaultMaterial>(this).Get();
}

void Graphic::set_material(VelmoEngine::Material* value)
{
    // The comparison is with the stored field, not with what get_material returns. Setting the
    // default material explicitly on a graphic whose field is empty therefore counts as a change,
    // and setting null later goes back to the default.
    if (EngineObject::op_Equality(m_Material, value))
        return;
    m_Material = value;
    nabrix::CallVirtual<&Graphic::SetMaterialDirty>(this);
}

// Passes the material through the modifiers on this game object in component order, each receiving
// the previous result: with base M and modifiers A and B, the renderer gets B(A(M)). m_Material
// itself is not changed. No test for enabled components is made here, so a modifier that is
// switched off must return its input by itself.
nabrix::Ref<VelmoEngine::Material> Graphic::get_materialForRendering()
{
    ComponentList* components = ComponentListPool::Get();
    GetComponents(VelmoEngine::TypeOf<IMaterialModifier>(), components);
    VelmoEngine::Material* current = nabrix::CallVirtual<&Graphic::get_material>(this);
    for (int32_t i = 0; i < components->get_Count(); ++i)
        current = AsInterface<IMaterialModifier>(components->get_Item(i))->GetModifiedMaterial(current);
    ComponentListPool::Release(components);
    return current;
}

// Gives null until some graphic has been enabled, since OnEnable is what fills s_WhiteTexture.
// Derived graphics override this to show their own texture, which UpdateMaterial picks up through
// the virtual call.
nabrix::Ref<VelmoEngine::Texture> Graphic::get_mainTexture()
{
    return s_WhiteTexture;
}

nabrix::Ref<VelmoEngine::RectTransform> Graphic::get_rectTransform()
{
    // A plain null test: once found, the reference is kept and not looked up again. Callers that
    // may run during teardown, such as UpdateGeometry, test it with Alive themselves.
    if (m_RectTransform.Get() == nullptr)
        m_RectTransform = GetComponent<VelmoEngine::RectTransform>();
    return m_RectTransform;
}

nabrix::Ref<VelmoEngine::CanvasRenderer> Graphic::get_canvasRenderer()
{
    // Unlike the rectangle's cache, this one is tested with Alive, so a renderer that was
    // destroyed is replaced by a fresh lookup.
    if (!Alive(m_CanvasRender))
        m_CanvasRender = GetComponent<VelmoEngine::CanvasRenderer>();
    return m_CanvasRender;
}

// Searches the parents only when the cached canvas is gone. A cached canvas that is still alive is
// returned even after the graphic has moved elsewhere, which is why OnTransformParentChanged calls
// CacheCanvas directly. The result can be null when there is no canvas above.
nabrix::Ref<VelmoEngine::Canvas> Graphic::get_canvas()
{
    if (!Alive(m_Canvas))
        CacheCanvas();
    return m_Canvas;
}

int32_t Graphic::get_depth()
{
    return nabrix::Checked(get_canvasRenderer())->get_absoluteDepth();
}

void Graphic::CacheCanvas()
{
    auto* list = CanvasListPool::Get();
    get_gameObject()->GetComponentsInParent<VelmoEngine::Canvas>(false, list);
    // The search runs from this object upwards, so the first entry is the nearest canvas. If the
    // list is empty, m_Canvas keeps the value it had.
    if (list->get_Count() > 0)
        m_Canvas = list->get_Item(0);
    CanvasListPool::Release(list);
}

// ---------------------------------------------------------------- dirty marking

namespace
{
// A callback field is null while nobody is subscribed, which is the usual state, so the test
// belongs here and not at each caller.
void Call(VelmoAction* callbacks)
{
    if (callbacks != nullptr)
        callbacks->Invoke();
}

// Delegates are immutable: Combine returns a new one, and the caller has to store it back in its
// field. Either argument may be null.
VelmoAction* Combined(VelmoAction* list, VelmoAction* action)
{
    return static_cast<VelmoAction*>(System::Delegate::Combine(list, action));
}

// Takes out the last matching entry and gives null when the list becomes empty, which Call
// accepts. An action registered twice has to be removed twice.
VelmoAction* Removed(VelmoAction* list, VelmoAction* action)
{
    return static_cast<VelmoAction*>(System::Delegate::Remove(list, action));
}
} // namespace

// The three calls are virtual so that a derived graphic's own marking runs too. Each tests
// IsActive for itself, so nothing is tested here.
void Graphic::SetAllDirty()
{
    nabrix::CallVirtual<&Graphic::SetLayoutDirty>(this);
    nabrix::CallVirtual<&Graphic::SetVerticesDirty>(this);
    nabrix::CallVirtual<&Graphic::SetMaterialDirty>(this);
}

// There is no layout flag; the request goes straight to LayoutRebuilder. Requests on an inactive
// graphic are dropped without loss, because OnEnable marks everything again.
void Graphic::SetLayoutDirty()
{
    if (!nabrix::CallVirtual<&UIBehaviour::IsActive>(this))
        return;
    LayoutRebuilder::MarkLayoutForRebuild(get_rectTransform());
    Call(m_OnDirtyLayoutCallback);
}

void Graphic::SetVerticesDirty()
{
    if (!nabrix::CallVirtual<&UIBehaviour::IsActive>(this))
        return;
    // Vertices and material queue the same element, and the flag is what tells Rebuild which half
    // to do. Without it the queued rebuild would skip the geometry.
    m_VertsDirty = true;
    CanvasUpdateRegistry::RegisterCanvasElementForGraphicRebuild(AsElement());
    Call(m_OnDirtyVertsCallback);
}

void Graphic::SetMaterialDirty()
{
    if (!nabrix::CallVirtual<&UIBehaviour::IsActive>(this))
        return;
    m_MaterialDirty = true;
    CanvasUpdateRegistry::RegisterCanvasElementForGraphicRebuild(AsElement());
    Call(m_OnDirtyMaterialCallback);
}

void Graphic::RegisterDirtyLayoutCallback(VelmoAction* action)
{
    m_OnDirtyLayoutCallback = Combined(m_OnDirtyLayoutCallback, action);
}
void Graphic::UnregisterDirtyLayoutCallback(VelmoAction* action)
{
    m_OnDirtyLayoutCallback = Removed(m_OnDirtyLayoutCallback, action);
}
void Graphic::RegisterDirtyVerticesCallback(VelmoAction* action)
{
    m_OnDirtyVertsCallback = Combined(m_OnDirtyVertsCallback, action);
}
void Graphic::UnregisterDirtyVerticesCallback(VelmoAction* action)
{
    m_OnDirtyVertsCallback = Removed(m_OnDirtyVertsCallback, action);
}
void Graphic::RegisterDirtyMaterialCallback(VelmoAction* action)
{
    m_OnDirtyMaterialCallback = Combined(m_OnDirtyMaterialCallback, action);
}
void Graphic::UnregisterDirtyMaterialCallback(VelmoAction* action)
{
    m_OnDirtyMaterialCallback = Removed(m_OnDirtyMaterialCallback, action);
}

// ---------------------------------------------------------------- rebuilding

void Graphic::Rebuild(CanvasUpdate update)
{
    // The element may be called for other stages of the canvas update as well; they are ignored
    // and the flags stay set until PreRender.
    if (update != CanvasUpdate::PreRender)
        return;
    if (m_VertsDirty)
    {
        nabrix::CallVirtual<&Graphic::UpdateGeometry>(this);
        // Cleared after the step, not before it, so a mark made while UpdateGeometry runs is wiped
        // along with the one being served. Overrides and modifiers should not count on marking the
        // graphic dirty from inside the step. The material flag below works the same way.
        m_VertsDirty = false;
    }
    if (m_MaterialDirty)
    {
        nabrix::CallVirtual<&Graphic::UpdateMaterial>(this);
        m_MaterialDirty = false;
    }
}

void Graphic::UpdateGeometry()
{
    VertexList* vbo = s_VboPool->Get();
    VelmoEngine::RectTransform* rectTransform = get_rectTransform();
    if (Alive(rectTransform))
    {
        Rect r = rectTransform->get_rect();
        // A rectangle can have a negative size, for instance when its parent is smaller than its
        // margins. A width of -5 skips the fill and leaves the list empty, while a width of 0
        // still passes. The modifiers run in both cases, so they must cope with an empty list.
        if (r.get_width() >= 0.0f && r.get_height() >= 0.0f)
            nabrix::CallVirtual<&Graphic::OnFillVBO>(this, vbo);
    }
    ComponentList* components = ComponentListPool::Get();
    GetComponents(VelmoEngine::TypeOf<IVertexModifier>(), components);
    for (int32_t i = 0; i < components->get_Count(); ++i)
        AsInterface<IVertexModifier>(components->get_Item(i))->ModifyVertices(vbo);
    ComponentListPool::Release(components);
    // The list is handed over even when it is empty, so the renderer is told that there is nothing
    // to draw. It goes back to the pool right after, where it is cleared and reused; a modifier
    // must not hold on to it.
    nabrix::Checked(get_canvasRenderer())->SetVertices(vbo);
    s_VboPool->Release(vbo);
}

void Graphic::UpdateMaterial()
{
    // Rebuild clears the material flag even when this returns early; the next OnEnable sets it
    // again.
    if (!nabrix::CallVirtual<&UIBehaviour::IsActive>(this))
        return;
    nabrix::Checked(get_canvasRenderer())
        ->SetMaterial(nabrix::CallVirtual<&Graphic::get_materialForRendering>(this),
                      nabrix::CallVirtual<&Graphic::get_mainTexture>(this));
}

// Appends one quad, its corners running around the rectangle from the minimum corner. A rectangle
// at (-50, -25) sized 100 by 50 gives (-50, -25), (-50, 25), (50, 25), (50, -25), with texture
// coordinates (0, 0), (0, 1), (1, 1), (1, 0). Overrides may add any other vertices, but have to
// keep the corner order of their quads consistent.
void Graphic::OnFillVBO(VertexList* vbo)
{
    Rect r = GetPixelAdjustedRect();
    const float x0 = r.get_x(), y0 = r.get_y();
    const float x1 = r.get_x() + r.get_width(), y1 = r.get_y() + r.get_height();
    // Starting from simpleVert fills the fields not set here; only position and uv0 then differ
    // between the four copies.
    UIVertex vert = UIVertex::simpleVert;
    vert.color = Color32::op_Implicit(m_Color);
    const Vector3 positions[] = {{x0, y0, 0}, {x0, y1, 0}, {x1, y1, 0}, {x1, y0, 0}};
    const Vector2 uvs[] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    for (int i = 0; i < 4; ++i)
    {
        vert.position = positions[i];
        vert.uv0 = uvs[i];
        vbo->Add(vert);
    }
}

// Pixel adjustment needs a living canvas that asks for it. Without one the plain rectangle is
// returned, so the result is usable before the graphic has a canvas.
Rect Graphic::GetPixelAdjustedRect()
{
    VelmoEngine::Canvas* canvas = get_canvas();
    if (!Alive(canvas) || !canvas->get_pixelPerfect())
        return nabrix::Checked(get_rectTransform())->get_rect();
    return VelmoEngine::RectTransformUtility::PixelAdjustRect(get_rectTransform(), canvas);
}

Vector2 Graphic::PixelAdjustPoint(Vector2 point)
{
    VelmoEngine::Canvas* canvas = get_canvas();
    if (!Alive(canvas) || !canvas->get_pixelPerfect())
        return point;
    return VelmoEngine::RectTransformUtility::PixelAdjustPoint(point, get_transform(), canvas);
}

// Asks the raycast filters on this object and on its ancestors, up to the root and past any
// canvas, and fails at the first refusal. Whether the point lies inside the graphic's rectangle is
// not tested here. With no filters the answer is true.
bool Graphic::Raycast(Vector2 sp, VelmoEngine::Camera* eventCamera)
{
    ComponentList* components = ComponentListPool::Get();
    bool ignoreParentGroups = false;
    for (VelmoEngine::Transform* t = get_transform(); Alive(t); t = t->get_parent())
    {
        t->GetComponents(VelmoEngine::TypeOf<VelmoEngine::Component>(), components);
        for (int32_t i = 0; i < components->get_Count(); ++i)
        {
            VelmoEngine::Component* component = components->get_Item(i);
            if (!Implements<VelmoEngine::ICanvasRaycastFilter>(component))
                continue;
            if (auto* group = nabrix::As<VelmoEngine::CanvasGroup>(component))
            {
                // Once a group has asked to ignore its parents, later groups are skipped, but
                // other kinds of filter are still consulted. If a child's group sets the option, a
                // refusing group on the parent has no effect, while a refusing non-group filter on
                // that parent still blocks the point.
                if (ignoreParentGroups)
                    continue;
                // Read before the group's own test below, so the group that sets the option is
                // still asked for its verdict.
                ignoreParentGroups = group->get_ignoreParentGroups();
            }
            if (!AsInterface<VelmoEngine::ICanvasRaycastFilter>(component)->IsRaycastLocationValid(
                    sp, eventCamera))
            {
                // The pooled list has to go back on this early exit too, or it would be lost to
                // the pool.
                ComponentListPool::Release(components);
                return false;
            }
        }
    }
    ComponentListPool::Release(components);
    return true;
}

// A live pointer can still compare equal to null here, because the engine's equality treats a
// destroyed object as null. That lets a holder of the element ask before using it.
bool Graphic::IsDestroyed()
{
    return EngineObject::op_Equality(this, nullptr);
}

nabrix::Ref<VelmoEngine::Transform> Graphic::get_transform()
{
    return Component::get_transform();
}

// ---------------------------------------------------------------- fades

void Graphic::CrossFadeColor(Color targetColor, float duration, bool ignoreTimeScale, bool useAlpha)
{
    CrossFadeColor(targetColor, duration, ignoreTimeScale, useAlpha, true);
}

void Graphic::CrossFadeColor(Color targetColor, float duration, bool ignoreTimeScale, bool useAlpha,
                             bool useRGB)
{
    VelmoEngine::CanvasRenderer* renderer = get_canvasRenderer();
    // With neither RGB nor alpha selected there is no channel to fade, so no tween is started.
    if (!Alive(renderer) || (!useRGB && !useAlpha))
        return;
    Color current = renderer->GetColor();
    // All four channels are compared, whatever the mode. Fading alpha to 1 on a white renderer
    // compares (1, 1, 1, 1) with (0, 0, 0, 1), finds a difference and starts a tween although
    // alpha already matches.
    if (current.r == targetColor.r && current.g == targetColor.g && current.b == targetColor.b &&
        current.a == targetColor.a)
        return;
    using CoroutineTween::ColorTweenMode;
    ColorTweenMode mode = useRGB && useAlpha ? ColorTweenMode::All
                          : useRGB           ? ColorTweenMode::RGB
                                             : ColorTweenMode::Alpha;
    CoroutineTween::ColorTween tween{};
    tween.set_duration(duration);
    tween.set_startColor(current);
    tween.set_targetColor(targetColor);
    tween.set_tweenMode(mode);
    tween.set_ignoreTimeScale(ignoreTimeScale);
    using SetColorAction = VelmoEngine::Events::VelmoActionOf<Color>;
    // The delegate is bound to the renderer, not to this graphic, so each tweened colour goes
    // directly to SetColor. No vertices are rebuilt during a fade, and get_color keeps returning
    // the unfaded m_Color.
    tween.AddOnChangedCallback(static_cast<SetColorAction*>(
        nabrix::DelegateCreate(SetColorAction::StaticClass(), renderer,
                               nabrix::MethodOf<&VelmoEngine::CanvasRenderer::SetColor>::method)));
    m_ColorTweenRunner->StartTween(tween);
}

// The black RGB part from CreateColorFromAlpha is only a filler. Passing useRGB as false selects
// the Alpha mode, so a call with 0.5 builds (0, 0, 0, 0.5) and aims only the alpha at 0.5.
void Graphic::CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale)
{
    CrossFadeColor(CreateColorFromAlpha(alpha), duration, ignoreTimeScale, true, false);
}

Color Graphic::CreateColorFromAlpha(float alpha)
{
    return Color{0.0f, 0.0f, 0.0f, alpha};
}

// ---------------------------------------------------------------- life cycle

void Graphic::OnEnable()
{
    UIBehaviour::OnEnable();
    // The parent may have changed while the graphic was inactive, and OnTransformParentChanged
    // ignores such moves, so the canvas is searched again before registering under it.
    CacheCanvas();
    GraphicRegistry::RegisterGraphicForCanvas(get_canvas(), this);
    // Has to be ready before the rebuild queued below reads get_mainTexture. The Alive test
    // fetches the texture again if the shared one has been destroyed.
    if (!Alive(s_WhiteTexture))
        s_WhiteTexture = VelmoEngine::Texture2D::get_whiteTexture();
    nabrix::CallVirtual<&Graphic::SetAllDirty>(this);
    SendGraphicEnabledDisabled();
}

void Graphic::OnDisable()
{
    // The cached canvas is still the one the graphic was registered under, so the removal hits the
    // right set.
    GraphicRegistry::UnregisterGraphicForCanvas(get_canvas(), this);
    // Drops any queued rebuild, so that the vertices cleared below are not filled again for a
    // disabled graphic.
    CanvasUpdateRegistry::UnRegisterCanvasElementForRebuild(AsElement());
    VelmoEngine::CanvasRenderer* renderer = get_canvasRenderer();
    if (Alive(renderer))
        renderer->Clear();
    // Called directly because SetLayoutDirty returns early for an inactive graphic; the
    // surrounding layout still has to close the gap. The dirty-layout callbacks are not invoked on
    // this route.
    LayoutRebuilder::MarkLayoutForRebuild(get_rectTransform());
    SendGraphicEnabledDisabled();
    UIBehaviour::OnDisable();
}

// Tells sibling components that the graphic changed state. The same call serves enabling and
// disabling and carries no argument, so a receiver has to look up the state itself.
void Graphic::SendGraphicEnabledDisabled()
{
    ComponentList* components = ComponentListPool::Get();
    GetComponents(VelmoEngine::TypeOf<IGraphicEnabledDisabled>(), components);
    for (int32_t i = 0; i < components->get_Count(); ++i)
        AsInterface<IGraphicEnabledDisabled>(components->get_Item(i))->OnSiblingGraphicEnabledDisabled();
    ComponentListPool::Release(components);
}

void Graphic::OnRectTransformDimensionsChange()
{
    if (!get_gameObject()->get_activeInHierarchy())
        return;
    nabrix::CallVirtual<&Graphic::SetVerticesDirty>(this);
    // A layout pass resizes rectangles itself and so triggers this callback. Marking the layout
    // again at that point would request another pass in answer to the current one; the new size
    // still needs new vertices.
    if (!CanvasUpdateRegistry::IsRebuildingLayout())
        nabrix::CallVirtual<&Graphic::SetLayoutDirty>(this);
}

// Runs while the old canvas is still cached. The graphic has to leave that canvas's set now, since
// OnTransformParentChanged overwrites the cache. Marking the layout here lets the old parent
// rearrange its remaining children.
void Graphic::OnBeforeTransformParentChanged()
{
    GraphicRegistry::UnregisterGraphicForCanvas(get_canvas(), this);
    LayoutRebuilder::MarkLayoutForRebuild(get_rectTransform());
}

void Graphic::OnTransformParentChanged()
{
    if (!nabrix::CallVirtual<&UIBehaviour::IsActive>(this))
        return;
    // Must come before the registration: get_canvas would otherwise return the old canvas as long
    // as it is alive, and the graphic would be filed under the wrong key.
    CacheCanvas();
    GraphicRegistry::RegisterGraphicForCanvas(get_canvas(), this);
    nabrix::CallVirtual<&Graphic::SetAllDirty>(this);
}

// Animation can write the fields without going through the setters, and the callback does not say
// which ones changed, so layout, vertices and material are all marked.
void Graphic::OnDidApplyAnimationProperties()
{
    nabrix::CallVirtual<&Graphic::SetAllDirty>(this);
}

// ---------------------------------------------------------------- GraphicRegistry

GraphicRegistry* GraphicRegistry::s_Instance;
GraphicRegistry::GraphicSet* GraphicRegistry::s_EmptyList;

NABRIX_DEFINE_CLASS(GraphicRegistry, System::Object, "VelmoEngine.UI", "VelmoEngine.UI", "GraphicRegistry")
{
    using R = GraphicRegistry;
    b.StaticField("s_Instance", &R::s_Instance, nabrix::kFieldAttrPrivate);
    b.StaticField("s_EmptyList", &R::s_EmptyList, nabrix::kFieldAttrPrivate | nabrix::kFieldAttrInitOnly);
    b.Field<&R::m_Graphics>("m_Graphics", nabrix::kFieldAttrPrivate | nabrix::kFieldAttrInitOnly);
    b.Constructor<&R::Ctor>();
    b.Method<&R::get_instance>("get_instance");
    b.Method<&R::RegisterGraphicForCanvas>("RegisterGraphicForCanvas");
    b.Method<&R::UnregisterGraphicForCanvas>("UnregisterGraphicForCanvas");
    b.Method<&R::GetGraphicsForCanvas>("GetGraphicsForCanvas");
}

void GraphicRegistry::Ctor()
{
    m_Graphics = nabrix::New<GraphicMap>();
}

nabrix::Ref<GraphicRegistry> GraphicRegistry::get_instance()
{
    if (s_Instance == nullptr)
        s_Instance = nabrix::New<GraphicRegistry>();
    return s_Instance;
}

// A graphic with no living canvas is left out of the registry. The canvas's set is made with its
// first graphic.
void GraphicRegistry::RegisterGraphicForCanvas(VelmoEngine::Canvas* c, Graphic* graphic)
{
    if (!Alive(c))
        return;
    GraphicMap* map = get_instance()->m_Graphics;
    GraphicSet* graphics = nullptr;
    if (!map->TryGetValue(c, graphics))
    {
        graphics = nabrix::New<GraphicSet>();
        map->Add(c, graphics);
    }
    graphics->Add(graphic);
}

void GraphicRegistry::UnregisterGraphicForCanvas(VelmoEngine::Canvas* c, Graphic* graphic)
{
    if (!Alive(c))
        return;
    GraphicSet* graphics = nullptr;
    // Only the graphic is removed. The set stays in the map, possibly empty, and is used again
    // when a graphic next registers under that canvas.
    if (get_instance()->m_Graphics->TryGetValue(c, graphics))
        graphics->Remove(graphic);
}

GraphicRegistry::GraphicSet* GraphicRegistry::GetGraphicsForCanvas(VelmoEngine::Canvas* canvas)
{
    GraphicSet* graphics = nullptr;
    if (get_instance()->m_Graphics->TryGetValue(canvas, graphics))
        return graphics;
    // One empty set is shared by every canvas that has no entry, so anything added to it would
    // show up for all of them. A canvas whose graphics have all left gets its own empty set above
    // instead.
    if (s_EmptyList == nullptr)
        s_EmptyList = nabrix::New<GraphicSet>();
    return s_EmptyList;
}
