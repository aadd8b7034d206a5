// Display lists of the threaded client: a pass set-up recorded once and
// played again after the property values it read changed sets on the
// device what the same calls made directly set, unthreaded and through the
// worker, also when the list is called from another list. The values that
// travel with a call, and the refusals (a recording that cannot be played
// again, a second recording, lists nested past the replay levels).
#include "Runtime/GfxDevice/GfxPatchInfo.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GraphicsHelper.h"
#include "Runtime/GfxDevice/PropertySheet.h"
#include "Runtime/GfxDevice/ShaderErrors.h"
#include "Runtime/GfxDevice/ShaderProgram.h"
#include "Runtime/GfxDevice/TexEnv.h"
#include "Runtime/GfxDevice/Threaded/GfxDeviceClient.h"
#include "Runtime/GfxDevice/Threaded/GfxDeviceWorker.h"
#include "Runtime/GfxDevice/Threaded/ThreadedDisplayList.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/RecordingGfxDevice.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace
{
FastPropertyName Name(const char* name)
{
    return FastPropertyName::FromString(name);
}

// What a pass set-up leaves on the device, as the test compares it.
struct SeenState
{
    float color[4] = {};
    float alphaRef = 0;
    std::vector<uint8_t> values; // the vertex slot's prepared parameter values
    int setShaders = 0;
    int fogMode = -1;
    float fogStart = 0;
    int textures = 0;
};

struct WatchingDevice : RecordingGfxDevice
{
    static WatchingDevice* last;
    WatchingDevice() { last = this; }
    void SetColor(const float c[4]) override
    {
        RecordingGfxDevice::SetColor(c);
        std::memcpy(seen.color, c, sizeof(seen.color));
    }
    void SetBlendState(const BlendStateObject* state, float ref) override
    {
        RecordingGfxDevice::SetBlendState(state, ref);
        seen.alphaRef = ref;
    }
    void EnableFog(const GfxFogParams& fog) override
    {
        RecordingGfxDevice::EnableFog(fog);
        seen.fogMode = fog.mode;
        seen.fogStart = fog.start;
    }
    void DisableFog() override
    {
        RecordingGfxDevice::DisableFog();
        seen.fogMode = 0;
    }
    void SetShadersThreadable(GpuProgram* const programs[kShaderStageCount],
                              GpuProgramParamTable* const tables[kShaderStageCount],
                              const uint8_t* const values[kShaderStageCount]) override
    {
        RecordingGfxDevice::SetShadersThreadable(programs, tables, values);
        ++seen.setShaders;
        seen.values.clear();
        if (tables[1] && values[1])
            seen.values.assign(values[1], values[1] + tables[1]->GetValuesSize());
    }
    void UploadTexture2D(int textureID, int dimension, const uint8_t* data, size_t dataSize, int width,
                         int height, TextureFormat format, int mipCount, uint32_t flags, int skip, int usage,
                         int colorSpace) override
    {
        RecordingGfxDevice::UploadTexture2D(textureID, dimension, data, dataSize, width, height, format,
                                            mipCount, flags, skip, usage, colorSpace);
        ++seen.textures;
    }
    SeenState seen;
};
WatchingDevice* WatchingDevice::last = nullptr;

GfxDevice* MakeWatchingDevice()
{
    return new WatchingDevice();
}

// The device under test: the recording device itself, or a client over
// one, unthreaded or with its worker thread.
enum Mode
{
    kDirect,
    kClientUnthreaded,
    kClientThreaded,
};

class DisplayListTest : public ::testing::TestWithParam<Mode>
{
protected:
    void SetUp() override
    {
        m_Previous = IsGfxDevice() ? &GetGfxDevice() : nullptr;
        CreateGlobalPropertySheet();
        if (GetParam() == kDirect)
        {
            m_Direct = std::make_unique<WatchingDevice>();
            m_Device = m_Direct.get();
            m_Api = m_Direct.get();
        }
        else
        {
            RegisterGfxDeviceFactory(kGfxRendererOpenGLES30, &MakeWatchingDevice);
            m_Client = std::make_unique<GfxDeviceClient>(GetParam() == kClientThreaded);
            ASSERT_TRUE(m_Client->Start(kGfxRendererOpenGLES30));
            m_Device = WatchingDevice::last;
            m_Api = m_Client.get();
        }
        SetGfxDevice(m_Api);
        BuildProgram();
        m_Sheet = new Vexil::PropertySheet();
        SetValues(0);
    }

    void TearDown() override
    {
        m_Sheet->Release();
        m_Sub.reset();
        m_Client.reset();
        m_Direct.reset();
        SetGfxDevice(m_Previous);
        RegisterGfxDeviceFactory(kGfxRendererOpenGLES30, nullptr);
        DestroyGlobalPropertySheet();
    }

    // A vertex-slot program reading a float, a vector, a matrix of the
    // global sheet and a texture.
    void BuildProgram()
    {
        ShaderErrors errors;
        m_Sub = std::make_unique<Vexil::SubProgram>("", errors);
        GpuProgramParamTable& table = *m_Sub->paramTables[0];
        table.AddVectorParam(0, kShaderParamFloat, 1, "_Fade", -1, nullptr);
        table.AddVectorParam(1, kShaderParamFloat, 4, "_Tint", -1, nullptr);
        table.AddMatrixParam(2, kShaderParamFloat, "_Warp", 4, 4, -1, nullptr);
        table.AddTextureParam(0, 0, "_MainTex", kTexDim2D, nullptr);
        table.MakeReady();
    }

    // Values of round n (0 at recording time).
    void SetValues(int n)
    {
        m_Sheet->SetFloat(Name("_Fade"), 0.25f + float(n));
        const float tint[4] = {0.5f, float(n), 0.125f, 1};
        m_Sheet->SetVector(Name("_Tint"), tint);
        m_Sheet->SetFloat(Name("_Cutoff"), 0.5f / float(n + 1));
        m_Sheet->SetFloat(Name("_FogStart"), 10.0f + float(n));
        const float color[4] = {float(n), 0.5f, 0.25f, 1};
        m_Sheet->SetVector(Name("_Color"), color);
        // The matrix: 16 floats first, later only 9 (which reads as identity).
        float warp[16];
        for (int i = 0; i < 16; ++i)
            warp[i] = float(i + n);
        GetGlobalPropertySheet()->SetArray(Name("_Warp"), n == 0 ? 16 : 9, warp);
        m_Sheet->SetTextureIDWithSize(Name("_MainTex"), 100 + n, 4, 4, 0.25f, 0.25f, 1.0f, 1.0f + float(n));
    }

    // The pass set-up: fog from a property, the program, blend and colour;
    // fogLast: DisableFog ends it (otherwise fog stays on).
    void SetUpPass(bool disableFogLast)
    {
        ShaderFloatValue start{0, Name("_FogStart").index};
        ShaderFloatValue end{100, -1};
        ShaderFloatValue density{0.5f, -1};
        ShaderColorValue fogColor{{{1, -1}, {1, -1}, {1, -1}, {1, -1}}, -1};
        GraphicsHelper::EnableFog(1, start, end, density, fogColor, m_Sheet);
        Vexil::SubProgram* subs[kShaderStageCount] = {nullptr, m_Sub.get()};
        SetShadersOnDevice(GetGfxDevice(), subs, m_Sheet);
        GfxBlendState blend{};
        blend.srcBlend = 1;
        blend.renderTargetWriteMask = 15;
        GraphicsHelper::SetBlendState(GetGfxDevice().CreateBlendState(blend),
                                      ShaderFloatValue{0, Name("_Cutoff").index}, m_Sheet);
        ShaderColorValue color{{{0, -1}, {0, -1}, {0, -1}, {0, -1}}, Name("_Color").index};
        GraphicsHelper::SetColor(color, m_Sheet);
        if (disableFogLast)
            GetGfxDevice().DisableFog();
    }

    // What the device holds once everything sent has been performed.
    SeenState Seen()
    {
        if (m_Client)
            m_Client->FinishRendering();
        return m_Device->seen;
    }

    // The same set-up made directly on a fresh recording device with the
    // values of round n.
    SeenState Expected(int n, bool disableFogLast)
    {
        WatchingDevice direct;
        GfxDevice* saved = &GetGfxDevice();
        SetGfxDevice(&direct);
        SetValues(n);
        SetUpPass(disableFogLast);
        SetGfxDevice(saved);
        return direct.seen;
    }

    static void ExpectSame(const SeenState& expected, const SeenState& seen)
    {
        EXPECT_EQ(std::memcmp(expected.color, seen.color, sizeof(seen.color)), 0);
        EXPECT_EQ(expected.alphaRef, seen.alphaRef);
        EXPECT_EQ(expected.fogMode, seen.fogMode);
        EXPECT_EQ(expected.fogStart, seen.fogStart);
        ASSERT_EQ(expected.values.size(), seen.values.size());
        EXPECT_TRUE(expected.values == seen.values) << "the program's values differ";
    }

    GfxDisplayList* Record(const std::function<void()>& calls)
    {
        EXPECT_TRUE(m_Api->BeginRecording());
        calls();
        GfxDisplayList* list = nullptr;
        EXPECT_TRUE(m_Api->EndRecording(&list));
        return list;
    }

    std::unique_ptr<WatchingDevice> m_Direct;
    std::unique_ptr<GfxDeviceClient> m_Client;
    WatchingDevice* m_Device = nullptr;
    GfxDevice* m_Api = nullptr;
    GfxDevice* m_Previous = nullptr;
    std::unique_ptr<Vexil::SubProgram> m_Sub;
    Vexil::PropertySheet* m_Sheet = nullptr;
};
} // namespace

