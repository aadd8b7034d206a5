// libFuzzer target: avatar constants read from bytes (the form they take
// inside an Avatar asset), checked, and those accepted evaluated for one
// humanoid frame: a human pose taken from the input (muscles, root, goals,
// look-at and their weights) retargeted onto the human skeleton, IK, twist
// and the write into the model's skeleton pose.
// Input: a little-endian 32-bit length, the avatar bytes, then the pose.
// Built only with -DVELMO_FUZZ=ON; run it with scripts/fuzz Humanoid.
#include "Runtime/Core/Logging.h"
#include "Runtime/Kinetra/AvatarRecords.h"
#include "Runtime/Kinetra/ConstantIO.h"
#include "Runtime/Kinetra/HumanPoseOps.h"
#include "Runtime/Kinetra/HumanoidEvaluation.h"
#include "Tests/Support/FuzzLog.h"

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace HumanoidFuzzFile
{

namespace
{
using namespace kinetra;

struct Reader
{
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    float Next(float scale)
    {
        if (at >= size)
            return 0;
        return ((float)data[at++] - 128.0f) / 128.0f * scale;
    }
};

void FillPose(HumanPose& pose, Reader& in)
{
    for (float& v : pose.m_DoFArray)
        v = in.Next(2);
    for (float& v : pose.m_LeftHandPose.m_DoFArray)
        v = in.Next(2);
    pose.m_RootX.t = {in.Next(2), in.Next(2) + 1, in.Next(2), 0};
    pose.m_RootX.q = {in.Next(1), in.Next(1), in.Next(1), in.Next(1) + 1};
    for (HumanGoal& g : pose.m_GoalArray)
    {
        g.m_X.t = {in.Next(3), in.Next(3), in.Next(3), 0};
        g.m_X.q = {in.Next(1), in.Next(1), in.Next(1), in.Next(1)};
        g.m_WeightT = in.Next(1) + 0.5f;
        g.m_WeightR = in.Next(1) + 0.5f;
    }
    pose.m_LookAtPosition = {in.Next(4), in.Next(4), in.Next(4), 0};
    pose.m_LookAtWeight = {in.Next(1) + 0.5f, in.Next(1) + 0.5f, in.Next(1) + 0.5f, in.Next(1) + 0.5f};
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool ready = []
    {
        SetLogRedirectCallback(&DiscardFuzzLogText);
        return true;
    }();
    (void)ready;
    if (size < 4)
        return 0;
    uint32_t length;
    std::memcpy(&length, data, 4);
    if (length > size - 4)
        length = (uint32_t)(size - 4);
    const std::vector<uint8_t> bytes(data + 4, data + 4 + length);
    memory::ChainedAllocator allocator;
    std::string reason;
    StoredAvatarConstant* stored = ReadAvatarConstant(bytes, allocator, reason);
    if (stored == nullptr)
        return 0;
    AvatarConstant* avatar = CreateAvatarConstantFromStored(*stored, allocator);
    if (avatar == nullptr)
        return 0;
    AvatarInput* input = CreateAvatarInput(*avatar, allocator);
    AvatarMemory* memory = CreateAvatarMemory(*avatar, allocator);
    AvatarWorkspace* workspace = CreateAvatarWorkspace(*avatar, allocator);
    AvatarOutput* output = CreateAvatarOutput(*avatar, true, allocator);
    if (input == nullptr || memory == nullptr || workspace == nullptr || output == nullptr ||
        output->m_HumanPose == nullptr)
        return 0;
    Reader in{data + 4 + length, size - 4 - length};
    FillPose(*output->m_HumanPose, in);
    CopyHumanPose(*output->m_HumanPoseBase, *output->m_HumanPose, false);
    workspace->m_IKOnFeet = in.Next(1) > 0;
    ApplyFeetPivot(*input, *memory, *workspace, *output);
    EvaluateHumanoidSkeleton(*avatar, *input, *memory, *workspace, *output);
    return 0;
}
} // namespace HumanoidFuzzFile
