// CPU time of one frame of five camera effects in a chain (vignetting,
// photographic tonemapping, a screen overlay, sepia and a twirl) through
// their managed code, against the same blits with the same materials and
// passes made directly from native code in the same run. The effects' own
// share is the ratio of the two ("ratio", target at most 1.3): support
// tests, material checks, property sets and temporaries per frame. The
// device is the tests' recording device with stand-in GPU programs, so no
// driver time is in either figure.
#include "Managed/Effects/ImageEffects.h"
#include "Managed/Effects/PostEffects.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/Objects/EngineClassList.h"
#include "Runtime/Rendering/Camera.h"
#include "Runtime/Rendering/ImageFilters.h"
#include "Runtime/Scripting/ScriptingObjectUnwrap.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/TemporaryRenderTexturePool.h"
#include "Tests/Support/RecordingGfxDevice.h"
#include "Tests/Support/ScriptTestFixture.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

namespace
{
// EffectChain sets up a recording device, one shader shared by five effect scripts on one camera
// object, and the source and destination targets. Its constructor runs the managed and the native
// frame once to warm up and once more to count render target changes. BM_FiveEffectChain then runs
// both frames in each iteration and times them apart, so a change of load on the machine touches
// both sums alike. The recording is emptied after each pair, outside both timed spans.
class NullProgram : public GpuProgram
{
public:
    void ApplyGpuProgram() override {}
};

class BenchDevice : public RecordingGfxDevice
{
public:
    GpuProgram* CreateGpuProgram(const char*, GpuProgramCreateContext&) override { return new NullProgram(); }
};

// Eleven passes that read _MainTex: enough for every effect of the chain.
std::string PassesShader()
{
    // Both stages sit in one GLES3 text, told apart by the VERTEX and FRAGMENT defines, which is
    // why the "fp" program holds nothing but its header.
    std::string pass = R"(Pass { ZTest Always Cull Off ZWrite Off
    Program "vp" { SubProgram "gles3" { "!!GLES3
#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
out vec2 uv;
void main() { uv = _glesMultiTexCoord0.xy; gl_Position = glstate_matrix_mvp * _glesVertex; }
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
in vec2 uv;
out lowp vec4 _glesFragColor;
void main() { _glesFragColor = texture(_MainTex, uv); }
#endif
" } }
    Program "fp" { SubProgram "gles3" { "!!GLES3" } } }
)";
    std::string text =
        "Shader \"Bench/Passes\" { Properties { _MainTex (\"\", 2D) = \"white\" {} } SubShader { ";
    // The copies are passes 0 to 10. NativeFrame asks for pass 8, so the count may not fall below
    // nine even if no effect needs more.
    for (int i = 0; i < 11; ++i)
        text += pass;
    return text + "} }";
}

class EffectChain : public ScriptTestFixture
{
public:
    EffectChain()
    {
        // Assigned before SetUp, so the extra classes are known to the fixture when it starts the
        // engine side.
        m_PreRegisterMoreClasses = []
        {
            PreRegisterEngineClass_Material();
            PreRegisterEngineClass_Shader();
            PreRegisterEngineClass_RenderTexture();
            PreRegisterEngineClass_Texture2D();
            ::Camera::PreRegister(&::Camera::InitializeClass, nullptr, &::Camera::CleanupClass);
        };
        SetUp();
        m_Device = new ScopedRecordingDevice();
        // Capabilities are set by hand so that the effects' support tests pass; an effect that
        // found one missing could take another path, and the two frames would no longer do the
        // same work.
        gGraphicsCaps.hasRenderToTexture = true;
        gGraphicsCaps.npotRenderTextures = 2;
        gGraphicsCaps.renderTextureFormatSupported[kRTFormatARGB32] = true;
        gGraphicsCaps.renderTextureFormatSupported[kRTFormatARGBHalf] = true;
        // Both frames take their temporaries from this pool, so it must exist before the warm-up
        // below.
        TemporaryRenderTexturePool::CreatePool();

        m_Shader = ::Object::Produce<::Shader>(kMemBaseObjectId);
        m_Shader->SetScript(PassesShader());
        // The scripts' fields take the managed wrapper, not the native shader; one wrapper serves
        // all seven shader fields.
        auto* shader = static_cast<VelmoEngine::Shader*>(GetOrCreateScriptingWrapper(m_Shader));

        Velmo::GameObject& camera = *MakeGameObject("Eye");
        m_Vignetting = AddScript<Effects::Vignetting>(camera);
        m_Vignetting->vignetteShader = shader;
        m_Vignetting->separableBlurShader = shader;
        m_Vignetting->chromAberrationShader = shader;
        m_Tonemapping = AddScript<Effects::Tonemapping>(camera);
        m_Tonemapping->tonemapper = shader;
        m_Overlay = AddScript<Effects::ScreenOverlay>(camera);
        m_Overlay->overlayShader = shader;
        m_Sepia = AddScript<Effects::SepiaToneEffect>(camera);
        m_Sepia->shader = shader;
        m_Twirl = AddScript<Effects::TwirlEffect>(camera);
        m_Twirl->shader = shader;

        m_Source = MakeTarget();
        m_Destination = MakeTarget();
        // The native side draws its six blits with this single material, built on the same shader
        // the effects were given.
        m_Material = ::Material::CreateWithShader(m_Shader, 4);
        // Materials made and the pool filled before timing; then the
        // render targets each frame sets, which should match.
        ManagedFrame();
        NativeFrame();
        // The device's counter runs on and is not reset, so a frame's share is a difference: 12
        // before and 18 after means 6 changes.
        int before = (*m_Device)->setRenderTargetsCalls;
        ManagedFrame();
        managedTargets = (*m_Device)->setRenderTargetsCalls - before;
        before = (*m_Device)->setRenderTargetsCalls;
        NativeFrame();
        nativeTargets = (*m_Device)->setRenderTargetsCalls - before;
        ClearRecording();
    }
    ~EffectChain() override
    {
        // The pool's textures go while the device they were made on still exists; the fixture, set
        // up first, goes last.
        TemporaryRenderTexturePool::DestroyPool();
        delete m_Device;
        TearDown();
    }

