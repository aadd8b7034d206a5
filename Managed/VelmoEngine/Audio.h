#pragma once
// VelmoEngine.AudioSource, AudioListener and AudioClip: scripts play, stop
// and mix sources and fire one-shots; AudioClip carries the delegates of a
// clip whose samples a script supplies, which the audio side calls through
// the two entry methods (on the mixer's thread, not the main thread).
#include "Managed/VelmoEngine/Component.h"
#include "Platform/Nabrix/Corlib/AsyncResult.h"

namespace VelmoEngine
{
struct AudioClip : Object
{
    NABRIX_CLASS_BODY(AudioClip);

    // Both run their invocation list in order; BeginInvoke runs it on a
    // worker thread and EndInvoke waits for it, raising what it raised.
    struct PCMReaderCallback : System::MulticastDelegate
    {
        NABRIX_CLASS_BODY(PCMReaderCallback);
        void Invoke(nabrix::ArrayOf<float>* data);
        nabrix::Ref<System::IAsyncResult>
        BeginInvoke(nabrix::ArrayOf<float>* data, System::AsyncCallback* callback, System::Object* object);
        void EndInvoke(System::IAsyncResult* result);
    };
    struct PCMSetPositionCallback : System::MulticastDelegate
    {
        NABRIX_CLASS_BODY(PCMSetPositionCallback);
        void Invoke(int32_t position);
        // The position travels boxed.
        nabrix::Ref<System::IAsyncResult> BeginInvoke(int32_t position, System::AsyncCallback* callback,
                                                      System::Object* object);
        void EndInvoke(System::IAsyncResult* result);
    };

    nabrix::Ref<PCMReaderCallback> m_PCMReaderCallback;
    nabrix::Ref<PCMSetPositionCallback> m_PCMSetPositionCallback;

    void InvokePCMReaderCallback_Internal(nabrix::ArrayOf<float>* data);
    void InvokePCMSetPositionCallback_Internal(int32_t position);
};

struct AudioListener : Behaviour
{
    NABRIX_CLASS_BODY(AudioListener);
    // The listener volume the audio settings last applied.
    static float get_volume();
};

struct AudioSource : Behaviour
{
    NABRIX_CLASS_BODY(AudioSource);
    float get_volume();
    void set_volume(float value);
    nabrix::ApiResult<AudioClip*> get_clip();
    void set_clip(AudioClip* value);
    // delay: samples at 44100 Hz (a deprecated form; it logs a warning).
    void Play(uint64_t delay);
    void Play();
    void Stop();
    bool get_isPlaying();
    void PlayOneShot(AudioClip* clip, float volumeScale);
    void PlayOneShot(AudioClip* clip);
    void set_loop(bool value);
    void set_playOnAwake(bool value);
};
} // namespace VelmoEngine
