/*
 * Puts the Animation component of its own object through one scripted round and logs what each
 * call gives back. Update passes its frame counter to DueOnce and runs Report when that says the
 * frame has come. Report goes from top to bottom in an order that matters: the clip's state is
 * wound and sampled before the animation is stopped, and the same state later gives the cue its
 * time. The small helpers before it turn numbers, flags, text and curve keys into what the log
 * lines need.
 */
#include "Game/Sample/SampleReel.h"
#include "Game/Sample/SampleLog.h"

#include "Managed/VelmoEngine/Animation.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/LayerMask.h"
#include "Platform/Nabrix/Corlib/Corlib.h"

#include <cstdio>
#include <string>
#include <vector>

using Sample::SampleReel;
using VelmoEngine::Animation;
using VelmoEngine::AnimationCurve;
using VelmoEngine::AnimationEvent;
using VelmoEngine::AnimationState;
using VelmoEngine::Keyframe;

NABRIX_DEFINE_CLASS(SampleReel, VelmoEngine::ScriptBehaviour, "Game", "Sample", "SampleReel")
{
    using S = SampleReel;
    b.Field<&S::reportFrame>("reportFrame");
    b.Field<&S::beat>("beat");
    b.Field<&S::framesSeen>("framesSeen", nabrix::kFieldAttrPrivate);
    b.Method<&S::Update>("Update");
}

namespace
{
std::string Fixed(float value)
{
    // A very large float has more digits than fit here: snprintf then cuts the text at 31
    // characters instead of writing past the buffer.
    char text[32];
    std::snprintf(text, sizeof(text), "%.2f", double(value));
    return text;
}

const char* YesNo(bool value)
{
    return value ? "yes" : "no";
}

System::String* Text(const char* text)
{
    return nabrix::StringNewUtf8(text);
}

// Lists the keys as time:value in the order the curve holds them, for example "0.00:0.00,
// 0.50:1.00", which makes a changed order visible in the log.
std::string Keys(AnimationCurve* curve)
{
    std::string text;
    nabrix::ArrayOf<Keyframe>* keys = curve->get_keys();
    for (int32_t i = 0; i < keys->Length(); i++)
        text += (i > 0 ? ", " : "") + Fixed((*keys)[i].m_Time) + ":" + Fixed((*keys)[i].m_Value);
    return text;
}
} // namespace

void SampleReel::Update()
{
    if (Sample::DueOnce(framesSeen, reportFrame))
        Report();
}

