#pragma once
// Animator: animates a game object hierarchy from a controller (layered
// state machines over clips). It owns one set of evaluation records built
// from the controller and its avatar, joins one of the Animator manager's
// two lists by its update mode, follows the visibility of its renderers,
// and is updated by UpdateAnimatorPasses: pass 1 evaluates every Animator
// on job-scheduler workers, then fires clip events and applies root motion
// on the main thread; pass 2 writes poses and property values back.
#include "Runtime/Animation/AnimatorBindings.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/AnimatorEvaluation.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Objects/AnimatorMoveData.h"
#include "Runtime/Player/Behaviour.h"

#include <string>
#include <vector>

struct PlayerLoopCallbacks;
class Renderer;
class JobScheduler;
class Avatar;

// Results of a parameter write.
enum AnimatorParameterStatus
{
    kParameterSet = 0,
    kParameterWrongType = 1,
    kParameterMissing = 2,
    kParameterNoObjects = 3,
    kParameterDrivenByCurve = 4,
};

enum AnimatorUpdateMode
{
    kAnimatorUpdateNormal = 0,
    kAnimatorUpdatePhysics = 1,
    kAnimatorUpdateUnscaledTime = 2,
};

class Animator : public Behaviour
{
    VELMO_DECLARE_OBJECT(Animator, 95, Behaviour)
    VELMO_DECLARE_OBJECT_SERIALIZE()
public:
    Animator(MemoryLabel label, ObjectCreationMode mode);
    ~Animator() override;
    static void InitializeClass();
    static void CleanupClass();

    void AwakeAfterLoad(int awakeMode) override;
    void Deactivate(int operation) override;
    void Reset() override;
    void AddToManager() override;
    void RemoveFromManager() override;

    // ---- evaluation objects ----
    void CreateObjects();
    void ClearObjects();
    // Builds the objects when they are missing; whether they exist.
    bool EnsureObjects();
    bool HasObjects() const;
    bool HasController() const { return m_Controller.GetInstanceID() != 0; }
    RuntimeAnimatorController* GetRuntimeAnimatorController() const { return m_Controller.Dereference(); }
    Transform* GetAvatarRoot();

    // ---- parameters ----
    static int32_t StringToHash(const char* name);
    int SetBool(int32_t id, bool value) { return SetBoolOrTriggerValue(id, value); }
    int SetTrigger(int32_t id) { return SetBoolOrTriggerValue(id, true); }
    int ResetTrigger(int32_t id) { return SetBoolOrTriggerValue(id, false); }
    int SetInteger(int32_t id, int32_t value) { return SetIntegerValue(id, value); }
    int SetBoolOrTriggerValue(int32_t id, bool value);
    int SetIntegerValue(int32_t id, int32_t value);
    // The message of a failed write made by name (status 1, 2 and 4; empty
    // for the others). Failed writes from scripts are quiet: the script
    // layer does not show it.
    static std::string ReportParameterError(Animator* animator, int status, const char* name);

    // ---- culling ----
    void InitializeVisibilityCulling();
    void SetVisible(bool visible);
    bool IsVisible() const { return m_Visible; }
    static void OnRendererEvent(void* userData, Object* sender, int kind);
    void OnTransformChanged(int mask);
    void OnComponentAdded(Object* component);

