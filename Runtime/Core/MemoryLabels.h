#pragma once
// Memory labels: every native allocation names the category it belongs to.
// Labels 0..85 are named; kMemLabelCount (86) serves no allocation; larger
// numbers are custom labels. Each named label also exists as a process-wide
// variable (kMemDefault, kMemTempAlloc, ...) holding its own number; the
// variables are zero until InitializeMemoryLabels has run, which the
// allocation router does the first time it is reached.
#include <cstdint>

typedef int32_t MemoryLabel;

enum MemoryLabelId : int32_t
{
    kMemDefaultId = 0,
    kMemPermanentId,
    kMemNewDeleteId,
    kMemMallocFreeId,
    kMemThreadId,
    kMemPVSId,
    kMemManagerId,
    kMemDynamicGeometryId,
    kMemVertexDataId,
    kMemImmediateGeometryId,
    kMemGeometryId, // 10
    kMemBatchedGeometryId,
    kMemParticlesId,
    kMemTextureId,
    kMemShaderId,
    kMemTextureCacheId,
    kMemGfxDeviceId,
    kMemGfxThreadId,
    kMemAnimationId,
    kMemAudioId,
    kMemAudioDataId, // 20
    kMemAudioProcessingId,
    kMemFMODId,
    kMemFMODStreamId,
    kMemFMODSampleId,
    kMemFMODExtraDSPId,
    kMemFontId,
    kMemPhysicsId,
    kMemSerializationId,
    kMemInputId,
    kMemIOId, // 30
    kMemIO2Id,
    kMemThreadStackId,
    kMemTextAssetId,
    kMemGarbageCollectorId,
    kMemGLibId,
    kMemGLibImageId,
    kMemScriptRuntimeId,
    kMemScriptRuntimeCodeId,
    kMemBaseObjectId,
    kMemResourceId, // 40
    kMemRendererId,
    kMemTransformId,
    kMemFileId,
    kMemTempOverflowId,
    kMemNetworkId,
    kMemWebCamId,
    kMemProfilerId,
    kMemMemoryProfilerId,
    kMemMemoryProfilerStringId,
    kMemCullingId, // 50
    kMemSkinningId,
    kMemTerrainId,
    kMemShadowId,
    kMemSTLId,
    kMemStringId,
    kMemStaticStringId,
    kMemDynamicArrayId,
    kMemUTF16StringId,
    kMemUtilityId,
    kMemCurlId, // 60
    kMemPoolAllocId,
    kMemNavigationId,
    kMemAssetServerCacheId,
    kMemTypeTreeId,
    kMemScriptManagerId,
    kMemSubstanceId,
    kMemSpritesId,
    kMemClusterRendererId,
    kMemEditorGuiId,
    kMemEditorUtilityId, // 70
    kMemVersionControlId,
    kMemUndoBufferId,
    kMemUndoId,
    kMemAssetDatabaseId,
    kMemPreviewImageId,
    kMemAssetImporterId,
    kMemFBXImporterId,
    kMemTempAllocId,
    kMemPS3VideoMemoryId,
    kMemPS3RingBuffersId, // 80
    kMemPS3RSXBuffersId,
    kMemPS3DelayedReleaseId,
    kMemPSP2GXMBuffersId,
    kMemPSP2GXMVertexDataId,
    kMemWinRTTLSId,
    kMemLabelCount // 86: number of named labels, serves no allocation
};

// Allocation option bits. Bit 0: the request may fail quietly (null without
// the out-of-memory report).
enum AllocateOptions : uint32_t
{
    kAllocateOptionNone = 0,
    kAllocateOptionMayFail = 1,
};

// The label variables, one per named label.
extern MemoryLabel kMemDefault, kMemPermanent, kMemNewDelete, kMemMallocFree, kMemThread, kMemPVS,
    kMemManager, kMemDynamicGeometry, kMemVertexData, kMemImmediateGeometry, kMemGeometry,
    kMemBatchedGeometry, kMemParticles, kMemTexture, kMemShader, kMemTextureCache, kMemGfxDevice,
    kMemGfxThread, kMemAnimation, kMemAudio, kMemAudioData, kMemAudioProcessing, kMemFMOD, kMemFMODStream,
    kMemFMODSample, kMemFMODExtraDSP, kMemFont, kMemPhysics, kMemSerialization, kMemInput, kMemIO, kMemIO2,
    kMemThreadStack, kMemTextAsset, kMemGarbageCollector, kMemGLib, kMemGLibImage, kMemScriptRuntime,
    kMemScriptRuntimeCode, kMemBaseObject, kMemResource, kMemRenderer, kMemTransform, kMemFile,
    kMemTempOverflow, kMemNetwork, kMemWebCam, kMemProfiler, kMemMemoryProfiler, kMemMemoryProfilerString,
    kMemCulling, kMemSkinning, kMemTerrain, kMemShadow, kMemSTL, kMemString, kMemStaticString,
    kMemDynamicArray, kMemUTF16String, kMemUtility, kMemCurl, kMemPoolAlloc, kMemNavigation,
    kMemAssetServerCache, kMemTypeTree, kMemScriptManager, kMemSubstance, kMemSprites, kMemClusterRenderer,
    kMemEditorGui, kMemEditorUtility, kMemVersionControl, kMemUndoBuffer, kMemUndo, kMemAssetDatabase,
    kMemPreviewImage, kMemAssetImporter, kMemFBXImporter, kMemTempAlloc, kMemPS3VideoMemory,
    kMemPS3RingBuffers, kMemPS3RSXBuffers, kMemPS3DelayedRelease, kMemPSP2GXMBuffers, kMemPSP2GXMVertexData,
    kMemWinRTTLS;

// Stores the 86 label numbers in their variables (idempotent).
void InitializeMemoryLabels();

// The label's name as the out-of-memory report prints it; numbers outside
// 0..85 print "Custom".
const char* GetMemoryLabelName(MemoryLabel label);
