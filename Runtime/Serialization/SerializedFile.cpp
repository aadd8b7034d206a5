/*
 * Opens a serialized file from disk or from memory blocks, then produces and reads its objects one
 * at a time. Both initialize calls create a cache reader and end in ReadHeader, which checks the
 * header, loads the metadata block and hands it to ReadMetadata to fill the object table and the
 * external references. Later calls work on that table, which must stay sorted by local identifier
 * because lookups are binary searches. ReadObject goes back to the same reader for an object's
 * bytes, so the reader lives until the destructor. Object calls are meaningful only after an
 * initialize call has returned true.
 */
#include "Runtime/Serialization/SerializedFile.h"

#include "Runtime/Core/Logging.h"
#include "Runtime/Core/MemoryManager.h"
#include "Runtime/Core/StringHelpers.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Serialization/CacheReader.h"
#include "Runtime/Serialization/ResourceImage.h"
#include "Runtime/Serialization/StreamReadTransfer.h"

#include <algorithm>
#include <cstring>
#include <new>

const char* GetEngineVersionString()
{
    return "1.0.0";
}

namespace
{
enum
{
    // Table entries that list 1012 are loaded as 1011: ReadMetadata rewrites both the type ID and
    // the class ID, so production and class queries see the replacement.
    kClassIDRemovedType = 1012,
    kClassIDReplacementType = 1011,
};

uint32_t SwapUInt32(uint32_t value)
{
    return __builtin_bswap32(value);
}

// Assembles the value byte by byte, so the result does not depend on the platform's own order: 00
// 00 00 14 gives 20. Each byte is widened to unsigned before the shift, since a promoted signed
// int would overflow for a first byte of 0x80 or more.
uint32_t ReadBigEndianUInt32(const uint8_t* bytes)
{
    return ((uint32_t)bytes[0] << 24) | ((uint32_t)bytes[1] << 16) | ((uint32_t)bytes[2] << 8) |
           (uint32_t)bytes[3];
}

// A cursor over the metadata block. Every read checks what remains; a read
// past the end fails the cursor and yields zeros, so nothing outside the
// block is ever touched.
class MetadataCursor
{
public:
    MetadataCursor(const uint8_t* begin, size_t length, bool swap)
        : m_Cursor(begin), m_End(begin + length), m_Swap(swap), m_Failed(false)
    {
    }

    // A failure is never cleared, so a caller may read several fields in a row and test once
    // before using them.
    bool Failed() const { return m_Failed; }
    size_t Remaining() const { return (size_t)(m_End - m_Cursor); }

    uint32_t ReadUInt32()
    {
        uint32_t value = 0;
        if (!Take(&value, 4))
            return 0;
        return m_Swap ? SwapUInt32(value) : value;
    }
    int32_t ReadInt32() { return (int32_t)ReadUInt32(); }
    uint16_t ReadUInt16()
    {
        uint16_t value = 0;
        if (!Take(&value, 2))
            return 0;
        return m_Swap ? __builtin_bswap16(value) : value;
    }
    // The low 32 bits of an 8-byte value: the first word of a little-endian
    // file, the second of a big-endian one.
    uint32_t ReadLowWordOf64()
    {
        uint32_t first = ReadUInt32();
        uint32_t second = ReadUInt32();
        return m_Swap ? second : first;
    }
    // A string ends at a NUL (consumed) or at the end of the block.
    std::string ReadString()
    {
        // Unlike the numeric reads, this neither tests nor sets the failed state: with no bytes
        // left it returns an empty string. A caller that needs to detect a cut block must rely on
        // a numeric read.
        const uint8_t* nul = std::find(m_Cursor, m_End, (uint8_t)0);
        std::string text((const char*)m_Cursor, (size_t)(nul - m_Cursor));
        m_Cursor = nul == m_End ? m_End : nul + 1;
        return text;
    }

private:
    bool Take(void* destination, size_t size)
    {
        // A short read consumes nothing but still blocks everything after it. With 3 bytes left,
        // ReadUInt32 fails, and a following ReadUInt16 yields 0 as well although 2 bytes would
        // fit.
        if (m_Failed || Remaining() < size)
        {
            m_Failed = true;
            return false;
        }
        std::memcpy(destination, m_Cursor, size);
        m_Cursor += size;
        return true;
    }