TEST_P(DisplayListTest, APassSetUpPlayedAfterItsValuesChangedSetsWhatDirectCallsSet)
{
    if (GetParam() == kDirect)
    {
        // A device that performs calls at once does not record.
        EXPECT_FALSE(m_Api->BeginRecording());
        return;
    }
    for (const bool disableFogLast : {true, false})
    {
        SCOPED_TRACE(disableFogLast ? "DisableFog last" : "fog left on");
        SetValues(0);
        GfxDisplayList* list = Record([&] { SetUpPass(disableFogLast); });
        ASSERT_NE(list, nullptr);
        // Recording performed it once.
        ExpectSame(Expected(0, disableFogLast), Seen());
        const int bound = Seen().setShaders;

        for (int round = 1; round <= 2; ++round)
        {
            SCOPED_TRACE(round);
            SetValues(round);
            list->Call();
            const SeenState seen = Seen();
            ExpectSame(Expected(round, disableFogLast), seen);
            EXPECT_EQ(seen.setShaders, bound + round);
            // The client's own fog copy follows the list.
            EXPECT_EQ(m_Client->GetFogParams().mode, disableFogLast ? 0 : 1);
            if (!disableFogLast)
            {
                EXPECT_EQ(m_Client->GetFogParams().start, 10.0f + float(round));
            }
            // The program is bound for the client's answers too.
            EXPECT_TRUE(m_Client->IsShaderActive(1) == m_Device->IsShaderActive(1));
        }

        // Called from another list: the inner values stay live.
        SetValues(0);
        GfxDisplayList* outer = Record(
            [&]
            {
                list->Call();
                const float white[4] = {1, 1, 1, 1};
                GetGfxDevice().SetColor(white);
            });
        ASSERT_NE(outer, nullptr);
        SetValues(3);
        outer->Call();
        SeenState expected = Expected(3, disableFogLast);
        expected.color[0] = expected.color[1] = expected.color[2] = expected.color[3] = 1;
        ExpectSame(expected, Seen());
        // The outer list keeps the inner one alive after its owner let go.
        list->Release();
        SetValues(4);
        outer->Call();
        expected = Expected(4, disableFogLast);
        expected.color[0] = expected.color[1] = expected.color[2] = expected.color[3] = 1;
        ExpectSame(expected, Seen());
        outer->Release();
    }
}

