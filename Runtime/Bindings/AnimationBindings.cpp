// The internal calls of VelmoEngine.Animation, AnimationState, AnimationEvent
// and AnimationCurve. An AnimationEvent or AnimationCurve object reaches its
// native record through m_Ptr; an AnimationState is a tracked reference of a
// state its Animation owns.
#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationEvent.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Scripting/CoreManagedTypes.h"
#include "Runtime/Scripting/InternalCallList.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingObjectUnwrap.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingRuntime.h"

#include <algorithm>
#include <cstring>

namespace
{
// The managed objects: header, then their fields.
struct ManagedEvent
{
    // The runtime's own object header comes first. The calls find m_Ptr purely by its offset past
    // these two pointers, 16 bytes in on a 64-bit build, so the order and size of the fields must
    // match the managed class exactly.
    void* klass;
    void* monitor;
    AnimationEvent* m_Ptr;
    int32_t m_OwnsData;
};

// Same overlay rule as ManagedEvent: a field added before m_Ptr here or in the managed class would
// make every curve call read the wrong word.
struct ManagedCurve
{
    void* klass;
    void* monitor;
    AnimationCurve* m_Ptr;
};

// Overlay for AnimationState wrappers. The pointer is borrowed: nothing here deletes the state
// through it, unlike the event and curve records.
struct ManagedTrackedReference
{
    void* klass;
    void* monitor;
    AnimationState* m_Ptr;
};

// The accessors below reach their event through here, so a null object or one already destroyed
// becomes a script exception instead of a null dereference. The last line relies on the raise not
// returning.
AnimationEvent& EventOf(ScriptingObjectPtr self)
{
    auto* managed = reinterpret_cast<ManagedEvent*>(self);
    if (managed == nullptr || managed->m_Ptr == nullptr)
        RaiseNullReferenceException("Animation Event is out of scope");
    return *managed->m_Ptr;
}

// Counterpart of EventOf for curves. It raises when Init has not yet set m_Ptr or when Cleanup has
// cleared it.
AnimationCurve& CurveOf(ScriptingObjectPtr self)
{
    auto* managed = reinterpret_cast<ManagedCurve*>(self);
    if (managed == nullptr || managed->m_Ptr == nullptr)
        RaiseNullReferenceException("GetRef");
    return *managed->m_Ptr;
}

// Raises for a wrapper whose state pointer is null, so the AnimationState calls can use the
// reference unchecked.
AnimationState& StateOf(ScriptingObjectPtr self)
{
    auto* managed = reinterpret_cast<ManagedTrackedReference*>(self);
    if (managed == nullptr || managed->m_Ptr == nullptr)
        RaiseNullReferenceException("GetRef");
    return *managed->m_Ptr;
}

// Turns a native state into its script object. A null state becomes a null script reference, which
// lets the callers pass on a failed lookup without a test of their own.
ScriptingObjectPtr StateWrapper(AnimationState* state)
{
    if (state == nullptr)
        return nullptr;
    const CoreManagedTypes* types = GetCoreManagedTypes();
    // The cached class is preferred. The lookup by name covers both a missing type table and a
    // table whose entry is still null.
    ScriptingClassPtr klass = types != nullptr ? types->animationState : nullptr;
    if (klass == nullptr)
        klass = ScriptingGetEngineClass("AnimationState");
    return GetOrCreateTrackedReferenceWrapper(state, klass);
}

::Animation& AnimationOf(ScriptingObjectPtr self)
{
    // Dereferenced at once, so the unwrap must never hand back null here.
    return *GetNativeObjectFromWrapper<::Animation>(self);
}

// ---- AnimationEvent ----

void AnimationEvent_CUSTOM_Create(ScriptingObjectPtr self)
{
    // Writes m_Ptr without looking at its old value, so it must run once per object, before any
    // accessor. The event is then owned by the managed object until Destroy.
    reinterpret_cast<ManagedEvent*>(self)->m_Ptr = new AnimationEvent();
}

// Does not go through EventOf, so an object that was never created or is already destroyed is
// ignored rather than raising.
void AnimationEvent_CUSTOM_Destroy(ScriptingObjectPtr self)
{
    auto* managed = reinterpret_cast<ManagedEvent*>(self);
    if (managed == nullptr || managed->m_Ptr == nullptr)
        return;
    delete managed->m_Ptr;
    // Clearing the pointer makes a second Destroy a no-op and makes later accessors raise instead
    // of touching freed memory.
    managed->m_Ptr = nullptr;
}

// The text is handed over as a zero-terminated string, so anything after an embedded zero byte
// would not reach the script.
ScriptingStringPtr AnimationEvent_CUSTOM_get_data(ScriptingObjectPtr self)
{
    return ScriptingStringNew(EventOf(self).data.c_str());
}

void AnimationEvent_CUSTOM_set_data(ScriptingObjectPtr self, ScriptingStringPtr value)
{
    // The event is resolved in its own statement because C++17 evaluates the right side of an
    // assignment first; written as one line, the string would be converted before a destroyed
    // event is noticed.
    AnimationEvent& event = EventOf(self);
    event.data = ScriptingStringToUtf8(value);
}

float AnimationEvent_CUSTOM_get_floatParameter(ScriptingObjectPtr self)
{
    return EventOf(self).floatParameter;
}

void AnimationEvent_CUSTOM_set_floatParameter(ScriptingObjectPtr self, float value)
{
    EventOf(self).floatParameter = value;
}

int32_t AnimationEvent_CUSTOM_get_intParameter(ScriptingObjectPtr self)
{
    return EventOf(self).intParameter;
}

void AnimationEvent_CUSTOM_set_intParameter(ScriptingObjectPtr self, int32_t value)
{
    EventOf(self).intParameter = value;
}

// The reference is resolved anew on each read, so a target that no longer resolves reads as null
// in the script.
ScriptingObjectPtr AnimationEvent_CUSTOM_get_objectReferenceParameter(ScriptingObjectPtr self)
{
    Object* target = EventOf(self).objectReferenceParameter.Dereference();
    return target != nullptr ? GetOrCreateScriptingWrapper(target) : nullptr;
}

void AnimationEvent_CUSTOM_set_objectReferenceParameter(ScriptingObjectPtr self, ScriptingObjectPtr value)
{
    // Resolved first, as in set_data, so a destroyed event raises before the value is unwrapped.
    AnimationEvent& event = EventOf(self);
    Object* target = ScriptingObjectToObject(value);
    event.objectReferenceParameter = PPtr<Object>(target);
}

ScriptingStringPtr AnimationEvent_CUSTOM_get_functionName(ScriptingObjectPtr self)
{
    return ScriptingStringNew(EventOf(self).functionName.c_str());
}

// Stores the name as given; whether any receiver has such a function is not checked here.
void AnimationEvent_CUSTOM_set_functionName(ScriptingObjectPtr self, ScriptingStringPtr value)
{
    AnimationEvent& event = EventOf(self);
    event.functionName = ScriptingStringToUtf8(value);
}

float AnimationEvent_CUSTOM_get_time(ScriptingObjectPtr self)
{
    return EventOf(self).time;
}

// Only the field changes: the value is neither clamped nor checked against a clip length, and no
// event list is reordered.
void AnimationEvent_CUSTOM_set_time(ScriptingObjectPtr self, float value)
{
    EventOf(self).time = value;
}

int32_t AnimationEvent_CUSTOM_get_messageOptions(ScriptingObjectPtr self)
{
    return EventOf(self).messageOptions;
}

// The integer is stored unchecked, so an unknown option value is kept and read back as it is.
void AnimationEvent_CUSTOM_set_messageOptions(ScriptingObjectPtr self, int32_t value)
{
    EventOf(self).messageOptions = value;
}

// Null when no state is recorded as the sender of the event.
ScriptingObjectPtr AnimationEvent_CUSTOM_get_animationState(ScriptingObjectPtr self)
{
    return StateWrapper(EventOf(self).stateSender);
}

// ---- AnimationCurve ----

void AnimationCurve_CUSTOM_Init(ScriptingObjectPtr self, ScriptingArrayPtr keys)
{
    auto* curve = new AnimationCurve();
    // Set before the null test, so a curve made without keys still has a valid, empty native curve
    // and later calls do not raise.
    reinterpret_cast<ManagedCurve*>(self)->m_Ptr = curve;
    if (keys == nullptr)
        return;
    const int count = ScriptingArrayLength(keys);
    // A count of zero or less gives an empty vector, and the loop below then does not run.
    std::vector<Keyframe> copy(size_t(count > 0 ? count : 0));
    // Elements are copied as raw bytes with sizeof(Keyframe) as the stride, so the managed
    // Keyframe struct must have the same layout as the native one.
    for (int i = 0; i < count; ++i)
        std::memcpy(&copy[size_t(i)], ScriptingArrayElementAddress(keys, i, sizeof(Keyframe)),
                    sizeof(Keyframe));
    curve->Assign(copy.data(), copy.data() + copy.size());
    std::vector<Keyframe> sorted = curve->GetKeys();
    // Scripts may pass keys in any order: times 2, 0, 1 are stored as 0, 1, 2. The sort is stable,
    // so keys with equal times keep the order the script gave them.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
    curve->Assign(sorted.data(), sorted.data() + sorted.size());
}

// Tolerates a null object and a repeated call: deleting a null pointer does nothing, and the reset
// below keeps a later CurveOf from returning a freed curve.
void AnimationCurve_CUSTOM_Cleanup(ScriptingObjectPtr self)
{
    auto* managed = reinterpret_cast<ManagedCurve*>(self);
    if (managed == nullptr)
        return;
    delete managed->m_Ptr;
    managed->m_Ptr = nullptr;
}

float AnimationCurve_CUSTOM_Evaluate(ScriptingObjectPtr self, float time)
{
    return CurveOf(self).Evaluate(time);
}

int32_t AnimationCurve_CUSTOM_get_length(ScriptingObjectPtr self)
{
    return CurveOf(self).GetKeyCount();
}

// Returns a copy, so a script that edits the key does not change the curve.
Keyframe AnimationCurve_CUSTOM_GetKey_Internal(ScriptingObjectPtr self, int32_t index)
{
    // Tested before the curve is resolved, so a negative index reports the range error even on an
    // object without a curve. With 3 keys, 0 to 2 pass and 3 fails the second test.
    if (index < 0)
        RaiseIndexOutOfRangeException("GetKey");
    AnimationCurve& curve = CurveOf(self);
    if (index >= curve.GetKeyCount())
        RaiseIndexOutOfRangeException("GetKey");
    return curve.GetKey(index);
}

// Builds a new managed array on each call. Its elements are byte copies, under the same layout
// rule as in Init, so edits to the array do not reach the curve. An empty curve gives an array of
// length 0, not null.
ScriptingArrayPtr AnimationCurve_CUSTOM_GetKeys(ScriptingObjectPtr self)
{
    AnimationCurve& curve = CurveOf(self);
    const CoreManagedTypes* types = GetCoreManagedTypes();
    ScriptingClassPtr keyClass = types != nullptr ? types->keyframe : ScriptingGetEngineClass("Keyframe");
    const int count = curve.GetKeyCount();
    ScriptingArrayPtr array = ScriptingArrayNew(keyClass, count);
    for (int i = 0; i < count; ++i)
        std::memcpy(ScriptingArrayElementAddress(array, i, sizeof(Keyframe)), &curve.GetKey(i),
                    sizeof(Keyframe));
    return array;
}

// ---- Animation ----

void Animation_CUSTOM_INTERNAL_CALL_Stop(ScriptingObjectPtr self)
{
    AnimationOf(self).Stop();
}

void Animation_CUSTOM_INTERNAL_CALL_Sample(ScriptingObjectPtr self)
{
    AnimationOf(self).Sample();
}

// True for any playing state, whereas IsPlaying below asks about one name.
bool Animation_CUSTOM_get_isPlaying(ScriptingObjectPtr self)
{
    return AnimationOf(self).IsPlayingAny();
}

bool Animation_CUSTOM_IsPlaying(ScriptingObjectPtr self, ScriptingStringPtr name)
{
    ::Animation& animation = AnimationOf(self);
    // The Animation is resolved in the statement above, so a bad object is dealt with before the
    // name is converted. Play and GetState keep the same order.
    return animation.IsPlaying(ScriptingStringToUtf8(name));
}

bool Animation_CUSTOM_Play(ScriptingObjectPtr self, ScriptingStringPtr name, int32_t mode)
{
    ::Animation& animation = AnimationOf(self);
    return animation.Play(ScriptingStringToUtf8(name), mode);
}

// Takes no name; the Animation itself picks the clip. The mode goes through as a plain integer, as
// in Play.
bool Animation_CUSTOM_PlayDefaultAnimation(ScriptingObjectPtr self, int32_t mode)
{
    return AnimationOf(self).PlayDefaultAnimation(mode);
}

// An unknown name does not raise here: a null state from the lookup becomes a null script
// reference.
ScriptingObjectPtr Animation_CUSTOM_GetState(ScriptingObjectPtr self, ScriptingStringPtr name)
{
    ::Animation& animation = AnimationOf(self);
    return StateWrapper(animation.GetState(ScriptingStringToUtf8(name)));
}

ScriptingObjectPtr Animation_CUSTOM_GetStateAtIndex(ScriptingObjectPtr self, int32_t index)
{
    ::Animation& animation = AnimationOf(self);
    // With 2 states, 0 and 1 are valid; -1 and 2 raise. The test must precede GetStateAt, which
    // gets the index unchecked.
    if (index < 0 || index >= animation.GetStateCount())
        RaiseVelmoException("Animation State out of bounds!");
    return StateWrapper(animation.GetStateAt(index));
}

int32_t Animation_CUSTOM_GetStateCount(ScriptingObjectPtr self)
{
    return AnimationOf(self).GetStateCount();
}

// ---- AnimationState ----

int32_t AnimationState_CUSTOM_get_wrapMode(ScriptingObjectPtr self)
{
    return StateOf(self).GetWrapMode();
}

void AnimationState_CUSTOM_set_normalizedTime(ScriptingObjectPtr self, float value)
{
    AnimationState& state = StateOf(self);
    // Converts a fraction of the length to seconds: 0.25 on a state 2 seconds long sets 0.5.
    // Nothing is clamped or wrapped, so 1.5 sets 3 seconds.
    state.SetTime(double(state.GetLength() * value));
}

float AnimationState_CUSTOM_get_length(ScriptingObjectPtr self)
{
    return StateOf(self).GetLength();
}
} // namespace

