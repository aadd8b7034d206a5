/*
 * Plays a clip, or a script's audio filter, on one main channel, and overlapping one-shots on
 * channels of their own. Sound runs from a channel into the dry group, then the wet group that
 * holds the filters, then one of the manager's groups. Play and PlayOneShot set up the groups,
 * create a channel, attach the filters, push the fields through UpdateParameters and unpause last.
 * The setters store a value and forward it to the live channels; frame or fixed updates move the
 * channels in 3D. When the last channel ends, the filters are detached and the source leaves the
 * manager's lists.
 */
#include "Runtime/Audio/AudioSource.h"

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioCustomFilter.h"
#include "Runtime/Audio/AudioFilter.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Core/IPhysics.h"
#include "Runtime/Core/Logging.h"
#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/Core/StringHelpers.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Objects/EngineClassList.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/MessageIdentifier.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Runtime/Serialization/TransferFunctions.h"

using Velmo::GameObject;

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace
{
FMOD_VECTOR ToFMOD(const Vector3f& v)
{
    return {v.x, v.y, v.z};
}

// Logs and carries on: callers are not told of the failure, so they test the resulting pointer
// where it matters.
void LogFMODError(FMOD_RESULT result)
{
    if (result != FMOD_OK)
        ErrorString(FMOD_ErrorString(result));
}

// A one-shot channel's user data is its record's address with the lowest
// bit set; a main channel's is the source.
void* OneShotTag(AudioSource::OneShot* record)
{
    // Works because a OneShot holds pointers and is therefore aligned to more than one byte, which
    // leaves the lowest bit of its address free.
    return reinterpret_cast<void*>(reinterpret_cast<uintptr_t>(record) | 1u);
}

// A curve with one key is a plain constant. With more keys, t is held to the curve's own time
// range, so a position beyond the last key gives that key's value rather than whatever lies
// outside the curve.
float EvaluateSingleOrCurve(AnimationCurve& curve, float t)
{
    if (curve.GetKeyCount() == 1)
        return curve.GetKey(0).value;
    if (curve.GetKeyCount() == 0)
        return 0.0f;
    std::pair<float, float> range = curve.GetRange();
    return curve.Evaluate(std::min(std::max(t, range.first), range.second));
}

void HandleDidAddComponent(Object* receiver, int, MessageData&)
{
    // Runs ApplyFilters again so that a filter added while the source exists joins the wet group.
    // The cast holds because InitializeClass installs this handler for AudioSource's class ID.
    static_cast<AudioSource*>(receiver)->ApplyFilters();
}
} // namespace

// Null for a null channel, a failed query or a channel without user data.
AudioSource* GetSourceFromChannel(FMOD::Channel* channel)
{
    if (channel == nullptr)
        return nullptr;
    void* data = nullptr;
    if (channel->getUserData(&data) != FMOD_OK || data == nullptr)
        return nullptr;
    uintptr_t word = reinterpret_cast<uintptr_t>(data);
    // User data of 0x1001 is a one-shot whose record is at 0x1000; an even address is the source
    // itself. Reading a tagged address without clearing the bit would access the record one byte
    // off.
    if (word & 1u)
        return reinterpret_cast<AudioSource::OneShot*>(word & ~uintptr_t(1))->source;
    return static_cast<AudioSource*>(data);
}

// A channel that belongs to no source gets a gain of 0 and is therefore silent.
float AudioSourceRolloffCallback(FMOD::Channel* channel, float distance)
{
    AudioSource* source = GetSourceFromChannel(channel);
    if (source == nullptr)
        return 0.0f;
    return source->EvaluateRolloff(distance);
}

AudioSource::AudioSource(MemoryLabel label, ObjectCreationMode mode)
    : Super(label, mode), m_PlayNode(this), m_ScheduleNode(this), m_ConeInsideAngle(360.0f),
      m_ConeOutsideAngle(360.0f), m_ConeOutsideVolume(1.0f), m_Priority(128), m_DopplerLevel(1.0f),
      m_MinDistance(1.0f), m_MaxDistance(500.0f), m_Pan(0.0f), m_Pitch(1.0f), m_Volume(1.0f),
      m_RolloffMode(kRolloffLogarithmic), m_Loop(false), m_Mute(false), m_BypassEffects(false),
      m_BypassListenerEffects(false), m_BypassReverbZones(false), m_Channel(nullptr), m_PlayDelay(0.0),
      m_DryGroup(nullptr), m_WetGroup(nullptr), m_PlayOnAwake(true), m_HasScheduledStartDelay(false),
      m_VelocityUpdateMode(0), m_LastPosition(0, 0, 0), m_Pause(true)
{
    m_PanLevelCustomCurve.AddKey(Keyframe(0.0f, 1.0f));
    m_SpreadCustomCurve.AddKey(Keyframe(0.0f, 0.0f));
    // UpdateParameters reaches SetupGroups, so the source can own channel groups from construction
    // on; the destructor releases them.
    if (GetAudioManager() != nullptr)
        UpdateParameters();
}

AudioSource::~AudioSource()
{
    ReleaseGroups();
    m_PlayNode.Unlink();
    m_ScheduleNode.Unlink();
    // The records are owned by this list, from PlayOneShot until the sound ends or is stopped.
    for (OneShot* oneShot : m_OneShots)
        delete oneShot;
    m_OneShots.clear();
}

void AudioSource::InitializeClass()
{
    InstallMessageHandler(kClassID, kOnDidAddComponent, &HandleDidAddComponent, 0);
}

