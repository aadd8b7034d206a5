#pragma once
// Flag words shared by every transfer kind.
//
// Transfer flags are set by whoever creates a transfer and read by transfer
// functions; meta flags are announced with each field and recorded in type
// trees. Bits not named here are carried along unchanged.
#include <cstdint>

enum TransferInstructionFlags : uint32_t
{
    kNoTransferInstructionFlags = 0,
    // References are stored as (m_FileID, m_PathID) relative to the serialized
    // file being read or written; without it, as (instance identifier, 0).
    kFileRelativePPtrs = 0x1,
    // The stream's multi-byte values are in the other byte order. No stream
    // transfer swaps; the flag is only carried.
    kSwapBytes = 0x200,
    // Game-object/component/transform links are not transferred by any kind.
    kSkipGameObjectLinks = 0x4000,
    // The object is being read for the loading thread.
    kOnLoadingThread = 0x800000,
};

enum TransferMetaFlags : uint32_t
{
    kNoTransferFlags = 0,
    // Strings' inner arrays and both halves of every persistent reference.
    kHiddenField = 0x1,
    // A one-byte integer that animation binding treats as a boolean.
    kTreatAsBoolean = 0x100,
    // The persistent reference keeps its target alive.
    kStrongReference = 0x40,
    // An editor-facing value; carried in type trees, never acted on here.
    kEditorValue = 0x800,
    // The stream is aligned to 4 bytes after this field.
    kAlignAfter = 0x4000,
    // Some field below this node carries kAlignAfter.
    kHasAlignedChild = 0x8000,
    // Animation binding skips this node when it collects animatable fields.
    kNotAnimatable = 0x800000,
};
