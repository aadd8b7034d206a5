/*
 * Holds, for each thread, the allocator and the failure flag that record transfers share without
 * passing them along, and skips arrays whose data lies in a resource image.
 */
#include "Runtime/Kinetra/KinetraBlob.h"

#include "Runtime/Serialization/SerializedStream.h"

namespace kinetra
{
namespace
{
thread_local memory::Allocator* t_TransferAllocator = nullptr;
thread_local bool t_TransferFailed = false;
} // namespace

ScopedTransferAllocator::ScopedTransferAllocator(memory::Allocator& allocator)
    : m_Previous(t_TransferAllocator)
{
    t_TransferAllocator = &allocator;
}

ScopedTransferAllocator::~ScopedTransferAllocator()
{
    t_TransferAllocator = m_Previous;
}

memory::Allocator* ScopedTransferAllocator::Current()
{
    return t_TransferAllocator;
}

void NoteTransferFailure()
{
    t_TransferFailed = true;
}

bool TakeTransferFailure()
{
    // Clearing the flag on reading makes each call report only failures noted since the previous
    // one.
    const bool failed = t_TransferFailed;
    t_TransferFailed = false;
    return failed;
}

bool HasPendingResourceImage(SerializedStreamReader& reader)
{
    return reader.GetActiveResourceImage() != nullptr;
}

void SkipResourceImageArray(SerializedStreamReader& reader, size_t elementSize)
{
    int32_t count = 0;
    uint32_t offset = 0;
    reader.ReadValue(count);
    reader.ReadValue(offset);
    // A negative count becomes a request for UINT64_MAX bytes, a region no image can hold.
    reader.ReadResourceImageData(offset, count >= 0 ? (uint64_t)count * elementSize : UINT64_MAX);
    reader.ClearActiveResourceImage();
}
} // namespace kinetra
