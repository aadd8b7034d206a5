/*
 * Builds, binds and tears down what an animated object needs for evaluation, and handles its
 * parameters, manager membership and visibility. CreateObjects is the centre: it takes the avatar
 * and controller, allocates their records, binds skeleton nodes to transforms and packs the
 * pointers into m_Context; ClearObjects undoes all of it. Change messages for the controller, a
 * motion or the avatar only clear, and EnsureObjects or the next AwakeAfterLoad builds again.
 * Parameter writes go straight into the controller memory, so they need built objects. Event
 * callbacks carry the Animator's address, and drop transforms and renderers from its lists when
 * those report.
 */
#include "Runtime/Animation/Animator.h"

#include "Runtime/Animation/Avatar.h"
#include "Runtime/Core/Logging.h"

#include "Runtime/Kinetra/NameID.h"
#include "Runtime/Kinetra/RootMotion.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/Renderer.h"
#include "Runtime/Meshes/SkinnedMeshRenderer.h"
#include "Runtime/Objects/EngineClassList.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Objects/MessageIdentifier.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Serialization/TransferFunctions.h"
#include "Runtime/Serialization/TypeTree.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

void CreateKinetraAnimation();
void DestroyKinetraAnimation();

namespace
{
constexpr uint32_t kMetaHideInInspector = 0x800000;

void HandleTransformChanged(Object* receiver, int, MessageData& data)
{
    static_cast<Animator*>(receiver)->OnTransformChanged(data.GetData<int>());
}

// Shared by the controller, motion and avatar messages: whichever asset changed, the records may
// point into it, so all of them go.
void HandleClearObjects(Object* receiver, int, MessageData&)
{
    static_cast<Animator*>(receiver)->ClearObjects();
}

void HandleComponentAdded(Object* receiver, int, MessageData& data)
{
    static_cast<Animator*>(receiver)->OnComponentAdded(data.GetData<Velmo::Component*>());
}
} // namespace

Animator::Animator(MemoryLabel label, ObjectCreationMode mode)
    : Super(label, mode), m_Allocator(kMemAnimation), m_ControllerLink(this), m_AvatarLink(this)
{
}

Animator::~Animator()
{
    // Transforms and renderers hold this object's address as callback data, so both clears must
    // run before the memory is released.
    ClearObjects();
    ClearRendererList();
    m_ControllerLink.Clear();
    m_AvatarLink.Clear();
}

void Animator::InitializeClass()
{
    Velmo::GameObject::InstallMessageRegistry(kClassID, kOnTransformChanged, &HandleTransformChanged,
                                              kMessageParameterInt);
    Velmo::GameObject::InstallMessageRegistry(kClassID, kOnDidModifyAnimatorController, &HandleClearObjects,
                                              kMessageParameterNone);
    Velmo::GameObject::InstallMessageRegistry(kClassID, kOnDidModifyMotion, &HandleClearObjects,
                                              kMessageParameterNone);
    Velmo::GameObject::InstallMessageRegistry(kClassID, kOnDidModifyAvatar, &HandleClearObjects,
                                              kMessageParameterNone);
    Velmo::GameObject::InstallMessageRegistry(kClassID, kOnDidAddComponent, &HandleComponentAdded,
                                              kOnDidAddComponent.GetParameterClassID());
    CreateAnimatorManager();
    CreateKinetraAnimation();
    kinetra::BuildBuiltInCurveTable();
}

void Animator::CleanupClass()
{
    DestroyAnimatorManager();
    DestroyKinetraAnimation();
}

template <class TransferFunction> void Animator::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(3);
    // The quoted names identify the stored fields, and the order and the alignment step shape the
    // stored layout; changing them affects data already saved.
    transfer.Transfer(m_Avatar, "m_Avatar");
    transfer.Transfer(m_Controller, "m_Controller");
    transfer.Transfer(m_CullingMode, "m_CullingMode");
    transfer.Transfer(m_UpdateMode, "m_UpdateMode");
    transfer.Transfer(m_ApplyRootMotion, "m_ApplyRootMotion", kMetaHideInInspector);
    transfer.Align();
    transfer.Transfer(m_HasTransformHierarchy, "m_HasTransformHierarchy", kMetaHideInInspector);
    transfer.Transfer(m_AllowConstantClipSamplingOptimization, "m_AllowConstantClipSamplingOptimization");
}

