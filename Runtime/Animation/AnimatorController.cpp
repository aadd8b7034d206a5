/*
 * Serializes controllers and keeps the animation set bindings made from them in step with their
 * clips and bases. Loading reads the constant into the controller's own allocator, checks it and
 * then builds the bindings. A later change message goes to the users first and then destroys the
 * bindings, which the next GetAnimationSetBindings call builds afresh. An override controller owns
 * no constant: each query resolves its base through GetBase, and its bindings combine the base's
 * constant with a clip list in which some IDs are swapped. Bindings are built right after
 * UpdateClipDependencies, so that changes to the clips in use come back as messages.
 */
#include "Runtime/Animation/AnimatorController.h"

#include "Runtime/Core/Logging.h"
#include "Runtime/Kinetra/KinetraBlob.h"
#include "Runtime/Objects/EngineClassList.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageIdentifier.h"
#include "Runtime/Serialization/TransferFunctions.h"
#include "Runtime/Serialization/TypeTree.h"

#include <algorithm>
#include <cstdio>

namespace
{
// 16 MiB. m_ControllerSize comes from the serialized data, where a damaged value could ask for
// nearly 4 GiB, so the reservation made from it stops here.
constexpr uint32_t kMaxReservedConstantSize = 16u << 20;
} // namespace

// ---------------------------------------------------------------- base

RuntimeAnimatorController::RuntimeAnimatorController(MemoryLabel label, ObjectCreationMode mode)
    : Super(label, mode), m_Users(this), m_Dependencies(this)
{
}

RuntimeAnimatorController::~RuntimeAnimatorController()
{
    // Goes out while the user list is still linked; once m_Users is cleared there is nobody left
    // to tell. The derived destructors have sent the same message earlier, while their bindings
    // still existed.
    NotifyUsers(kOnDidModifyAnimatorController);
    m_Dependencies.Clear();
    m_Users.Clear();
}

void RuntimeAnimatorController::UpdateClipDependencies()
{
    const std::vector<InstanceID> ids = GetDependencyClipIDs();
    // The list is built from nothing each time, so a clip that is no longer used stops sending its
    // changes here.
    m_Dependencies.Clear();
    m_Dependencies.Reserve(ids.size());
    // A clip that does not resolve gets no link, so its later arrival is noticed at the next
    // update and not through a message.
    for (InstanceID id : ids)
        if (AnimationClip* clip = PPtr<AnimationClip>::FromInstanceID(id).Dereference())
            m_Dependencies.AddUser(clip->GetUserList());
}

// ---------------------------------------------------------------- asset

AnimatorController::AnimatorController(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode) {}

AnimatorController::~AnimatorController()
{
    // Users drop their pointers into the constant and the bindings while
    // both are still there.
    NotifyUsers(kOnDidModifyAnimatorController);
    // The bindings live in m_Allocator, so they have to be destroyed before it is reset.
    DestroyAnimationSetBindings(m_Bindings, m_Allocator);
    m_Bindings = nullptr;
    // The constant is not destroyed by itself: its memory belongs to m_Allocator and goes with the
    // reset below.
    m_Controller = nullptr;
    m_Allocator.Reset();
}

namespace
{
void ForwardModifiedMotion(Object* receiver, int, MessageData&)
{
    // The cast is unchecked. It relies on InitializeClass installing this handler under
    // AnimatorController's own class ID.
    static_cast<AnimatorController*>(receiver)->OnClipChanged();
}

void OverrideBaseOrClipChanged(Object* receiver, int, MessageData&)
{
    // Unchecked as well; both registrations that use this handler name
    // AnimatorOverrideController's class ID.
    static_cast<AnimatorOverrideController*>(receiver)->OnBaseOrClipChanged();
}
} // namespace

void AnimatorController::InitializeClass()
{
    Velmo::GameObject::InstallMessageRegistry(kClassID, kOnDidModifyMotion, &ForwardModifiedMotion,
                                              kMessageParameterNone);
}

// Creates the constant on first use and hands out the same one afterwards, so a second read goes
// into the existing object. Transfer treats a null result as a failed read.
kinetra::ControllerConstant* AnimatorController::EnsureConstant()
{
    if (m_Controller == nullptr)
    {
        // The size is merely a hint for one reservation up front; 0 skips it.
        if (m_ControllerSize != 0)
            m_Allocator.Reserve(std::min(m_ControllerSize, kMaxReservedConstantSize));
        m_Controller = m_Allocator.Construct<kinetra::ControllerConstant>();
    }
    return m_Controller;
}

