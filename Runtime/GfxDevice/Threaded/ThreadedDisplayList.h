#pragma once
// A recorded sequence of device calls (a pass set-up) kept as the command
// stream the client wrote, played again without encoding it again. Values
// that came from property sheets are refreshed at every call: the call
// evaluates each patch and the player writes the values over the recorded
// bytes before they are performed. After a call the client's own copies of
// the state the list changes (fog, which program stages are bound) follow.
#include "Runtime/Core/CommandRingBuffer.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxPatchInfo.h"

#include <cstdint>
#include <vector>

class GfxDeviceClient;

// Where a recording goes while it is open.
struct GfxRecordingContext
{
    GfxRecordingContext() = default;
    GfxRecordingContext(const GfxRecordingContext&) = delete;
    GfxRecordingContext& operator=(const GfxRecordingContext&) = delete;
    void ResetForRecording();

    GfxCommandQueue queue;
    GfxPatchInfo patches;
    bool recordingFailed = false;
    bool shadersSet = false;
    uint8_t stageActive[kShaderStageCount] = {};
    // -1 no fog command recorded, -2 the last was DisableFog, else the
    // offset of the last EnableFog's 32-byte block.
    int fogOffset = -1;
    // Lists called while recording: the new list keeps one reference each.
    std::vector<GfxDisplayList*> calledLists;
};

// The recorded bytes and the patches whose offsets refer to them.
struct DisplayListData
{
    std::vector<uint8_t> bytes;
    GfxPatchInfo patches;

    // The current values, in patch order, as items of the queue. While a
    // recording is open (recorder not null) the values become patches of
    // the recording too, so a list called from a list stays live.
    void WritePatchValues(GfxCommandQueue& queue, GfxPatchRecorder* recorder) const;
    // The values of WritePatchValues written over the recorded bytes.
    void ReadPatchValues(GfxCommandQueue& queue);
    // The current values straight into the recorded bytes.
    void ApplyPatches();
    // Takes the values of WritePatchValues without using them.
    void SkipPatchValues(GfxCommandQueue& queue) const;
    size_t AppendBytes(const void* source, size_t count);
};

class ThreadedDisplayList : public GfxDisplayList
{
public:
    ThreadedDisplayList(const void* bytes, size_t size, GfxRecordingContext& context);
    ~ThreadedDisplayList() override;

    void Call() override;

    // The player's side of a call through the stream.
    void ReadPatchValues(GfxCommandQueue& queue) { m_Data.ReadPatchValues(queue); }
    void SkipPatchValues(GfxCommandQueue& queue) const { m_Data.SkipPatchValues(queue); }

    const uint8_t* GetBytes() const { return m_Data.bytes.data(); }
    uint32_t GetSize() const { return uint32_t(m_Data.bytes.size()); }
    const GfxPatchInfo& GetPatches() const { return m_Data.patches; }
    int GetFogOffset() const { return m_FogOffset; }

private:
    void UpdateClientState(GfxDeviceClient& client);

    DisplayListData m_Data;
    DisplayListData m_FogBlock;
    bool m_ShadersSet;
    uint8_t m_StageActive[kShaderStageCount];
    int m_FogOffset;
    std::vector<GfxDisplayList*> m_CalledLists;
};

// The fog record as the stream carries it (kGfxCmd_EnableFog).
struct GfxFogBlock
{
    int32_t mode;
    float color[4];
    float start, end, density;
};
static_assert(sizeof(GfxFogBlock) == 32, "fog block layout");