    const uint8_t* m_Cursor;
    const uint8_t* m_End;
    bool m_Swap;
    bool m_Failed;
};

bool VersionStringMatches(const std::string& version)
{
    // With a newline in the string, only the text after the first one counts and must be exactly
    // "1"; the part before it is not compared. So "1.0.0\n1" matches and "1.0.0\n2" does not.
    // Without a newline the whole string must equal the engine version.
    size_t newline = version.find('\n');
    if (newline != std::string::npos)
        return version.compare(newline + 1, std::string::npos, "1") == 0;
    return version == GetEngineVersionString();
}
} // namespace

// The target platform starts at -2 and keeps that value for files below version 8, which store
// none.
SerializedFile::SerializedFile()
    : m_BaseOffset(0), m_ByteSwapped(false), m_Modified(false), m_MemoryBacked(false), m_Options(0),
      m_TargetPlatform(-2), m_LogRefusals(true),
      m_Reader(nullptr), m_ResourceImages{nullptr, nullptr, nullptr}
{
}

SerializedFile::~SerializedFile()
{
    // The reader was built by placement new in labelled memory, so its destructor is called
    // explicitly and the memory goes back under the same label; a plain delete would not match the
    // allocation. It is null when no initialize call was made.
    if (m_Reader != nullptr)
    {
        m_Reader->~CacheReaderBase();
        FreeWithLabel(m_Reader, kMemFileId);
    }
    for (ResourceImage*& image : m_ResourceImages)
    {
        delete image;
        image = nullptr;
    }
}

ResourceImage* SerializedFile::GetResourceImage(int kind) const
{
    // An out-of-range kind gives null, the same answer as an absent image.
    return kind >= 0 && kind < kResourceImageKindCount ? m_ResourceImages[kind] : nullptr;
}

// Open an object once, through this call or InitializeMemoryBlocks: both assign m_Reader without
// looking at what it held. The path and the images are stored before ReadHeader runs, so a refusal
// can name the file and the destructor frees the images even when opening fails.
bool SerializedFile::InitializeRead(const std::string& path, ResourceImage* const* resourceImages,
                                    size_t cacheBlockSize, size_t cacheBlockCount, uint32_t options,
                                    uint32_t baseOffset)
{
    m_Path = path;
    m_BaseOffset = baseOffset;
    void* memory = MallocWithLabel(sizeof(FileCacherRead), 16, kMemFileId);
    m_Reader = new (memory) FileCacherRead(path, cacheBlockSize, cacheBlockCount);
    for (int kind = 0; kind < kResourceImageKindCount; kind++)
        m_ResourceImages[kind] = resourceImages != nullptr ? resourceImages[kind] : nullptr;
    m_Options = options | kSerializedFileOptionAlwaysSet;
    return ReadHeader();
}

bool SerializedFile::InitializeMemoryBlocks(const std::string& path, uint8_t** blocks, size_t length,
                                            uint32_t baseOffset, uint32_t options)
{
    // Refusals, and the reads of its objects, name the path given.
    m_Path = path;
    m_MemoryBacked = true;
    m_BaseOffset = baseOffset;
    // The memory reader counts its length in 32 bits.
    int32_t readerLength = length > (size_t)INT32_MAX ? 0 : (int32_t)length;
    void* memory = MallocWithLabel(sizeof(MemoryCacherReadBlocks), 16, kMemFileId);
    m_Reader =
        new (memory) MemoryCacherReadBlocks(blocks, readerLength, kSerializedFileMemoryBlockSize, path);
    m_Options = options | kSerializedFileOptionAlwaysSet;
    return ReadHeader();
}

bool SerializedFile::Refuse(const std::string& reason)
{
    // Returns false even when logging is off, which lets callers write the refusal as their return
    // statement.
    if (m_LogRefusals)
        ErrorString(FormatString("Failed to read file '%s': %s.", m_Path.c_str(), reason.c_str()).c_str());
    return false;
}