// Several stored names differ from the fields, such as "Loop" for m_Loop and "Pan2D" for m_Pan, so
// the strings must stay as they are when a field is renamed. The Align calls follow runs of bools
// and belong to the stored layout, as the order of the lines does.
template <class TransferFunction> void AudioSource::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(3);
    transfer.Transfer(m_AudioClip, "m_audioClip");
    transfer.Transfer(m_PlayOnAwake, "m_PlayOnAwake", 0x800);
    transfer.Align();
    transfer.Transfer(m_Volume, "m_Volume");
    transfer.Transfer(m_Pitch, "m_Pitch");
    transfer.Transfer(m_Loop, "Loop");
    transfer.Transfer(m_Mute, "Mute");
    transfer.Align();
    transfer.Transfer(m_Priority, "Priority");
    transfer.Transfer(m_DopplerLevel, "DopplerLevel");
    transfer.Transfer(m_MinDistance, "MinDistance");
    transfer.Transfer(m_MaxDistance, "MaxDistance");
    transfer.Transfer(m_Pan, "Pan2D");
    transfer.Transfer(m_RolloffMode, "rolloffMode");
    transfer.Transfer(m_BypassEffects, "BypassEffects");
    transfer.Transfer(m_BypassListenerEffects, "BypassListenerEffects");
    transfer.Transfer(m_BypassReverbZones, "BypassReverbZones");
    transfer.Align();
    transfer.Transfer(m_RolloffCustomCurve, "rolloffCustomCurve");
    transfer.Transfer(m_PanLevelCustomCurve, "panLevelCustomCurve");
    transfer.Transfer(m_SpreadCustomCurve, "spreadCustomCurve");
}
VELMO_IMPLEMENT_OBJECT_SERIALIZE(AudioSource)
VELMO_CLASS_PREREGISTRATION(AudioSource, AudioSource::PreRegister(&AudioSource::InitializeClass))

// ---------------------------------------------------------------- settings

void AudioSource::CheckConsistency()
{
    Super::CheckConsistency();
    m_Volume = std::min(std::max(m_Volume, 0.0f), 1.0f);
    m_Priority = std::min(std::max(m_Priority, 0), 255);
    m_Pitch = std::min(std::max(m_Pitch, -3.0f), 3.0f);
    m_DopplerLevel = std::min(std::max(m_DopplerLevel, 0.0f), 5.0f);
    m_MinDistance = std::max(m_MinDistance, 0.0f);
    // Keeps the maximum above zero, since distances are divided by it. With large values the
    // margin is lost in rounding (500 + 0.000001 is 500 as a float), so the two may still be
    // equal, and EvaluateRolloff tests for that.
    if (m_MaxDistance < m_MinDistance + 0.000001f)
        m_MaxDistance = m_MinDistance + 0.000001f;
    // One key stands for a constant setting, so its value is held to 0..1. Curves with more keys
    // are left as they were drawn.
    auto clampSingle = [](AnimationCurve& curve)
    {
        if (curve.GetKeyCount() == 1)
        {
            Keyframe key = curve.GetKey(0);
            key.value = std::min(std::max(key.value, 0.0f), 1.0f);
            curve.Assign(&key, &key + 1);
        }
    };
    // An empty rolloff curve becomes a straight line from full volume at the source to silence at
    // the maximum distance, since the curve is read at distance divided by maximum distance.
    if (m_RolloffCustomCurve.GetKeyCount() == 0)
    {
        Keyframe keys[2] = {Keyframe(0.0f, 1.0f), Keyframe(1.0f, 0.0f)};
        m_RolloffCustomCurve.Assign(keys, keys + 2);
    }
    clampSingle(m_RolloffCustomCurve);
    if (m_PanLevelCustomCurve.GetKeyCount() == 0)
        m_PanLevelCustomCurve.AddKey(Keyframe(0.0f, 1.0f));
    if (m_SpreadCustomCurve.GetKeyCount() == 0)
    {
        m_SpreadCustomCurve.AddKey(Keyframe(0.0f, 0.0f));
        m_SpreadCustomCurve.InvalidateCache();
    }
    clampSingle(m_PanLevelCustomCurve);
    clampSingle(m_SpreadCustomCurve);
}

void AudioSource::Reset()
{
    Super::Reset();
    m_Pitch = 1.0f;
    m_Volume = 1.0f;
    m_Priority = 128;
    m_Loop = false;
    m_Pan = 0.0f;
    m_DopplerLevel = 1.0f;
    m_MinDistance = 1.0f;
    m_MaxDistance = 500.0f;
    m_ConeInsideAngle = 360.0f;
    m_ConeOutsideAngle = 360.0f;
    m_ConeOutsideVolume = 1.0f;
    m_RolloffMode = kRolloffLogarithmic;
    m_Mute = m_BypassEffects = m_BypassListenerEffects = m_BypassReverbZones = false;
    m_PlayOnAwake = true;
    // Emptying the curves makes CheckConsistency below put in the defaults: the falling rolloff
    // line, a pan level of 1 and a spread of 0.
    m_RolloffCustomCurve.Assign(nullptr, nullptr);
    m_PanLevelCustomCurve.Assign(nullptr, nullptr);
    m_SpreadCustomCurve.Assign(nullptr, nullptr);
    CheckConsistency();
}

