#include "Managed/VelmoEngine/Audio.h"

#include "Managed/VelmoEngine/ScriptAttributes.h"
#include "Managed/VelmoEngine/WrapperlessIcall.h"
#include "Runtime/Scripting/InternalCallList.h"

using VelmoEngine::AudioClip;
using VelmoEngine::AudioListener;
using VelmoEngine::AudioSource;
using VelmoEngine::WrapperlessIcall;
using VelmoEngine::Internal::DefaultValue;
using VelmoEngine::Internal::DefaultValueAttribute;
using VelmoEngine::Internal::ExcludeFromDocsAttribute;
using PCMReaderCallback = AudioClip::PCMReaderCallback;
using PCMSetPositionCallback = AudioClip::PCMSetPositionCallback;

namespace
{
constexpr char kZeroText[] = "0";
constexpr char kOneText[] = "1.0F";
} // namespace

NABRIX_DEFINE_CLASS(PCMReaderCallback, System::MulticastDelegate, "VelmoEngine", "VelmoEngine",
                    "AudioClip/PCMReaderCallback")
{
    b.Flags(nabrix::kTypeAttrSealed);
    b.Virtual<&PCMReaderCallback::Invoke>("Invoke");
    b.Virtual<&PCMReaderCallback::BeginInvoke>("BeginInvoke");
    b.Virtual<&PCMReaderCallback::EndInvoke>("EndInvoke");
}

void PCMReaderCallback::Invoke(nabrix::ArrayOf<float>* data)
{
    nabrix::DelegateInvoke<void>(this, data);
}

nabrix::Ref<System::IAsyncResult> PCMReaderCallback::BeginInvoke(nabrix::ArrayOf<float>* data,
                                                                 System::AsyncCallback* callback,
                                                                 System::Object* object)
{
    return nabrix::DelegateBeginInvoke(this, callback, object, data);
}

void PCMReaderCallback::EndInvoke(System::IAsyncResult* result)
{
    nabrix::DelegateEndInvoke(this, result);
}

NABRIX_DEFINE_CLASS(PCMSetPositionCallback, System::MulticastDelegate, "VelmoEngine", "VelmoEngine",
                    "AudioClip/PCMSetPositionCallback")
{
    b.Flags(nabrix::kTypeAttrSealed);
    b.Virtual<&PCMSetPositionCallback::Invoke>("Invoke");
    b.Virtual<&PCMSetPositionCallback::BeginInvoke>("BeginInvoke");
    b.Virtual<&PCMSetPositionCallback::EndInvoke>("EndInvoke");
}

void PCMSetPositionCallback::Invoke(int32_t position)
{
    nabrix::DelegateInvoke<void>(this, position);
}

nabrix::Ref<System::IAsyncResult>
PCMSetPositionCallback::BeginInvoke(int32_t position, System::AsyncCallback* callback, System::Object* object)
{
    return nabrix::DelegateBeginInvoke(this, callback, object, position);
}

void PCMSetPositionCallback::EndInvoke(System::IAsyncResult* result)
{
    nabrix::DelegateEndInvoke(this, result);
}

NABRIX_DEFINE_CLASS(AudioClip, VelmoEngine::Object, "VelmoEngine", "VelmoEngine", "AudioClip")
{
    b.Flags(nabrix::kTypeAttrSealed);
    b.Field<&AudioClip::m_PCMReaderCallback>("m_PCMReaderCallback", nabrix::kFieldAttrPrivate);
    b.Field<&AudioClip::m_PCMSetPositionCallback>("m_PCMSetPositionCallback", nabrix::kFieldAttrPrivate);
    b.Method<&AudioClip::InvokePCMReaderCallback_Internal>("InvokePCMReaderCallback_Internal",
                                                           nabrix::kMethodAttrPrivate);
    b.Method<&AudioClip::InvokePCMSetPositionCallback_Internal>("InvokePCMSetPositionCallback_Internal",
                                                                nabrix::kMethodAttrPrivate);
}

void AudioClip::InvokePCMReaderCallback_Internal(nabrix::ArrayOf<float>* data)
{
    if (PCMReaderCallback* callback = m_PCMReaderCallback)
        callback->Invoke(data);
}

void AudioClip::InvokePCMSetPositionCallback_Internal(int32_t position)
{
    if (PCMSetPositionCallback* callback = m_PCMSetPositionCallback)
        callback->Invoke(position);
}

