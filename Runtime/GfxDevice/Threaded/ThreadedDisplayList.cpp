/*
 * Plays a recorded run of device commands again with its patched values read afresh. A list is
 * built from the bytes, patches and called lists of a GfxRecordingContext. Threaded, a call writes
 * the current values into the stream behind its command, and the player copies them over the
 * recorded bytes; unthreaded, they go into the bytes directly and the list is played at once.
 * Writing, reading and skipping must walk the patch kinds in the same order with the same sizes
 * and alignments, since the values carry no tags. Both paths end by updating the client's fog and
 * stage state.
 */
#include "Runtime/GfxDevice/Threaded/ThreadedDisplayList.h"

#include "Runtime/GfxDevice/PropertySheet.h"
#include "Runtime/GfxDevice/TexEnv.h"
#include "Runtime/GfxDevice/Threaded/GfxDeviceClient.h"
#include "Runtime/GfxDevice/Threaded/GfxDeviceCommands.h"
#include "Runtime/GfxDevice/Threaded/GfxDeviceWorker.h"

#include <cstddef>
#include <cstring>

namespace
{
const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

enum
{
    kFloatBytes = 4,
    kVectorBytes = 16,
    kMatrixBytes = 64,
    kBufferBytes = 8,
    // A texture value is a whole stage record: the binding part when the
    // patch refreshes it, the matrix and its identity bit when it does that.
    kTextureBytes = sizeof(TexEnvStageSetup),
    kBindingBytes = offsetof(TexEnvStageSetup, matrix),
    kIdentityBit = 0x100,
};
static_assert(kBindingBytes == 16, "stage record: binding part, then the matrix");

// p.source is read through at each evaluation, so what it points to must outlive the calls of the
// list. Without a source the value is looked up by name, which picks up a changed property at the
// next call.
void EvaluateFloat(const GfxPatch& p, void* out)
{
    const float* value = p.source ? static_cast<const float*>(p.source)
                                  : Vexil::PropertySheet::FindFloat(nullptr, FastPropertyName(p.name));
    std::memcpy(out, value, kFloatBytes);
}

void EvaluateVector(const GfxPatch& p, void* out)
{
    const float* value = p.source ? static_cast<const float*>(p.source)
                                  : Vexil::PropertySheet::FindVector(nullptr, FastPropertyName(p.name));
    std::memcpy(out, value, kVectorBytes);
}

void EvaluateMatrix(const GfxPatch& p, void* out)
{
    if (p.source)
    {
        std::memcpy(out, p.source, kMatrixBytes);
        return;
    }
    // The global sheet's array when it holds a whole matrix, else identity.
    int count = 0;
    const float* value = Vexil::PropertySheet::FindMatrix(nullptr, FastPropertyName(p.name), 16, count);
    // An array of 12 floats, for instance, is passed over for the identity, so the copy of 64
    // bytes does not run past a shorter array.
    std::memcpy(out, count >= 16 ? value : kIdentity, kMatrixBytes);
}

void EvaluateBuffer(const GfxPatch& p, void* out)
{
    const Vexil::ComputeBufferHandle* value =
        p.source ? static_cast<const Vexil::ComputeBufferHandle*>(p.source)
                 : Vexil::PropertySheet::FindBuffer(nullptr, FastPropertyName(p.name));
    const int64_t handle = int64_t(*value);
    std::memcpy(out, &handle, kBufferBytes);
}

// The stage record of a texture patch from its slot. Only what the patch's
// flags name is meaningful; the flag bits above 7 hold the identity bit of
// the matrix part.
void EvaluateTexture(const GfxTexEnvPatch& p, TexEnvStageSetup& out)
{
    std::memset(&out, 0, sizeof(out));
    if (p.flags & GfxTexEnvPatch::kBinding)
        p.texEnv->FillTextureInfo(p.unit, out);
    if (p.flags & GfxTexEnvPatch::kMatrix)
    {
        bool identity = false;
        p.texEnv->GetMatrix(FastPropertyName(p.matrixName), p.texEnv->GetOwner(), out.matrix, identity);
        // Keeps the low byte the binding part filled in and sets bit 8 from the matrix: 0x05 with
        // an identity matrix becomes 0x105.
        out.flags = (unsigned short)((out.flags & 0xFFu) | (identity ? unsigned(kIdentityBit) : 0u));
    }
}

// Merges a texture value into the recorded stage record at destination.
void StoreTexture(const GfxTexEnvPatch& p, const TexEnvStageSetup& value, uint8_t* destination)
{
    TexEnvStageSetup recorded;
    std::memcpy(&recorded, destination, sizeof(recorded));
    if (p.flags & GfxTexEnvPatch::kBinding)
    {
        recorded.textureID = value.textureID;
        recorded.unit = value.unit;
        recorded.mipBias = value.mipBias;
        // The low byte is replaced and the rest kept: recorded 0x105 with a new 0x02 gives 0x102,
        // so refreshing the binding alone does not lose the identity bit.
        recorded.flags = (unsigned short)((recorded.flags & ~0xFFu) | (value.flags & 0xFFu));
    }
    if (p.flags & GfxTexEnvPatch::kMatrix)
    {
        std::memcpy(recorded.matrix, value.matrix, sizeof(recorded.matrix));
        recorded.flags =
            (unsigned short)((recorded.flags & ~unsigned(kIdentityBit)) | (value.flags & kIdentityBit));
    }
    std::memcpy(destination, &recorded, sizeof(recorded));
}

bool Fits(const std::vector<uint8_t>& bytes, int64_t offset, size_t size)
{
    // The sign is tested before the conversion, as -1 would turn into a huge unsigned number. A
    // block may end exactly at the last byte: 16 bytes at offset 48 fit a 64-byte vector, at
    // offset 49 they do not.
    return offset >= 0 && uint64_t(offset) + size <= bytes.size();
}

template <class Evaluate>
void WriteItems(GfxCommandQueue& queue, const std::vector<GfxPatch>& patches, uint32_t size,
                uint32_t alignment, std::vector<GfxPatch>* recorded, GfxPatchRecorder* recorder,
                Evaluate evaluate)
{
    for (const GfxPatch& p : patches)
    {
        void* out = queue.GetWriteDataPointer(size, alignment);
        evaluate(p, out);
        if (recorder)
        {
            // The base is read again after the item was reserved, so the offset is measured
            // against the buffer as it stands now, even when a growing queue has moved it.
            recorder->base = static_cast<const uint8_t*>(queue.GetBuffer());
            // The new patch points at the value just written into the open recording. When the
            // outer list is called, its own patches refresh these bytes, and the inner call reads
            // them from there.
            recorded->push_back({p.name, p.source, int64_t(static_cast<uint8_t*>(out) - recorder->base)});
        }
    }
}

template <class Store>
void ReadItems(GfxCommandQueue& queue, const std::vector<GfxPatch>& patches, uint32_t size,
               uint32_t alignment, Store store)
{
    for (const GfxPatch& p : patches)
        store(p, queue.GetReadDataPointer(size, alignment));
}
} // namespace

