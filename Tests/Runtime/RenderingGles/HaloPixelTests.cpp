// Light halos drawn by a camera on Mesa through the OpenGL ES 3.0 device,
// compared with a reference image under Tests/Fixtures/Rendering
// (regenerate with VELMO_UPDATE_REFERENCES=1 and look at it). The camera
// stands at z = -10 looking down +z; halos of size 2 sit at view depths
// -6 (full colour), -3 (faded to 129/256) and -1.9 (not drawn).
#include "Runtime/Core/MainThread.h"
#include "Runtime/Meshes/BaseRenderer.h"
#include "Runtime/Objects/ComponentRequirement.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Platform/iOS/EntryPoints/EngineStartup.h"
#include "Runtime/Rendering/Camera.h"
#include "Runtime/Rendering/CameraRegistry.h"
#include "Runtime/Rendering/HaloManager.h"
#include "Runtime/Rendering/Light.h"
#include "Runtime/Rendering/RenderSettings.h"
#include "Runtime/Shaders/Shader.h"
#include "Tests/Runtime/GfxDeviceGles/Gles3DeviceFixture.h"
#include "Tests/Support/EngineClassesForTesting.h"
#include "Tests/Support/ImageCompare.h"
#include "Tests/Support/TestGameObjects.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Renders three lamps' halos with one camera and compares the frame with a stored picture. SetUp
// starts the engine classes and puts a halo manager and render settings into their manager slots,
// so both are in place before a test makes its lamps. The lamps reach the manager through their
// Light components, and RenderAllCameras then draws into the fixture's colour and depth targets.
// TearDown empties the slots, deletes both objects and shuts the engine down before the device
// goes.
class HaloPixels : public Gles3DeviceFixture
{
protected:
    void SetUp() override
    {
        Gles3DeviceFixture::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so it has to be asked
        // for here before the engine starts without a device.
        if (HasFatalFailure())
            return;
        SetCurrentThreadAsMainThread();
        StartAllEngineClasses();
        InitializeShaderSystem();
        ResetTransforms();
        m_Halos = Object::Produce<HaloManager>(kMemBaseObjectId);
        SetManagerInSlot(kHaloManagerSlot, m_Halos);
        m_Halos->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwake);
        m_Settings = Object::Produce<RenderSettings>(kMemBaseObjectId);
        m_Settings->Reset();
        SetManagerInSlot(kRenderSettingsSlot, m_Settings);
        m_Settings->ApplyHaloTexture();
    }
    void TearDown() override
    {
        // The slots are emptied before the deletes, so that no slot is left holding a pointer to a
        // deleted object.
        SetManagerInSlot(kHaloManagerSlot, nullptr);
        SetManagerInSlot(kRenderSettingsSlot, nullptr);
        Object::Delete(m_Halos);
        Object::Delete(m_Settings);
        CleanupEngine();
        ShutdownShaderSystem();
        GetRendererScene().Clear();
        Gles3DeviceFixture::TearDown();
    }

    void MakeCamera()
    {
        Velmo::GameObject* go = MakeTestGameObject("camera", true);
        go->GetTransform()->SetLocalPosition(Vector3f(0, 0, -10));
        auto* camera = static_cast<Camera*>(AddComponent(*go, Camera::kClassID, nullptr, nullptr));
        camera->SetClearFlags(kCameraClearSolidColor);
        camera->SetBackgroundColor(ColorRGBAf(0, 0, 0, 1));
        camera->SetTargetBuffers(nullptr, 1, &m_Color, m_Depth);
    }

    // A point light of range 4 (halo size 2 at strength 0.5).
    void MakeLamp(const Vector3f& position, const ColorRGBAf& color)
    {
        Velmo::GameObject* go = MakeTestGameObject("lamp", true);
        go->GetTransform()->SetLocalPosition(position);
        auto* light = static_cast<Light*>(AddComponent(*go, Light::kClassID, nullptr, nullptr));
        light->SetColor(color);
        light->SetRange(4);
        light->SetDrawHalo(true);
    }

    HaloManager* m_Halos = nullptr;
    RenderSettings* m_Settings = nullptr;
};

TEST_F(HaloPixels, HalosAtTheirViewDepths)
{
    MakeCamera();
    // View depth is the camera's z less the lamp's: -10 - (-4) = -6 here, -10 - (-7) = -3 for the
    // next lamp and -10 - (-8.1) = -1.9 for the last.
    MakeLamp(Vector3f(-1.5f, 1.5f, -4), ColorRGBAf(1, 0.2f, 0.2f, 1));
    MakeLamp(Vector3f(1.2f, -0.8f, -7), ColorRGBAf(0.2f, 1, 0.2f, 1));
    MakeLamp(Vector3f(0, 0, -8.1f), ColorRGBAf(1, 1, 1, 1));
    // The undrawn lamp counts too: its absence from the picture then comes from its depth and not
    // from a halo that was never registered.
    ASSERT_EQ(m_Halos->GetHalos().size(), 3u);
    RenderAllCameras();
    const std::vector<uint8_t> pixels = ReadTarget();
    EXPECT_TRUE(MatchesReferenceImage("Rendering/halos.png", pixels.data(), kSize, kSize, 2));
}
} // namespace
