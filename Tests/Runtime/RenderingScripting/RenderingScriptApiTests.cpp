// Scripts reach cameras, renderers, line renderers, immediate-mode drawing
// and compute buffers through VelmoEngine.Camera, Renderer, LineRenderer,
// Graphics, GL and ComputeBuffer. Every adapter tests the object it is given:
// a null, destroyed or wrong object raises what a script would see, and the
// engine keeps running afterwards.
#include "Managed/VelmoEngine/Camera.h"
#include "Managed/VelmoEngine/Graphics.h"
#include "Managed/VelmoEngine/Material.h"
#include "Managed/VelmoEngine/Mesh.h"
#include "Managed/VelmoEngine/RenderTexture.h"
#include "Managed/VelmoEngine/Renderer.h"
#include "Managed/VelmoEngine/Texture.h"
#include "Runtime/GfxDevice/ComputeBuffer.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GraphicsHelper.h"
#include "Runtime/GfxDevice/PropertySheet.h"
#include "Runtime/Meshes/LineRenderer.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/MeshRenderer.h"
#include "Runtime/Objects/ComponentRequirement.h"
#include "Runtime/Objects/EngineClassList.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Rendering/Camera.h"
#include "Runtime/Rendering/CameraRegistry.h"
#include "Runtime/Rendering/IntermediateRenderer.h"
#include "Runtime/Scripting/ScriptingObjectUnwrap.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/RecordingGfxDevice.h"
#include "Tests/Support/ScriptTestFixture.h"

#include <functional>
#include <string>

