/*
 * Registers two enums and three classes with the managed runtime and passes their calls on to the
 * engine. Calls run in layers: a public overload fills in defaults, hands over to a private
 * Internal_ or INTERNAL_CALL_ method, and that makes the engine call; simpler methods reach the
 * engine directly. Matrices and colours come in by value and go down as references to the local
 * copy. Graphics and GL hold no data here, so drawing state lives in the engine, while a
 * ComputeBuffer carries one pointer that is set up on construction and given back by Release,
 * Dispose or the finalizer.
 */
#include "Managed/VelmoEngine/Graphics.h"

#include "Managed/VelmoEngine/Camera.h"
#include "Managed/VelmoEngine/InternalDrawTextureArguments.h"
#include "Managed/VelmoEngine/Material.h"
#include "Managed/VelmoEngine/Mesh.h"
#include "Managed/VelmoEngine/RenderTexture.h"
#include "Managed/VelmoEngine/Texture.h"
#include "Managed/VelmoEngine/WrapperlessIcall.h"
#include "Runtime/Scripting/InternalCallList.h"

using VelmoEngine::Camera;
using VelmoEngine::ComputeBuffer;
using VelmoEngine::ComputeBufferType;
using VelmoEngine::GL;
using VelmoEngine::Graphics;
using VelmoEngine::Material;
using VelmoEngine::Matrix4x4;
using VelmoEngine::Mesh;
using VelmoEngine::MeshTopology;
using VelmoEngine::RenderTexture;
using VelmoEngine::Texture;
using VelmoEngine::Vector2;
using VelmoEngine::WrapperlessIcall;

// These numbers repeat the C++ enum in the header by hand, so both must change together. The value
// 1 is skipped, so a topology cannot serve as a dense array index.
NABRIX_DEFINE_ENUM(VelmoEngine::MeshTopology, "VelmoEngine", "VelmoEngine", "MeshTopology")
{
    b.Value("Triangles", 0);
    b.Value("Quads", 2);
    b.Value("Lines", 3);
    b.Value("LineStrip", 4);
    b.Value("Points", 5);
}

// Apart from Default, the values are single bits and can be combined: Append with Counter gives 2
// | 4 = 6.
NABRIX_DEFINE_ENUM(VelmoEngine::ComputeBufferType, "VelmoEngine", "VelmoEngine", "ComputeBufferType")
{
    b.Value("Default", 0);
    b.Value("Raw", 1);
    b.Value("Append", 2);
    b.Value("Counter", 4);
    b.Value("DrawIndirect", 256);
}

// WrapperlessIcall goes on the methods whose bodies make the engine call themselves. Overloads
// that only fill in defaults and forward are registered without it, so moving an engine call from
// one method to another means moving the attribute too.
NABRIX_DEFINE_CLASS(Graphics, System::Object, "VelmoEngine", "VelmoEngine", "Graphics")
{
    using G = Graphics;
    constexpr uint16_t kInternal = nabrix::kMethodAttrPrivate;
    b.Flags(nabrix::kTypeAttrSealed);
    b.Method<static_cast<void (*)(Mesh*, Matrix4x4, Material*, int32_t)>(&G::DrawMesh)>("DrawMesh");
    b.Method<static_cast<void (*)(Mesh*, Matrix4x4, Material*, int32_t, Camera*)>(&G::DrawMesh)>("DrawMesh");
    b.Method<static_cast<void (*)(Mesh*, Matrix4x4, Material*, int32_t, Camera*, int32_t)>(&G::DrawMesh)>(
        "DrawMesh");
    b.Method<&G::INTERNAL_CALL_Internal_DrawMeshMatrix>("INTERNAL_CALL_Internal_DrawMeshMatrix", kInternal)
        .Attribute<WrapperlessIcall>();
    b.Method<static_cast<void (*)(Mesh*, Matrix4x4)>(&G::DrawMeshNow)>("DrawMeshNow");
    b.Method<static_cast<void (*)(Mesh*, Matrix4x4, int32_t)>(&G::DrawMeshNow)>("DrawMeshNow");
    b.Method<&G::Internal_DrawMeshNow2>("Internal_DrawMeshNow2", kInternal);
    b.Method<&G::INTERNAL_CALL_Internal_DrawMeshNow2>("INTERNAL_CALL_Internal_DrawMeshNow2", kInternal)
        .Attribute<WrapperlessIcall>();
    b.Method<&G::DrawTexture>("DrawTexture", kInternal).Attribute<WrapperlessIcall>();
    // This overload is an engine call in its own right; the two with a material share
    // Internal_BlitMaterial instead.
    b.Method<static_cast<void (*)(Texture*, RenderTexture*)>(&G::Blit)>("Blit").Attribute<WrapperlessIcall>();
    b.Method<static_cast<void (*)(Texture*, RenderTexture*, Material*)>(&G::Blit)>("Blit");
    b.Method<static_cast<void (*)(Texture*, RenderTexture*, Material*, int32_t)>(&G::Blit)>("Blit");
    b.Method<&G::Internal_BlitMaterial>("Internal_BlitMaterial", kInternal).Attribute<WrapperlessIcall>();
    b.Method<&G::BlitMultiTap>("BlitMultiTap");
    b.Method<&G::Internal_BlitMultiTap>("Internal_BlitMultiTap", kInternal).Attribute<WrapperlessIcall>();
    b.Method<&G::SetRenderTarget>("SetRenderTarget");
    b.Method<&G::Internal_SetRT>("Internal_SetRT", kInternal).Attribute<WrapperlessIcall>();
    b.Method<&G::SetRandomWriteTarget>("SetRandomWriteTarget");
    b.Method<&G::Internal_SetRandomWriteTargetBuffer>("Internal_SetRandomWriteTargetBuffer", kInternal)
        .Attribute<WrapperlessIcall>();
    b.Method<&G::ClearRandomWriteTargets>("ClearRandomWriteTargets").Attribute<WrapperlessIcall>();
    b.Method<static_cast<void (*)(MeshTopology, ComputeBuffer*, int32_t)>(&G::DrawProceduralIndirect)>(
         "DrawProceduralIndirect")
        .Attribute<WrapperlessIcall>();
    b.Method<static_cast<void (*)(MeshTopology, ComputeBuffer*)>(&G::DrawProceduralIndirect)>(
        "DrawProceduralIndirect");
}