// Calls apply for the main channel with a null oneShot, then for each one-shot with its record. It
// takes a plain function pointer, so the lambdas passed in cannot capture and read the new value
// from the source; a setter must store its field before calling this.
void AudioSource::ApplyToChannels(void (*apply)(AudioSource& source, FMOD::Channel* channel,
                                                const OneShot* oneShot))
{
    if (m_Channel != nullptr)
        apply(*this, m_Channel, nullptr);
    for (OneShot* oneShot : m_OneShots)
        apply(*this, oneShot->channel, oneShot);
}

void AudioSource::SetVolume(float volume)
{
    m_Volume = std::min(std::max(volume, 0.0f), 1.0f);
    // One-shots keep their own scale: with a volume of 0.5, a one-shot played at 0.4 is set to
    // 0.2.
    ApplyToChannels(
        [](AudioSource& s, FMOD::Channel* channel, const OneShot* oneShot)
        { channel->setVolume(oneShot != nullptr ? s.m_Volume * oneShot->volumeScale : s.m_Volume); });
}

void AudioSource::SetPitch(float pitch)
{
    // A rejected value leaves the old pitch in place. Finite values are not limited here, unlike
    // in CheckConsistency, which holds the pitch to -3..3.
    if (std::isinf(pitch))
    {
        ErrorString("Attempt to set pitch to infinite value in AudioSource::SetPitch ignored!");
        return;
    }
    if (std::isnan(pitch))
    {
        ErrorString("Attempt to set pitch to NaN value in AudioSource::SetPitch ignored!");
        return;
    }
    m_Pitch = pitch;
    auto apply = [](AudioSource& s, FMOD::Channel* channel, const OneShot*)
    {
        // Pitch is a factor on the sound's default rate: 1.5 on a 44100 Hz clip sets 66150 Hz. A
        // channel without a sound has no default rate and is left alone.
        FMOD::Sound* sound = nullptr;
        float frequency = 0.0f;
        if (channel->getCurrentSound(&sound) != FMOD_OK || sound == nullptr ||
            sound->getDefaults(&frequency, nullptr, nullptr, nullptr) != FMOD_OK)
            return;
        // A sample plays backwards at a negative pitch; a streamed clip
        // cannot, and says so instead of holding one level for ever.
        if (channel->setFrequency(s.m_Pitch * frequency) == FMOD_ERR_UNSUPPORTED)
        {
            void* clip = nullptr;
            sound->getUserData(&clip);
            ErrorStringObject(
                FormatString("AudioSource on '%s': the streamed clip '%s' cannot play backwards "
                             "(pitch %g); it is paused",
                             s.GetGameObject().GetName(),
                             clip != nullptr ? static_cast<AudioClip*>(clip)->GetName() : "",
                             double(s.m_Pitch))
                    .c_str(),
                s.GetInstanceID());
            channel->setPaused(true);
        }
    };
    // Does not go through ApplyToChannels because the main channel needs a clip here: one that
    // plays a script's filter has no sound to take a rate from.
    if (m_Channel != nullptr && !m_AudioClip.IsNull())
        apply(*this, m_Channel, nullptr);
    for (OneShot* oneShot : m_OneShots)
        apply(*this, oneShot->channel, oneShot);
}

void AudioSource::SetPriority(int priority)
{
    m_Priority = std::min(std::max(priority, 0), 255);
    ApplyToChannels([](AudioSource& s, FMOD::Channel* channel, const OneShot*)
                    { channel->setPriority(s.m_Priority); });
}

void AudioSource::SetMinDistance(float distance)
{
    // FMOD takes both distances in one call, so this setter and SetMaxDistance each send the pair.
    m_MinDistance = std::max(distance, 0.0f);
    ApplyToChannels([](AudioSource& s, FMOD::Channel* channel, const OneShot*)
                    { channel->set3DMinMaxDistance(s.m_MinDistance, s.m_MaxDistance); });
}

void AudioSource::SetMaxDistance(float distance)
{
    // Held to the stored minimum, so when both change, the minimum has to be set first, as
    // UpdateParameters does.
    m_MaxDistance = std::max(distance, m_MinDistance);
    ApplyToChannels([](AudioSource& s, FMOD::Channel* channel, const OneShot*)
                    { channel->set3DMinMaxDistance(s.m_MinDistance, s.m_MaxDistance); });
}

void AudioSource::SetPan(float pan)
{
    m_Pan = std::min(std::max(pan, -1.0f), 1.0f);
    ApplyToChannels([](AudioSource& s, FMOD::Channel* channel, const OneShot*) { channel->setPan(s.m_Pan); });
}

void AudioSource::SetDopplerLevel(float level)
{
    m_DopplerLevel = std::min(std::max(level, 0.0f), 5.0f);
    ApplyToChannels([](AudioSource& s, FMOD::Channel* channel, const OneShot*)
                    { channel->set3DDopplerLevel(s.m_DopplerLevel); });
}

void AudioSource::SetLoop(bool loop)
{
    if (m_Channel != nullptr)
        m_Channel->setMode(loop ? FMOD_LOOP_NORMAL : FMOD_LOOP_OFF);
    // One-shots are forced to play once whatever the flag says; a looping one would never end and
    // its record would never be freed.
    for (OneShot* oneShot : m_OneShots)
        oneShot->channel->setMode(FMOD_LOOP_OFF);
    m_Loop = loop;
}

void AudioSource::SetMute(bool mute)
{
    m_Mute = mute;
    ApplyToChannels([](AudioSource& s, FMOD::Channel* channel, const OneShot*)
                    { channel->setMute(s.m_Mute); });
}