VELMO_IMPLEMENT_OBJECT_SERIALIZE(Animator)

void Animator::Reset()
{
    Super::Reset();
    m_CullingMode = 0;
    m_ApplyRootMotion = true;
    m_UpdateMode = 0;
    m_HasTransformHierarchy = true;
}

void Animator::AwakeAfterLoad(int awakeMode)
{
    Super::AwakeAfterLoad(awakeMode);
    // The update mode may have changed while the Animator sat in a list. With mode 1 and
    // m_NormalListIndex 4 but m_PhysicsListIndex -1, nothing matches, so it leaves the old list
    // here and UpdateManagerMembership can put it in the right one.
    const bool physics = m_UpdateMode == kAnimatorUpdatePhysics;
    const bool matching = (physics && m_PhysicsListIndex != -1) ||
                          (!physics && (m_UpdateMode == 0 || m_UpdateMode == 2) && m_NormalListIndex != -1);
    if (!matching)
        RemoveFromManager();
    CreateObjects();
    InitializeVisibilityCulling();
    UpdateManagerMembership();
}

void Animator::UpdateManagerMembership()
{
    // HasController tests only the stored ID, so a controller that is set but does not resolve
    // still counts. The two calls below run on a change of state, so repeated calls do not list
    // the Animator twice.
    const bool wanted = HasController() && IsAddedToManager();
    const bool listed = m_NormalListIndex != -1 || m_PhysicsListIndex != -1;
    if (wanted && !listed)
        AddToManager();
    else if (listed && !wanted)
        RemoveFromManager();
}

void Animator::Deactivate(int operation)
{
    Super::Deactivate(operation);
    ClearObjects();
    ClearRendererList();
}

void Animator::AddToManager()
{
    AddAnimatorToManager(*this);
}

void Animator::RemoveFromManager()
{
    RemoveAnimatorFromManager(*this);
}

// ---------------------------------------------------------------- objects

bool Animator::HasObjects() const
{
    // The controller memory is the test because CreateObjects can stop with the avatar records
    // alone, for instance when there is no controller.
    return m_AvatarMemory != nullptr && m_AvatarMemory->m_ControllerMemory != nullptr;
}

// Can still return false after trying: CreateObjects gives up on an inactive game object, an
// absent controller or a failed allocation. Callers must check the result before they touch the
// records.
bool Animator::EnsureObjects()
{
    if (!HasObjects())
        CreateObjects();
    return HasObjects();
}

Avatar* Animator::GetAvatar() const
{
    return m_Avatar.Dereference();
}

Transform* Animator::GetAvatarRoot()
{
    Velmo::GameObject* go = GetGameObjectPtr();
    Transform* own = go != nullptr ? go->GetTransform() : nullptr;
    // The cached root counts only while the objects exist; during a build it is still null, so
    // CreateObjects gets a fresh search.
    if (m_AvatarRoot != nullptr && HasObjects())
        return m_AvatarRoot;
    const Avatar* avatar = m_Avatar.Dereference();
    const kinetra::AvatarConstant* constant = avatar != nullptr ? avatar->GetAvatarConstant() : nullptr;
    // Without a skeleton there is nothing to search for, so the Animator's own transform serves as
    // root; it is null when there is no game object.
    if (own == nullptr || constant == nullptr || constant->m_AvatarSkeleton == nullptr)
        return own;
    const kinetra::StoredAvatarConstant* stored = avatar->GetStoredConstant();
    const kinetra::Skeleton& skeleton = *constant->m_AvatarSkeleton;
    // The names and the nodes are parallel arrays, so only their common length is used: 60 names
    // with 55 nodes gives 55.
    const uint32_t names = std::min(stored->m_SkeletonNameIDArray.size(), skeleton.NodeCount());
    Transform* found =
        FindAvatarRoot(skeleton, stored->m_SkeletonNameIDArray.data(), names, own, m_HasTransformHierarchy);
    return found != nullptr ? found : own;
}

const kinetra::SkeletonPose* Animator::GetSkeletonPoseOutput() const
{
    if (m_AvatarOutput == nullptr || m_AvatarMemory == nullptr || !m_AvatarMemory->m_SkeletonPoseOutputReady)
        return nullptr;
    return m_AvatarOutput->m_SkeletonPose;
}

