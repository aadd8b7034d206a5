#pragma once
// Writes serialized files the player reads: header, metadata (engine version,
// target platform, object table, external references), the objects' data
// written by their own transfer functions, and the resource images beside
// the file. Used by tests and the content build; the player has no writer.
//
// Layout written:
//   version 9: header | metadata | padding to 16 | objects (each 8-aligned)
//   versions 0 and 2-8: header | padding to 8 | objects (each 8-aligned) |
//   endianness byte + metadata
// The header is big-endian; the metadata is in the chosen byte order. Object
// data is always in this platform's order (no transfer swaps bytes; the
// player produces the objects of big-endian files without reading them).
//
// References: while objects are written, a reference to an object added to
// this writer becomes (0, its local identifier); one mapped with
// MapExternalObject becomes (its external's m_FileID, local identifier); one
// to an object the persistent manager knows from a file refers to that file
// (added to the externals on first use); anything else is written as null.
// Writing swaps the process-wide reference conversions for its own and puts
// the previous ones back, so it must not run while objects are being loaded.
#include "Runtime/Objects/ObjectDefines.h"
#include "Runtime/Serialization/ResourceImage.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

class Object;

struct SerializedFileWriterOptions
{
    uint32_t version = 9;
    bool bigEndian = false;
    std::string engineVersion; // empty: the build's engine version string
    int32_t targetPlatform = 9;
    // Written as the type-tree count (no trees follow it).
    uint32_t typeTreeCount = 0;
    // Path identifiers of 8 bytes (versions 7 and above).
    bool longPathIDs = false;
    // Large arrays (texture pixels, mesh data) in the resource images beside
    // the file; false keeps them inline, for a file with no files beside it
    // (an asset bundle's).
    bool resourceImages = true;
};

class SerializedFileWriter : public ResourceImageSink
{
public:
    // An object entry with bytes of the caller's choosing.
    struct RawObject
    {
        int32_t localIdentifier = 0;
        int32_t classID = 0;
        int32_t typeID = 0;
        uint16_t destroyed = 0;
        uint32_t pathIDHighWord = 0; // only with long path identifiers
        std::vector<uint8_t> data;
    };

    explicit SerializedFileWriter(const SerializedFileWriterOptions& options = SerializedFileWriterOptions());

    // Returns the external's m_FileID (1 for the first). A path added twice
    // returns the first entry.
    int32_t AddExternal(const std::string& pathName, int32_t type = 0, const uint32_t* guid = nullptr);
    // Writes references to instanceID as the object localIdentifier of the
    // file pathName (added to the externals).
    void MapExternalObject(InstanceID instanceID, const std::string& pathName, int32_t localIdentifier);

    // The object is written (through VirtualWrite) when the file is written.
    void AddObject(Object* object, int32_t localIdentifier);
    void AddRawObject(const RawObject& object);

    // The whole serialized file. Resource-image bytes accumulate (objects'
    // arrays and AppendToResourceImage calls) for WriteToFile or
    // GetResourceImage: write each writer once.
    bool WriteToMemory(std::vector<uint8_t>& out);
    // Writes the file and, for each image an object used, path + "." + its
    // extension (removing stale images of the same name).
    bool WriteToFile(const std::string& path);

    const std::vector<uint8_t>& GetResourceImage(int kind) const { return m_Images[kind]; }
    uint32_t AppendToResourceImage(int kind, const void* data, size_t size) override;

    // Where the last write put things (for tests that damage files).
    struct Layout
    {
        uint32_t metadataStart = 0; // first byte of the metadata proper
        uint32_t metadataSize = 0;  // as in the header
        uint32_t dataOffset = 0;
        uint32_t fileSize = 0;
        std::vector<uint32_t> objectStarts; // absolute, in local-identifier order
    };
    const Layout& GetLayout() const { return m_Layout; }

    // Used by the reference conversion while writing.
    void InstanceIDToFileReference(InstanceID instanceID, int32_t& fileID, int32_t& pathID);

private:
    struct PendingObject
    {
        Object* object;
        RawObject raw;
    };

    SerializedFileWriterOptions m_Options;
    std::vector<std::pair<std::string, std::pair<int32_t, std::vector<uint32_t>>>> m_Externals;
    std::map<InstanceID, std::pair<std::string, int32_t>> m_ExternalObjects;
    std::map<InstanceID, int32_t> m_LocalObjects;
    std::vector<PendingObject> m_Objects;
    std::vector<uint8_t> m_Images[kResourceImageKindCount];
    // An image an object referred to is written even when it holds no bytes:
    // the reader takes the reference's form from the image's existence.
    bool m_ImageUsed[kResourceImageKindCount] = {false, false, false};
    Layout m_Layout;
};
