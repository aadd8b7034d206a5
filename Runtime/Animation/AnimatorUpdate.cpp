// The Animator's update passes and the manager that drives them from the
// player loop. Heavy work runs in each Animator's job (the jobs of a pass
// in fixed runs per thread, RunJobGroup); everything that
// calls scripts, sends messages or writes transforms with notifications runs
// on the main thread between job groups. Each job also finds what its
// Animator leaves for the main thread, so the loops after a group pass over
// Animators with nothing to do without touching them.
#include "Runtime/Animation/Animator.h"

#include "Runtime/Core/JobScheduler.h"
#include "Runtime/Kinetra/Human.h"
#include "Runtime/Kinetra/HumanoidEvaluation.h"
#include "Runtime/Kinetra/KinetraMath.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Objects/MessageIdentifier.h"
#include "Runtime/Objects/ObjectRemovalStamp.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/TimeManager.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>

namespace
{
constexpr int kSupportsOnAnimatorMove = 0x40;
constexpr int kSupportsOnAnimatorIK = 0x80;

struct AnimatorManager
{
    std::vector<Animator*> normal;
    std::vector<Animator*> physics;
};
AnimatorManager* g_Manager = nullptr;
const std::vector<Animator*> kNoAnimators;

// The Animators of a pass with their instance IDs: a script may destroy one
// during the pass, and the rest of the pass must not touch it.
struct PassList
{
    struct Entry
    {
        Animator* animator;
        InstanceID id;
        float deltaTime;
        // Written by the Animator's job.
        uint8_t work;
        // Whether the job kept the avatar position from the root (its
        // evaluated one is in `evaluated`).
        bool avatarXKept;
        // Set by a job that leaves the main thread any work, so that with
        // none the main thread need not read any entry.
        std::atomic<bool>* anyWork;
        kinetra::xform evaluated;
    };
    std::vector<Entry> entries;
    // While no object has left the object map since the list was made,
    // every listed Animator is alive without a look-up.
    uint32_t removalStamp = GetLoadedObjectRemovalStamp();
    // On a line of its own: jobs write it, rarely.
    alignas(64) std::atomic<bool> anyWork{false};

    explicit PassList(size_t capacity) { entries.reserve(capacity); }
    void Add(Animator* animator, InstanceID id, float deltaTime = 0)
    {
        entries.push_back(Entry{animator, id, deltaTime, Animator::kWorkAll, false, &anyWork, {}});
    }
    size_t size() const { return entries.size(); }
    Animator* operator[](size_t i) const { return entries[i].animator; }
    bool Alive(size_t i) const
    {
        return removalStamp == GetLoadedObjectRemovalStamp() ||
               PPtr<Animator>::FromInstanceID(entries[i].id).Dereference() == entries[i].animator;
    }
};

void* EvaluateJob(void* userData)
{
    PassList::Entry& entry = *static_cast<PassList::Entry*>(userData);
    if (!entry.animator->HasObjects())
    {
        entry.anyWork->store(true, std::memory_order_relaxed);
        return nullptr;
    }
    entry.animator->PrepareFrame(entry.deltaTime);
    entry.animator->Evaluate();
    int work = entry.animator->MainThreadWorkAfterEvaluate();
    // No transform moves in this pass's jobs, so the root's place is what
    // the main thread's step would find unless something on the main thread
    // runs first; it then puts the evaluated position back (RunPass1Steps).
    if (work == Animator::kWorkKeepAvatarX && entry.animator->KeepAvatarXInJob(entry.evaluated))
    {
        entry.avatarXKept = true;
        work = 0;
    }
    entry.work = (uint8_t)work;
    if (work != 0)
        entry.anyWork->store(true, std::memory_order_relaxed);
    return nullptr;
}

void* WritePoseJob(void* userData)
{
    PassList::Entry& entry = *static_cast<PassList::Entry*>(userData);
    if (!entry.animator->HasObjects())
        return nullptr;
    // Marked here rather than by the main thread: the workspace is the
    // job's, and a line the main thread writes before the job moves twice.
    entry.animator->GetControllerWorkspace()->m_WritePending = true;
    entry.animator->WritePose();
    entry.work = (uint8_t)entry.animator->MainThreadWorkAfterWrite(entry.deltaTime);
    return nullptr;
}

void* ScriptedIKJob(void* userData)
{
    PassList::Entry& entry = *static_cast<PassList::Entry*>(userData);
    if (entry.animator->HasObjects())
        entry.animator->SolveScriptedIK();
    return nullptr;
}

// The listed Animators in fixed runs, one per thread that takes part (the
// workers and the waiting submitter). The thread numbered k starts on run k,
// so the same Animators meet the same thread's caches frame after frame, and
// a pass-2 job finds the records its pass-1 job left where it left them. A
// thread done with its own run takes what is left of the others', one
// Animator at a time, so a late or busy thread holds nobody up.
struct SharedRuns
{
    struct alignas(64) Run
    {
        std::atomic<uint32_t> next{0};
        uint32_t end = 0;
    };
    static constexpr uint32_t kLocalRuns = 16;
    PassList* list = nullptr;
    JobFunction job = nullptr;
    uint32_t count = 0;
    Run* runs = nullptr;
    Run local[kLocalRuns];
    std::unique_ptr<Run[]> heap;

