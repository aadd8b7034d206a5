#pragma once
// Skeletons and skeleton poses: a flat array of nodes, each naming its
// parent (parents come first, node 0 is the only root), joint frames with
// their limits, and one transform per node, local (relative to the parent)
// or global (relative to the skeleton's root). The chain updates convert
// only the nodes from one node up to a chosen ancestor, which is all the IK
// and twist steps need.
#include "Runtime/Kinetra/KinetraBlob.h"

namespace kinetra
{
struct SkeletonNode
{
    int32_t m_ParentId = -1;
    int32_t m_AxesId = -1;

    static const char* GetTypeString() { return "Node"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_ParentId, "m_ParentId");
        transfer.Transfer(m_AxesId, "m_AxesId");
    }
};

struct Limit
{
    float4 m_Min = {1, 1, 1, 1};
    float4 m_Max = {-1, -1, -1, -1};

    static const char* GetTypeString() { return "Limit"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Min, "m_Min");
        transfer.Transfer(m_Max, "m_Max");
    }
};

// The joint frame of a node: m_PreQ places it in the parent's frame,
// m_PostQ in the bone's own frame; the muscles turn about its axes.
struct Axes
{
    float4 m_PreQ = {0, 0, 0, 1};
    float4 m_PostQ = {0, 0, 0, 1};
    float4 m_Sgn = {1, 1, 1, 1};
    Limit m_Limit;
    float m_Length = 1;
    uint32_t m_Type = 3;

    static const char* GetTypeString() { return "Axes"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_PreQ, "m_PreQ");
        transfer.Transfer(m_PostQ, "m_PostQ");
        transfer.Transfer(m_Sgn, "m_Sgn");
        transfer.Transfer(m_Limit, "m_Limit");
        transfer.Transfer(m_Length, "m_Length");
        transfer.Transfer(m_Type, "m_Type");
    }
};

struct Skeleton
{
    OffsetArray<SkeletonNode> m_Node;
    OffsetArray<uint32_t> m_ID;
    OffsetArray<Axes> m_AxesArray;

    uint32_t NodeCount() const { return m_Node.size(); }
    static const char* GetTypeString() { return "Skeleton"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Node, "m_Node");
        transfer.Transfer(m_ID, "m_ID");
        transfer.Transfer(m_AxesArray, "m_AxesArray");
    }
};

struct SkeletonPose
{
    OffsetArray<xform> m_X;

    static const char* GetTypeString() { return "SkeletonPose"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_X, "m_X");
    }
};

// The joint frame of a node, or null.
inline const Axes* GetNodeAxes(const Skeleton& skeleton, uint32_t node)
{
    const int32_t id = skeleton.m_Node[node].m_AxesId;
    return id >= 0 && (uint32_t)id < skeleton.m_AxesArray.size() ? &skeleton.m_AxesArray[(uint32_t)id]
                                                                 : nullptr;
}

SkeletonPose* CreateSkeletonPose(const Skeleton& skeleton, memory::Allocator& allocator);
void DestroySkeletonPose(SkeletonPose* pose, memory::Allocator& allocator);
// The first min(source, destination) transforms.
void CopySkeletonPose(const SkeletonPose& source, SkeletonPose& destination);
// destination[index[i]] = source[i] for i < n (entries -1 or out of range are skipped).
void CopySkeletonPoseIndexed(const SkeletonPose& source, SkeletonPose& destination, uint32_t n,
                             const int32_t* index);
int32_t FindSkeletonNodeIndex(const Skeleton& skeleton, uint32_t id);
void BuildSkeletonIndexMap(int32_t* out, const Skeleton& a, const Skeleton& b);
void BuildReverseSkeletonIndexMap(int32_t* out, const int32_t* map, const Skeleton& a, uint32_t countB);
void ComputeGlobalSkeletonPose(const Skeleton& skeleton, const SkeletonPose& local, SkeletonPose& global);

// Chains from node i up to stop (or the root when stop is not an ancestor).
void UpdateGlobalChain(const Skeleton& skeleton, const SkeletonPose& local, SkeletonPose& global, int32_t i,
                       int32_t stop);
void UpdateGlobalRotationChain(const Skeleton& skeleton, const SkeletonPose& local, SkeletonPose& global,
                               int32_t i, int32_t stop);
void UpdateLocalChain(const Skeleton& skeleton, const SkeletonPose& global, SkeletonPose& local, int32_t i,
                      int32_t stop);
void UpdateLocalRotationChain(const Skeleton& skeleton, const SkeletonPose& global, SkeletonPose& local,
                              int32_t i, int32_t stop);
} // namespace kinetra