// Binds each script-side name to its function. The data and stringParameter pairs share one getter
// and setter, so both names read and write the same string. AnimationCurve_Init alone is
// registered for any thread, so it must not come to depend on main-thread state.
VELMO_INTERNAL_CALL_REGISTRATION(AnimationEvent_Create, AnimationEvent_CUSTOM_Create)
VELMO_INTERNAL_CALL_REGISTRATION(AnimationEvent_Destroy, AnimationEvent_CUSTOM_Destroy)
VELMO_INTERNAL_CALL_REGISTRATION(AnimationEvent_get_data, AnimationEvent_CUSTOM_get_data)
VELMO_INTERNAL_CALL_REGISTRATION(AnimationEvent_set_data, AnimationEvent_CUSTOM_set_data)
VELMO_INTERNAL_CALL_REGISTRATION(AnimationEvent_get_stringParameter, AnimationEvent_CUSTOM_get_data)
VELMO_INTERNAL_CALL_REGISTRATION(AnimationEvent_set_stringParameter, AnimationEvent_CUSTOM_set_data)
VELMO_INTERNAL_CALL_REGISTRATION(AnimationEvent_get_floatParameter, AnimationEvent_CUSTOM_get_floatParameter)
VELMO_INTERNAL_CALL_REGISTRATION(AnimationEvent_set_floatParameter, AnimationEvent_CUSTOM_set_floatParameter)
VELMO_INTERNAL_CALL_REGISTRATION(AnimationEvent_get_intParameter, AnimationEvent_CUSTOM_get_intParameter)
VELMO_INTERNAL_CALL_REGISTRATION(AnimationEvent_set_intParameter, AnimationEvent_CUSTOM_set_intParameter)
VELMO_INTERNAL_CALL_REGISTRATION(AnimationEvent_get_objectReferenceParameter,
                                 AnimationEvent_CUSTOM_get_objectReferenceParameter)
