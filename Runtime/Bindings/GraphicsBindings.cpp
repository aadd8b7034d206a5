// The internal calls of VelmoEngine.Graphics, VelmoEngine.GL and
// VelmoEngine.ComputeBuffer. Required objects are unwrapped with the class
// test and raise System.NullReferenceException when missing; optional ones
// (a camera) are null when missing. The devices here have no compute: a
// compute buffer is bookkeeping and random-write targets bind nothing.
#include "Runtime/Core/Logging.h"
#include "Runtime/GfxDevice/ComputeBuffer.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsHelper.h"
#include "Runtime/GfxDevice/VertexBuffers.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Rendering/Camera.h"
#include "Runtime/Rendering/ImageFilters.h"
#include "Runtime/Rendering/IntermediateRenderer.h"
#include "Runtime/Rendering/Skybox.h"
#include "Runtime/Scripting/InternalCallList.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingObjectUnwrap.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptPassSetup.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/Texture.h"

#include <cstring>

namespace
{
// The managed ComputeBuffer's one field, after the object header.
struct ManagedComputeBuffer
{
    // Two pointers of object header, not read here. They place m_Ptr at byte 16 with 8-byte
    // pointers, and the cast in BufferOf depends on that.
    void* header[2];
    // Owned by the managed object: InitBuffer stores it, DestroyBuffer deletes it and sets it back
    // to null.
    ComputeBuffer* m_Ptr;
};

// A null wrapper and a wrapper whose buffer was released both come back as null, so callers handle
// the two cases with one test.
ComputeBuffer* BufferOf(ScriptingObjectPtr buffer)
{
    return buffer != nullptr ? reinterpret_cast<ManagedComputeBuffer*>(buffer)->m_Ptr : nullptr;
}

// A missing or released buffer where one is required.
ComputeBuffer& BufferOrThrow(ScriptingObjectPtr buffer)
{
    ComputeBuffer* native = BufferOf(buffer);
    // The raise must not return, because the pointer is dereferenced right after it.
    if (native == nullptr)
        RaiseNullReferenceException("GetRef");
    return *native;
}

// ---- Graphics ----

void Graphics_CUSTOM_INTERNAL_CALL_Internal_DrawMeshMatrix(ScriptingObjectPtr mesh, const Matrix4x4f* matrix,
                                                           ScriptingObjectPtr material, int layer,
                                                           ScriptingObjectPtr camera, int submeshIndex)
{
    // Mesh and material are both required and are unwrapped before anything is queued, so a
    // missing one raises without leaving a half-made draw behind.
    Mesh* nativeMesh = GetNativeObjectFromWrapper<Mesh>(mesh);
    Material* nativeMaterial = GetNativeObjectFromWrapper<Material>(material);
    // The material goes in by instance ID and not by pointer, while the mesh goes in as a pointer.
    // A missing camera is passed as null.
    CreateMeshIntermediateRendererFromMesh(*matrix, nativeMesh, nativeMaterial->GetInstanceID(), layer, true,
                                           true, submeshIndex, TryGetNativeObjectFromWrapper<Camera>(camera));
}

// Draws one submesh out of the mesh's shared vertex buffer, using the index and vertex ranges
// recorded for it. The index is not checked here; the caller keeps it within 0 to
// GetSubMeshCount() - 1.
void DrawSubMesh(Mesh& mesh, VBO& vbo, const VertexChannelBindings& channels, int index)
{
    const SubMesh& sm = mesh.GetSubMesh(index);
    vbo.DrawVBO(channels, sm.firstByte, sm.indexCount, sm.topology, int(sm.firstVertex), int(sm.vertexCount));
}

void Graphics_CUSTOM_INTERNAL_CALL_Internal_DrawMeshNow2(ScriptingObjectPtr mesh, const Matrix4x4f* matrix,
                                                         int materialIndex)
{
    // An immediate draw uses whatever pass the script set last, so without a shader and its
    // channels there is nothing to draw with. This is tested before the mesh is unwrapped: with no
    // pass set, even a null mesh logs this error instead of raising.
    if (GetScriptPassShader() == nullptr || GetScriptPassSetup().channels == nullptr)
    {
        ErrorString("DrawMesh requires material.SetPass before!");
        return;
    }
    const VertexChannelBindings& channels = *GetScriptPassSetup().channels;
    // Unwrapped before the device test, so a null mesh raises with or without a device.
    Mesh* nativeMesh = GetNativeObjectFromWrapper<Mesh>(mesh);
    if (!IsGfxDevice() || nativeMesh->GetSubMeshCount() == 0)
        return;
    // The buffer is requested for the vertex channels the current pass reads, which is why the
    // pass has to be known first.
    VBO* vbo = nativeMesh->GetSharedVBO(channels.sourceMask);
    if (vbo == nullptr)
        return;
    // Set after the early returns, so a call stopped by one of them leaves the device's world
    // matrix alone. It is not restored after the draw.
    GetGfxDevice().SetWorldMatrix(matrix->GetPtr());
    // A negative index means the whole mesh. With three submeshes, -1 draws 0, 1 and 2, index 1
    // draws just that one, and 3 draws nothing.
    if (materialIndex < 0)
    {
        for (int i = 0; i < nativeMesh->GetSubMeshCount(); ++i)
            DrawSubMesh(*nativeMesh, *vbo, channels, i);
    }
    else if (materialIndex < nativeMesh->GetSubMeshCount())
        DrawSubMesh(*nativeMesh, *vbo, channels, materialIndex);
}

void Graphics_CUSTOM_Blit(ScriptingObjectPtr source, ScriptingObjectPtr destination)
{
    if (!IsGfxDevice())
        return;
    // Both ends are optional: a missing source or destination is passed on as null instead of
    // raising.
    Blit(TryGetNativeObjectFromWrapper<Texture>(source),
         TryGetNativeObjectFromWrapper<RenderTexture>(destination));
}

void Graphics_CUSTOM_Internal_BlitMaterial(ScriptingObjectPtr source, ScriptingObjectPtr destination,
                                           ScriptingObjectPtr material, int pass, bool setRenderTarget)
{
    // The optional unwrap is used so that a missing material logs an error and returns rather than
    // raising. The test comes before the device check, so the error appears without a device too.
    Material* nativeMaterial = TryGetNativeObjectFromWrapper<Material>(material);
    if (nativeMaterial == nullptr)
    {
        ErrorString("Graphics.Blit: material is null");
        return;
    }
    if (!IsGfxDevice())
        return;
    // The bool becomes a flag word: kBlitSetRenderTarget when true, 0 when false.
    BlitMaterial(TryGetNativeObjectFromWrapper<Texture>(source),
                 TryGetNativeObjectFromWrapper<RenderTexture>(destination), nativeMaterial, pass,
                 setRenderTarget ? kBlitSetRenderTarget : 0);
}

void Graphics_CUSTOM_Internal_BlitMultiTap(ScriptingObjectPtr source, ScriptingObjectPtr destination,
                                           ScriptingObjectPtr material, ScriptingArrayPtr offsets)
{
    Material* nativeMaterial = TryGetNativeObjectFromWrapper<Material>(material);
    if (nativeMaterial == nullptr)
    {
        ErrorString("Graphics.BlitMultiTap: material is null");
        return;
    }
    if (!IsGfxDevice())
        return;
    // A null array counts as empty. With no elements the data pointer stays null, so the address
    // of element 0 is never taken from an empty array.
    const int count = offsets != nullptr ? ScriptingArrayLength(offsets) : 0;
    // Points straight into the managed array without copying, so its elements must have the layout
    // of Vector2f. Three offsets give a pointer to the first and a count of 3.
    const Vector2f* data =
        count > 0 ? static_cast<const Vector2f*>(ScriptingArrayElementAddress(offsets, 0, sizeof(Vector2f)))
                  : nullptr;
    BlitMultiTap(TryGetNativeObjectFromWrapper<Texture>(source),
                 TryGetNativeObjectFromWrapper<RenderTexture>(destination), nativeMaterial, data, count);
}

// Null (or anything but a render texture) makes the back buffer current.
void Graphics_CUSTOM_Internal_SetRT(ScriptingObjectPtr target, int mipLevel, int face)
{
    if (IsGfxDevice())
        SetActiveRenderTexture(TryGetNativeObjectFromWrapper<RenderTexture>(target), mipLevel, face, 0);
}

void Graphics_CUSTOM_Internal_SetRandomWriteTargetBuffer(int, ScriptingObjectPtr uav)
{
    // Called just for its check: a missing or released buffer raises, and the returned reference
    // is dropped.
    BufferOrThrow(uav);
}

void Graphics_CUSTOM_ClearRandomWriteTargets() {}

void Graphics_CUSTOM_DrawProceduralIndirect(int topology, ScriptingObjectPtr bufferWithArgs, int argsOffset)
{
    if (!IsGfxDevice())
        return;
    ComputeBuffer* buffer = BufferOf(bufferWithArgs);
    // A missing or released buffer is sent as device ID 0 instead of raising, unlike the calls
    // that use BufferOrThrow.
    GetGfxDevice().DrawProceduralIndirect(topology, buffer != nullptr ? buffer->GetDeviceID() : 0,
                                          argsOffset);
}

// ---- GL ----

void GL_CUSTOM_Begin(int mode)
{
    // Left unset on purpose of the switch below: each accepted case assigns it, and the default
    // case raises. Script modes 1, 4, 5 and 7 become device primitives 3, 0, 1 and 2.
    int primitive;
    switch (mode)
    {
    case 1:
        primitive = 3; // lines
        break;
    case 4:
        primitive = 0; // triangles
        break;
    case 5:
        primitive = 1; // triangle strip
        break;
    case 7:
        primitive = 2; // quads
        break;
    default:
        // This must not return, or primitive would be read without a value.
        RaiseVelmoException("Invalid mode for GL.Begin");
    }
    // The mode has been validated by now, so a bad one raises even when there is no device.
    if (IsGfxDevice())
        GetGfxDevice().ImmediateBegin(primitive);
}

void GL_CUSTOM_End()
{
    if (IsGfxDevice())
        GetGfxDevice().ImmediateEnd();
}

void GL_CUSTOM_Vertex3(float x, float y, float z)
{
    if (IsGfxDevice())
        GetGfxDevice().ImmediateVertex(x, y, z);
}

void GL_CUSTOM_INTERNAL_CALL_Color(const ColorRGBAf* color)
{
    if (IsGfxDevice())
        GetGfxDevice().ImmediateColor(color->r, color->g, color->b, color->a);
}

void GL_CUSTOM_TexCoord2(float x, float y)
{
    // Sets the same coordinate on all texture units at once, with 0 as the third component;
    // MultiTexCoord2 below sets a single unit.
    if (IsGfxDevice())
        GetGfxDevice().ImmediateTexCoordAll(x, y, 0.0f);
}

void GL_CUSTOM_MultiTexCoord2(int unit, float x, float y)
{
    if (IsGfxDevice())
        GetGfxDevice().ImmediateTexCoord(unit, x, y, 0.0f);
}

void GL_CUSTOM_LoadOrtho()
{
    if (!IsGfxDevice())
        return;
    GfxDevice& device = GetGfxDevice();
    Matrix4x4f ortho, identity;
    // Maps x and y from 0 to 1 onto the full view, so the point (0.5, 0.5) lands in its centre.
    ortho.SetOrtho(0.0f, 1.0f, 0.0f, 1.0f, -1.0f, 100.0f);
    identity.SetIdentity();
    device.SetProjectionMatrix(ortho.GetPtr());
    // The view is reset along with the projection, since a leftover camera view would shift the
    // unit square. The world matrix is left as it was.
    device.SetViewMatrix(identity.GetPtr());
}

void GL_CUSTOM_LoadIdentity()
{
    if (!IsGfxDevice())
        return;
    Matrix4x4f identity;
    identity.SetIdentity();
    // Resets the view matrix alone; projection and world keep their values.
    GetGfxDevice().SetViewMatrix(identity.GetPtr());
}

void GL_CUSTOM_INTERNAL_CALL_LoadProjectionMatrix(const Matrix4x4f* matrix)
{
    if (IsGfxDevice())
        GetGfxDevice().SetProjectionMatrix(matrix->GetPtr());
}

void GL_CUSTOM_PushMatrix()
{
    // Push and pop are both skipped without a device, so a matched pair stays balanced.
    if (IsGfxDevice())
        GLPushMatrix();
}

void GL_CUSTOM_PopMatrix()
{
    if (IsGfxDevice())
        GLPopMatrix();
}

void GL_CUSTOM_INTERNAL_CALL_MultMatrix(const Matrix4x4f* matrix)
{
    if (!IsGfxDevice())
        return;
    GfxDevice& device = GetGfxDevice();
    Matrix4x4f world;
    // The current world matrix is read back first because the new one is combined with it, not put
    // in its place.
    device.GetWorldMatrix(world.GetPtr());
    // The script's matrix goes on the right of the product. Matrix products depend on order, so
    // swapping the two would change how nested transforms combine.
    device.SetWorldMatrix((world * *matrix).GetPtr());
}

Matrix4x4f GL_CUSTOM_INTERNAL_CALL_GetGPUProjectionMatrix(const Matrix4x4f* projection,
                                                          bool renderIntoTexture)
{
    // Works on a copy, so the script's own matrix is not altered by the conversion.
    Matrix4x4f result = *projection;
    // The GLES devices take projections in OpenGL's conventions: flag bit 1.
    const int renderer = IsGfxDevice() ? GetGfxDevice().GetRenderer() : kGfxRendererNull;
    // Everything but Metal counts as OpenGL here, including the null renderer used when there is
    // no device.
    const bool openGLConventions = renderer != kGfxRendererMetal;
    // The last argument can be true for Metal alone. Rendering into a texture gives (0, true) on
    // Metal and (1, false) elsewhere; rendering to the screen gives (0, false) and (1, false).
    ToDeviceProjectionMatrix(result.GetPtr(), openGLConventions ? 1 : 0,
                             renderIntoTexture && !openGLConventions);
    return result;
}

void GL_CUSTOM_INTERNAL_CALL_Internal_Clear(bool clearDepth, bool clearColor, const ColorRGBAf* color,
                                            float depth)
{
    int flags = 0;
    if (clearColor)
        flags |= kGfxClearColor;
    // Stencil is cleared together with depth, never separately, and to the value 0 passed below.
    if (clearDepth)
        flags |= kGfxClearDepth | kGfxClearStencil;
    // With neither clear requested there is nothing to do, and the colour pointer is not read.
    if (flags == 0 || !IsGfxDevice())
        return;
    // The colour is read even for a depth-only clear, so the pointer must be valid whenever either
    // flag is set.
    const float values[4] = {color->r, color->g, color->b, color->a};
    GraphicsHelper::Clear(flags, values, depth, 0);
}

void GL_CUSTOM_ClearWithSkybox(bool clearDepth, ScriptingObjectPtr camera)
{
    if (!IsGfxDevice())
        return;
    if (clearDepth)
    {
        // Filler for the colour argument: the flags below leave out kGfxClearColor, so this does
        // not ask for a black screen.
        const float black[4] = {0, 0, 0, 0};
        GraphicsHelper::Clear(kGfxClearDepth | kGfxClearStencil, black, 1.0f, 0);
    }
    // The clear comes before the sky is drawn. Without a camera the sky is skipped, but a
    // requested depth clear has already happened.
    if (Camera* native = TryGetNativeObjectFromWrapper<Camera>(camera))
        RenderCameraSkybox(*native);
}

// ---- ComputeBuffer ----

void ComputeBuffer_CUSTOM_InitBuffer(ScriptingObjectPtr self, int count, int stride, int type)
{
    // Tested before the allocation, so a null target raises without leaving a buffer that nobody
    // owns.
    if (self == nullptr)
        RaiseNullReferenceException("GetRef");
    auto* buffer = new ComputeBuffer();
    // Without a device the object is still made and stored, just not set up. The managed side then
    // holds a non-null pointer, and BufferOrThrow accepts it.
    if (IsGfxDevice())
        ComputeBuffer::Create(*buffer, count, stride, type);
    reinterpret_cast<ManagedComputeBuffer*>(self)->m_Ptr = buffer;
}

void ComputeBuffer_CUSTOM_DestroyBuffer(ScriptingObjectPtr self)
{
    // A null wrapper or an already released buffer ends here, so destroying twice does nothing the
    // second time.
    ComputeBuffer* buffer = BufferOf(self);
    if (buffer == nullptr)
        return;
    // The field is cleared before the delete, so the managed object does not hold a pointer to
    // freed memory.
    reinterpret_cast<ManagedComputeBuffer*>(self)->m_Ptr = nullptr;
    delete buffer;
}

void ComputeBuffer_CUSTOM_InternalSetData(ScriptingObjectPtr self, ScriptingArrayPtr data, int elementSize)
{
    // The buffer is required and tested first: a released one raises even when the data is null or
    // no device exists.
    ComputeBuffer& buffer = BufferOrThrow(self);
    if (data == nullptr || elementSize <= 0 || !IsGfxDevice())
        return;
    const int length = ScriptingArrayLength(data);
    // The size is in bytes: 256 elements of 4 bytes give 1024. Both factors are widened to size_t
    // before multiplying, so with a 64-bit size_t a product beyond the int range, such as 16 times
    // 200,000,000, does not overflow.
    ComputeBuffer::SetData(buffer, ScriptingArrayElementAddress(data, 0, elementSize),
                           size_t(elementSize) * size_t(length));
}

void ComputeBuffer_CUSTOM_CopyCount(ScriptingObjectPtr source, ScriptingObjectPtr destination, int offset)
{
    if (!IsGfxDevice())
        return;
    // Missing or released buffers are passed on as null here; this call does not raise for them.
    ComputeBuffer::CopyCount(BufferOf(source), BufferOf(destination), offset);
}
} // namespace