namespace
{
using VelmoEngine::Color;
using VelmoEngine::ComputeBuffer;
using VelmoEngine::GL;
using VelmoEngine::Graphics;
using VelmoEngine::Matrix4x4;
using VelmoEngine::Vector3;
using ManagedCamera = VelmoEngine::Camera;
using ManagedLine = VelmoEngine::LineRenderer;
using ManagedMaterial = VelmoEngine::Material;
using ManagedMesh = VelmoEngine::Mesh;
using ManagedRenderer = VelmoEngine::Renderer;

// "Class|message" of the managed exception the call raises, or "nothing".
std::string Raised(const std::function<void()>& call)
{
    try
    {
        call();
    }
    catch (const nabrix::ManagedException& e)
    {
        // The cast relies on the thrown managed object being an exception. Other C++ exceptions
        // are not caught here and reach the test framework.
        auto* exception = static_cast<System::Exception*>(e.Get());
        // An exception with an empty message leaves the bar at the end, as in
        // "NullReferenceException|", so comparing with that text also checks that there is no
        // message.
        return std::string(exception->klass->name) + "|" + ScriptingStringToUtf8(exception->get_Message());
    }
    return "nothing";
}

// Counts log entries, not occurrences: an entry that holds the text twice still adds one.
int Count(const LogCapture& log, const std::string& text)
{
    int n = 0;
    for (const CapturedConsoleText& entry : log.Entries())
        n += entry.text.find(text) != std::string::npos ? 1 : 0;
    return n;
}

Matrix4x4 Identity()
{
    return Matrix4x4::get_identity();
}

// Gives the tests engine objects together with their script wrappers, so that a value set on one
// side can be read on the other. The matrix stacks and the scene's queued renderers are global, so
// they are reset around each test.
class RenderingScriptTest : public ScriptTestFixture
{
protected:
    RenderingScriptTest()
    {
        // Assigned in the constructor so that the callback is in place before any SetUp code runs.
        m_PreRegisterMoreClasses = []
        {
            PreRegisterEngineClass_Mesh();
            PreRegisterEngineClass_Renderer();
            PreRegisterEngineClass_MeshFilter();
            PreRegisterEngineClass_MeshRenderer();
            PreRegisterEngineClass_LineRenderer();
            PreRegisterEngineClass_Material();
            PreRegisterEngineClass_Shader();
            PreRegisterEngineClass_RenderTexture();
            ::Camera::PreRegister(&::Camera::InitializeClass, nullptr, &::Camera::CleanupClass);
        };
    }
    void SetUp() override
    {
        ScriptTestFixture::SetUp();
        // The pixel sizes expected by the camera tests follow from this 64 x 32 window.
        GetCameraRegistry().SetWindowRect(Rectf(0, 0, 64, 32));
        ClearGLMatrixStacks();
    }
    void TearDown() override
    {
        // The queue belongs to the scene, not to the fixture, so meshes queued by one test would
        // still be there for the next. It is emptied before the base class tears the engine down.
        GetSceneIntermediateRenderers().Clear(0);
        ScriptTestFixture::TearDown();
    }
    static void ClearGLMatrixStacks()
    {
        // There are three stacks, which is why one refused push or pop logs its message three
        // times.
        for (int kind = 0; kind < 3; ++kind)
            InitDeviceMatrixStack(GetDeviceMatrixStack(kind));
    }
    template <class T> static T* Wrap(::Object* object)
    {
        // The cast is unchecked, so T must be the managed type for the object's class. Wrapping
        // the same object again gives the same wrapper, which lets tests compare wrappers by
        // pointer.
        return static_cast<T*>(GetOrCreateScriptingWrapper(object));
    }
    ::Camera* NativeCamera(const char* name, float depth)
    {
        Velmo::GameObject* go = MakeGameObject(name);
        auto* camera = static_cast<::Camera*>(AddComponent(*go, ::Camera::kClassID, nullptr, nullptr));
        camera->SetDepth(depth);
        return camera;
    }
    ManagedCamera* CameraObject(const char* name, float depth = 0)
    {
        return Wrap<ManagedCamera>(NativeCamera(name, depth));
    }
    template <class T> T* Component(const char* name, int classID)
    {
        // Nothing checks that T and classID belong together; the caller must pass a matching pair.
        return static_cast<T*>(AddComponent(*MakeGameObject(name), classID, nullptr, nullptr));
    }
    static ManagedMaterial* NewMaterial(const char* name)
    {
        // Without a shader the material takes the error shader, which the
        // recording device cannot make.
        LogCapture quiet;
        ::Material* material = ::Material::Create();
        material->SetName(name);
        return Wrap<ManagedMaterial>(material);
    }
};

TEST_F(RenderingScriptTest, CameraPropertiesReachTheEngineCamera)
{
    ::Camera* native = NativeCamera("Eye", 3);
    ManagedCamera* camera = Wrap<ManagedCamera>(native);
    camera->set_fieldOfView(30);
    camera->set_orthographicSize(2.5f);
    camera->set_orthographic(true);
    camera->set_cullingMask(0x0F);
    camera->set_clearFlags(VelmoEngine::CameraClearFlags::Depth);
    camera->set_depthTextureMode(VelmoEngine::DepthTextureMode::DepthNormals);
    camera->set_transparencySortMode(VelmoEngine::TransparencySortMode::Orthographic);
    camera->set_rect(VelmoEngine::Rect{0.5f, 0, 0.5f, 1});
    EXPECT_EQ(native->GetFov(), 30.0f);
    EXPECT_EQ(camera->get_fieldOfView(), 30.0f);
    EXPECT_EQ(camera->get_orthographicSize(), 2.5f);
    EXPECT_TRUE(camera->get_orthographic());
    // Both spellings of the property must report the same state.
    EXPECT_EQ(camera->get_isOrthoGraphic(), camera->get_orthographic());
    EXPECT_EQ(camera->get_cullingMask(), 0x0F);
    EXPECT_EQ(camera->get_clearFlags(), VelmoEngine::CameraClearFlags::Depth);
    EXPECT_EQ(camera->get_depthTextureMode(), VelmoEngine::DepthTextureMode::DepthNormals);
    // The engine side is compared with the plain number 2, so the managed and native sort modes
    // must keep the same numbering.
    EXPECT_EQ(native->GetTransparencySortMode(), 2);
    EXPECT_EQ(camera->get_depth(), 3.0f);
    // Half of the 64 x 32 window: the aspect follows the viewport.
    EXPECT_EQ(camera->get_rect().m_XMin, 0.5f);
    // The left edge is 0.5 x 64 = 32 and the width is 0.5 x 64 = 32. The full height is also 32,
    // so the aspect is 32 / 32 = 1.
    EXPECT_EQ(camera->get_pixelRect().m_XMin, 32.0f);
    EXPECT_EQ(camera->get_pixelWidth(), 32.0f);
    EXPECT_EQ(camera->get_pixelHeight(), 32.0f);
    EXPECT_EQ(camera->get_aspect(), 1.0f);

    // A custom projection holds until reset.
    Matrix4x4 custom = Identity();
    custom.m00 = 2;
    camera->set_projectionMatrix(custom);
    EXPECT_EQ(camera->get_projectionMatrix().m00, 2.0f);
    EXPECT_FALSE(native->IsProjectionImplicit());
    camera->ResetProjectionMatrix();
    EXPECT_TRUE(native->IsProjectionImplicit());
    // After the reset the projection comes from the camera's own settings again, so the custom 2
    // must be gone.
    EXPECT_NE(camera->get_projectionMatrix().m00, 2.0f);
    EXPECT_EQ(camera->get_worldToCameraMatrix().m22, -1.0f) << "the view looks down -z";

    // Viewport and screen conversions agree with each other.
    const Vector3 world{0.25f, -0.5f, 4};
    const Vector3 screen = camera->WorldToScreenPoint(world);
    // The screen point carries the depth in its z, and that depth is what brings the conversion
    // back to the same x and y. The tolerance covers float rounding.
    const Vector3 back = camera->ScreenToWorldPoint(screen);
    EXPECT_NEAR(back.x, world.x, 1e-4);
    EXPECT_NEAR(back.y, world.y, 1e-4);
    const Vector3 viewport = camera->WorldToViewportPoint(world);
    // The viewport point is reached by two routes, straight from the world and by way of the
    // screen, and both must give the same place.
    const Vector3 fromScreen = camera->ScreenToViewportPoint(screen);
    EXPECT_NEAR(viewport.x, fromScreen.x, 1e-5);
    EXPECT_NEAR(viewport.y, fromScreen.y, 1e-5);
}

TEST_F(RenderingScriptTest, AllCamerasListsOnScreenCamerasBeforeTargetedOnes)
{
    ::Camera* targeted = NativeCamera("Targeted", -5);
    RenderTexture* texture = ::Object::Produce<RenderTexture>(kMemBaseObject);
    texture->Reset();
    texture->SetWidth(16);
    texture->SetHeight(16);
    texture->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwake);
    targeted->SetTargetTexture(texture);
    // Late is created before Early but has the greater depth, so the expected order shows sorting
    // by depth (1 before 2), not by creation.
    ManagedCamera* late = CameraObject("Late", 2);
    ManagedCamera* early = CameraObject("Early", 1);

