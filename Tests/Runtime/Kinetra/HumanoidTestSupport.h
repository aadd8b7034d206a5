#pragma once
// A small humanoid built in code: a human skeleton (root, hips, legs,
// spine, chest, neck, head, shoulders, arms), its rest pose and the human
// record mapping the bones, with a choice of joint-frame type, of
// proportions and of bones left out.
#include "Runtime/Kinetra/AvatarRecords.h"
#include "Runtime/Kinetra/Human.h"
#include "Runtime/Kinetra/KinetraMath.h"
#include "Tests/Runtime/Kinetra/KinetraTestSupport.h"

#include <cmath>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace kinetra_test
{
struct TestBone
{
    const char* name;
    const char* parent; // null: the root node
    float x, y, z;
    uint32_t bone;
};

inline std::vector<TestBone> HumanBones(float legs = 1, float arms = 1)
{
    return {{"Hips", nullptr, 0, 1.0f * legs, 0, kHips},
            {"LeftUpperLeg", "Hips", 0, -0.05f, 0.1f, kLeftUpperLeg},
            {"LeftLowerLeg", "LeftUpperLeg", 0, -0.45f * legs, 0, kLeftLowerLeg},
            {"LeftFoot", "LeftLowerLeg", 0, -0.42f * legs, 0, kLeftFoot},
            {"RightUpperLeg", "Hips", 0, -0.05f, -0.1f, kRightUpperLeg},
            {"RightLowerLeg", "RightUpperLeg", 0, -0.45f * legs, 0, kRightLowerLeg},
            {"RightFoot", "RightLowerLeg", 0, -0.42f * legs, 0, kRightFoot},
            {"Spine", "Hips", 0, 0.15f, 0, kSpine},
            {"Chest", "Spine", 0, 0.2f, 0, kChest},
            {"Neck", "Chest", 0, 0.2f, 0, kNeck},
            {"Head", "Neck", 0, 0.1f, 0, kHead},
            {"LeftShoulder", "Chest", 0, 0.18f, 0.05f, kLeftShoulder},
            {"LeftUpperArm", "LeftShoulder", 0, 0, 0.13f, kLeftUpperArm},
            {"LeftLowerArm", "LeftUpperArm", 0, -0.3f * arms, 0, kLeftLowerArm},
            {"LeftHand", "LeftLowerArm", 0, -0.27f * arms, 0, kLeftHand},
            {"RightShoulder", "Chest", 0, 0.18f, -0.05f, kRightShoulder},
            {"RightUpperArm", "RightShoulder", 0, 0, -0.13f, kRightUpperArm},
            {"RightLowerArm", "RightUpperArm", 0, -0.3f * arms, 0, kRightLowerArm},
            {"RightHand", "RightLowerArm", 0, -0.27f * arms, 0, kRightHand}};
}

struct TestHuman
{
    Blob blob;
    Human* human = nullptr;
    Skeleton* skeleton = nullptr;
    SkeletonPose* rest = nullptr;
    std::map<std::string, int32_t> node;
};

// Joint frames of the given type on every node but the root and the hips;
// limits +-limit on x, y and z. Bones named in `without` are left out (their
// children hang from the bone's parent).
inline void BuildTestHuman(TestHuman& t, uint32_t type = 1, float limit = 1.0f,
                           const std::vector<TestBone>& bones = HumanBones(),
                           const std::set<std::string>& without = {})
{
    std::vector<SkeletonNode> nodes{SkeletonNode()};
    std::vector<uint32_t> ids{0};
    std::vector<Axes> axes;
    std::vector<xform> pose{xform()};
    std::map<std::string, std::string> parentOf, pathOf;
    std::map<std::string, float4> offset;
    for (const TestBone& b : bones)
    {
        std::string parent = b.parent != nullptr ? b.parent : "";
        float4 o = {b.x, b.y, b.z, 0};
        while (without.count(parent) != 0)
        {
            o = o + offset[parent];
            parent = parentOf[parent];
        }
        parentOf[b.name] = parent;
        offset[b.name] = o;
        if (without.count(b.name) != 0)
            continue;
        SkeletonNode n;
        n.m_ParentId = parent.empty() ? 0 : t.node[parent];
        if (std::string(b.name) != "Hips")
        {
            Axes a;
            a.m_Type = type;
            a.m_Limit.m_Min = {-limit, -limit, -limit, 0};
            a.m_Limit.m_Max = {limit, limit, limit, 0};
            a.m_Length = 0;
            axes.push_back(a);
            n.m_AxesId = (int32_t)axes.size() - 1;
        }
        t.node[b.name] = (int32_t)nodes.size();
        nodes.push_back(n);
        // Path IDs: the names from below the root joined by "/".
        pathOf[b.name] = parent.empty() ? std::string(b.name) : pathOf[parent] + "/" + b.name;
        ids.push_back(ComputeNameID(pathOf[b.name].c_str()));
        xform x;
        x.t = o;
        pose.push_back(x);
    }
    t.skeleton = t.blob.New<Skeleton>();
    t.blob.Fill(t.skeleton->m_Node, nodes);
    t.blob.Fill(t.skeleton->m_ID, ids);
    t.blob.Fill(t.skeleton->m_AxesArray, axes);
    t.rest = t.blob.New<SkeletonPose>();
    t.blob.Fill(t.rest->m_X, pose);
    t.human = t.blob.New<Human>();
    t.human->m_Skeleton.Set(t.skeleton);
    t.human->m_SkeletonPose.Set(t.rest);
    for (const TestBone& b : bones)
        if (without.count(b.name) == 0)
            t.human->m_HumanBoneIndex[b.bone] = t.node[b.name];
    // Facing +x with the left side at +z: the rest body turned a quarter
    // about y from the human's forward +z.
    t.human->m_RootX.q = {0, 0.70710678f, 0, 0.70710678f};
}

// The avatar constant of a test human: the model skeleton is the human one.
inline StoredAvatarConstant* MakeStoredAvatar(TestHuman& t)
{
    StoredAvatarConstant* c = t.blob.New<StoredAvatarConstant>();
    c->m_AvatarSkeleton.Set(t.skeleton);
    c->m_AvatarSkeletonPose.Set(t.rest);
    c->m_DefaultPose.Set(t.rest);
    c->m_Human.Set(t.human);
    std::vector<int32_t> identity;
    std::vector<uint32_t> names;
    for (uint32_t i = 0; i < t.skeleton->NodeCount(); ++i)
        identity.push_back((int32_t)i);
    names.resize(t.skeleton->NodeCount(), 0);
    for (const auto& [name, node] : t.node)
        names[(uint32_t)node] = ComputeNameID(name.c_str());
    t.blob.Fill(c->m_HumanSkeletonIndexArray, identity);
    t.blob.Fill(c->m_SkeletonNameIDArray, names);
    return c;
}

struct TestPoses
{
    memory::ChainedAllocator allocator{4096};
    SkeletonPose* local = nullptr;
    SkeletonPose* global = nullptr;
    SkeletonPose* work = nullptr;
    explicit TestPoses(const Skeleton& skeleton)
    {
        local = CreateSkeletonPose(skeleton, allocator);
        global = CreateSkeletonPose(skeleton, allocator);
        work = CreateSkeletonPose(skeleton, allocator);
    }
};

inline bool AllFinite(const SkeletonPose& pose)
{
    for (const xform& x : pose.m_X)
        for (float v : {x.t.x, x.t.y, x.t.z, x.q.x, x.q.y, x.q.z, x.q.w, x.s.x, x.s.y, x.s.z})
            if (!std::isfinite(v))
                return false;
    return true;
}
} // namespace kinetra_test