// One callback serves bones, exposed children and the avatar root, since a transform is registered
// once however many of these roles it has. That is why all three places are searched for the
// sender.
void Animator::OnSkeletonTransformDestroyed(void* userData, Object* sender, int kind)
{
    if (kind != kWillDestroyEvent)
        return;
    Animator* animator = static_cast<Animator*>(userData);
    for (Transform*& t : animator->m_SkeletonTransforms)
        if (t == sender)
        {
            // The slot is emptied, not erased, because its index is the skeleton node number and
            // later nodes must keep theirs.
            t = nullptr;
            // The bones' children are compared by address: a new transform
            // could take the one that went.
            animator->m_SkeletonChildren.clear();
            animator->m_SkeletonChildStart.clear();
        }
    for (ExposedTransform& e : animator->m_ExposedTransforms)
        if (e.transform == sender)
            e.transform = nullptr;
    if (animator->m_AvatarRoot == sender)
        animator->m_AvatarRoot = nullptr;
}

// Finds the transform for each skeleton node by comparing path hashes, for humanoid avatars with a
// transform hierarchy only. The clear at the start also empties the exposed list and m_AvatarRoot,
// so those must be set after this call.
void Animator::BindSkeletonTransforms(Transform& root)
{
    ClearSkeletonTransforms();
    if (!m_HasTransformHierarchy || m_AvatarConstant == nullptr ||
        !kinetra::IsHumanAvatar(*m_AvatarConstant) || m_AvatarConstant->m_AvatarSkeleton == nullptr)
        return;
    const kinetra::Skeleton& skeleton = *m_AvatarConstant->m_AvatarSkeleton;
    std::vector<AnimatorTransformEntry> entries;
    CollectAnimatorTransforms(root, entries);
    m_SkeletonTransforms.assign(skeleton.NodeCount(), nullptr);
    // Node 0 is the avatar root itself, which root motion moves.
    for (uint32_t i = 1; i < skeleton.NodeCount(); ++i)
        for (const AnimatorTransformEntry& entry : entries)
            if (entry.path == skeleton.m_ID[i])
            {
                // The first entry with the right path wins; a node without a match keeps its null,
                // which readers of the list must expect.
                m_SkeletonTransforms[i] = entry.transform;
                // Registering twice would leave a second callback behind, as
                // ClearSkeletonTransforms removes one for each transform it finds registered.
                if (!Object::HasEvent(entry.transform, &OnSkeletonTransformDestroyed, this))
                    Object::AddEvent(entry.transform, &OnSkeletonTransformDestroyed, this);
                break;
            }
    // The bones' children, kept when they are all bones: then the pose job
    // can settle the bones' changes without anyone else's transform in reach.
    std::vector<Transform*> children;
    // One more start than nodes, so node i's children run from starts[i] up to starts[i + 1]. With
    // nodes 0 to 3, where node 1 has nodes 2 and 3 as its only children and those have none, the
    // starts are 0, 0, 2, 2, 2.
    std::vector<uint32_t> starts(m_SkeletonTransforms.size() + 1, 0);
    for (size_t i = 0; i < m_SkeletonTransforms.size(); ++i)
    {
        starts[i] = (uint32_t)children.size();
        Transform* bone = i == 0 ? nullptr : m_SkeletonTransforms[i];
        for (int k = 0; bone != nullptr && k < bone->GetChildrenCount(); ++k)
        {
            Transform* child = bone->GetChild(k);
            // Slot 0 is skipped because it stays null. Returning on a null or foreign child leaves
            // both member lists empty, as the clear at the top made them; the half-filled locals
            // are simply dropped.
            if (child == nullptr || std::find(m_SkeletonTransforms.begin() + 1, m_SkeletonTransforms.end(),
                                              child) == m_SkeletonTransforms.end())
                return;
            children.push_back(child);
        }
    }
    starts.back() = (uint32_t)children.size();
    m_SkeletonChildren = std::move(children);
    m_SkeletonChildStart = std::move(starts);
}

