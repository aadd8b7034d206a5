#include "Runtime/Kinetra/KinetraBlob.h"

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
    const bool failed = t_TransferFailed;
    t_TransferFailed = false;
    return failed;
}
} // namespace kinetra