void AudioSource::SetBypassEffects(bool bypass)
{
    m_BypassEffects = bypass;
    // The flag takes effect by rewiring the groups, so the change is heard on sounds that are
    // already playing.
    SetupGroups();
}

void AudioSource::SetBypassListenerEffects(bool bypass)
{
    m_BypassListenerEffects = bypass;
    SetupGroups();
}

void AudioSource::SetBypassReverbZones(bool bypass)
{
    m_BypassReverbZones = bypass;
    SetupGroups();
}

void AudioSource::SetAudioClip(AudioClip* clip)
{
    InstanceID id = clip != nullptr ? clip->GetInstanceID() : 0;
    // Assigning the current clip again changes nothing and does not interrupt playback. A
    // different clip stops the main channel and the one-shots before the reference changes.
    if (id == m_AudioClip.GetInstanceID())
        return;
    Stop(true);
    m_AudioClip.SetInstanceID(id);
}

// Sends the fields to all channels of the source by calling each setter with its own stored value,
// so the setters' limits apply again. The channel argument is not used. A new channel must already
// be in m_Channel or m_OneShots to be reached.
void AudioSource::UpdateParameters(FMOD::Channel*)
{
    ApplyToChannels(
        [](AudioSource& s, FMOD::Channel* channel, const OneShot*)
        { channel->set3DConeSettings(s.m_ConeInsideAngle, s.m_ConeOutsideAngle, s.m_ConeOutsideVolume); });
    SetupGroups();
    SetDopplerLevel(m_DopplerLevel);
    SetPitch(m_Pitch);
    SetPriority(m_Priority);
    SetMinDistance(m_MinDistance);
    SetMaxDistance(m_MaxDistance);
    SetPan(m_Pan);
    SetVolume(m_Volume);
    SetLoop(m_Loop);
    SetMute(m_Mute);
    AudioClip* clip = m_AudioClip;
    if (clip != nullptr && m_Channel != nullptr)
        m_Channel->setMode(clip->Is3D() ? FMOD_3D : FMOD_2D);
}

// Can be called repeatedly: it creates just the groups that are missing and then wires them again
// from the current flags. Without a manager or an FMOD system it leaves everything as it is.
void AudioSource::SetupGroups()
{
    AudioManager* manager = GetAudioManager();
    if (manager == nullptr || manager->GetFMODSystem() == nullptr)
        return;
    FMOD::System* system = manager->GetFMODSystem();
    if (m_DryGroup == nullptr)
        LogFMODError(system->createChannelGroup("Dry Group", &m_DryGroup));
    if (m_WetGroup == nullptr)
        LogFMODError(system->createChannelGroup("Wet Group", &m_WetGroup));
    // The choice of parent decides whether the listener's effects apply to this source.
    FMOD::ChannelGroup* parent = m_BypassListenerEffects ? manager->GetChannelGroupNoFXUseVolume()
                                                         : manager->GetChannelGroupFXUseVolume();
    if (parent != nullptr && m_DryGroup != nullptr && m_WetGroup != nullptr)
    {
        // The filters sit on the wet group. Bypassing effects hangs the dry group directly under
        // the parent, so the sound goes around them; otherwise it runs dry, wet, parent. FMOD
        // moves a group that already has a parent, so switching back and forth needs no removal.
        if (m_BypassEffects)
            LogFMODError(parent->addGroup(m_DryGroup));
        else
        {
            LogFMODError(m_WetGroup->addGroup(m_DryGroup));
            LogFMODError(parent->addGroup(m_WetGroup));
        }
    }
    if (GameObject* go = GetGameObjectPtr())
        for (int i = 0; i < go->GetComponentCount(); ++i)
        {
            Velmo::Component* component = go->GetComponentAtIndex(i);
            // Uses GetDSP, so a filter that has no DSP yet does not get one here.
            if (component != nullptr && component->IsDerivedFrom<AudioFilter>())
                if (FMOD::DSP* dsp = static_cast<AudioFilter*>(component)->GetDSP())
                    dsp->setActive(!m_BypassEffects);
        }
    // The second value is the channel's room level in hundredths of a decibel: -10000 (-100 dB)
    // keeps the channel out of the reverb, 0 leaves it at full level.
    FMOD_REVERB_CHANNELPROPERTIES reverb{0, m_BypassReverbZones ? -10000 : 0, 0, nullptr};
    if (m_Channel != nullptr)
        m_Channel->setReverbProperties(&reverb);
    for (OneShot* oneShot : m_OneShots)
        oneShot->channel->setReverbProperties(&reverb);
}

// The pointers are cleared so that SetupGroups creates new groups at the next use.
void AudioSource::ReleaseGroups()
{
    if (m_DryGroup != nullptr)
        LogFMODError(m_DryGroup->release());
    m_DryGroup = nullptr;
    if (m_WetGroup != nullptr)
        LogFMODError(m_WetGroup->release());
    m_WetGroup = nullptr;
}

// ---------------------------------------------------------------- lifecycle

void AudioSource::AwakeAfterLoad(int awakeMode)
{
    GameObject* go = GetGameObjectPtr();
    bool active = go != nullptr && go->IsActiveInHierarchy();
    if (active)
        SetupGroups();
    UpdateParameters();
    if (active && (awakeMode & (0x1 | 0x4 | 0x8)) != 0)
    {
        Transform* transform = go->GetTransform();
        // Without this start value, the first velocity would be measured from an old position: an
        // object placed at x = 100 would seem to have covered 100 units in one step, and Doppler
        // would shift the pitch.
        if (transform != nullptr)
            m_LastPosition = transform->GetPosition();
    }
    Super::AwakeAfterLoad(awakeMode);
}

