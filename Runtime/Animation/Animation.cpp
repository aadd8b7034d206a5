/*
 * Plays legacy animation clips on a game object, with one AnimationState per usable clip plus
 * temporary clones for queued plays. Play calls change the states' enabling, weights and fades or
 * append to the queue; UpdateAnimation later advances the times, removes finished clones, starts
 * due queue entries and samples the result. UpdateLegacyAnimations drives the components linked
 * into one of two circular lists, and AddToManager decides which list, if either, a component
 * belongs to. States are built on demand by the lookups. Class initialisation must have made the
 * manager before a component can be linked.
 */
#include "Runtime/Animation/Animation.h"

#include "Runtime/Animation/AnimationBindingRegistry.h"
#include "Runtime/Animation/AnimationRegistration.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/Core/IAnimationStateNetworkProvider.h"
#include "Runtime/Core/Logging.h"
#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/Core/RuntimeModules.h"
#include "Runtime/Meshes/Renderer.h"
#include "Runtime/Objects/EngineClassList.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Serialization/TransferFunctions.h"
#include "Runtime/Serialization/TypeTree.h"

#include <algorithm>
#include <cstdio>
#include <limits>

namespace
{
constexpr uint32_t kMetaNotEditable = 0x800;

// Gives 0 when there is no time manager, so states can still be created.
double CurrentTime()
{
    TimeManager* time = GetTimeManager();
    return time != nullptr ? time->GetCurTime() : 0.0;
}

void LogFormatted(int mode, int instanceID, const char* format, const char* a, const char* b = "")
{
    char message[1024];
    // Texts longer than 1023 characters are cut and still terminated. A format with a single %s
    // simply ignores b.
    std::snprintf(message, sizeof(message), format, a, b);
    LogMessage(message, 0, "", 0, mode, instanceID, 0);
}

const char* kNotAttached =
    "The animation state %s could not be played because it is not attached to the animation "
    "component!\nYou have to provide an animation state that is attached to the same "
    "animation component.";

// ---- the legacy animation manager ----

struct LegacyAnimationManager
{
    // Heads of circular lists: a head linked to itself means an empty list, so linking and
    // unlinking need no special case at the ends.
    AnimationManagerNode frameList;
    AnimationManagerNode physicsList;
    LegacyAnimationManager()
    {
        frameList.prev = frameList.next = &frameList;
        physicsList.prev = physicsList.next = &physicsList;
    }
};

LegacyAnimationManager* g_Manager = nullptr;

void UnlinkAll(AnimationManagerNode& head)
{
    // Each Unlink moves head.next on, which ends the loop. The nodes belong to their components
    // and are not freed here.
    while (head.next != &head)
        head.next->Unlink();
}

// Records are matched to states by position alone, so the sender and the receiver need the same
// states in the same order.
class AnimationStateNetworkProvider final : public IAnimationStateNetworkProvider
{
public:
    int GetAnimationStateCount(Object& object) override
    {
        return static_cast<Animation&>(object).GetStateCount();
    }
    void GetAnimationStates(Object& object, AnimationStateNetworkRecord* records, int count) override
    {
        auto& animation = static_cast<Animation&>(object);
        for (int i = 0; i < count; ++i)
        {
            AnimationState* state = animation.GetStateAt(i);
            // Past the last state the loop stops, leaving the remaining records as the caller
            // passed them.
            if (state == nullptr)
                return;
            records[i].enabled = state->IsEnabled() ? 1 : 0;
            records[i].weight = state->GetWeight();
            records[i].time = float(state->GetTime());
        }
    }
    void SetAnimationStates(Object& object, const AnimationStateNetworkRecord* records, int count) override
    {
        auto& animation = static_cast<Animation&>(object);
        for (int i = 0; i < count; ++i)
        {
            AnimationState* state = animation.GetStateAt(i);
            if (state == nullptr)
                return;
            state->SetEnabled(records[i].enabled != 0);
            state->SetWeight(records[i].weight);
            state->SetTime(records[i].time);
        }
    }
};

AnimationStateNetworkProvider* g_Provider = nullptr;

// Runs each time the class is initialised: a second run keeps the manager
// and provider the first one made.
void CreateLegacyAnimationManager()
{
    if (g_Manager == nullptr)
        g_Manager = new LegacyAnimationManager();
    if (g_Provider == nullptr)
        g_Provider = new AnimationStateNetworkProvider();
    SetIAnimationStateNetworkProvider(g_Provider);
}

void DestroyLegacyAnimationManager()
{
    if (g_Manager != nullptr)
    {
        // Components may outlive the manager. Their nodes are unlinked before the heads are freed,
        // or a later Unlink would write into freed memory.
        UnlinkAll(g_Manager->physicsList);
        UnlinkAll(g_Manager->frameList);
    }
    delete g_Manager;
    g_Manager = nullptr;
    delete g_Provider;
    g_Provider = nullptr;
    // The registered pointer would otherwise refer to the deleted provider.
    SetIAnimationStateNetworkProvider(nullptr);
}
} // namespace