// Forgets the called lists without releasing them: a list built from the context has already
// swapped those references into itself.
void GfxRecordingContext::ResetForRecording()
{
    recordingFailed = false;
    shadersSet = false;
    std::memset(stageActive, 0, sizeof(stageActive));
    fogOffset = -1;
    queue.ResetGrowable();
    patches.Clear();
    calledLists.clear();
}

void DisplayListData::WritePatchValues(GfxCommandQueue& queue, GfxPatchRecorder* recorder) const
{
    GfxPatchInfo* into = recorder ? recorder->patches : nullptr;
    WriteItems(queue, patches.floats, kFloatBytes, 4, into ? &into->floats : nullptr, recorder,
               EvaluateFloat);
    WriteItems(queue, patches.vectors, kVectorBytes, 4, into ? &into->vectors : nullptr, recorder,
               EvaluateVector);
    WriteItems(queue, patches.matrices, kMatrixBytes, 4, into ? &into->matrices : nullptr, recorder,
               EvaluateMatrix);
    for (const GfxTexEnvPatch& p : patches.textures)
    {
        void* out = queue.GetWriteDataPointer(kTextureBytes, 4);
        TexEnvStageSetup value;
        EvaluateTexture(p, value);
        std::memcpy(out, &value, sizeof(value));
        if (recorder)
        {
            recorder->base = static_cast<const uint8_t*>(queue.GetBuffer());
            // The copy keeps the flags, unit and texture source, so the outer list evaluates the
            // same texture; the offset alone is new.
            GfxTexEnvPatch copy = p;
            copy.offset = int64_t(static_cast<uint8_t*>(out) - recorder->base);
            into->textures.push_back(copy);
        }
    }
    WriteItems(queue, patches.buffers, kBufferBytes, 8, into ? &into->buffers : nullptr, recorder,
               EvaluateBuffer);
}