void AudioSource::AddToManager()
{
    GameObject* go = GetGameObjectPtr();
    // IsPlaying is tested so that a sound which is already running is not restarted.
    if (m_PlayOnAwake && IsWorldRunning() && !IsPlaying() && go != nullptr && go->IsActiveInHierarchy() &&
        GetEnabled())
        Play(0.0);
}

void AudioSource::RemoveFromManager()
{
    Stop(true);
}

void AudioSource::Deactivate(int operation)
{
    // Operation 1 skips the base class as well as the release, so the groups survive it.
    if (operation != 1)
    {
        Super::Deactivate(operation);
        ReleaseGroups();
    }
}

// ---------------------------------------------------------------- playback

AudioManager* AudioSource::PrepareToPlay()
{
    // Null tells the caller to give up. Disabled audio is passed over silently, while a disabled
    // source or an inactive object leaves a warning.
    AudioManager* manager = GetAudioManager();
    if (manager == nullptr || manager->IsAudioDisabled())
        return nullptr;
    GameObject* go = GetGameObjectPtr();
    if (!GetEnabled() || go == nullptr || !go->IsActiveInHierarchy())
    {
        WarningStringObject("Can not play a disabled audio source", GetInstanceID());
        return nullptr;
    }
    // Done on each play because Deactivate and Cleanup release the groups.
    SetupGroups();
    return manager;
}

void AudioSource::Play(double delay)
{
    AudioManager* manager = PrepareToPlay();
    if (manager == nullptr)
        return;
    AudioClip* clip = m_AudioClip;
    // A clip that cannot be loaded ends the call before the current channel is touched, so a sound
    // already playing goes on.
    if (clip != nullptr && !clip->EnsureLoaded())
        return;
    bool globalPause = manager->GetPause();
    if (m_Channel != nullptr)
    {
        if (m_DryGroup != nullptr)
            m_Channel->setChannelGroup(m_DryGroup);
        bool paused = false;
        // A paused channel is resumed where it stands, with the current settings, and the delay is
        // not used. A playing channel, or one whose query fails, is stopped and started anew;
        // one-shots keep playing because of Stop(false).
        if (m_Channel->getPaused(&paused) == FMOD_OK && paused)
        {
            UpdateParameters();
            m_Channel->setPaused(globalPause);
            if (clip != nullptr)
                m_Channel->setMode(clip->Is3D() ? FMOD_3D : FMOD_2D);
            m_Pause = globalPause;
            manager->FileSource(*this, globalPause);
            return;
        }
        Stop(false);
    }
    if (clip != nullptr)
        m_Channel = clip->CreateChannel(this);
    else
        PlayFirstScriptFilter(*manager, globalPause);
    if (m_Channel == nullptr)
        return;
    if (m_DryGroup != nullptr)
        m_Channel->setChannelGroup(m_DryGroup);
    // Needed after Stop(false) above, which takes the filters off the wet group when no one-shot
    // is left.
    ApplyFilters();
    // Lets GetSourceFromChannel find this source, for example when the rolloff is computed.
    m_Channel->setUserData(this);
    UpdateParameters();
    UpdateChannel3D(m_Channel);
    m_Channel->setPosition(0, FMOD_TIMEUNIT_PCM);
    // The start time is set while the channel has not yet been released, so a delayed sound does
    // not begin early.
    manager->ScheduleSource(*this, delay);
    m_Pause = false;
    // Comes last, so that a channel created paused is not heard before its group, filters, volume
    // and position are set. Under a global pause the channel stays paused although m_Pause is
    // false, and IsPlaying still answers true.
    m_Channel->setPaused(globalPause);
    manager->FileSource(*this, globalPause);
}

// Called when there is no clip: the first filter DSP among the components becomes the sound source
// itself. m_Channel stays null when nothing could be played, and Play then stops.
void AudioSource::PlayFirstScriptFilter(AudioManager& manager, bool paused)
{
    std::vector<FMOD::DSP*> dsps;
    if (!GetFilterDSPs(dsps, true))
        return;
    void* userData = nullptr;
    // The user data tells the kinds apart: a script's filter stores its AudioCustomFilter there.
    // Without it, the first DSP belongs to a built-in effect, which needs an input and cannot be a
    // source.
    dsps[0]->getUserData(&userData);
    if (userData == nullptr)
    {
        GameObject* go = GetGameObjectPtr();
        WarningString(FormatString("Only custom filters can be played. Please add a custom filter or an "
                                   "audioclip to the audiosource (%s).",
                                   go != nullptr ? go->GetName() : "")
                          .c_str());
        return;
    }
    static_cast<AudioCustomFilter*>(userData)->SetAttachedSource(this);
    m_PlayedDSP = dsps[0];
    // Taken out of the wet group first. ApplyFilters later skips m_PlayedDSP, so the DSP does not
    // also process its own output there.
    LogFMODError(m_PlayedDSP->remove());
    FMOD::Channel* channel = nullptr;
    FMOD_RESULT result = manager.GetFMODSystem()->playDSP(FMOD_CHANNEL_FREE, m_PlayedDSP, paused, &channel);
    LogFMODError(result);
    if (result != FMOD_OK || channel == nullptr)
        return;
    m_Channel = channel;
    // There is no clip to say 2D or 3D, so a played filter is positioned in 3D.
    LogFMODError(m_Channel->setMode(FMOD_3D));
}

