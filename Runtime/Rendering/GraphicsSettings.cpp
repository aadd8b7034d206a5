/*
 * Ties the camera registry's creation and destruction to static class hooks, so neither needs a
 * settings object. The instance side only looks the manager up in its slot and transfers the
 * shader list after the base class's data.
 */
#include "Runtime/Rendering/GraphicsSettings.h"

#include "Runtime/Objects/EngineClassList.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Rendering/CameraRegistry.h"
#include "Runtime/Serialization/TransferFunctions.h"
#include "Runtime/Shaders/Shader.h"

GraphicsSettings::GraphicsSettings(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode) {}

void GraphicsSettings::InitializeClass()
{
    // HaloManager::AwakeAfterLoad adds itself to this registry and skips that step when there is
    // none.
    CreateCameraRegistry();
}

void GraphicsSettings::CleanupClass()
{
    DestroyCameraRegistry();
}

void GraphicsSettings::Reset()
{
    Super::Reset();
}

GraphicsSettings* GetGraphicsSettings()
{
    return ObjectCast<GraphicsSettings>(GetManagerFromSlot(kGraphicsSettingsSlot));
}

template <class TransferFunction> void GraphicsSettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    TRANSFER(m_AlwaysIncludedShaders);
}

VELMO_IMPLEMENT_OBJECT_SERIALIZE(GraphicsSettings)
VELMO_CLASS_PREREGISTRATION(GraphicsSettings,
                            GraphicsSettings::PreRegister(&GraphicsSettings::InitializeClass, nullptr,
                                                          &GraphicsSettings::CleanupClass))