// The counterpart of BindSkeletonTransforms for an Animator without a transform hierarchy. It
// looks at the root's direct children only and pairs each with a skeleton node; a child that
// matches none is left out.
void Animator::BindExposedTransforms(Transform& root)
{
    const kinetra::Skeleton* skeleton =
        m_AvatarConstant != nullptr ? m_AvatarConstant->m_AvatarSkeleton : nullptr;
    const Avatar* avatar = m_Avatar.Dereference();
    const kinetra::StoredAvatarConstant* stored = avatar != nullptr ? avatar->GetStoredConstant() : nullptr;
    if (m_HasTransformHierarchy || skeleton == nullptr || stored == nullptr)
        return;
    const uint32_t names = std::min(stored->m_SkeletonNameIDArray.size(), skeleton->NodeCount());
    for (int i = 0; i < root.GetChildrenCount(); ++i)
    {
        Transform* child = root.GetChild(i);
        if (child == nullptr)
            continue;
        int32_t node = -1;
        const uint32_t name = kinetra::ComputeNameID(child->GetName());
        // The loop stops at the first equal name, so with duplicate names the lowest node is
        // taken.
        for (uint32_t k = 0; k < names && node == -1; ++k)
            if (stored->m_SkeletonNameIDArray[k] == name)
                node = (int32_t)k;
        // A skinned mesh sits where its root bone is.
        if (Velmo::GameObject* go = child->GetGameObjectPtr())
            if (auto* skin = static_cast<SkinnedMeshRenderer*>(
                    go->QueryComponentByClassID(SkinnedMeshRenderer::kClassID)))
                if (Mesh* mesh = skin->GetMesh())
                    if (mesh->GetRootBoneNameHash() != 0)
                    {
                        // A root bone found in the skeleton overrides the name match; one that is
                        // not found leaves it alone. A child named like node 4 whose mesh has node
                        // 2 as root bone is placed by node 2.
                        const int32_t bone =
                            kinetra::FindSkeletonNodeIndex(*skeleton, mesh->GetRootBoneNameHash());
                        if (bone != -1)
                            node = bone;
                    }
        if (node == -1)
            continue;
        m_ExposedTransforms.push_back({child, (uint32_t)node});
        if (!Object::HasEvent(child, &OnSkeletonTransformDestroyed, this))
            Object::AddEvent(child, &OnSkeletonTransformDestroyed, this);
    }
}

void Animator::ClearSkeletonTransforms()
{
    // The same transform may stand in several slots or lists but has one registration, so each
    // removal asks first. Null slots belong to transforms that were destroyed.
    for (Transform* t : m_SkeletonTransforms)
        if (t != nullptr && Object::HasEvent(t, &OnSkeletonTransformDestroyed, this))
            Object::RemoveEvent(t, &OnSkeletonTransformDestroyed, this);
    m_SkeletonTransforms.clear();
    m_SkeletonChildren.clear();
    m_SkeletonChildStart.clear();
    for (const ExposedTransform& e : m_ExposedTransforms)
        if (e.transform != nullptr && Object::HasEvent(e.transform, &OnSkeletonTransformDestroyed, this))
            Object::RemoveEvent(e.transform, &OnSkeletonTransformDestroyed, this);
    m_ExposedTransforms.clear();
    if (m_AvatarRoot != nullptr && Object::HasEvent(m_AvatarRoot, &OnSkeletonTransformDestroyed, this))
        Object::RemoveEvent(m_AvatarRoot, &OnSkeletonTransformDestroyed, this);
    // Resetting this makes the next GetAvatarRoot search the hierarchy again.
    m_AvatarRoot = nullptr;
}

// Copies the root's world placement into the avatar memory, channel by channel: bit 1 is position,
// 2 rotation, 8 scale. A mask of 3 updates position and rotation and keeps the stored scale; other
// bits do nothing.
void Animator::CopyTransformToAvatarX(int mask)
{
    Transform* transform = GetAvatarRoot();
    if (transform == nullptr || m_AvatarMemory == nullptr)
        return;
    kinetra::xform& x = m_AvatarMemory->m_AvatarX;
    if (mask & 1)
    {
        const Vector3f p = transform->GetPosition();
        x.t = {p.x, p.y, p.z, 0};
    }
    if (mask & 2)
    {
        const Quaternionf q = transform->GetRotation();
        x.q = {q.x, q.y, q.z, q.w};
    }
    if (mask & 8)
    {
        const Vector3f s = transform->GetLossyScale();
        x.s = {s.x, s.y, s.z, 1};
    }
}

