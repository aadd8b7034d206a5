/*
 * Keeps the cameras that may draw in two depth-ordered lists, one for cameras with a target
 * texture and one for those without, and renders both once per frame. A pass raises m_Rendering
 * while it walks its list, so additions and removals made by cameras or scripts land in pending
 * lists instead. When the pass ends it lowers the flag and replays them, removals first. The
 * off-screen pass runs before the on-screen one, so textures it fills are ready for cameras that
 * show them.
 */
#include "Runtime/Rendering/CameraRegistry.h"

#include "Runtime/Meshes/BaseRenderer.h"
#include "Runtime/Meshes/LineRenderer.h"
#include "Runtime/Player/BehaviourManager.h"
#include "Runtime/Rendering/Camera.h"
#include "Runtime/Rendering/CullingOutput.h"
#include "Runtime/Rendering/IntermediateRenderer.h"
#include "Runtime/Rendering/RenderingRegistration.h"
#include "Runtime/Scripting/RenderObjectList.h"
#include "Runtime/Scripting/ScriptBehaviour.h"

#include <algorithm>

namespace
{
CameraRegistry* g_CameraRegistry = nullptr;

Camera* ResolveCamera(int32_t instanceID)
{
    return PPtr<Camera>::FromInstanceID(instanceID).Dereference();
}

void Erase(std::vector<int32_t>& list, int32_t instanceID)
{
    // Drops every occurrence and keeps the order of the rest: erasing 3 from {3, 5, 3} leaves {5}.
    // An absent identifier changes nothing.
    list.erase(std::remove(list.begin(), list.end(), instanceID), list.end());
}

// Culls and renders one camera into a culling output made for it alone.
void CullAndRender(Camera* camera)
{
    CameraCullingOutput output;
    // Removals are deferred during a pass, so the list being walked can still name a camera that
    // has since been disabled.
    if (!camera->GetEnabled())
        return;
    camera->CullForRegistry(output);
    // Its own culling may have disabled it.
    if (camera->GetEnabled())
        camera->Render(output, 2);
}
} // namespace

void CreateCameraRegistry()
{
    if (g_CameraRegistry == nullptr)
        g_CameraRegistry = new CameraRegistry();
}

void ClearSceneIntermediateRenderers()
{
    GetSceneIntermediateRenderers().Clear(0);
}

void DestroyCameraRegistry()
{
    delete g_CameraRegistry;
    g_CameraRegistry = nullptr;
}

CameraRegistry* GetCameraRegistryPointer()
{
    return g_CameraRegistry;
}

CameraRegistry& GetCameraRegistry()
{
    // A call after DestroyCameraRegistry therefore builds a new, empty registry.
    CreateCameraRegistry();
    return *g_CameraRegistry;
}

void RenderAllCameras()
{
    if (g_CameraRegistry == nullptr)
        return;
    // Renderers seen in the frame before last but not in the last one are
    // told they became invisible before this frame's cameras look.
    GetRendererScene().NotifyInvisible();
    g_CameraRegistry->RenderOffscreenCameras();
    g_CameraRegistry->RenderCameras();
}

void CameraRegistry::Clear()
{
    // The window rectangle and viewport keep their values. Renderables are forgotten, not deleted,
    // because the map holds plain pointers.
    m_CurrentCamera = 0;
    m_OnScreen.clear();
    m_OffScreen.clear();
    m_PendingAdds.clear();
    m_PendingRemoves.clear();
    m_Renderables.clear();
}

void CameraRegistry::AddCamera(Camera* camera)
{
    if (camera != nullptr)
        AddNow(camera->GetInstanceID());
}

void CameraRegistry::AddNow(int32_t cameraID)
{
    if (m_Rendering)
    {
        // The latest request wins: an add cancels a waiting removal, and RemoveNow cancels a
        // waiting add, so no identifier waits in both lists.
        Erase(m_PendingRemoves, cameraID);
        m_PendingAdds.push_back(cameraID);
        return;
    }
    // Erasing from all lists first makes a second add a move, which is how a camera gets its new
    // place after its depth or target changes.
    Erase(m_PendingAdds, cameraID);
    Erase(m_PendingRemoves, cameraID);
    Erase(m_OnScreen, cameraID);
    Erase(m_OffScreen, cameraID);
    Camera* camera = ResolveCamera(cameraID);
    if (camera == nullptr)
        return;
    std::vector<int32_t>& list = camera->GetTargetTexture() != nullptr ? m_OffScreen : m_OnScreen;
    // After every camera of equal depth: the first added renders first.
    const float depth = camera->GetDepth();
    // With depths {0, 1, 1, 3}, a camera of depth 1 goes in just before the 3. Identifiers that no
    // longer resolve are stepped over.
    auto at = list.begin();
    for (; at != list.end(); ++at)
    {
        Camera* other = ResolveCamera(*at);
        if (other != nullptr && other->GetDepth() > depth)
            break;
    }
    list.insert(at, cameraID);
}

void CameraRegistry::RemoveCamera(Camera* camera)
{
    if (camera != nullptr)
        RemoveNow(camera->GetInstanceID());
}