VELMO_INTERNAL_CALL_REGISTRATION(AnimationEvent_set_objectReferenceParameter,
                                 AnimationEvent_CUSTOM_set_objectReferenceParameter)
VELMO_INTERNAL_CALL_REGISTRATION(AnimationEvent_get_functionName, AnimationEvent_CUSTOM_get_functionName)
VELMO_INTERNAL_CALL_REGISTRATION(AnimationEvent_set_functionName, AnimationEvent_CUSTOM_set_functionName)
VELMO_INTERNAL_CALL_REGISTRATION(AnimationEvent_get_time, AnimationEvent_CUSTOM_get_time)
VELMO_INTERNAL_CALL_REGISTRATION(AnimationEvent_set_time, AnimationEvent_CUSTOM_set_time)
VELMO_INTERNAL_CALL_REGISTRATION(AnimationEvent_get_messageOptions, AnimationEvent_CUSTOM_get_messageOptions)
VELMO_INTERNAL_CALL_REGISTRATION(AnimationEvent_set_messageOptions, AnimationEvent_CUSTOM_set_messageOptions)
VELMO_INTERNAL_CALL_REGISTRATION(AnimationEvent_get_animationState, AnimationEvent_CUSTOM_get_animationState)
VELMO_INTERNAL_CALL_REGISTRATION(AnimationCurve_Cleanup, AnimationCurve_CUSTOM_Cleanup)
VELMO_INTERNAL_CALL_REGISTRATION(AnimationCurve_Evaluate, AnimationCurve_CUSTOM_Evaluate)
VELMO_INTERNAL_CALL_REGISTRATION(AnimationCurve_get_length, AnimationCurve_CUSTOM_get_length)
VELMO_INTERNAL_CALL_REGISTRATION(AnimationCurve_GetKey_Internal, AnimationCurve_CUSTOM_GetKey_Internal)
VELMO_INTERNAL_CALL_REGISTRATION(AnimationCurve_GetKeys, AnimationCurve_CUSTOM_GetKeys)
VELMO_INTERNAL_CALL_REGISTRATION_ANY_THREAD(AnimationCurve_Init, AnimationCurve_CUSTOM_Init)
VELMO_INTERNAL_CALL_REGISTRATION(Animation_INTERNAL_CALL_Stop, Animation_CUSTOM_INTERNAL_CALL_Stop)
VELMO_INTERNAL_CALL_REGISTRATION(Animation_INTERNAL_CALL_Sample, Animation_CUSTOM_INTERNAL_CALL_Sample)
VELMO_INTERNAL_CALL_REGISTRATION(Animation_get_isPlaying, Animation_CUSTOM_get_isPlaying)
VELMO_INTERNAL_CALL_REGISTRATION(Animation_IsPlaying, Animation_CUSTOM_IsPlaying)
VELMO_INTERNAL_CALL_REGISTRATION(Animation_Play, Animation_CUSTOM_Play)
VELMO_INTERNAL_CALL_REGISTRATION(Animation_PlayDefaultAnimation, Animation_CUSTOM_PlayDefaultAnimation)
VELMO_INTERNAL_CALL_REGISTRATION(Animation_GetState, Animation_CUSTOM_GetState)
VELMO_INTERNAL_CALL_REGISTRATION(Animation_GetStateAtIndex, Animation_CUSTOM_GetStateAtIndex)
VELMO_INTERNAL_CALL_REGISTRATION(Animation_GetStateCount, Animation_CUSTOM_GetStateCount)
VELMO_INTERNAL_CALL_REGISTRATION(AnimationState_get_wrapMode, AnimationState_CUSTOM_get_wrapMode)
VELMO_INTERNAL_CALL_REGISTRATION(AnimationState_set_normalizedTime, AnimationState_CUSTOM_set_normalizedTime)
VELMO_INTERNAL_CALL_REGISTRATION(AnimationState_get_length, AnimationState_CUSTOM_get_length)