// Rebuilds from scratch, in dependency order: avatar constant, avatar records, controller
// bindings, then the records sized by those bindings. An inactive object returns before anything
// is cleared. Later exits either leave the avatar records alone, so HasObjects is false, or clear
// everything after a failed allocation.
void Animator::CreateObjects()
{
    Velmo::GameObject* go = GetGameObjectPtr();
    if (go == nullptr || !go->IsActiveInHierarchy())
        return;
    ClearObjects();
    Transform* root = GetAvatarRoot();
    if (root == nullptr)
        return;

    Avatar* avatar = m_Avatar.Dereference();
    // Linked even when the avatar has no usable constant; ClearObjects unlinks it.
    if (avatar != nullptr)
        avatar->GetUsers().AddUser(m_AvatarLink);
    // The avatar's constant is borrowed: m_OwnsAvatarConstant stays false, so ClearObjects will
    // not destroy it. Only the default one made below is owned.
    if (avatar != nullptr && avatar->GetAvatarConstant() != nullptr)
        m_AvatarConstant = const_cast<kinetra::AvatarConstant*>(avatar->GetAvatarConstant());
    else
    {
        // Generic default avatar: no skeleton, no root-motion bone.
        m_AvatarConstant = kinetra::CreateAvatarConstant(nullptr, nullptr, nullptr, nullptr, nullptr, -1,
                                                         kinetra::xform(), m_Allocator);
        m_OwnsAvatarConstant = m_AvatarConstant != nullptr;
    }
    if (m_AvatarConstant == nullptr)
        return;
    m_AvatarMemory = kinetra::CreateAvatarMemory(*m_AvatarConstant, m_Allocator);
    m_AvatarInput = kinetra::CreateAvatarInput(*m_AvatarConstant, m_Allocator);
    m_AvatarWorkspace = kinetra::CreateAvatarWorkspace(*m_AvatarConstant, m_Allocator);
    m_AvatarOutput = kinetra::CreateAvatarOutput(*m_AvatarConstant, m_HasTransformHierarchy, m_Allocator);
    if (m_AvatarMemory == nullptr || m_AvatarInput == nullptr || m_AvatarWorkspace == nullptr ||
        m_AvatarOutput == nullptr)
    {
        ClearObjects();
        return;
    }
    // All three channels are taken now, since later transform messages bring only those that
    // changed.
    CopyTransformToAvatarX(1 | 2 | 8);

    RuntimeAnimatorController* controller = m_Controller.Dereference();
    if (controller == nullptr)
        return;
    controller->GetUsers().AddUser(m_ControllerLink);
    // The flag is never reset here, so a rebuild does not repeat the warning, and the first
    // humanoid clip found is enough to give it.
    if (m_AvatarConstant->m_Human == nullptr && !m_ToldHumanoidClipsWithoutHuman)
        for (InstanceID id : controller->GetAnimationClipIDs())
        {
            const AnimationClip* clip = PPtr<AnimationClip>::FromInstanceID(id).Dereference();
            if (clip == nullptr || clip->m_AnimationType != kAnimationClipHumanoid)
                continue;
            // A humanoid clip moves a human: without a humanoid avatar it
            // plays and nothing moves, which looks like a frozen model.
            char message[512];
            std::snprintf(
                message, sizeof(message),
                "Animator '%s': its controller '%s' plays the humanoid clip '%s' but the Animator has "
                "no humanoid avatar (m_Avatar); its curves move nothing.",
                GetName(), controller->GetName(), clip->GetName());
            LogMessage(message, 0, "", 0, kLogModeWarning, GetInstanceID(), 0);
            m_ToldHumanoidClipsWithoutHuman = true;
            break;
        }
    const kinetra::ControllerConstant* constant = controller->GetControllerConstant();
    const AnimationSetBindings* set = controller->GetAnimationSetBindings();
    if (constant == nullptr || set == nullptr || set->values == nullptr)
        return;
    m_ControllerConstant = constant;
    m_SetBindings = set;
    // The bindings decide the value layout. The controller memory, its workspace and the output
    // values are all created from the same valueConstant, so an index is valid in each of them.
    m_GenericBindings =
        CreateAnimatorGenericBindings(*set, *root, constant, m_AllowConstantClipSamplingOptimization,
                                      m_Allocator, m_AvatarConstant, m_HasTransformHierarchy);
    if (m_GenericBindings == nullptr || m_GenericBindings->valueConstant == nullptr)
    {
        ClearObjects();
        return;
    }
    const kinetra::ValueArrayConstant& values = *m_GenericBindings->valueConstant;
    // From here HasObjects is true, so a failure further down has to go through ClearObjects
    // rather than just return.
    m_AvatarMemory->m_ControllerMemory =
        kinetra::CreateControllerMemory(*constant, *m_AvatarConstant, values, m_Allocator);
    m_SetMemory = kinetra::CreateAnimationSetMemory(*set, false, m_Allocator);
    m_AvatarWorkspace->m_ControllerWorkspace =
        kinetra::CreateControllerWorkspace(*constant, *m_AvatarConstant, values, m_Allocator);
    m_AvatarOutput->m_DynamicValues = kinetra::CreateValueArray(values, m_Allocator);
    // Starts the output at the defaults, so it holds defined values before the first evaluation.
    if (m_GenericBindings->defaultValues != nullptr && m_AvatarOutput->m_DynamicValues != nullptr)
        kinetra::CopyValueArray(*m_GenericBindings->defaultValues, *m_AvatarOutput->m_DynamicValues);
    // One request slot for each controller layer.
    m_AvatarInput->m_LayerRequests =
        m_Allocator.ConstructArray<kinetra::StateJumpRequest>(constant->m_LayerArray.size());
    if (m_AvatarMemory->m_ControllerMemory == nullptr || m_SetMemory == nullptr ||
        m_AvatarWorkspace->m_ControllerWorkspace == nullptr || m_AvatarOutput->m_DynamicValues == nullptr ||
        m_GenericBindings->defaultValues == nullptr)
    {
        ClearObjects();
        return;
    }
    m_ClipConstants.clear();
    for (const AnimationSetClip& clip : set->clips)
        m_ClipConstants.push_back(clip.constant);
    // The order matters: BindSkeletonTransforms clears the exposed transforms and m_AvatarRoot
    // before it binds, so it has to come before the other two steps.
    BindSkeletonTransforms(*root);
    BindExposedTransforms(*root);
    m_AvatarRoot = root;
    if (!Object::HasEvent(root, &OnSkeletonTransformDestroyed, this))
        Object::AddEvent(root, &OnSkeletonTransformDestroyed, this);
    // The context stores raw pointers into m_ClipConstants and the skeleton value indices. Neither
    // vector may grow or be replaced while the context is in use; a change needs a rebuild.
    m_Context = {m_AvatarConstant,
                 constant,
                 set,
                 &values,
                 m_GenericBindings->defaultValues,
                 m_AvatarInput,
                 m_AvatarOutput,
                 m_AvatarMemory,
                 m_AvatarWorkspace,
                 m_SetMemory,
                 m_ClipConstants.data(),
                 m_GenericBindings->skeletonValueIndices.data(),
                 (uint32_t)m_GenericBindings->skeletonValueIndices.size()};
}

