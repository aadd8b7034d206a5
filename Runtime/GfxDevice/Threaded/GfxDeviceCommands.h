#pragma once
// The identifiers of the threaded device's command stream. Every command is
// a 32-bit identifier followed by its arguments; the stream carries no
// lengths, so the client and the worker must agree on every layout (see
// GfxDeviceClient.cpp for the writers and GfxDeviceWorker.cpp for the
// readers). Numbers left out are free and rejected by the worker.
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

#include <cstdint>

class GpuProgram;
class GpuProgramParamTable;

// The device's shader stages (kShaderStageCount of the device interface).
constexpr int kGfxShaderStageCount = 6;

enum GfxCommandId : int32_t
{
    kGfxCmd_First = 10001,
    kGfxCmd_InvalidateState = 10001,
    kGfxCmd_SetDeviceValue = 10003,
    kGfxCmd_Clear = 10004,
    kGfxCmd_SetInvertFrontFace = 10005,
    kGfxCmd_SetInvertProjectionMatrix = 10006,
    kGfxCmd_CreateBlendState = 10008,
    kGfxCmd_CreateDepthState = 10009,
    kGfxCmd_CreateStencilState = 10010,
    kGfxCmd_CreateRasterState = 10011,
    kGfxCmd_SetBlendState = 10012,
    kGfxCmd_SetDepthState = 10013,
    kGfxCmd_SetStencilState = 10014,
    kGfxCmd_SetRasterState = 10015,
    kGfxCmd_SetSRGBWrite = 10016,
    kGfxCmd_SetWorldMatrix = 10017,
    kGfxCmd_SetViewMatrix = 10018,
    kGfxCmd_SetProjectionMatrix = 10019,
    kGfxCmd_SetLODFadeW = 10020,
    kGfxCmd_SetNormalizationAndWinding = 10021,
    kGfxCmd_SetFixedFunctionLighting = 10022,
    kGfxCmd_SetMaterial = 10023,
    kGfxCmd_SetColor = 10024,
    kGfxCmd_SetViewport = 10025,
    kGfxCmd_SetScissorRect = 10026,
    kGfxCmd_DisableScissor = 10027,
    kGfxCmd_CreateTextureCombiners = 10028,
    kGfxCmd_DeleteTextureCombiners = 10029,
    kGfxCmd_SetTextureCombiners = 10030,
    kGfxCmd_SetTexture = 10031,
    kGfxCmd_SetTextureParams = 10032,
    kGfxCmd_SetTextureTransform = 10033,
    kGfxCmd_SetTextureName = 10034,
    kGfxCmd_SetMaterialProperties = 10035,
    kGfxCmd_CreateGpuProgram = 10036,
    kGfxCmd_SetShaders = 10037,
    kGfxCmd_CreateFogVariantProgram = 10038,
    kGfxCmd_DestroySubProgram = 10039,
    kGfxCmd_CreateConstantBuffer = 10040,
    kGfxCmd_DisableLights = 10041,
    kGfxCmd_SetLight = 10042,
    kGfxCmd_SetAmbient = 10043,
    kGfxCmd_EnableFog = 10044,
    kGfxCmd_DisableFog = 10045,
    kGfxCmd_BeginSkinning = 10046,
    kGfxCmd_SkinMesh = 10047,
    kGfxCmd_EndSkinning = 10048,
    kGfxCmd_BeginStaticBatching = 10049,
    kGfxCmd_StaticBatchMesh = 10050,
    kGfxCmd_EndStaticBatching = 10051,
    kGfxCmd_BeginDynamicBatching = 10052,
    kGfxCmd_DynamicBatchMesh = 10053,
    kGfxCmd_DynamicBatchSprite = 10054,
    kGfxCmd_EndDynamicBatching = 10055,
    kGfxCmd_AddBatchingStats = 10056,
    kGfxCmd_CreateRenderColorSurface = 10057,
    kGfxCmd_CreateRenderDepthSurface = 10058,
    kGfxCmd_DestroyRenderSurface = 10059,
    kGfxCmd_DiscardContents = 10060,
    kGfxCmd_SetRenderTargets = 10061,
    kGfxCmd_SetRenderTargetsWithFlags = 10062,
    kGfxCmd_ResolveColorSurface = 10063,
    kGfxCmd_CopyDepthBufferInto = 10064,
    kGfxCmd_SetRenderSurfaceParams = 10065,
    kGfxCmd_UploadTexture2D = 10066,
    kGfxCmd_UploadTextureSubData2D = 10067,
    kGfxCmd_UploadTextureCube = 10068,
    kGfxCmd_UploadTexture3D = 10069,
    kGfxCmd_DeleteTexture = 10070,
    kGfxCmd_QueryTextureValues = 10071,
    kGfxCmd_SendTextureData = 10072,
    kGfxCmd_BeginFrame = 10073,
    kGfxCmd_EndFrame = 10074,
    kGfxCmd_PresentFrame = 10075,
    kGfxCmd_HandleInvalidState = 10076,
    kGfxCmd_FinishRendering = 10077,
    kGfxCmd_InsertCPUFence = 10078,
    kGfxCmd_ImmediateVertex = 10079,
    kGfxCmd_ImmediateNormal = 10080,
    kGfxCmd_ImmediateColor = 10081,
    kGfxCmd_ImmediateTexCoordAll = 10082,
    kGfxCmd_ImmediateTexCoord = 10083,
    kGfxCmd_ImmediateBegin = 10084,
    kGfxCmd_ImmediateEnd = 10085,
    kGfxCmd_CaptureScreenshot = 10086,
    kGfxCmd_ReadbackImage = 10087,
    kGfxCmd_GrabIntoRenderTexture = 10088,
    kGfxCmd_ExecuteSyncOperation = 10089,
    kGfxCmd_ResetFrameStats = 10090,
    kGfxCmd_BeginFrameStats = 10091,
    kGfxCmd_EndFrameStats = 10092,
    kGfxCmd_SaveFrameStats = 10093,
    kGfxCmd_RestoreFrameStats = 10094,
    kGfxCmd_SynchronizeFrameStats = 10095,
    kGfxCmd_SetWireframe = 10097,
    kGfxCmd_Quit = 10099,
    kGfxCmd_VBO_UpdateVertexData = 10100,
    kGfxCmd_VBO_UpdateIndexData = 10101,
    kGfxCmd_VBO_DrawVBO = 10102,
    kGfxCmd_VBO_DrawCustomIndexed = 10103,
    kGfxCmd_VBO_Recreate = 10104,
    kGfxCmd_VBO_UnmapVertexStream = 10105,
    kGfxCmd_VBO_SetStreamMode = 10107,
    kGfxCmd_VBO_SetFlag = 10108,
    kGfxCmd_VBO_Create = 10113,
    kGfxCmd_VBO_Delete = 10114,
    kGfxCmd_VBO_Notify = 10115,
    kGfxCmd_DynVBO_ReleaseChunk = 10116,
    kGfxCmd_DynVBO_DrawChunk = 10117,
    kGfxCmd_CallDisplayList = 10118,
    kGfxCmd_EndOfDisplayList = 10119,
    kGfxCmd_ReleaseThreadOwnership = 10126,
    kGfxCmd_AcquireThreadOwnership = 10127,
    kGfxCmd_RunPluginEvent = 10137,
    kGfxCmd_SetComputeBufferData = 10138,
    kGfxCmd_GetComputeBufferData = 10139,
    kGfxCmd_CopyComputeBufferCount = 10140,
    kGfxCmd_SetRandomWriteTargetTexture = 10141,
    kGfxCmd_SetRandomWriteTargetBuffer = 10142,
    kGfxCmd_ClearRandomWriteTargets = 10143,
    kGfxCmd_CreateComputeProgram = 10144,
    kGfxCmd_DestroyComputeProgram = 10145,
    kGfxCmd_CreateComputeConstantBuffers = 10146,
    kGfxCmd_DestroyComputeConstantBuffers = 10147,
    kGfxCmd_CreateComputeBuffer = 10148,
    kGfxCmd_DestroyComputeBuffer = 10149,
    kGfxCmd_UpdateComputeConstantBuffers = 10150,
    kGfxCmd_UpdateComputeResources = 10151,
    kGfxCmd_DispatchComputeProgram = 10152,
    kGfxCmd_DrawProcedural = 10153,
    kGfxCmd_DrawProceduralIndirect = 10154,
    kGfxCmd_ReadbackCaps = 10155,
    kGfxCmd_DeleteGPUSkinningInfo = 10157,
    kGfxCmd_SkinOnGPU = 10158,
    kGfxCmd_UpdateSkinSourceData = 10159,
    kGfxCmd_UpdateSkinBonePoses = 10160,
    kGfxCmd_SetOverlayPassIndex = 10162,
    kGfxCmd_SetRenderingMode = 10163,
    kGfxCmd_SetClipAllDrawing = 10164, // int32 flag
    kGfxCmd_ImmediateCoversViewport = 10165,
    kGfxCmd_Last = 10165,
    // Built-in shader values the engine wrote on the client's copy: int32
    // kind (GfxBuiltinKind), int32 index, then 16 or 64 bytes of floats.
    // Outside the numbered range, so the range's free numbers stay free.
    kGfxCmd_SetBuiltinValues = 10200,
};

