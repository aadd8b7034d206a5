#pragma once
// SerializedFile: one opened serialized file. It owns the block cache over the
// file's bytes and its resource images, checks the header and parses the
// metadata (object table, external references) once when it is opened, and
// afterwards produces and reads single objects on request.
//
// Format (all positions relative to the base offset inside the reader):
//   header, 20 bytes, big-endian: metadata size, file size, version, data
//   offset (version 9), endianness byte (version 9), 3 reserved bytes.
//   version 9: metadata at 20, object data from the data offset to the file
//   size. Versions below 9 (not 1): metadata is the last metadata-size bytes
//   of the file, its first byte the endianness; objects are relative to 0.
// The metadata and object data are in the order named by the endianness byte
// (0 little-endian, 1 big-endian). Objects of big-endian files are produced
// but not read (no stream transfer swaps bytes).
//
// Files are outside input: every field of the header and the metadata is
// checked against the file before it is used, and nothing outside the
// metadata block or the file is read. A refused file is logged with its path
// and the reason (too short, a bad header field, an unsupported version, or
// corrupted metadata). The object table must list strictly
// ascending local identifiers over disjoint byte ranges of the data region.
//
// No lock of its own: the persistent manager calls it under its main mutex.
#include "Runtime/Objects/ObjectDefines.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CacheReaderBase;
class Object;
class ResourceImage;

// The engine version string files are checked against (a constant of the build).
const char* GetEngineVersionString();

enum SerializedFileConstants
{
    kSerializedFileHeaderSize = 20,
    kCurrentSerializedFileVersion = 9,
    // The platform identifier files must be built for.
    kSerializedFileTargetPlatform = 9,
    // Read options.
    kSerializedFileOptionAlwaysSet = 0x100,
    kSerializedFileOptionBuiltinResources = 0x1000000,
    // The persistent manager's cache geometry for files on disk.
    kSerializedFileCacheBlockSize = 7168,
    // Block size of files read from memory blocks.
    kSerializedFileMemoryBlockSize = 102400,
};

struct ExternalFileReference
{
    std::string pathName;
    int32_t type = 0;
    uint32_t guid[4] = {0, 0, 0, 0};
};

class SerializedFile
{
public:
    struct ObjectTableEntry
    {
        int32_t localIdentifier;
        // From the start of the file: data offset + stored start.
        uint32_t byteStart;
        uint32_t byteSize;
        int32_t typeID;
        int16_t classID;
        uint16_t destroyed;
    };

    SerializedFile();
    ~SerializedFile();
    SerializedFile(const SerializedFile&) = delete;
    SerializedFile& operator=(const SerializedFile&) = delete;

    // The file takes ownership of the three images (by kind, null when absent)
    // whatever the result. False when the header or metadata is rejected.
    // The refusal is logged unless SetRefusalsLogged(false) was called first
    // (an opener that already reported the same file).
    bool InitializeRead(const std::string& path, ResourceImage* const* resourceImages, size_t cacheBlockSize,
                        size_t cacheBlockCount, uint32_t options, uint32_t baseOffset);
    // Reads from memory blocks the caller keeps alive (blocks of 102400 bytes).
    bool InitializeMemoryBlocks(const std::string& path, uint8_t** blocks, size_t length, uint32_t baseOffset,
                                uint32_t options);

    // Produces (when object is null) and reads one object. Mode 0 enters a
    // produced object into the instance-identifier map, mode 1 leaves it out
    // (loading thread). Never awakes it.
    void ReadObject(int32_t localIdentifier, InstanceID instanceID, ObjectCreationMode mode,
                    bool isPersistent, Object*& object);

    void SetRefusalsLogged(bool logged) { m_LogRefusals = logged; }

    bool IsAvailable(int32_t localIdentifier) const;
    // Only for listed identifiers; -1 otherwise.
    int32_t GetClassIDOfObject(int32_t localIdentifier) const;
    // Table order; neither destroyed entries nor classes that cannot be produced.
    void GetLoadableObjectIDs(std::vector<int32_t>& out) const;
    int32_t GetHighestID() const;
    // True for a listed identifier; an unlisted one gets a destroyed entry.
    bool MarkObjectDestroyed(int32_t localIdentifier);

    void AddExternalRef(const ExternalFileReference& reference);
    size_t GetExternalCount() const { return m_Externals.size(); }
    const ExternalFileReference& GetExternal(size_t index) const { return m_Externals[index]; }

    const std::vector<ObjectTableEntry>& GetObjectTable() const { return m_Objects; }
    bool IsByteSwapped() const { return m_ByteSwapped; }
    bool IsModified() const { return m_Modified; }
    bool IsMemoryBacked() const { return m_MemoryBacked; }
    uint32_t GetReadOptions() const { return m_Options; }
    int32_t GetTargetPlatform() const { return m_TargetPlatform; }
    CacheReaderBase* GetReader() const { return m_Reader; }
    ResourceImage* GetResourceImage(int kind) const;

private:
    bool ReadHeader();
    // Logs "Failed to read file '<path>': <reason>." (when refusals are
    // logged) and returns false.
    bool Refuse(const std::string& reason);
    // Object ranges must lie in [dataStart, dataEnd).
    bool ReadMetadata(uint32_t version, uint32_t dataOffset, const uint8_t* block, size_t length,
                      uint32_t dataStart, uint32_t dataEnd, bool swap);
    bool ObjectRangesAreDisjoint() const;
    const ObjectTableEntry* FindEntry(int32_t localIdentifier) const;

    uint32_t m_BaseOffset;
    std::vector<ObjectTableEntry> m_Objects;
    bool m_ByteSwapped;
    bool m_Modified;
    bool m_MemoryBacked;
    uint32_t m_Options;
    int32_t m_TargetPlatform;
    bool m_LogRefusals;
    // The path given when opened, for messages (a memory reader has none).
    std::string m_Path;
    std::vector<ExternalFileReference> m_Externals;
    CacheReaderBase* m_Reader;
    ResourceImage* m_ResourceImages[3];
};
