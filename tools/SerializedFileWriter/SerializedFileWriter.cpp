/*
 * Collects objects and external references, then assembles a serialized file in memory and
 * optionally saves it with its resource images. Writing first runs the objects' own transfers with
 * this writer's reference conversion installed, which can add externals and image bytes as a side
 * effect. Only then are the object table and externals list composed, so that order must hold. The
 * header is filled in last, when the sizes and offsets are known.
 */
#include "tools/SerializedFileWriter/SerializedFileWriter.h"

#include "Runtime/Core/FileUtilities.h"
#include "Runtime/Core/PathUtilities.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Serialization/CacheReader.h"
#include "Runtime/Serialization/FileRelativePPtr.h"
#include "Runtime/Serialization/PersistentManager.h"
#include "Runtime/Serialization/SerializedFile.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"

#include <algorithm>
#include <cstring>

namespace
{
// The conversion hooks are plain function pointers without a context argument, so the active
// writer reaches them through this variable. It is per thread, although the hooks themselves are
// process-wide.
thread_local SerializedFileWriter* t_Writer = nullptr;

void WriterToFileReference(InstanceID instanceID, int32_t& fileID, int32_t& pathID)
{
    // Both outputs are cleared first, so a call on a thread with no active writer yields a null
    // reference.
    fileID = pathID = 0;
    if (t_Writer != nullptr)
        t_Writer->InstanceIDToFileReference(instanceID, fileID, pathID);
}

// Installed because the hooks are set as a pair; any reference converted in this direction during
// a write becomes null.
InstanceID WriterToInstanceID(int32_t, int32_t)
{
    return 0;
}

// Installs the writer's reference conversion for its lifetime.
class ConversionScope
{
public:
    explicit ConversionScope(SerializedFileWriter* writer)
    {
        GetFileReferenceConversions(m_PreviousToFile, m_PreviousToInstance);
        m_PreviousWriter = t_Writer;
        t_Writer = writer;
        SetFileReferenceConversions(&WriterToFileReference, &WriterToInstanceID);
    }
    ~ConversionScope()
    {
        SetFileReferenceConversions(m_PreviousToFile, m_PreviousToInstance);
        t_Writer = m_PreviousWriter;
    }

private:
    InstanceIDToFileReferenceFunction m_PreviousToFile;
    FileReferenceToInstanceIDFunction m_PreviousToInstance;
    SerializedFileWriter* m_PreviousWriter;
};

// Appends metadata values to a buffer it does not own, swapping 16- and 32-bit values when the
// file's byte order differs from the platform's. Strings and raw bytes are never swapped.
class ByteWriter
{
public:
    ByteWriter(std::vector<uint8_t>& bytes, bool swap) : m_Bytes(bytes), m_Swap(swap) {}
    void U32(uint32_t value)
    {
        if (m_Swap)
            value = __builtin_bswap32(value);
        Raw(&value, 4);
    }
    void U16(uint16_t value)
    {
        if (m_Swap)
            value = __builtin_bswap16(value);
        Raw(&value, 2);
    }
    void U8(uint8_t value) { m_Bytes.push_back(value); }
    // Strings end with a zero byte and carry no length or padding, unlike those in script-field
    // streams.
    void String(const std::string& text)
    {
        Raw(text.data(), text.size());
        U8(0);
    }
    void Raw(const void* data, size_t size)
    {
        const uint8_t* bytes = static_cast<const uint8_t*>(data);
        m_Bytes.insert(m_Bytes.end(), bytes, bytes + size);
    }

private:
    std::vector<uint8_t>& m_Bytes;
    bool m_Swap;
};

// Overwrites four bytes already in the buffer, so the caller must have reserved them. The shifts
// give the same result on a platform of either byte order.
void PutBigEndian(std::vector<uint8_t>& bytes, size_t position, uint32_t value)
{
    bytes[position + 0] = (uint8_t)(value >> 24);
    bytes[position + 1] = (uint8_t)(value >> 16);
    bytes[position + 2] = (uint8_t)(value >> 8);
    bytes[position + 3] = (uint8_t)value;
}

void PadTo(std::vector<uint8_t>& bytes, size_t alignment)
{
    while (bytes.size() % alignment != 0)
        bytes.push_back(0);
}

// Runs the object's transfer into a block cache and joins the blocks into one contiguous array.
// The sink is where large arrays may go; null leaves them in the returned data.
std::vector<uint8_t> WriteObjectData(Object* object, ResourceImageSink* sink)
{
    BlockMemoryCacheWriter cache(kMemSerializationId);
    StreamWriteTransfer transfer(kFileRelativePPtrs);
    transfer.SetResourceImageSink(sink);
    transfer.SetupWrite(cache);
    object->VirtualWrite(transfer);
    transfer.CompleteWriting();
    // The size is read after CompleteWriting, once the transfer has finished with the cache.
    std::vector<uint8_t> data(cache.GetFileSize());
    size_t blockSize = cache.GetCacheSize();
    for (size_t offset = 0; offset < data.size(); offset += blockSize)
    {
        // The last block may be partly filled: with blocks of 100 bytes and a file of 250, the
        // copies are 100, 100 and 50.
        size_t n = std::min(blockSize, data.size() - offset);
        std::memcpy(data.data() + offset, cache.GetBlocks()[offset / blockSize], n);
    }
    return data;
}
} // namespace