void Animator::ClearObjects()
{
    // Sent first, while the records still exist, so listeners run before any pointer goes stale.
    Object::InvokeEvent(this, 3);
    kinetra::DestroyAnimationSetMemory(m_SetMemory, m_Allocator);
    DestroyAnimatorGenericBindings(m_GenericBindings, m_Allocator);
    // The controller workspace hangs off the avatar workspace and has to be freed before its
    // holder; the controller memory below follows the same rule.
    if (m_AvatarWorkspace != nullptr)
        kinetra::DestroyControllerWorkspace(m_AvatarWorkspace->m_ControllerWorkspace, m_Allocator);
    kinetra::DestroyAvatarOutput(m_AvatarOutput, m_Allocator);
    kinetra::DestroyAvatarInput(m_AvatarInput, m_Allocator);
    if (m_AvatarMemory != nullptr)
        kinetra::DestroyControllerMemory(m_AvatarMemory->m_ControllerMemory, m_Allocator);
    kinetra::DestroyAvatarMemory(m_AvatarMemory, m_Allocator);
    kinetra::DestroyAvatarWorkspace(m_AvatarWorkspace, m_Allocator);
    // Done last among the records, as they were created from this constant. A borrowed constant is
    // only forgotten.
    if (m_OwnsAvatarConstant)
        kinetra::DestroyAvatarConstant(m_AvatarConstant, m_Allocator);
    m_OwnsAvatarConstant = false;
    m_AvatarConstant = nullptr;
    m_AvatarInput = nullptr;
    m_AvatarOutput = nullptr;
    m_AvatarMemory = nullptr;
    m_AvatarWorkspace = nullptr;
    m_ControllerConstant = nullptr;
    m_SetBindings = nullptr;
    m_SetMemory = nullptr;
    m_GenericBindings = nullptr;
    m_ClipConstants.clear();
    // Empties the context so that it keeps no pointers to the freed records.
    m_Context = kinetra::AnimatorEvaluationContext();
    m_ControllerLink.Clear();
    m_AvatarLink.Clear();
    ClearSkeletonTransforms();
}

