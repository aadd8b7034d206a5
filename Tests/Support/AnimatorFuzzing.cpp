/*
 * Turns one byte string into a controller, an override controller and a short playback.
 * FuzzAnimator splits the input, ReadRecord feeds each part through the engine's normal stream
 * reading, and the flags byte picks how the two controllers and the animator are wired. The same
 * bytes then drive the parameters and time steps for six frames, after which everything created is
 * destroyed.
 */
#include "Tests/Support/AnimatorFuzzing.h"

#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Objects/ComponentRequirement.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Serialization/CacheReader.h"
#include "Runtime/Serialization/TransferFunctions.h"
#include "Tests/Support/TestGameObjects.h"

#include <cstring>
#include <vector>

namespace
{
void ReadRecord(Object& object, const uint8_t* data, size_t size)
{
    // The reader takes a mutable block pointer, so it works on a copy, which outlives EndRead. The
    // whole record is a single block, and an empty record still gets a block size of 1.
    std::vector<uint8_t> bytes(data, data + size);
    uint8_t* block = bytes.data();
    MemoryCacherReadBlocks reader(&block, (int32_t)bytes.size(), bytes.empty() ? 1 : bytes.size());
    StreamReadTransfer transfer;
    transfer.SetupRead(reader, 0, bytes.size());
    object.VirtualRead(transfer);
    transfer.EndRead();
}

// Root with "Child" and "Child/Leaf".
Velmo::GameObject* MakeHierarchy()
{
    Velmo::GameObject* root = MakeTestGameObject("Root", true);
    Velmo::GameObject* child = MakeTestGameObject("Child", true);
    Velmo::GameObject* leaf = MakeTestGameObject("Leaf", true);
    child->GetTransform()->SetParent(root->GetTransform());
    leaf->GetTransform()->SetParent(child->GetTransform());
    return root;
}
} // namespace

void FuzzAnimator(const uint8_t* data, size_t size)
{
    // [flags][controller length: 4 bytes][controller][override]
    if (size < 5)
        return;
    Velmo::GameObject* root = MakeHierarchy();
    const uint8_t flags = data[0];
    uint32_t length = 0;
    // Copied with memcpy because data + 1 need not be aligned for a 32-bit read.
    std::memcpy(&length, data + 1, 4);
    data += 5;
    size -= 5;
    // With 15 bytes left after the header, a stored length of 6 gives the controller 6 and the
    // override 9; a stored length of 100 is cut to 15 and the override reads an empty record.
    if (length > size)
        length = (uint32_t)size;

    AnimatorController* controller = Object::Produce<AnimatorController>(kMemBaseObjectId);
    ReadRecord(*controller, data, length);
    controller->AwakeAfterLoad(0);
    AnimatorOverrideController* overrider = Object::Produce<AnimatorOverrideController>(kMemBaseObjectId);
    ReadRecord(*overrider, data + length, size - length);
    // Set after the read, so it replaces any base the record itself named, and before
    // AwakeAfterLoad. Flag 2 makes the override its own base.
    overrider->m_Controller = PPtr<RuntimeAnimatorController>(
        (flags & 2) != 0 ? static_cast<RuntimeAnimatorController*>(overrider)
                         : static_cast<RuntimeAnimatorController*>(controller));
    overrider->AwakeAfterLoad(0);

    auto* animator = static_cast<Animator*>(AddComponent(*root, Animator::kClassID, nullptr, nullptr));
    animator->m_Controller = PPtr<RuntimeAnimatorController>(
        (flags & 1) != 0 ? static_cast<RuntimeAnimatorController*>(overrider)
                         : static_cast<RuntimeAnimatorController*>(controller));
    // Flags 0x15 play the override (bit 0), with update mode 1 (bits 2 and 3) and culling mode 1
    // (bit 4).
    animator->m_UpdateMode = (flags >> 2) & 3;
    animator->m_CullingMode = (flags >> 4) & 1;
    animator->AwakeAfterLoad(kActivateAwake);
    Animator* list[] = {animator};
    for (int frame = 0; frame < 6; ++frame)
    {
        // These are the first bytes after the header, so they overlap the controller record;
        // frames past the end of the input use 0.
        const uint8_t byte = size > (size_t)frame ? data[frame] : 0;
        // The unsigned product wraps, so equal bytes give equal ids and byte 0 gives id 0. One id
        // goes to all three setters, whatever type the controller gave that parameter.
        const int32_t id = (int32_t)(byte * 2654435761u);
        animator->SetBool(id, (byte & 1) != 0);
        animator->SetInteger(id, byte);
        animator->SetTrigger(id);
        // Steps range from 0 to just under 4, so byte 32 gives 0.5; frame 3 is a zero step for any
        // input.
        const float dt = frame == 3 ? 0.0f : (float)byte / 64.0f;
        UpdateAnimatorPasses(list, 1, true, true, dt, dt, nullptr);
        // Bit 3 is also the high bit of the update mode, so this change happens only with modes 2
        // and 3, leaving one more frame to play after it.
        if (frame == 4 && (flags & 8) != 0)
            overrider->OnBaseOrClipChanged();
    }
    // Users go before what they point to: the animator, then the override, then the controller.
    DestroyObjectWithChecks(animator);
    DestroyObjectWithChecks(overrider);
    DestroyObjectWithChecks(controller);
    DestroyObjectWithChecks(root);
}