    EXPECT_EQ(ManagedCamera::get_allCamerasCount(), 3);
    auto all = ManagedCamera::get_allCameras();
    ASSERT_EQ(all->Length(), 3);
    EXPECT_EQ((*all)[0], early);
    EXPECT_EQ((*all)[1], late);
    EXPECT_EQ((*all)[2], Wrap<ManagedCamera>(targeted))
        << "a targeted camera comes after every on-screen one";
    EXPECT_EQ(Wrap<ManagedCamera>(targeted)->get_pixelWidth(), 16.0f)
        << "the target's size, not the window's";

    // An exact array is filled; one more element ends with null.
    auto* exact = nabrix::ArrayOf<ManagedCamera*>::New(3);
    EXPECT_EQ(ManagedCamera::GetAllCameras(exact), 3);
    EXPECT_EQ((*exact)[2], Wrap<ManagedCamera>(targeted));
    // The last element is given a camera first, so a null found there afterwards was written by
    // the call and is not just the array's initial value.
    auto* larger = nabrix::ArrayOf<ManagedCamera*>::New(4);
    (*larger)[3] = early;
    EXPECT_EQ(ManagedCamera::GetAllCameras(larger), 3);
    EXPECT_EQ((*larger)[3], nullptr);
}

TEST_F(RenderingScriptTest, CopyFromCopiesSettingsAndLogsAMissingSource)
{
    ManagedCamera* source = CameraObject("Source", 4);
    source->set_fieldOfView(20);
    ManagedCamera* camera = CameraObject("Copy");
    camera->CopyFrom(source);
    EXPECT_EQ(camera->get_fieldOfView(), 20.0f);
    EXPECT_EQ(camera->get_depth(), 4.0f);

    // 70 differs from the copied 20, so the last check shows that a null source leaves the
    // camera's settings alone. The call logs once and raises nothing.
    camera->set_fieldOfView(70);
    LogCapture log;
    camera->CopyFrom(nullptr);
    EXPECT_EQ(Count(log, "Camera to copy from must not be null"), 1);
    EXPECT_EQ(camera->get_fieldOfView(), 70.0f);
}

