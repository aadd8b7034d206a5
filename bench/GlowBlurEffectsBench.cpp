// CPU time of one frame of bloom, depth of field and camera motion blur on a
// 1024 x 768 camera through their managed code, each against the same
// blits with the same temporaries made directly from native code in the
// same run ("ratio", target at most 1.3). The native frames set the same
// material properties before their blits as the effects do, and motion blur's
// the same filtering and wrapping of its textures. The device is the tests'
// recording device with stand-in GPU programs, so no driver time is in
// either figure.
#include "Managed/Effects/BloomEffects.h"
#include "Managed/Effects/CameraMotionBlur.h"
#include "Managed/Effects/DepthOfField.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Objects/ComponentRequirement.h"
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
#include <initializer_list>
#include <string>

namespace
{
// Times a managed image effect and a native frame that imitates it, side by side, and reports both
// with their ratio. A fixture installs the recording device, the pool of temporary textures, one
// shader shared by everything, a camera carrying a single effect, and two full-size targets. It
// runs both frames once untimed, then the benchmark loop alternates them on the same source and
// destination. The native frames borrow their temporaries from the pool and hand each one back
// before returning. The device's recording is emptied after every pair, outside both timed spans.
constexpr int kWidth = 1024;
constexpr int kHeight = 768;

// Applying the program does nothing, so a blit's cost stops at the engine's own work.
class GlowNullProgram : public GpuProgram
{
public:
    void ApplyGpuProgram() override {}
};

// The recording device with stand-in programs, so the shaders load without a
// GL context.
class GlowBenchDevice : public RecordingGfxDevice
{
public:
    GlowBenchDevice() : RecordingGfxDevice(kGfxRendererOpenGLES30) {}
    GpuProgram* CreateGpuProgram(const char*, GpuProgramCreateContext&) override
    {
        // The source text is ignored, so the GLSL in the shader below is not compiled here. A new
        // object is made for each request.
        return new GlowNullProgram();
    }
};

// Twelve passes that read _MainTex: enough for every pass the effects use.
std::string GlowPassesShader()
{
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
        "Shader \"Bench/GlowPasses\" { Properties { _MainTex (\"\", 2D) = \"white\" {} } SubShader { ";
    // Gives passes 0 to 11. The highest one the native frames ask for is 10, in the second blur
    // round of bloom; a frame that needs pass 12 or above needs a larger count here.
    for (int i = 0; i < 12; ++i)
        text += pass;
    return text + "} }";
}

// Chooses the script the fixture adds to the camera as well as the managed and native frame it
// runs, so a new value needs a case in all three switches.
enum class Which
{
    Bloom,
    DepthOfField,
    MotionBlur,
};

// Uses the script test fixture as an ordinary object: the constructor calls SetUp, the destructor
// calls TearDown, and the benchmark drives the frames between them.
class GlowBlurFrame : public ScriptTestFixture
{
public:
    explicit GlowBlurFrame(Which which) : m_Which(which)
    {
        // Stored ahead of SetUp, because an assignment made afterwards would come too late for
        // anything SetUp does with it.
        m_PreRegisterMoreClasses = []
        {
            PreRegisterEngineClass_Material();
            PreRegisterEngineClass_Shader();
            PreRegisterEngineClass_RenderTexture();
            PreRegisterEngineClass_Texture2D();
            ::Camera::PreRegister(&::Camera::InitializeClass, nullptr, &::Camera::CleanupClass);
        };
        SetUp();
        // Remembers the device that was installed, or null if there was none, so the destructor
        // can put it back.
        m_Previous = IsGfxDevice() ? &GetGfxDevice() : nullptr;
        m_Device = new GlowBenchDevice();
        SetGfxDevice(m_Device);
        // The capabilities are globals, written once the bench device is installed and before the
        // pool, the shader and the effects are created. They declare the half-float and depth
        // formats supported; motion blur's native frame asks for kRTFormatRGHalf.
        gGraphicsCaps.maxRenderBufferSize = 4096;
        gGraphicsCaps.maxTextureSize = 4096;
        gGraphicsCaps.hasRenderToTexture = true;
        gGraphicsCaps.npotRenderTextures = 2;
        gGraphicsCaps.renderTextureFormatSupported[kRTFormatARGB32] = true;
        gGraphicsCaps.renderTextureFormatSupported[kRTFormatARGBHalf] = true;
        gGraphicsCaps.renderTextureFormatSupported[kRTFormatRGHalf] = true;
        gGraphicsCaps.renderTextureFormatSupported[kRTFormatDepth] = true;
        // Has to exist before the first frame, since Temp and Release go straight to the pool.
        TemporaryRenderTexturePool::CreatePool();

        // A single shader serves every shader field of the effects and the native material too, so
        // both sides draw with the same passes.
        m_Shader = ::Object::Produce<::Shader>(kMemBaseObjectId);
        m_Shader->SetScript(GlowPassesShader());
        auto* shader = static_cast<VelmoEngine::Shader*>(GetOrCreateScriptingWrapper(m_Shader));

        Velmo::GameObject& camera = *MakeGameObject("Eye");
        m_Camera = static_cast<::Camera*>(AddComponent(camera, ::Camera::kClassID, nullptr, nullptr));
        // Just one of the three effect pointers is set. ManagedFrame switches on the same value,
        // so it does not reach the two that stay null.
        switch (which)
        {
        case Which::Bloom:
            m_Bloom = AddScript<Effects::Bloom>(camera);
            m_Bloom->screenBlendShader = shader;
            m_Bloom->lensFlareShader = shader;
            m_Bloom->blurAndFlaresShader = shader;
            m_Bloom->brightPassFilterShader = shader;
            break;
        case Which::DepthOfField:
            m_Dof = AddScript<Effects::DepthOfField34>(camera);
            m_Dof->dofShader = shader;
            m_Dof->dofBlurShader = shader;
            m_Dof->bokehShader = shader;
            break;
        case Which::MotionBlur:
            m_Motion = AddScript<Effects::CameraMotionBlur>(camera);
            m_Motion->shader = shader;
            break;
        }
        m_Source = MakeTarget();
        m_Destination = MakeTarget();
        m_Material = ::Material::CreateWithShader(m_Shader, 4);
        // Materials made and the pool filled before timing.
        ManagedFrame();
        NativeFrame();
        // Drops what the two warm-up frames recorded, so the first timed frame starts with an
        // empty recording.
        ClearRecording();
    }
    ~GlowBlurFrame() override
    {
        // The pool goes while the bench device is still installed. The previous device is then put
        // back before the bench device is deleted, so the global pointer does not refer to a freed
        // object.
        TemporaryRenderTexturePool::DestroyPool();
        SetGfxDevice(m_Previous);
        delete m_Device;
        TearDown();
    }

