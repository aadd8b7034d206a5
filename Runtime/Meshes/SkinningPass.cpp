// The frame's skinning pass: every renderer of the active list fills a job
// record, then all records are skinned in one bracket of the device's
// skinning operations, so the CPU jobs of all renderers run in parallel.
#include "Runtime/Core/IAnimation.h"
#include "Runtime/Core/JobScheduler.h"
#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/SkinMeshInfo.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/MeshSkinning.h"
#include "Runtime/Meshes/SkinnedMeshRenderer.h"
#include "Runtime/Objects/ManagerContext.h"

#include <vector>

namespace
{
// The device's job runs this on a copy of the record aimed at the mapped
// destination.
void DeformRecord(const void* record, void* destination)
{
    // The record is const and stays with the caller, which still frees its bone poses later, so
    // the redirected destination goes into a local copy.
    SkinningJobRecord copy = *static_cast<const SkinningJobRecord*>(record);
    if (destination != nullptr)
        copy.destination = destination;
    CpuSkinningJob(copy);
}
} // namespace

// Must be called between BeginSkinning and EndSkinning. The CPU path hands the device a pointer to
// the record itself, so the record may not move or die before EndSkinning; the caller's vector is
// sized up front and does not grow.
void SkinMeshForRenderer(SkinnedMeshRenderer& renderer, SkinningJobRecord& record, bool lastGPU,
                         uint32_t fence, int mode)
{
    GfxDevice& device = GetGfxDevice();
    GPUSkinningInfo* info = static_cast<GPUSkinningInfo*>(record.gpuSkinningInfo);
    if (record.useGPU && info != nullptr)
    {
        // The matrices are handed over before FreeBonePoses releases them, and the poses are set
        // before the skinning that uses them.
        device.UpdateSkinBonePoses(info, record.boneCount, record.skinMatrices);
        record.FreeBonePoses();
        device.SkinOnGPU(info, renderer.GetDeformedVBO(), lastGPU);
        return;
    }
    if (Mesh* mesh = renderer.GetMesh())
        mesh->SetCPUFence(fence);
    SkinMeshInfo job = {};
    job.inVertices = record.source;
    job.vertexCount = record.vertexCount;
    job.inStride = record.sourceStride;
    job.influences = record.influences;
    job.bonesPerVertex = record.bonesPerVertex;
    job.bones = record.skinMatrices;
    job.boneCount = record.boneCount;
    job.outVertices = record.destination;
    job.deform = &DeformRecord;
    job.deformRecord = &record;
    // Modes 2 and 6 both carry kSkinToMemory, so no vertex buffer is passed and the vertices go to
    // record.destination; mode 8 aims at the deformed buffer.
    VBO* destination = (mode & kSkinToMemory) ? nullptr : renderer.GetDeformedVBO();
    // On success the poses stay alive for the job, and the caller frees them after EndSkinning.
    if (!device.SkinMesh(job, destination))
        record.FreeBonePoses();
}

void RunSkinningForFrame(bool clothPass, std::vector<SkinnedMeshRenderer*>* outRenderers)
{
    const bool worldRunning = IsWorldRunning();
    // 6 is kSkinToMemory | kSkinRootTranslationOnly, 2 is kSkinToMemory alone; a cloth pass does
    // not allow the GPU.
    const int mode = !clothPass ? kSkinAllowGPU : (worldRunning ? 6 : 2);
    const int n = CountActiveSkinnedRenderers();
    std::vector<SkinnedMeshRenderer*> renderers;
    std::vector<SkinningJobRecord> records(static_cast<size_t>(n));
    std::vector<AnimatorSkinningRecord> animatorRecords(static_cast<size_t>(n));
    renderers.reserve(size_t(n));
    int lastGPU = -1;
    int animatorCount = 0;
    SkinnedListNode& head = GetActiveSkinnedRenderers();
    // The list is circular and ends at its head. The next link is read after the body, so a node
    // must stay linked while its record is prepared.
    for (SkinnedListNode* node = head.next; node != &head; node = node->next)
    {
        SkinnedMeshRenderer* renderer = node->owner;
        // With the world stopped this is false for all renderers, so the ordinary pass takes those
        // with a cloth too.
        const bool clothy = renderer->GetAttachedCloth() != nullptr && worldRunning;
        if (clothy != clothPass)
            continue;
        // A renderer that fails to prepare leaves its slot to the next one, hence the Clear: if
        // the second of three fails, the third uses records[1] and indices still match renderers.
        SkinningJobRecord& record = records[renderers.size()];
        record.Clear();
        AnimatorSkinningRecord& animator = animatorRecords[size_t(animatorCount)];
        animator.job.pose = nullptr;
        if (!renderer->PrepareSkinRecordWithGpu(renderer->GetPreparedChannelMask(), mode, record, &animator))
            continue;
        // Taken before push_back, so it is this renderer's index. With GPU records at 0 and 2,
        // lastGPU ends as 2; with none it stays -1 and matches nothing.
        if (record.useGPU)
            lastGPU = int(renderers.size());
        renderers.push_back(renderer);
        if (animator.job.pose != nullptr)
            ++animatorCount;
    }
    // Bones from Animators first, all renderers' at once.
    IAnimation* module = GetIAnimation();
    IAnimation::SkinningJobFunction boneJob = module != nullptr ? module->GetSkinningJobFunction() : nullptr;
    if (animatorCount > 0 && boneJob != nullptr)
    {
        JobScheduler* scheduler = GetJobScheduler();
        const JobGroupID group = scheduler != nullptr ? scheduler->BeginGroup(animatorCount) : JobGroupID();
        // A job that cannot be submitted runs right here, so the matrices get filled either way.
        for (int i = 0; i < animatorCount; ++i)
            if (scheduler == nullptr ||
                !scheduler->SubmitJob(group, boneJob, &animatorRecords[size_t(i)].job, nullptr))
                boneJob(&animatorRecords[size_t(i)].job);
        // Skinning below reads the matrices these jobs write, so they must be finished first.
        if (scheduler != nullptr)
            scheduler->WaitForGroup(group);
    }
    if (!renderers.empty())
    {
        GfxDevice& device = GetGfxDevice();
        const uint32_t fence = device.GetNextCPUFence();
        device.BeginSkinning(int(renderers.size()));
        for (size_t i = 0; i < renderers.size(); ++i)
            SkinMeshForRenderer(*renderers[i], records[i], int(i) == lastGPU, fence, mode);
        // The poses may be freed only after this, as CPU jobs read them inside the bracket.
        device.EndSkinning();
        device.InsertCPUFence();
        for (size_t i = 0; i < renderers.size(); ++i)
            records[i].FreeBonePoses();
    }
    if (outRenderers != nullptr)
        *outRenderers = renderers;
}

void RunSkinningForRenderPass()
{
    if (IsGfxDevice())
        RunSkinningForFrame(false, nullptr);
}