NABRIX_DEFINE_CLASS(GL, System::Object, "VelmoEngine", "VelmoEngine", "GL")
{
    constexpr uint16_t kInternal = nabrix::kMethodAttrPrivate;
    using VelmoEngine::Color;
    b.Flags(nabrix::kTypeAttrSealed);
    b.Method<&GL::Begin>("Begin").Attribute<WrapperlessIcall>();
    b.Method<&GL::End>("End").Attribute<WrapperlessIcall>();
    b.Method<&GL::Vertex3>("Vertex3").Attribute<WrapperlessIcall>();
    b.Method<&GL::Color>("Color");
    b.Method<&GL::INTERNAL_CALL_Color>("INTERNAL_CALL_Color", kInternal).Attribute<WrapperlessIcall>();
    b.Method<&GL::TexCoord2>("TexCoord2").Attribute<WrapperlessIcall>();
    b.Method<&GL::MultiTexCoord2>("MultiTexCoord2").Attribute<WrapperlessIcall>();
    b.Method<&GL::LoadOrtho>("LoadOrtho").Attribute<WrapperlessIcall>();
    b.Method<&GL::LoadIdentity>("LoadIdentity").Attribute<WrapperlessIcall>();
    b.Method<&GL::LoadProjectionMatrix>("LoadProjectionMatrix");
    b.Method<&GL::INTERNAL_CALL_LoadProjectionMatrix>("INTERNAL_CALL_LoadProjectionMatrix", kInternal)
        .Attribute<WrapperlessIcall>();
    b.Method<&GL::PushMatrix>("PushMatrix").Attribute<WrapperlessIcall>();
    b.Method<&GL::PopMatrix>("PopMatrix").Attribute<WrapperlessIcall>();
    b.Method<&GL::MultMatrix>("MultMatrix");
    b.Method<&GL::INTERNAL_CALL_MultMatrix>("INTERNAL_CALL_MultMatrix", kInternal)
        .Attribute<WrapperlessIcall>();
    b.Method<&GL::GetGPUProjectionMatrix>("GetGPUProjectionMatrix");
    b.Method<&GL::INTERNAL_CALL_GetGPUProjectionMatrix>("INTERNAL_CALL_GetGPUProjectionMatrix", kInternal)
        .Attribute<WrapperlessIcall>();
    // Color in these casts is the struct brought in by the using declaration above, not the
    // GL::Color method registered earlier.
    b.Method<static_cast<void (*)(bool, bool, Color)>(&GL::Clear)>("Clear");
    b.Method<static_cast<void (*)(bool, bool, Color, float)>(&GL::Clear)>("Clear");
    b.Method<&GL::Internal_Clear>("Internal_Clear", kInternal);
    b.Method<&GL::INTERNAL_CALL_Internal_Clear>("INTERNAL_CALL_Internal_Clear", kInternal)
        .Attribute<WrapperlessIcall>();
    b.Method<&GL::ClearWithSkybox>("ClearWithSkybox").Attribute<WrapperlessIcall>();
}

