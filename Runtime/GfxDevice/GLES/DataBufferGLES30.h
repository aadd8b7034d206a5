#pragma once
// GPU buffers of the OpenGL ES 3.0 back end. Buffers are not made and
// deleted per use: users ask the process-wide pool for one of at least a
// size for a binding and hand it back; the pool keeps handed-back buffers
// until the GPU can no longer be reading them, offers them to requests of a
// similar size, and deletes those that stay idle (big ones sooner).
#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

class DataBufferPoolGLES30;

enum DataBufferBindingGLES30
{
    kDataBufferStaticVertices = 0,
    kDataBufferDynamicVertices = 1,
    kDataBufferTransformFeedback = 2,
    kDataBufferStaticIndices = 3,
    kDataBufferDynamicIndices = 4,
    kDataBufferStaticUniforms = 5,
    kDataBufferDynamicUniforms = 6,
    kDataBufferBindingCount = 7,
};

struct DataBufferGLES30
{
    DataBufferGLES30(DataBufferPoolGLES30& pool, int size, int binding);
    ~DataBufferGLES30();
    DataBufferGLES30(const DataBufferGLES30&) = delete;
    DataBufferGLES30& operator=(const DataBufferGLES30&) = delete;

    void RecreateStorage(int newSize) { RecreateStorageWithData(newSize, nullptr); }
    void RecreateStorageWithData(int newSize, const void* data);
    void EnsureStorage(int wanted);
    void Upload(int offset, int length, const void* data);
    void* Map(int offset, int length, uint32_t access);
    void FlushMappedRange(int offset, int length);
    void Unmap();
    void RecordUpdate();
    void RecordRender();
    // Drawn within the last two pool frames: the GPU may still read it.
    bool IsInFlight() const;
    // Hands the buffer back to its pool (the caller no longer owns it).
    void Release();

    DataBufferPoolGLES30* pool;
    uint32_t name;
    int size;
    int binding;
    uint32_t target;
    uint32_t usage;
    bool hasStorage;
    uint32_t createdFrame;
    uint32_t updatedFrame;
    uint32_t renderedFrame;
    // The pool's context generation when the buffer was made: a buffer of
    // an earlier one names a GL object of a context that is gone.
    uint32_t generation;
    // The key its graphics-memory record is under (0: none); kept apart from
    // `name`, which is cleared for a buffer of a context that is gone.
    uint64_t allocationKey = 0;
};

class DataBufferPoolGLES30
{
public:
    static DataBufferPoolGLES30& Get();

    DataBufferPoolGLES30() = default;
    ~DataBufferPoolGLES30();
    DataBufferPoolGLES30(const DataBufferPoolGLES30&) = delete;
    DataBufferPoolGLES30& operator=(const DataBufferPoolGLES30&) = delete;

    // A free buffer of at least size and under twice it, else a new one
    // without storage.
    DataBufferGLES30* Acquire(int size, int binding);
    void AdvanceFrame();
    // After a context loss: drops every pooled buffer without GL calls.
    void ForgetAll();
    // The device is going away with its context still current: every pooled
    // buffer is deleted. Buffers still held elsewhere are dropped without GL
    // calls when handed back, since the next context reuses their names.
    void ReleaseAll();
    void Put(DataBufferGLES30* buffer);

    uint32_t GetFrame() const { return m_Frame; }
    uint32_t GetGeneration() const { return m_Generation; }
    size_t GetPendingCount() const { return m_Pending.size(); }
    size_t GetFreeCount(int binding) const;

private:
    void InsertFree(DataBufferGLES30* buffer);
    void Trim();

    uint32_t m_Frame = 0;
    uint32_t m_Generation = 0;
    std::vector<DataBufferGLES30*> m_Pending;
    std::multimap<int, DataBufferGLES30*> m_Free[kDataBufferBindingCount];
};