    // The five effects in camera order, each reading the previous result.
    void ManagedFrame()
    {
        using VelmoEngine::RenderTexture;
        // Wrapping is part of the timed managed frame. After the warm-up the wrapper already
        // exists, so this is a lookup.
        RenderTexture* source = Wrap(m_Source);
        RenderTexture* a = RenderTexture::GetTemporary(256, 256);
        m_Vignetting->OnRenderImage(source, a);
        RenderTexture* b = RenderTexture::GetTemporary(256, 256);
        m_Tonemapping->OnRenderImage(a, b);
        // Each temporary goes back as soon as the next effect has read it. At most two of a to d
        // are held at once, so the pool can hand the same textures round.
        RenderTexture::ReleaseTemporary(a);
        RenderTexture* c = RenderTexture::GetTemporary(256, 256);
        m_Overlay->OnRenderImage(b, c);
        RenderTexture::ReleaseTemporary(b);
        RenderTexture* d = RenderTexture::GetTemporary(256, 256);
        m_Sepia->OnRenderImage(c, d);
        RenderTexture::ReleaseTemporary(c);
        m_Twirl->OnRenderImage(d, Wrap(m_Destination));
        RenderTexture::ReleaseTemporary(d);
    }

    // The same six blits with the same temporaries, from native code.
    void NativeFrame()
    {
        TemporaryRenderTexturePool& pool = *GetTemporaryRenderTexturePool();
        const auto temporary = [&pool]
        { return pool.GetTemporary(256, 256, 0, 0, TemporaryRenderTexturePool::kDiscardContents, 0, 1); };
        ::RenderTexture* a = temporary();
        ::RenderTexture* vignette = temporary();
        // Vignetting stands for two blits through a temporary of its own, which is how five
        // effects make six blits. Its destination a is taken first, as in ManagedFrame, where the
        // target exists before the effect runs.
        BlitMaterial(m_Source, vignette, m_Material, 0, kBlitSetRenderTarget);
        BlitMaterial(vignette, a, m_Material, 1, kBlitSetRenderTarget);
        // Returned before b is taken, so this frame too holds no more than two temporaries at a
        // time.
        pool.ReleaseTemporary(vignette);
        ::RenderTexture* b = temporary();
        BlitMaterial(a, b, m_Material, 8, kBlitSetRenderTarget);
        pool.ReleaseTemporary(a);
        ::RenderTexture* c = temporary();
        BlitMaterial(b, c, m_Material, 3, kBlitSetRenderTarget);
        pool.ReleaseTemporary(b);
        ::RenderTexture* d = temporary();
        BlitMaterial(c, d, m_Material, -1, kBlitSetRenderTarget);
        pool.ReleaseTemporary(c);
        BlitMaterial(d, m_Destination, m_Material, -1, kBlitSetRenderTarget);
        pool.ReleaseTemporary(d);
    }

