/*
 * Keeps one global manager and connects it to the player loop through plain hook functions.
 * Renderers queue themselves per canvas with AddDirtyRenderer, and UpdateDirtyRenderers later
 * takes a canvas's whole queue and lets each renderer rewrite its elements. The drawing methods
 * set the global depth test, then walk the root canvases and pick those of the mode they serve.
 * Queue entries are cross-linked: a renderer stores its canvas and index, so whatever drops a
 * queue must also reset those fields.
 */
#include "Runtime/UI/CanvasManager.h"
#include "Runtime/UI/UIRegistration.h"

#include "Runtime/Core/RuntimeModules.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/PropertySheet.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Rendering/Camera.h"
#include "Runtime/Rendering/CameraRegistry.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasRenderer.h"

#include <algorithm>

namespace
{
CanvasManager* g_CanvasManager = nullptr;

// Compare functions of the engine's numbering.
constexpr float kCompareLessEqual = 4;
constexpr float kCompareAlways = 8;

void SetGUIZTestMode(float mode)
{
    // The value is a global shader property that stays until the next call, so each drawing method
    // sets its own before it touches a canvas.
    if (Vexil::PropertySheet* sheet = GetGlobalPropertySheet())
        sheet->SetFloat(FastPropertyName::FromString("velmo_GUIZTestMode"), mode);
}

// Overlay canvases first, then camera canvases, then world canvases: any
// fixed order of the modes will do, as each hook takes one mode only.
int ModeRank(int mode)
{
    return mode;
}

// The hooks look the manager up on each call, because they are installed separately from its
// creation; before Create and after Destroy they do nothing.
void HookUpdateRootCanvasRects()
{
    if (CanvasManager* m = GetCanvasManager())
        m->UpdateRootCanvasRects();
}
void HookUpdateScreenSpaceCameraCanvases()
{
    if (CanvasManager* m = GetCanvasManager())
        m->UpdateScreenSpaceCameraCanvases();
}
void HookSendWillRenderCanvases()
{
    // The manager only serves as the sign that the UI is running; the send itself does not use it.
    if (GetCanvasManager() != nullptr)
        SendWillRenderCanvases();
}
void HookRenderWorldSpaceCanvases()
{
    if (CanvasManager* m = GetCanvasManager())
        m->RenderWorldSpaceCanvases();
}
void HookRenderScreenSpaceCameraCanvases()
{
    if (CanvasManager* m = GetCanvasManager())
        m->RenderScreenSpaceCameraCanvases();
}
void HookRenderCanvasesForCamera(Camera* camera)
{
    if (CanvasManager* m = GetCanvasManager())
        m->RenderCanvasesForCamera(camera);
}
void HookRenderOverlays()
{
    if (CanvasManager* m = GetCanvasManager())
        m->RenderOverlays();
}
} // namespace

CanvasManager* GetCanvasManager()
{
    return g_CanvasManager;
}

void CanvasManager::Create()
{
    // A second call keeps the existing manager, with its lists.
    if (g_CanvasManager == nullptr)
        g_CanvasManager = new CanvasManager();
}

void RegisterUI(PlayerServices&)
{
    // The classes come with the engine's class list; the canvas manager is
    // made by the canvas class's initialisation.
    SetBuiltinModuleRegistration(BuiltinModule::kUI, [] { RegisterRuntimeModule({nullptr, nullptr}); });
    PlayerLoopCallbacks& hooks = GetPlayerLoopCallbacks();
    hooks.CanvasBeginFrame = &HookUpdateRootCanvasRects;
    hooks.CanvasPrepareCameraCanvases = &HookUpdateScreenSpaceCameraCanvases;
    hooks.CanvasSendWillRender = &HookSendWillRenderCanvases;
    hooks.CanvasUpdateWorldCanvases = &HookRenderWorldSpaceCanvases;
    hooks.CanvasUpdateCameraCanvases = &HookRenderScreenSpaceCameraCanvases;
    hooks.CanvasRenderOverlays = &HookRenderOverlays;
    hooks.CanvasRenderForCamera = &HookRenderCanvasesForCamera;
}

void CanvasManager::Destroy()
{
    if (g_CanvasManager != nullptr)
    {
        // Renderers can outlive the manager. One that still believed it was listed would be turned
        // away by AddDirtyRenderer under a later manager, and never be updated.
        for (auto& entry : g_CanvasManager->m_DirtyRenderers)
            Unlist(entry.second.renderers);
    }
    delete g_CanvasManager;
    g_CanvasManager = nullptr;
}

