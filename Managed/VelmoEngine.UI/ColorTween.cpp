/*
 * Blends a start colour towards a target colour, hands each result to the listeners, and describes
 * these types to the runtime. A caller has to add a callback before the tween can have any effect,
 * because the callback list doubles as the test for a valid target. The free functions at the end
 * serve the runner template: one logs a start without a host, one supplies the time step, and one
 * decides between stepping the tween and jumping to its end.
 */
#include "Managed/VelmoEngine.UI/ColorTween.h"

#include "Managed/VelmoEngine/Debug.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/Time.h"

using VelmoEngine::Color;
using VelmoEngine::UI::CoroutineTween::ColorTween;
using VelmoEngine::UI::CoroutineTween::ColorTweenCallback;
using VelmoEngine::UI::CoroutineTween::ColorTweenCallbackBase;
using VelmoEngine::UI::CoroutineTween::ColorTweenMode;
using VelmoEngine::UI::CoroutineTween::ITweenValue;

// The runner template does not go through these slots. It calls T's own members, including
// GetDuration and GetIgnoreTimescale, which are not part of this interface, so a new tween type
// needs those as well.
NABRIX_DEFINE_INTERFACE(ITweenValue, "VelmoEngine.UI", "VelmoEngine.UI.CoroutineTween", "ITweenValue")
{
    b.Abstract<&ITweenValue::TweenValue>("TweenValue");
    b.Abstract<&ITweenValue::get_ignoreTimeScale>("get_ignoreTimeScale");
    b.Abstract<&ITweenValue::get_duration>("get_duration");
    b.Abstract<&ITweenValue::ValidTarget>("ValidTarget");
}

// Like the three bodies below, this forwards to the slot filled by the object's own class, so C++
// code holding an ITweenValue reaches the implementation.
void ITweenValue::TweenValue(float floatPercentage)
{
    nabrix::CallVirtual<&ITweenValue::TweenValue>(this, floatPercentage);
}
bool ITweenValue::get_ignoreTimeScale()
{
    return nabrix::CallVirtual<&ITweenValue::get_ignoreTimeScale>(this);
}
float ITweenValue::get_duration()
{
    return nabrix::CallVirtual<&ITweenValue::get_duration>(this);
}
bool ITweenValue::ValidTarget()
{
    return nabrix::CallVirtual<&ITweenValue::ValidTarget>(this);
}

// The numbers repeat the enumerators in the header and have to change together with them.
NABRIX_DEFINE_ENUM(ColorTweenMode, "VelmoEngine.UI", "VelmoEngine.UI.CoroutineTween", "ColorTweenMode")
{
    b.Value("All", 0);
    b.Value("RGB", 1);
    b.Value("Alpha", 2);
}

NABRIX_DEFINE_CLASS(ColorTweenCallback, ColorTweenCallbackBase, "VelmoEngine.UI",
                    "VelmoEngine.UI.CoroutineTween", "ColorTween/ColorTweenCallback")
{
}

NABRIX_DEFINE_VALUETYPE(ColorTween, "VelmoEngine.UI", "VelmoEngine.UI.CoroutineTween", "ColorTween")
{
    b.Implements<ITweenValue>();
    b.Field<&ColorTween::m_Target>("m_Target", nabrix::kFieldAttrPrivate);
    b.Field<&ColorTween::m_StartColor>("m_StartColor", nabrix::kFieldAttrPrivate);
    b.Field<&ColorTween::m_TargetColor>("m_TargetColor", nabrix::kFieldAttrPrivate);
    b.Field<&ColorTween::m_TweenMode>("m_TweenMode", nabrix::kFieldAttrPrivate);
    b.Field<&ColorTween::m_Duration>("m_Duration", nabrix::kFieldAttrPrivate);
    b.Field<&ColorTween::m_IgnoreTimeScale>("m_IgnoreTimeScale", nabrix::kFieldAttrPrivate);
    b.Method<&ColorTween::get_startColor>("get_startColor");
    b.Method<&ColorTween::set_startColor>("set_startColor");
    b.Method<&ColorTween::get_targetColor>("get_targetColor");
    b.Method<&ColorTween::set_targetColor>("set_targetColor");
    b.Method<&ColorTween::get_tweenMode>("get_tweenMode");
    b.Method<&ColorTween::set_tweenMode>("set_tweenMode");
    b.Method<&ColorTween::get_duration>("get_duration");
    b.Method<&ColorTween::set_duration>("set_duration");
    b.Method<&ColorTween::get_ignoreTimeScale>("get_ignoreTimeScale");
    b.Method<&ColorTween::set_ignoreTimeScale>("set_ignoreTimeScale");
    b.Method<&ColorTween::TweenValue>("TweenValue");
    b.Method<&ColorTween::AddOnChangedCallback>("AddOnChangedCallback");
    b.Method<&ColorTween::GetIgnoreTimescale>("GetIgnoreTimescale");
    b.Method<&ColorTween::GetDuration>("GetDuration");
    b.Method<&ColorTween::ValidTarget>("ValidTarget");
}