void AnimationManagerNode::Unlink()
{
    // Null links mean the node is in no list, so unlinking twice is harmless.
    if (next == nullptr)
        return;
    prev->next = next;
    next->prev = prev;
    prev = next = nullptr;
}

// Overwrites this node's links without looking at them, so the node must be unlinked first.
// Inserting before a list's head appends at its tail.
void AnimationManagerNode::InsertBefore(AnimationManagerNode& position)
{
    prev = position.prev;
    next = &position;
    position.prev->next = this;
    position.prev = this;
}

void UpdateLegacyAnimations()
{
    if (g_Manager == nullptr)
        return;
    TimeManager* time = GetTimeManager();
    const double now = time != nullptr ? time->GetCurTime() : 0.0;
    // One call serves one list: the physics list during a fixed time step, the frame list
    // otherwise.
    const bool fixed = time != nullptr && time->IsUsingFixedTimeStep();
    AnimationManagerNode& list = fixed ? g_Manager->physicsList : g_Manager->frameList;
    // Every component goes back onto the list before it runs, so it may
    // leave, or add another, during its own update; one added during the
    // pass waits for the next call.
    AnimationManagerNode pending;
    pending.prev = pending.next = &pending;
    if (list.next != &list)
    {
        // Moves the whole chain to the local head in constant time: the first and last nodes are
        // pointed at pending, then the real list is made empty.
        pending.next = list.next;
        pending.prev = list.prev;
        pending.next->prev = &pending;
        pending.prev->next = &pending;
        list.prev = list.next = &list;
    }
    while (pending.next != &pending)
    {
        AnimationManagerNode* node = pending.next;
        // Taking from the front and appending at the tail keeps the update order. A component
        // destroyed by an earlier one's update has unlinked itself from pending, so it is not
        // reached here.
        node->Unlink();
        node->InsertBefore(list);
        node->owner->UpdateAnimation(now);
    }
}

void RegisterLegacyAnimationRuntimeModule()
{
    // The classes come with the engine's class list; the manager is created
    // by the Animation class's initialisation.
    RegisterRuntimeModule({nullptr, nullptr});
}

// ---------------------------------------------------------------- component

Animation::Animation(MemoryLabel label, ObjectCreationMode mode)
    : Super(label, mode), m_WrapMode(0), m_PlayAutomatically(true), m_AnimatePhysics(false), m_CullingType(0),
      m_DirtyMask(0), m_Visible(false)
{
    // The way back from a list node to its component, used by UpdateLegacyAnimations.
    m_ManagerNode.owner = this;
}

Animation::~Animation()
{
    // The renderer events carry this object as user data, so they are removed before it goes.
    ClearRendererList();
    DestroyStates();
    m_ManagerNode.Unlink();
}

void Animation::InitializeClass()
{
    AnimationClip::SetUserNotificationCallback(&AnimationState::OnClipUsersChanged);
    CreateLegacyAnimationManager();
    // Rendering sits below animation: its handlers are registered from here.
    RegisterRendererAnimationBindings();
    // Likewise the sprite renderer's and the scripts' (m_Enabled) handlers.
    RegisterSpriteAndScriptAnimationBindings();
    // And the skinned mesh renderer's (blend shape weights).
    RegisterBlendShapeAnimationBinding();
    RegisterRenamedField("Animation", "m_PlayFixedFrameRate", "m_AnimatePhysics");
    RegisterRenamedField("Animation", "m_AnimateIfVisible", "m_AnimateOnlyIfVisible");
}