// A strict ordering, as the sort requires: equal canvases answer false both ways round.
bool CompareRootCanvases(UI::Canvas* a, UI::Canvas* b)
{
    const int ma = a->GetRenderMode();
    const int mb = b->GetRenderMode();
    if (ma != mb)
        return ModeRank(ma) < ModeRank(mb);
    // Larger plane distances come first, so a canvas at 100 is submitted before one at 10 and the
    // nearer one follows it.
    if (ma == UI::kRenderModeCamera)
        return a->GetPlaneDistance() > b->GetPlaneDistance();
    if (ma == UI::kRenderModeOverlay)
        return a->GetSortingOrder() < b->GetSortingOrder();
    // Canvases of other modes count as equal and keep the order they already had.
    return false;
}

void CanvasManager::AddRootCanvas(UI::Canvas* canvas)
{
    if (canvas->GetRenderMode() == UI::kRenderModeOverlay)
    {
        for (auto it = m_RootCanvases.begin(); it != m_RootCanvases.end(); ++it)
        {
            // Strictly greater, so equal orders stay in the order they were added: into 0, 5, 9 a
            // new 5 goes between the old 5 and the 9. The insertion invalidates the iterator,
            // hence the immediate return.
            if ((*it)->GetSortingOrder() > canvas->GetSortingOrder())
            {
                m_RootCanvases.insert(it, canvas);
                return;
            }
        }
    }
    // Reached by an overlay canvas that no entry outranks, and by canvases of the other modes,
    // whose place is settled only by SortRootCanvases.
    m_RootCanvases.push_back(canvas);
}

void CanvasManager::RemoveRootCanvas(UI::Canvas* canvas)
{
    auto it = std::find(m_RootCanvases.begin(), m_RootCanvases.end(), canvas);
    if (it != m_RootCanvases.end())
        m_RootCanvases.erase(it);
    // Done even if the canvas was not among the roots, since the queues are keyed by whichever
    // canvas a renderer belongs to.
    auto dirty = m_DirtyRenderers.find(canvas);
    if (dirty != m_DirtyRenderers.end())
    {
        Unlist(dirty->second.renderers);
        m_DirtyRenderers.erase(dirty);
    }
    // The cached pointer leads into the map entry just erased. Left in place, it would also match
    // a new canvas allocated at the same address and send its renderers to freed memory.
    if (m_LastDirtyCanvas == canvas)
    {
        m_LastDirtyCanvas = nullptr;
        m_LastDirty = nullptr;
    }
}

int CanvasManager::GetRenderOrder(UI::Canvas* canvas) const
{
    auto it = std::find(m_RootCanvases.begin(), m_RootCanvases.end(), canvas);
    // Counts from 0; a canvas that is not in the list gives the size of the list.
    return int(it - m_RootCanvases.begin());
}

void CanvasManager::SortRootCanvases()
{
    // Stability matters because the comparison leaves ties, which would otherwise change places
    // from one sort to the next.
    std::stable_sort(m_RootCanvases.begin(), m_RootCanvases.end(), &CompareRootCanvases);
}

void CanvasManager::Unlist(std::vector<UI::CanvasRenderer*>& renderers)
{
    for (UI::CanvasRenderer* renderer : renderers)
    {
        // Nulls are the gaps left by RemoveDirtyRenderer. The vector itself is not changed; the
        // caller disposes of it.
        if (renderer != nullptr)
        {
            renderer->m_DirtyListCanvas = nullptr;
            renderer->m_DirtyListIndex = -1;
        }
    }
}

void CanvasManager::AddDirtyRenderer(UI::Canvas* canvas, UI::CanvasRenderer* renderer)
{
    // This check keeps a renderer from being queued twice, without searching the list.
    if (canvas == nullptr || renderer->m_DirtyListCanvas == canvas)
        return;
    // Listed with another canvas: it moves to this one's list.
    if (renderer->m_DirtyListCanvas != nullptr)
        RemoveDirtyRenderer(renderer->m_DirtyListCanvas, renderer);
    // Entries of a std::map do not move when others are added, so the cached pointer holds until
    // its own entry is erased. A canvas without an entry gets an empty one here.
    if (canvas != m_LastDirtyCanvas)
    {
        m_LastDirty = &m_DirtyRenderers[canvas];
        m_LastDirtyCanvas = canvas;
    }
    std::vector<UI::CanvasRenderer*>& renderers = m_LastDirty->renderers;
    renderer->m_DirtyListCanvas = canvas;
    // Taken before the push, the size is the index the renderer is about to get.
    renderer->m_DirtyListIndex = int32_t(renderers.size());
    renderers.push_back(renderer);
}