// The open generic definition, which stands for TweenRunner`1 by name.
namespace
{
struct TweenRunnerDefinitionClass : System::Object
{
    NABRIX_CLASS_BODY(TweenRunnerDefinitionClass);
};
} // namespace
NABRIX_DEFINE_CLASS(TweenRunnerDefinitionClass, System::Object, "VelmoEngine.UI",
                    "VelmoEngine.UI.CoroutineTween", "TweenRunner`1")
{
    b.Get()->genericDefinition = true;
}

// Each TweenRunner<T> descriptor points here, which ties the instantiation to its open definition.
nabrix::Class* VelmoEngine::UI::CoroutineTween::Detail::TweenRunnerDefinition()
{
    return TweenRunnerDefinitionClass::StaticClass();
}

// Graphics always use this instantiation: register it with the others.
NABRIX_GENERIC_INSTANCES(ColorTweenRunner)
{
    return VelmoEngine::UI::CoroutineTween::TweenRunner<ColorTween>::StaticClass();
}

// Starting at (1, 1, 1, 1) with target (0, 0, 0, 0), a percentage of 0.25 blends to 0.75 in each
// channel. All sends that as it is, RGB sends (0.75, 0.75, 0.75, 1) and Alpha sends (1, 1, 1,
// 0.75).
void ColorTween::TweenValue(float floatPercentage)
{
    // Until a callback has been added m_Target is null, and the Invoke below would have no list to
    // run.
    if (!ValidTarget())
        return;
    Color c = Color::Lerp(m_StartColor, m_TargetColor, floatPercentage);
    // Channels outside the mode come from m_StartColor, not from the colour currently shown, so
    // the start colour matters even for the channels that do not fade.
    if (m_TweenMode == ColorTweenMode::RGB)
        c.a = m_StartColor.a;
    else if (m_TweenMode == ColorTweenMode::Alpha)
    {
        c.r = m_StartColor.r;
        c.g = m_StartColor.g;
        c.b = m_StartColor.b;
    }
    m_Target->Invoke(c);
}

// The list is created on the first add. A copy of the tween taken before that keeps its null
// target, so add callbacks before passing the tween by value to StartTween.
void ColorTween::AddOnChangedCallback(VelmoEngine::Events::VelmoActionOf<Color>* callback)
{
    if (m_Target.Get() == nullptr)
        m_Target = nabrix::New<ColorTweenCallback>();
    m_Target->AddListener(callback);
}

// StartTween returns right after this warning, so the listeners are not called and the colour
// stays as it was.
void VelmoEngine::UI::CoroutineTween::LogMissingCoroutineContainer()
{
    VelmoEngine::Debug::LogWarning(
        nabrix::StringNewUtf8("Coroutine container not configured... did you forget to call Init?"));
}

// The runner adds this to its elapsed time once per step. While the chosen delta is zero the tween
// makes no progress and simply keeps yielding.
float VelmoEngine::UI::CoroutineTween::TweenDeltaTime(bool ignoreTimeScale)
{
    return ignoreTimeScale ? VelmoEngine::Time::get_unscaledDeltaTime() : VelmoEngine::Time::get_deltaTime();
}

// When this is false StartTween applies the final value at once and starts no coroutine. The host
// is dereferenced here, so it must have passed StartTween's own host test first.
bool VelmoEngine::UI::CoroutineTween::IsHostActive(VelmoEngine::ScriptBehaviour* host)
{
    return nabrix::Checked(host->get_gameObject())->get_activeInHierarchy();
}
