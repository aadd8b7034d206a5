#pragma once
// The engine's one list of the cameras that may render, and the state that
// belongs to the screen as a whole (window rect, the last pixel viewport set
// up, the current camera). Cameras are kept as instance identifiers: one that
// no longer resolves is skipped. Changes made while a render operation runs
// are deferred so that the lists never change under an iteration.
#include "Runtime/Math/Rect.h"

#include <cstdint>
#include <map>
#include <vector>

class Camera;
struct CameraCullingOutput;

// Something drawn at a render-queue position by the render paths.
class Renderable
{
public:
    virtual ~Renderable() = default;
    virtual void RenderRenderable(const CameraCullingOutput& cullingOutput) = 0;
};

class CameraRegistry
{
public:
    void AddCamera(Camera* camera);
    void RemoveCamera(Camera* camera);

    // Once per frame, in this order.
    void RenderOffscreenCameras();
    void RenderCameras();
    void ApplyPendingChanges();

    void SetWindowRect(const Rectf& rect);
    const Rectf& GetWindowRect() const { return m_WindowRect; }
    const int* GetCurrentViewport() const { return m_CurrentViewport; }
    void SetCurrentViewport(const int viewport[4]);

    Camera* GetCurrentCamera() const;
    int32_t GetCurrentCameraID() const { return m_CurrentCamera; }
    void SetCurrentCamera(Camera* camera);

    void AddRenderable(Renderable* renderable, int32_t queue);
    void RemoveRenderable(Renderable* renderable);
    // Ascending queue; equal queues in insertion order.
    const std::multimap<int32_t, Renderable*>& GetRenderables() const { return m_Renderables; }

    // On-screen then off-screen cameras, each in list order; null for an
    // identifier that no longer resolves.
    int GetAllCamerasCount() const { return int(m_OnScreen.size() + m_OffScreen.size()); }
    std::vector<Camera*> GetAllCameras() const;

    const std::vector<int32_t>& GetOnScreenCameraIDs() const { return m_OnScreen; }
    const std::vector<int32_t>& GetOffScreenCameraIDs() const { return m_OffScreen; }
    bool IsRendering() const { return m_Rendering; }
    void Clear();

private:
    void AddNow(int32_t cameraID);
    void RemoveNow(int32_t cameraID);

    int32_t m_CurrentCamera = 0;
    std::vector<int32_t> m_OnScreen;
    std::vector<int32_t> m_OffScreen;
    std::vector<int32_t> m_PendingAdds;
    std::vector<int32_t> m_PendingRemoves;
    bool m_Rendering = false;
    Rectf m_WindowRect{0, 0, 128, 128};
    int m_CurrentViewport[4] = {0, 0, 128, 128};
    std::multimap<int32_t, Renderable*> m_Renderables;
};

void CreateCameraRegistry();
void DestroyCameraRegistry();
// Null before CreateCameraRegistry and after DestroyCameraRegistry.
CameraRegistry* GetCameraRegistryPointer();
CameraRegistry& GetCameraRegistry();

// The rendering step of the player's frame: the renderer scene's
// invisibility notifications, then off-screen and on-screen cameras.
void RenderAllCameras();
// After the frame is presented: the one-frame renderers are deleted.
void ClearSceneIntermediateRenderers();