void CanvasManager::RemoveDirtyRenderer(UI::Canvas* canvas, UI::CanvasRenderer* renderer)
{
    if (canvas == nullptr || renderer->m_DirtyListCanvas != canvas)
        return;
    auto it = m_DirtyRenderers.find(canvas);
    if (it != m_DirtyRenderers.end())
    {
        std::vector<UI::CanvasRenderer*>& renderers = it->second.renderers;
        const size_t at = size_t(renderer->m_DirtyListIndex);
        // A gap is left instead of erasing, so the other stored indices stay right: removing B
        // from A, B, C leaves A, null, C, and C is still at 2. An index of -1 turns into a huge
        // size_t and fails the bounds test.
        if (at < renderers.size() && renderers[at] == renderer)
            renderers[at] = nullptr;
    }
    renderer->m_DirtyListCanvas = nullptr;
    renderer->m_DirtyListIndex = -1;
}

namespace
{
__attribute__((always_inline)) inline void PrefetchSlotElement(const UI::ElementSlot& slot)
{
    // Slots may be in no list, and the index is checked before an element's address is formed from
    // it.
    if (slot.list == nullptr || slot.elementIndex < 0 ||
        size_t(slot.elementIndex) >= slot.list->elements.size())
        return;
    const UI::RenderElement& e = slot.list->elements[size_t(slot.elementIndex)];
    // What a move writes: the matrix, the bounds and the rect.
    __builtin_prefetch(&e.matrix);
    __builtin_prefetch(&e.canvasRect);
}
} // namespace

// Inlined in the loop: a call whose only effect is a prefetch may be dropped.
__attribute__((always_inline)) inline void
CanvasManager::PrefetchRendererFields(const UI::CanvasRenderer& renderer)
{
    // The owner link, the bits and slots, and the kept axes.
    const char* keptAxes = reinterpret_cast<const char*>(&renderer.m_KeptAxes);
    __builtin_prefetch(&renderer);
    __builtin_prefetch(&renderer.m_DirtyBits);
    __builtin_prefetch(&renderer.m_MaskPopSlot);
    __builtin_prefetch(&renderer.m_OwnTransformStamp);
    __builtin_prefetch(keptAxes);
    __builtin_prefetch(keptAxes + 64);
    // The last byte, so that the cache line holding the tail is fetched however the block is
    // aligned.
    __builtin_prefetch(keptAxes + sizeof(renderer.m_KeptAxes) - 1);
}

__attribute__((always_inline)) inline void
CanvasManager::PrefetchRendererTargets(const UI::CanvasRenderer& renderer)
{
    if (const Velmo::GameObject* go = renderer.GetGameObjectIfResolved())
        go->PrefetchFields();
    PrefetchSlotElement(renderer.m_MainSlot);
    PrefetchSlotElement(renderer.m_MaskPopSlot);
}

void CanvasManager::UpdateDirtyRenderers(UI::Canvas* canvas)
{
    auto it = m_DirtyRenderers.find(canvas);
    if (it == m_DirtyRenderers.end())
        return;
    // A renderer may register again while applying: the list is taken
    // first, and its renderers are unlisted before any applies.
    std::vector<UI::CanvasRenderer*> renderers;
    // The map keeps an empty list for this canvas, so a renderer that marks itself during its
    // update is queued there and waits for the next call.
    renderers.swap(it->second.renderers);
    Unlist(renderers);
    // A long list reaches renderers, game objects and transforms scattered
    // in memory: each step of what an update reads is started some
    // renderers ahead, each from what the step before it loaded.
    const size_t count = renderers.size();
    // The distances 16, 10, 6 and 3 are stages of one pipeline. Renderer 16 has its fields fetched
    // at i = 0, its targets at 6, its transform or component list at 10, its head component if
    // needed at 13, and is updated at 16. The first renderers miss the early stages, which costs
    // only time. A smaller gap between stages would read data still on its way.
    for (size_t i = 0; i < count; ++i)
    {
        if (i + 16 < count && renderers[i + 16] != nullptr)
            PrefetchRendererFields(*renderers[i + 16]);
        if (i + 10 < count && renderers[i + 10] != nullptr)
            PrefetchRendererTargets(*renderers[i + 10]);
        // The transform: kept by the renderer, or found through the game
        // object's component list.
        if (i + 6 < count && renderers[i + 6] != nullptr)
        {
            const UI::CanvasRenderer& ahead = *renderers[i + 6];
            // The kept transform pointer counts only while its stamp matches the current one;
            // otherwise the transform must be reached through the game object again.
            if (ahead.m_OwnTransformStamp == MessageReceiversStamp() && ahead.m_OwnTransform != nullptr)
            {
                const char* own = reinterpret_cast<const char*>(ahead.m_OwnTransform);
                __builtin_prefetch(own);
                __builtin_prefetch(own + 64);
                __builtin_prefetch(own + 128);
            }
            else if (const Velmo::GameObject* go = ahead.GetGameObjectIfResolved())
                go->PrefetchComponentList();
        }
        if (i + 3 < count && renderers[i + 3] != nullptr)
        {
            const UI::CanvasRenderer& ahead = *renderers[i + 3];
            if (ahead.m_OwnTransformStamp != MessageReceiversStamp())
            {
                if (const Velmo::GameObject* go = ahead.GetGameObjectIfResolved())
                    go->PrefetchHeadComponent();
            }
        }
        if (UI::CanvasRenderer* renderer = renderers[i])
            renderer->UpdateElements();
    }
    // The storage serves the next frame's list.
    it = m_DirtyRenderers.find(canvas);
    // Looked up again because the updates may have changed the map since. If renderers have queued
    // themselves meanwhile, their list stays and the old storage is simply freed.
    if (it != m_DirtyRenderers.end() && it->second.renderers.empty())
    {
        // Clearing keeps the capacity, which is what makes handing the vector back worthwhile.
        renderers.clear();
        it->second.renderers.swap(renderers);
    }
}