// ---------------------------------------------------------------- parameters

int32_t Animator::StringToHash(const char* name)
{
    if (name == nullptr)
        return 0;
    // The cast only changes the sign of large hashes: 0xFFFFFFFF becomes -1, and FindParameter
    // casts it back to the same bits for the lookup.
    return (int32_t)kinetra::ComputeNameID(name, std::strlen(name));
}

namespace
{
// The parameter's position, or the failing status.
int FindParameter(const kinetra::ControllerConstant* controller, const AnimationSetBindings* set, int32_t id,
                  const kinetra::ValueConstant*& parameter)
{
    const kinetra::ValueArrayConstant* values = controller != nullptr ? controller->m_Values.Get() : nullptr;
    const int32_t index = kinetra::FindValueIndex(values, (uint32_t)id);
    if (index < 0)
        return kParameterMissing;
    // An entry other than -1 means a curve owns the parameter, so a write is refused. With entries
    // -1 and 3, parameter 0 can be written and parameter 1 cannot; parameter 2, past the end,
    // counts as free.
    if ((size_t)index < set->parameterCurves.size() && set->parameterCurves[(size_t)index] != -1)
        return kParameterDrivenByCurve;
    parameter = &values->m_ValueArray[(uint32_t)index];
    return kParameterSet;
}
} // namespace

int Animator::SetBoolOrTriggerValue(int32_t id, bool value)
{
    if (!HasObjects())
        return kParameterNoObjects;
    const kinetra::ValueConstant* parameter = nullptr;
    // FindParameter fills in the pointer only when it returns kParameterSet, so any other status
    // must leave before the pointer is used.
    if (int status = FindParameter(m_ControllerConstant, m_SetBindings, id, parameter);
        status != kParameterSet)
        return status;
    // Bools and triggers share storage and this check, so SetBool works on a trigger and
    // SetTrigger on a bool.
    if (parameter->m_Type != kinetra::kValueBool && parameter->m_Type != kinetra::kValueTrigger)
        return kParameterWrongType;
    kinetra::ValueArray* values = m_AvatarMemory->m_ControllerMemory->m_Values;
    // m_Index counts within the values of one type, not among all parameters: the fourth parameter
    // may be bool number 1. It is therefore checked against the bool array.
    if (values == nullptr || parameter->m_Index >= values->m_BoolValues.size())
        return kParameterMissing;
    values->m_BoolValues[parameter->m_Index] = value;
    return kParameterSet;
}

int Animator::SetIntegerValue(int32_t id, int32_t value)
{
    if (!HasObjects())
        return kParameterNoObjects;
    const kinetra::ValueConstant* parameter = nullptr;
    if (int status = FindParameter(m_ControllerConstant, m_SetBindings, id, parameter);
        status != kParameterSet)
        return status;
    // No conversion takes place: an integer write to a parameter of another type is refused and
    // changes nothing.
    if (parameter->m_Type != kinetra::kValueInt)
        return kParameterWrongType;
    kinetra::ValueArray* values = m_AvatarMemory->m_ControllerMemory->m_Values;
    if (values == nullptr || parameter->m_Index >= values->m_IntValues.size())
        return kParameterMissing;
    values->m_IntValues[parameter->m_Index] = value;
    return kParameterSet;
}

