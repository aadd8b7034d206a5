#pragma once
// VelmoEngine.UI.CoroutineTween: a colour interpolated over time and the
// runner that steps one such tween per frame as a coroutine of its host
// behaviour. Graphic.CrossFadeColor fades its canvas renderer with them.
#include "Managed/VelmoEngine/Events.h"
#include "Managed/VelmoEngine/Mathf.h"
#include "Managed/VelmoEngine/ScriptBehaviour.h"
#include "Platform/Nabrix/Coroutine.h"

namespace VelmoEngine::UI::CoroutineTween
{
// Anything a TweenRunner can drive.
struct ITweenValue : System::Object
{
    NABRIX_CLASS_BODY(ITweenValue);
    void TweenValue(float floatPercentage);
    bool get_ignoreTimeScale();
    float get_duration();
    bool ValidTarget();
};

enum class ColorTweenMode : int32_t
{
    All = 0,
    RGB = 1,
    Alpha = 2,
};

using ColorTweenCallbackBase = VelmoEngine::Events::VelmoEventOf<Color>;
struct ColorTweenCallback : ColorTweenCallbackBase
{
    NABRIX_CLASS_BODY(ColorTweenCallback);
};

// A value record: copies share the callback list once it exists.
struct ColorTween
{
    NABRIX_CLASS_BODY(ColorTween);
    nabrix::Ref<ColorTweenCallback> m_Target;
    Color m_StartColor;
    Color m_TargetColor;
    ColorTweenMode m_TweenMode;
    float m_Duration;
    bool m_IgnoreTimeScale;

    Color get_startColor() { return m_StartColor; }
    void set_startColor(Color value) { m_StartColor = value; }
    Color get_targetColor() { return m_TargetColor; }
    void set_targetColor(Color value) { m_TargetColor = value; }
    ColorTweenMode get_tweenMode() { return m_TweenMode; }
    void set_tweenMode(ColorTweenMode value) { m_TweenMode = value; }
    float get_duration() { return m_Duration; }
    void set_duration(float value) { m_Duration = value; }
    bool get_ignoreTimeScale() { return m_IgnoreTimeScale; }
    void set_ignoreTimeScale(bool value) { m_IgnoreTimeScale = value; }

    void TweenValue(float floatPercentage);
    void AddOnChangedCallback(VelmoEngine::Events::VelmoActionOf<Color>* callback);
    bool GetIgnoreTimescale() { return m_IgnoreTimeScale; }
    float GetDuration() { return m_Duration; }
    bool ValidTarget() { return m_Target.Get() != nullptr; }
};

// The warning of a runner started before Init (or after its host died).
void LogMissingCoroutineContainer();
// Seconds of the last frame, unscaled or scaled.
float TweenDeltaTime(bool ignoreTimeScale);
// The host's game object is active in the hierarchy.
bool IsHostActive(VelmoEngine::ScriptBehaviour* host);

namespace Detail
{
nabrix::Class* TweenRunnerDefinition();
}

// Runs one tween at a time on its host behaviour; the runner of a graphic is
// TweenRunner<ColorTween>.
template <class T> struct TweenRunner : System::Object
{
    static nabrix::Class* StaticClass();
    nabrix::Ref<VelmoEngine::ScriptBehaviour> m_CoroutineContainer;
    nabrix::Ref<System::Collections::IEnumerator> m_Tween;

    void Ctor() {}
    void Init(VelmoEngine::ScriptBehaviour* coroutineContainer) { m_CoroutineContainer = coroutineContainer; }

    // The stepping routine over its own copy of the tween.
    static nabrix::Enumerator Start(T tweenInfo)
    {
        if (!tweenInfo.ValidTarget())
            co_return;
        float elapsedTime = 0.0f;
        while (elapsedTime < tweenInfo.GetDuration())
        {
            elapsedTime += TweenDeltaTime(tweenInfo.GetIgnoreTimescale());
            float percentage = Mathf::Clamp01(elapsedTime / tweenInfo.GetDuration());
            tweenInfo.TweenValue(percentage);
            co_yield nullptr;
        }
        tweenInfo.TweenValue(1.0f);
    }

    void StartTween(T info)
    {
        VelmoEngine::ScriptBehaviour* host = m_CoroutineContainer;
        if (!VelmoEngine::Object::op_Implicit(host))
        {
            LogMissingCoroutineContainer();
            return;
        }
        if (m_Tween.Get() != nullptr)
        {
            host->StopCoroutine(m_Tween.Get());
            m_Tween = nullptr;
        }
        if (!IsHostActive(host))
        {
            info.TweenValue(1.0f);
            return;
        }
        System::Collections::IEnumerator* routine = Start(info);
        m_Tween = routine;
        host->StartCoroutine(routine);
    }

    static inline nabrix::ClassSlot s_Slot{};
};

template <class T> nabrix::Class* TweenRunner<T>::StaticClass()
{
    static constexpr nabrix::ClassDescriptor descriptor = {
        "VelmoEngine.UI",
        "VelmoEngine.UI.CoroutineTween",
        "TweenRunner`1",
        nabrix::ClassKind::kReference,
        (int32_t)sizeof(TweenRunner),
        (int32_t)alignof(TweenRunner),
        &nabrix::ClassOf<System::Object>::Get,
        [](nabrix::Class* k)
        {
            nabrix::ClassBuilder<TweenRunner> b(k);
            b.template Field<&TweenRunner::m_CoroutineContainer>("m_CoroutineContainer",
                                                                 nabrix::kFieldAttrFamily);
            b.template Field<&TweenRunner::m_Tween>("m_Tween", nabrix::kFieldAttrPrivate);
            b.template Constructor<&TweenRunner::Ctor>();
            b.template Method<&TweenRunner::Start>("Start");
            b.template Method<&TweenRunner::Init>("Init");
            b.template Method<&TweenRunner::StartTween>("StartTween");
        },
        &Detail::TweenRunnerDefinition,
        [](std::vector<nabrix::Type*>& out) { out.push_back(nabrix::TypeOf<T>()); }};
    return nabrix::EnsureClass(s_Slot, descriptor);
}
} // namespace VelmoEngine::UI::CoroutineTween

NABRIX_DECLARE_ENUM(VelmoEngine::UI::CoroutineTween::ColorTweenMode);