// Pairs the managed call names of all three classes with the functions above. The functions are
// local to this source file, so their entries belong here as well.
VELMO_INTERNAL_CALL_REGISTRATION(Graphics_INTERNAL_CALL_Internal_DrawMeshMatrix,
                                 Graphics_CUSTOM_INTERNAL_CALL_Internal_DrawMeshMatrix)
VELMO_INTERNAL_CALL_REGISTRATION(Graphics_INTERNAL_CALL_Internal_DrawMeshNow2,
                                 Graphics_CUSTOM_INTERNAL_CALL_Internal_DrawMeshNow2)
VELMO_INTERNAL_CALL_REGISTRATION(Graphics_Blit, Graphics_CUSTOM_Blit)
VELMO_INTERNAL_CALL_REGISTRATION(Graphics_Internal_BlitMaterial, Graphics_CUSTOM_Internal_BlitMaterial)
VELMO_INTERNAL_CALL_REGISTRATION(Graphics_Internal_BlitMultiTap, Graphics_CUSTOM_Internal_BlitMultiTap)
VELMO_INTERNAL_CALL_REGISTRATION(Graphics_Internal_SetRT, Graphics_CUSTOM_Internal_SetRT)
VELMO_INTERNAL_CALL_REGISTRATION(Graphics_Internal_SetRandomWriteTargetBuffer,
                                 Graphics_CUSTOM_Internal_SetRandomWriteTargetBuffer)