    void ManagedFrame()
    {
        // Fetching the two wrappers falls inside the timed span and counts towards the managed
        // figure.
        VelmoEngine::RenderTexture* source = Wrap(m_Source);
        VelmoEngine::RenderTexture* destination = Wrap(m_Destination);
        switch (m_Which)
        {
        case Which::Bloom:
            m_Bloom->OnRenderImage(source, destination);
            break;
        case Which::DepthOfField:
            m_Dof->OnRenderImage(source, destination);
            break;
        case Which::MotionBlur:
            m_Motion->OnRenderImage(source, destination);
            break;
        }
    }

    // The same blits and temporaries as the managed frame, from native code.
    void NativeFrame()
    {
        // Follows the same selector as ManagedFrame, so the two times compared belong to the same
        // effect.
        switch (m_Which)
        {
        case Which::Bloom:
            return NativeBloom();
        case Which::DepthOfField:
            return NativeDepthOfField();
        case Which::MotionBlur:
            return NativeMotionBlur();
        }
    }

    // Without this the recorded draws and calls would pile up from frame to frame, and memory use
    // would grow with the number of iterations.
    void ClearRecording()
    {
        m_Device->dynamicVBO.draws.clear();
        m_Device->calls.clear();
    }

private:
    // Empty, since the work is started from the constructor and the frame methods and not by a
    // test runner.
    void TestBody() override {}
    ::RenderTexture* Temp(int w, int h, int format = 7)
    {
        // Each texture taken here needs one Release in the same frame. One that was kept would be
        // unavailable to the next frame, which would then need another.
        return GetTemporaryRenderTexturePool()->GetTemporary(
            w, h, 0, format, TemporaryRenderTexturePool::kDiscardContents, 0, 1);
    }
    void Release(::RenderTexture* rt) { GetTemporaryRenderTexturePool()->ReleaseTemporary(rt); }
    void Blit(::RenderTexture* from, ::RenderTexture* to, int pass)
    {
        // All effect blits share m_Material, so a property has to be set before the blit it
        // belongs to and stays in place for later ones.
        BlitMaterial(from, to, m_Material, pass, kBlitSetRenderTarget);
    }
    // The material state the effect sets before its blits.
    void SetVector(const char* name, float x)
    {
        m_Material->SetColor(FastPropertyName::FromString(name), ColorRGBAf(x, x, x, x));
    }
    void SetFloat(const char* name, float x) { m_Material->SetFloat(FastPropertyName::FromString(name), x); }
    void SetTexture(const char* name, ::RenderTexture* texture)
    {
        m_Material->SetTexture(FastPropertyName::FromString(name), texture);
    }
    // A plain copy, as the effects' copies are.
    void Copy(::RenderTexture* from, ::RenderTexture* to) { ::Blit(from, to); }