TEST_F(RenderingScriptTest, RendererMaterialListsFollowTheirRules)
{
    auto* renderer = Wrap<ManagedRenderer>(Component<::MeshRenderer>("Box", ::MeshRenderer::kClassID));
    ::Renderer* native =
        static_cast<::Renderer*>(ScriptingWrapperToObjectOfClass(renderer, ::Renderer::kClassID));
    ManagedMaterial* a = NewMaterial("A");
    ManagedMaterial* b = NewMaterial("B");
    EXPECT_EQ(renderer->get_sharedMaterial(), nullptr);

    // Setting material on none makes one; on three keeps three.
    renderer->set_material(a);
    EXPECT_EQ(native->GetMaterialCount(), 1);
    EXPECT_EQ(renderer->get_sharedMaterial(), a);
    // Element 1 is not assigned and stays null, so the list is A, empty, B.
    auto* three = nabrix::ArrayOf<ManagedMaterial*>::New(3);
    (*three)[0] = a;
    (*three)[2] = b;
    renderer->set_sharedMaterials(three);
    EXPECT_EQ(native->GetMaterialCount(), 3);
    EXPECT_EQ(native->GetMaterial(1), 0) << "a null element stays empty";
    // Only the first entry is replaced; the length stays three.
    renderer->set_material(b);
    EXPECT_EQ(native->GetMaterialCount(), 3);
    EXPECT_EQ(native->GetMaterial(0), b->GetInstanceID());

    // material makes a private copy named after the shared one, once.
    ManagedMaterial* own = renderer->get_material();
    ASSERT_NE(own, nullptr);
    EXPECT_NE(own, b);
    EXPECT_EQ(ScriptingStringToUtf8(own->get_name()), "B (Instance)");
    EXPECT_EQ(renderer->get_material(), own);

    // For shared materials a null array means an empty list. The materials setter treats null
    // differently and raises, as the adapter test below shows.
    renderer->set_sharedMaterials(nullptr);
    EXPECT_EQ(native->GetMaterialCount(), 0);
    EXPECT_EQ(renderer->get_sharedMaterial(), nullptr);
}

TEST_F(RenderingScriptTest, FilterMeshKeepsOnlyALiveMeshWhileSharedMeshKeepsTheReference)
{
    auto* filter = Component<::MeshFilter>("Filter", ::MeshFilter::kClassID);
    auto* managed = Wrap<VelmoEngine::MeshFilter>(filter);
    auto* dead = nabrix::New<ManagedMesh>();
    // Read while the mesh is alive, to compare later with the id that the filter stores.
    const int32_t deadID = dead->GetInstanceID();
    VelmoEngine::Object::DestroyImmediate(dead);
    // The managed object outlives its engine mesh, so a script can still pass it in. The mesh
    // setter looks for a live mesh, finds none and stores 0.
    managed->set_mesh(dead);
    EXPECT_EQ(filter->GetSharedMesh(), 0);
    // The shared setter stores the id without asking for a live mesh. The getter has to find the
    // object behind that id, so it returns null although the id is kept.
    managed->set_sharedMesh(dead);
    EXPECT_EQ(filter->GetSharedMesh(), deadID);
    EXPECT_EQ(managed->get_sharedMesh(), nullptr);
    auto* live = nabrix::New<ManagedMesh>();
    managed->set_mesh(live);
    EXPECT_EQ(managed->get_sharedMesh(), live);
}

TEST_F(RenderingScriptTest, LineRendererPointsWidthsAndColours)
{
    ::LineRenderer* native = Component<::LineRenderer>("Line", ::LineRenderer::kClassID);
    auto* line = Wrap<ManagedLine>(native);
    line->SetVertexCount(2);
    line->SetPosition(1, Vector3{1, 2, 3});
    line->SetWidth(0.5f, 0.25f);
    // Channels are clamped to 0..1 before scaling: 1.5 becomes 255, 0.5 gives 127.5 and rounds to
    // 128, and -1 becomes 0.
    line->SetColors(Color{1.5f, 0.5f, -1, 1}, Color{0, 0, 1, 0});
    ASSERT_EQ(native->GetVertexCount(), 2);
    EXPECT_EQ(native->GetPositions()[1], Vector3f(1, 2, 3));
    EXPECT_EQ(native->GetParameters().startWidth, 0.5f);
    EXPECT_EQ(native->GetParameters().startColor, ColorRGBA32(255, 128, 0, 255)) << "clamped, rounded";
    LogCapture log;
    // With two points the valid indices are 0 and 1, so 2 is the first one refused.
    line->SetPosition(2, Vector3{});
    // A negative count is logged and then taken as 0, so the line loses its two points instead of
    // keeping them.
    line->SetVertexCount(-1);
    EXPECT_TRUE(log.Contains("LineRenderer.SetPosition index out of bounds!"));
    EXPECT_TRUE(log.Contains("LineRenderer.SetVertexCount: Vertex count can't be set to negative value!"));
    EXPECT_EQ(native->GetVertexCount(), 0);
}