// Handles the constant in three ways: a type tree is described from a throwaway object, a PPtr
// remap passes the constant over, and other transfers work on the controller's own constant. The
// remaining fields go through every kind of transfer in the same order.
template <class TransferFunction> void AnimatorController::Transfer(TransferFunction& transfer)
{
    // True when the transfer type has a static IsRemapPPtrTransfer that can be called. The test is
    // whether the call compiles, not what it returns.
    constexpr bool kRemap = requires
    {
        TransferFunction::IsRemapPPtrTransfer();
    };
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    // Has to come before the constant, because EnsureConstant sizes its reservation from it.
    transfer.Transfer(m_ControllerSize, "m_ControllerSize");
    bool failed = false;
    if constexpr (TransferFunction::IsBuildingTypeTree())
    {
        // Describing the layout needs an object to walk through, but must not create a constant in
        // the controller or take memory from m_Allocator.
        kinetra::ControllerConstant temporary;
        kinetra::memory::ChainedAllocator scratch;
        kinetra::ScopedTransferAllocator scope(scratch);
        transfer.Transfer(temporary, "m_Controller");
    }
    else if constexpr (!kRemap)
    {
        kinetra::ControllerConstant* constant = EnsureConstant();
        kinetra::ScopedTransferAllocator scope(m_Allocator);
        // Drops a failure still pending from an earlier transfer, so that the one taken after the
        // read belongs to this constant.
        kinetra::TakeTransferFailure();
        if (constant != nullptr)
            transfer.Transfer(*constant, "m_Controller");
        else
        {
            // The field is transferred even with nowhere to keep it; otherwise a reader would
            // stand at the wrong place for m_TOS and the clips.
            kinetra::ControllerConstant temporary;
            transfer.Transfer(temporary, "m_Controller");
        }
        // The failure is taken before the null test, so the short circuit cannot leave it pending
        // for the next object.
        failed = kinetra::TakeTransferFailure() || constant == nullptr;
    }
    transfer.Transfer(m_TOS, "m_TOS");
    transfer.Transfer(m_AnimationClips, "m_AnimationClips");
    transfer.Align();
    if constexpr (TransferFunction::IsReading())
    {
        // Ascending IDs; of two texts for one ID the first read stays.
        std::stable_sort(m_TOS.begin(), m_TOS.end(),
                         [](const NameIDText& a, const NameIDText& b) { return a.first < b.first; });
        m_TOS.erase(std::unique(m_TOS.begin(), m_TOS.end(),
                                [](const NameIDText& a, const NameIDText& b) { return a.first == b.first; }),
                    m_TOS.end());
        // Preset for a failed read, where the validation below is skipped by the short circuit;
        // otherwise the validation supplies the text.
        std::string reason = failed ? "it could not be read" : "";
        // Runs only while no bindings exist, since they depend on the constant and share its
        // allocator, which the failure path resets. The clip count is passed along so that the
        // constant can be checked against the clip list.
        if (m_Controller != nullptr && m_Bindings == nullptr &&
            (failed ||
             !kinetra::ValidateControllerConstant(*m_Controller, reason, (uint32_t)m_AnimationClips.size())))
        {
            char message[512];
            std::snprintf(
                message, sizeof(message),
                "AnimatorController '%s': the controller constant (m_Controller) is damaged: %s. The "
                "controller plays nothing.",
                GetName(), reason.c_str());
            LogMessage(message, 0, "", 0, kLogModeError, GetInstanceID(), 0);
            // A null constant is how the controller plays nothing: AwakeAfterLoad and
            // GetAnimationSetBindings then build no bindings. With the size at 0 a later
            // EnsureConstant reserves nothing for the rejected data.
            m_Controller = nullptr;
            m_ControllerSize = 0;
            m_Allocator.Reset();
        }
    }
}

VELMO_IMPLEMENT_OBJECT_SERIALIZE(AnimatorController)

void AnimatorController::AwakeAfterLoad(int)
{
    // Bindings that exist are kept if the object awakes again.
    if (m_Bindings != nullptr || m_Controller == nullptr)
        return;
    UpdateClipDependencies();
    m_Bindings = CreateAnimationSetBindings(m_Controller, m_AnimationClips, m_Allocator);
}

void AnimatorController::OnClipChanged()
{
    // Override controllers based on this one are among the users through their m_BaseLink, so they
    // drop the bindings they made from the same constant.
    NotifyUsers(kOnDidModifyAnimatorController);
    // The bindings point at the clips' constants; a clip that changed or
    // is going away may have freed its own. They are built again, from the
    // clips then alive, when next asked for.
    DestroyAnimationSetBindings(m_Bindings, m_Allocator);
    // m_Allocator is not reset here, because the constant lives in it and stays valid.
    m_Bindings = nullptr;
}