bool SerializedFile::ReadHeader()
{
    // Every refusal names its reason: a damaged or cut data file must not
    // just leave the objects it holds missing without a word.
    uint64_t readerLength = m_Reader->GetFileSize();
    // The sum is made in 64 bits, because a base offset close to 4 GiB would wrap in 32 bits and
    // pass. This check must come before the header read below.
    if (readerLength < kSerializedFileHeaderSize ||
        (uint64_t)m_BaseOffset + kSerializedFileHeaderSize > readerLength)
        return Refuse(
            FormatString("it is too short: %llu bytes, where the header alone takes %d from offset %u",
                         (unsigned long long)readerLength, (int)kSerializedFileHeaderSize, m_BaseOffset));

    uint8_t header[kSerializedFileHeaderSize];
    ReadFileCache(*m_Reader, header, m_BaseOffset, sizeof(header));
    // These four fields are big-endian in every file; the endianness byte governs only the
    // metadata and the objects.
    uint32_t metadataSize = ReadBigEndianUInt32(header + 0);
    uint32_t fileSize = ReadBigEndianUInt32(header + 4);
    uint32_t version = ReadBigEndianUInt32(header + 8);
    uint32_t dataOffset = ReadBigEndianUInt32(header + 12);

    if (version == 1 || version > kCurrentSerializedFileVersion)
        return Refuse(FormatString("its serialized file version %u is not supported (versions up to %d are "
                                   "read, except 1)",
                                   version, (int)kCurrentSerializedFileVersion));
    if (metadataSize == 0xFFFFFFFFu)
        return Refuse("bad header field: the metadata size is 0xFFFFFFFF");
    // The reader may hold more bytes than the file claims, but not fewer. From here on, limits are
    // taken from the file size, not from the reader's length.
    if ((uint64_t)m_BaseOffset + fileSize > readerLength)
        return Refuse(FormatString("bad header field: the file size is %u bytes, but only %llu are there",
                                   fileSize, (unsigned long long)(readerLength - m_BaseOffset)));

    // Both layouts are reduced to these values so that the code after the branch is shared.
    // Positions count from the file's start; the base offset is added only when the reader is
    // called.
    uint32_t endianness;
    uint64_t metadataPosition;
    uint32_t metadataLength;
    uint32_t dataStart;
    uint32_t dataEnd;
    if (version < 9)
    {
        if (metadataSize == 0 || metadataSize > fileSize)
            return Refuse(FormatString("bad header field: the metadata size %u does not fit the file size %u",
                                       metadataSize, fileSize));
        // The metadata sits at the end. With a file size of 1000 and a metadata size of 200, the
        // endianness byte is at 800, the block is the 199 bytes from 801, and objects must lie in
        // 20 to 800. The data offset read from the header is dropped, as stored starts already
        // count from the file's start.
        uint32_t metadataStart = fileSize - metadataSize;
        uint8_t endiannessByte = 0;
        ReadFileCache(*m_Reader, &endiannessByte, (size_t)m_BaseOffset + metadataStart, 1);
        endianness = endiannessByte;
        metadataPosition = (uint64_t)metadataStart + 1;
        metadataLength = metadataSize - 1;
        dataOffset = 0;
        // Objects are relative to the file's start but never over its header.
        dataStart = kSerializedFileHeaderSize;
        dataEnd = metadataStart;
    }
    else
    {
        if (dataOffset > fileSize)
            return Refuse(FormatString("bad header field: the data offset %u lies beyond the file size %u",
                                       dataOffset, fileSize));
        // The metadata block must lie inside the file as well.
        if ((uint64_t)kSerializedFileHeaderSize + metadataSize > fileSize)
            return Refuse(FormatString("bad header field: the metadata size %u does not fit the file size %u",
                                       metadataSize, fileSize));
        endianness = header[16];
        metadataPosition = kSerializedFileHeaderSize;
        metadataLength = metadataSize;
        // Objects never reach back over the header or the metadata.
        dataStart = kSerializedFileHeaderSize + metadataSize;
        dataEnd = fileSize;
    }
    if (endianness > 1)
        return Refuse(
            FormatString("bad header field: the endianness byte is %u (0 or 1 expected)", endianness));
    m_ByteSwapped = endianness == 1;

    uint8_t* block = nullptr;
    // An empty block stays null. ReadMetadata then fails on its first numeric read, so such a file
    // is refused without the pointer being read.
    if (metadataLength != 0)
    {
        // The size comes from the file, so the allocation is allowed to fail and ends in a
        // refusal.
        block = static_cast<uint8_t*>(
            MallocWithLabel(metadataLength, 16, kMemSerializationId, kAllocateOptionMayFail));
        if (block == nullptr)
            return Refuse(FormatString("its metadata of %u bytes could not be allocated", metadataLength));
        // Cleared first, so that any byte the cache read might leave unwritten parses as zero and
        // not as old heap contents.
        std::memset(block, 0, metadataLength);
        ReadFileCache(*m_Reader, block, (size_t)(m_BaseOffset + metadataPosition), metadataLength);
    }
    bool result = ReadMetadata(version, dataOffset, block, metadataLength, dataStart, dataEnd, m_ByteSwapped);
    // Logged for every metadata failure, so a wrong build target or engine version gives two
    // messages: the specific one from ReadMetadata, then this one.
    if (!result && m_LogRefusals)
        ErrorString(
            FormatString("Failed to read file '%s' because it is corrupted.", m_Reader->GetPathName().c_str())
                .c_str());
    FreeWithLabel(block, kMemSerializationId);
    return result;
}