std::string Animator::ReportParameterError(Animator*, int status, const char* name)
{
    const char* format = nullptr;
    switch (status)
    {
    case kParameterWrongType:
        format = "Parameter type '%s' does not match.";
        break;
    case kParameterMissing:
        format = "Parameter '%s' does not exist.";
        break;
    case kParameterDrivenByCurve:
        format = "Parameter '%s' is controlled by a curve.";
        break;
    // Success and kParameterNoObjects end here and give an empty string.
    default:
        return std::string();
    }
    char message[512];
    // A name too long for the buffer is cut off, and a null name prints as empty.
    std::snprintf(message, sizeof(message), format, name != nullptr ? name : "");
    return message;
}

// ---------------------------------------------------------------- culling

void Animator::InitializeVisibilityCulling()
{
    Velmo::GameObject* go = GetGameObjectPtr();
    if (go == nullptr || !go->IsActiveInHierarchy())
        return;
    // Clearing first keeps a repeated call, such as after an added component, from listing and
    // registering the same renderers twice.
    ClearRendererList();
    // Only mode 1 follows the renderers. In the other modes the list stays empty and the Animator
    // counts as visible.
    if (m_CullingMode != 1)
    {
        m_Visible = true;
        return;
    }
    GatherRenderers(*go->GetTransform());
    // From the renderers alone: a visibility left from another culling mode
    // would animate an unseen Animator until a renderer next reports.
    m_Visible = AnyRendererVisible();
}

// Walks the whole subtree depth first, starting with the given transform's own object. Each
// renderer added is also registered, so the list and the registrations must be kept in step.
void Animator::GatherRenderers(Transform& transform)
{
    if (Velmo::GameObject* owner = transform.GetGameObjectPtr())
        if (auto* renderer = static_cast<Renderer*>(owner->QueryComponentByClassID(Renderer::kClassID)))
        {
            m_Renderers.push_back(renderer);
            Object::AddEvent(renderer, &Animator::OnRendererEvent, this);
        }
    for (int i = 0; i < transform.GetChildrenCount(); ++i)
        if (Transform* child = transform.GetChild(i))
            GatherRenderers(*child);
}

void Animator::ClearRendererList()
{
    for (Renderer* renderer : m_Renderers)
        Object::RemoveEvent(renderer, &Animator::OnRendererEvent, this);
    m_Renderers.clear();
}

bool Animator::AnyRendererVisible() const
{
    for (Renderer* renderer : m_Renderers)
        if (renderer->IsSeenByAnyCamera())
            return true;
    // An empty list also ends here, so in mode 1 an Animator with no renderers is not visible.
    return false;
}

void Animator::OnRendererEvent(void* userData, Object* sender, int kind)
{
    auto* self = static_cast<Animator*>(userData);
    // Kind 0 needs no search, as one seen renderer is enough. Kind 1 does, because another
    // renderer may still be in view.
    if (kind == 0)
        self->SetVisible(true);
    else if (kind == 1)
        self->SetVisible(self->AnyRendererVisible());
    else if (kind == 2)
    {
        auto it =
            std::find(self->m_Renderers.begin(), self->m_Renderers.end(), static_cast<Renderer*>(sender));
        // The last entry fills the gap, as order does not matter: A, B, C without A becomes C, B.
        // The sender must be out of the list before AnyRendererVisible runs, or it would be asked
        // too.
        if (it != self->m_Renderers.end())
        {
            *it = self->m_Renderers.back();
            self->m_Renderers.pop_back();
        }
        self->SetVisible(self->AnyRendererVisible());
    }
}

void Animator::OnTransformChanged(int mask)
{
    // Without objects there is nothing to update, and CreateObjects reads the full placement when
    // it builds them.
    if (HasObjects())
        CopyTransformToAvatarX(mask);
}

void Animator::OnComponentAdded(Object* component)
{
    // Any added renderer has the whole list gathered again, which also recomputes the visibility;
    // other components are ignored.
    if (component != nullptr && component->IsDerivedFrom(Renderer::kClassID))
        InitializeVisibilityCulling();
}

VELMO_CLASS_PREREGISTRATION(Animator, Animator::PreRegister(&Animator::InitializeClass, nullptr,
                                                            &Animator::CleanupClass))