void Animation::CleanupClass()
{
    AnimationClip::SetUserNotificationCallback(nullptr);
    DestroyLegacyAnimationManager();
    UnregisterRendererAnimationBindings();
    UnregisterSpriteAndScriptAnimationBindings();
    UnregisterBlendShapeAnimationBinding();
    GetAnimationBindingRegistry().ClearTables();
    ClearLegacyTypeTreeCache();
}

template <class TransferFunction> void Animation::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(3);
    transfer.Transfer(m_Animation, "m_Animation", kMetaNotEditable);
    transfer.Transfer(m_Animations, "m_Animations", kMetaNotEditable);
    transfer.Transfer(m_WrapMode, "m_WrapMode");
    transfer.Transfer(m_PlayAutomatically, "m_PlayAutomatically", kMetaNotEditable);
    transfer.Transfer(m_AnimatePhysics, "m_AnimatePhysics");
    // Pads after the two bools so that m_CullingType starts at an aligned position.
    transfer.Align();
    transfer.Transfer(m_CullingType, "m_CullingType");
    // Stored values 2 and 3 both load as kCullBasedOnRenderers, the value the renderer list code
    // tests for.
    if constexpr (TransferFunction::IsReading())
        if (m_CullingType == 2 || m_CullingType == 3)
            m_CullingType = kCullBasedOnRenderers;
}

VELMO_IMPLEMENT_OBJECT_SERIALIZE(Animation)

void Animation::DestroyStates()
{
    // Queued clones are in m_States too, so this loop frees them as well. The queue holds plain
    // pointers to them and has to be emptied along with the states.
    for (AnimationState* state : m_States)
        delete state;
    m_States.clear();
    m_Queue.clear();
    m_Bindings = LegacyBindingResult();
}

void Animation::AwakeAfterLoad(int awakeMode)
{
    Super::AwakeAfterLoad(awakeMode);
    ClearRendererList();
    // Without states there is nothing to cull yet; BuildAnimationStates makes the renderer list
    // when it creates them.
    if (m_CullingType == kCullBasedOnRenderers && !m_States.empty())
        RebuildRendererList();
    Velmo::GameObject* go = GetGameObjectPtr();
    // The mask 13 is 8 + 4 + 1: a mode with one of those bits can start the default clip, while a
    // mode of 2 alone cannot.
    if (m_PlayAutomatically && (awakeMode & 13) != 0 && go != nullptr && go->IsActiveInHierarchy() &&
        IsWorldRunning())
        PlayDefaultAnimation(kPlayStopAll);
}

void Animation::Deactivate(int operation)
{
    // The behaviour part keeps the manager membership right.
    Super::Deactivate(operation);
    // Operation 1 keeps the states and bindings as they are. Other operations stop playback and
    // drop the bindings, and the dirty bit asks for new ones.
    if (operation == 1)
        return;
    Stop();
    m_Bindings = LegacyBindingResult();
    m_DirtyMask |= AnimationState::kRebuildBindings;
}

void Animation::AddToManager()
{
    // Unlinking first lets a repeated call move the node instead of linking it twice. It also
    // means that each early return below leaves the component out of both lists.
    m_ManagerNode.Unlink();
    if (g_Manager == nullptr)
        return;
    Velmo::GameObject* go = GetGameObjectPtr();
    if (go == nullptr || !go->IsActiveInHierarchy())
        return;
    // In a running world a component must be enabled, own states, and be visible or set to always
    // animate. Otherwise an active object is enough, and the frame list is used even when
    // m_AnimatePhysics is set.
    if (IsWorldRunning())
    {
        if (!GetEnabled() || (!m_Visible && m_CullingType != kCullAlwaysAnimate) || m_States.empty())
            return;
        m_ManagerNode.InsertBefore(m_AnimatePhysics ? g_Manager->physicsList : g_Manager->frameList);
    }
    else
        m_ManagerNode.InsertBefore(g_Manager->frameList);
}

void Animation::RemoveFromManager()
{
    m_ManagerNode.Unlink();
}

void Animation::SetAnimatePhysics(bool animatePhysics)
{
    m_AnimatePhysics = animatePhysics;
    // Moves a linked component to the other list. An unlinked one picks the flag up when
    // AddToManager next runs.
    if (m_ManagerNode.IsLinked())
        AddToManager();
}