// Collects the DSPs in component order and returns false when there are none. The create flag
// matters for script filters alone; built-in filters get a DSP in either case.
bool AudioSource::GetFilterDSPs(std::vector<FMOD::DSP*>& out, bool create)
{
    out.clear();
    GameObject* go = GetGameObjectPtr();
    if (go == nullptr)
        return false;
    for (int i = 0; i < go->GetComponentCount(); ++i)
    {
        Velmo::Component* component = go->GetComponentAtIndex(i);
        if (component == nullptr)
            continue;
        FMOD::DSP* dsp = nullptr;
        if (component->IsDerivedFrom<AudioFilter>())
            dsp = static_cast<AudioFilter*>(component)->GetOrCreateDSP();
        else if (component->IsDerivedFrom<ScriptBehaviour>())
        {
            ScriptBehaviour* behaviour = static_cast<ScriptBehaviour*>(component);
            dsp = create ? behaviour->GetAudioFilterDSP() : behaviour->GetAudioFilterDSPIfExists();
        }
        if (dsp != nullptr)
            out.push_back(dsp);
    }
    return !out.empty();
}

// Adds a sound beside the main channel and leaves that channel playing. The record is created
// before the channel is checked and is deleted again if no channel came back, so the records in
// m_OneShots start out with a channel.
void AudioSource::PlayOneShot(AudioClip& clip, float volumeScale)
{
    AudioManager* manager = PrepareToPlay();
    if (manager == nullptr)
        return;
    OneShot* record = new OneShot{clip.CreateChannel(this), &clip, volumeScale, this};
    ApplyFilters();
    if (record->channel == nullptr)
    {
        delete record;
        return;
    }
    // Must be the tagged record and not the source, so that the channel can be told from the main
    // one.
    record->channel->setUserData(OneShotTag(record));
    if (m_DryGroup != nullptr)
        record->channel->setChannelGroup(m_DryGroup);
    Transform* transform = GetGameObject().GetTransform();
    FMOD_VECTOR position = ToFMOD(transform != nullptr ? transform->GetPosition() : Vector3f(0, 0, 0));
    record->channel->set3DAttributes(&position, nullptr);
    m_OneShots.push_back(record);
    // After push_back, because UpdateParameters walks m_OneShots: this is what gives the new
    // channel its scaled volume, pitch and reverb setting.
    UpdateParameters();
    record->channel->setPaused(manager->GetPause());
    manager->FileSource(*this, manager->GetPause());
}

// Called once neither a main channel nor a one-shot is left. The DSPs are taken out of the groups
// but not destroyed, so the next play can attach them again through ApplyFilters.
void AudioSource::ReleaseFilterDSPsAndLeave()
{
    std::vector<FMOD::DSP*> dsps;
    GetFilterDSPs(dsps, false);
    for (FMOD::DSP* dsp : dsps)
        LogFMODError(dsp->remove());
    AudioManager* manager = GetAudioManager();
    if (manager != nullptr)
        manager->RemoveSource(*this);
    else
    {
        // Without a manager the source unlinks its list nodes itself.
        m_PlayNode.Unlink();
        m_ScheduleNode.Unlink();
    }
}

// Undoes what PlayFirstScriptFilter set up: the DSP stops being a source, and the filter drops its
// pointer back to this source, which may not outlive it.
void AudioSource::ForgetPlayedDSP()
{
    if (m_PlayedDSP == nullptr)
        return;
    m_PlayedDSP->remove();
    void* userData = nullptr;
    m_PlayedDSP->getUserData(&userData);
    if (userData != nullptr)
        static_cast<AudioCustomFilter*>(userData)->SetAttachedSource(nullptr);
    m_PlayedDSP = nullptr;
}

// With false, the one-shots play on. They still run through the filters and need the manager's
// updates, so the source leaves both only when the list is empty.
void AudioSource::Stop(bool stopOneShots)
{
    m_HasScheduledStartDelay = false;
    if (m_Channel != nullptr)
        m_Channel->stop();
    m_Channel = nullptr;
    ForgetPlayedDSP();
    if (stopOneShots)
    {
        for (OneShot* oneShot : m_OneShots)
        {
            oneShot->channel->stop();
            delete oneShot;
        }
        m_OneShots.clear();
    }
    if (m_OneShots.empty())
        ReleaseFilterDSPsAndLeave();
}

// Expects a non-null channel: with no main channel, null would match m_Channel in the first test.
// A channel that is neither the main one nor a one-shot stops nothing.
void AudioSource::OnChannelEnded(FMOD::Channel* channel)
{
    if (channel == m_Channel)
    {
        m_HasScheduledStartDelay = false;
        m_Channel->stop();
        m_Channel = nullptr;
        ForgetPlayedDSP();
    }
    else
    {
        for (size_t i = 0; i < m_OneShots.size(); ++i)
            if (m_OneShots[i]->channel == channel)
            {
                // The pointer is saved before erase removes it from the list, because the record
                // is still needed to stop its channel.
                OneShot* record = m_OneShots[i];
                m_OneShots.erase(m_OneShots.begin() + long(i));
                record->channel->stop();
                delete record;
                break;
            }
    }
    if (m_Channel == nullptr && m_OneShots.empty())
        ReleaseFilterDSPsAndLeave();
}

