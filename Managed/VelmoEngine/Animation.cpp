/*
 * Exposes the engine's animation component, its states, events and curves to scripts, with almost
 * all the work done by internal calls into the engine. Animation starts and stops playback and
 * hands out AnimationState objects by name or by index; its enumerator walks the same states using
 * the count and index calls. AnimationEvent and AnimationCurve each carry a native pointer that is
 * set up on construction and released on finalization, the event only when it owns its data. The
 * NABRIX_DEFINE blocks register each type, and their names and values are what scripts see.
 */
#include "Managed/VelmoEngine/Animation.h"

#include "Managed/VelmoEngine/WrapperlessIcall.h"
#include "Runtime/Scripting/InternalCallList.h"

using VelmoEngine::Animation;
using VelmoEngine::AnimationCurve;
using VelmoEngine::AnimationEvent;
using VelmoEngine::AnimationState;
using VelmoEngine::Keyframe;
using VelmoEngine::PlayMode;
using VelmoEngine::SendMessageOptions;
using VelmoEngine::WrapMode;
using VelmoEngine::WrapperlessIcall;

NABRIX_DEFINE_ENUM(VelmoEngine::PlayMode, "VelmoEngine", "VelmoEngine", "PlayMode")
{
    b.Value("StopSameLayer", 0);
    b.Value("StopAll", 4);
}

// Once and Clamp share the value 1, so a mode read back as 1 may have been set under either name.
// The remaining values are distinct.
NABRIX_DEFINE_ENUM(VelmoEngine::WrapMode, "VelmoEngine", "VelmoEngine", "WrapMode")
{
    b.Value("Default", 0);
    b.Value("Once", 1);
    b.Value("Clamp", 1);
    b.Value("Loop", 2);
    b.Value("PingPong", 4);
    b.Value("ClampForever", 8);
}

NABRIX_DEFINE_VALUETYPE(Keyframe, "VelmoEngine", "VelmoEngine", "Keyframe")
{
    b.Field<&Keyframe::m_Time>("m_Time", nabrix::kFieldAttrPrivate);
    b.Field<&Keyframe::m_Value>("m_Value", nabrix::kFieldAttrPrivate);
    b.Field<&Keyframe::m_InTangent>("m_InTangent", nabrix::kFieldAttrPrivate);
    b.Field<&Keyframe::m_OutTangent>("m_OutTangent", nabrix::kFieldAttrPrivate);
    b.Constructor<&Keyframe::Ctor>();
    b.Method<&Keyframe::get_time>("get_time");
    b.Method<&Keyframe::get_value>("get_value");
}

// Both tangents start at zero, which makes the curve flat at this key. Keys built from a time and
// a value alone therefore ease in and out instead of joining in straight lines.
void Keyframe::Ctor(float time, float value)
{
    m_Time = time;
    m_Value = value;
    m_InTangent = 0;
    m_OutTangent = 0;
}

// ---------------------------------------------------------------- state

NABRIX_DEFINE_CLASS(AnimationState, VelmoEngine::TrackedReference, "VelmoEngine", "VelmoEngine",
                    "AnimationState")
{
    // No constructor is registered: scripts obtain states from an Animation, through GetState,
    // GetStateAtIndex or its enumerator, or from an event's get_animationState.
    b.Flags(nabrix::kTypeAttrSealed);
    b.Method<&AnimationState::get_wrapMode>("get_wrapMode").Attribute<WrapperlessIcall>();
    b.Method<&AnimationState::set_normalizedTime>("set_normalizedTime").Attribute<WrapperlessIcall>();
    b.Method<&AnimationState::get_length>("get_length").Attribute<WrapperlessIcall>();
}

// The state object itself is the first argument of the internal call, which is how the engine
// learns which state is meant. The other accessors of this class work alike.
WrapMode AnimationState::get_wrapMode()
{
    static nabrix::InternalCall<WrapMode(AnimationState*)> icall(
        kInternalCallLookup_AnimationState_get_wrapMode);
    return icall(this);
}

// The value is forwarded as given, with no clamping to the 0 to 1 range on this side.
void AnimationState::set_normalizedTime(float value)
{
    static nabrix::InternalCall<void(AnimationState*, float)> icall(
        kInternalCallLookup_AnimationState_set_normalizedTime);
    icall(this, value);
}