TEST_P(DisplayListTest, ARecordingWithATextureUploadIsPerformedOnceAndNotKept)
{
    if (GetParam() == kDirect)
        return;
    ASSERT_TRUE(m_Api->BeginRecording());
    const float grey[4] = {0.5f, 0.5f, 0.5f, 1};
    m_Api->SetColor(grey);
    const uint8_t pixels[16] = {1, 2, 3, 4};
    const int texture = m_Api->CreateTextureID();
    m_Api->UploadTexture2D(texture, 2, pixels, sizeof(pixels), 2, 2, 4, 1, 0, 0, 0, 0);
    GfxDisplayList* list = reinterpret_cast<GfxDisplayList*>(uintptr_t(1));
    EXPECT_FALSE(m_Api->EndRecording(&list));
    EXPECT_EQ(list, nullptr);
    const SeenState seen = Seen();
    EXPECT_EQ(seen.textures, 1);
    EXPECT_EQ(seen.color[0], 0.5f);
    ASSERT_EQ(m_Device->textures[texture].data.size(), sizeof(pixels));
    EXPECT_EQ(m_Device->textures[texture].data[3], 4);
}

TEST_P(DisplayListTest, ASecondRecordingBeforeTheFirstEndsIsRefused)
{
    if (GetParam() == kDirect)
        return;
    LogCapture log;
    ASSERT_TRUE(m_Api->BeginRecording());
    const float red[4] = {1, 0, 0, 1};
    m_Api->SetColor(red);
    EXPECT_FALSE(m_Api->BeginRecording());
    EXPECT_TRUE(log.Contains("a recording is already open"));
    const float blue[4] = {0, 0, 1, 1};
    m_Api->SetColor(blue);
    GfxDisplayList* list = nullptr;
    ASSERT_TRUE(m_Api->EndRecording(&list));
    ASSERT_NE(list, nullptr);
    // The one recording holds both calls.
    EXPECT_EQ(Seen().color[2], 1.0f);
    m_Api->SetColor(red);
    list->Call();
    EXPECT_EQ(Seen().color[2], 1.0f);
    list->Release();
}