TEST_F(RenderingScriptTest, GLImmediateModePrimitivesAndClears)
{
    ScopedRecordingDevice device;
    // The script's mode constants are not the device's primitive numbers: TRIANGLES must arrive as
    // 0 and QUADS as 2, although GL.Begin refuses both 0 and 2 as modes.
    const struct
    {
        int32_t mode;
        int primitive;
    } modes[] = {{GL::LINES, 3}, {GL::TRIANGLES, 0}, {GL::TRIANGLE_STRIP, 1}, {GL::QUADS, 2}};
    for (const auto& m : modes)
    {
        GL::Begin(m.mode);
        // Colour and texture coordinate set the state for the vertices that follow and add no
        // vertex themselves. The three Vertex3 calls give the count of 3, even for QUADS, where
        // three corners do not complete a shape.
        GL::Color(Color{1, 0, 0, 1});
        GL::TexCoord2(0.5f, 0.5f);
        GL::Vertex3(0, 0, 0);
        GL::Vertex3(1, 0, 0);
        GL::Vertex3(0, 1, 0);
        GL::End();
        EXPECT_EQ(device->immediatePrimitive, m.primitive) << m.mode;
        EXPECT_EQ(device->immediateVertexCount, 3) << m.mode;
    }

    // Scripts have no separate switch for the stencil: it is cleared along with depth, so depth
    // alone gives two flags and both switches together give the full clear.
    const struct
    {
        bool depth, color;
        int flags;
    } clears[] = {{false, true, kGfxClearColor},
                  {true, false, kGfxClearDepth | kGfxClearStencil},
                  {true, true, kGfxClearAll}};
    for (const auto& c : clears)
    {
        // Emptied for each case so that a size of 1 proves that one GL.Clear makes exactly one
        // device clear.
        device->clears.clear();
        GL::Clear(c.depth, c.color, Color{0, 0, 0, 1});
        ASSERT_EQ(device->clears.size(), 1u);
        EXPECT_EQ(device->clears[0], c.flags);
    }
}

TEST_F(RenderingScriptTest, GLMatrixStackKeepsFifteenPushes)
{
    ScopedRecordingDevice device;
    GL::LoadOrtho();
    // Mapping 0..1 onto clip space's -1..1 scales x by 2 / (1 - 0) = 2. This 2 marks the outermost
    // projection in the checks below.
    EXPECT_EQ(device->proj[0], 2.0f) << "x over 0..1";
    EXPECT_EQ(device->view[12], 0.0f);

    // Fifteen nested pushes and pops come back to the outermost matrices.
    Matrix4x4 projection = Identity();
    for (int i = 1; i <= 15; ++i)
    {
        // Each push saves the projection set in the round before. Push 1 saves the ortho matrix
        // with 2, push 2 saves 1, and push 15 saves 14, while 15 is left as the current value.
        GL::PushMatrix();
        projection.m00 = float(i);
        GL::LoadProjectionMatrix(projection);
    }
    LogCapture log;
    GL::PushMatrix(); // the sixteenth: refused on each stack
    // One message for each of the three stacks. The refused push saves nothing, so the next pop
    // undoes the fifteenth push.
    EXPECT_EQ(Count(log, "Matrix stack full depth reached"), 3);
    GL::PopMatrix();
    EXPECT_EQ(device->proj[0], 14.0f) << "the fifteenth push saved the fourteenth projection";
    // Together with the pop above this makes fifteen pops, which brings back the ortho projection.
    for (int i = 0; i < 14; ++i)
        GL::PopMatrix();
    EXPECT_EQ(device->proj[0], 2.0f);
    log.Clear();
    // Nothing is left to pop, so each of the three stacks reports it.
    GL::PopMatrix();
    EXPECT_EQ(Count(log, "Matrix stack empty"), 3);

    // LoadIdentity changes only the view, and PopMatrix restores it.
    Matrix4x4 moved = Identity();
    // m03 is the x translation. The device's matrices are stored column by column, so it arrives
    // at index 12: column 3, row 0.
    moved.m03 = 5;
    GL::PushMatrix();
    GL::MultMatrix(moved);
    EXPECT_EQ(device->world[12], 5.0f);
    GL::LoadIdentity();
    // The projection is still the ortho one, so LoadIdentity did not touch it.
    EXPECT_EQ(device->proj[0], 2.0f);
    GL::PopMatrix();
    EXPECT_EQ(device->world[12], 0.0f);

    // The GLES devices take projections as they are.
    Matrix4x4 p = Identity();
    // A value other than 1 on the y axis shows any change to it: a vertical flip would give -3.
    p.m11 = 3;
    EXPECT_EQ(GL::GetGPUProjectionMatrix(p, true).m11, 3.0f);
}