void SampleReel::Report()
{
    nabrix::Ref<Animation> reel = get_gameObject()->GetComponent<Animation>();
    // Everything below needs the component, so without one the report ends after a single line.
    if (!VelmoEngine::Object::op_Implicit(reel.Get()))
    {
        LogAtFrame("reel has no animation");
        return;
    }
    System::String* clip = Text("Reel Beat");
    std::string clips;
    nabrix::Ref<System::Collections::IEnumerator> each = reel->GetEnumerator();
    while (each->MoveNext())
    {
        auto* state = static_cast<AnimationState*>(each->get_Current());
        // Two states of 2 s and 1 s, the first looping, give "2.00 s looping, 1.00 s".
        clips += std::string(clips.empty() ? "" : ", ") + Fixed(state->get_length()) + " s" +
                 (state->get_wrapMode() == VelmoEngine::WrapMode::Loop ? " looping" : "");
    }
    LogAtFrame("reel holds " + std::to_string(reel->GetStateCount()) + " clip (" + clips + "), playing " +
               YesNo(reel->get_isPlaying()) + ", 'Reel Beat' " + YesNo(reel->IsPlaying(clip)));

    // Wound to a quarter of its length and sampled: the beat follows at once.
    AnimationState* state = reel->get_Item(clip);
    // Looked up a second time on purpose: the log line compares the two results by the engine's
    // equality, by Equals and by hash code, and the first of them with null as well.
    AnimationState* again = reel->get_Item(clip);
    LogAtFrame(std::string("reel finds its clip's state again: the same ") +
               YesNo(VelmoEngine::TrackedReference::op_Equality(state, again)) + ", equal " +
               YesNo(state->Equals(again)) + ", hashed alike " +
               YesNo(state->GetHashCode() == again->GetHashCode()) + ", the same as none " +
               YesNo(VelmoEngine::TrackedReference::op_Equality(state, nullptr)));
    // Normalized time is a share of the clip's length, so 0.25 puts a clip of 2 s at 0.5 s. Sample
    // then applies that pose at once; without it beat would still hold its earlier value in the
    // next line.
    state->set_normalizedTime(0.25f);
    reel->Sample();
    LogAtFrame("reel wound to a quarter, beat " + Fixed(beat));
    reel->Stop();
    LogAtFrame("reel stopped, playing " + std::string(YesNo(reel->get_isPlaying())) + ", beat kept at " +
               Fixed(beat));
    // Each answer is kept in its own variable because the calls follow one another on the same
    // component. The isPlaying in the log line is read after all four, so it also tells what the
    // request for a missing clip left behind.
    const bool byDefault = reel->Play();
    const bool allLayers = reel->Play(VelmoEngine::PlayMode::StopAll);
    const bool byName = reel->Play(clip);
    const bool missing = reel->Play(Text("Reel Encore"));
    LogAtFrame("reel played by default " + std::string(YesNo(byDefault)) + ", for all layers " +
               YesNo(allLayers) + ", by name " + YesNo(byName) +
               ", 'Reel Encore' (which it lacks, named in the log) " + YesNo(missing) + "; playing " +
               YesNo(reel->get_isPlaying()));

    // The cue a timeline fires at the clip's middle, made by the script.
    nabrix::Ref<AnimationEvent> cue = nabrix::New<AnimationEvent>();
    cue->set_functionName(Text("OnCue"));
    // Half the length of the state found above, so a clip of 2 s puts the cue at 1 s.
    cue->set_time(state->get_length() / 2);
    cue->set_floatParameter(1.5f);
    cue->set_intParameter(4);
    cue->set_objectReferenceParameter(get_gameObject().Get());
    // Its data is its string under an older name.
    cue->set_data(Text("drums"));
    // Read before the string is replaced by "verse", so the log can show both the first text and
    // what get_data gives afterwards.
    const std::string data = Sample::LogText(cue->get_stringParameter());
    cue->set_stringParameter(Text("verse"));
    cue->set_messageOptions(VelmoEngine::SendMessageOptions::DontRequireReceiver);
    LogAtFrame("reel cue " + Sample::LogText(cue->get_functionName()) + " at " + Fixed(cue->get_time()) +
               " s: '" + Sample::LogText(cue->get_stringParameter()) + "' " +
               Fixed(cue->get_floatParameter()) + " " + std::to_string(cue->get_intParameter()) + " on " +
               ObjectName(cue->get_objectReferenceParameter()) + ", its data '" +
               Sample::LogText(cue->get_data()) + "' (first '" + data + "'), " +
               (cue->get_messageOptions() == VelmoEngine::SendMessageOptions::DontRequireReceiver
                    ? "no receiver needed"
                    : "a receiver needed") +
               ", of " + (cue->get_animationState() == nullptr ? "no state" : "a state"));

    // The easing curves: one with no keys yet, one from keys out of order.
    nabrix::Ref<AnimationCurve> none =
        static_cast<AnimationCurve*>(nabrix::ObjectNew(nabrix::ClassOf<AnimationCurve>::Get()));
    // ObjectNew is followed by an explicit constructor call here, whereas New with the key array
    // below does both in one step.
    none->CtorEmpty();
    // Stays "none" if the empty curve gives a key without throwing, so the log line tells the two
    // outcomes apart.
    std::string refused = "none";
    try
    {
        none->get_Item(0);
    }
    catch (const nabrix::ManagedException& e)
    {
        refused = Sample::LogText(static_cast<System::Exception*>(e.Get())->get_Message());
    }
    // The middle key comes last in the array. If the curve sorts by time, its key 1 is the one at
    // 0.5 with value 1; left in the given order, key 1 would be the one at time 0 with value 0.
    auto* keys = nabrix::ArrayOf<Keyframe>::New(3);
    (*keys)[0] = Keyframe{1, 0, 0, 0};
    (*keys)[1] = Keyframe{0, 0, 0, 0};
    (*keys)[2] = Keyframe{0.5f, 1, 0, 0};
    nabrix::Ref<AnimationCurve> ease = nabrix::New<AnimationCurve>(keys);
    LogAtFrame("reel empty ease has " + std::to_string(none->get_length()) + " keys, gives " +
               Fixed(none->Evaluate(0.5f)) + ", its first key refused (" + refused + "); the swell has " +
               std::to_string(ease->get_length()) + " keys (" + Keys(ease.Get()) + "), " +
               Fixed(ease->Evaluate(0.25f)) + " at a quarter, its middle key " +
               Fixed(ease->get_Item(1).m_Value));
}
