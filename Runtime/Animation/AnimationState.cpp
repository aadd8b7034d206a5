/*
 * Advances a clip's playback time, fires the events passed on the way and runs weight fades, which
 * may end in stopping the state. Time is kept twice: m_Time runs on unwrapped, while m_WrappedTime
 * is the position the wrap mode makes of it. Event callbacks can change the state in the middle of
 * an update, so the code checks after each one whether its event cursor still holds. States also
 * hang in a list headed by their clip, through which range changes and detachment reach them.
 */
#include "Runtime/Animation/AnimationState.h"

#include "Runtime/Animation/Animation.h"
#include "Runtime/Core/Logging.h"
#include "Runtime/Player/TimeManager.h"

#include <cmath>
#include <limits>

namespace
{
// Both bits describe the event cursor and are cleared together: pending means m_EventIndex is
// stale, none-ahead means the last search found nothing.
constexpr uint32_t kEventSearchBits =
    AnimationState::kEventSearchPending | AnimationState::kEventSearchNoneAhead;

double StateClockNow()
{
    TimeManager* time = GetTimeManager();
    return time != nullptr ? time->GetCurTime() : 0.0;
}

bool IsUsableRange(double start, double end)
{
    const double length = end - start;
    return std::isfinite(length) && length > 0.0;
}

double LoopTime(double t, double a, double b)
{
    const double length = b - a;
    return a + ((t - a) - length * std::floor((t - a) / length));
}

// Folds the time over two lengths: for [0, 2], 3.5 is 1.5 past the turn and gives 0.5.
double PingPongTime(double t, double a, double b)
{
    const double length = b - a;
    const double twice = 2.0 * length;
    return a + (length - std::fabs((t - a) - twice * std::floor((t - a) / twice) - length));
}

// Half-cycle number of a ping-pong time.
int64_t HalfCycle(double t, float a, float b)
{
    double q = (t - a) / double(b - a);
    // The cast below truncates toward zero, so negative values are shifted by almost one to round
    // down: for [0, 2], time -1 gives -0.5, then about -1.5, and half-cycle -1.
    if (q < 0)
        q -= 0.99999994;
    // Converting a double outside the int64_t range is undefined; NaN fails this test too.
    if (!(q > -9.0e18 && q < 9.0e18))
        return 0;
    return int64_t(q);
}
} // namespace

float WrapAnimationTime(float t, float start, float end, int wrapMode)
{
    // The end is exclusive: at t == end a loop returns start, while ping-pong and the clamping
    // modes return end.
    if (t >= start && t < end)
        return t;
    switch (wrapMode)
    {
    case kWrapModeOnce:
    case kWrapModeClampForever:
        return t >= end ? end : start;
    case kWrapModeLoop:
        if (!IsUsableRange(start, end))
            return start;
        return float(LoopTime(t, start, end));
    case kWrapModePingPong:
        if (!IsUsableRange(start, end))
            return start;
        return float(PingPongTime(t, start, end));
    default:
        return t;
    }
}

AnimationState::AnimationState()
    : m_CurveSlots(nullptr), m_Weight(0), m_WrappedTime(0), m_Time(0), m_LastGlobalTime(0), m_Layer(0),
      m_Speed(1), m_StopTime(std::numeric_limits<float>::infinity()), m_FadeOutLength(0), m_TargetWeight(0),
      m_Flags(0), m_EventIndex(-1), m_DirtyBits(kRebuildBindings | kResortStates), m_WrapMode(0),
      m_FadeSpeed(0), m_SavedWrappedTime(0), m_SavedWeight(0), m_RangeStart(0), m_RangeEnd(0), m_Clip(nullptr)
{
    m_ClipLink.owner = this;
}

AnimationState::~AnimationState()
{
    ReleaseTrackedReferenceWrapper(this);
    // The clip's list points into this object, so the link must go before the memory does.
    UnlinkFromClip();
    ReleaseCurveSlots();
}

void AnimationState::LinkToClip(AnimationClip* clip)
{
    UnlinkFromClip();
    AnimationStateLink& head = clip->GetPlayingStates();
    m_ClipLink.prev = head.prev;
    m_ClipLink.next = &head;
    head.prev->next = &m_ClipLink;
    head.prev = &m_ClipLink;
}

void AnimationState::UnlinkFromClip()
{
    // A null next marks an unlinked state, so repeated calls do nothing.
    if (m_ClipLink.next == nullptr)
        return;
    m_ClipLink.prev->next = m_ClipLink.next;
    m_ClipLink.next->prev = m_ClipLink.prev;
    m_ClipLink.prev = m_ClipLink.next = nullptr;
}