    // High quality, two blur rounds, no flares.
    void NativeBloom()
    {
        // The sizes are 512 x 384 and 256 x 192. The frame makes 13 blits, copies included, and
        // takes 9 temporaries: a, half, down, b, then u and a new b in each of two rounds, and up.
        // Changing the number of rounds changes both counts.
        const int w2 = kWidth / 2, h2 = kHeight / 2, w4 = kWidth / 4, h4 = kHeight / 4;
        ::RenderTexture* a = Temp(w4, h4);
        ::RenderTexture* half = Temp(w2, h2);
        Blit(m_Source, half, 2);
        ::RenderTexture* down = Temp(w4, h4);
        Blit(half, down, 2);
        Blit(down, a, 6);
        Release(down);
        Release(half);
        ::RenderTexture* b = Temp(w4, h4);
        SetVector("_Threshhold", 0.5f);
        Blit(a, b, 1);
        for (int i = 0; i < 2; ++i)
        {
            ::RenderTexture* u = Temp(w4, h4);
            SetVector("_Offsets", 0.005f);
            Blit(b, u, 4);
            // Returned before the next request, so the pool can serve it with this same texture,
            // and no more than three quarter-size targets are held at once.
            Release(b);
            b = Temp(w4, h4);
            SetVector("_Offsets", 0.005f);
            Blit(u, b, 4);
            Release(u);
            // The first round replaces the contents of a with a plain copy; the second draws onto
            // it through pass 10.
            if (i == 0)
                Copy(b, a);
            else
                Blit(b, a, 10);
        }
        Blit(a, b, 6);
        SetFloat("_Intensity", 0.5f);
        SetTexture("_ColorBuffer", m_Source);
        ::RenderTexture* up = Temp(w2, h2);
        Copy(b, up);
        Blit(up, m_Destination, 1);
        Release(up);
        Release(a);
        Release(b);
    }

    // Low resolution, high blurriness, background only.
    void NativeDepthOfField()
    {
        // Makes 12 blits, copies included, and takes 6 temporaries: three held to the end, one at
        // full size, and tmp once at half and once at quarter size.
        const int w2 = kWidth / 2, h2 = kHeight / 2, w4 = kWidth / 4, h4 = kHeight / 4;
        ::RenderTexture* medium = Temp(w2, h2);
        ::RenderTexture* finalDefocus = Temp(w2, h2);
        ::RenderTexture* low = Temp(w4, h4);
        SetFloat("_ForegroundBlurExtrude", 1.15f);
        SetVector("_CurveParams", 0.5f);
        SetVector("_InvRenderTargetSize", 0.001f);
        ::RenderTexture* coc = Temp(kWidth, kHeight);
        Blit(m_Source, coc, 3);
        // Overwrites the source with the result of pass 3, so the later blits from m_Source read
        // that result. The full-size temporary can then go back at once.
        Copy(coc, m_Source);
        Release(coc);
        SetVector("_InvRenderTargetSize", 0.002f);
        Blit(m_Source, medium, 6);
        ::RenderTexture* tmp = Temp(w2, h2);
        // Set again before each blur blit even though the value is unchanged, because the write
        // itself is part of the work being timed.
        SetVector("offsets", 0.003f);
        Blit(medium, tmp, 4);
        SetVector("offsets", 0.003f);
        Blit(tmp, medium, 4);
        Release(tmp);
        SetVector("_InvRenderTargetSize", 0.004f);
        Blit(medium, low, 6);
        tmp = Temp(w4, h4);
        for (int i = 0; i < 4; ++i)
        {
            SetVector("offsets", 0.003f);
            // Bounces between the two textures: low to tmp, tmp to low, and the same again. Four
            // steps leave the result in low, which is bound as _TapLow below; an odd count would
            // leave it in tmp, which is released.
            Blit(i % 2 == 0 ? low : tmp, i % 2 == 0 ? tmp : low, 0);
        }
        Release(tmp);
        SetTexture("_TapLow", low);
        SetTexture("_TapMedium", medium);
        // No source texture is passed; the inputs are the two textures just set on the material.
        Blit(nullptr, finalDefocus, 3);
        SetTexture("_TapLowBackground", finalDefocus);
        SetTexture("_TapMedium", medium);
        Blit(m_Source, m_Destination, 0);
        Release(finalDefocus);
        Release(medium);
        Release(low);
    }