SerializedFileWriter::SerializedFileWriter(const SerializedFileWriterOptions& options) : m_Options(options)
{
    if (m_Options.engineVersion.empty())
        m_Options.engineVersion = GetEngineVersionString();
}

int32_t SerializedFileWriter::AddExternal(const std::string& pathName, int32_t type, const uint32_t* guid)
{
    // The path alone identifies an external, so a repeated call ignores its type and guid and
    // keeps those of the first.
    for (size_t i = 0; i < m_Externals.size(); i++)
    {
        // File identifiers start at 1 because 0 stands for the file being written.
        if (m_Externals[i].first == pathName)
            return (int32_t)i + 1;
    }
    std::vector<uint32_t> words(4, 0);
    if (guid != nullptr)
        words.assign(guid, guid + 4);
    m_Externals.push_back(std::make_pair(pathName, std::make_pair(type, words)));
    return (int32_t)m_Externals.size();
}

void SerializedFileWriter::MapExternalObject(InstanceID instanceID, const std::string& pathName,
                                             int32_t localIdentifier)
{
    // Registers the path with default type and guid. To give it others, call AddExternal for the
    // path before this.
    AddExternal(pathName);
    m_ExternalObjects[instanceID] = std::make_pair(pathName, localIdentifier);
}

void SerializedFileWriter::AddObject(Object* object, int32_t localIdentifier)
{
    // Only the pointer is kept, so the object must stay alive until the file is written, and
    // changes made to it before then are included.
    PendingObject pending;
    pending.object = object;
    pending.raw.localIdentifier = localIdentifier;
    pending.raw.classID = object->GetClassIDVirtual();
    pending.raw.typeID = pending.raw.classID;
    m_Objects.push_back(pending);
    // Makes references to this object resolve locally. Adding the same object again leaves two
    // table entries, with references going to the later identifier.
    m_LocalObjects[object->GetInstanceID()] = localIdentifier;
}

void SerializedFileWriter::AddRawObject(const RawObject& object)
{
    PendingObject pending;
    // A null object marks the bytes as ready-made. No instance identifier is registered, so
    // converted references never resolve to a raw entry through this call.
    pending.object = nullptr;
    pending.raw = object;
    m_Objects.push_back(pending);
}

uint32_t SerializedFileWriter::AppendToResourceImage(int kind, const void* data, size_t size)
{
    std::vector<uint8_t>& image = m_Images[kind];
    // Set even for a size of 0, so that an empty but referenced image still gets its file.
    m_ImageUsed[kind] = true;
    // Each block starts on a 16-byte boundary: after 20 bytes in the image, the next block is
    // placed at offset 32.
    PadTo(image, 16);
    uint32_t offset = (uint32_t)image.size();
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    image.insert(image.end(), bytes, bytes + size);
    return offset;
}