    SharedRuns(PassList& animators, JobFunction function, uint32_t runCount)
        : list(&animators), job(function), count(runCount)
    {
        if (count > kLocalRuns)
            heap.reset(new Run[count]);
        runs = count > kLocalRuns ? heap.get() : local;
        const uint64_t n = animators.size();
        for (uint32_t r = 0; r < count; ++r)
        {
            runs[r].next.store((uint32_t)(n * r / count), std::memory_order_relaxed);
            runs[r].end = (uint32_t)(n * (r + 1) / count);
        }
    }
};

void* RunsJob(void* userData)
{
    SharedRuns& shared = *static_cast<SharedRuns*>(userData);
    const uint32_t own = (uint32_t)JobScheduler::CurrentWorkerNumber() % shared.count;
    for (uint32_t k = 0; k < shared.count; ++k)
    {
        SharedRuns::Run& run = shared.runs[(own + k) % shared.count];
        while (run.next.load(std::memory_order_relaxed) < run.end)
        {
            const uint32_t i = run.next.fetch_add(1, std::memory_order_relaxed);
            if (i >= run.end)
                break;
            shared.job(&shared.list->entries[i]);
        }
    }
    return nullptr;
}

// Every listed Animator's job (the lists hold those that had their objects
// when they were made; a job without them leaves every step to the main
// thread, which looks for itself).
void RunJobGroup(JobScheduler* scheduler, PassList& list, JobFunction job)
{
    if (scheduler == nullptr || scheduler->GetWorkerCount() < 1 || list.size() < 2)
    {
        for (PassList::Entry& entry : list.entries)
            job(&entry);
        return;
    }
    const uint32_t threads = (uint32_t)scheduler->GetWorkerCount() + 1;
    SharedRuns shared(list, job, threads);
    const uint32_t runners = std::min<uint32_t>(threads, (uint32_t)list.size());
    const JobGroupID group = scheduler->BeginGroup((int)runners);
    for (uint32_t r = 0; r < runners; ++r)
        scheduler->SubmitJob(group, &RunsJob, &shared, nullptr);
    scheduler->WaitForGroup(group);
}

// Whether a script run since the check was made destroyed this Animator.
struct AliveCheck
{
    const Animator* animator;
    InstanceID id;
    uint32_t removalStamp;
    bool Alive() const
    {
        return removalStamp == GetLoadedObjectRemovalStamp() ||
               PPtr<Animator>::FromInstanceID(id).Dereference() == animator;
    }
};

float AnimatorDeltaTime(const Animator& animator, float deltaTime, float unscaledDeltaTime)
{
    return animator.m_UpdateMode == kAnimatorUpdateUnscaledTime && IsWorldRunning() ? unscaledDeltaTime
                                                                                    : deltaTime;
}

Transform* RootOf(Animator& animator)
{
    Velmo::GameObject* go = animator.GetGameObjectPtr();
    return go != nullptr ? go->GetTransform() : nullptr;
}

bool ShouldUpdateFrame()
{
    TimeManager* time = GetTimeManager();
    if (time == nullptr)
        return false;
    if (time->GetDeltaTime() > 0)
        return true;
    return std::fabs(time->GetTimeScale()) < 0.000001f && time->GetUnscaledDeltaTime() > 0;
}

void RunList(const std::vector<Animator*>& list, bool pass1, bool pass2, float deltaTime, float unscaled)
{
    UpdateAnimatorPasses(list.data(), list.size(), pass1, pass2, deltaTime, unscaled, GetJobScheduler());
}

void FixedPass(bool pass1)
{
    if (g_Manager == nullptr || g_Manager->physics.empty() || !IsWorldRunning())
        return;
    TimeManager* time = GetTimeManager();
    if (time == nullptr || time->GetFixedDeltaTime() == 0)
        return;
    RunList(g_Manager->physics, pass1, !pass1, time->GetFixedDeltaTime(), 0);
}

void FramePass(bool pass1)
{
    if (g_Manager == nullptr || g_Manager->normal.empty() || !IsWorldRunning() || !ShouldUpdateFrame())
        return;
    TimeManager* time = GetTimeManager();
    RunList(g_Manager->normal, pass1, !pass1, time->GetDeltaTime(), (float)time->GetUnscaledDeltaTime());
}

void AnimatorFixedUpdate1()
{
    FixedPass(true);
}
void AnimatorFixedUpdate2()
{
    FixedPass(false);
}
void AnimatorUpdate1()
{
    FramePass(true);
}
void AnimatorUpdate2()
{
    FramePass(false);
}

void RemoveFrom(std::vector<Animator*>& list, int32_t Animator::*index, Animator& animator)
{
    const int32_t slot = animator.*index;
    if (slot < 0 || (size_t)slot >= list.size())
        return;
    Animator* last = list.back();
    list[(size_t)slot] = last;
    last->*index = slot;
    animator.*index = -1;
    list.pop_back();
}
} // namespace