// kOwnsCurves is the one flag not cleared here, so slots allocated earlier are still freed later.
// The range must be read before SetWrapMode, which derives the wrapped time and the stop time from
// it.
void AnimationState::Init(const std::string& name, AnimationClip* clip, int wrapMode, bool isClone,
                          double globalTime)
{
    m_Clip = clip;
    m_Flags &= ~(kIsClone | kHasEvents);
    if (isClone)
        m_Flags |= kIsClone;
    if (clip != nullptr)
    {
        const std::pair<float, float> range = clip->GetRange();
        m_RangeStart = range.first;
        m_RangeEnd = range.second;
        LinkToClip(clip);
        m_Name = name;
        if (clip->HasEvents())
            m_Flags |= kHasEvents;
    }
    m_Weight = 0;
    m_FadeOutLength = 0;
    m_WrappedTime = 0;
    m_EventIndex = -1;
    m_Time = 0;
    m_LastGlobalTime = globalTime;
    m_Layer = 0;
    m_Speed = 1;
    m_Flags &= ~(kFading | kEnabled | kStopWhenFadedOut | kIsQueuedClone | kAutoFadeOutStarted |
                 kShouldCleanup | kEventSearchBits);
    m_Flags |= kEventSearchPending;
    SetWrapMode(wrapMode);
    m_Time = 0;
    m_WrappedTime = Wrap(0);
    m_Flags = (m_Flags & ~kEventSearchBits) | kEventSearchPending;
    m_DirtyBits = kRebuildBindings | kResortStates;
}

void AnimationState::SetWrapMode(int mode)
{
    m_WrapMode = mode;
    m_WrappedTime = Wrap(m_Time);
    m_StopTime = (mode == kWrapModeDefault || mode == kWrapModeOnce) ? m_RangeEnd
                                                                     : std::numeric_limits<float>::infinity();
}

void AnimationState::SetTime(double t)
{
    m_Time = t;
    m_WrappedTime = Wrap(t);
    // The cursor does not fit the new time. The flag also tells a FireEvents loop further up the
    // call stack that a callback moved the time.
    m_Flags = (m_Flags & ~kEventSearchBits) | kEventSearchPending;
}

void AnimationState::SetEnabled(bool enable)
{
    // Restarting the clock keeps the time spent disabled out of the next delta. A state that is
    // already enabled keeps its clock, or the time since its last update would be lost.
    if (enable && !IsEnabled())
        m_LastGlobalTime = StateClockNow();
    if (enable)
        m_Flags |= kEnabled;
    else
        m_Flags &= ~kEnabled;
}

void AnimationState::Stop()
{
    // Must be tested before kEnabled is cleared, since only a queued clone that was playing is
    // marked.
    if (IsQueuedClone() && IsEnabled())
        m_Flags |= kShouldCleanup;
    m_Flags &= ~kEnabled;
    m_Time = 0;
    m_WrappedTime = Wrap(0);
    m_Flags &= ~(kFading | kStopWhenFadedOut);
    m_Flags = (m_Flags & ~kEventSearchBits) | kEventSearchPending;
}

// Speed is weight per second: from 0.2 to 1 in 0.4 seconds gives 2. Lengths up to 0.001 use a huge
// factor instead of a division, so the next step overshoots and snaps to the target.
void AnimationState::FadeTo(float target, float length, bool stopWhenFaded)
{
    const float newSpeed = length > 0.001f ? (target - m_Weight) / length : (target - m_Weight) * 100000.0f;
    if (IsFading() && std::fabs(target - m_TargetWeight) < 0.0001f &&
        std::fabs(m_FadeSpeed) > std::fabs(newSpeed))
    {
        // Keep the faster fade already running toward the same weight.
    }
    else
        m_FadeSpeed = newSpeed;
    // At speed zero the weight would never cross the target, and a fade to the current weight
    // would never finish.
    if (std::fabs(m_FadeSpeed) < 0.0001f)
        m_FadeSpeed = 100000.0f;
    m_TargetWeight = target;
    m_Flags |= kFading;
    if (stopWhenFaded)
        m_Flags |= kStopWhenFadedOut;
    else
        m_Flags &= ~kStopWhenFadedOut;
    m_Flags &= ~kAutoFadeOutStarted;
}

void AnimationState::SetWeightImmediate(float weight)
{
    m_Weight = weight;
    m_Flags &= ~(kFading | kStopWhenFadedOut | kAutoFadeOutStarted);
}