const AnimationSetBindings* AnimatorController::GetAnimationSetBindings()
{
    if (m_Bindings == nullptr && m_Controller != nullptr)
    {
        UpdateClipDependencies();
        m_Bindings = CreateAnimationSetBindings(m_Controller, m_AnimationClips, m_Allocator);
    }
    return m_Bindings;
}

std::vector<InstanceID> AnimatorController::GetAnimationClipIDs()
{
    std::vector<InstanceID> ids;
    // The IDs keep the order and length of m_AnimationClips, including clips that do not resolve,
    // so an index into one list fits the other.
    ids.reserve(m_AnimationClips.size());
    for (const PPtr<AnimationClip>& clip : m_AnimationClips)
        ids.push_back(clip.GetInstanceID());
    return ids;
}

std::string AnimatorController::StringFromID(uint32_t id)
{
    // Relies on the ascending order made in Transfer. With IDs 3, 7 and 9, a search for 7 finds
    // its entry, while 8 lands on 9, fails the comparison and gives an empty string.
    auto at = std::lower_bound(m_TOS.begin(), m_TOS.end(), id,
                               [](const NameIDText& entry, uint32_t key) { return entry.first < key; });
    return at != m_TOS.end() && at->first == id ? at->second : std::string();
}

// ---------------------------------------------------------------- override

AnimatorOverrideController::AnimatorOverrideController(MemoryLabel label, ObjectCreationMode mode)
    : Super(label, mode), m_Allocator(label), m_BaseLink(this)
{
}

AnimatorOverrideController::~AnimatorOverrideController()
{
    NotifyUsers(kOnDidModifyAnimatorController);
    // A virtual call in a destructor runs this class's version, whatever a subclass overrides.
    ClearAnimationSetBindings();
    // Takes this object out of the base's user list, so the base does not send messages to a
    // destroyed controller.
    m_BaseLink.Clear();
}

void AnimatorOverrideController::InitializeClass()
{
    // Both messages share a handler, since a changed base and a changed clip make the bindings
    // stale in the same way.
    Velmo::GameObject::InstallMessageRegistry(kClassID, kOnDidModifyAnimatorController,
                                              &OverrideBaseOrClipChanged, kMessageParameterNone);
    Velmo::GameObject::InstallMessageRegistry(kClassID, kOnDidModifyMotion, &OverrideBaseOrClipChanged,
                                              kMessageParameterNone);
}

template <class TransferFunction> void AnimatorOverrideController::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Controller, "m_Controller");
    transfer.Transfer(m_Clips, "m_Clips");
}

VELMO_IMPLEMENT_OBJECT_SERIALIZE(AnimatorOverrideController)

RuntimeAnimatorController* AnimatorOverrideController::GetBase()
{
    RuntimeAnimatorController* base = m_Controller.Dereference();
    // A chain of override controllers that leads back into itself has no
    // controller at its end: it reads as no base.
    std::vector<const Object*> visited{this};
    // Walks the chain to its end and looks each controller up among those already met. For A to B
    // to C to B, the second B is found although the loop does not lead through A, where the walk
    // began.
    for (RuntimeAnimatorController* at = base; at != nullptr;)
    {
        if (std::find(visited.begin(), visited.end(), at) != visited.end())
        {
            if (!m_ReportedLoop)
            {
                m_ReportedLoop = true;
                char message[512];
                std::snprintf(message, sizeof(message),
                              "AnimatorOverrideController '%s': its chain of base controllers leads back to "
                              "itself (m_Controller); it plays nothing.",
                              GetName());
                LogMessage(message, 0, "", 0, kLogModeError, GetInstanceID(), 0);
            }
            return nullptr;
        }
        visited.push_back(at);
        AnimatorOverrideController* next = ObjectCast<AnimatorOverrideController>(at);
        // The cast gives null for a controller that is not an override controller, which ends the
        // chain.
        at = next != nullptr ? next->m_Controller.Dereference() : nullptr;
    }
    // The direct base is returned, not the end of the chain, so the overrides of each controller
    // in between still apply.
    return base;
}

const kinetra::ControllerConstant* AnimatorOverrideController::GetControllerConstant()
{
    RuntimeAnimatorController* base = GetBase();
    return base != nullptr ? base->GetControllerConstant() : nullptr;
}