TEST_F(RenderingScriptTest, DrawMeshQueuesForTheCamerasAndDrawMeshNowNeedsAPass)
{
    ScopedRecordingDevice device;
    auto* mesh = nabrix::New<ManagedMesh>();
    ManagedMaterial* material = NewMaterial("Queued");
    ManagedCamera* camera = CameraObject("Only");
    // With no camera named, the mesh goes to the queue shared by the scene's cameras.
    Graphics::DrawMesh(mesh, Identity(), material, 3);
    EXPECT_EQ(GetSceneIntermediateRenderers().GetCount(), 1);
    ::Camera* native = static_cast<::Camera*>(ScriptingWrapperToObjectOfClass(camera, ::Camera::kClassID));
    // With a camera named, the mesh goes to that camera's own queue. Layers run from 0 to 31, so
    // 40 is out of range.
    Graphics::DrawMesh(mesh, Identity(), material, 40, camera, 0);
    ASSERT_EQ(native->GetIntermediateRenderers().GetCount(), 1);
    EXPECT_EQ(native->GetIntermediateRenderers().GetNodes()[0].layer, 0) << "a layer above 31 becomes 0";

    LogCapture log;
    // No material pass has been set in this test, so the immediate draw is refused with a log
    // message, not an exception.
    Graphics::DrawMeshNow(mesh, Identity());
    EXPECT_TRUE(log.Contains("DrawMesh requires material.SetPass before!"));
}

TEST_F(RenderingScriptTest, BlitsWithoutAMaterialAreLoggedAndTargetsAreRenderTexturesOnly)
{
    ScopedRecordingDevice device;
    LogCapture log;
    // A missing material is logged and the call returns normally. Had either call raised an
    // exception, the test would stop here.
    Graphics::Blit(nullptr, nullptr, nullptr);
    Graphics::BlitMultiTap(nullptr, nullptr, nullptr, nabrix::ArrayOf<VelmoEngine::Vector2>::New(2));
    EXPECT_EQ(Count(log, "Graphics.Blit: material is null"), 1);
    EXPECT_EQ(Count(log, "Graphics.BlitMultiTap: material is null"), 1);

    // Anything but a render texture as the camera's target means the screen.
    ManagedCamera* camera = CameraObject("Eye");
    // The pointer type claims a render texture but the object behind it is a material. The setter
    // goes by the object's real class and so leaves the camera without a target.
    camera->set_targetTexture(reinterpret_cast<VelmoEngine::RenderTexture*>(NewMaterial("NotATexture")));
    EXPECT_EQ(camera->get_targetTexture(), nullptr);
    Graphics::SetRenderTarget(nullptr);
    EXPECT_EQ(GetActiveRenderTexture(), nullptr) << "the back buffer";
}

TEST_F(RenderingScriptTest, ComputeBuffersAreFreedOnce)
{
    ScopedRecordingDevice device;
    // Buffers from elsewhere may already be alive, so the checks compare with this starting count
    // instead of with zero.
    const size_t live = ::ComputeBuffer::GetLiveCount();
    auto* buffer = nabrix::New<ComputeBuffer>(4, 16);
    ASSERT_NE(buffer->m_Ptr, nullptr);
    EXPECT_EQ(::ComputeBuffer::GetLiveCount(), live + 1);
    // Sixteen floats of 4 bytes make 64 bytes, which fills the 4 elements of 16 bytes exactly.
    auto* data = nabrix::ArrayOf<float>::New(16);
    buffer->SetData(data);
    // The first of these calls frees the buffer and clears m_Ptr; the next two find it empty and
    // do nothing. A second free would take the live count below its starting value.
    buffer->Release();
    buffer->Dispose();
    buffer->Finalize();
    EXPECT_EQ(buffer->m_Ptr, nullptr);
    EXPECT_EQ(::ComputeBuffer::GetLiveCount(), live);
}