VELMO_INTERNAL_CALL_REGISTRATION(Graphics_ClearRandomWriteTargets, Graphics_CUSTOM_ClearRandomWriteTargets)
VELMO_INTERNAL_CALL_REGISTRATION(Graphics_DrawProceduralIndirect, Graphics_CUSTOM_DrawProceduralIndirect)
VELMO_INTERNAL_CALL_REGISTRATION(GL_Begin, GL_CUSTOM_Begin)
VELMO_INTERNAL_CALL_REGISTRATION(GL_End, GL_CUSTOM_End)
VELMO_INTERNAL_CALL_REGISTRATION(GL_Vertex3, GL_CUSTOM_Vertex3)
VELMO_INTERNAL_CALL_REGISTRATION(GL_INTERNAL_CALL_Color, GL_CUSTOM_INTERNAL_CALL_Color)
VELMO_INTERNAL_CALL_REGISTRATION(GL_TexCoord2, GL_CUSTOM_TexCoord2)
VELMO_INTERNAL_CALL_REGISTRATION(GL_MultiTexCoord2, GL_CUSTOM_MultiTexCoord2)
VELMO_INTERNAL_CALL_REGISTRATION(GL_LoadOrtho, GL_CUSTOM_LoadOrtho)
VELMO_INTERNAL_CALL_REGISTRATION(GL_LoadIdentity, GL_CUSTOM_LoadIdentity)
VELMO_INTERNAL_CALL_REGISTRATION(GL_INTERNAL_CALL_LoadProjectionMatrix,
                                 GL_CUSTOM_INTERNAL_CALL_LoadProjectionMatrix)