void CanvasManager::UpdateRootCanvasRects()
{
    // A copy, because a canvas added or removed during the walk would invalidate iterators into
    // the member; the change shows from the next walk on. The other walks over the roots do the
    // same.
    const std::vector<UI::Canvas*> roots = m_RootCanvases;
    for (UI::Canvas* canvas : roots)
        canvas->UpdateCanvasRectTransform(false);
}

void CanvasManager::UpdateScreenSpaceCameraCanvases()
{
    const std::vector<UI::Canvas*> roots = m_RootCanvases;
    for (UI::Canvas* canvas : roots)
    {
        if (canvas->GetRenderMode() == UI::kRenderModeCamera)
            canvas->UpdateCameraCanvasTransform();
    }
}

void CanvasManager::RenderOverlays()
{
    if (!IsGfxDevice())
        return;
    GfxDevice& device = GetGfxDevice();
    // The overlays cover the whole window, whatever viewport was set before; without a registry
    // that viewport stays.
    if (CameraRegistry* registry = GetCameraRegistryPointer())
    {
        // OpenGL ES targets share the window's orientation: nothing to flip.
        const RectInt r = RoundRectToPixels(registry->GetWindowRect());
        device.SetViewport(r.x, r.y, r.width, r.height);
    }
    // Overlays are drawn whatever depth the cameras left behind.
    SetGUIZTestMode(kCompareAlways);
    const std::vector<UI::Canvas*> roots = m_RootCanvases;
    for (UI::Canvas* canvas : roots)
    {
        if (canvas->GetRenderMode() == UI::kRenderModeOverlay)
            canvas->RenderOverlay();
    }
}

void CanvasManager::RenderWorldSpaceCanvases()
{
    SetGUIZTestMode(kCompareLessEqual);
    // One counter starts at 0 for each pass and is handed to every canvas the pass submits.
    int counter = 0;
    const std::vector<UI::Canvas*> roots = m_RootCanvases;
    for (UI::Canvas* canvas : roots)
    {
        // No camera is named for these canvases, unlike in RenderCanvasesForCamera, which submits
        // them for one camera.
        if (canvas->GetRenderMode() == UI::kRenderModeWorldSpace)
            canvas->AddIntermediateRenderers(nullptr, counter, false);
    }
}

void CanvasManager::RenderScreenSpaceCameraCanvases()
{
    SetGUIZTestMode(kCompareLessEqual);
    int counter = 0;
    const std::vector<UI::Canvas*> roots = m_RootCanvases;
    for (UI::Canvas* canvas : roots)
    {
        if (canvas->GetRenderMode() == UI::kRenderModeCamera)
            canvas->AddIntermediateRenderers(canvas->GetRootCanvas().GetCamera(), counter, false);
    }
}

void CanvasManager::RenderCanvasesForCamera(Camera* camera)
{
    SetGUIZTestMode(kCompareLessEqual);
    int counter = 0;
    const std::vector<UI::Canvas*> roots = m_RootCanvases;
    for (UI::Canvas* canvas : roots)
    {
        const int mode = canvas->GetRenderMode();
        // World canvases go to any camera, camera canvases only to the one their root canvas
        // names. Overlay canvases match neither case and are left to RenderOverlays.
        if (mode == UI::kRenderModeWorldSpace ||
            (mode == UI::kRenderModeCamera && canvas->GetRootCanvas().GetCamera() == camera))
            canvas->AddIntermediateRenderers(camera, counter, false);
    }
}

void SendWillRenderCanvases()
{
    if (GetScriptingManager() == nullptr)
        return;
    ScriptingInvocation invocation;
    invocation.ConstructByNames("VelmoEngine.dll", "VelmoEngine", "Canvas", "SendWillRenderCanvases");
    // The method is looked up by name on each call; if it is not found, the event is skipped.
    if (invocation.method != nullptr)
        invocation.Invoke();
}