// Fields are read strictly in file order, and each version test decides whether a field is
// present; skipping or adding a read shifts everything after it. On failure the object table and
// the externals may be partly filled, so a false result means they must not be used.
bool SerializedFile::ReadMetadata(uint32_t version, uint32_t dataOffset, const uint8_t* block, size_t length,
                                  uint32_t dataStart, uint32_t dataEnd, bool swap)
{
    MetadataCursor cursor(block, length, swap);
    std::string engineVersion;
    if (version >= 7)
        engineVersion = cursor.ReadString();
    if (version >= 8)
    {
        // Stored before it is compared, so GetTargetPlatform still reports the file's value after
        // a refusal.
        m_TargetPlatform = cursor.ReadInt32();
        if (cursor.Failed())
            return false;
        if (m_TargetPlatform != kSerializedFileTargetPlatform)
        {
            if (m_LogRefusals)
                ErrorString(FormatString(
                                "The file can not be loaded because it was created for another build target "
                                "that is not compatible with this platform.\nPlease make sure to build asset "
                                "bundles using the build target platform that it is used by.\nFile's Build "
                                "target is: %d\n",
                                m_TargetPlatform)
                                .c_str());
            return false;
        }
    }

    // Only tested for zero, so its byte order does not matter.
    uint32_t typeTreeCount = cursor.ReadUInt32();
    if (cursor.Failed())
        return false;
    if (typeTreeCount != 0)
        ErrorString(
            "Serialized file contains typetrees but the target can't use them. Will ignore typetrees.");

    bool longPathIDs = false;
    if (version >= 7)
        longPathIDs = cursor.ReadUInt32() != 0;

    int32_t objectCount = cursor.ReadInt32();
    if (cursor.Failed())
        return false;
    // Each entry needs 20 bytes (24 with long path identifiers): a count the
    // block cannot hold is refused before anything is reserved.
    size_t entrySize = longPathIDs ? 24 : 20;
    if (objectCount < 0 || (size_t)objectCount > cursor.Remaining() / entrySize)
        return false;
    m_Objects.clear();
    m_Objects.reserve((size_t)objectCount);
    for (int32_t i = 0; i < objectCount; i++)
    {
        ObjectTableEntry entry;
        // Only 32 bits of a long identifier are kept. Two identifiers that differ only in the high
        // word become equal here and are refused by the ordering check below.
        entry.localIdentifier = (int32_t)(longPathIDs ? cursor.ReadLowWordOf64() : cursor.ReadUInt32());
        uint32_t storedStart = cursor.ReadUInt32();
        uint32_t byteSize = cursor.ReadUInt32();
        entry.typeID = cursor.ReadInt32();
        entry.classID = (int16_t)cursor.ReadUInt16();
        entry.destroyed = cursor.ReadUInt16();
        if (cursor.Failed())
            return false;
        // The sum wraps in 32 bits and is then taken as signed, so positions from 2 GiB up turn
        // negative and fail the range test. For example, data offset 4096 plus stored start
        // 0xFFFFF000 wraps to 0, which is below any data start. The size is treated the same way,
        // and the end is computed in 64 bits; an object may end exactly at the data end.
        int64_t start = (int64_t)(int32_t)((uint32_t)dataOffset + storedStart);
        int64_t size = (int64_t)(int32_t)byteSize;
        if (start < (int64_t)dataStart || size < 0 || start + size > (int64_t)dataEnd)
            return false;
        // Lookups search the table by identifier: it must ascend strictly, so
        // every listed object is found and an identifier names one object.
        if (!m_Objects.empty() && entry.localIdentifier <= m_Objects.back().localIdentifier)
            return false;
        entry.byteStart = (uint32_t)start;
        entry.byteSize = byteSize;
        if (entry.typeID == kClassIDRemovedType)
            entry.typeID = kClassIDReplacementType;
        if (entry.classID == (int16_t)kClassIDRemovedType)
            entry.classID = (int16_t)kClassIDReplacementType;
        m_Objects.push_back(entry);
    }

    if (!ObjectRangesAreDisjoint())
        return false;

    // The string was read first but can be judged only now, as the test applies just to files that
    // list objects, have no type trees and are not opened as builtin resources. Files below
    // version 7 carry no string, so under those conditions they are refused.
    if (typeTreeCount == 0 && !m_Objects.empty() &&
        (m_Options & kSerializedFileOptionBuiltinResources) == 0 && !VersionStringMatches(engineVersion))
    {
        if (m_LogRefusals)
            ErrorString(
                FormatString("Invalid serialized file version. File: \"%s\". Expected version: %s. Actual "
                             "version: %s.",
                             m_Reader->GetPathName().c_str(), GetEngineVersionString(), engineVersion.c_str())
                    .c_str());
        return false;
    }

    int32_t externalCount = cursor.ReadInt32();
    if (cursor.Failed())
        return false;
    // An entry takes at least 20 bytes from version 5 on, else at least its
    // path's terminating byte (the last one may end at the block's end).
    size_t minimumExternalSize = version >= 5 ? 20 : 1;
    if (externalCount < 0 || (size_t)externalCount > cursor.Remaining() / minimumExternalSize + 1)
        return false;
    m_Externals.clear();
    m_Externals.resize((size_t)externalCount);
    for (ExternalFileReference& external : m_Externals)
    {
        // Read only to move past it; the value is not kept.
        if (version >= 6)
            cursor.ReadString();
        if (version >= 5)
        {
            for (uint32_t& word : external.guid)
                word = cursor.ReadUInt32();
            external.type = cursor.ReadInt32();
        }
        external.pathName = cursor.ReadString();
        // Catches a cut identifier or type. A cut path does not fail the cursor and is accepted as
        // it stands.
        if (cursor.Failed())
            return false;
    }
    // A trailing string that is consumed and dropped. It cannot fail, so nothing is tested
    // afterwards.
    if (version >= 5)
        cursor.ReadString();
    return true;
}

