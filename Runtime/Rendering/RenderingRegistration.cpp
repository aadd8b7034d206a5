#include "Runtime/Rendering/RenderingRegistration.h"

void RegisterRendering(PlayerServices&)
{
    InstallScriptImageFilterHooks();
    InstallAdditiveLightmapsStep();
    InstallCurrentCameraMatrices();
}