void CreateAnimatorManager()
{
    if (g_Manager == nullptr)
        g_Manager = new AnimatorManager();
}

void InstallAnimatorLoopCallbacks(PlayerLoopCallbacks& callbacks)
{
    FillSlot(callbacks.AnimatorFixedUpdate1, &AnimatorFixedUpdate1);
    FillSlot(callbacks.AnimatorFixedUpdate2, &AnimatorFixedUpdate2);
    FillSlot(callbacks.AnimatorUpdate1, &AnimatorUpdate1);
    FillSlot(callbacks.AnimatorUpdate2, &AnimatorUpdate2);
}

void DestroyAnimatorManager()
{
    delete g_Manager;
    g_Manager = nullptr;
}

const std::vector<Animator*>& GetAnimatorNormalList()
{
    return g_Manager != nullptr ? g_Manager->normal : kNoAnimators;
}

const std::vector<Animator*>& GetAnimatorPhysicsList()
{
    return g_Manager != nullptr ? g_Manager->physics : kNoAnimators;
}

void AddAnimatorToManager(Animator& animator)
{
    if (g_Manager == nullptr || !animator.GetEnabled() || !animator.HasController())
        return;
    Velmo::GameObject* go = animator.GetGameObjectPtr();
    if (go == nullptr || !go->IsActiveInHierarchy())
        return;
    if (animator.m_NormalListIndex != -1 || animator.m_PhysicsListIndex != -1)
        return;
    if (animator.m_UpdateMode == kAnimatorUpdatePhysics)
    {
        animator.m_PhysicsListIndex = (int32_t)g_Manager->physics.size();
        g_Manager->physics.push_back(&animator);
    }
    else
    {
        animator.m_NormalListIndex = (int32_t)g_Manager->normal.size();
        g_Manager->normal.push_back(&animator);
    }
}

void RemoveAnimatorFromManager(Animator& animator)
{
    if (g_Manager == nullptr)
        return;
    RemoveFrom(g_Manager->normal, &Animator::m_NormalListIndex, animator);
    RemoveFrom(g_Manager->physics, &Animator::m_PhysicsListIndex, animator);
}

// ---------------------------------------------------------------- passes

namespace
{
// The main thread's part of pass 1 after the jobs.
void RunPass1Steps(PassList& list)
{
    // Nothing left by any job: what the jobs took is what the steps below
    // would have done.
    if (!list.anyWork.load(std::memory_order_relaxed))
        return;
    // Something runs on the main thread first, which may move a root or read
    // an avatar position: the steps see the evaluated positions and keep the
    // roots' places themselves, in list order.
    for (PassList::Entry& entry : list.entries)
        if (entry.avatarXKept)
        {
            entry.animator->RestoreEvaluatedAvatarX(entry.evaluated);
            entry.work |= Animator::kWorkKeepAvatarX;
        }
    // Every event of every Animator before any root motion.
    bool scriptsMayHaveRun = false;
    for (size_t i = 0; i < list.size(); ++i)
        if ((scriptsMayHaveRun || (list.entries[i].work & Animator::kWorkEvents) != 0) && list.Alive(i))
        {
            list[i]->FireAnimationEvents();
            scriptsMayHaveRun = true;
        }
    const int rootMotion = Animator::kWorkRootMotion | Animator::kWorkKeepAvatarX;
    for (size_t i = 0; i < list.size(); ++i)
        if ((scriptsMayHaveRun || (list.entries[i].work & rootMotion) != 0) && list.Alive(i) &&
            list[i]->HasObjects())
        {
            list[i]->ApplyRootMotion();
            scriptsMayHaveRun = true;
        }
}
} // namespace

