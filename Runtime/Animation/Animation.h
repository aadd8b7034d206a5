#pragma once
// Animation: the legacy animation component. It owns one state per legacy
// clip of its list, plays, queues and stops them, advances them once per
// frame (or per fixed step with m_AnimatePhysics) when the legacy animation
// manager calls it, and samples the weighted result into the transforms and
// properties below its game object.
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/LegacyCurveBinding.h"
#include "Runtime/Player/Behaviour.h"

#include <string>
#include <vector>

class AnimationState;
class Animation;
class Renderer;

// A node of one of the manager's two lists (circular; a head links to itself,
// a node in no list has null links).
struct AnimationManagerNode
{
    AnimationManagerNode* prev = nullptr;
    AnimationManagerNode* next = nullptr;
    Animation* owner = nullptr;
    bool IsLinked() const { return next != nullptr; }
    void Unlink();
    void InsertBefore(AnimationManagerNode& position);
};

// Play modes.
enum AnimationPlayMode
{
    kPlayStopSameLayer = 0,
    kPlayQueue = 1,
    kPlayStopAll = 4,
};

enum AnimationCullingType
{
    kCullAlwaysAnimate = 0,
    kCullBasedOnRenderers = 1,
};

class Animation : public Behaviour
{
    VELMO_DECLARE_OBJECT(Animation, 111, Behaviour)
    VELMO_DECLARE_OBJECT_SERIALIZE()
public:
    Animation(MemoryLabel label, ObjectCreationMode mode);
    ~Animation() override;
    static void InitializeClass();
    static void CleanupClass();

    void AwakeAfterLoad(int awakeMode) override;
    void Deactivate(int operation) override;
    void AddToManager() override;
    void RemoveFromManager() override;

    // ---- playing ----
    bool Play(const std::string& name, int mode);
    void PlayState(AnimationState* state, int mode);
    bool PlayDefaultAnimation(int mode);
    void CrossFade(const std::string& name, int mode, float fadeLength);
    void PlayQueued(const std::string& name);
    AnimationState* QueueState(AnimationState* state, bool playNow, int mode, float fadeLength);
    void CrossFadeState(AnimationState* target, int mode, bool clearQueue, float fadeLength);
    // Stops every state and empties the queue; queued clones that were still
    // waiting are marked to be destroyed, so queueing and stopping never
    // grows the state list.
    void Stop();
    // Applies the states as they are, without advancing time.
    void Sample();

    // ---- queries ----
    AnimationState* GetState(const std::string& name);
    AnimationState* GetStateByClip(AnimationClip* clip);
    int GetStateCount();
    AnimationState* GetStateAt(int index);
    bool IsPlaying(const std::string& name);
    bool IsPlayingAny() const;

    // ---- driving ----
    void BuildAnimationStates();
    void UpdateAnimation(double globalTime);
    void SetVisible(bool visible);
    bool IsVisible() const { return m_Visible; }
    void RebuildRendererList();
    void CheckRendererVisibility();
    // Renderer events: became visible (0), invisible (1), destroyed (2).
    static void RendererEvent(void* userData, Object* sender, int kind);

    // ---- serialized fields ----
    PPtr<AnimationClip> m_Animation;
    std::vector<PPtr<AnimationClip>> m_Animations;
    int32_t m_WrapMode;
    bool m_PlayAutomatically;
    bool m_AnimatePhysics;
    int32_t m_CullingType;

    void SetAnimatePhysics(bool animatePhysics);
    const std::vector<AnimationState*>& GetStates() const { return m_States; }
    size_t GetQueueLength() const { return m_Queue.size(); }
    const LegacyBindingResult& GetBindings() const { return m_Bindings; }
    AnimationManagerNode& GetManagerNode() { return m_ManagerNode; }

private:
    struct QueuedPlay
    {
        int mode;
        float fadeLength;
        AnimationState* state;
    };

    AnimationState* CloneStateForQueue(AnimationState* state);
    bool ProcessQueue();
    void DestroyStates();
    void ClearRendererList();

    // Sampling (AnimationSampling.cpp).
    void SampleInternal();
    void ValidateBoundProperties();
    void RebuildStateBindings();
    void SortStates();
    void BlendStates();
    void SendTransformChanges();

    std::vector<AnimationState*> m_States;
    std::vector<QueuedPlay> m_Queue;
    LegacyBindingResult m_Bindings;
    uint32_t m_DirtyMask;
    std::vector<Renderer*> m_Renderers;
    bool m_Visible;
    AnimationManagerNode m_ManagerNode;

public:
    // What blending needs per property, kept between samples so that a
    // frame allocates nothing once the sizes have been reached.
    struct BlendScratch
    {
        std::vector<char> contributes, previous;
        std::vector<float> weights, sums, factors;
        std::vector<int> groups;
    };

private:
    BlendScratch m_BlendScratch;
    // The removal count at the last check of the bound targets.
    uint32_t m_CheckedRemovalStamp = ~0u;
};

// The manager's one update: advances the physics list in a fixed step and
// the frame list otherwise, each component at most once per call.
void UpdateLegacyAnimations();
