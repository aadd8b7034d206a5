/*
 * Packs files into a web stream archive held in memory, and can build the asset bundle file that
 * goes inside one. Data flows in stages: objects are serialized to bytes, the files are joined
 * behind a directory into a body, the body is optionally LZMA-compressed, and a header goes in
 * front. Header and directory integers are big-endian and strings end in a zero byte. Sizes and
 * offsets are 32-bit throughout, except the 64-bit length in the LZMA prefix.
 */
#include "tools/WebStreamWriter/WebStreamWriter.h"

#include "Runtime/Loading/AssetBundles/AssetBundle.h"
#include "Runtime/Loading/WebStream/WebStreamFile.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Serialization/SerializedFile.h"
#include "tools/SerializedFileWriter/SerializedFileWriter.h"

#include <LzmaEnc.h>

#include <cctype>
#include <cstdlib>
#include <cstring>

namespace
{
void PutU32(std::vector<uint8_t>& out, uint32_t value)
{
    out.push_back((uint8_t)(value >> 24));
    out.push_back((uint8_t)(value >> 16));
    out.push_back((uint8_t)(value >> 8));
    out.push_back((uint8_t)value);
}

void PutString(std::vector<uint8_t>& out, const std::string& text)
{
    out.insert(out.end(), text.begin(), text.end());
    out.push_back(0);
}

void* EncoderAlloc(void*, size_t size)
{
    // The encoder gets null for an empty request, whereas malloc(0) may return either null or a
    // pointer.
    return size == 0 ? nullptr : std::malloc(size);
}
void EncoderFree(void*, void* address)
{
    std::free(address);
}
ISzAlloc g_EncoderAllocator = {&EncoderAlloc, &EncoderFree};
} // namespace

std::vector<uint8_t> BuildWebStreamBody(const std::vector<WebStreamArchiveFile>& files,
                                        uint32_t* directorySize)
{
    // Files start at multiples of 16 of the body: serialized files align
    // their values on absolute positions, so a file must begin aligned.
    auto aligned = [](uint32_t offset) { return (offset + 15u) & ~15u; };
    // Directory size: a 4-byte count, then for each file its name, a terminator and two 4-byte
    // numbers. Files "a" (5 bytes) and "b" (3 bytes) give 4 + 10 + 10 = 24, so "a" starts at 32,
    // "b" at aligned(37) = 48, and the body ends at 51.
    uint32_t size = 4;
    for (const WebStreamArchiveFile& file : files)
        size += (uint32_t)file.name.size() + 1 + 8;
    std::vector<uint8_t> body;
    PutU32(body, (uint32_t)files.size());
    std::vector<uint32_t> offsets;
    uint32_t offset = aligned(size);
    for (const WebStreamArchiveFile& file : files)
    {
        offsets.push_back(offset);
        PutString(body, file.name);
        PutU32(body, offset);
        PutU32(body, (uint32_t)file.data.size());
        offset = aligned(offset + (uint32_t)file.data.size());
    }
    for (size_t i = 0; i < files.size(); i++)
    {
        // Zero-fills the gap up to the offset already written in the directory. This loop must
        // keep the order of the one above, or the offsets would point at the wrong data. Nothing
        // is padded after the last file.
        body.resize(offsets[i], 0);
        body.insert(body.end(), files[i].data.begin(), files[i].data.end());
    }
    // The size reported is that of the directory alone, before rounding up to the first file.
    if (directorySize != nullptr)
        *directorySize = size;
    return body;
}

// Output is 5 bytes of LZMA properties, the uncompressed size in 8 bytes, then the compressed
// data. An encoder failure yields an empty vector.
std::vector<uint8_t> CompressWebStreamBody(const std::vector<uint8_t>& body)
{
    CLzmaEncProps properties;
    LzmaEncProps_Init(&properties);
    properties.level = 5;
    // The readers' shared dictionary is of this size.
    properties.dictSize = 8u * 1024u * 1024u;
    std::vector<uint8_t> out(13 + body.size() + body.size() / 3 + 128);
    SizeT propertiesSize = LZMA_PROPS_SIZE;
    SizeT destinationSize = out.size() - 13;
    // The encoder writes its properties to the start of the buffer and the data from byte 13. No
    // end mark is requested, so the size stored below is what tells a decoder where to stop.
    const SRes result =
        LzmaEncode(out.data() + 13, &destinationSize, body.data(), body.size(), &properties, out.data(),
                   &propertiesSize, 0, nullptr, &g_EncoderAllocator, &g_EncoderAllocator);
    if (result != SZ_OK)
        return std::vector<uint8_t>();
    // Little-endian, unlike PutU32: a body of 300 bytes (0x12C) stores 0x2C, 0x01 and six zeros.
    const uint64_t size = body.size();
    for (int i = 0; i < 8; i++)
        out[5 + (size_t)i] = (uint8_t)(size >> (8 * i));
    out.resize(13 + destinationSize);
    return out;
}

