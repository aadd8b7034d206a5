#include "Runtime/Core/MemoryLabels.h"

#define VELMO_MEMORY_LABELS(X)                                                                               \
    X(Default)                                                                                               \
    X(Permanent)                                                                                             \
    X(NewDelete)                                                                                             \
    X(MallocFree)                                                                                            \
    X(Thread)                                                                                                \
    X(PVS)                                                                                                   \
    X(Manager)                                                                                               \
    X(DynamicGeometry)                                                                                       \
    X(VertexData)                                                                                            \
    X(ImmediateGeometry)                                                                                     \
    X(Geometry)                                                                                              \
    X(BatchedGeometry)                                                                                       \
    X(Particles)                                                                                             \
    X(Texture)                                                                                               \
    X(Shader)                                                                                                \
    X(TextureCache)                                                                                          \
    X(GfxDevice)                                                                                             \
    X(GfxThread)                                                                                             \
    X(Animation)                                                                                             \
    X(Audio)                                                                                                 \
    X(AudioData)                                                                                             \
    X(AudioProcessing)                                                                                       \
    X(FMOD)                                                                                                  \
    X(FMODStream)                                                                                            \
    X(FMODSample)                                                                                            \
    X(FMODExtraDSP)                                                                                          \
    X(Font)                                                                                                  \
    X(Physics)                                                                                               \
    X(Serialization)                                                                                         \
    X(Input)                                                                                                 \
    X(IO)                                                                                                    \
    X(IO2)                                                                                                   \
    X(ThreadStack)                                                                                           \
    X(TextAsset)                                                                                             \
    X(GarbageCollector)                                                                                      \
    X(GLib)                                                                                                  \
    X(GLibImage)                                                                                             \
    X(ScriptRuntime)                                                                                         \
    X(ScriptRuntimeCode)                                                                                     \
    X(BaseObject)                                                                                            \
    X(Resource)                                                                                              \
    X(Renderer)                                                                                              \
    X(Transform)                                                                                             \
    X(File)                                                                                                  \
    X(TempOverflow)                                                                                          \
    X(Network)                                                                                               \
    X(WebCam)                                                                                                \
    X(Profiler)                                                                                              \
    X(MemoryProfiler)                                                                                        \
    X(MemoryProfilerString)                                                                                  \
    X(Culling)                                                                                               \
    X(Skinning)                                                                                              \
    X(Terrain)                                                                                               \
    X(Shadow)                                                                                                \
    X(STL)                                                                                                   \
    X(String)                                                                                                \
    X(StaticString)                                                                                          \
    X(DynamicArray)                                                                                          \
    X(UTF16String)                                                                                           \
    X(Utility)                                                                                               \
    X(Curl)                                                                                                  \
    X(PoolAlloc)                                                                                             \
    X(Navigation)                                                                                            \
    X(AssetServerCache)                                                                                      \
    X(TypeTree)                                                                                              \
    X(ScriptManager)                                                                                         \
    X(Substance)                                                                                             \
    X(Sprites)                                                                                               \
    X(ClusterRenderer)                                                                                       \
    X(EditorGui)                                                                                             \
    X(EditorUtility)                                                                                         \
    X(VersionControl)                                                                                        \
    X(UndoBuffer)                                                                                            \
    X(Undo)                                                                                                  \
    X(AssetDatabase)                                                                                         \
    X(PreviewImage)                                                                                          \
    X(AssetImporter)                                                                                         \
    X(FBXImporter)                                                                                           \
    X(TempAlloc)                                                                                             \
    X(PS3VideoMemory)                                                                                        \
    X(PS3RingBuffers)                                                                                        \
    X(PS3RSXBuffers)                                                                                         \
    X(PS3DelayedRelease)                                                                                     \
    X(PSP2GXMBuffers)                                                                                        \
    X(PSP2GXMVertexData)                                                                                     \
    X(WinRTTLS)

// Zero until InitializeMemoryLabels runs (constant-initialised, so reading
// them during static initialisation is well defined).
#define VELMO_DEFINE_LABEL(name) MemoryLabel kMem##name = 0;
VELMO_MEMORY_LABELS(VELMO_DEFINE_LABEL)
#undef VELMO_DEFINE_LABEL

namespace
{
#define VELMO_LABEL_NAME(name) #name,
const char* const kLabelNames[] = {VELMO_MEMORY_LABELS(VELMO_LABEL_NAME)};
#undef VELMO_LABEL_NAME
static_assert(sizeof(kLabelNames) / sizeof(kLabelNames[0]) == kMemLabelCount);
} // namespace

void InitializeMemoryLabels()
{
#define VELMO_SET_LABEL(name) kMem##name = kMem##name##Id;
    VELMO_MEMORY_LABELS(VELMO_SET_LABEL)
#undef VELMO_SET_LABEL
}

const char* GetMemoryLabelName(MemoryLabel label)
{
    if (label < 0 || label >= kMemLabelCount)
        return "Custom";
    return kLabelNames[label];
}