    // Render target changes in one warm frame of each kind. They are reported beside the times, so
    // a ratio that compares unequal work can be spotted.
    int managedTargets = 0, nativeTargets = 0;

    // Draws and calls pile up with every frame; without this the lists would grow for the whole
    // run and their growth would leak into the times.
    void ClearRecording()
    {
        (*m_Device)->dynamicVBO.draws.clear();
        (*m_Device)->calls.clear();
    }

private:
    void TestBody() override {}
    ::RenderTexture* MakeTarget()
    {
        ::RenderTexture* rt = ::Object::Produce<::RenderTexture>(kMemBaseObjectId);
        rt->SetWidth(256);
        rt->SetHeight(256);
        // Size is set before the texture is woken and created. It equals the 256 x 256 of the
        // temporaries, so no blit has to scale, and creating it here spares the first frame.
        rt->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwake);
        rt->Create();
        return rt;
    }
    static VelmoEngine::RenderTexture* Wrap(::RenderTexture* rt)
    {
        return static_cast<VelmoEngine::RenderTexture*>(GetOrCreateScriptingWrapper(rt));
    }

    // Owned here and deleted in the destructor, between the pool and the fixture.
    ScopedRecordingDevice* m_Device = nullptr;
    ::Shader* m_Shader = nullptr;
    ::Material* m_Material = nullptr;
    ::RenderTexture* m_Source = nullptr;
    ::RenderTexture* m_Destination = nullptr;
    Effects::Vignetting* m_Vignetting = nullptr;
    Effects::Tonemapping* m_Tonemapping = nullptr;
    Effects::ScreenOverlay* m_Overlay = nullptr;
    Effects::SepiaToneEffect* m_Sepia = nullptr;
    Effects::TwirlEffect* m_Twirl = nullptr;
};

void BM_FiveEffectChain(benchmark::State& state)
{
    // The constructor has already run each frame twice, so materials and pooled textures exist
    // when timing starts.
    EffectChain chain;
    double managedSeconds = 0, nativeSeconds = 0;
    int64_t frames = 0;
    for (auto _ : state)
    {
        const auto t0 = std::chrono::steady_clock::now();
        chain.ManagedFrame();
        // Ends the managed span and starts the native one, so nothing falls between the two.
        const auto t1 = std::chrono::steady_clock::now();
        chain.NativeFrame();
        const auto t2 = std::chrono::steady_clock::now();
        // After t2, so neither sum includes it. The benchmark's own time column does, along with
        // both frames; the counters are the figures to read.
        chain.ClearRecording();
        managedSeconds += std::chrono::duration<double>(t1 - t0).count();
        nativeSeconds += std::chrono::duration<double>(t2 - t1).count();
        ++frames;
    }
    // 0.026 s over 1,000 frames gives 26 microseconds; with no frames the counter is 0 instead of
    // a division by zero.
    state.counters["managed_us"] = frames > 0 ? managedSeconds * 1e6 / double(frames) : 0.0;
    state.counters["native_us"] = frames > 0 ? nativeSeconds * 1e6 / double(frames) : 0.0;
    state.counters["managed_targets"] = chain.managedTargets;
    state.counters["native_targets"] = chain.nativeTargets;
    // Both sums cover the same frames, so the count cancels out: 0.026 s against 0.020 s is 1.3.
    state.counters["ratio"] = nativeSeconds > 0 ? managedSeconds / nativeSeconds : 0.0;
}
} // namespace

BENCHMARK(BM_FiveEffectChain)->Arg(1)->Unit(benchmark::kMicrosecond);
