#pragma once
// VelmoEngine.Graphics, VelmoEngine.GL and VelmoEngine.ComputeBuffer: drawing
// outside the camera loop. Graphics draws meshes now or queues them for the
// cameras; GL gives immediate-mode primitives, matrix loading with a matrix
// stack, and clears; a ComputeBuffer owns a device buffer through m_Ptr.
#include "Managed/VelmoEngine/Mathf.h"
#include "Managed/VelmoEngine/Quaternion.h"
#include "Managed/VelmoEngine/Vectors.h"
#include "Platform/Nabrix/Corlib/Corlib.h"

namespace VelmoEngine
{
struct Camera;
struct ComputeBuffer;
struct InternalDrawTextureArguments;
struct Material;
struct Mesh;
struct RenderTexture;
struct Texture;

enum class MeshTopology : int32_t
{
    Triangles = 0,
    Quads = 2,
    Lines = 3,
    LineStrip = 4,
    Points = 5,
};

// Flags.
enum class ComputeBufferType : int32_t
{
    Default = 0,
    Raw = 1,
    Append = 2,
    Counter = 4,
    DrawIndirect = 256,
};

struct Graphics : System::Object
{
    NABRIX_CLASS_BODY(Graphics);
    // Queues the mesh for the next render of every camera (or only of
    // `camera`) with the material, on the layer.
    static void DrawMesh(Mesh* mesh, Matrix4x4 matrix, Material* material, int32_t layer);
    static void DrawMesh(Mesh* mesh, Matrix4x4 matrix, Material* material, int32_t layer, Camera* camera);
    static void DrawMesh(Mesh* mesh, Matrix4x4 matrix, Material* material, int32_t layer, Camera* camera,
                         int32_t submeshIndex);
    static void INTERNAL_CALL_Internal_DrawMeshMatrix(Mesh* mesh, Matrix4x4& matrix, Material* material,
                                                      int32_t layer, Camera* camera, int32_t submeshIndex);
    // Draws at once with the pass the last Material.SetPass set.
    static void DrawMeshNow(Mesh* mesh, Matrix4x4 matrix);
    static void DrawMeshNow(Mesh* mesh, Matrix4x4 matrix, int32_t materialIndex);
    static void Internal_DrawMeshNow2(Mesh* mesh, Matrix4x4 matrix, int32_t materialIndex);
    static void INTERNAL_CALL_Internal_DrawMeshNow2(Mesh* mesh, Matrix4x4& matrix, int32_t materialIndex);
    // Draws a texture in GUI pixels through the GUI texture drawing.
    static void DrawTexture(InternalDrawTextureArguments& arguments);
    // A null destination is the screen.
    static void Blit(Texture* source, RenderTexture* dest);
    static void Blit(Texture* source, RenderTexture* dest, Material* mat);
    static void Blit(Texture* source, RenderTexture* dest, Material* mat, int32_t pass);
    static void Internal_BlitMaterial(Texture* source, RenderTexture* dest, Material* mat, int32_t pass,
                                      bool setRT);
    // Samples the source at every offset (in texels).
    static void BlitMultiTap(Texture* source, RenderTexture* dest, Material* mat,
                             nabrix::ArrayOf<Vector2>* offsets);
    static void Internal_BlitMultiTap(Texture* source, RenderTexture* dest, Material* mat,
                                      nabrix::ArrayOf<Vector2>* offsets);
    // A null target is the back buffer.
    static void SetRenderTarget(RenderTexture* rt);
    static void Internal_SetRT(RenderTexture* rt, int32_t mipLevel, int32_t face);
    static void SetRandomWriteTarget(int32_t index, ComputeBuffer* uav);
    static void Internal_SetRandomWriteTargetBuffer(int32_t index, ComputeBuffer* uav);
    static void ClearRandomWriteTargets();
    static void DrawProceduralIndirect(MeshTopology topology, ComputeBuffer* bufferWithArgs,
                                       int32_t argsOffset);
    static void DrawProceduralIndirect(MeshTopology topology, ComputeBuffer* bufferWithArgs);
};

struct GL : System::Object
{
    NABRIX_CLASS_BODY(GL);
    static constexpr int32_t TRIANGLES = 4;
    static constexpr int32_t TRIANGLE_STRIP = 5;
    static constexpr int32_t QUADS = 7;
    static constexpr int32_t LINES = 1;

    // Modes 1, 4, 5 and 7; any other raises VelmoException.
    static void Begin(int32_t mode);
    static void End();
    static void Vertex3(float x, float y, float z);
    static void Color(VelmoEngine::Color c);
    static void INTERNAL_CALL_Color(VelmoEngine::Color& c);
    static void TexCoord2(float x, float y);
    static void MultiTexCoord2(int32_t unit, float x, float y);
    static void LoadOrtho();
    static void LoadIdentity();
    static void LoadProjectionMatrix(Matrix4x4 mat);
    static void INTERNAL_CALL_LoadProjectionMatrix(Matrix4x4& mat);
    static void PushMatrix();
    static void PopMatrix();
    // Multiplies the world matrix by `mat`.
    static void MultMatrix(Matrix4x4 mat);
    static void INTERNAL_CALL_MultMatrix(Matrix4x4& mat);
    static Matrix4x4 GetGPUProjectionMatrix(Matrix4x4 proj, bool renderIntoTexture);
    static Matrix4x4 INTERNAL_CALL_GetGPUProjectionMatrix(Matrix4x4& proj, bool renderIntoTexture);
    static void Clear(bool clearDepth, bool clearColor, VelmoEngine::Color backgroundColor);
    static void Clear(bool clearDepth, bool clearColor, VelmoEngine::Color backgroundColor, float depth);
    static void Internal_Clear(bool clearDepth, bool clearColor, VelmoEngine::Color backgroundColor,
                               float depth);
    static void INTERNAL_CALL_Internal_Clear(bool clearDepth, bool clearColor,
                                             VelmoEngine::Color& backgroundColor, float depth);
    static void ClearWithSkybox(bool clearDepth, Camera* camera);
};

struct ComputeBuffer : System::Object
{
    NABRIX_CLASS_BODY(ComputeBuffer);
    void* m_Ptr; // the native buffer; null once released

    void Ctor(int32_t count, int32_t stride);
    void Ctor(int32_t count, int32_t stride, ComputeBufferType type);
    static void InitBuffer(ComputeBuffer* self, int32_t count, int32_t stride, ComputeBufferType type);
    static void DestroyBuffer(ComputeBuffer* self);
    // Uploads the array's elements (their marshalled size each).
    void SetData(System::Array* data);
    void InternalSetData(System::Array* data, int32_t elemSize);
    static void CopyCount(ComputeBuffer* src, ComputeBuffer* dst, int32_t dstOffset);
    void Release();
    void Dispose();
    void Dispose(bool disposing);
    void Finalize();
};
} // namespace VelmoEngine

NABRIX_DECLARE_ENUM(VelmoEngine::MeshTopology);
NABRIX_DECLARE_ENUM(VelmoEngine::ComputeBufferType);