VELMO_INTERNAL_CALL_REGISTRATION(GL_PushMatrix, GL_CUSTOM_PushMatrix)
VELMO_INTERNAL_CALL_REGISTRATION(GL_PopMatrix, GL_CUSTOM_PopMatrix)
VELMO_INTERNAL_CALL_REGISTRATION(GL_INTERNAL_CALL_MultMatrix, GL_CUSTOM_INTERNAL_CALL_MultMatrix)
VELMO_INTERNAL_CALL_REGISTRATION(GL_INTERNAL_CALL_GetGPUProjectionMatrix,
                                 GL_CUSTOM_INTERNAL_CALL_GetGPUProjectionMatrix)
VELMO_INTERNAL_CALL_REGISTRATION(GL_INTERNAL_CALL_Internal_Clear, GL_CUSTOM_INTERNAL_CALL_Internal_Clear)
VELMO_INTERNAL_CALL_REGISTRATION(GL_ClearWithSkybox, GL_CUSTOM_ClearWithSkybox)
VELMO_INTERNAL_CALL_REGISTRATION(ComputeBuffer_InitBuffer, ComputeBuffer_CUSTOM_InitBuffer)
VELMO_INTERNAL_CALL_REGISTRATION(ComputeBuffer_DestroyBuffer, ComputeBuffer_CUSTOM_DestroyBuffer)
VELMO_INTERNAL_CALL_REGISTRATION(ComputeBuffer_InternalSetData, ComputeBuffer_CUSTOM_InternalSetData)
VELMO_INTERNAL_CALL_REGISTRATION(ComputeBuffer_CopyCount, ComputeBuffer_CUSTOM_CopyCount)