bool SerializedFile::ObjectRangesAreDisjoint() const
{
    // Two objects over the same bytes would be read from one another's data.
    std::vector<std::pair<uint32_t, uint32_t>> ranges;
    ranges.reserve(m_Objects.size());
    // Empty objects occupy no bytes and are left out; one listed inside another object's range
    // would otherwise count as an overlap.
    for (const ObjectTableEntry& entry : m_Objects)
    {
        if (entry.byteSize != 0)
            ranges.emplace_back(entry.byteStart, entry.byteSize);
    }
    // Once sorted by start, comparing neighbours is enough: if any two ranges overlap, some
    // adjacent pair does too. Ranges (100, 50) and (150, 20) only touch and pass; with the second
    // at 149, the end 150 exceeds it and the table is refused.
    std::sort(ranges.begin(), ranges.end());
    for (size_t i = 1; i < ranges.size(); i++)
    {
        if ((uint64_t)ranges[i - 1].first + ranges[i - 1].second > ranges[i].first)
            return false;
    }
    return true;
}

// Relies on the strictly ascending order that ReadMetadata enforces and MarkObjectDestroyed
// preserves. Destroyed entries are returned too, so callers test the flag themselves. The pointer
// refers into the table and must not be kept across a call that inserts an entry.
const SerializedFile::ObjectTableEntry* SerializedFile::FindEntry(int32_t localIdentifier) const
{
    auto it = std::lower_bound(m_Objects.begin(), m_Objects.end(), localIdentifier,
                               [](const ObjectTableEntry& entry, int32_t id)
                               { return entry.localIdentifier < id; });
    if (it == m_Objects.end() || it->localIdentifier != localIdentifier)
        return nullptr;
    return &*it;
}

