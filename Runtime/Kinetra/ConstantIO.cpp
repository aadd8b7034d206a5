/*
 * Converts controller, clip and avatar constants to and from byte vectors through one pair of
 * templates. Writing streams the constant into cached blocks and then gathers them into one
 * contiguous vector. Reading rebuilds the constant in the caller's allocator, requires that the
 * stream neither failed nor left bytes over, and then hands it to the validator for its type. The
 * avatar path adds a repair step between reading and validation.
 */
#include "Runtime/Kinetra/ConstantIO.h"

#include "Runtime/Serialization/CacheReader.h"
#include "Runtime/Serialization/TransferFunctions.h"

namespace kinetra
{
namespace
{
template <class T> std::vector<uint8_t> Write(T& constant, memory::Allocator& allocator)
{
    // Transfers in this scope take their memory from the caller's allocator.
    ScopedTransferAllocator scope(allocator);
    BlockMemoryCacheWriter writer(kMemAnimationId);
    StreamWriteTransfer transfer;
    transfer.SetupWrite(writer);
    transfer.Transfer(constant, "Base");
    // Writing must be completed before the size is asked for, since the result vector and the
    // reader below are both sized from it.
    transfer.CompleteWriting();
    std::vector<uint8_t> bytes(writer.GetFileSize());
    MemoryCacherReadBlocks reader(writer.GetBlocks(), (int32_t)writer.GetFileSize(), writer.GetCacheSize());
    ReadFileCache(reader, bytes.data(), 0, bytes.size());
    return bytes;
}

template <class T>
T* Read(const std::vector<uint8_t>& bytes, memory::Allocator& allocator, std::string& reason)
{
    // The reader takes its length as int32_t, so a larger size would be changed by the cast below.
    if (bytes.size() > (size_t)INT32_MAX)
    {
        reason = "the constant is too large";
        return nullptr;
    }
    T* constant = allocator.Construct<T>();
    if (constant == nullptr)
    {
        reason = "no memory for the constant";
        return nullptr;
    }
    // The reader wants a pointer to a mutable block, while the input is const, so it works on a
    // private copy.
    std::vector<uint8_t> copy(bytes);
    uint8_t* block = copy.data();
    // The whole copy is presented as a single block whose size is the data size; empty input uses
    // 1 so that the block size is never zero.
    MemoryCacherReadBlocks reader(&block, (int32_t)copy.size(), copy.empty() ? 1 : copy.size());
    ScopedTransferAllocator scope(allocator);
    // Discards a failure left by an earlier transfer, which would otherwise be blamed on this
    // read.
    TakeTransferFailure();
    StreamReadTransfer transfer;
    transfer.SetupRead(reader, 0, copy.size());
    transfer.Transfer(*constant, "Base");
    const size_t end = transfer.EndRead();
    // Both are asked: taking the failure also clears it for the next read.
    const bool transferFailed = TakeTransferFailure();
    const bool failed = transfer.GetCachedReader().HasFailed() || transferFailed;
    if (failed)
    {
        reason = "the stream is damaged or cut short";
        return nullptr;
    }
    // A stream can decode without failure and still be refused here: if reading ends at byte 96 of
    // 100, the 4 remaining bytes show that it does not match the type.
    if (end != copy.size())
    {
        reason = "bytes are left over after the constant";
        return nullptr;
    }
    return constant;
}
} // namespace

std::vector<uint8_t> WriteControllerConstant(ControllerConstant& constant, memory::Allocator& allocator)
{
    return Write(constant, allocator);
}

std::vector<uint8_t> WriteClipConstant(ClipMuscleConstant& constant, memory::Allocator& allocator)
{
    return Write(constant, allocator);
}

ControllerConstant* ReadControllerConstant(const std::vector<uint8_t>& bytes, memory::Allocator& allocator,
                                           std::string& reason, uint32_t clipCount)
{
    ControllerConstant* constant = Read<ControllerConstant>(bytes, allocator, reason);
    // When Read has already failed, validation is skipped and the reason it gave is kept.
    if (constant != nullptr && !ValidateControllerConstant(*constant, reason, clipCount))
        return nullptr;
    return constant;
}

ClipMuscleConstant* ReadClipConstant(const std::vector<uint8_t>& bytes, memory::Allocator& allocator,
                                     std::string& reason)
{
    ClipMuscleConstant* constant = Read<ClipMuscleConstant>(bytes, allocator, reason);
    if (constant != nullptr && !ValidateClipConstant(*constant, reason))
        return nullptr;
    return constant;
}
std::vector<uint8_t> WriteAvatarConstant(StoredAvatarConstant& constant, memory::Allocator& allocator)
{
    return Write(constant, allocator);
}

StoredAvatarConstant* ReadAvatarConstant(const std::vector<uint8_t>& bytes, memory::Allocator& allocator,
                                         std::string& reason)
{
    StoredAvatarConstant* constant = Read<StoredAvatarConstant>(bytes, allocator, reason);
    if (constant == nullptr)
        return nullptr;
    // The repair has to come before validation, which judges the constant as it stands after the
    // rebuild.
    MakeHumanIndexArrayConsistent(*constant, allocator);
    return ValidateStoredAvatarConstant(*constant, reason) ? constant : nullptr;
}
} // namespace kinetra