// ---- playing ----

bool Animation::Play(const std::string& name, int mode)
{
    if (mode == kPlayQueue)
        PlayQueued(name);
    else
        CrossFade(name, mode, 0);
    // True even for an unknown name, which CrossFade or PlayQueued reports in the log.
    return true;
}

void Animation::PlayState(AnimationState* state, int mode)
{
    if (mode == kPlayQueue)
        QueueState(state, false, kPlayStopSameLayer, 0);
    else
        CrossFadeState(state, mode, true, 0);
}

bool Animation::PlayDefaultAnimation(int mode)
{
    AnimationClip* clip = m_Animation.Dereference();
    if (clip == nullptr)
        return false;
    // Null when the default clip is not among the attached clips, or was left out of the states
    // because it is not a legacy clip.
    AnimationState* state = GetStateByClip(clip);
    if (state == nullptr)
    {
        LogMessage("Default clip could not be found in attached animations list.", 0, "", 0, kLogModeLog,
                   GetInstanceID(), 0);
        return false;
    }
    PlayState(state, mode);
    return true;
}

void Animation::CrossFade(const std::string& name, int mode, float fadeLength)
{
    AnimationState* state = GetState(name);
    if (state == nullptr)
    {
        LogFormatted(
            kLogModeError, GetInstanceID(),
            "The animation state %s could not be played because it couldn't be found!\nPlease attach an "
            "animation clip with the name '%s' or call this function only for existing animations.",
            name.c_str(), name.c_str());
        return;
    }
    CrossFadeState(state, mode, true, fadeLength);
}

void Animation::PlayQueued(const std::string& name)
{
    AnimationState* state = GetState(name);
    if (state == nullptr)
    {
        LogFormatted(
            kLogModeError, GetInstanceID(),
            "The animation state %s could not be played because it couldn't be found!\nPlease attach an "
            "animation clip with the name '%s' or call this function only for existing animations.",
            name.c_str(), name.c_str());
        return;
    }
    QueueState(state, false, kPlayStopSameLayer, 0);
}

AnimationState* Animation::QueueState(AnimationState* state, bool playNow, int mode, float fadeLength)
{
    // A copy is queued rather than the state itself, so a clip that is playing now can be queued
    // to follow itself without being restarted.
    AnimationState* clone = CloneStateForQueue(state);
    if (clone == nullptr)
    {
        LogFormatted(kLogModeError, GetInstanceID(), kNotAttached,
                     state != nullptr ? state->GetName().c_str() : "");
        return nullptr;
    }
    // IsPlaying uses this mark to count the copy under its parent's name.
    clone->SetQueuedClone();
    if (playNow)
        CrossFadeState(clone, mode, true, fadeLength);
    else
        m_Queue.push_back({mode, fadeLength, clone});
    return clone;
}

// Brings the target up and the others down, on the target's layer or, with kPlayStopAll, on all
// layers. A null target matches every layer, so everything is stopped or faded out.
void Animation::CrossFadeState(AnimationState* target, int mode, bool clearQueue, float fadeLength)
{
    // Lengths up to 0.001 count as no fade: 0.0005 sets the target's weight to 1 at once and stops
    // the others, while 0.3 fades both sides.
    const bool noFade = fadeLength <= 0.001f;
    const bool stopAll = (mode & kPlayStopAll) != 0;
    bool found = false;
    for (size_t i = 0; i < m_States.size(); ++i)
    {
        AnimationState* s = m_States[i];
        if (!stopAll && target != nullptr && s->GetLayer() != target->GetLayer())
            continue;
        if (s == target)
        {
            s->SetEnabled(true);
            if (noFade)
                s->SetWeightImmediate(1);
            else
                s->FadeTo(1, fadeLength, false);
            s->SetFadeOutLength(fadeLength);
            found = true;
        }
        else if (noFade)
        {
            s->Stop();
            s->SetWeight(0);
        }
        else
            s->FadeTo(0, fadeLength, true);
    }
    // A direct play cancels the plays waiting on the layers it takes over. ProcessQueue passes
    // false, because starting one entry must leave the later ones waiting.
    if (clearQueue)
    {
        for (size_t i = 0; i < m_Queue.size();)
        {
            AnimationState* clone = m_Queue[i].state;
            if (stopAll || target == nullptr || clone->GetLayer() == target->GetLayer())
            {
                clone->Stop();
                // The clone is still in m_States, so it is only marked here; UpdateAnimation
                // deletes it on its next run.
                clone->MarkForCleanup();
                m_Queue.erase(m_Queue.begin() + long(i));
            }
            else
                ++i;
        }
    }
    if (!found)
        LogFormatted(kLogModeError, GetInstanceID(), kNotAttached,
                     target != nullptr ? target->GetName().c_str() : "");
}