TEST_P(DisplayListTest, ListsNestedPastTheReplayLevelsAreSkippedAndTheStreamStaysInStep)
{
    if (GetParam() == kDirect)
        return;
    // Each list calls the one before and sets its own viewport; the fifth
    // level has nowhere to play.
    std::vector<GfxDisplayList*> lists;
    for (int level = 0; level < 5; ++level)
    {
        GfxDisplayList* inner = lists.empty() ? nullptr : lists.back();
        lists.push_back(Record(
            [&]
            {
                if (inner)
                    inner->Call();
                // A value that travels with each call.
                ShaderColorValue color{{{0, -1}, {0, -1}, {0, -1}, {0, -1}}, Name("_Color").index};
                GraphicsHelper::SetColor(color, m_Sheet);
                m_Api->SetViewport(level, 0, 1, 1);
            }));
        ASSERT_NE(lists.back(), nullptr);
    }
    // Ending the fifth recording played it once, already refusing its
    // innermost call.
    Seen();
    LogCapture log;
    SetValues(7);
    lists[3]->Call(); // four levels: played whole
    Seen();
    EXPECT_EQ(m_Device->viewport[0], 3);
    EXPECT_FALSE(log.Contains("nested too deeply"));
    m_Api->SetViewport(9, 9, 9, 9);
    lists[4]->Call(); // the innermost call is refused, the rest plays
    m_Api->SetViewport(42, 0, 1, 1);
    const SeenState seen = Seen();
    EXPECT_TRUE(log.Contains("nested too deeply")) << log.Text();
    EXPECT_EQ(m_Device->viewport[0], 42);
    EXPECT_EQ(seen.color[0], 7.0f);
    for (GfxDisplayList* list : lists)
        list->Release();
    if (m_Client)
    {
        EXPECT_FALSE(m_Client->GetWorker().IsOutOfStep());
    }
}

INSTANTIATE_TEST_SUITE_P(Devices, DisplayListTest,
                         ::testing::Values(kDirect, kClientUnthreaded, kClientThreaded),
                         [](const ::testing::TestParamInfo<Mode>& info)
                         {
                             return info.param == kDirect             ? std::string("Direct")
                                    : info.param == kClientUnthreaded ? std::string("Unthreaded")
                                                                      : std::string("Threaded");
                         });

// The values that travel with a call, and how the player writes them in.
namespace
{
struct PatchStream
{
    PatchStream()
    {
        CreateGlobalPropertySheet();
        queue.Create(kQueueGrowable, 0);
    }
    ~PatchStream()
    {
        queue.Destroy();
        DestroyGlobalPropertySheet();
    }
    GfxCommandQueue queue;
};
} // namespace

TEST(DisplayListPatchTest, EachPatchTravelsAsOneValueAndIsWrittenAtItsOffset)
{
    PatchStream stream;
    Vexil::PropertySheet& global = *GetGlobalPropertySheet();
    global.SetFloat(Name("_A"), 2.5f);
    const float v[4] = {1, 2, 3, 4};
    global.SetVector(Name("_B"), v);
    float nine[9] = {9, 9, 9, 9, 9, 9, 9, 9, 9};
    global.SetArray(Name("_M"), 9, nine);
    float own = 7.0f;

    DisplayListData data;
    data.bytes.assign(4 + 4 + 16 + 64, 0xEE);
    data.patches.floats.push_back({Name("_A").index, nullptr, 0});
    data.patches.floats.push_back({Name("_Own").index, &own, 4});
    data.patches.vectors.push_back({Name("_B").index, nullptr, 8});
    data.patches.matrices.push_back({Name("_M").index, nullptr, 24});
    data.WritePatchValues(stream.queue, nullptr);
    // Two floats, a vector and a matrix: 4 + 4 + 16 + 64 bytes, nothing else.
    EXPECT_EQ(stream.queue.GetCurrentSize(), 88u);

    GfxCommandQueue replay;
    replay.CreateReadOnly(stream.queue.GetBuffer(), stream.queue.GetCurrentSize());
    data.ReadPatchValues(replay);
    float f[2];
    std::memcpy(f, data.bytes.data(), 8);
    EXPECT_EQ(f[0], 2.5f);
    EXPECT_EQ(f[1], 7.0f);
    EXPECT_EQ(std::memcmp(data.bytes.data() + 8, v, 16), 0);
    // Fewer than 16 floats: the identity matrix.
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    EXPECT_EQ(std::memcmp(data.bytes.data() + 24, identity, 64), 0);
}