std::vector<uint8_t> WrapWebStreamBody(const std::vector<uint8_t>& body,
                                       const WebStreamWriterOptions& options, WebStreamLayout* layout)
{
    const std::vector<uint8_t> stored = options.compressed ? CompressWebStreamBody(body) : body;
    std::vector<uint32_t> levelEnds = options.levelEnds;
    // Without explicit levels, the whole body counts as one level. Level ends are measured in the
    // uncompressed body, even when the stored form is compressed.
    if (levelEnds.empty())
        levelEnds.push_back((uint32_t)body.size());
    WebStreamLayout where;
    std::vector<uint8_t> header;
    PutString(header, options.compressed ? "VelmoWeb" : "VelmoRaw");
    PutU32(header, options.formatVersion);
    PutString(header, "3.x.x");
    PutString(header, GetEngineVersionString());
    PutU32(header, 0);
    where.headerSizeField = (uint32_t)header.size();
    PutU32(header, 0); // patched below
    PutU32(header, options.levelsToLoadFirst);
    where.levelCountField = (uint32_t)header.size();
    PutU32(header, (uint32_t)levelEnds.size());
    for (uint32_t end : levelEnds)
    {
        // Each level entry repeats the full stored size; only the uncompressed end differs between
        // entries.
        PutU32(header, (uint32_t)stored.size());
        PutU32(header, end);
    }
    if (options.formatVersion >= 2)
    {
        where.completeSizeField = (uint32_t)header.size();
        PutU32(header, 0); // patched below
    }
    if (options.formatVersion >= 3)
        PutU32(header, 0);
    where.headerSize = (uint32_t)header.size();
    const uint32_t complete = (uint32_t)(header.size() + stored.size());
    // Overwrites four bytes in place, in the same byte order as PutU32. The header and complete
    // sizes are known only once all fields are appended, so placeholders hold their positions
    // until then.
    auto patch = [&](uint32_t at, uint32_t value)
    {
        header[at] = (uint8_t)(value >> 24);
        header[at + 1] = (uint8_t)(value >> 16);
        header[at + 2] = (uint8_t)(value >> 8);
        header[at + 3] = (uint8_t)value;
    };
    patch(where.headerSizeField, where.headerSize);
    if (options.formatVersion >= 2)
        patch(where.completeSizeField, complete);
    header.insert(header.end(), stored.begin(), stored.end());
    if (layout != nullptr)
        *layout = where;
    return header;
}

std::vector<uint8_t> WriteWebStreamArchive(const std::vector<WebStreamArchiveFile>& files,
                                           const WebStreamWriterOptions& options, WebStreamLayout* layout)
{
    uint32_t directorySize = 0;
    const std::vector<uint8_t> body = BuildWebStreamBody(files, &directorySize);
    std::vector<uint8_t> archive = WrapWebStreamBody(body, options, layout);
    // Must follow the wrapping call, which assigns the whole layout struct and would overwrite a
    // value set earlier.
    if (layout != nullptr)
        layout->directorySize = directorySize;
    return archive;
}

uint32_t WebStreamFilesCRC(const std::vector<WebStreamArchiveFile>& files)
{
    // The running value is passed from file to file in list order. Only file contents count:
    // names, directory and padding are left out.
    uint32_t crc = 0;
    for (const WebStreamArchiveFile& file : files)
        crc = WebStreamCRC32(crc, file.data.data(), file.data.size());
    return crc;
}

// Serializes the source objects, preceded by a temporary AssetBundle that maps names to them
// unless the source opts out. The source objects themselves are not deleted here.
bool WriteAssetBundleFile(const AssetBundleSource& source, std::vector<uint8_t>& out)
{
    SerializedFileWriter writer;
    AssetBundle* bundle = nullptr;
    if (!source.withoutBundleObject)
    {
        bundle = Object::Produce<AssetBundle>(kMemBaseObjectId);
        bundle->SetName(source.fileName.c_str());
        bundle->m_RuntimeCompatibility = source.runtimeCompatibility;
        bundle->m_ClassCompatibility = source.classCompatibility;
        for (const std::pair<std::string, Object*>& object : source.objects)
        {
            // Unnamed objects get no entry in the bundle's name table, but are still written by
            // the loop further down.
            if (object.first.empty())
                continue;
            std::string name = object.first;
            // Names are registered in lower case, so "Props/Crate" becomes "props/crate". The cast
            // to unsigned char matters because tolower is undefined for negative values other than
            // EOF.
            for (char& c : name)
                c = (char)std::tolower((unsigned char)c);
            AssetBundle::AssetInfo info;
            info.asset = PPtr<Object>(object.second);
            bundle->AddAsset(name, info);
        }
        bundle->m_MainAsset.asset = PPtr<Object>(source.mainAsset);
        writer.AddObject(bundle, 1);
    }
    // Id 1 belongs to the bundle object. Numbering starts at 2 even when that object is omitted,
    // so an object's id depends only on its position in the source list.
    int32_t local = 2;
    for (const std::pair<std::string, Object*>& object : source.objects)
        writer.AddObject(object.second, local++);
    const bool written = writer.WriteToMemory(out);
    // The writer was handed this pointer, so the bundle has to live until WriteToMemory has
    // finished. It is deleted whether or not writing succeeded.
    if (bundle != nullptr)
        Object::Delete(bundle);
    return written;
}

bool WriteAssetBundleArchive(const AssetBundleSource& source, const WebStreamWriterOptions& options,
                             std::vector<uint8_t>& out)
{
    WebStreamArchiveFile file;
    file.name = source.fileName;
    // A serialization failure returns before the output vector is touched.
    if (!WriteAssetBundleFile(source, file.data))
        return false;
    out = WriteWebStreamArchive({file}, options);
    return !out.empty();
}