    // ---- update passes (AnimatorUpdate.cpp) ----
    // What the main thread has left to do for this Animator after its job of
    // each pass, as the job finds it (bits of AnimatorMainThreadWork); it
    // holds until a script runs.
    enum AnimatorMainThreadWork
    {
        kWorkEvents = 1 << 0,     // clip events to fire
        kWorkRootMotion = 1 << 1, // root motion, OnAnimatorMove, the avatar position to keep
        kWorkShared = 1 << 2,     // transforms other Animators also bind
        kWorkFinish = 1 << 3,     // notifications, property values, the first-evaluation flag
        // The root-motion step would only keep the root's place as the
        // avatar position: the job can take it (KeepAvatarXInJob).
        kWorkKeepAvatarX = 1 << 4,
        kWorkAll = kWorkEvents | kWorkRootMotion | kWorkShared | kWorkFinish,
    };
    int MainThreadWorkAfterEvaluate() const;
    int MainThreadWorkAfterWrite(float deltaTime) const;
    void PrepareFrame(float deltaTime);
    // Pass 1 on a worker: state machines, layers, root-motion deltas.
    void Evaluate();
    // Pass 1 on a worker, for an Animator left with kWorkKeepAvatarX alone:
    // takes that step now. The evaluated avatar position goes to `evaluated`
    // for RestoreEvaluatedAvatarX, should a later step of the pass (a
    // script, another Animator's root motion) have to see it, and the step
    // be taken again on the main thread. False when the job cannot take it.
    bool KeepAvatarXInJob(kinetra::xform& evaluated);
    void RestoreEvaluatedAvatarX(const kinetra::xform& evaluated);
    void FireAnimationEvents();
    void ApplyRootMotion();
    void ApplyBuiltinRootMotion();
    // Pass 2 on a worker: bound transforms other than shared ones.
    void WritePose();
    // Pass 2, after the first pose write, for each layer of the controller:
    // the humanoid's layers with an IK pass send "OnAnimatorIK" (layer) to
    // the scripts that hear it (main thread; false when none was sent), and
    // then solve what they set and write the pose again (a worker).
    uint32_t GetIKLayerCount() const;
    bool SendOnAnimatorIK(uint32_t layer);
    void SolveScriptedIK();
    // The pose the IK solves: its goals (avatar space) and look-at, with
    // their weights, last one solve.
    kinetra::HumanPose* GetIKHumanPose() const;
    // Pass 2 on the main thread: shared transforms, notifications, values.
    void WriteSharedTransforms();
    void FinishWrite(float deltaTime);

    const Vector3f& GetDeltaPosition() const { return m_DeltaPosition; }
    const Quaternionf& GetDeltaRotation() const { return m_DeltaRotation; }
    kinetra::AvatarMemory* GetAvatarMemory() const { return m_AvatarMemory; }
    kinetra::ControllerWorkspace* GetControllerWorkspace() const
    {
        return m_AvatarWorkspace != nullptr ? m_AvatarWorkspace->m_ControllerWorkspace : nullptr;
    }
    const kinetra::ValueArray* GetOutputValues() const
    {
        return m_AvatarOutput != nullptr ? m_AvatarOutput->m_DynamicValues : nullptr;
    }
    const kinetra::ControllerConstant* GetControllerConstant() const { return m_ControllerConstant; }
    const kinetra::AvatarConstant* GetAvatarConstant() const { return m_AvatarConstant; }
    Avatar* GetAvatar() const;
    // The avatar skeleton's pose of the last evaluation (local, node 0 at the
    // avatar transform; world-space globals when the Animator has no
    // Transform hierarchy), or null before one.
    const kinetra::SkeletonPose* GetSkeletonPoseOutput() const;
    const kinetra::HumanPose* GetHumanPose() const
    {
        return m_AvatarOutput != nullptr ? m_AvatarOutput->m_HumanPose : nullptr;
    }
    // Transforms bound to the avatar skeleton's nodes (null where none).
    const std::vector<Transform*>& GetSkeletonTransforms() const { return m_SkeletonTransforms; }
    static void OnSkeletonTransformDestroyed(void* userData, Object* sender, int kind);

    // ---- serialized fields ----
    // The avatar asset; without one (or with a refused one) the Animator
    // plays the generic default avatar.
    PPtr<Avatar> m_Avatar;
    PPtr<RuntimeAnimatorController> m_Controller;
    int32_t m_CullingMode = 0;
    int32_t m_UpdateMode = 0;
    bool m_ApplyRootMotion = true;
    bool m_HasTransformHierarchy = true;
    bool m_AllowConstantClipSamplingOptimization = true;