void Animation::Stop()
{
    for (AnimationState* state : m_States)
        state->Stop();
    // Clones still waiting in the queue never play: they go with the queue.
    for (QueuedPlay& entry : m_Queue)
        entry.state->MarkForCleanup();
    m_Queue.clear();
}

// Applies the states as they stand: times do not advance, the queue is not processed and no clone
// is removed.
void Animation::Sample()
{
    bool something = false;
    for (AnimationState* state : m_States)
    {
        // Disabled states are asked too, so a change made to one of them is not missed by the next
        // sample.
        m_DirtyMask |= state->TakeDirtyBits();
        if (state->GetClip() != nullptr && state->IsEnabled() && state->GetWeight() > 0.0001f)
            something = true;
    }
    if (something)
        SampleInternal();
}

// ---- queries ----

AnimationState* Animation::GetState(const std::string& name)
{
    // Building first lets a clip be found by name before the component has ever been updated.
    BuildAnimationStates();
    // With duplicate names the earliest state wins. Clones come after the states built from clips.
    for (AnimationState* state : m_States)
        if (state->GetName().size() == name.size() && state->GetName() == name)
            return state;
    return nullptr;
}

AnimationState* Animation::GetStateByClip(AnimationClip* clip)
{
    BuildAnimationStates();
    for (AnimationState* state : m_States)
        if (state->GetClip() == clip)
            return state;
    return nullptr;
}

int Animation::GetStateCount()
{
    BuildAnimationStates();
    return int(m_States.size());
}

AnimationState* Animation::GetStateAt(int index)
{
    BuildAnimationStates();
    // An index out of range gives null, which the network provider's loops use as their end.
    return index >= 0 && size_t(index) < m_States.size() ? m_States[size_t(index)] : nullptr;
}

bool Animation::IsPlaying(const std::string& name)
{
    AnimationState* state = GetState(name);
    if (state != nullptr && state->IsEnabled())
        return true;
    // A clone of "Run" is itself named "Run - Queued Clone" but keeps "Run" as its parent name, so
    // asking for "Run" is also true while the clone plays.
    for (AnimationState* s : m_States)
        if (s->IsEnabled() && s->IsQueuedClone() && s->GetParentName() == name)
            return true;
    return false;
}

// Unlike the name lookups this does not build states; before they exist the answer is false.
bool Animation::IsPlayingAny() const
{
    for (AnimationState* state : m_States)
        if (state->IsEnabled())
            return true;
    return false;
}

// ---- driving ----

void Animation::BuildAnimationStates()
{
    // Existing states are kept, so this costs little on repeated calls. If no clip was usable the
    // list stays empty and the next lookup tries again.
    if (!m_States.empty() || m_Animations.empty())
        return;
    m_States.reserve(m_Animations.size());
    const double now = CurrentTime();
    for (const PPtr<AnimationClip>& reference : m_Animations)
    {
        AnimationClip* clip = reference.Dereference();
        if (clip == nullptr)
            continue;
        if (clip->m_AnimationType != kAnimationClipLegacy)
        {
            LogFormatted(
                kLogModeWarning, clip->GetInstanceID(),
                "The AnimationClip '%s' used by the Animation component '%s' must be marked as Legacy.",
                clip->GetName(), GetName());
            continue;
        }
        auto* state = new AnimationState();
        m_States.push_back(state);
        // The clip's own wrap mode wins, and 0 defers to the component: with a component mode of
        // 2, a clip mode of 0 gives 2 and a clip mode of 1 gives 1.
        state->Init(clip->GetName(), clip, clip->m_WrapMode != 0 ? clip->m_WrapMode : m_WrapMode, false, now);
    }
    if (m_CullingType == kCullBasedOnRenderers)
        RebuildRendererList();
    m_DirtyMask |= AnimationState::kRebuildBindings;
    // Has to follow the creation of the states, since AddToManager turns away a component without
    // any in a running world.
    AddToManager();
}