void SerializedFile::ReadObject(int32_t localIdentifier, InstanceID instanceID, ObjectCreationMode mode,
                                bool isPersistent, Object*& object)
{
    // An unlisted or destroyed identifier leaves the caller's pointer as it was, so a null object
    // stays null and no error is logged.
    const ObjectTableEntry* entry = FindEntry(localIdentifier);
    if (entry == nullptr || entry->destroyed != 0)
        return;

    // An object passed in is read in place; the mode then affects only the transfer flags.
    if (object == nullptr)
    {
        object = Object::Produce(entry->classID, instanceID, kMemBaseObjectId, mode);
        if (object == nullptr)
        {
            ErrorString(("Could not produce class with ID " + IntToString(entry->classID)).c_str());
            return;
        }
    }
    Object::SetIsPersistent(object, isPersistent);

    // For a big-endian file the read is skipped, yet the object is still handed back, marked
    // persistent and given its hide flags.
    if (!m_ByteSwapped)
    {
        uint32_t flags = m_Options | kFileRelativePPtrs;
        if (mode == kCreateObjectFromNonMainThread)
            flags |= kOnLoadingThread;
        StreamReadTransfer transfer(flags);
        // Table positions count from the file's start, while the reader counts from its own, hence
        // the base offset. EndRead reports a position on the reader's scale too, so subtracting
        // the same start gives the bytes consumed.
        size_t start = (size_t)m_BaseOffset + entry->byteStart;
        transfer.SetupRead(*m_Reader, start, entry->byteSize);
        transfer.GetCachedReader().SetResourceImages(m_ResourceImages);
        object->VirtualRead(transfer);
        size_t bytesRead = transfer.EndRead() - start;
        // A mismatch is only reported: the object keeps what was read and is still returned. Other
        // objects are unaffected, because each read starts from its own table position.
        if (bytesRead != entry->byteSize)
        {
            if (entry->classID == kClassIDScriptBehaviour)
                ErrorString(
                    FormatString("A script behaviour has a different serialization layout when loading. "
                                 "(Read %d bytes but expected %d bytes)\nDid you #ifdef VELMO_EDITOR a "
                                 "section of your serialized properties in any of your scripts?",
                                 (int)bytesRead, (int)entry->byteSize)
                        .c_str());
            else
                ErrorString(
                    FormatString("Mismatched serialization in the builtin class '%s'. (Read %d bytes but "
                                 "expected %d bytes)",
                                 Object::ClassIDToString(entry->classID).c_str(), (int)bytesRead,
                                 (int)entry->byteSize)
                        .c_str());
        }
    }

    // Only the object's own flags: an override (a game object passing them to
    // its components) would resolve references in the middle of a read, and on
    // the loading thread load them the main thread's way. Every object of the
    // file gets the flags from its own read.
    if (m_Options & kSerializedFileOptionBuiltinResources)
        object->Object::SetHideFlags(object->GetHideFlags() | kHideInHierarchy | kHideInInspector |
                                     kDontSave | kNotEditable);
}

// Does not check whether the class can be produced; GetLoadableObjectIDs does.
bool SerializedFile::IsAvailable(int32_t localIdentifier) const
{
    const ObjectTableEntry* entry = FindEntry(localIdentifier);
    return entry != nullptr && entry->destroyed == 0;
}

int32_t SerializedFile::GetClassIDOfObject(int32_t localIdentifier) const
{
    const ObjectTableEntry* entry = FindEntry(localIdentifier);
    // Destroyed entries answer as well, and one added by MarkObjectDestroyed reports class 0, not
    // -1.
    return entry != nullptr ? entry->classID : -1;
}

// Appends to the caller's vector without clearing it.
void SerializedFile::GetLoadableObjectIDs(std::vector<int32_t>& out) const
{
    for (const ObjectTableEntry& entry : m_Objects)
    {
        if (entry.destroyed != 0)
            continue;
        const ClassInfo* info = Object::FindClassInfo(entry.classID);
        if (info != nullptr && info->produce != nullptr)
            out.push_back(entry.localIdentifier);
    }
}

int32_t SerializedFile::GetHighestID() const
{
    // The table ascends, so the last entry holds the maximum. Destroyed entries count too, and an
    // empty table gives 0.
    return m_Objects.empty() ? 0 : m_Objects.back().localIdentifier;
}

bool SerializedFile::MarkObjectDestroyed(int32_t localIdentifier)
{
    // Set on every call, even when the identifier is unlisted or already destroyed.
    m_Modified = true;
    // Searches directly instead of through FindEntry, because a miss must also yield the place to
    // insert.
    auto it = std::lower_bound(m_Objects.begin(), m_Objects.end(), localIdentifier,
                               [](const ObjectTableEntry& entry, int32_t id)
                               { return entry.localIdentifier < id; });
    if (it != m_Objects.end() && it->localIdentifier == localIdentifier)
    {
        it->destroyed = 1;
        return true;
    }
    // The placeholder has no bytes and no class, only the destroyed flag. Inserting it at the
    // search position keeps the order: with 3 and 7 listed, marking 5 puts it between them.
    // Appending it would break later binary searches and GetHighestID.
    ObjectTableEntry entry = {localIdentifier, 0, 0, 0, 0, 1};
    m_Objects.insert(it, entry);
    return false;
}

void SerializedFile::AddExternalRef(const ExternalFileReference& reference)
{
    // The new reference's index is the count before the call; equal references are not merged.
    m_Externals.push_back(reference);
}