NABRIX_DEFINE_CLASS(ComputeBuffer, System::Object, "VelmoEngine", "VelmoEngine", "ComputeBuffer")
{
    using B = ComputeBuffer;
    constexpr uint16_t kInternal = nabrix::kMethodAttrPrivate;
    b.Flags(nabrix::kTypeAttrSealed);
    // The parameterless Dispose registered below is the method that fulfils this interface.
    b.Implements<System::IDisposable>();
    b.Field<&B::m_Ptr>("m_Ptr", nabrix::kFieldAttrPrivate);
    b.Constructor<static_cast<void (B::*)(int32_t, int32_t)>(&B::Ctor)>();
    b.Constructor<static_cast<void (B::*)(int32_t, int32_t, ComputeBufferType)>(&B::Ctor)>();
    b.Method<&B::InitBuffer>("InitBuffer", kInternal).Attribute<WrapperlessIcall>();
    b.Method<&B::DestroyBuffer>("DestroyBuffer", kInternal).Attribute<WrapperlessIcall>();
    b.Method<&B::SetData>("SetData");
    b.Method<&B::InternalSetData>("InternalSetData", kInternal).Attribute<WrapperlessIcall>();
    b.Method<&B::CopyCount>("CopyCount").Attribute<WrapperlessIcall>();
    b.Method<&B::Release>("Release");
    b.Method<static_cast<void (B::*)()>(&B::Dispose)>("Dispose");
    // Private to scripts although the C++ struct leaves it public: managed callers go through
    // Release or the parameterless Dispose.
    b.Method<static_cast<void (B::*)(bool)>(&B::Dispose)>("Dispose", kInternal);
    b.Finalizer<&B::Finalize>();
}