float AnimationState::get_length()
{
    static nabrix::InternalCall<float(AnimationState*)> icall(kInternalCallLookup_AnimationState_get_length);
    return icall(this);
}

// ---------------------------------------------------------------- event

NABRIX_DEFINE_CLASS(AnimationEvent, System::Object, "VelmoEngine", "VelmoEngine", "AnimationEvent")
{
    using E = AnimationEvent;
    b.Flags(nabrix::kTypeAttrSealed);
    b.Field<&E::m_Ptr>("m_Ptr", 0x3);
    // Decides who releases the native event: the constructor sets it to 1, and the finalizer calls
    // Destroy only when it is not zero.
    b.Field<&E::m_OwnsData>("m_OwnsData", 0x3);
    b.Constructor<&E::Ctor>();
    b.Finalizer<&E::Finalize>();
    constexpr uint16_t kInternal = nabrix::kMethodAttrPrivate;
    b.Method<&E::Create>("Create", kInternal).Attribute<WrapperlessIcall>();
    b.Method<&E::Destroy>("Destroy", kInternal).Attribute<WrapperlessIcall>();
// Registers a getter and setter pair from one name: data yields get_data and set_data, both marked
// as direct engine calls. The macro supplies its own semicolons, so the uses below have none.
#define VELMO_EVENT_PROPERTY_(Name)                                                                          \
    b.Method<&E::get_##Name>("get_" #Name).Attribute<WrapperlessIcall>();                                    \
    b.Method<&E::set_##Name>("set_" #Name).Attribute<WrapperlessIcall>();
    VELMO_EVENT_PROPERTY_(data)
    VELMO_EVENT_PROPERTY_(stringParameter)
    VELMO_EVENT_PROPERTY_(floatParameter)
    VELMO_EVENT_PROPERTY_(intParameter)
    VELMO_EVENT_PROPERTY_(objectReferenceParameter)
    VELMO_EVENT_PROPERTY_(functionName)
    VELMO_EVENT_PROPERTY_(time)
    VELMO_EVENT_PROPERTY_(messageOptions)
#undef VELMO_EVENT_PROPERTY_
    b.Method<&E::get_animationState>("get_animationState").Attribute<WrapperlessIcall>();
}

// An event built by a script owns its native data, so the flag is set along with the call to
// Create. Without it the finalizer would skip Destroy and the native data would stay allocated.
void AnimationEvent::Ctor()
{
    m_OwnsData = 1;
    Create();
}

void AnimationEvent::Finalize()
{
    // An event a handler received belongs to its clip: nothing to free.
    if (m_OwnsData != 0)
        Destroy();
}