void DisplayListData::ReadPatchValues(GfxCommandQueue& queue)
{
    auto storeWhole = [this](uint32_t size)
    {
        return [this, size](const GfxPatch& p, const void* value)
        {
            // A patch that falls outside the bytes is dropped here, after its value was taken from
            // the queue, so the values behind it still line up.
            if (Fits(bytes, p.offset, size))
                std::memcpy(bytes.data() + p.offset, value, size);
        };
    };
    ReadItems(queue, patches.floats, kFloatBytes, 4, storeWhole(kFloatBytes));
    ReadItems(queue, patches.vectors, kVectorBytes, 4, storeWhole(kVectorBytes));
    ReadItems(queue, patches.matrices, kMatrixBytes, 4, storeWhole(kMatrixBytes));
    for (const GfxTexEnvPatch& p : patches.textures)
    {
        TexEnvStageSetup value;
        std::memcpy(&value, queue.GetReadDataPointer(kTextureBytes, 4), sizeof(value));
        if (Fits(bytes, p.offset, kTextureBytes))
            StoreTexture(p, value, bytes.data() + p.offset);
    }
    ReadItems(queue, patches.buffers, kBufferBytes, 8, storeWhole(kBufferBytes));
}

void DisplayListData::SkipPatchValues(GfxCommandQueue& queue) const
{
    auto skip = [](const GfxPatch&, const void*) {};
    ReadItems(queue, patches.floats, kFloatBytes, 4, skip);
    ReadItems(queue, patches.vectors, kVectorBytes, 4, skip);
    ReadItems(queue, patches.matrices, kMatrixBytes, 4, skip);
    for (size_t i = 0; i < patches.textures.size(); ++i)
        queue.GetReadDataPointer(kTextureBytes, 4);
    ReadItems(queue, patches.buffers, kBufferBytes, 8, skip);
}

// Evaluates on the calling thread straight into the bytes, so nothing may be playing them
// meanwhile. The unthreaded call keeps to this, as CallImmediate returns after the list was
// performed.
void DisplayListData::ApplyPatches()
{
    auto apply =
        [this](const std::vector<GfxPatch>& list, size_t size, void (*evaluate)(const GfxPatch&, void*))
    {
        for (const GfxPatch& p : list)
            if (Fits(bytes, p.offset, size))
                evaluate(p, bytes.data() + p.offset);
    };
    apply(patches.floats, kFloatBytes, EvaluateFloat);
    apply(patches.vectors, kVectorBytes, EvaluateVector);
    apply(patches.matrices, kMatrixBytes, EvaluateMatrix);
    for (const GfxTexEnvPatch& p : patches.textures)
    {
        if (!Fits(bytes, p.offset, kTextureBytes))
            continue;
        // Goes through a local record because the patch may refresh just one part, and the other
        // must keep its recorded content.
        TexEnvStageSetup value;
        EvaluateTexture(p, value);
        StoreTexture(p, value, bytes.data() + p.offset);
    }
    apply(patches.buffers, kBufferBytes, EvaluateBuffer);
}

size_t DisplayListData::AppendBytes(const void* source, size_t count)
{
    // The old size is where the new block starts, so it serves as the block's offset.
    const size_t old = bytes.size();
    const uint8_t* from = static_cast<const uint8_t*>(source);
    bytes.insert(bytes.end(), from, from + count);
    return old;
}