void UpdateAnimatorPasses(Animator* const* animators, size_t count, bool pass1, bool pass2, float deltaTime,
                          float unscaledDeltaTime, JobScheduler* scheduler)
{
    // Copied before any script runs: Animators that join or leave the
    // manager during the pass do not disturb it.
    PassList input(count);
    for (size_t i = 0; i < count; ++i)
        input.Add(animators[i], animators[i]->GetInstanceID());
    if (pass1)
    {
        PassList list(input.size());
        for (size_t i = 0; i < input.size(); ++i)
            if (input.Alive(i) && input[i]->EnsureObjects())
                list.Add(input[i], input.entries[i].id,
                         AnimatorDeltaTime(*input[i], deltaTime, unscaledDeltaTime));
        RunJobGroup(scheduler, list, &EvaluateJob);
        RunPass1Steps(list);
    }
    if (pass2)
    {
        PassList visible(input.size());
        for (size_t i = 0; i < input.size(); ++i)
            if (input.Alive(i) && input[i]->EnsureObjects() && input[i]->IsVisible())
                visible.Add(input[i], input.entries[i].id, deltaTime);
        RunJobGroup(scheduler, visible, &WritePoseJob);
        // Scripts' IK, layer by layer: a humanoid whose layer i has its IK
        // pass hears "OnAnimatorIK"(i), then solves the goals and look-at
        // its scripts set and writes its pose again. Without a script that
        // hears it there is nothing new to solve (the first solve cleared
        // the weights), so such an Animator is left as it is.
        uint32_t layers = 0;
        for (size_t i = 0; i < visible.size(); ++i)
            layers = std::max(layers, visible[i]->GetIKLayerCount());
        for (uint32_t layer = 0; layer < layers; ++layer)
        {
            PassList scripted(visible.size());
            for (size_t i = 0; i < visible.size(); ++i)
                if (visible.Alive(i) && visible[i]->HasObjects() && visible[i]->SendOnAnimatorIK(layer) &&
                    visible.Alive(i) && visible[i]->HasObjects())
                    scripted.Add(visible[i], visible.entries[i].id, deltaTime);
            RunJobGroup(scheduler, scripted, &ScriptedIKJob);
        }
        // Transforms bound by several Animators: in list order, here.
        bool scriptsMayHaveRun = false;
        for (size_t i = 0; i < visible.size(); ++i)
            if ((scriptsMayHaveRun || (visible.entries[i].work & Animator::kWorkShared) != 0) &&
                visible.Alive(i))
            {
                visible[i]->WriteSharedTransforms();
                scriptsMayHaveRun = true;
            }
        for (size_t i = 0; i < visible.size(); ++i)
            if ((scriptsMayHaveRun || (visible.entries[i].work & Animator::kWorkFinish) != 0) &&
                visible.Alive(i))
            {
                visible[i]->FinishWrite(deltaTime);
                scriptsMayHaveRun = true;
            }
    }
}

// ---------------------------------------------------------------- steps

void Animator::PrepareFrame(float deltaTime)
{
    m_AvatarInput->m_DeltaTime = deltaTime;
}

void Animator::Evaluate()
{
    m_DeltaPosition = Vector3f(0, 0, 0);
    m_DeltaRotation = Quaternionf(0, 0, 0, 1);
    kinetra::EvaluateStateMachines(m_Context);
    kinetra::EvaluateAvatarLayers(m_Context);
    const kinetra::RootMotionOutput* motion = m_AvatarOutput->m_MotionOutput;
    if (motion == nullptr ||
        !(kinetra::IsHumanAvatar(*m_AvatarConstant) || kinetra::HasRootMotionBone(*m_AvatarConstant)))
        return;
    const kinetra::xform& x = m_AvatarMemory->m_AvatarX;
    const kinetra::float4 q = kinetra::QuatNormalize(x.q);
    const kinetra::float4 scaled = {motion->m_DX.t.x * x.s.x, motion->m_DX.t.y * x.s.y,
                                    motion->m_DX.t.z * x.s.z, 0};
    const kinetra::float4 p = kinetra::QuatRotate(q, scaled);
    const kinetra::float4 r = kinetra::QuatNormalize(motion->m_DX.q);
    m_DeltaPosition = Vector3f(p.x, p.y, p.z);
    m_DeltaRotation = Quaternionf(r.x, r.y, r.z, r.w);
    kinetra::PredictAvatarX(*m_AvatarConstant, *m_AvatarOutput, *m_AvatarMemory, *m_AvatarWorkspace);
    const float humanScale =
        kinetra::IsHumanAvatar(*m_AvatarConstant) ? m_AvatarConstant->m_Human->m_Scale : 1.0f;
    kinetra::IntegrateAvatarX(*m_AvatarConstant, *m_AvatarOutput, *m_AvatarMemory, humanScale);
}