    // Reconstruction with the default radius of 8, with the view-projection
    // the effect computes, inverts and combines with the remembered one.
    void NativeMotionBlur()
    {
        Matrix4x4f projection = m_Camera->GetProjectionMatrix();
        // Adapts the projection to the device's conventions in place, so it has to happen before
        // the product with the view matrix is formed.
        ToDeviceProjectionMatrix(projection.GetPtr(), 1, false);
        const Matrix4x4f viewProj = projection * m_Camera->GetWorldToCameraMatrix();
        Matrix4x4f inverse;
        viewProj.InvertGeneral(inverse);
        // Undoes the current view-projection and applies the remembered one, which takes a
        // clip-space position of this frame to that of the previous frame. It has to be computed
        // before the next line replaces the remembered matrix.
        const Matrix4x4f toPrev = m_PrevViewProj * inverse;
        m_PrevViewProj = viewProj;
        // Initialized on the first call, which is the constructor's warm-up, so the name lookups
        // stay out of the timing. The code below goes by position: 0 to 2 are matrices, 3 to 7
        // floats, 8 to 11 textures and 12 a float, so a new name in the middle shifts the rest.
        static const FastPropertyName ids[] = {FastPropertyName::FromString("_InvViewProj"),
                                               FastPropertyName::FromString("_PrevViewProj"),
                                               FastPropertyName::FromString("_ToPrevViewProjCombined"),
                                               FastPropertyName::FromString("_MaxVelocity"),
                                               FastPropertyName::FromString("_MaxRadiusOrKInPaper"),
                                               FastPropertyName::FromString("_MinVelocity"),
                                               FastPropertyName::FromString("_VelocityScale"),
                                               FastPropertyName::FromString("_Jitter"),
                                               FastPropertyName::FromString("_NoiseTex"),
                                               FastPropertyName::FromString("_VelTex"),
                                               FastPropertyName::FromString("_NeighbourMaxTex"),
                                               FastPropertyName::FromString("_TileTexDebug"),
                                               FastPropertyName::FromString("_SoftZDistance")};
        // Divides by 8 and rounds up, so a partial tile at the edge would still get a texel. Here
        // 1031 / 8 gives 128 and 775 / 8 gives 96.
        const int tileW = (kWidth + 7) / 8, tileH = (kHeight + 7) / 8;
        ::RenderTexture* velocity = Temp(kWidth, kHeight, kRTFormatRGHalf);
        ::RenderTexture* tileMax = Temp(tileW, tileH, kRTFormatRGHalf);
        ::RenderTexture* neighbourMax = Temp(tileW, tileH, kRTFormatRGHalf);
        // The sampling the effect sets on its textures every frame.
        for (::RenderTexture* texture : {velocity, tileMax, neighbourMax})
            texture->SetFilterMode(GLTextureSettings::kFilterPoint);
        for (::RenderTexture* texture : {m_Source, velocity, neighbourMax, tileMax})
            texture->SetWrapMode(GLTextureSettings::kWrapClamp);
        m_Material->SetMatrix(ids[0], inverse.GetPtr());
        m_Material->SetMatrix(ids[1], m_PrevViewProj.GetPtr());
        m_Material->SetMatrix(ids[2], toPrev.GetPtr());
        for (int i = 3; i < 8; ++i)
            m_Material->SetFloat(ids[i], 0.5f);
        m_Material->SetTexture(ids[8], nullptr);
        m_Material->SetTexture(ids[9], velocity);
        m_Material->SetTexture(ids[10], neighbourMax);
        m_Material->SetTexture(ids[11], tileMax);
        m_Material->SetFloat(ids[12], 0.005f);
        // A chain in which each blit reads what an earlier one wrote: source to velocity, velocity
        // to tileMax, tileMax to neighbourMax. The last blit reads the source again and finds the
        // other results through the material.
        Blit(m_Source, velocity, 0);
        m_Source->SetFilterMode(GLTextureSettings::kFilterBilinear);
        Blit(velocity, tileMax, 2);
        Blit(tileMax, neighbourMax, 3);
        Blit(m_Source, m_Destination, 4);
        Release(velocity);
        Release(tileMax);
        Release(neighbourMax);
    }