// Defines a whole method that takes no argument besides the object. Name is the C++ method and Id
// is pasted onto the prefix to form the lookup constant. It also serves void methods such as
// Create, since C++ allows returning a void expression from a void function.
#define VELMO_EVENT_CALL_(Result, Name, Id)                                                                  \
    Result AnimationEvent::Name()                                                                            \
    {                                                                                                        \
        static nabrix::InternalCall<Result(AnimationEvent*)> icall(kInternalCallLookup_AnimationEvent_##Id); \
        return icall(this);                                                                                  \
    }
// The setter counterpart: one value of the given type follows the object in the call. Type has to
// match the getter's result for the same property, because the two signatures are written out
// separately and nothing here compares them.
#define VELMO_EVENT_SETTER_(Type, Name, Id)                                                                  \
    void AnimationEvent::Name(Type value)                                                                    \
    {                                                                                                        \
        static nabrix::InternalCall<void(AnimationEvent*, Type)> icall(                                      \
            kInternalCallLookup_AnimationEvent_##Id);                                                        \
        icall(this, value);                                                                                  \
    }
// Each use expands to a separate method with its own static call object. A property added here
// must also be registered in the AnimationEvent block above, or scripts will not see it. The
// animation state has a getter only, which is why it is registered outside the pair macro.
VELMO_EVENT_CALL_(void, Create, Create)
VELMO_EVENT_CALL_(void, Destroy, Destroy)
VELMO_EVENT_CALL_(System::String*, get_data, get_data)
VELMO_EVENT_SETTER_(System::String*, set_data, set_data)
VELMO_EVENT_CALL_(System::String*, get_stringParameter, get_stringParameter)
VELMO_EVENT_SETTER_(System::String*, set_stringParameter, set_stringParameter)
VELMO_EVENT_CALL_(float, get_floatParameter, get_floatParameter)
VELMO_EVENT_SETTER_(float, set_floatParameter, set_floatParameter)
VELMO_EVENT_CALL_(int32_t, get_intParameter, get_intParameter)
VELMO_EVENT_SETTER_(int32_t, set_intParameter, set_intParameter)
VELMO_EVENT_CALL_(VelmoEngine::Object*, get_objectReferenceParameter, get_objectReferenceParameter)
VELMO_EVENT_SETTER_(VelmoEngine::Object*, set_objectReferenceParameter, set_objectReferenceParameter)
VELMO_EVENT_CALL_(System::String*, get_functionName, get_functionName)
VELMO_EVENT_SETTER_(System::String*, set_functionName, set_functionName)
VELMO_EVENT_CALL_(float, get_time, get_time)
VELMO_EVENT_SETTER_(float, set_time, set_time)
VELMO_EVENT_CALL_(SendMessageOptions, get_messageOptions, get_messageOptions)
VELMO_EVENT_SETTER_(SendMessageOptions, set_messageOptions, set_messageOptions)
VELMO_EVENT_CALL_(AnimationState*, get_animationState, get_animationState)
#undef VELMO_EVENT_CALL_
#undef VELMO_EVENT_SETTER_

// ---------------------------------------------------------------- curve

NABRIX_DEFINE_CLASS(AnimationCurve, System::Object, "VelmoEngine", "VelmoEngine", "AnimationCurve")
{
    using C = AnimationCurve;
    b.Flags(nabrix::kTypeAttrSealed);
    b.Field<&C::m_Ptr>("m_Ptr", 0x3);
    // Two script constructors exist, one taking keys and one taking nothing. They need different
    // C++ names because each is registered through its own member pointer.
    b.Constructor<&C::Ctor>();
    b.Constructor<&C::CtorEmpty>();
    b.Finalizer<&C::Finalize>();
    constexpr uint16_t kInternal = nabrix::kMethodAttrPrivate;
    b.Method<&C::Init>("Init", kInternal).Attribute<WrapperlessIcall>();
    b.Method<&C::Cleanup>("Cleanup", kInternal).Attribute<WrapperlessIcall>();
    b.Method<&C::Evaluate>("Evaluate").Attribute<WrapperlessIcall>();
    b.Method<&C::get_length>("get_length").Attribute<WrapperlessIcall>();
    b.Method<&C::GetKey_Internal>("GetKey_Internal", kInternal).Attribute<WrapperlessIcall>();
    b.Method<&C::get_Item>("get_Item");
    b.Method<&C::GetKeys>("GetKeys", kInternal).Attribute<WrapperlessIcall>();
    b.Method<&C::get_keys>("get_keys");
}

void AnimationCurve::Ctor(nabrix::ArrayOf<Keyframe>* keys)
{
    Init(keys);
}

// Shares Init with the other constructor and passes a null array to stand for no keys.
void AnimationCurve::CtorEmpty()
{
    Init(nullptr);
}

// Runs Cleanup without any condition, unlike AnimationEvent, because a curve has no ownership
// flag. Whatever m_Ptr refers to is treated as belonging to this object.
void AnimationCurve::Finalize()
{
    Cleanup();
}

// Both constructors end here, and Cleanup is its counterpart at finalization. The array is passed
// on as it is, so the null from CtorEmpty reaches the engine.
void AnimationCurve::Init(nabrix::ArrayOf<Keyframe>* keys)
{
    static nabrix::InternalCall<void(AnimationCurve*, nabrix::ArrayOf<Keyframe>*)> icall(
        kInternalCallLookup_AnimationCurve_Init);
    icall(this, keys);
}

void AnimationCurve::Cleanup()
{
    static nabrix::InternalCall<void(AnimationCurve*)> icall(kInternalCallLookup_AnimationCurve_Cleanup);
    icall(this);
}

float AnimationCurve::Evaluate(float time)
{
    static nabrix::InternalCall<float(AnimationCurve*, float)> icall(
        kInternalCallLookup_AnimationCurve_Evaluate);
    return icall(this, time);
}

// Returns an integer, unlike the float get_length of AnimationState; the two share a name but not
// a meaning.
int32_t AnimationCurve::get_length()
{
    static nabrix::InternalCall<int32_t(AnimationCurve*)> icall(
        kInternalCallLookup_AnimationCurve_get_length);
    return icall(this);
}

// The index is not range-checked here and goes to the engine unchanged. It is registered as
// private, while get_Item is the public counterpart.
Keyframe AnimationCurve::GetKey_Internal(int32_t index)
{
    static nabrix::InternalCall<Keyframe(AnimationCurve*, int32_t)> icall(
        kInternalCallLookup_AnimationCurve_GetKey_Internal);
    return icall(this, index);
}

nabrix::ArrayOf<Keyframe>* AnimationCurve::GetKeys()
{
    static nabrix::InternalCall<nabrix::ArrayOf<Keyframe>*(AnimationCurve*)> icall(
        kInternalCallLookup_AnimationCurve_GetKeys);
    return icall(this);
}

// ---------------------------------------------------------------- component

NABRIX_DEFINE_CLASS(Animation::Enumerator, System::Object, "VelmoEngine", "VelmoEngine",
                    "Animation/Enumerator")
{
    using E = Animation::Enumerator;
    // These flags make the methods public, virtual and final, so they can fill the IEnumerator
    // slots without being open to further overriding.
    constexpr uint16_t kInterface =
        nabrix::kMethodAttrPublic | nabrix::kMethodAttrVirtual | nabrix::kMethodAttrFinal;
    b.Implements<System::Collections::IEnumerator>();
    b.Field<&E::m_Outer>("m_Outer", nabrix::kFieldAttrPrivate);
    b.Field<&E::m_CurrentIndex>("m_CurrentIndex", nabrix::kFieldAttrPrivate);
    b.Constructor<&E::Ctor>();
    b.Method<&E::MoveNext>("MoveNext", kInterface);
    b.Method<&E::get_Current>("get_Current", kInterface);
    b.Method<&E::Reset>("Reset", kInterface);
}

void Animation::Enumerator::Ctor(Animation* outer)
{
    m_Outer = outer;
    // The position starts before the first state, so MoveNext has to be called once before
    // get_Current is meaningful.
    m_CurrentIndex = -1;
}

// Advances first and compares afterwards. With two states the index goes from -1 to 0 and 1,
// returning true, then to 2, returning false. The count is fetched on every step, so states added
// or removed during a loop change where it ends. Calls past the end keep raising the index.
bool Animation::Enumerator::MoveNext()
{
    const int32_t count = m_Outer->GetStateCount();
    return ++m_CurrentIndex < count;
}

System::Object* Animation::Enumerator::get_Current()
{
    // Fetches the state from the component at each access instead of caching it, using the index
    // as it stands, including -1 before the first MoveNext.
    return m_Outer->GetStateAtIndex(m_CurrentIndex);
}

NABRIX_DEFINE_CLASS(Animation, VelmoEngine::Behaviour, "VelmoEngine", "VelmoEngine", "Animation")
{
    using A = Animation;
    b.Flags(nabrix::kTypeAttrSealed);
    b.Implements<System::Collections::IEnumerable>();
    constexpr uint16_t kInternal = nabrix::kMethodAttrPrivate | nabrix::kMethodAttrHideBySig;
    // Four overloads share the script name Play, so each cast selects the one to register. Only
    // the overload taking both a name and a mode calls the engine directly and carries the
    // attribute.
    b.Method<static_cast<bool (A::*)()>(&A::Play)>("Play");
    b.Method<static_cast<bool (A::*)(PlayMode)>(&A::Play)>("Play");
    b.Method<static_cast<bool (A::*)(System::String*)>(&A::Play)>("Play");
    b.Method<static_cast<bool (A::*)(System::String*, PlayMode)>(&A::Play)>("Play")
        .Attribute<WrapperlessIcall>();
    b.Method<&A::PlayDefaultAnimation>("PlayDefaultAnimation", kInternal).Attribute<WrapperlessIcall>();
    b.Method<&A::Stop>("Stop");
    b.Method<&A::INTERNAL_CALL_Stop>("INTERNAL_CALL_Stop", kInternal).Attribute<WrapperlessIcall>();
    b.Method<&A::Sample>("Sample");
    b.Method<&A::INTERNAL_CALL_Sample>("INTERNAL_CALL_Sample", kInternal).Attribute<WrapperlessIcall>();
    b.Method<&A::get_isPlaying>("get_isPlaying").Attribute<WrapperlessIcall>();
    b.Method<&A::IsPlaying>("IsPlaying").Attribute<WrapperlessIcall>();
    b.Method<&A::get_Item>("get_Item");
    b.Method<&A::GetState>("GetState", kInternal).Attribute<WrapperlessIcall>();
    b.Method<&A::GetStateAtIndex>("GetStateAtIndex", kInternal).Attribute<WrapperlessIcall>();
    b.Method<&A::GetStateCount>("GetStateCount", kInternal).Attribute<WrapperlessIcall>();
    b.Method<&A::GetEnumerator>("GetEnumerator", nabrix::kMethodAttrPublic | nabrix::kMethodAttrVirtual |
                                                     nabrix::kMethodAttrFinal);
}

// Without a clip name the call goes to PlayDefaultAnimation, and StopSameLayer is the mode used
// when the caller gives none. The overload that takes only a name applies the same default.
bool Animation::Play()
{
    return PlayDefaultAnimation(PlayMode::StopSameLayer);
}

bool Animation::Play(PlayMode mode)
{
    return PlayDefaultAnimation(mode);
}

bool Animation::Play(System::String* animation)
{
    return Play(animation, PlayMode::StopSameLayer);
}

// The two overloads that take a name end here, and the result is the engine's own answer, passed
// back unchanged.
bool Animation::Play(System::String* animation, PlayMode mode)
{
    static nabrix::InternalCall<bool(Animation*, System::String*, PlayMode)> icall(
        kInternalCallLookup_Animation_Play);
    return icall(this, animation, mode);
}

bool Animation::PlayDefaultAnimation(PlayMode mode)
{
    static nabrix::InternalCall<bool(Animation*, PlayMode)> icall(
        kInternalCallLookup_Animation_PlayDefaultAnimation);
    return icall(this, mode);
}

void Animation::Stop()
{
    INTERNAL_CALL_Stop(this);
}

// Static, so the component is an explicit argument and not an implicit this; Stop supplies it.
// Sample and its internal call are split in the same way.
void Animation::INTERNAL_CALL_Stop(Animation* self)
{
    static nabrix::InternalCall<void(Animation*)> icall(kInternalCallLookup_Animation_INTERNAL_CALL_Stop);
    icall(self);
}

void Animation::Sample()
{
    INTERNAL_CALL_Sample(this);
}

void Animation::INTERNAL_CALL_Sample(Animation* self)
{
    static nabrix::InternalCall<void(Animation*)> icall(kInternalCallLookup_Animation_INTERNAL_CALL_Sample);
    icall(self);
}

bool Animation::get_isPlaying()
{
    static nabrix::InternalCall<bool(Animation*)> icall(kInternalCallLookup_Animation_get_isPlaying);
    return icall(this);
}

// Asks about one named animation, whereas get_isPlaying takes no name and asks about the component
// as a whole.
bool Animation::IsPlaying(System::String* name)
{
    static nabrix::InternalCall<bool(Animation*, System::String*)> icall(
        kInternalCallLookup_Animation_IsPlaying);
    return icall(this, name);
}

AnimationState* Animation::GetState(System::String* name)
{
    static nabrix::InternalCall<AnimationState*(Animation*, System::String*)> icall(
        kInternalCallLookup_Animation_GetState);
    return icall(this, name);
}

// Serves the enumerator, which keeps the index below GetStateCount once MoveNext has returned
// true. No bounds check is made here.
AnimationState* Animation::GetStateAtIndex(int32_t index)
{
    static nabrix::InternalCall<AnimationState*(Animation*, int32_t)> icall(
        kInternalCallLookup_Animation_GetStateAtIndex);
    return icall(this, index);
}

int32_t Animation::GetStateCount()
{
    static nabrix::InternalCall<int32_t(Animation*)> icall(kInternalCallLookup_Animation_GetStateCount);
    return icall(this);
}

// Every call creates a new enumerator with its own index, so nested loops over one component do
// not disturb each other. The cast leaves the pointer unchanged; the link to IEnumerator comes
// from the Implements entry in the enumerator's registration, which must stay for this to work.
nabrix::Ref<System::Collections::IEnumerator> Animation::GetEnumerator()
{
    return reinterpret_cast<System::Collections::IEnumerator*>(nabrix::New<Enumerator>(this));
}