TEST(DisplayListPatchTest, TextureBindingsRefreshTheirBindingTheirMatrixOrBoth)
{
    PatchStream stream;
    Vexil::PropertySheet sheet;
    sheet.SetTextureIDWithSize(Name("_T"), 55, 4, 4, 0.25f, 0.25f, 2.0f, 1.0f);
    Vexil::TexEnv* env = sheet.GetTexEnv(Name("_T"));
    ASSERT_NE(env, nullptr);

    struct Case
    {
        int flags;
        bool bindingRefreshed;
        bool matrixRefreshed;
    };
    for (const Case c : {Case{1, true, false}, Case{2, false, true}, Case{3, true, true}})
    {
        SCOPED_TRACE(c.flags);
        // The recorded record: stale binding, stale matrix, and flag bits
        // above the dimension and texgen that the binding must keep.
        TexEnvStageSetup recorded{};
        recorded.textureID = 1;
        recorded.unit = 9;
        recorded.flags = 0x100 | 0x200 | 0x03;
        recorded.mipBias = 5;
        for (float& m : recorded.matrix)
            m = -1;
        for (const bool inPlace : {false, true})
        {
            SCOPED_TRACE(inPlace ? "applied in place" : "through the stream");
            DisplayListData data;
            data.AppendBytes(&recorded, sizeof(recorded));
            data.patches.textures.push_back({2, -1, env, 0, c.flags});
            if (inPlace)
                data.ApplyPatches();
            else
            {
                stream.queue.ResetGrowable();
                data.WritePatchValues(stream.queue, nullptr);
                EXPECT_EQ(stream.queue.GetCurrentSize(), sizeof(TexEnvStageSetup));
                GfxCommandQueue replay;
                replay.CreateReadOnly(stream.queue.GetBuffer(), stream.queue.GetCurrentSize());
                data.ReadPatchValues(replay);
            }
            TexEnvStageSetup result;
            std::memcpy(&result, data.bytes.data(), sizeof(result));
            EXPECT_EQ(result.textureID, c.bindingRefreshed ? 55 : 1);
            EXPECT_EQ(result.unit, c.bindingRefreshed ? 2 : 9);
            // Bits above 8 are the recording's; bit 8 follows the matrix.
            EXPECT_EQ(result.flags & 0x200, 0x200);
            EXPECT_EQ((result.flags & 0xFF) == 0x03, !c.bindingRefreshed);
            // The slot's matrix is scaled by its UV scale of 2: not identity.
            EXPECT_EQ(result.matrix[0], c.matrixRefreshed ? 2.0f : -1.0f);
            EXPECT_EQ((result.flags & 0x100) != 0, !c.matrixRefreshed);
        }
    }
}

TEST(DisplayListPatchTest, AListWithoutPatchesIsCalledWithItsAddressAlone)
{
    GfxDeviceClient client(true, 64 * 1024);
    GfxDevice* previous = IsGfxDevice() ? &GetGfxDevice() : nullptr;
    SetGfxDevice(&client);
    GfxRecordingContext context;
    const int32_t bytes[1] = {kGfxCmd_EndOfDisplayList};
    ThreadedDisplayList* list = new ThreadedDisplayList(bytes, sizeof(bytes), context);
    list->Call();
    const uint8_t* stream = static_cast<const uint8_t*>(client.GetCurrentQueue().GetBuffer());
    int32_t id;
    uint64_t address;
    std::memcpy(&id, stream, 4);
    std::memcpy(&address, stream + 8, 8);
    EXPECT_EQ(id, kGfxCmd_CallDisplayList);
    EXPECT_EQ(address, uint64_t(reinterpret_cast<uintptr_t>(list)));
    // The next command follows at once.
    client.DisableScissor();
    std::memcpy(&id, stream + 16, 4);
    EXPECT_EQ(id, kGfxCmd_DisableScissor);
    // The call's reference (nothing plays this stream) and the owner's.
    EXPECT_EQ(list->GetRefCount(), 2);
    list->Release();
    list->Release();
    SetGfxDevice(previous);
}