// Gives the calling method its own static binding, built on first use. The commas in a signature
// such as void(Mesh*, Matrix4x4&, int32_t) sit inside its parentheses, so the preprocessor still
// sees one argument.
#define VELMO_GRAPHICS_ICALL_(Id, Signature)                                                                 \
    static nabrix::InternalCall<Signature> icall(kInternalCallLookup_##Id)

// ---- Graphics ----

void Graphics::DrawMesh(Mesh* mesh, Matrix4x4 matrix, Material* material, int32_t layer)
{
    // A null camera stands for all cameras and submesh 0 is the default, so DrawMesh(m, t, mat, 8)
    // becomes DrawMesh(m, t, mat, 8, nullptr, 0).
    DrawMesh(mesh, matrix, material, layer, nullptr, 0);
}

void Graphics::DrawMesh(Mesh* mesh, Matrix4x4 matrix, Material* material, int32_t layer, Camera* camera)
{
    DrawMesh(mesh, matrix, material, layer, camera, 0);
}

void Graphics::DrawMesh(Mesh* mesh, Matrix4x4 matrix, Material* material, int32_t layer, Camera* camera,
                        int32_t submeshIndex)
{
    // matrix is this method's own copy, so the reference passed down stays valid just until the
    // call returns.
    INTERNAL_CALL_Internal_DrawMeshMatrix(mesh, matrix, material, layer, camera, submeshIndex);
}

void Graphics::INTERNAL_CALL_Internal_DrawMeshMatrix(Mesh* mesh, Matrix4x4& matrix, Material* material,
                                                     int32_t layer, Camera* camera, int32_t submeshIndex)
{
    VELMO_GRAPHICS_ICALL_(Graphics_INTERNAL_CALL_Internal_DrawMeshMatrix,
                          void(Mesh*, Matrix4x4&, Material*, int32_t, Camera*, int32_t));
    icall(mesh, matrix, material, layer, camera, submeshIndex);
}

void Graphics::DrawMeshNow(Mesh* mesh, Matrix4x4 matrix)
{
    // With no index given, -1 goes down as the material index; that is a different request from
    // passing 0.
    Internal_DrawMeshNow2(mesh, matrix, -1);
}

void Graphics::DrawMeshNow(Mesh* mesh, Matrix4x4 matrix, int32_t materialIndex)
{
    Internal_DrawMeshNow2(mesh, matrix, materialIndex);
}

// Both DrawMeshNow overloads meet here. The step turns the by-value matrix into the reference that
// the engine call takes.
void Graphics::Internal_DrawMeshNow2(Mesh* mesh, Matrix4x4 matrix, int32_t materialIndex)
{
    INTERNAL_CALL_Internal_DrawMeshNow2(mesh, matrix, materialIndex);
}

void Graphics::INTERNAL_CALL_Internal_DrawMeshNow2(Mesh* mesh, Matrix4x4& matrix, int32_t materialIndex)
{
    VELMO_GRAPHICS_ICALL_(Graphics_INTERNAL_CALL_Internal_DrawMeshNow2, void(Mesh*, Matrix4x4&, int32_t));
    icall(mesh, matrix, materialIndex);
}

// The arguments travel as one struct by reference, with no copy on this side, so the caller's
// struct must outlive the call and may be changed by it.
void Graphics::DrawTexture(VelmoEngine::InternalDrawTextureArguments& arguments)
{
    VELMO_GRAPHICS_ICALL_(Graphics_DrawTexture, void(VelmoEngine::InternalDrawTextureArguments&));
    icall(arguments);
}

void Graphics::Blit(Texture* source, RenderTexture* dest)
{
    VELMO_GRAPHICS_ICALL_(Graphics_Blit, void(Texture*, RenderTexture*));
    icall(source, dest);
}

void Graphics::Blit(Texture* source, RenderTexture* dest, Material* mat)
{
    // Without a pass the call sends -1, so Blit(s, d, m) equals Blit(s, d, m, -1). Both material
    // overloads set setRT to true, and scripts cannot choose otherwise because
    // Internal_BlitMaterial is private.
    Internal_BlitMaterial(source, dest, mat, -1, true);
}

void Graphics::Blit(Texture* source, RenderTexture* dest, Material* mat, int32_t pass)
{
    Internal_BlitMaterial(source, dest, mat, pass, true);
}

void Graphics::Internal_BlitMaterial(Texture* source, RenderTexture* dest, Material* mat, int32_t pass,
                                     bool setRT)
{
    VELMO_GRAPHICS_ICALL_(Graphics_Internal_BlitMaterial,
                          void(Texture*, RenderTexture*, Material*, int32_t, bool));
    icall(source, dest, mat, pass, setRT);
}

void Graphics::BlitMultiTap(Texture* source, RenderTexture* dest, Material* mat,
                            nabrix::ArrayOf<Vector2>* offsets)
{
    // The managed offsets array is handed on as it is, with no check here for null or for its
    // length.
    Internal_BlitMultiTap(source, dest, mat, offsets);
}

void Graphics::Internal_BlitMultiTap(Texture* source, RenderTexture* dest, Material* mat,
                                     nabrix::ArrayOf<Vector2>* offsets)
{
    VELMO_GRAPHICS_ICALL_(Graphics_Internal_BlitMultiTap,
                          void(Texture*, RenderTexture*, Material*, nabrix::ArrayOf<Vector2>*));
    icall(source, dest, mat, offsets);
}

void Graphics::SetRenderTarget(RenderTexture* rt)
{
    // Uses mip level 0 and face -1, since the public call has no way to name either. A null rt is
    // a valid argument and is passed on unchanged.
    Internal_SetRT(rt, 0, -1);
}

void Graphics::Internal_SetRT(RenderTexture* rt, int32_t mipLevel, int32_t face)
{
    VELMO_GRAPHICS_ICALL_(Graphics_Internal_SetRT, void(RenderTexture*, int32_t, int32_t));
    icall(rt, mipLevel, face);
}

void Graphics::SetRandomWriteTarget(int32_t index, ComputeBuffer* uav)
{
    // Neither the index nor the buffer is checked at this level; both reach the engine as given.
    Internal_SetRandomWriteTargetBuffer(index, uav);
}

void Graphics::Internal_SetRandomWriteTargetBuffer(int32_t index, ComputeBuffer* uav)
{
    VELMO_GRAPHICS_ICALL_(Graphics_Internal_SetRandomWriteTargetBuffer, void(int32_t, ComputeBuffer*));
    icall(index, uav);
}

void Graphics::ClearRandomWriteTargets()
{
    VELMO_GRAPHICS_ICALL_(Graphics_ClearRandomWriteTargets, void());
    icall();
}

void Graphics::DrawProceduralIndirect(MeshTopology topology, ComputeBuffer* bufferWithArgs,
                                      int32_t argsOffset)
{
    VELMO_GRAPHICS_ICALL_(Graphics_DrawProceduralIndirect, void(MeshTopology, ComputeBuffer*, int32_t));
    icall(topology, bufferWithArgs, argsOffset);
}

void Graphics::DrawProceduralIndirect(MeshTopology topology, ComputeBuffer* bufferWithArgs)
{
    // Starts at offset 0, so this overload suits a buffer whose draw arguments sit at its
    // beginning.
    DrawProceduralIndirect(topology, bufferWithArgs, 0);
}

// ---- GL ----

void GL::Begin(int32_t mode)
{
    // mode takes the GL constants, not MeshTopology values, and the two number differently: 4 is
    // TRIANGLES here but LineStrip there, and lines are 1 here but 3 there. As a plain int32_t, a
    // mix-up compiles once the enum is cast.
    VELMO_GRAPHICS_ICALL_(GL_Begin, void(int32_t));
    icall(mode);
}

void GL::End()
{
    // No flag on this side records an open Begin, so keeping Begin, the vertex calls and End in
    // order is up to the caller.
    VELMO_GRAPHICS_ICALL_(GL_End, void());
    icall();
}

void GL::Vertex3(float x, float y, float z)
{
    VELMO_GRAPHICS_ICALL_(GL_Vertex3, void(float, float, float));
    icall(x, y, z);
}

// Inside GL the plain name Color means this method, so the struct has to be written as
// VelmoEngine::Color in these signatures.
void GL::Color(VelmoEngine::Color c)
{
    INTERNAL_CALL_Color(c);
}

void GL::INTERNAL_CALL_Color(VelmoEngine::Color& c)
{
    VELMO_GRAPHICS_ICALL_(GL_INTERNAL_CALL_Color, void(VelmoEngine::Color&));
    icall(c);
}

void GL::TexCoord2(float x, float y)
{
    VELMO_GRAPHICS_ICALL_(GL_TexCoord2, void(float, float));
    icall(x, y);
}

void GL::MultiTexCoord2(int32_t unit, float x, float y)
{
    VELMO_GRAPHICS_ICALL_(GL_MultiTexCoord2, void(int32_t, float, float));
    icall(unit, x, y);
}

void GL::LoadOrtho()
{
    VELMO_GRAPHICS_ICALL_(GL_LoadOrtho, void());
    icall();
}

void GL::LoadIdentity()
{
    VELMO_GRAPHICS_ICALL_(GL_LoadIdentity, void());
    icall();
}

void GL::LoadProjectionMatrix(Matrix4x4 mat)
{
    INTERNAL_CALL_LoadProjectionMatrix(mat);
}

void GL::INTERNAL_CALL_LoadProjectionMatrix(Matrix4x4& mat)
{
    VELMO_GRAPHICS_ICALL_(GL_INTERNAL_CALL_LoadProjectionMatrix, void(Matrix4x4&));
    icall(mat);
}

void GL::PushMatrix()
{
    // Stack depth is not counted here; callers must pair each push with a PopMatrix, on early
    // returns as well.
    VELMO_GRAPHICS_ICALL_(GL_PushMatrix, void());
    icall();
}

void GL::PopMatrix()
{
    VELMO_GRAPHICS_ICALL_(GL_PopMatrix, void());
    icall();
}

void GL::MultMatrix(Matrix4x4 mat)
{
    INTERNAL_CALL_MultMatrix(mat);
}

void GL::INTERNAL_CALL_MultMatrix(Matrix4x4& mat)
{
    VELMO_GRAPHICS_ICALL_(GL_INTERNAL_CALL_MultMatrix, void(Matrix4x4&));
    icall(mat);
}

// Works on a copy of proj and returns the result by value, so the caller's own matrix is left as
// it was.
Matrix4x4 GL::GetGPUProjectionMatrix(Matrix4x4 proj, bool renderIntoTexture)
{
    return INTERNAL_CALL_GetGPUProjectionMatrix(proj, renderIntoTexture);
}

Matrix4x4 GL::INTERNAL_CALL_GetGPUProjectionMatrix(Matrix4x4& proj, bool renderIntoTexture)
{
    VELMO_GRAPHICS_ICALL_(GL_INTERNAL_CALL_GetGPUProjectionMatrix, Matrix4x4(Matrix4x4&, bool));
    return icall(proj, renderIntoTexture);
}

void GL::Clear(bool clearDepth, bool clearColor, VelmoEngine::Color backgroundColor)
{
    // Depth defaults to 1.0, so Clear(true, false, c) becomes Internal_Clear(true, false, c,
    // 1.0f). The depth flag comes before the colour flag, and as both are bool, swapping them
    // still compiles.
    Internal_Clear(clearDepth, clearColor, backgroundColor, 1.0f);
}

void GL::Clear(bool clearDepth, bool clearColor, VelmoEngine::Color backgroundColor, float depth)
{
    Internal_Clear(clearDepth, clearColor, backgroundColor, depth);
}

void GL::Internal_Clear(bool clearDepth, bool clearColor, VelmoEngine::Color backgroundColor, float depth)
{
    INTERNAL_CALL_Internal_Clear(clearDepth, clearColor, backgroundColor, depth);
}

// backgroundColor is passed down even when clearColor is false; the flags, not the values, say
// what to clear.
void GL::INTERNAL_CALL_Internal_Clear(bool clearDepth, bool clearColor, VelmoEngine::Color& backgroundColor,
                                      float depth)
{
    VELMO_GRAPHICS_ICALL_(GL_INTERNAL_CALL_Internal_Clear, void(bool, bool, VelmoEngine::Color&, float));
    icall(clearDepth, clearColor, backgroundColor, depth);
}

void GL::ClearWithSkybox(bool clearDepth, Camera* camera)
{
    VELMO_GRAPHICS_ICALL_(GL_ClearWithSkybox, void(bool, Camera*));
    icall(clearDepth, camera);
}

// ---- ComputeBuffer ----

void ComputeBuffer::Ctor(int32_t count, int32_t stride)
{
    Ctor(count, stride, ComputeBufferType::Default);
}

void ComputeBuffer::Ctor(int32_t count, int32_t stride, ComputeBufferType type)
{
    // Cleared before the engine call, so that if InitBuffer fails before storing a buffer, the
    // finalizer meets a null pointer and not a stray one.
    m_Ptr = nullptr;
    InitBuffer(this, count, stride, type);
}

// Static with an explicit self, so the engine gets the object and can fill in its m_Ptr. count and
// stride are passed on without a range check.
void ComputeBuffer::InitBuffer(ComputeBuffer* self, int32_t count, int32_t stride, ComputeBufferType type)
{
    VELMO_GRAPHICS_ICALL_(ComputeBuffer_InitBuffer,
                          void(ComputeBuffer*, int32_t, int32_t, ComputeBufferType));
    icall(self, count, stride, type);
}

// Passes the object and not just the pointer, which lets the engine side reset m_Ptr; no line here
// reads or clears it.
void ComputeBuffer::DestroyBuffer(ComputeBuffer* self)
{
    VELMO_GRAPHICS_ICALL_(ComputeBuffer_DestroyBuffer, void(ComputeBuffer*));
    icall(self);
}

void ComputeBuffer::SetData(System::Array* data)
{
    // Must come before the class lookup below, which would read through a null pointer. It relies
    // on RaiseNullReference not returning.
    if (data == nullptr)
        nabrix::RaiseNullReference();
    // The element size comes from the array's own class. It is not compared here with the stride
    // given to Ctor, so matching the two is left to the caller.
    InternalSetData(data, data->klass->elementSize);
}

void ComputeBuffer::InternalSetData(System::Array* data, int32_t elemSize)
{
    VELMO_GRAPHICS_ICALL_(ComputeBuffer_InternalSetData, void(ComputeBuffer*, System::Array*, int32_t));
    icall(this, data, elemSize);
}

void ComputeBuffer::CopyCount(ComputeBuffer* src, ComputeBuffer* dst, int32_t dstOffset)
{
    VELMO_GRAPHICS_ICALL_(ComputeBuffer_CopyCount, void(ComputeBuffer*, ComputeBuffer*, int32_t));
    icall(src, dst, dstOffset);
}

void ComputeBuffer::Release()
{
    // Another name for Dispose: the path is Release, Dispose(), Dispose(true), DestroyBuffer.
    Dispose();
}

// The runtime has no finalizer suppression: the finalizer finds m_Ptr
// cleared and does nothing.
void ComputeBuffer::Dispose()
{
    Dispose(true);
}

// The flag is left unnamed because both cases do the same work: there are no other managed
// resources to treat differently when called from the finalizer.
void ComputeBuffer::Dispose(bool)
{
    DestroyBuffer(this);
}

// Also runs for an object already disposed by hand, so DestroyBuffer has to accept one whose
// buffer is gone.
void ComputeBuffer::Finalize()
{
    Dispose(false);
}
#undef VELMO_GRAPHICS_ICALL_
