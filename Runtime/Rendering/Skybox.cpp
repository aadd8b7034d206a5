/*
 * Draws a cube around the camera as its background. RenderCameraSkybox acts just for cameras whose
 * clear flags ask for a skybox, gets the material from GetCameraSkyboxMaterial and hands it to
 * DrawSkybox, which accepts null and then draws nothing. DrawSkybox replaces the device's world
 * and projection matrices for its own draws but relies on the view matrix already set there, so
 * the camera's view must be on the device before the call. The Skybox component itself only stores
 * a material reference that overrides the one in the render settings.
 */
#include "Runtime/Rendering/Skybox.h"

#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/VertexBuffers.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Objects/EngineClassList.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Rendering/Camera.h"
#include "Runtime/Rendering/RenderSettings.h"
#include "Runtime/Serialization/TransferFunctions.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ParsedShader.h"
#include "Runtime/Shaders/Shader.h"

#include <cstring>

namespace
{
// Six faces of four (x, y, z, u, v) vertices; pass i of a six-pass skybox
// draws face i.
const float kFaces[6][4][5] = {
    {{-1, 1, 1, 0, 1}, {1, 1, 1, 1, 1}, {1, -1, 1, 1, 0}, {-1, -1, 1, 0, 0}},
    {{1, 1, -1, 0, 1}, {-1, 1, -1, 1, 1}, {-1, -1, -1, 1, 0}, {1, -1, -1, 0, 0}},
    {{1, 1, 1, 0, 1}, {1, 1, -1, 1, 1}, {1, -1, -1, 1, 0}, {1, -1, 1, 0, 0}},
    {{-1, 1, -1, 0, 1}, {-1, 1, 1, 1, 1}, {-1, -1, 1, 1, 0}, {-1, -1, -1, 0, 0}},
    {{-1, 1, -1, 0, 1}, {1, 1, -1, 1, 1}, {1, 1, 1, 1, 0}, {-1, 1, 1, 0, 0}},
    {{-1, -1, 1, 0, 1}, {1, -1, 1, 1, 1}, {1, -1, -1, 1, 0}, {-1, -1, -1, 0, 0}},
};

// The device's matrices, put back when the scope ends.
class SavedDeviceMatrices
{
public:
    explicit SavedDeviceMatrices(GfxDevice& device) : m_Device(device)
    {
        device.GetWorldMatrix(m_World);
        device.GetViewMatrix(m_View);
        device.GetProjectionMatrix(m_Projection);
    }
    ~SavedDeviceMatrices()
    {
        m_Device.SetProjectionMatrix(m_Projection);
        m_Device.SetViewMatrix(m_View);
        m_Device.SetWorldMatrix(m_World);
    }
    // A copy would write the matrices back a second time, at the end of its own scope.
    SavedDeviceMatrices(const SavedDeviceMatrices&) = delete;
    SavedDeviceMatrices& operator=(const SavedDeviceMatrices&) = delete;

private:
    GfxDevice& m_Device;
    float m_World[16], m_View[16], m_Projection[16];
};

// Depth of the far plane at infinity: the cube's depth approaches but never
// reaches 1.
void PushFarPlaneToInfinity(Matrix4x4f& projection, float nearPlane)
{
    // With w = -z, a point at distance d gets depth 0.999999 - 1.999999 * nearPlane / d: -1 at d =
    // nearPlane, rising towards 0.999999 with distance.
    projection.Get(2, 2) = -0.999999f;
    projection.Get(3, 2) = -1.0f;
    projection.Get(2, 3) = -1.999999f * nearPlane;
}
} // namespace

Skybox::Skybox(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode) {}

void Skybox::Reset()
{
    Super::Reset();
}

Material* Skybox::GetMaterial() const
{
    return m_CustomSkybox.Dereference();
}

void Skybox::SetMaterial(Material* material)
{
    m_CustomSkybox = PPtr<Material>(material);
}

