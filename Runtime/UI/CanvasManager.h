#pragma once
// CanvasManager: the owner of the list of root canvases (in drawing order)
// and of the renderers whose elements must be refreshed. Its frame hooks fit
// root canvases to the screen early in the frame; after the late update they
// place camera canvases, let the managed UI rebuild (will-render), and submit
// world and camera canvases to the render loop; after all cameras have
// rendered, they draw the overlay canvases.
#include <cstddef>
#include <map>
#include <vector>

class Camera;
namespace UI
{
class Canvas;
class CanvasRenderer;
} // namespace UI

class CanvasManager
{
public:
    // Made when the canvas class starts, with the player loop's hooks filled.
    static void Create();
    static void Destroy();

    void AddRootCanvas(UI::Canvas* canvas);
    void RemoveRootCanvas(UI::Canvas* canvas);
    int GetRenderOrder(UI::Canvas* canvas) const;
    void SortRootCanvases();
    const std::vector<UI::Canvas*>& GetRootCanvases() const { return m_RootCanvases; }

    void AddDirtyRenderer(UI::Canvas* canvas, UI::CanvasRenderer* renderer);
    void RemoveDirtyRenderer(UI::Canvas* canvas, UI::CanvasRenderer* renderer);
    void UpdateDirtyRenderers(UI::Canvas* canvas);

    void UpdateRootCanvasRects();
    void UpdateScreenSpaceCameraCanvases();
    void RenderOverlays();
    void RenderWorldSpaceCanvases();
    void RenderScreenSpaceCameraCanvases();
    void RenderCanvasesForCamera(Camera* camera);

private:
    // The renderers of one canvas waiting for their elements, each once
    // (a renderer knows its place; one taken out leaves a null).
    struct DirtyRenderers
    {
        std::vector<UI::CanvasRenderer*> renderers;
    };
    // Forgets the list's renderers' places (the list goes or is taken).
    static void Unlist(std::vector<UI::CanvasRenderer*>& renderers);
    // Start loading what renderer.UpdateElements() reads, some renderers
    // before it runs: the renderer's own fields; once those are in, its game
    // object and its elements (then the game object's component list and
    // its transform follow). Each reads only what the step before loaded
    // and changes nothing.
    static void PrefetchRendererFields(const UI::CanvasRenderer& renderer);
    static void PrefetchRendererTargets(const UI::CanvasRenderer& renderer);
    std::vector<UI::Canvas*> m_RootCanvases;
    std::map<UI::Canvas*, DirtyRenderers> m_DirtyRenderers;
    // The entry the last renderer was added to (renderers come canvas by
    // canvas, thousands a frame when a canvas moves).
    UI::Canvas* m_LastDirtyCanvas = nullptr;
    DirtyRenderers* m_LastDirty = nullptr;
};

// Null before the canvas class starts and after it is cleaned up.
CanvasManager* GetCanvasManager();
// Raises the managed Canvas.willRenderCanvases.
void SendWillRenderCanvases();
// Whether a goes before b among root canvases.
bool CompareRootCanvases(UI::Canvas* a, UI::Canvas* b);
