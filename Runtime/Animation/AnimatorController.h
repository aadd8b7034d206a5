#pragma once
// Controllers an Animator plays. RuntimeAnimatorController is the abstract
// base Animators see: a controller constant (layers, state machines,
// parameters), the animation set bindings of its clips, its clip list and
// the texts of its name IDs. AnimatorController is the asset loaded from
// files; AnimatorOverrideController plays another controller's constant with
// some clips swapped.
//
// Changes travel outwards through user lists: a clip that changes tells the
// controllers that depend on it ("OnDidModifyMotion"), a controller that
// changes or dies tells its Animators and override controllers
// ("OnDidModifyAnimatorController"), which drop what they built from it.
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationSetBindings.h"
#include "Runtime/Kinetra/ControllerConstant.h"
#include "Runtime/Kinetra/KinetraMemory.h"
#include "Runtime/Objects/NamedObject.h"
#include "Runtime/Objects/UserList.h"

#include <string>
#include <vector>

class RuntimeAnimatorController : public NamedObject
{
    VELMO_DECLARE_ABSTRACT_OBJECT(RuntimeAnimatorController, 93, NamedObject)
public:
    RuntimeAnimatorController(MemoryLabel label, ObjectCreationMode mode);
    ~RuntimeAnimatorController() override;

    virtual const kinetra::ControllerConstant* GetControllerConstant() = 0;
    virtual const AnimationSetBindings* GetAnimationSetBindings() = 0;
    virtual std::vector<InstanceID> GetAnimationClipIDs() = 0;
    virtual std::string StringFromID(uint32_t id) = 0;
    // Links the dependency list to the clips whose changes concern this
    // controller.
    void UpdateClipDependencies();
    virtual std::vector<InstanceID> GetDependencyClipIDs() = 0;

    void NotifyUsers(const ScriptMessageId& message) { m_Users.SendMessage(message); }
    UserList& GetUsers() { return m_Users; }
    UserList& GetDependencies() { return m_Dependencies; }

protected:
    UserList m_Users;
    UserList m_Dependencies;
};

// Text of one name ID of the constant.
struct NameIDText
{
    uint32_t first = 0;
    std::string second;

    static const char* GetTypeString() { return "pair"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(first, "first");
        transfer.Transfer(second, "second");
    }
};

class AnimatorController : public RuntimeAnimatorController
{
    VELMO_DECLARE_OBJECT(AnimatorController, 91, RuntimeAnimatorController)
    VELMO_DECLARE_OBJECT_SERIALIZE()
public:
    AnimatorController(MemoryLabel label, ObjectCreationMode mode);
    ~AnimatorController() override;
    static void InitializeClass();

    void AwakeAfterLoad(int awakeMode) override;

    const kinetra::ControllerConstant* GetControllerConstant() override { return m_Controller; }
    // Built again after a clip changed (see OnClipChanged).
    const AnimationSetBindings* GetAnimationSetBindings() override;
    // A clip of the controller changed or is going away: users drop what
    // they built, then the bindings go.
    void OnClipChanged();
    std::vector<InstanceID> GetAnimationClipIDs() override;
    std::string StringFromID(uint32_t id) override;
    std::vector<InstanceID> GetDependencyClipIDs() override { return GetAnimationClipIDs(); }

    std::vector<PPtr<AnimationClip>> m_AnimationClips;
    uint32_t m_ControllerSize = 0;
    // Ascending IDs, one text each (the first read wins).
    std::vector<NameIDText> m_TOS;

private:
    kinetra::ControllerConstant* EnsureConstant();

    kinetra::memory::ChainedAllocator m_Allocator{4096};
    kinetra::ControllerConstant* m_Controller = nullptr;
    AnimationSetBindings* m_Bindings = nullptr;
};

struct AnimationClipOverride
{
    PPtr<AnimationClip> m_OriginalClip;
    PPtr<AnimationClip> m_OverrideClip;

    static const char* GetTypeString() { return "AnimationClipOverride"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_OriginalClip, "m_OriginalClip");
        transfer.Transfer(m_OverrideClip, "m_OverrideClip");
    }
};

class AnimatorOverrideController : public RuntimeAnimatorController
{
    VELMO_DECLARE_OBJECT(AnimatorOverrideController, 221, RuntimeAnimatorController)
    VELMO_DECLARE_OBJECT_SERIALIZE()
public:
    AnimatorOverrideController(MemoryLabel label, ObjectCreationMode mode);
    ~AnimatorOverrideController() override;
    static void InitializeClass();

    void AwakeAfterLoad(int awakeMode) override;

    const kinetra::ControllerConstant* GetControllerConstant() override;
    const AnimationSetBindings* GetAnimationSetBindings() override;
    std::vector<InstanceID> GetAnimationClipIDs() override;
    std::string StringFromID(uint32_t id) override;
    std::vector<InstanceID> GetDependencyClipIDs() override;

    virtual void BuildAnimationSetBindings();
    virtual void ClearAnimationSetBindings();
    // The base, or null when it does not resolve or its chain of bases leads
    // back into itself (logged once per override controller).
    RuntimeAnimatorController* GetBase();
    std::vector<InstanceID> GetBaseClipIDs();
    // Tells the users, then drops the bindings (a change of base or clip).
    void OnBaseOrClipChanged();

    PPtr<RuntimeAnimatorController> m_Controller;
    std::vector<AnimationClipOverride> m_Clips;

private:
    std::vector<InstanceID> ApplyOverrides(bool onlyLiveClips);

    AnimationSetBindings* m_Bindings = nullptr;
    kinetra::memory::KinetraAllocator m_Allocator;
    UserListNode m_BaseLink;
    bool m_ReportedLoop = false;
    bool m_Notifying = false;
};