TEST_F(RenderingScriptTest, SetBufferStoresTheDeviceBufferUnderTheNameAndNoneForAMissingBuffer)
{
    ScopedRecordingDevice device;
    ManagedMaterial* material = NewMaterial("Buffered");
    ::Material* native = GetNativeObjectFromWrapper<::Material>(material);
    ASSERT_NE(native, nullptr);
    auto* buffer = nabrix::New<ComputeBuffer>(4, 16);
    auto* released = nabrix::New<ComputeBuffer>(1, 4);
    // The managed buffer remains but has no engine buffer behind it, so setting it must store the
    // same as setting null.
    released->Release();
    const int deviceID = static_cast<::ComputeBuffer*>(buffer->m_Ptr)->GetDeviceID();
    // 0 stands for no buffer in the table below, so a real buffer must have another id for the
    // cases to differ.
    ASSERT_NE(deviceID, 0);

    const struct
    {
        const char* name;
        ComputeBuffer* buffer;
        Vexil::ComputeBufferHandle stored;
    } cases[] = {
        {"_Points", buffer, (Vexil::ComputeBufferHandle)deviceID},
        {"_Released", released, 0},
        {"_Missing", nullptr, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        material->SetBuffer(nabrix::StringNewUtf8(c.name), c.buffer);
        ASSERT_NE(native->GetPropertySheet(), nullptr);
        const Vexil::ComputeBufferHandle* stored =
            native->GetPropertySheet()->GetBuffer(FastPropertyName::FromString(c.name));
        // A missing buffer still makes an entry under its name. The entry exists and holds 0,
        // which is not the same as having no entry.
        ASSERT_NE(stored, nullptr);
        EXPECT_EQ(*stored, c.stored);
    }
    // Set again under the same name: the entry is replaced.
    material->SetBuffer(nabrix::StringNewUtf8("_Points"), nullptr);
    EXPECT_EQ(*native->GetPropertySheet()->GetBuffer(FastPropertyName::FromString("_Points")), 0);
    // Released while the device that made it is still installed, since the scoped device goes away
    // at the end of the test.
    buffer->Release();
}

// Each adapter refuses what it cannot use, with the exception a script sees,
// and the engine goes on.
TEST_F(RenderingScriptTest, AdaptersRaiseForMissingWrongAndOutOfRangeArguments)
{
    ScopedRecordingDevice device;
    ManagedCamera* camera = CameraObject("Live");
    ManagedCamera* deadCamera = CameraObject("Dead");
    // A destroyed object keeps its managed wrapper but has no engine object behind it, which is a
    // different case from a null reference.
    VelmoEngine::Object::DestroyImmediate(deadCamera);
    auto* mesh = nabrix::New<ManagedMesh>();
    auto* deadMesh = nabrix::New<ManagedMesh>();
    VelmoEngine::Object::DestroyImmediate(deadMesh);
    ManagedMaterial* material = NewMaterial("Right");
    auto* renderer = Wrap<ManagedRenderer>(Component<::MeshRenderer>("Box", ::MeshRenderer::kClassID));
    auto* released = nabrix::New<ComputeBuffer>(1, 4);
    released->Release();

    // Most adapters raise without a message. The cases that spell out "(null)", "GetRef" or a
    // sentence check the message as well as the class.
    const std::string nullRef = "NullReferenceException|";
    // Each call is stored as a function so that it runs inside Raised, where its exception is
    // caught, and not while the table is being built.
    const struct Case
    {
        const char* what;
        std::function<void()> call;
        std::string expected;
    } cases[] = {
        {"Camera member of null", [&] { ManagedCamera::INTERNAL_CALL_ResetProjectionMatrix(nullptr); },
         nullRef},
        {"Camera member of a destroyed camera", [&] { deadCamera->set_orthographic(true); }, nullRef},
        {"Camera member of a mesh", [&] { reinterpret_cast<ManagedCamera*>(mesh)->get_depth(); }, nullRef},
        {"Camera conversion of a destroyed camera", [&] { deadCamera->WorldToScreenPoint(Vector3{}); },
         nullRef},
        {"Camera.GetAllCameras(null)", [&] { ManagedCamera::GetAllCameras(nullptr); },
         "NullReferenceException|(null)"},
        {"Camera.GetAllCameras(too short)",
         [&] { ManagedCamera::GetAllCameras(nabrix::ArrayOf<ManagedCamera*>::New(0)); },
         "ArgumentException|Passed in array to fill with cameras is to small to hold the number of cameras. "
         "Use "
         "Camera.allCamerasCount to get the needed size."},
        {"Mesh member of a destroyed mesh", [&] { deadMesh->RecalculateBounds(); }, nullRef},
        {"Mesh member of a camera", [&] { reinterpret_cast<ManagedMesh*>(camera)->Clear(); }, nullRef},
        {"Renderer member of a line's material",
         [&] { reinterpret_cast<ManagedRenderer*>(material)->get_enabled(); }, nullRef},
        {"Renderer.materials = null", [&] { renderer->set_materials(nullptr); },
         "NullReferenceException|material array is null"},
        {"LineRenderer member of a mesh renderer",
         [&] { reinterpret_cast<ManagedLine*>(renderer)->SetVertexCount(2); }, nullRef},
        {"LineRenderer member of null", [&] { ManagedLine::INTERNAL_CALL_SetWidth(nullptr, 1, 1); }, nullRef},
        {"GL.Begin(2)", [&] { GL::Begin(2); }, "VelmoException|Invalid mode for GL.Begin"},
        {"GL.Begin(0)", [&] { GL::Begin(0); }, "VelmoException|Invalid mode for GL.Begin"},
        {"Graphics.DrawMesh(null mesh)", [&] { Graphics::DrawMesh(nullptr, Identity(), material, 0); },
         nullRef},
        {"Graphics.DrawMesh(destroyed mesh)", [&] { Graphics::DrawMesh(deadMesh, Identity(), material, 0); },
         nullRef},
        {"Graphics.DrawMesh(null material)", [&] { Graphics::DrawMesh(mesh, Identity(), nullptr, 0); },
         nullRef},
        {"Graphics.DrawMesh(camera as material)",
         [&] { Graphics::DrawMesh(mesh, Identity(), reinterpret_cast<ManagedMaterial*>(camera), 0); },
         nullRef},
        {"ComputeBuffer.SetData(null)", [&] { nabrix::New<ComputeBuffer>(1, 4)->SetData(nullptr); },
         "NullReferenceException|Object reference not set to an instance of an object."},
        {"ComputeBuffer.SetData after release", [&] { released->SetData(nabrix::ArrayOf<int32_t>::New(1)); },
         "NullReferenceException|GetRef"},
        {"Graphics.SetRandomWriteTarget(null)", [&] { Graphics::SetRandomWriteTarget(0, nullptr); },
         "NullReferenceException|GetRef"},
        {"Graphics.SetRandomWriteTarget(released)", [&] { Graphics::SetRandomWriteTarget(1, released); },
         "NullReferenceException|GetRef"},
    };
    for (const Case& c : cases)
    {
        // A fresh capture for each case keeps its log messages apart from those of the other
        // cases.
        LogCapture quiet;
        EXPECT_EQ(Raised(c.call), c.expected) << c.what;
    }

    // Lenient members: a null camera or buffer is no error there.
    EXPECT_EQ(Raised([&] { GL::ClearWithSkybox(true, nullptr); }), "nothing");
    EXPECT_EQ(
        Raised([&] { Graphics::DrawProceduralIndirect(VelmoEngine::MeshTopology::Triangles, nullptr); }),
        "nothing");
    // Here the source has been released and the destination is null, and neither is reported as an
    // error.
    EXPECT_EQ(Raised([&] { ComputeBuffer::CopyCount(released, nullptr, 0); }), "nothing");
    // The engine is still running: live objects still answer.
    camera->set_fieldOfView(45);
    EXPECT_EQ(camera->get_fieldOfView(), 45.0f);
    // The two refused GL.Begin calls above must not leave a primitive open. One vertex between a
    // valid Begin and End therefore gives a count of exactly 1.
    GL::Begin(GL::TRIANGLES);
    GL::Vertex3(0, 0, 0);
    GL::End();
    EXPECT_EQ(device->immediateVertexCount, 1);
}
} // namespace
