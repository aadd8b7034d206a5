// libFuzzer target: Kinetra controller and clip constants read from bytes
// (the form they take inside their assets), checked, and those accepted
// evaluated: every state machine stepped with parameter values taken from
// the input, the clips sampled forward and backward.
// Built only with -DVELMO_FUZZ=ON; run it with scripts/fuzz Kinetra.
#include "Runtime/Core/Logging.h"
#include "Runtime/Kinetra/ClipSampling.h"
#include "Runtime/Kinetra/ConstantIO.h"
#include "Runtime/Kinetra/StateMachine.h"
#include "Tests/Support/FuzzLog.h"

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace KinetraFuzzFile
{

namespace
{
using namespace kinetra;

// Evaluates the whole clip at a series of times, then single curves at the same time through the
// same ClipMemory. Results are not compared with anything.
void Sample(const ClipMuscleConstant& constant, memory::Allocator& allocator, float seed)
{
    const Clip* clip = constant.m_Clip.Get();
    if (clip == nullptr)
        return;
    const uint32_t total = GetClipCurveCount(*clip);
    // The curve count comes from the input and sizes both allocations below, so clips above
    // 1048576 curves are skipped.
    if (total > (1u << 20))
        return;
    ClipMemory* memory = CreateClipMemory(*clip, total, allocator);
    ClipOutput* output = CreateClipOutput(total, allocator);
    if (memory == nullptr || output == nullptr)
        return;
    // The memory carries over from one time to the next, so the order matters: 100 to -1 is a long
    // jump back, and both lie outside 0 to 1.
    for (float t : {0.0f, 0.25f, seed, 1.0f, 0.5f, 100.0f, -1.0f})
    {
        EvaluateClip(*clip, t, *memory, *output);
        for (uint32_t k = 0; k < total && k < 8; ++k)
            EvaluateClipCurve(*clip, t, *memory, k);
    }
}

// Runs each state machine of the controller for 16 steps over one shared ValueArray, so values
// changed while stepping one machine are what the next one starts with.
void Step(const ControllerConstant& controller, const std::vector<const ClipMuscleConstant*>& clips,
          memory::Allocator& allocator, const uint8_t* data, size_t size)
{
    if (controller.m_Values.IsNull())
        return;
    ValueArray* values = CreateValueArray(*controller.m_Values, allocator);
    if (values == nullptr)
        return;
    // Defaults go in first because the input replaces only the first size entries of each kind;
    // later entries keep them.
    if (!controller.m_DefaultValues.IsNull())
        CopyValueArray(*controller.m_DefaultValues, *values);
    // Parameters from the input.
    for (uint32_t i = 0; i < values->m_FloatValues.size() && i < size; ++i)
        values->m_FloatValues[i] = (float)data[i] / 64.0f - 1.0f;
    // All three loops read from the first byte again, so one byte feeds a float, a bool and an
    // int: 200 gives 2.125, false and 0.
    for (uint32_t i = 0; i < values->m_BoolValues.size() && i < size; ++i)
        values->m_BoolValues[i] = (data[i] & 1) != 0;
    for (uint32_t i = 0; i < values->m_IntValues.size() && i < size; ++i)
        values->m_IntValues[i] = data[i] % 4;
    const uint32_t capacity = ComputeLeafCapacity(controller);
    if (capacity > 4096)
        return;
    // The extra element keeps the array non-empty for a controller without bools.
    bool* flags = allocator.ConstructArray<bool>(values->m_BoolValues.size() + 1);
    const ControllerClipTable table{clips.data(), (uint32_t)clips.size()};
    for (const OffsetPtr<StateMachineConstant>& machine : controller.m_StateMachineArray)
    {
        // Only this machine is skipped; the others still run.
        if (machine->m_MotionSetCount > 64)
            continue;
        StateMachineMemory* memory = CreateStateMachineMemory(*machine, allocator);
        StateMachineWorkspace* workspace = CreateStateMachineWorkspace(*machine, capacity, allocator);
        StateMachineOutput* output = CreateStateMachineOutput(*machine, capacity, allocator);
        if (memory == nullptr || workspace == nullptr || output == nullptr)
            continue;
        workspace->m_Values = controller.m_Values.Get();
        workspace->m_TriggerResetFlags = flags;
        workspace->m_TriggerResetCount = values->m_BoolValues.size();
        // One weight more than the motion sets, so data() points at a real element even when there
        // are none.
        std::vector<float> weights(machine->m_MotionSetCount + 1, 1.0f);
        StateJumpRequest request;
        if (size > 4)
        {
            std::memcpy(&request.m_StateID, data, 4);
            memory->m_ActiveGotoState = (data[0] & 2) != 0;
        }
        for (int step = 0; step < 16; ++step)
        {
            StateMachineInput input;
            // Steps 0 to 5 take 0.1, 0.2, 0.3, 0.1, 0 and 0.3, so a step without elapsed time is
            // met too.
            input.m_DeltaTime = step % 5 == 4 ? 0.0f : 0.1f * (float)(step % 3 + 1);
            input.m_Values = values;
            input.m_MotionSetWeights = weights.data();
            input.m_Request = &request;
            EvaluateStateMachine(*machine, input, *output, *memory, *workspace, table);
            ApplyTriggerResets(*workspace, *values);
        }
    }
}
} // namespace

// Input: a 4-byte length n, n bytes of a controller constant, then the
// bytes of one clip constant.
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
    uint32_t length = 0;
    std::memcpy(&length, data, 4);
    data += 4;
    size -= 4;
    // Clamping keeps the split inside the input: with 6 bytes left and a length of 100, the
    // controller gets all 6 and the clip none.
    if (length > size)
        length = (uint32_t)size;
    const std::vector<uint8_t> controllerBytes(data, data + length);
    const std::vector<uint8_t> clipBytes(data + length, data + size);

    // The constants and all evaluation state come from this allocator, so it must outlive both
    // calls below.
    memory::ChainedAllocator allocator;
    std::string reason;
    std::vector<const ClipMuscleConstant*> clips;
    if (const ClipMuscleConstant* clip = ReadClipConstant(clipBytes, allocator, reason))
    {
        // The last input byte gives a sample time from 0 to 15.9375.
        Sample(*clip, allocator, size > 0 ? (float)data[size - 1] / 16.0f : 0.0f);
        clips.push_back(clip);
        // The empty second slot lets the state machines meet a clip table entry without a clip.
        clips.push_back(nullptr);
    }
    // A refused clip leaves the table empty, and the controller still runs. Step gets all bytes
    // after the length, so parameters overlap the controller's own bytes.
    if (const ControllerConstant* controller = ReadControllerConstant(controllerBytes, allocator, reason))
        Step(*controller, clips, allocator, data, size);
    return 0;
}
} // namespace KinetraFuzzFile