// Speaks for the main channel alone; one-shots do not count. A handle FMOD no longer accepts gives
// false.
bool AudioSource::IsPlaying()
{
    if (m_Channel == nullptr)
        return false;
    bool playing = false;
    m_Channel->isPlaying(&playing);
    bool paused = false;
    if (m_Channel->getPaused(&paused) != FMOD_OK)
        return false;
    // m_Pause is the source's own state. While it is false, the source counts as playing even if a
    // global pause holds the channel; once it is true, FMOD's state decides.
    if (!m_Pause)
        return true;
    return playing && !paused;
}

// Safe to repeat: each DSP is removed before it is added, so it does not end up in the chain
// twice.
void AudioSource::ApplyFilters()
{
    if (m_WetGroup == nullptr)
        return;
    std::vector<FMOD::DSP*> dsps;
    GetFilterDSPs(dsps, true);
    for (FMOD::DSP* dsp : dsps)
    {
        // This DSP feeds the main channel as its sound and must not filter it as well.
        if (dsp == m_PlayedDSP)
            continue;
        LogFMODError(dsp->remove());
        LogFMODError(m_WetGroup->addDSP(dsp, nullptr));
    }
}

void AudioSource::Cleanup()
{
    // Stopping first takes the DSPs out of use before their components release them; the groups
    // they were attached to go last.
    Stop(true);
    if (GameObject* go = GetGameObjectPtr())
        for (int i = 0; i < go->GetComponentCount(); ++i)
        {
            Velmo::Component* component = go->GetComponentAtIndex(i);
            if (component == nullptr)
                continue;
            if (component->IsDerivedFrom<AudioFilter>())
                static_cast<AudioFilter*>(component)->ReleaseDSP();
            else if (component->IsDerivedFrom<ScriptBehaviour>())
                if (ScriptAudioFilter* filter = static_cast<ScriptBehaviour*>(component)->GetAudioFilter())
                    static_cast<AudioCustomFilter*>(filter)->Release();
        }
    ReleaseGroups();
}

// Affects the main channel. One-shots are paused and resumed separately by the two methods below.
void AudioSource::PauseChannel()
{
    m_Pause = true;
    if (m_Channel != nullptr)
        m_Channel->setPaused(true);
}

void AudioSource::PauseOneShots()
{
    for (OneShot* oneShot : m_OneShots)
        oneShot->channel->setPaused(true);
}

void AudioSource::ResumeOneShots()
{
    AudioManager* manager = GetAudioManager();
    // A global pause wins: one-shots stay paused until the manager's pause has ended.
    bool paused = manager != nullptr && manager->GetPause();
    for (OneShot* oneShot : m_OneShots)
        oneShot->channel->setPaused(paused);
}

// Moves a pending start later, for example by the time spent paused. A source without a scheduled
// start is left alone.
void AudioSource::ShiftScheduledStart(uint64_t ticks)
{
    if (m_Channel == nullptr || !m_HasScheduledStartDelay)
        return;
    unsigned int hi = 0, lo = 0;
    if (m_Channel->getDelay(FMOD_DELAYTYPE_DSPCLOCK_START, &hi, &lo) != FMOD_OK)
        return;
    // FMOD splits its 64-bit clock into two halves. They are joined before adding so that a carry
    // reaches the high half: hi 1, lo 0xFFFFFF00 plus 0x200 gives hi 2, lo 0x100.
    uint64_t start = (uint64_t(hi) << 32 | lo) + ticks;
    m_Channel->setDelay(FMOD_DELAYTYPE_DSPCLOCK_START, unsigned(start >> 32), unsigned(start & 0xFFFFFFFFu));
}

// ---------------------------------------------------------------- 3D

void AudioSource::Update()
{
    // Mode 0 means undecided: the manager is asked, and the answer is kept. Mode 2 moves the
    // source per frame and mode 1 per fixed step. Just one of the two runs, so the displacement is
    // measured over the same step as the delta time it is divided by.
    if (m_VelocityUpdateMode == 0 && GetGameObjectPtr() != nullptr)
        m_VelocityUpdateMode = AudioManager::GetVelocityUpdateMode(GetGameObject());
    if (m_VelocityUpdateMode == 2)
        DoUpdate();
}

void AudioSource::FixedUpdate()
{
    if (m_VelocityUpdateMode == 0 && GetGameObjectPtr() != nullptr)
        m_VelocityUpdateMode = AudioManager::GetVelocityUpdateMode(GetGameObject());
    if (m_VelocityUpdateMode == 1)
        DoUpdate();
}

void AudioSource::DoUpdate()
{
    GameObject* go = GetGameObjectPtr();
    if (!GetEnabled() || go == nullptr || !go->IsActiveInHierarchy())
        return;
    // The index advances only when a record is kept; after an erase, the next record has moved
    // into the same place.
    for (size_t i = 0; i < m_OneShots.size();)
    {
        OneShot* record = m_OneShots[i];
        // Starts as true, so a query that fails without giving an answer leaves the decision to
        // UpdateChannel3D, which reports an invalid handle.
        bool playing = true;
        record->channel->isPlaying(&playing);
        if (playing && UpdateChannel3D(record->channel))
            ++i;
        else
        {
            record->channel->stop();
            delete record;
            m_OneShots.erase(m_OneShots.begin() + long(i));
        }
    }
    if (m_Channel != nullptr)
    {
        bool paused = false;
        FMOD_RESULT result = m_Channel->getPaused(&paused);
        // FMOD has given up or reused this channel, so the pointer is dropped without calling stop
        // on it.
        if (result == FMOD_ERR_INVALID_HANDLE)
        {
            m_HasScheduledStartDelay = false;
            m_Channel = nullptr;
        }
        else if (!paused)
            UpdateChannel3D(m_Channel);
    }
}

