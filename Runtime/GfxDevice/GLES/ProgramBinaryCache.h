#pragma once
// Linked GLSL programs kept as driver binaries under the caches folder, so a
// later run loads them instead of compiling. Each file carries a header with
// the format version and hashes of the driver and of the program's sources:
// a file from another driver or program, or a damaged one, is ignored and
// rebuilt. Files are written atomically (a temporary file, then a rename).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct ProgramBinaryFileHeader
{
    char magic[4]; // "VPBC"
    uint32_t version;
    uint64_t driverHash;
    uint64_t sourceHash;
    uint32_t binaryFormat;
    uint32_t binaryLength;
};

// 2: the files of version 1 may hold programs whose tangent was bound one
// location further on than the engine now feeds it.
enum
{
    kProgramBinaryCacheVersion = 2,
};

// Decides whether the cache may be used (driver support) and prepares the
// folder; also takes the driver's identity for the file headers.
bool InitProgramBinaryCache();
// The cache folder in use, empty when off.
const std::string& GetProgramBinaryCacheFolder();
// Where the cache lives: tests and the player set it before device start-up
// (empty: "<caches folder>/VelmoShaderCache/").
void SetProgramBinaryCacheRoot(const std::string& folder);

uint64_t HashProgramSources(const std::string& vertexSource, const std::string& fragmentSource, int variant);
std::string ProgramBinaryCachePath(uint64_t sourceHash);

// Checks a cache file's bytes against the driver and the sources; on success
// the binary's format and bytes. Everything in the file is outside input.
bool ParseProgramBinaryFile(const uint8_t* data, size_t size, uint64_t driverHash, uint64_t sourceHash,
                            uint32_t* outFormat, std::vector<uint8_t>* outBinary);
std::vector<uint8_t> MakeProgramBinaryFile(uint64_t driverHash, uint64_t sourceHash, uint32_t format,
                                           const void* binary, uint32_t length);
uint64_t GetProgramBinaryDriverHash();

// Loads a stored binary into the program; true when it linked.
bool LoadProgramBinary(uint32_t program, uint64_t sourceHash);
// Stores the linked program's binary (failures are silent: it compiles again).
void StoreProgramBinary(uint32_t program, uint64_t sourceHash);
