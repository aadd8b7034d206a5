#pragma once
// The legacy animation API: Animation (plays, queues, stops and queries the
// named clips of the component) with its state enumerator, AnimationState
// (one clip's playback, a tracked reference), AnimationEvent (a call fired by
// a clip; an object the script made owns its record, one the animation made
// for a handler only borrows the clip's until the handler returns),
// AnimationCurve (a float curve the object owns) and Keyframe.
#include "Managed/VelmoEngine/Component.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/LayerMask.h"

namespace VelmoEngine
{
enum class PlayMode : int32_t
{
    StopSameLayer = 0,
    StopAll = 4,
};

enum class WrapMode : int32_t
{
    Default = 0,
    Once = 1,
    Clamp = 1,
    Loop = 2,
    PingPong = 4,
    ClampForever = 8,
};
} // namespace VelmoEngine

NABRIX_DECLARE_ENUM(VelmoEngine::PlayMode);
NABRIX_DECLARE_ENUM(VelmoEngine::WrapMode);

namespace VelmoEngine
{
// Same layout as the engine's curve key.
struct Keyframe
{
    NABRIX_CLASS_BODY(Keyframe);
    float m_Time;
    float m_Value;
    float m_InTangent;
    float m_OutTangent;

    void Ctor(float time, float value);
    float get_time() { return m_Time; }
    float get_value() { return m_Value; }
};

struct AnimationState : TrackedReference
{
    NABRIX_CLASS_BODY(AnimationState);
    WrapMode get_wrapMode();
    void set_normalizedTime(float value);
    float get_length();
};

struct AnimationEvent : System::Object
{
    NABRIX_CLASS_BODY(AnimationEvent);
    void* m_Ptr;        // the native event, or null
    int32_t m_OwnsData; // 1 when this object made the record and frees it

    void Ctor();
    void Finalize();
    void Create();
    void Destroy();
    System::String* get_data();
    void set_data(System::String* value);
    System::String* get_stringParameter();
    void set_stringParameter(System::String* value);
    float get_floatParameter();
    void set_floatParameter(float value);
    int32_t get_intParameter();
    void set_intParameter(int32_t value);
    VelmoEngine::Object* get_objectReferenceParameter();
    void set_objectReferenceParameter(VelmoEngine::Object* value);
    System::String* get_functionName();
    void set_functionName(System::String* value);
    float get_time();
    void set_time(float value);
    SendMessageOptions get_messageOptions();
    void set_messageOptions(SendMessageOptions value);
    AnimationState* get_animationState();
};

struct AnimationCurve : System::Object
{
    NABRIX_CLASS_BODY(AnimationCurve);
    void* m_Ptr; // the native curve, or null

    void Ctor(nabrix::ArrayOf<Keyframe>* keys);
    void CtorEmpty();
    void Finalize();
    void Init(nabrix::ArrayOf<Keyframe>* keys);
    void Cleanup();
    float Evaluate(float time);
    int32_t get_length();
    Keyframe GetKey_Internal(int32_t index);
    Keyframe get_Item(int32_t index) { return GetKey_Internal(index); }
    nabrix::ArrayOf<Keyframe>* GetKeys();
    nabrix::ArrayOf<Keyframe>* get_keys() { return GetKeys(); }
};

struct Animation : Behaviour
{
    NABRIX_CLASS_BODY(Animation);

    struct Enumerator : System::Object
    {
        NABRIX_CLASS_BODY(Enumerator);
        nabrix::Ref<Animation> m_Outer;
        int32_t m_CurrentIndex;
        void Ctor(Animation* outer);
        bool MoveNext();
        System::Object* get_Current();
        void Reset() { m_CurrentIndex = -1; }
    };

    bool Play();
    bool Play(PlayMode mode);
    bool Play(System::String* animation);
    bool Play(System::String* animation, PlayMode mode);
    bool PlayDefaultAnimation(PlayMode mode);
    void Stop();
    static void INTERNAL_CALL_Stop(Animation* self);
    void Sample();
    static void INTERNAL_CALL_Sample(Animation* self);
    bool get_isPlaying();
    bool IsPlaying(System::String* name);
    AnimationState* get_Item(System::String* name) { return GetState(name); }
    AnimationState* GetState(System::String* name);
    AnimationState* GetStateAtIndex(int32_t index);
    int32_t GetStateCount();
    nabrix::Ref<System::Collections::IEnumerator> GetEnumerator();
};
} // namespace VelmoEngine
