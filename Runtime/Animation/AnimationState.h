#pragma once
// The playback record of one clip inside one Animation component: time and
// its wrap, weight and its fade, the automatic stop at the end of a clip that
// does not loop, and the clip's events in the time passed since the previous
// update.
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"

#include <cstdint>
#include <string>
#include <utility>

class Animation;

// The scripting API's WrapMode.
enum AnimationWrapMode
{
    kWrapModeDefault = 0,
    kWrapModeOnce = 1,
    kWrapModeLoop = 2,
    kWrapModePingPong = 4,
    kWrapModeClampForever = 8,
};

// The wrapped time of t for the range [start, end]. A range of length 0, or
// one that is not finite, wraps every mode to its start (looping over it
// would divide by its length).
float WrapAnimationTime(float t, float start, float end, int wrapMode);

class AnimationState : public TrackedReferenceBase
{
public:
    enum Flags
    {
        kFading = 1 << 0,
        kEnabled = 1 << 1,
        kStopWhenFadedOut = 1 << 2,
        kIsQueuedClone = 1 << 3,
        kOwnsCurves = 1 << 4,
        kAutoFadeOutStarted = 1 << 5,
        kShouldCleanup = 1 << 6,
        kHasEvents = 1 << 7,
        kIsClone = 1 << 8,
        kEventSearchPending = 1 << 9,
        kEventSearchNoneAhead = 1 << 10,
    };
    enum DirtyBits
    {
        kRebuildBindings = 1,
        kResortStates = 2,
    };

    AnimationState();
    ~AnimationState();
    AnimationState(const AnimationState&) = delete;
    AnimationState& operator=(const AnimationState&) = delete;

    void Init(const std::string& name, AnimationClip* clip, int wrapMode, bool isClone, double globalTime);
    void SetWrapMode(int mode);
    void SetTime(double t);
    void SetEnabled(bool enable);
    void Stop();
    void FadeTo(float target, float length, bool stopWhenFaded);
    void SetWeightImmediate(float weight);
    void SetFadeOutLength(float length) { m_FadeOutLength = length; }
    // Advances an enabled state to the global time T; true when a fade
    // stopped the state in this update.
    bool UpdateTime(Animation& component, double globalTime);
    // Around one extra sample of a state a fade just stopped: its pose at the
    // moment of stopping, at a tiny weight.
    void BeginFinalSample();
    void EndFinalSample();

    // Curve slots, one per bound property of the component; null where the
    // clip has no curve for it.
    void AllocateCurveSlots(int count);
    void ReleaseCurveSlots();
    void ShareCurveSlots(AnimationState& other);
    const void** GetCurveSlots() const { return m_CurveSlots; }
    void SetCurveSlot(int index, const void* curve) { m_CurveSlots[index] = curve; }

    // The clip's user-notification callback: refreshes or detaches the states
    // that play a clip.
    static void OnClipUsersChanged(AnimationClip* clip, AnimationStateLink& states);

    float GetWeight() const { return m_Weight; }
    void SetWeight(float weight) { m_Weight = weight; }
    float GetWrappedTime() const { return m_WrappedTime; }
    double GetTime() const { return m_Time; }
    int GetLayer() const { return m_Layer; }
    void SetLayer(int layer) { m_Layer = layer; }
    float GetSpeed() const { return m_Speed; }
    int GetWrapMode() const { return m_WrapMode; }
    float GetLength() const { return m_RangeEnd; }
    std::pair<float, float> GetRange() const { return {m_RangeStart, m_RangeEnd}; }
    float GetStopTime() const { return m_StopTime; }
    AnimationClip* GetClip() const { return m_Clip; }
    const std::string& GetName() const { return m_Name; }
    const std::string& GetParentName() const { return m_ParentName; }
    void SetParentName(const std::string& name)
    {
        m_ParentName = name;
        m_Flags |= kIsClone;
    }
    bool IsEnabled() const { return (m_Flags & kEnabled) != 0; }
    bool IsFading() const { return (m_Flags & kFading) != 0; }
    bool IsQueuedClone() const { return (m_Flags & kIsQueuedClone) != 0; }
    void SetQueuedClone() { m_Flags |= kIsQueuedClone; }
    bool ShouldCleanup() const { return (m_Flags & kShouldCleanup) != 0; }
    void MarkForCleanup() { m_Flags |= kShouldCleanup; }
    bool HasEvents() const { return (m_Flags & kHasEvents) != 0; }
    uint32_t GetFlags() const { return m_Flags; }
    uint32_t TakeDirtyBits()
    {
        const uint32_t bits = m_DirtyBits;
        m_DirtyBits = 0;
        return bits;
    }
    void SetDirty(uint32_t bits) { m_DirtyBits |= bits; }
    float GetFadeSpeed() const { return m_FadeSpeed; }
    float GetTargetWeight() const { return m_TargetWeight; }
    // The state's script wrapper handle (TrackedReferenceBase).

private:
    enum Direction
    {
        kForward,
        kBackward
    };
    bool FireEvents(Direction direction, Animation& component, float end);
    bool UpdateFading(float deltaTime);
    bool StepFade(bool instant, float deltaTime);
    void LinkToClip(AnimationClip* clip);
    void UnlinkFromClip();
    float Wrap(double t) const { return WrapAnimationTime(float(t), m_RangeStart, m_RangeEnd, m_WrapMode); }

    const void** m_CurveSlots;
    float m_Weight;
    float m_WrappedTime;
    double m_Time;
    double m_LastGlobalTime;
    int m_Layer;
    float m_Speed;
    float m_StopTime;
    float m_FadeOutLength;
    float m_TargetWeight;
    uint32_t m_Flags;
    int m_EventIndex;
    uint32_t m_DirtyBits;
    int m_WrapMode;
    float m_FadeSpeed;
    float m_SavedWrappedTime;
    float m_SavedWeight;
    float m_RangeStart;
    float m_RangeEnd;
    AnimationClip* m_Clip;
    AnimationStateLink m_ClipLink;
    std::string m_Name;
    std::string m_ParentName;
};