void SerializedFileWriter::InstanceIDToFileReference(InstanceID instanceID, int32_t& fileID, int32_t& pathID)
{
    fileID = pathID = 0;
    if (instanceID == 0)
        return;
    // Local objects take precedence over explicit mappings, and those over what the persistent
    // manager knows.
    auto local = m_LocalObjects.find(instanceID);
    if (local != m_LocalObjects.end())
    {
        pathID = local->second;
        return;
    }
    auto external = m_ExternalObjects.find(instanceID);
    if (external != m_ExternalObjects.end())
    {
        // The path was registered when it was mapped, so this finds the existing index instead of
        // adding an entry.
        fileID = AddExternal(external->second.first);
        pathID = external->second.second;
        return;
    }
    PersistentManager* manager = GetPersistentManagerPtr();
    FileObjectKey key;
    if (manager != nullptr && manager->InstanceIDToFileObjectKey(instanceID, key))
    {
        manager->Lock();
        std::string path = manager->FileIndexToPath(key.serializedFileIndex);
        manager->Unlock();
        // May append to m_Externals while objects are being written, which is why the externals
        // table is composed afterwards.
        fileID = AddExternal(path);
        pathID = key.localIdentifierInFile;
    }
}

bool SerializedFileWriter::WriteToMemory(std::vector<uint8_t>& out)
{

    // Works on a copy, so sorting and the generated bytes leave m_Objects as the caller added
    // them.
    std::vector<PendingObject> objects = m_Objects;
    // The object table is ordered by local identifier; entries with equal identifiers keep the
    // order in which they were added.
    std::stable_sort(objects.begin(), objects.end(),
                     [](const PendingObject& a, const PendingObject& b)
                     { return a.raw.localIdentifier < b.raw.localIdentifier; });
    {
        // Limits the conversion swap to the transfers; the previous hooks are back before the file
        // is assembled.
        ConversionScope scope(this);
        for (PendingObject& pending : objects)
        {
            if (pending.object != nullptr)
                pending.raw.data = WriteObjectData(pending.object, m_Options.resourceImages ? this : nullptr);
        }
    }

    const uint32_t version = m_Options.version;
    const bool swap = m_Options.bigEndian;
    m_Layout = Layout();

    // Object data first, into its own buffer; positions are relative to the
    // data region start for version 9 and to the file start below it.
    std::vector<uint8_t> data;
    std::vector<uint32_t> relativeStarts;
    const uint32_t dataBase = version >= 9 ? 0 : 24; // header padded to 8
    for (const PendingObject& pending : objects)
    {
        PadTo(data, 8);
        // Two objects of 5 and 12 bytes start at 0 and 8 in version 9, but at 24 and 32 in older
        // versions, where the header is counted in.
        relativeStarts.push_back((uint32_t)data.size() + dataBase);
        data.insert(data.end(), pending.raw.data.begin(), pending.raw.data.end());
    }

    std::vector<uint8_t> metadata;
    ByteWriter meta(metadata, swap);
    if (version >= 7)
        meta.String(m_Options.engineVersion);
    if (version >= 8)
        meta.U32((uint32_t)m_Options.targetPlatform);
    meta.U32(m_Options.typeTreeCount);
    // Versions below 7 have no flag for long identifiers, so the option is ignored there.
    bool longIDs = version >= 7 && m_Options.longPathIDs;
    if (version >= 7)
        meta.U32(longIDs ? 1 : 0);
    meta.U32((uint32_t)objects.size());
    for (size_t i = 0; i < objects.size(); i++)
    {
        const RawObject& raw = objects[i].raw;
        if (longIDs)
        {
            // The low word comes first in little-endian files and second in
            // big-endian ones.
            meta.U32(swap ? raw.pathIDHighWord : (uint32_t)raw.localIdentifier);
            meta.U32(swap ? (uint32_t)raw.localIdentifier : raw.pathIDHighWord);
        }
        else
            meta.U32((uint32_t)raw.localIdentifier);
        // The start and size are taken before the next object's alignment padding, so the size
        // covers just the object's own bytes.
        meta.U32(relativeStarts[i]);
        meta.U32((uint32_t)raw.data.size());
        meta.U32((uint32_t)raw.typeID);
        meta.U16((uint16_t)raw.classID);
        meta.U16(raw.destroyed);
    }
    meta.U32((uint32_t)m_Externals.size());
    for (const auto& external : m_Externals)
    {
        if (version >= 6)
            meta.String("");
        if (version >= 5)
        {
            for (uint32_t word : external.second.second)
                meta.U32(word);
            meta.U32((uint32_t)external.second.first);
        }
        meta.String(external.first);
    }
    if (version >= 5)
        meta.String("");

    // Reserves the header as zeros; its fields are filled in at the end.
    out.assign(kSerializedFileHeaderSize, 0);
    if (version >= 9)
    {
        out.insert(out.end(), metadata.begin(), metadata.end());
        PadTo(out, 16);
        m_Layout.metadataStart = kSerializedFileHeaderSize;
        m_Layout.metadataSize = (uint32_t)metadata.size();
        // Object starts in the table count from here, so the metadata can change length without
        // altering them.
        m_Layout.dataOffset = (uint32_t)out.size();
        out.insert(out.end(), data.begin(), data.end());
        // In version 9 the byte-order flag sits in the header, right after its four 32-bit fields.
        out[16] = swap ? 1 : 0;
    }
    else
    {
        // Brings the object data to offset 24, the base already added to the starts in the table.
        PadTo(out, 8);
        out.insert(out.end(), data.begin(), data.end());
        // The flag byte precedes the metadata. The recorded start skips it, while the recorded
        // size counts it: 100 bytes of metadata give a size of 101.
        m_Layout.metadataStart = (uint32_t)out.size() + 1;
        m_Layout.metadataSize = (uint32_t)metadata.size() + 1;
        m_Layout.dataOffset = 0;
        out.push_back(swap ? 1 : 0);
        out.insert(out.end(), metadata.begin(), metadata.end());
    }
    m_Layout.fileSize = (uint32_t)out.size();
    // Gives absolute positions in both layouts, because dataOffset is 0 where the starts already
    // count from the beginning of the file.
    for (uint32_t start : relativeStarts)
        m_Layout.objectStarts.push_back(m_Layout.dataOffset + start);
    PutBigEndian(out, 0, m_Layout.metadataSize);
    PutBigEndian(out, 4, m_Layout.fileSize);
    PutBigEndian(out, 8, version);
    PutBigEndian(out, 12, m_Layout.dataOffset);
    return true;
}

bool SerializedFileWriter::WriteToFile(const std::string& path)
{
    std::vector<uint8_t> bytes;
    // Must come before the images are saved, since the transfers fill m_Images and m_ImageUsed.
    if (!WriteToMemory(bytes))
        return false;
    std::string folder = DeleteLastPathComponent(path);
    // An empty folder means the path has no directory part, so there is nothing to create.
    if (!folder.empty() && !IsDirectory(folder) && !CreateDirectoryRecursive(folder))
        return false;
    if (!WriteBytesToFile(bytes.data(), bytes.size(), path))
        return false;
    for (int kind = 0; kind < kResourceImageKindCount; kind++)
    {
        std::string imagePath = AppendExtension(path, GetResourceImageExtension(kind));
        if (!m_ImageUsed[kind])
        {
            // A leftover image from an earlier write would make the reader misjudge the form of
            // this file's references.
            if (IsRegularFile(imagePath))
                DeleteFileOrDirectory(imagePath);
            continue;
        }
        // A failure here returns false but leaves the main file and any images already written on
        // disk.
        if (!WriteBytesToFile(m_Images[kind].data(), m_Images[kind].size(), imagePath))
            return false;
    }
    return true;
}