AnimationState* Animation::CloneStateForQueue(AnimationState* state)
{
    // A state of another component is refused, because the clone shares curve slots with its
    // original.
    if (state == nullptr || std::find(m_States.begin(), m_States.end(), state) == m_States.end())
        return nullptr;
    auto* clone = new AnimationState();
    clone->Init(state->GetName() + " - Queued Clone", state->GetClip(), state->GetWrapMode(), true,
                CurrentTime());
    clone->SetParentName(state->GetName());
    clone->SetLayer(state->GetLayer());
    clone->ShareCurveSlots(*state);
    // The clone uses the original's curve slots, so the dirty bits from its setup are thrown away;
    // re-sorting the states is enough and the bindings stay.
    clone->TakeDirtyBits();
    m_States.push_back(clone);
    m_DirtyMask |= AnimationState::kResortStates;
    return clone;
}

// The order matters: times advance first so the queue sees fresh remaining times, and the queue
// runs before sampling so a state it starts takes part in this same update.
void Animation::UpdateAnimation(double globalTime)
{
    std::vector<AnimationState*> stopped;
    bool something = false;
    for (size_t i = 0; i < m_States.size();)
    {
        AnimationState* state = m_States[i];
        // States for which UpdateTime returns true are remembered for one last sample, unless they
        // are about to be deleted.
        if (state->IsEnabled() && state->UpdateTime(*this, globalTime) && !state->ShouldCleanup())
            stopped.push_back(state);
        if (state->GetClip() != nullptr && state->IsEnabled() && state->GetWeight() > 0.0001f)
            something = true;
        m_DirtyMask |= state->TakeDirtyBits();
        if (state->ShouldCleanup())
        {
            // A state stopped this update may be the one going away.
            stopped.erase(std::remove(stopped.begin(), stopped.end(), state), stopped.end());
            // Queue entries hold plain pointers, so those naming this state must go before it is
            // deleted.
            for (size_t q = 0; q < m_Queue.size();)
                if (m_Queue[q].state == state)
                    m_Queue.erase(m_Queue.begin() + long(q));
                else
                    ++q;
            delete state;
            m_States.erase(m_States.begin() + long(i));
            m_DirtyMask |= AnimationState::kResortStates;
            // Erasing has moved the next state into slot i, so the index must not advance.
            continue;
        }
        ++i;
    }
    if (ProcessQueue())
        something = true;
    // These pointers are still valid: ProcessQueue may mark or stop states but deletes none.
    // Setting the flag forces a sample even when nothing else is playing.
    for (AnimationState* state : stopped)
    {
        state->BeginFinalSample();
        something = true;
    }
    if (something)
    {
        SampleInternal();
        for (AnimationState* state : stopped)
            state->EndFinalSample();
    }
}

// An entry starts once the states ahead of it have no more time left than its fade needs. With a
// clip of length 2.0 at time 1.8 and a fade of 0.3, 0.2 remains and the cross-fade begins; with a
// fade of 0 it waits for the clip's end.
bool Animation::ProcessQueue()
{
    bool started = false;
    // Cannot be mistaken for a result, since remainingOf never returns less than 0.
    constexpr float kUnknown = -1;
    float allRemaining = kUnknown;
    int cachedLayer = std::numeric_limits<int>::min();
    float layerRemaining = kUnknown;
    auto remainingOf = [&](bool all, int layer)
    {
        // Starting at 0 means that an entry with no enabled state ahead of it is due at once, and
        // that a state past its end counts as 0 rather than negative.
        float result = 0;
        for (AnimationState* s : m_States)
        {
            if (!s->IsEnabled() || (!all && s->GetLayer() != layer))
                continue;
            const int mode = s->GetWrapMode();
            // Other wrap modes are treated as having no end. Infinity exceeds every finite fade,
            // so the entry waits until that state is disabled.
            if (mode != kWrapModeDefault && mode != kWrapModeOnce)
                return std::numeric_limits<float>::infinity();
            result = std::max(result, float(double(s->GetLength()) - s->GetTime()));
        }
        return result;
    };
    for (size_t i = 0; i < m_Queue.size();)
    {
        // Copied because the erase below would invalidate a reference into the queue.
        QueuedPlay entry = m_Queue[i];
        float remaining;
        if ((entry.mode & kPlayStopAll) != 0)
        {
            if (allRemaining == kUnknown)
                allRemaining = remainingOf(true, 0);
            remaining = allRemaining;
        }
        else
        {
            const int layer = entry.state->GetLayer();
            // Only the last layer's result is kept: entries on layers 0, 0 and 1 need two
            // calculations.
            if (layerRemaining == kUnknown || layer != cachedLayer)
            {
                layerRemaining = remainingOf(false, layer);
                cachedLayer = layer;
            }
            remaining = layerRemaining;
        }
        if (remaining <= entry.fadeLength)
        {
            m_Queue.erase(m_Queue.begin() + long(i));
            CrossFadeState(entry.state, entry.mode, false, entry.fadeLength);
            // The started state changes what remains, so both results are forgotten. A second
            // entry on the same layer now waits for the first one instead of starting with it.
            allRemaining = layerRemaining = kUnknown;
            started = true;
            continue;
        }
        ++i;
    }
    return started;
}