void Animator::EvaluateHumanoidPose()
{
    m_AvatarMemory->m_SkeletonPoseOutputReady = false;
    if (!kinetra::EvaluateHumanoidSkeleton(*m_AvatarConstant, *m_AvatarInput, *m_AvatarMemory,
                                           *m_AvatarWorkspace, *m_AvatarOutput) ||
        m_AvatarOutput->m_SkeletonPose == nullptr)
        return;
    FinishHumanoidSkeletonPose();
}

void Animator::FinishHumanoidSkeletonPose()
{
    if (!m_HasTransformHierarchy)
    {
        // The other nodes follow their values; skinned meshes take
        // world-space transforms of every node.
        kinetra::SkeletonPose& pose = *m_AvatarOutput->m_SkeletonPose;
        if (m_AvatarConstant->m_AvatarSkeletonPose != nullptr && m_GenericBindings != nullptr)
            kinetra::ValuesToSkeletonPose(
                *m_AvatarConstant->m_AvatarSkeleton, *m_AvatarConstant->m_AvatarSkeletonPose,
                *m_AvatarOutput->m_DynamicValues, m_GenericBindings->skeletonValueIndices.data(), pose,
                m_AvatarConstant->m_HumanSkeletonReverseIndexArray, 1);
        kinetra::ComputeGlobalSkeletonPose(*m_AvatarConstant->m_AvatarSkeleton, pose, pose);
    }
    m_AvatarMemory->m_SkeletonPoseOutputReady = true;
}

void Animator::EvaluateGenericSkeletonPose()
{
    m_AvatarMemory->m_SkeletonPoseOutputReady = false;
    kinetra::SkeletonPose* pose = m_AvatarOutput->m_SkeletonPose;
    const kinetra::Skeleton* skeleton = m_AvatarConstant->m_AvatarSkeleton;
    const kinetra::SkeletonPose* rest = m_AvatarConstant->m_AvatarSkeletonPose;
    if (pose == nullptr || skeleton == nullptr || skeleton->NodeCount() == 0 || rest == nullptr ||
        m_GenericBindings == nullptr || pose->m_X.size() == 0)
        return;
    // The values of every node, the root placed where the Animator is, in
    // world space for the skinned meshes that read it.
    kinetra::ValuesToSkeletonPose(*skeleton, *rest, *m_AvatarOutput->m_DynamicValues,
                                  m_GenericBindings->skeletonValueIndices.data(), *pose, nullptr, 0);
    pose->m_X[0] = m_AvatarMemory->m_AvatarX;
    kinetra::ComputeGlobalSkeletonPose(*skeleton, *pose, *pose);
    m_AvatarMemory->m_SkeletonPoseOutputReady = true;
}

void Animator::WriteSkeletonTransforms()
{
    m_SkeletonSettled = false;
    if (!m_HasTransformHierarchy || !m_AvatarMemory->m_SkeletonPoseOutputReady ||
        m_AvatarOutput->m_SkeletonPose == nullptr)
        return;
    const kinetra::SkeletonPose& pose = *m_AvatarOutput->m_SkeletonPose;
    const size_t n = std::min<size_t>(m_SkeletonTransforms.size(), pose.m_X.size());
    for (size_t i = 1; i < n; ++i)
    {
        Transform* t = m_SkeletonTransforms[i];
        // A transform another Animator also binds is left to the main thread's
        // generic writes; a skeleton belongs to one Animator.
        if (t == nullptr)
            continue;
        const kinetra::xform& x = pose.m_X[(uint32_t)i];
        const kinetra::float4 q = kinetra::QuatNormalize(x.q);
        t->SetLocalPositionSilently(Vector3f(x.t.x, x.t.y, x.t.z));
        t->SetLocalRotationSilently(Quaternionf(q.x, q.y, q.z, q.w));
        t->SetLocalScaleSilently(Vector3f(x.s.x, x.s.y, x.s.z));
        t->AddPendingChanges(kPositionChanged | kRotationChanged | kScaleChanged);
    }
    m_SkeletonSettled = SettleSkeletonTransformChanges();
}

bool Animator::SettleSkeletonTransformChanges()
{
    if (m_SkeletonChildStart.size() != m_SkeletonTransforms.size() + 1)
        return false;
    // Only the bones are read: each one's children must still be the bones
    // it had, so no transform of another Animator's job is in reach.
    for (size_t i = 1; i < m_SkeletonTransforms.size(); ++i)
    {
        Transform* bone = m_SkeletonTransforms[i];
        if (bone == nullptr)
            continue;
        const uint32_t first = m_SkeletonChildStart[i], count = m_SkeletonChildStart[i + 1] - first;
        if (!bone->CanSettlePendingChangesInSubtree() || bone->GetChildrenCount() != (int)count)
            return false;
        for (uint32_t k = 0; k < count; ++k)
            if (bone->GetChild((int)k) != m_SkeletonChildren[first + k])
                return false;
    }
    for (size_t i = 1; i < m_SkeletonTransforms.size(); ++i)
        if (Transform* bone = m_SkeletonTransforms[i])
            bone->SettlePendingChangesInSubtree();
    return true;
}