    ::RenderTexture* MakeTarget()
    {
        ::RenderTexture* rt = ::Object::Produce<::RenderTexture>(kMemBaseObjectId);
        // The size is set before the object is awakened and its surfaces are created.
        rt->SetWidth(kWidth);
        rt->SetHeight(kHeight);
        rt->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwake);
        rt->Create();
        return rt;
    }
    static VelmoEngine::RenderTexture* Wrap(::RenderTexture* rt)
    {
        return static_cast<VelmoEngine::RenderTexture*>(GetOrCreateScriptingWrapper(rt));
    }

    // Fixed at construction and read by both frame methods.
    Which m_Which;
    // Created in the constructor and deleted in the destructor, unlike m_Previous, which is merely
    // put back.
    GlowBenchDevice* m_Device = nullptr;
    GfxDevice* m_Previous = nullptr;
    ::Shader* m_Shader = nullptr;
    ::Material* m_Material = nullptr;
    ::RenderTexture* m_Source = nullptr;
    ::RenderTexture* m_Destination = nullptr;
    Effects::Bloom* m_Bloom = nullptr;
    Effects::DepthOfField34* m_Dof = nullptr;
    Effects::CameraMotionBlur* m_Motion = nullptr;
    ::Camera* m_Camera = nullptr;
    // Carried from one native motion blur frame to the next; the warm-up frame gives it the
    // camera's matrix before timing starts.
    Matrix4x4f m_PrevViewProj;
};

void RunGlowBlur(benchmark::State& state, Which which)
{
    // Built outside the loop, so its setup and warm-up are in neither figure. The library may call
    // this function several times while it settles on an iteration count, and each call gets a new
    // fixture.
    GlowBlurFrame frame(which);
    double managedSeconds = 0, nativeSeconds = 0;
    int64_t frames = 0;
    for (auto _ : state)
    {
        // The two spans share the middle time stamp and alternate within every iteration, so a
        // slow phase of the machine tends to affect both sides. The library's own time also
        // includes the native frame and the clearing, so the counters are the figures to read.
        const auto t0 = std::chrono::steady_clock::now();
        frame.ManagedFrame();
        const auto t1 = std::chrono::steady_clock::now();
        frame.NativeFrame();
        const auto t2 = std::chrono::steady_clock::now();
        frame.ClearRecording();
        managedSeconds += std::chrono::duration<double>(t1 - t0).count();
        nativeSeconds += std::chrono::duration<double>(t2 - t1).count();
        ++frames;
    }
    state.counters["managed_us"] = frames > 0 ? managedSeconds * 1e6 / double(frames) : 0.0;
    state.counters["native_us"] = frames > 0 ? nativeSeconds * 1e6 / double(frames) : 0.0;
    // A ratio of the sums, not a mean of per-frame ratios, so one odd frame weighs little. With
    // 0.030 s managed and 0.025 s native it is 1.2. The tests against zero avoid a division by
    // zero if nothing was timed.
    state.counters["ratio"] = nativeSeconds > 0 ? managedSeconds / nativeSeconds : 0.0;
}

void BM_Bloom1024x768(benchmark::State& state)
{
    RunGlowBlur(state, Which::Bloom);
}
void BM_DepthOfField1024x768(benchmark::State& state)
{
    RunGlowBlur(state, Which::DepthOfField);
}
void BM_CameraMotionBlur1024x768(benchmark::State& state)
{
    RunGlowBlur(state, Which::MotionBlur);
}
} // namespace

BENCHMARK(BM_Bloom1024x768)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DepthOfField1024x768)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CameraMotionBlur1024x768)->Unit(benchmark::kMicrosecond);