// Returns false when the channel is gone, which makes DoUpdate remove a one-shot. A missing
// transform returns true: the sound lives on where it was.
bool AudioSource::UpdateChannel3D(FMOD::Channel* channel)
{
    if (channel == nullptr)
        return false;
    bool playing = false;
    if (channel->isPlaying(&playing) == FMOD_ERR_INVALID_HANDLE)
        return false;
    GameObject* go = GetGameObjectPtr();
    Transform* transform = go != nullptr ? go->GetTransform() : nullptr;
    if (transform == nullptr)
        return true;
    Vector3f position = transform->GetPosition();
    Vector3f velocity(0, 0, 0);
    // A source under a rigidbody moves with the body: its velocity is the
    // body's. Otherwise it is the displacement per frame or fixed step.
    IPhysics* physics = GetIPhysics();
    // For the displacement case, 0.5 units in a step of 0.02 seconds gives 25 units per second.
    if (physics == nullptr || !physics->GetVelocityOfBodyAbove(*transform, velocity))
        if (TimeManager* time = GetTimeManager())
            velocity = (position - m_LastPosition) * time->GetInvDeltaTime();
    Vector3f forward = transform->TransformDirection(Vector3f(0, 0, 1));
    float length = std::sqrt(forward.x * forward.x + forward.y * forward.y + forward.z * forward.z);
    // The direction is scaled to length 1. A direction that has shrunk to almost nothing cannot be
    // divided by its length, so the forward axis stands in.
    FMOD_VECTOR orientation = length > 0.00001f
                                  ? FMOD_VECTOR{forward.x / length, forward.y / length, forward.z / length}
                                  : FMOD_VECTOR{0, 0, 1};
    channel->set3DConeOrientation(&orientation);
    FMOD_VECTOR p = ToFMOD(position), v = ToFMOD(velocity);
    channel->set3DAttributes(&p, &v);
    AudioManager* manager = GetAudioManager();
    AudioListener* listener = manager != nullptr ? manager->GetActiveListener() : nullptr;
    if (listener != nullptr)
    {
        Vector3f d = position - listener->GetLastPosition();
        float distance = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        // The curves are read at a fraction of the maximum distance: 125 units with a maximum of
        // 500 gives 0.25. Beyond the maximum, t passes 1 and is held to the curve's range.
        float t = m_MaxDistance > 0 ? distance / m_MaxDistance : 0.0f;
        channel->set3DPanLevel(EvaluateSingleOrCurve(m_PanLevelCustomCurve, t));
        // The curve's 0..1 becomes an angle: 0.25 spreads the sound over 90 degrees.
        if (!m_AudioClip.IsNull())
            channel->set3DSpread(EvaluateSingleOrCurve(m_SpreadCustomCurve, t) * 360.0f);
        // A low-pass filter's level curve turns the distance into its cutoff.
        if (AudioLowPassFilter* lowPass = go->QueryComponent<AudioLowPassFilter>())
        {
            AnimationCurve& curve = lowPass->GetCustomLowpassLevelCurve();
            // A curve with fewer than two keys does not follow the distance, so the cutoff set on
            // the filter stays.
            if (curve.GetKeyCount() >= 2)
            {
                std::pair<float, float> range = curve.GetRange();
                float level = curve.Evaluate(std::min(std::max(t, range.first), range.second));
                // Level 0 gives 22000 Hz, which leaves the sound open, 0.5 gives 11005 Hz and 1
                // gives 10 Hz. Update then passes the new cutoff on to the filter.
                lowPass->m_CutoffFrequency = 22000.0f - 21990.0f * level;
                lowPass->Update();
            }
        }
    }
    m_LastPosition = position;
    return true;
}

// Turns a distance into a gain from 0 to 1 for the selected mode.
float AudioSource::EvaluateRolloff(float distance)
{
    float gain = 1.0f;
    float d = distance;
    switch (m_RolloffMode)
    {
    case kRolloffLogarithmic:
    {
        AudioManager* manager = GetAudioManager();
        float scale = manager != nullptr ? manager->GetRolloffScale() : 1.0f;
        // The scale stretches only the part beyond the minimum distance. With a minimum of 1 and a
        // distance of 4 the gain is 1/4; a scale of 2 makes the distance 7 and the gain 1/7.
        if (d > m_MinDistance && scale != 1.0f)
            d = m_MinDistance + scale * (d - m_MinDistance);
        gain = m_MinDistance / std::max(d, 0.000001f);
        break;
    }
    case kRolloffLinear:
        // With a minimum of 10 and a maximum of 110, a distance of 60 gives 0.5. Equal distances
        // would divide by zero, so they give full volume.
        gain =
            m_MaxDistance - m_MinDistance > 0 ? (m_MaxDistance - d) / (m_MaxDistance - m_MinDistance) : 1.0f;
        break;
    case kRolloffCustom:
        gain = m_MaxDistance > 0 ? m_RolloffCustomCurve.Evaluate(d / m_MaxDistance) : 1.0f;
        break;
    default:
        gain = 1.0f;
        break;
    }
    // Brings the modes into range: a logarithmic gain above 1 inside the minimum distance becomes
    // 1, and a linear gain below 0 beyond the maximum becomes 0.
    return std::min(std::max(gain, 0.0f), 1.0f);
}