// A fade ends once the weight has passed the target in the fade's direction. The result is true
// only if that end also stopped the state.
bool AnimationState::StepFade(bool instant, float deltaTime)
{
    m_Weight += m_FadeSpeed * deltaTime;
    const bool ended = instant || (m_FadeSpeed > 0 && m_Weight > m_TargetWeight) ||
                       (m_FadeSpeed <= 0 && m_Weight < m_TargetWeight);
    if (!ended)
        return false;
    m_Weight = m_TargetWeight;
    const bool stop = (m_Flags & kStopWhenFadedOut) != 0;
    m_Flags &= ~(kFading | kAutoFadeOutStarted);
    if (!stop)
        return false;
    // Stop rewinds the wrapped time, so the time of the last pose is saved first for
    // BeginFinalSample.
    m_SavedWrappedTime = m_WrappedTime;
    Stop();
    return true;
}

bool AnimationState::UpdateFading(float deltaTime)
{
    bool result = false;
    if ((m_Flags & kAutoFadeOutStarted) == 0 &&
        (m_WrapMode == kWrapModeDefault || m_WrapMode == kWrapModeOnce))
    {
        // How far the time is past the start of the fade-out: stop time 2, length 0.3 and time
        // 1.75 give 0.05, which the new fade is advanced by at once.
        const float x = float(m_Time - double(m_StopTime - m_FadeOutLength));
        if (x > 0)
        {
            FadeTo(0, m_FadeOutLength, true);
            // Has to follow FadeTo, which clears this flag.
            m_Flags |= kAutoFadeOutStarted;
            result = StepFade(m_FadeOutLength == 0, x);
        }
    }
    // If the step above stopped the state, kFading is gone and result stays true.
    if (IsFading())
        result = StepFade(false, deltaTime);
    return result;
}

// Fires events from the cursor up to and including end. False means a callback set the time anew
// or the clip was detached, and the caller must then leave the cursor alone. The search and the
// early exit rely on events sorted by time.
bool AnimationState::FireEvents(Direction direction, Animation& component, float end)
{
    if (m_Clip == nullptr)
        return true;
    std::vector<AnimationEvent>& events = m_Clip->m_Events;
    const int count = int(events.size());
    if ((m_Flags & kEventSearchPending) != 0)
    {
        int found = -1;
        if (direction == kForward)
        {
            // With events at 0.5, 1 and 1.5 and a wrapped time of 0.7, the forward search picks
            // index 1 and the backward search index 0.
            for (int i = 0; i < count; ++i)
                if (events[size_t(i)].time >= m_WrappedTime)
                {
                    found = i;
                    break;
                }
        }
        else
        {
            for (int i = count - 1; i >= 0; --i)
                if (events[size_t(i)].time <= m_WrappedTime)
                {
                    found = i;
                    break;
                }
        }
        m_Flags &= ~kEventSearchBits;
        if (found >= 0)
            m_EventIndex = found;
        else
            m_Flags |= kEventSearchNoneAhead;
    }
    // Nothing lies ahead until the time is set again or the clip wraps.
    if ((m_Flags & kEventSearchNoneAhead) != 0 || m_EventIndex < 0)
        return true;
    // The size is read again on each turn because a callback may change the list. When end is
    // reached, the cursor rests on the first event not yet fired, where the next update goes on.
    while (m_EventIndex < int(m_Clip->m_Events.size()))
    {
        AnimationEvent& event = m_Clip->m_Events[size_t(m_EventIndex)];
        if ((direction == kForward && event.time > end) || (direction == kBackward && event.time < end))
            return true;
        FireAnimationEvent(event, this, component);
        if ((m_Flags & kEventSearchPending) != 0 || m_Clip == nullptr)
            return false;
        m_EventIndex += direction == kForward ? 1 : -1;
        if (m_EventIndex < 0)
            return true;
    }
    return true;
}