NABRIX_DEFINE_CLASS(AudioListener, VelmoEngine::Behaviour, "VelmoEngine", "VelmoEngine", "AudioListener")
{
    b.Flags(nabrix::kTypeAttrSealed);
    b.Method<&AudioListener::get_volume>("get_volume").Attribute<WrapperlessIcall>();
}

float AudioListener::get_volume()
{
    static nabrix::InternalCall<float()> icall(kInternalCallLookup_AudioListener_get_volume);
    return icall();
}

NABRIX_DEFINE_CLASS(AudioSource, VelmoEngine::Behaviour, "VelmoEngine", "VelmoEngine", "AudioSource")
{
    using S = AudioSource;
    b.Flags(nabrix::kTypeAttrSealed);
    b.Method<&S::get_volume>("get_volume").Attribute<WrapperlessIcall>();
    b.Method<&S::set_volume>("set_volume").Attribute<WrapperlessIcall>();
    b.Method<&S::get_clip>("get_clip").Attribute<WrapperlessIcall>();
    b.Method<&S::set_clip>("set_clip").Attribute<WrapperlessIcall>();
    b.Method<static_cast<void (S::*)(uint64_t)>(&S::Play)>("Play")
        .Attribute<WrapperlessIcall>()
        .ParameterAttribute<DefaultValueAttribute>(0, &DefaultValue<kZeroText>);
    b.Method<static_cast<void (S::*)()>(&S::Play)>("Play").Attribute<ExcludeFromDocsAttribute>();
    b.Method<&S::Stop>("Stop").Attribute<WrapperlessIcall>();
    b.Method<&S::get_isPlaying>("get_isPlaying").Attribute<WrapperlessIcall>();
    b.Method<static_cast<void (S::*)(AudioClip*, float)>(&S::PlayOneShot)>("PlayOneShot")
        .Attribute<WrapperlessIcall>()
        .ParameterAttribute<DefaultValueAttribute>(1, &DefaultValue<kOneText>);
    b.Method<static_cast<void (S::*)(AudioClip*)>(&S::PlayOneShot)>("PlayOneShot")
        .Attribute<ExcludeFromDocsAttribute>();
    b.Method<&S::set_loop>("set_loop").Attribute<WrapperlessIcall>();
    b.Method<&S::set_playOnAwake>("set_playOnAwake").Attribute<WrapperlessIcall>();
}

float AudioSource::get_volume()
{
    static nabrix::InternalCall<float(AudioSource*)> icall(kInternalCallLookup_AudioSource_get_volume);
    return icall(this);
}

void AudioSource::set_volume(float value)
{
    static nabrix::InternalCall<void(AudioSource*, float)> icall(kInternalCallLookup_AudioSource_set_volume);
    icall(this, value);
}

nabrix::ApiResult<AudioClip*> AudioSource::get_clip()
{
    static nabrix::InternalCall<AudioClip*(AudioSource*)> icall(kInternalCallLookup_AudioSource_get_clip);
    return icall(this);
}

void AudioSource::set_clip(AudioClip* value)
{
    static nabrix::InternalCall<void(AudioSource*, AudioClip*)> icall(
        kInternalCallLookup_AudioSource_set_clip);
    icall(this, value);
}

void AudioSource::Play(uint64_t delay)
{
    static nabrix::InternalCall<void(AudioSource*, uint64_t)> icall(kInternalCallLookup_AudioSource_Play);
    icall(this, delay);
}

void AudioSource::Play()
{
    Play(uint64_t(0));
}

void AudioSource::Stop()
{
    static nabrix::InternalCall<void(AudioSource*)> icall(kInternalCallLookup_AudioSource_Stop);
    icall(this);
}

bool AudioSource::get_isPlaying()
{
    static nabrix::InternalCall<bool(AudioSource*)> icall(kInternalCallLookup_AudioSource_get_isPlaying);
    return icall(this);
}

void AudioSource::PlayOneShot(AudioClip* clip, float volumeScale)
{
    static nabrix::InternalCall<void(AudioSource*, AudioClip*, float)> icall(
        kInternalCallLookup_AudioSource_PlayOneShot);
    icall(this, clip, volumeScale);
}

void AudioSource::PlayOneShot(AudioClip* clip)
{
    PlayOneShot(clip, 1.0f);
}

void AudioSource::set_loop(bool value)
{
    static nabrix::InternalCall<void(AudioSource*, bool)> icall(kInternalCallLookup_AudioSource_set_loop);
    icall(this, value);
}

void AudioSource::set_playOnAwake(bool value)
{
    static nabrix::InternalCall<void(AudioSource*, bool)> icall(
        kInternalCallLookup_AudioSource_set_playOnAwake);
    icall(this, value);
}