int Animator::MainThreadWorkAfterEvaluate() const
{
    // As FireAnimationEvents and ApplyRootMotion would find it.
    int work = AnyClipEventsToFire() ? kWorkEvents : 0;
    Velmo::GameObject* go = GetGameObjectPtr();
    if (go == nullptr || go->GetTransform() == nullptr)
        return work;
    const bool hasRootMotion =
        kinetra::IsHumanAvatar(*m_AvatarConstant) || kinetra::HasRootMotionBone(*m_AvatarConstant);
    // The avatar position is read back only with root motion or without a
    // Transform hierarchy; otherwise keeping it is all the step would do.
    if ((go->GetSupportedMessages() & kSupportsOnAnimatorMove) != 0 || (m_ApplyRootMotion && hasRootMotion) ||
        (m_GenericBindings != nullptr && HasRootTransformBinding(*m_GenericBindings)))
        work |= kWorkRootMotion;
    else if (m_AvatarMemory != nullptr && (hasRootMotion || !m_HasTransformHierarchy))
        work |= kWorkKeepAvatarX;
    return work;
}

bool Animator::KeepAvatarXInJob(kinetra::xform& evaluated)
{
    // The root found when the objects were built, as GetAvatarRoot gives it
    // then; without one the main thread searches.
    if (m_AvatarRoot == nullptr || !HasObjects())
        return false;
    evaluated = m_AvatarMemory->m_AvatarX;
    CopyTransformToAvatarX(1 | 2);
    return true;
}

void Animator::RestoreEvaluatedAvatarX(const kinetra::xform& evaluated)
{
    if (m_AvatarMemory != nullptr)
        m_AvatarMemory->m_AvatarX = evaluated;
}

int Animator::MainThreadWorkAfterWrite(float deltaTime) const
{
    // As WriteSharedTransforms and FinishWrite would find it.
    Velmo::GameObject* go = GetGameObjectPtr();
    if (go == nullptr || !go->IsActiveInHierarchy() || !HasObjects())
        return 0;
    int work = 0;
    if (m_HasTransformHierarchy && m_GenericBindings != nullptr && m_GenericBindings->anyShared)
        work |= kWorkShared | kWorkFinish;
    if (m_HasTransformHierarchy ? m_TransformChangesLeft || !m_SkeletonTransforms.empty()
                                : !m_ExposedTransforms.empty())
        work |= kWorkFinish;
    if (m_GenericBindings == nullptr || !m_GenericBindings->floats.empty() ||
        !m_GenericBindings->pptrs.empty())
        work |= kWorkFinish;
    if (m_AvatarMemory != nullptr && m_AvatarMemory->m_FirstEval && deltaTime != 0)
        work |= kWorkFinish;
    return work;
}

bool Animator::AnyClipEventsToFire() const
{
    // No script runs here, so the records stay as they are.
    if (!HasObjects())
        return false;
    const kinetra::ControllerWorkspace* workspace = GetControllerWorkspace();
    const std::vector<AnimationSetClip>& clips = m_SetBindings->clips;
    for (uint32_t i = 0; i < workspace->m_ClipInfoCount; ++i)
    {
        const int32_t index = workspace->m_ClipInfos[i].m_ClipIndex;
        if (index >= 0 && (size_t)index < clips.size() && clips[(size_t)index].clip != nullptr &&
            clips[(size_t)index].clip->HasEvents())
            return true;
    }
    return false;
}

void Animator::WriteExposedTransforms()
{
    if (m_ExposedTransforms.empty() || !m_AvatarMemory->m_SkeletonPoseOutputReady ||
        m_AvatarOutput->m_SkeletonPose == nullptr)
        return;
    // A change notification may run scripts that destroy a transform (its
    // entry turns null) or this Animator's objects: looked up again each time.
    const AliveCheck self{this, GetInstanceID(), GetLoadedObjectRemovalStamp()};
    for (size_t i = 0; i < m_ExposedTransforms.size(); ++i)
    {
        const ExposedTransform e = m_ExposedTransforms[i];
        const kinetra::SkeletonPose* pose =
            m_AvatarOutput != nullptr ? m_AvatarOutput->m_SkeletonPose : nullptr;
        if (e.transform == nullptr || pose == nullptr || e.node >= pose->m_X.size())
            continue;
        const kinetra::xform& x = pose->m_X[e.node];
        const kinetra::float4 q = kinetra::QuatNormalize(x.q);
        e.transform->SetWorldPositionAndRotation(Vector3f(x.t.x, x.t.y, x.t.z),
                                                 Quaternionf(q.x, q.y, q.z, q.w));
        if (!self.Alive() || !HasObjects())
            return;
    }
}

