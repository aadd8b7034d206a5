/*
 * Keeps linked GL programs on disk as driver binaries and hands them back in a later run.
 * InitProgramBinaryCache tests the driver, hashes its identity and sets gCacheFolder. An empty
 * gCacheFolder is the off switch that LoadProgramBinary and StoreProgramBinary test first. The
 * source hash both names the file and sits in its header, so load and store must be given the same
 * value for one program.
 */
#include "Runtime/GfxDevice/GLES/ProgramBinaryCache.h"

#include "Runtime/Core/FileUtilities.h"
#include "Runtime/Core/Hash.h"
#include "Runtime/GfxDevice/GLES/GLESEntryPoints.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>

namespace
{
std::string gCacheFolder;
std::string gCacheRoot;
uint64_t gDriverHash = 0;
const char kMagic[4] = {'V', 'P', 'B', 'C'};

std::string GLText(GLenum name)
{
    // glGetString gives null when it fails, for example without a current context, and a
    // std::string must not be built from null.
    const char* text = reinterpret_cast<const char*>(glGetString(name));
    return text ? text : "";
}
} // namespace

// Read only by InitProgramBinaryCache, so a root set after that call has no effect until it runs
// again.
void SetProgramBinaryCacheRoot(const std::string& folder)
{
    gCacheRoot = folder;
}

const std::string& GetProgramBinaryCacheFolder()
{
    return gCacheFolder;
}

uint64_t GetProgramBinaryDriverHash()
{
    return gDriverHash;
}

bool InitProgramBinaryCache()
{
    // Cleared first, so that an early return below leaves the cache off even if a former call had
    // switched it on.
    gCacheFolder.clear();
    const std::string renderer = GLText(GL_RENDERER);
    if (renderer.find("Immersion") != std::string::npos || renderer.find("GC1000") != std::string::npos)
        return false;
    if (!gGLES || !gGLES->getProgramBinary || !gGLES->programBinary)
        return false;
    // A driver may have the entry points and still offer no binary format; the count stays 0 if
    // the query fails.
    GLint formats = 0;
    glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
    if (formats <= 0)
        return false;
    // The version string is part of the identity, so a driver update that changes it makes the
    // older files fail the header check.
    const std::string identity = renderer + '\n' + GLText(GL_VENDOR) + '\n' + GLText(GL_VERSION);
    gDriverHash = MurmurHash64A(identity.data(), identity.size(), 0x56504243u);
    // No caches folder means no cache: never a folder at the filesystem root.
    const std::string root = gCacheRoot.empty() ? GetCachesFolderPath() : gCacheRoot;
    if (root.empty())
        return false;
    gCacheFolder = root + "/VelmoShaderCache/";
    if (!IsDirectory(gCacheFolder))
        CreateDirectoryRecursive(gCacheFolder);
    return true;
}

// The zero bytes keep the parts apart: without them the sources "ab" and "c" would hash like "a"
// and "bc". The variant follows as decimal text, so one pair of sources can have several cached
// programs.
uint64_t HashProgramSources(const std::string& vertexSource, const std::string& fragmentSource, int variant)
{
    std::string key = vertexSource;
    key += '\0';
    key += fragmentSource;
    key += '\0';
    key += std::to_string(variant);
    return MurmurHash64A(key.data(), key.size(), 0x47534C50u);
}

// The name is the hash in 16 hex digits, padded with zeros: 255 gives 00000000000000ff.bin. With
// the ending and the terminator that is 21 characters of the 32.
std::string ProgramBinaryCachePath(uint64_t sourceHash)
{
    char name[32];
    snprintf(name, sizeof(name), "%016llx.bin", static_cast<unsigned long long>(sourceHash));
    return gCacheFolder + name;
}

