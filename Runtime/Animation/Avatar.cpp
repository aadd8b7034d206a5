#include "Runtime/Animation/Avatar.h"

#include "Runtime/Core/Logging.h"
#include "Runtime/Kinetra/AvatarRecords.h"
#include "Runtime/Kinetra/NameID.h"
#include "Runtime/Objects/EngineClassList.h"
#include "Runtime/Objects/MessageIdentifier.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Serialization/TransferFunctions.h"
#include "Runtime/Serialization/TypeTree.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace
{
constexpr uint32_t kMaxReservedAvatarSize = 16u << 20;
} // namespace

Avatar::Avatar(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode), m_Users(this) {}

Avatar::~Avatar()
{
    // Users drop their pointers into the constant while it is still there.
    m_Users.SendMessage(kOnDidModifyAvatar);
    m_Users.Clear();
    m_Runtime = nullptr;
    m_Avatar = nullptr;
    m_Allocator.Reset();
}

kinetra::StoredAvatarConstant* Avatar::EnsureConstant()
{
    if (m_Avatar == nullptr)
    {
        if (m_AvatarSize != 0)
            m_Allocator.Reserve(std::min(m_AvatarSize, kMaxReservedAvatarSize));
        m_Avatar = m_Allocator.Construct<kinetra::StoredAvatarConstant>();
    }
    return m_Avatar;
}

void Avatar::Refuse(const std::string& reason)
{
    char message[640];
    std::snprintf(message, sizeof(message),
                  "Avatar '%s': the avatar constant (m_Avatar) is refused: %s. Animators use no avatar.",
                  GetName(), reason.c_str());
    LogMessage(message, 0, "", 0, kLogModeError, GetInstanceID(), 0);
    // Users drop their pointers before the memory goes.
    m_Users.SendMessage(kOnDidModifyAvatar);
    m_Runtime = nullptr;
    m_Avatar = nullptr;
    m_AvatarSize = 0;
    m_Allocator.Reset();
}

template <class TransferFunction> void Avatar::Transfer(TransferFunction& transfer)
{
    constexpr bool kRemap = requires
    {
        TransferFunction::IsRemapPPtrTransfer();
    };
    Super::Transfer(transfer);
    transfer.Transfer(m_AvatarSize, "m_AvatarSize");
    bool failed = false;
    if constexpr (TransferFunction::IsBuildingTypeTree())
    {
        kinetra::StoredAvatarConstant temporary;
        kinetra::memory::ChainedAllocator scratch;
        kinetra::ScopedTransferAllocator scope(scratch);
        transfer.Transfer(temporary, "m_Avatar");
    }
    else if constexpr (!kRemap)
    {
        if constexpr (TransferFunction::IsReading())
            if (m_Runtime != nullptr)
            {
                // Read again: users let go of the constant being replaced.
                m_Users.SendMessage(kOnDidModifyAvatar);
                m_Runtime = nullptr;
            }
        kinetra::StoredAvatarConstant* constant = EnsureConstant();
        kinetra::ScopedTransferAllocator scope(m_Allocator);
        kinetra::TakeTransferFailure();
        if (constant != nullptr)
            transfer.Transfer(*constant, "m_Avatar");
        else
        {
            kinetra::StoredAvatarConstant temporary;
            transfer.Transfer(temporary, "m_Avatar");
        }
        failed = kinetra::TakeTransferFailure() || constant == nullptr;
    }
    transfer.Transfer(m_TOS, "m_TOS");
    if constexpr (TransferFunction::IsReading())
    {
        std::stable_sort(m_TOS.begin(), m_TOS.end(),
                         [](const NameIDText& a, const NameIDText& b) { return a.first < b.first; });
        m_TOS.erase(std::unique(m_TOS.begin(), m_TOS.end(),
                                [](const NameIDText& a, const NameIDText& b) { return a.first == b.first; }),
                    m_TOS.end());
        if (m_Avatar != nullptr)
        {
            std::string reason = failed ? "it could not be read" : "";
            if (!failed)
                kinetra::MakeHumanIndexArrayConsistent(*m_Avatar, m_Allocator);
            if (failed || !kinetra::ValidateStoredAvatarConstant(*m_Avatar, reason))
                Refuse(reason);
            else
            {
                m_Runtime = kinetra::CreateAvatarConstantFromStored(*m_Avatar, m_Allocator);
                if (m_Runtime == nullptr)
                    Refuse("its evaluation records could not be allocated");
            }
        }
    }
}