void CameraRegistry::RemoveNow(int32_t cameraID)
{
    Erase(m_PendingAdds, cameraID);
    Erase(m_PendingRemoves, cameraID);
    if (m_Rendering)
        m_PendingRemoves.push_back(cameraID);
    else
    {
        Erase(m_OnScreen, cameraID);
        Erase(m_OffScreen, cameraID);
    }
    // The current camera falls back to the first on-screen one, or to 0 when there is none.
    if (m_CurrentCamera == cameraID)
        m_CurrentCamera = m_OnScreen.empty() ? 0 : m_OnScreen.front();
}

void CameraRegistry::ApplyPendingChanges()
{
    // Taken out first: removing and adding edit the pending lists.
    std::vector<int32_t> removes;
    removes.swap(m_PendingRemoves);
    for (int32_t id : removes)
        RemoveNow(id);
    std::vector<int32_t> adds;
    adds.swap(m_PendingAdds);
    for (int32_t id : adds)
        if (ResolveCamera(id) != nullptr)
            AddNow(id);
}

void CameraRegistry::RenderOffscreenCameras()
{
    m_Rendering = true;
    int savedViewport[4];
    // Each camera's SetupRender overwrites the registry's viewport, so the value from before this
    // pass is put back afterwards.
    std::copy(m_CurrentViewport, m_CurrentViewport + 4, savedViewport);
    for (size_t i = 0; i < m_OffScreen.size(); ++i)
    {
        Camera* camera = ResolveCamera(m_OffScreen[i]);
        m_CurrentCamera = camera != nullptr ? m_OffScreen[i] : 0;
        if (camera != nullptr)
            CullAndRender(camera);
        GetRendererScene().EndCameraRender();
    }
    std::copy(savedViewport, savedViewport + 4, m_CurrentViewport);
    // The flag must drop before the pending changes are applied, or they would only be queued
    // again. An on-screen camera added during this pass is in its list before RenderCameras
    // starts.
    m_Rendering = false;
    ApplyPendingChanges();
}

void CameraRegistry::RenderCameras()
{
    m_Rendering = true;
    RendererScene& scene = GetRendererScene();
    for (size_t i = 0; i < m_OnScreen.size(); ++i)
    {
        Camera* camera = ResolveCamera(m_OnScreen[i]);
        m_CurrentCamera = camera != nullptr ? m_OnScreen[i] : 0;
        if (camera != nullptr)
            CullAndRender(camera);
        // Removals scripts asked for while the camera culled and drew.
        scene.EndCameraRender();
    }
    m_Rendering = false;
    ApplyPendingChanges();
}

void CameraRegistry::SetWindowRect(const Rectf& rect)
{
    m_WindowRect = rect;
    // Only on-screen cameras whose aspect is implicit follow the window.
    for (int32_t id : m_OnScreen)
        if (Camera* camera = ResolveCamera(id))
            if (camera->IsAspectImplicit())
                camera->ResetAspect();
}

void CameraRegistry::SetCurrentViewport(const int viewport[4])
{
    std::copy(viewport, viewport + 4, m_CurrentViewport);
}

Camera* CameraRegistry::GetCurrentCamera() const
{
    return ResolveCamera(m_CurrentCamera);
}

void CameraRegistry::SetCurrentCamera(Camera* camera)
{
    m_CurrentCamera = camera != nullptr ? camera->GetInstanceID() : 0;
}

void CameraRegistry::AddRenderable(Renderable* renderable, int32_t queue)
{
    // A multimap inserts equal keys after the existing ones.
    m_Renderables.emplace(queue, renderable);
}

void CameraRegistry::RemoveRenderable(Renderable* renderable)
{
    // The queue is not known here and a renderable may be stored under several, so the whole map
    // is searched.
    for (auto it = m_Renderables.begin(); it != m_Renderables.end();)
        it = it->second == renderable ? m_Renderables.erase(it) : std::next(it);
}

std::vector<Camera*> CameraRegistry::GetAllCameras() const
{
    // Unresolved cameras stay in as nulls, which keeps the size equal to GetAllCamerasCount.
    std::vector<Camera*> result;
    result.reserve(m_OnScreen.size() + m_OffScreen.size());
    for (int32_t id : m_OnScreen)
        result.push_back(ResolveCamera(id));
    for (int32_t id : m_OffScreen)
        result.push_back(ResolveCamera(id));
    return result;
}

namespace
{
bool CurrentCameraMatrices(Matrix4x4f& worldToCamera, Matrix4x4f& cameraToWorld)
{
    CameraRegistry* registry = GetCameraRegistryPointer();
    Camera* camera = registry != nullptr ? registry->GetCurrentCamera() : nullptr;
    // Both output matrices are left untouched when there is no current camera.
    if (camera == nullptr)
        return false;
    worldToCamera = camera->GetWorldToCameraMatrix();
    cameraToWorld = camera->GetCameraToWorldMatrix();
    return true;
}
} // namespace

void InstallCurrentCameraMatrices()
{
    LineRenderer::SetCurrentCameraMatrices(&CurrentCameraMatrices);
}