// ---- culling ----

void Animation::RendererEvent(void* userData, Object* sender, int kind)
{
    auto* self = static_cast<Animation*>(userData);
    // One visible renderer is enough for kind 0. Kind 1 needs a check of the whole list, as
    // another renderer may still be seen, and kind 2 takes the sender off the list first.
    if (kind == 0)
        self->SetVisible(true);
    else if (kind == 1)
        self->CheckRendererVisibility();
    else if (kind == 2)
    {
        auto it =
            std::find(self->m_Renderers.begin(), self->m_Renderers.end(), static_cast<Renderer*>(sender));
        // Filling the gap with the last element is fine because the order of renderers does not
        // matter to the visibility check.
        if (it != self->m_Renderers.end())
        {
            *it = self->m_Renderers.back();
            self->m_Renderers.pop_back();
        }
        self->CheckRendererVisibility();
    }
}

void Animation::ClearRendererList()
{
    for (Renderer* renderer : m_Renderers)
        Object::RemoveEvent(renderer, &Animation::RendererEvent, this);
    m_Renderers.clear();
}

void Animation::RebuildRendererList()
{
    ClearRendererList();
    Velmo::GameObject* go = GetGameObjectPtr();
    Transform* root = go != nullptr ? go->GetTransform() : nullptr;
    std::vector<Transform*> stack;
    if (root != nullptr)
        stack.push_back(root);
    // Walks the object and all its descendants with an explicit stack instead of recursion.
    while (!stack.empty())
    {
        Transform* t = stack.back();
        stack.pop_back();
        if (Velmo::GameObject* owner = t->GetGameObjectPtr())
            if (auto* renderer = static_cast<Renderer*>(owner->QueryComponentByClassID(25)))
            {
                m_Renderers.push_back(renderer);
                Object::AddEvent(renderer, &Animation::RendererEvent, this);
            }
        // Pushed in reverse so the first child is popped first: children A, B, C go on as C, B, A.
        for (int i = t->GetChildrenCount() - 1; i >= 0; --i)
            if (Transform* child = t->GetChild(i))
                stack.push_back(child);
    }
    CheckRendererVisibility();
}

void Animation::CheckRendererVisibility()
{
    // An empty list gives false, so a component culled by renderers but without any is not linked
    // in a running world.
    bool visible = false;
    for (Renderer* renderer : m_Renderers)
        if (renderer->IsSeenByAnyCamera())
            visible = true;
    SetVisible(visible);
}

void Animation::SetVisible(bool visible)
{
    m_Visible = visible;
    if (!IsWorldRunning())
        return;
    // Read before AddToManager, which always unlinks first and would hide the earlier state.
    const bool wasLinked = m_ManagerNode.IsLinked();
    AddToManager();
    // A component that has just come into view is updated at once, so it does not show an outdated
    // pose until the manager's next pass.
    if (!wasLinked && m_ManagerNode.IsLinked())
        UpdateAnimation(CurrentTime());
}

VELMO_CLASS_PREREGISTRATION(Animation, Animation::PreRegister(&Animation::InitializeClass, nullptr,
                                                              &Animation::CleanupClass))