const AnimationSetBindings* AnimatorOverrideController::GetAnimationSetBindings()
{
    // A build without a usable base leaves m_Bindings null, so the next call tries again.
    if (m_Bindings == nullptr)
        BuildAnimationSetBindings();
    return m_Bindings;
}

std::vector<InstanceID> AnimatorOverrideController::GetBaseClipIDs()
{
    RuntimeAnimatorController* base = GetBase();
    return base != nullptr ? base->GetAnimationClipIDs() : std::vector<InstanceID>();
}

std::vector<InstanceID> AnimatorOverrideController::ApplyOverrides(bool onlyLiveClips)
{
    // Replacing IDs in place keeps the order and count of the base's clips, so the clip indices in
    // the base's constant still fit.
    std::vector<InstanceID> ids = GetBaseClipIDs();
    for (InstanceID& id : ids)
    {
        // The first pair whose original matches decides; later pairs for the same clip have no
        // effect.
        auto pair = std::find_if(m_Clips.begin(), m_Clips.end(),
                                 [id](const AnimationClipOverride& o)
                                 { return o.m_OriginalClip.GetInstanceID() == id; });
        if (pair == m_Clips.end())
            continue;
        // With base clips 10 and 11 and a pair from 11 to 20, the result is 10, 20. If 20 does not
        // resolve, onlyLiveClips keeps 10, 11, while without it the ID 20 is still put in.
        if (!onlyLiveClips || pair->m_OverrideClip.Dereference() != nullptr)
            id = pair->m_OverrideClip.GetInstanceID();
    }
    return ids;
}

std::vector<InstanceID> AnimatorOverrideController::GetAnimationClipIDs()
{
    return ApplyOverrides(true);
}

std::vector<InstanceID> AnimatorOverrideController::GetDependencyClipIDs()
{
    return ApplyOverrides(false);
}

std::string AnimatorOverrideController::StringFromID(uint32_t id)
{
    RuntimeAnimatorController* base = GetBase();
    return base != nullptr ? base->StringFromID(id) : std::string();
}

void AnimatorOverrideController::BuildAnimationSetBindings()
{
    // Frees the old bindings first; the assignment at the end would otherwise lose the sole
    // pointer to them.
    ClearAnimationSetBindings();
    RuntimeAnimatorController* base = GetBase();
    const kinetra::ControllerConstant* constant = base != nullptr ? base->GetControllerConstant() : nullptr;
    if (constant == nullptr)
    {
        m_Clips.clear();
        m_Clips.shrink_to_fit();
        return;
    }
    UpdateClipDependencies();
    std::vector<PPtr<AnimationClip>> clips;
    for (InstanceID id : GetAnimationClipIDs())
        clips.push_back(PPtr<AnimationClip>::FromInstanceID(id));
    // The constant still belongs to the base. This controller learns that it is going away through
    // the message sent along m_BaseLink.
    m_Bindings = CreateAnimationSetBindings(constant, clips, m_Allocator);
}

void AnimatorOverrideController::ClearAnimationSetBindings()
{
    if (m_Bindings != nullptr)
        DestroyAnimationSetBindings(m_Bindings, m_Allocator);
    m_Bindings = nullptr;
}

void AnimatorOverrideController::OnBaseOrClipChanged()
{
    // A chain of bases that loops would pass the message round for ever.
    if (m_Notifying)
        return;
    m_Notifying = true;
    // Users first: they hold pointers into the bindings about to go.
    NotifyUsers(kOnDidModifyAnimatorController);
    ClearAnimationSetBindings();
    // Without this the controller would ignore each later change.
    m_Notifying = false;
}

void AnimatorOverrideController::AwakeAfterLoad(int)
{
    // Linking to the direct base is enough: an override controller in between passes the message
    // on to its own users.
    if (RuntimeAnimatorController* base = GetBase())
        base->GetUsers().AddUser(m_BaseLink);
    else
        m_BaseLink.Clear();
    // A load may have replaced the base or the clip pairs, so users and bindings from before are
    // stale. New bindings wait for the first request.
    OnBaseOrClipChanged();
}

VELMO_CLASS_PREREGISTRATION(RuntimeAnimatorController, RuntimeAnimatorController::PreRegister())
VELMO_CLASS_PREREGISTRATION(AnimatorController,
                            AnimatorController::PreRegister(&AnimatorController::InitializeClass))
VELMO_CLASS_PREREGISTRATION(AnimatorOverrideController, AnimatorOverrideController::PreRegister(
                                                            &AnimatorOverrideController::InitializeClass))