enum GfxBuiltinKind : int32_t
{
    kGfxBuiltinVector = 0,
    kGfxBuiltinMatrix = 1,
    kGfxBuiltinLODFade = 2,
};

// Bulk data goes inline up to half the ring and in chunks of this size
// beyond, each chunk followed by the queue's marker.
enum
{
    kGfxLargeDataChunkSize = 4096,
};

// The 28-byte argument block of kGfxCmd_Clear.
struct GfxClearArgs
{
    int32_t flags;
    float color[4];
    float depth;
    int32_t stencil;
};
static_assert(sizeof(GfxClearArgs) == 28, "clear block layout");

// The argument block of kGfxCmd_SetShaders: each stage's program, its
// parameter table and the size of the values that follow the block.
struct GfxSetShadersArgs
{
    GpuProgram* programs[kGfxShaderStageCount];
    GpuProgramParamTable* tables[kGfxShaderStageCount];
    int32_t sizes[kGfxShaderStageCount];
};
static_assert(sizeof(GfxSetShadersArgs) == 120, "shader block layout");

// The settings of a GPU-skinned mesh as the renderer last gave them,
// applied to the device's own record before the skinning commands use it
// (the record is the worker's alone). kGfxCmd_UpdateSkinSourceData: info
// pointer, this block, int32 dirty, uint32 vertex bytes, uint32 skin bytes,
// then both as one bulk item; kGfxCmd_UpdateSkinBonePoses: info pointer,
// int32 bone count, the poses as bulk; kGfxCmd_SkinOnGPU: info pointer,
// destination VBO cell pointer (null: the record's own), this block, int32
// last of the frame; kGfxCmd_DeleteGPUSkinningInfo: info pointer.
struct GfxSkinSettings
{
    int32_t vertexCount, stride, bonesPerVertex;
    uint32_t channelMap;
};
static_assert(sizeof(GfxSkinSettings) == 16, "skin settings block layout");

// kGfxCmd_ExecuteSyncOperation carries the address of one of these: an
// operation the client needs done on the device's own thread (creating or
// reading back objects), run while the client waits, so everything the
// operation refers to stays alive.
struct GfxSyncOperation
{
    void (*run)(void* context);
    void* context;
};

// What the client hands out for a state object: the description and the
// device's object, which the worker fills when it performs the creating
// command. The set commands carry the record, so creating one never waits.
template <class Object> struct ClientStateRecord : Object
{
    const Object* device = nullptr;
};
using ClientBlendState = ClientStateRecord<BlendStateObject>;
using ClientDepthState = ClientStateRecord<DepthStateObject>;
using ClientStencilState = ClientStateRecord<StencilStateObject>;
using ClientRasterState = ClientStateRecord<RasterStateObject>;

// The device's object of a record (null for none).
template <class Object> const Object* DeviceStateOf(const Object* record)
{
    return record != nullptr ? static_cast<const ClientStateRecord<Object>*>(record)->device : nullptr;
}