void Animator::FireAnimationEvents()
{
    // Most frames of most Animators have no event to fire: find that out
    // without the checks that running scripts needs.
    if (!AnyClipEventsToFire())
        return;
    // The set's clips are the controller's clip list in effect; a clip that
    // changes or dies makes this Animator drop its objects first, so they
    // are alive while it has them.
    const AliveCheck self{this, GetInstanceID(), GetLoadedObjectRemovalStamp()};
    for (uint32_t i = 0;; ++i)
    {
        // Events run scripts: this Animator may lose its objects, or be
        // destroyed, by any of them.
        if (!self.Alive() || !HasObjects())
            return;
        const kinetra::ControllerWorkspace* workspace = GetControllerWorkspace();
        if (i >= workspace->m_ClipInfoCount)
            return;
        const kinetra::ClipInfo info = workspace->m_ClipInfos[i];
        if (info.m_ClipIndex < 0 || (size_t)info.m_ClipIndex >= m_SetBindings->clips.size())
            continue;
        AnimationClip* clip = const_cast<AnimationClip*>(m_SetBindings->clips[(size_t)info.m_ClipIndex].clip);
        if (clip == nullptr || !clip->HasEvents())
            continue;
        if (info.m_Reverse)
            clip->FireAnimationEvents(info.m_Time, info.m_PreviousTime, *this);
        else
            clip->FireAnimationEvents(info.m_PreviousTime, info.m_Time, *this);
    }
}

void Animator::ApplyRootMotion()
{
    Velmo::GameObject* go = GetGameObjectPtr();
    Transform* root = RootOf(*this);
    if (go == nullptr || root == nullptr)
        return;
    const bool hasRootMotion =
        kinetra::IsHumanAvatar(*m_AvatarConstant) || kinetra::HasRootMotionBone(*m_AvatarConstant);
    const AliveCheck self{this, GetInstanceID(), GetLoadedObjectRemovalStamp()};
    if ((go->GetSupportedMessages() & kSupportsOnAnimatorMove) != 0)
    {
        MessageData data;
        go->SendMessage(kOnAnimatorMove, data);
        // The script may have destroyed this Animator or its objects.
        if (!self.Alive())
            return;
    }
    else if (m_ApplyRootMotion && hasRootMotion)
        ApplyBuiltinRootMotion();
    else if (m_GenericBindings != nullptr && HasRootTransformBinding(*m_GenericBindings))
        WriteRootTransformValues(*m_GenericBindings, *m_AvatarOutput->m_DynamicValues, *root);
    if (m_AvatarMemory != nullptr)
        CopyTransformToAvatarX(1 | 2);
}

void Animator::ApplyBuiltinRootMotion()
{
    Velmo::GameObject* go = GetGameObjectPtr();
    Transform* root = RootOf(*this);
    if (go == nullptr || root == nullptr)
        return;
    OnAnimatorMoveData move;
    move.deltaPosition = m_DeltaPosition;
    const kinetra::float4 q = m_AvatarMemory != nullptr ? kinetra::QuatNormalize(m_AvatarMemory->m_AvatarX.q)
                                                        : kinetra::float4{0, 0, 0, 1};
    move.rotation = Quaternionf(q.x, q.y, q.z, q.w);
    move.gravityWeight = m_AvatarOutput != nullptr && m_AvatarOutput->m_MotionOutput != nullptr
                             ? m_AvatarOutput->m_MotionOutput->m_GravityWeight
                             : 0.0f;
    move.handled = false;
    MessageData data;
    data.SetData<OnAnimatorMoveData*>(&move, kMessageParameterAnimatorMove);
    go->SendMessage(kOnAnimatorMoveBuiltin, data);
    if (!move.handled && m_AvatarMemory != nullptr)
    {
        const kinetra::float4& t = m_AvatarMemory->m_AvatarX.t;
        root->SetWorldPositionAndRotation(Vector3f(t.x, t.y, t.z), move.rotation);
    }
}

uint32_t Animator::GetIKLayerCount() const
{
    if (m_ControllerConstant == nullptr || m_AvatarConstant == nullptr ||
        !kinetra::IsHumanAvatar(*m_AvatarConstant))
        return 0;
    return m_ControllerConstant->m_LayerArray.size();
}

bool Animator::SendOnAnimatorIK(uint32_t layer)
{
    if (layer >= GetIKLayerCount() || !m_ControllerConstant->m_LayerArray[layer]->m_IKPass)
        return false;
    Velmo::GameObject* go = GetGameObjectPtr();
    if (go == nullptr || (go->GetSupportedMessages() & kSupportsOnAnimatorIK) == 0)
        return false;
    MessageData data;
    data.SetData<int>((int)layer, kMessageParameterInt);
    go->SendMessage(kOnAnimatorIK, data);
    return true;
}