void DrawSkybox(Material* material, Camera& camera)
{
    if (material == nullptr || !IsGfxDevice())
        return;
    Shader* shader = material->GetShader();
    // GetSubShader is called below without another check, so a shader with no subshaders has to
    // stop here.
    if (shader == nullptr || shader->GetParsedShader() == nullptr ||
        shader->GetParsedShader()->GetSubShaderCount() == 0)
        return;
    GfxDevice& device = GetGfxDevice();
    // Constructed after the early exits and before the first matrix change; its destructor also
    // covers the return in the six-pass branch.
    SavedDeviceMatrices saved(device);

    const Matrix4x4f cameraToWorld = camera.GetCameraToWorldMatrix();
    const Vector3f position(cameraToWorld.Get(0, 3), cameraToWorld.Get(1, 3), cameraToWorld.Get(2, 3));
    const float farPlane = camera.GetFar();
    const float nearPlane = camera.GetNear() * 0.01f;
    Matrix4x4f translate, scale;
    translate.SetTranslate(position);
    // The faces lie ten times beyond the camera's far plane: with far = 1000 they are 10000 units
    // away. The camera's usual projection would clip them, the one built below does not.
    const float size = farPlane * 10.0f;
    scale.SetScale(Vector3f(size, size, size));
    // Scales first, then moves, so the cube stays centred on the camera and moving the camera
    // never brings a face closer.
    const Matrix4x4f world = translate * scale;
    Matrix4x4f projection;
    if (camera.GetOrthographic())
        projection.SetIdentity();
    else
        projection = camera.GetSkyboxProjectionMatrix(nearPlane);
    // Must follow the choice above, since it overwrites entries of either matrix. The identity of
    // an orthographic camera becomes a perspective one this way: w turns into 1 - z.
    PushFarPlaneToInfinity(projection, nearPlane);
    device.SetWorldMatrix(world.m_Data);
    device.SetProjectionMatrix(projection.m_Data);

    const int subShader = shader->GetActiveSubShaderIndex();
    const int passCount = shader->GetParsedShader()->GetSubShader(subShader).GetTotalPassCount();
    if (passCount == 6)
    {
        // Position and one texture coordinate, matching the five floats per vertex in kFaces,
        // which are copied as they are: 4 x 20 = 80 bytes a face.
        const uint32_t channels = (1u << kVertexChannelVertex) | (1u << kVertexChannelTexCoord0);
        DynamicVBO& vbo = device.GetDynamicVBO();
        for (int face = 0; face < 6; ++face)
        {
            void* vertices = nullptr;
            // A failed allocation loses this face only; the others are still tried.
            if (!vbo.GetChunk(channels, 4, 0, kDrawQuads, &vertices, nullptr))
                continue;
            std::memcpy(vertices, kFaces[face], sizeof(kFaces[face]));
            vbo.ReleaseChunk(4, 0);
            const VertexChannelBindings* bindings = material->SetPassOfShader(shader, face, subShader);
            vbo.DrawChunk(bindings != nullptr ? *bindings : VertexChannelBindings());
        }
        return;
    }
    // With any other pass count, each pass draws the whole cube. The corner position doubles as a
    // three-component texture coordinate, a direction from the centre, and the u, v columns of
    // kFaces stay unused.
    for (int pass = 0; pass < passCount; ++pass)
    {
        material->SetPassOfShader(shader, pass, subShader);
        device.ImmediateBegin(kPrimitiveQuads);
        for (const auto& face : kFaces)
            for (const float* v : {face[0], face[1], face[2], face[3]})
            {
                device.ImmediateTexCoordAll(v[0], v[1], v[2]);
                device.ImmediateVertex(v[0], v[1], v[2]);
            }
        device.ImmediateEnd();
    }
}

// An enabled Skybox component with a material wins. A missing game object or component, a disabled
// component or an empty material all fall through to the render settings, and the result may be
// null.
Material* GetCameraSkyboxMaterial(Camera& camera)
{
    Velmo::GameObject* go = camera.GetGameObjectPtr();
    if (go != nullptr)
    {
        Skybox* skybox = static_cast<Skybox*>(go->QueryComponentByClassID(Skybox::kClassID));
        if (skybox != nullptr && skybox->GetEnabled())
            if (Material* material = skybox->GetMaterial())
                return material;
    }
    const RenderSettings* settings = GetRenderSettings();
    return settings != nullptr ? settings->GetSkyboxMaterial() : nullptr;
}

void RenderCameraSkybox(Camera& camera)
{
    if (camera.GetClearFlags() != kCameraClearSkybox)
        return;
    DrawSkybox(GetCameraSkyboxMaterial(camera), camera);
}

template <class TransferFunction> void Skybox::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TRANSFER(m_CustomSkybox);
}

VELMO_IMPLEMENT_OBJECT_SERIALIZE(Skybox)
VELMO_CLASS_PREREGISTRATION(Skybox, Skybox::PreRegister())