bool AnimationState::UpdateTime(Animation& component, double globalTime)
{
    const float delta = float(globalTime - m_LastGlobalTime);
    m_LastGlobalTime = globalTime;
    // Speed scales the clip time only; fades run on the plain delta.
    const float dt = m_Speed * delta;
    if (dt != 0)
    {
        const double before = m_Time;
        m_Time += double(dt);
        const float w0 = m_WrappedTime;
        const float u = w0 + dt;
        const float a = m_RangeStart;
        const float b = m_RangeEnd;
        const bool events = HasEvents() && m_Clip != nullptr;
        float wrapped = u;
        switch (m_WrapMode)
        {
        case kWrapModeDefault:
            wrapped = u;
            if (events)
                FireEvents(kForward, component, u);
            break;
        case kWrapModeOnce:
        case kWrapModeClampForever:
            wrapped = float(m_Time < a ? a : (m_Time > b ? b : m_Time));
            if (events)
                FireEvents(kForward, component, float(m_Time));
            break;
        case kWrapModeLoop:
            if (!IsUsableRange(a, b))
            {
                wrapped = a;
                break;
            }
            if (u >= b)
            {
                // Computed before the events, whose callbacks may change m_Time. For [0, 2], a
                // step from 1.8 to 2.3 fires events up to 2, moves the cursor to the first event
                // and fires up to 0.3.
                wrapped = float(LoopTime(m_Time, a, b));
                if (events && FireEvents(kForward, component, b))
                {
                    m_EventIndex = 0;
                    m_Flags &= ~kEventSearchBits;
                    FireEvents(kForward, component, wrapped);
                }
            }
            else
            {
                wrapped = u;
                if (events)
                    FireEvents(kForward, component, u);
            }
            break;
        case kWrapModePingPong:
        {
            if (!IsUsableRange(a, b))
            {
                wrapped = a;
                break;
            }
            wrapped = WrapAnimationTime(float(m_Time), a, b, kWrapModePingPong);
            // Even half-cycles play forward and odd ones backward, so a change of number means the
            // time has passed a turning point.
            const int64_t k0 = HalfCycle(before, a, b);
            const int64_t k1 = HalfCycle(m_Time, a, b);
            if (!events)
                break;
            const int count = int(m_Clip->m_Events.size());
            if (k0 == k1)
                FireEvents((k1 % 2) == 0 ? kForward : kBackward, component, wrapped);
            else if ((k1 % 2) != 0)
            {
                if (FireEvents(kForward, component, b))
                {
                    // The way back begins at the last event, or at the one before it when the last
                    // sits exactly at b and has just fired: with three events, index 1 instead of
                    // 2.
                    m_EventIndex = count - ((count > 0 && m_Clip->m_Events.back().time == b) ? 2 : 1);
                    m_Flags &= ~kEventSearchBits;
                    FireEvents(kBackward, component, wrapped);
                }
            }
            else
            {
                if (FireEvents(kBackward, component, a))
                {
                    m_EventIndex = (count > 0 && m_Clip->m_Events.front().time == a) ? 1 : 0;
                    m_Flags &= ~kEventSearchBits;
                    FireEvents(kForward, component, wrapped);
                }
            }
            break;
        }
        default:
            LogMessage("Unknown wrapMode", 0, "", 0, kLogModeError, 0, 0);
            wrapped = u;
            break;
        }
        // A wrapped time changed by a callback wins; storing the value computed here would undo
        // it.
        if (m_WrappedTime == w0)
            m_WrappedTime = wrapped;
    }
    // Fading comes after the events, so events passed in this update fire before the state can
    // stop.
    return UpdateFading(delta);
}

// Must be paired with EndFinalSample, which swaps the time back and restores the weight from its
// single saved copy.
void AnimationState::BeginFinalSample()
{
    std::swap(m_WrappedTime, m_SavedWrappedTime);
    m_SavedWeight = m_Weight;
    m_Weight = 0.0001001f;
    m_Flags |= kEnabled;
}

void AnimationState::EndFinalSample()
{
    std::swap(m_WrappedTime, m_SavedWrappedTime);
    m_Weight = m_SavedWeight;
    m_Flags &= ~kEnabled;
}

void AnimationState::AllocateCurveSlots(int count)
{
    ReleaseCurveSlots();
    // The parentheses set every slot to null, which stands for no curve. A negative count is taken
    // as 0.
    m_CurveSlots = new const void*[size_t(count > 0 ? count : 0) + 1]();
    m_Flags |= kOwnsCurves;
}

void AnimationState::ReleaseCurveSlots()
{
    if ((m_Flags & kOwnsCurves) != 0)
        delete[] m_CurveSlots;
    m_CurveSlots = nullptr;
    m_Flags &= ~kOwnsCurves;
}

// kOwnsCurves stays clear, so the other state remains the owner and must keep its slots alive
// while they are used here.
void AnimationState::ShareCurveSlots(AnimationState& other)
{
    ReleaseCurveSlots();
    m_CurveSlots = other.m_CurveSlots;
}

void AnimationState::OnClipUsersChanged(AnimationClip* clip, AnimationStateLink& states)
{
    for (AnimationStateLink* node = states.next; node != &states; node = node->next)
    {
        AnimationState& state = *node->owner;
        if (clip != nullptr)
        {
            const std::pair<float, float> range = clip->GetRange();
            state.m_RangeStart = range.first;
            state.m_RangeEnd = range.second;
            if (clip->HasEvents())
                state.m_Flags |= kHasEvents;
            else
                state.m_Flags &= ~kHasEvents;
        }
        else
        {
            state.m_Clip = nullptr;
            state.m_Flags &= ~kHasEvents;
        }
        state.m_DirtyBits |= kRebuildBindings;
    }
    // The list is emptied in a second pass because the loop above still needs each node's next
    // pointer.
    if (clip == nullptr)
        while (states.next != &states)
        {
            AnimationStateLink* node = states.next;
            node->prev->next = node->next;
            node->next->prev = node->prev;
            node->prev = node->next = nullptr;
        }
}