bool ParseProgramBinaryFile(const uint8_t* data, size_t size, uint64_t driverHash, uint64_t sourceHash,
                            uint32_t* outFormat, std::vector<uint8_t>* outBinary)
{
    ProgramBinaryFileHeader header;
    // This must come before the subtraction below, which would wrap around for a file shorter than
    // the header.
    if (data == nullptr || size < sizeof(header))
        return false;
    memcpy(&header, data, sizeof(header));
    // The length must match exactly, so a truncated file and one with extra bytes both fail. With
    // a 32-byte header, a file of 100 bytes has to state a binaryLength of 68. The outputs are
    // written only after all of these tests.
    if (memcmp(header.magic, kMagic, 4) != 0 || header.version != kProgramBinaryCacheVersion ||
        header.driverHash != driverHash || header.sourceHash != sourceHash || header.binaryLength == 0 ||
        size - sizeof(header) != header.binaryLength)
        return false;
    *outFormat = header.binaryFormat;
    outBinary->assign(data + sizeof(header), data + size);
    return true;
}

std::vector<uint8_t> MakeProgramBinaryFile(uint64_t driverHash, uint64_t sourceHash, uint32_t format,
                                           const void* binary, uint32_t length)
{
    ProgramBinaryFileHeader header;
    memcpy(header.magic, kMagic, 4);
    header.version = kProgramBinaryCacheVersion;
    header.driverHash = driverHash;
    header.sourceHash = sourceHash;
    header.binaryFormat = format;
    header.binaryLength = length;
    std::vector<uint8_t> file(sizeof(header) + length);
    memcpy(file.data(), &header, sizeof(header));
    if (length)
        memcpy(file.data() + sizeof(header), binary, length);
    return file;
}

bool LoadProgramBinary(uint32_t program, uint64_t sourceHash)
{
    if (gCacheFolder.empty() || !gGLES || !gGLES->programBinary)
        return false;
    const std::string path = ProgramBinaryCachePath(sourceHash);
    const uint64_t length = GetFileLength(path);
    // A cache file is a header and one program: anything huge is not ours.
    if (length < sizeof(ProgramBinaryFileHeader) || length > (64u << 20))
        return false;
    std::vector<uint8_t> bytes(length);
    if (!ReadFileIntoBuffer(path, bytes.data(), bytes.size()))
        return false;
    uint32_t format = 0;
    std::vector<uint8_t> binary;
    if (!ParseProgramBinaryFile(bytes.data(), bytes.size(), gDriverHash, sourceHash, &format, &binary))
        return false;
    gGLES->programBinary(program, format, binary.data(), static_cast<GLsizei>(binary.size()));
    // The driver may still refuse a binary whose header matched; that shows only in the link
    // status, and false tells the caller to build from source.
    GLint linked = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    return linked != 0;
}

void StoreProgramBinary(uint32_t program, uint64_t sourceHash)
{
    if (gCacheFolder.empty() || !gGLES || !gGLES->getProgramBinary)
        return;
    GLint length = 0;
    glGetProgramiv(program, GL_PROGRAM_BINARY_LENGTH, &length);
    if (length <= 0)
        return;
    std::vector<uint8_t> binary(static_cast<size_t>(length));
    GLenum format = 0;
    GLsizei written = 0;
    gGLES->getProgramBinary(program, length, &written, &format, binary.data());
    if (written <= 0)
        return;
    // The length stored is what the driver wrote, not the size it announced, because the parser
    // compares it with the bytes in the file.
    std::vector<uint8_t> file =
        MakeProgramBinaryFile(gDriverHash, sourceHash, format, binary.data(), static_cast<uint32_t>(written));
    // Another process may read the cache at the same time: a reader sees the
    // old file or the new one, never half of one.
    const std::string path = ProgramBinaryCachePath(sourceHash);
    // The process ID keeps two processes that store the same program from writing into one
    // temporary file.
    const std::string temporary = path + ".tmp" + std::to_string(getpid());
    if (!WriteBytesToFile(file.data(), file.size(), temporary) || !RenameFile(temporary, path))
        DeleteFileOrDirectory(temporary);
}
