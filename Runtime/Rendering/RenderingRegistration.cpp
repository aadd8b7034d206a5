#include "Runtime/Rendering/RenderingRegistration.h"

#include "Runtime/Meshes/Renderer.h"
#include "Runtime/Meshes/SkinnedMeshRenderer.h"
#include "Runtime/Player/PlayerServices.h"
#include "Runtime/Rendering/CameraRegistry.h"
#include "Runtime/Rendering/RenderSettings.h"
#include "Runtime/Shaders/Procedural/ProceduralGenerationQueue.h"

namespace
{
void RenderCamerasOfFrame()
{
    ApplyRenderSettingsForFrame();
    RenderAllCameras();
}

} // namespace

void RegisterRendering(PlayerServices& services)
{
    // Nothing without a procedural generation queue, which the player does
    // not create.
    FillSlot(services.updateProceduralTextures, &UpdateProceduralGenerationQueueForFrame);
    FillSlot(services.applyRendererSceneChanges, &Renderer::UpdateQueuedRenderers);
    FillSlot(services.runSkinning, &RunSkinningForRenderPass);
    FillSlot(services.renderCameras, &RenderCamerasOfFrame);
    FillSlot(services.resetRendererSceneFrameData, &ClearSceneIntermediateRenderers);
    InstallScriptImageFilterHooks();
    InstallAdditiveLightmapsStep();
    InstallCurrentCameraMatrices();
}