ThreadedDisplayList::ThreadedDisplayList(const void* bytes, size_t size, GfxRecordingContext& context)
    : m_ShadersSet(context.shadersSet), m_FogOffset(context.fogOffset)
{
    m_Data.patches = context.patches;
    m_Data.AppendBytes(bytes, size);
    std::memcpy(m_StageActive, context.stageActive, sizeof(m_StageActive));
    // Takes over the references the recording collected and leaves the context an empty vector;
    // the destructor gives them back.
    m_CalledLists.swap(context.calledLists);
    if (context.fogOffset >= 0 && Fits(m_Data.bytes, context.fogOffset, sizeof(GfxFogBlock)))
    {
        // The fog values the client keeps after each call, with the patches
        // that refresh them (texture patches never fall inside).
        const int64_t start = context.fogOffset;
        const int64_t end = start + int64_t(sizeof(GfxFogBlock));
        const size_t base = m_FogBlock.AppendBytes(m_Data.bytes.data() + start, sizeof(GfxFogBlock));
        auto copyInside = [&](const std::vector<GfxPatch>& from, std::vector<GfxPatch>& to)
        {
            // The range is half open and the offset becomes relative to the copy: with the block
            // at 100, a colour patch at 104 moves to 4, and a patch at 132 stays out.
            for (const GfxPatch& p : from)
                if (p.offset >= start && p.offset < end)
                    to.push_back({p.name, p.source, p.offset - start + int64_t(base)});
        };
        copyInside(m_Data.patches.floats, m_FogBlock.patches.floats);
        copyInside(m_Data.patches.vectors, m_FogBlock.patches.vectors);
        copyInside(m_Data.patches.matrices, m_FogBlock.patches.matrices);
        copyInside(m_Data.patches.buffers, m_FogBlock.patches.buffers);
        // From here the offset refers to m_FogBlock, not to the recorded bytes; it is 0, as the
        // copy was empty. A block that did not fit gets -1 below, which leaves the client's fog
        // alone.
        m_FogOffset = int(base);
    }
    else if (context.fogOffset >= 0)
        m_FogOffset = -1;
}

ThreadedDisplayList::~ThreadedDisplayList()
{
    for (GfxDisplayList* list : m_CalledLists)
        list->Release();
}

void ThreadedDisplayList::Call()
{
    GfxDeviceClient& client = static_cast<GfxDeviceClient&>(GetGfxDevice());
    client.CountListCall();
    if (client.IsThreaded())
    {
        // Through the stream (the live one or an open recording): the
        // values travel with the call and the player writes them in.
        GfxPatchRecorder* recorder = client.GetPatchRecorder();
        // This reference belongs to the stream: the caller may release the list before the worker
        // gets to the command. The player drops it at the list's end.
        AddRef();
        if (recorder)
            client.KeepCalledList(this);
        client.WriteCommand(kGfxCmd_CallDisplayList);
        client.WritePointer(this);
        m_Data.WritePatchValues(client.GetCurrentQueue(), recorder);
    }
    else
    {
        m_Data.ApplyPatches();
        client.GetWorker().CallImmediate(this);
    }
    UpdateClientState(client);
}

void ThreadedDisplayList::UpdateClientState(GfxDeviceClient& client)
{
    // The client evaluates its own copy of the fog block because, threaded, the recorded bytes
    // belong to the player, which may be writing them at this moment.
    if (!m_FogBlock.bytes.empty())
        m_FogBlock.ApplyPatches();
    // -2 means that the last fog command disabled fog; with -1 the list does not touch fog and
    // neither branch runs.
    if (m_FogOffset == -2)
        client.ClearFogState();
    else if (m_FogOffset >= 0)
    {
        GfxFogBlock fog;
        std::memcpy(&fog, m_FogBlock.bytes.data() + m_FogOffset, sizeof(fog));
        client.SetFogState(fog);
    }
    if (m_ShadersSet)
        client.SetStageActiveFlags(m_StageActive);
}
