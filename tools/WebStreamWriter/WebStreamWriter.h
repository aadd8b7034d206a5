#pragma once
// Writes web-stream archives ("VelmoWeb" with an LZMA body, "VelmoRaw"
// stored) and asset bundles (an archive holding one serialized file whose
// local identifier 1 is the AssetBundle object, written through the
// engine's own transfer functions). For tests and the content build.
#include "Runtime/Objects/ObjectDefines.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class Object;

struct WebStreamArchiveFile
{
    std::string name;
    std::vector<uint8_t> data;
};

struct WebStreamWriterOptions
{
    bool compressed = true;
    uint32_t formatVersion = 3;
    // Decoded sizes at which each level is complete; empty: one level, the
    // whole body.
    std::vector<uint32_t> levelEnds;
    uint32_t levelsToLoadFirst = 1;
};

// Where the writer put things, for tests that damage archives.
struct WebStreamLayout
{
    uint32_t headerSize = 0;
    // Offsets in the archive of the header-size, level-count and
    // complete-size fields.
    uint32_t headerSizeField = 0;
    uint32_t levelCountField = 0;
    uint32_t completeSizeField = 0;
    // In the decoded body: the end of the directory.
    uint32_t directorySize = 0;
};

// The decoded body: the directory (count, then name, offset, size per file)
// and the files' bytes in order.
std::vector<uint8_t> BuildWebStreamBody(const std::vector<WebStreamArchiveFile>& files,
                                        uint32_t* directorySize = nullptr);
// Header and body (compressed when asked) as one archive.
std::vector<uint8_t> WrapWebStreamBody(const std::vector<uint8_t>& body,
                                       const WebStreamWriterOptions& options,
                                       WebStreamLayout* layout = nullptr);
std::vector<uint8_t> WriteWebStreamArchive(const std::vector<WebStreamArchiveFile>& files,
                                           const WebStreamWriterOptions& options = WebStreamWriterOptions(),
                                           WebStreamLayout* layout = nullptr);
// The CRC-32 a loader compares: over the files' bytes in directory order.
uint32_t WebStreamFilesCRC(const std::vector<WebStreamArchiveFile>& files);
// An LZMA body as the readers take it: 5 property bytes, 8-byte size, data.
std::vector<uint8_t> CompressWebStreamBody(const std::vector<uint8_t>& body);

struct AssetBundleSource
{
    // The archive's file; bundles' names begin with "CAB", "CustomAssetBundle"
    // or "BuildPlayer-".
    std::string fileName = "CAB-bundle";
    // Every object the bundle holds, in local-identifier order from 2; a
    // non-empty name enters the object into the bundle's index (stored in
    // lower case).
    std::vector<std::pair<std::string, Object*>> objects;
    Object* mainAsset = nullptr;
    uint32_t runtimeCompatibility = 1;
    std::vector<std::pair<int32_t, uint32_t>> classCompatibility;
    // Without an AssetBundle object (a bundle the player must refuse).
    bool withoutBundleObject = false;
};

// The serialized file of a bundle.
bool WriteAssetBundleFile(const AssetBundleSource& source, std::vector<uint8_t>& out);
// The whole archive of a bundle.
bool WriteAssetBundleArchive(const AssetBundleSource& source, const WebStreamWriterOptions& options,
                             std::vector<uint8_t>& out);