VELMO_IMPLEMENT_OBJECT_SERIALIZE(Avatar)

void Avatar::AwakeAfterLoad(int)
{
    m_Users.SendMessage(kOnDidModifyAvatar);
}

void Avatar::CheckConsistency()
{
    // Reading already rebuilt the index array when it did not fit.
    if (m_Avatar != nullptr && m_Runtime != nullptr)
        kinetra::MakeHumanIndexArrayConsistent(*m_Avatar, m_Allocator);
}

bool Avatar::IsHuman() const
{
    return m_Runtime != nullptr && kinetra::IsHumanAvatar(*m_Runtime);
}

std::string Avatar::StringFromID(uint32_t id) const
{
    auto found = std::lower_bound(m_TOS.begin(), m_TOS.end(), id,
                                  [](const NameIDText& a, uint32_t v) { return a.first < v; });
    return found != m_TOS.end() && found->first == id ? found->second : std::string();
}

VELMO_CLASS_PREREGISTRATION(Avatar, Avatar::PreRegister())

// ---------------------------------------------------------------- root search

uint32_t ContinuePathHash(uint32_t state, const char* name)
{
    if (state != 0xFFFFFFFFu)
        state = kinetra::ContinueNameIDState(state, "/", 1);
    return kinetra::ContinueNameIDState(state, name, std::strlen(name));
}

Transform* FindChildByPathHash(Transform* parent, uint32_t state, uint32_t pathID, uint32_t* outState,
                               int hint)
{
    const int c = parent->GetChildrenCount();
    if (c <= 0)
        return nullptr;
    for (int i = 0; i < c; ++i)
    {
        Transform* child = parent->GetChild((int)(((unsigned)hint + (unsigned)i) % (unsigned)c));
        if (child == nullptr)
            continue;
        const uint32_t t = ContinuePathHash(state, child->GetName());
        if (~t == pathID)
        {
            *outState = t;
            return child;
        }
    }
    return nullptr;
}

int CountMatchingSkeletonNodes(Transform* transform, const kinetra::Skeleton& skeleton, uint32_t node,
                               uint32_t state)
{
    int matches = 0, found = 0;
    const uint32_t n = std::min(skeleton.m_Node.size(), skeleton.m_ID.size());
    for (uint32_t j = node; j < n; ++j)
    {
        if (skeleton.m_Node[j].m_ParentId != (int32_t)node)
            continue;
        uint32_t t = 0xFFFFFFFFu;
        Transform* child = FindChildByPathHash(transform, state, skeleton.m_ID[j], &t, found);
        if (child != nullptr)
        {
            matches += CountMatchingSkeletonNodes(child, skeleton, j, t) + 1;
            ++found;
        }
    }
    return matches;
}

int CountMatchingChildNames(Transform* transform, uint32_t idCount, const uint32_t* ids)
{
    int total = 0;
    for (int i = 0; i < transform->GetChildrenCount(); ++i)
    {
        Transform* child = transform->GetChild(i);
        if (child == nullptr)
            continue;
        const uint32_t id = kinetra::ComputeNameID(child->GetName());
        for (uint32_t k = 0; k < idCount; ++k)
            total += ids[k] == id ? 1 : 0;
    }
    return total;
}

void CollectTransformsDepthFirst(Transform* transform, std::vector<Transform*>& list)
{
    list.push_back(transform);
    for (int i = 0; i < transform->GetChildrenCount(); ++i)
        if (Transform* child = transform->GetChild(i))
            CollectTransformsDepthFirst(child, list);
}

Transform* FindAvatarRoot(const kinetra::Skeleton& skeleton, const uint32_t* nameIDs, uint32_t nameIDCount,
                          Transform* start, bool hasTransformHierarchy)
{
    if (start == nullptr)
        return nullptr;
    std::vector<Transform*> list;
    list.reserve(2 * (size_t)skeleton.NodeCount());
    CollectTransformsDepthFirst(start, list);
    const int N = (int)list.size();
    Transform* best = nullptr;
    int bestScore = 0;
    for (int i = 0; i < N; ++i)
    {
        const int score = hasTransformHierarchy
                              ? CountMatchingSkeletonNodes(list[(size_t)i], skeleton, 0, 0xFFFFFFFFu)
                              : CountMatchingChildNames(list[(size_t)i], nameIDCount, nameIDs);
        if (score > bestScore)
        {
            best = list[(size_t)i];
            bestScore = score;
        }
        if (bestScore >= N - 1 - i)
            break;
    }
    return best;
}
