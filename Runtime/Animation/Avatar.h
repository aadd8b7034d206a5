#pragma once
// Avatar: the skeleton of an animated model and, for a humanoid, how it maps
// onto the human body. Its content is one stored avatar constant plus the
// texts of its name IDs. Avatars come from files: a constant whose indices
// do not fit its skeletons is refused with an error naming the avatar, and
// the avatar then serves as none. Animators that use the avatar are told
// when it loads again or goes ("OnDidModifyAvatar").
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Kinetra/Human.h"

#include <string>
#include <vector>

class Transform;

class Avatar : public NamedObject
{
    VELMO_DECLARE_OBJECT(Avatar, 90, NamedObject)
    VELMO_DECLARE_OBJECT_SERIALIZE()
public:
    Avatar(MemoryLabel label, ObjectCreationMode mode);
    ~Avatar() override;

    void AwakeAfterLoad(int awakeMode) override;
    void CheckConsistency() override;

    // The evaluation's view of the constant; null without one or when refused.
    const kinetra::AvatarConstant* GetAvatarConstant() const { return m_Runtime; }
    const kinetra::StoredAvatarConstant* GetStoredConstant() const { return m_Avatar; }
    bool IsHuman() const;
    UserList& GetUsers() { return m_Users; }
    std::string StringFromID(uint32_t id) const;

    uint32_t m_AvatarSize = 0;
    std::vector<NameIDText> m_TOS;

private:
    kinetra::StoredAvatarConstant* EnsureConstant();
    void Refuse(const std::string& reason);

    kinetra::memory::ChainedAllocator m_Allocator{4096};
    kinetra::StoredAvatarConstant* m_Avatar = nullptr;
    kinetra::AvatarConstant* m_Runtime = nullptr;
    UserList m_Users;
};

// ---- root search and path hashes ----
uint32_t ContinuePathHash(uint32_t parentState, const char* name);
Transform* FindChildByPathHash(Transform* parent, uint32_t parentState, uint32_t pathID, uint32_t* outState,
                               int startHint);
int CountMatchingSkeletonNodes(Transform* transform, const kinetra::Skeleton& skeleton, uint32_t node,
                               uint32_t state);
int CountMatchingChildNames(Transform* transform, uint32_t idCount, const uint32_t* ids);
void CollectTransformsDepthFirst(Transform* transform, std::vector<Transform*>& list);
// The Transform at or below start that best matches the skeleton; null when
// none scores.
Transform* FindAvatarRoot(const kinetra::Skeleton& skeleton, const uint32_t* nameIDs, uint32_t nameIDCount,
                          Transform* start, bool hasTransformHierarchy);