    // Positions in the manager's lists (-1: not in it).
    int32_t m_NormalListIndex = -1;
    int32_t m_PhysicsListIndex = -1;

private:
    void UpdateManagerMembership();
    void ClearRendererList();
    void GatherRenderers(Transform& transform);
    bool AnyRendererVisible() const;
    void CopyTransformToAvatarX(int mask);
    void BindSkeletonTransforms(Transform& root);
    void ClearSkeletonTransforms();
    void EvaluateHumanoidPose();
    // Without a Transform hierarchy the other nodes from their values, and
    // world-space globals; marks the pose ready.
    void FinishHumanoidSkeletonPose();
    bool AnyClipEventsToFire() const;
    // Without Transform hierarchy, a generic avatar's skeleton pose from the values.
    void EvaluateGenericSkeletonPose();
    void WriteSkeletonTransforms();
    // Settles the changes WriteSkeletonTransforms left on the bones when the
    // bones' subtrees hold nothing but this skeleton's own bones as they
    // were bound, none of them listened to; whether it did.
    bool SettleSkeletonTransformChanges();
    void BindExposedTransforms(Transform& root);
    void WriteExposedTransforms();

    bool m_Visible = false;
    kinetra::memory::KinetraAllocator m_Allocator;
    // Evaluation objects.
    kinetra::AvatarConstant* m_AvatarConstant = nullptr;
    bool m_OwnsAvatarConstant = false;
    // Told once that its controller's humanoid clips have no human to move.
    bool m_ToldHumanoidClipsWithoutHuman = false;
    kinetra::AvatarInput* m_AvatarInput = nullptr;
    kinetra::AvatarOutput* m_AvatarOutput = nullptr;
    kinetra::AvatarMemory* m_AvatarMemory = nullptr;
    kinetra::AvatarWorkspace* m_AvatarWorkspace = nullptr;
    const kinetra::ControllerConstant* m_ControllerConstant = nullptr;
    const AnimationSetBindings* m_SetBindings = nullptr;
    kinetra::AnimationSetMemory* m_SetMemory = nullptr;
    AnimatorGenericBindings* m_GenericBindings = nullptr;
    std::vector<const kinetra::ClipMuscleConstant*> m_ClipConstants;
    kinetra::AnimatorEvaluationContext m_Context;

    std::vector<Renderer*> m_Renderers;
    UserListNode m_ControllerLink;
    UserListNode m_AvatarLink;
    std::vector<Transform*> m_SkeletonTransforms;
    // The bound bones' children as they were bound, node by node
    // (m_SkeletonChildren[m_SkeletonChildStart[i]...] for node i), when
    // every child of every bone was a bone; empty otherwise.
    std::vector<Transform*> m_SkeletonChildren;
    std::vector<uint32_t> m_SkeletonChildStart;
    // Without Transform hierarchy: the root's children that show a skeleton
    // node (by name, or a skinned mesh's root bone), placed from the pose.
    struct ExposedTransform
    {
        Transform* transform;
        uint32_t node;
    };
    std::vector<ExposedTransform> m_ExposedTransforms;
    // The avatar root found when the objects were built (searched once).
    Transform* m_AvatarRoot = nullptr;

    // Written by the Animator's jobs, on cache lines of their own: the main
    // thread reads the fields above for every Animator between the job
    // groups, and a line a worker wrote last costs it a transfer each.
    char m_JobFieldsApart[64] = {};
    Vector3f m_DeltaPosition = Vector3f(0, 0, 0);
    Quaternionf m_DeltaRotation = Quaternionf(0, 0, 0, 1);
    // Whether the last pose write left transform changes for the main
    // thread's walk (its job settles the rest).
    bool m_TransformChangesLeft = true;
    // Whether this pose write's job settled the bones' changes itself.
    bool m_SkeletonSettled = false;
};

// ---- passes and manager (AnimatorUpdate.cpp) ----

// Updates the Animators in one or two passes. Jobs run on the scheduler
// (inline without one). An Animator a script destroys during the pass is
// dropped from the rest of it.
void UpdateAnimatorPasses(Animator* const* animators, size_t count, bool pass1, bool pass2, float deltaTime,
                          float unscaledDeltaTime, JobScheduler* scheduler);

void CreateAnimatorManager();
void DestroyAnimatorManager();
// The Animators' four passes of the player loop (nothing while no manager
// exists); part of the animation's registration.
void InstallAnimatorLoopCallbacks(PlayerLoopCallbacks& callbacks);
void AddAnimatorToManager(Animator& animator);
void RemoveAnimatorFromManager(Animator& animator);
const std::vector<Animator*>& GetAnimatorNormalList();
const std::vector<Animator*>& GetAnimatorPhysicsList();