kinetra::HumanPose* Animator::GetIKHumanPose() const
{
    return m_AvatarWorkspace != nullptr ? m_AvatarWorkspace->m_HumanPose : nullptr;
}

void Animator::SolveScriptedIK()
{
    if (!kinetra::IsHumanAvatar(*m_AvatarConstant) || !m_AvatarMemory->m_SkeletonPoseOutputReady ||
        m_AvatarOutput->m_SkeletonPose == nullptr)
        return;
    kinetra::SolveHumanIKPass(*m_AvatarConstant, *m_AvatarMemory, *m_AvatarWorkspace);
    kinetra::HumanPoseToSkeletonPose(*m_AvatarConstant, *m_AvatarMemory, *m_AvatarWorkspace, *m_AvatarOutput);
    FinishHumanoidSkeletonPose();
    WriteSkeletonTransforms();
}

void Animator::WritePose()
{
    m_TransformChangesLeft = true;
    kinetra::ControllerWorkspace* workspace = GetControllerWorkspace();
    if (workspace == nullptr || !workspace->m_WritePending)
        return;
    workspace->m_WritePending = false;
    if (m_HasTransformHierarchy && m_GenericBindings != nullptr)
    {
        Transform* root = RootOf(*this);
        WriteTransformValues(*m_GenericBindings, *m_AvatarOutput->m_DynamicValues, root, true);
        m_TransformChangesLeft = SettleAnimatorTransformChanges(*m_GenericBindings, root);
    }
    if (kinetra::IsHumanAvatar(*m_AvatarConstant))
    {
        EvaluateHumanoidPose();
        WriteSkeletonTransforms();
    }
    else if (!m_HasTransformHierarchy)
        EvaluateGenericSkeletonPose();
}

void Animator::WriteSharedTransforms()
{
    if (HasObjects() && m_HasTransformHierarchy && m_GenericBindings != nullptr)
        WriteSharedTransformValues(*m_GenericBindings, *m_AvatarOutput->m_DynamicValues, RootOf(*this));
}

void Animator::FinishWrite(float deltaTime)
{
    Velmo::GameObject* go = GetGameObjectPtr();
    if (go == nullptr || !go->IsActiveInHierarchy() || !HasObjects())
        return;
    const AliveCheck self{this, GetInstanceID(), GetLoadedObjectRemovalStamp()};
    if (m_HasTransformHierarchy)
    {
        // Shared transforms were written here, after the jobs.
        if (m_TransformChangesLeft || m_GenericBindings->anyShared)
            SendAnimatorTransformChanges(*RootOf(*this), *m_GenericBindings);
        // Bones the pose job settled leave nothing below the root but what
        // the root itself has pending.
        Transform* root = RootOf(*this);
        if (!m_SkeletonTransforms.empty() && m_AvatarMemory->m_SkeletonPoseOutputReady &&
            (!m_SkeletonSettled || root->GetPendingChangeMask() != 0))
            root->SendPendingTransformChanged();
    }
    else
    {
        WriteExposedTransforms();
        if (!self.Alive() || !HasObjects())
            return;
    }
    // Property writes may wake scripts (AwakeAfterLoad of the targets).
    if (!self.Alive() || !HasObjects())
        return;
    WriteGenericFloatValues(*m_GenericBindings, *m_AvatarOutput->m_DynamicValues);
    if (!self.Alive() || !HasObjects())
        return;
    WriteGenericPPtrValues(*m_GenericBindings, *m_AvatarOutput->m_DynamicValues);
    if (self.Alive() && m_AvatarMemory != nullptr)
        m_AvatarMemory->m_FirstEval = m_AvatarMemory->m_FirstEval && deltaTime == 0;
}

void Animator::SetVisible(bool visible)
{
    const bool was = m_Visible;
    m_Visible = visible;
    if (was || !visible || !IsWorldRunning())
        return;
    TimeManager* time = GetTimeManager();
    const float deltaTime = time != nullptr ? time->GetDeltaTime() : 0;
    if (deltaTime == 0 || (m_NormalListIndex == -1 && m_PhysicsListIndex == -1) || !EnsureObjects())
        return;
    // Catch up at once, so the first visible frame shows the current pose.
    const bool firstEval = m_AvatarMemory->m_FirstEval;
    m_AvatarMemory->m_FirstEval = true;
    m_AvatarMemory->m_SkeletonPoseOutputReady = false;
    Animator* self = this;
    UpdateAnimatorPasses(&self, 1, firstEval, true, deltaTime, 0, GetJobScheduler());
}
