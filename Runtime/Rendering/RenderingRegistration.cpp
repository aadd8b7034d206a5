#include "Runtime/Rendering/RenderingRegistration.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Meshes/DynamicBatching.h"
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

// The device's texgen queries: a fixed-function pass whose texture stages
// generate coordinates from positions or normals reads them in object
// space, which a batch (already in world space) no longer holds.
bool PassNeedsObjectSpaceTexGen(const VertexChannelBindings&)
{
    if (!IsGfxDevice())
        return false;
    const GfxDevice& device = GetGfxDevice();
    return device.IsPositionRequiredForAnyTexGen() || device.IsNormalRequiredForAnyTexGen();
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
    InstallDynamicBatchingTexGenQuery();
    InstallScriptImageFilterHooks();
    InstallAdditiveLightmapsStep();
    InstallCurrentCameraMatrices();
}

void InstallDynamicBatchingTexGenQuery()
{
    SetPassNeedsObjectSpaceTexGenFunction(&PassNeedsObjectSpaceTexGen);
}
