#pragma once
// Stand-in for the procedural-texture kit: a linker that joins the graphs of
// compiled packages into linked data, and engine handles that read linked
// data and render its outputs. Packages are our own small binary format
// (below); the linker and engine calls take the kit's constants, callback
// kinds, channel mapping and format codes. Every call answers 0 or an error
// code; each step's failure can be scripted (SubstanceStandIn*).
//
// Package ("VSBS"), little-endian: magic "VSBS", uint32 version 1, uint32
// prototype count, then per prototype: uint32 name length, name bytes,
// uint32 input count, inputs, uint32 output count, outputs.
//   input:  uint32 identifier, uint32 name length, name, uint32 kind (0 four
//           floats, 1 four integers, 2 an image), four float32 defaults
//   output: uint32 identifier, uint32 generator (0 solid colour of input A,
//           1 checker of inputs A and B with `cells` cells a side, 2 gradient
//           from A to B, 3 the image of input A), uint32 input A, uint32
//           input B, uint32 cells
// The input "$time" slides checkers (two cells a second) and gradients; "$outputsize" (two
// integers, log2 of width and height) sets the rendered size.
#include <cstddef>
#include <cstdint>

struct SubstanceLinkerContext;
struct SubstanceLinkerHandle;
struct SubstanceContext;
struct SubstanceHandle;

enum : unsigned
{
    kSubstanceLinkerApiVersion = 0x10001,
    kSubstanceLinkerPlatform = 0x13,
    kSubstanceLinkerCallbackUIDCollision = 4,
    kSubstanceLinkerUIDCollisionOutput = 0,
    kSubstanceLinkerUIDCollisionInput = 1,
    kSubstanceLinkerSelectSelect = 1,
    kSubstanceLinkerSelectUnselectAll = 2,
    kSubstanceOutputCreateConstant = 2,
};

// Error codes.
enum : int
{
    kSubstanceOk = 0,
    kSubstanceErrorBadArgument = 1,
    kSubstanceErrorBadData = 2,
    kSubstanceErrorBadFormat = 3,
    kSubstanceErrorUnknownIdentifier = 4,
    kSubstanceErrorNothingSelected = 5,
    kSubstanceErrorIndexOutOfRange = 6,
    kSubstanceErrorBadAlignment = 7,
};

typedef void (*SubstanceLinkerUIDCollisionCallback)(unsigned kind, unsigned previousUid, unsigned newUid);

#pragma pack(push, 4)
struct SubstanceLinkerChannel
{
    uint32_t outputUid;
    int32_t channelIndex; // 0..3
    float levelMin;
    float levelMax;
};
struct SubstanceLinkerChannelMapping
{
    SubstanceLinkerChannel channels[4];
    int32_t useLevels;
};
#pragma pack(pop)
static_assert(sizeof(SubstanceLinkerChannelMapping) == 68, "the kit's channel mapping is 68 bytes");

enum : uint32_t
{
    kSubstanceInputKindFloats = 0,
    kSubstanceInputKindIntegers = 1,
    kSubstanceInputKindImage = 2,
};

struct SubstanceInputDesc
{
    uint32_t inputId;
    uint32_t kind; // kSubstanceInputKind*
    const char* name;
};

// An image given to an image input: RGBA32 rows, top first, 16-byte aligned.
struct SubstanceTextureInput
{
    int width;
    int height;
    const unsigned char* pixels;
};
enum : int
{
    kSubstanceMaxImageSide = 4096,
};

// ---- linker ----
int substanceLinkerContextInit(SubstanceLinkerContext** context, unsigned apiVersion, unsigned platform);
int substanceLinkerContextSetCallback(SubstanceLinkerContext* context, unsigned kind, void* callback);
int substanceLinkerContextRelease(SubstanceLinkerContext* context);
int substanceLinkerHandleInit(SubstanceLinkerHandle** handle, SubstanceLinkerContext* context);
int substanceLinkerHandlePushAssemblyMemory(SubstanceLinkerHandle* handle, const char* data, size_t size);
int substanceLinkerHandleCreateOutputEx(SubstanceLinkerHandle* handle, unsigned* newUid, unsigned format,
                                        int mipmaps, unsigned constant,
                                        const SubstanceLinkerChannelMapping* mapping);
int substanceLinkerHandleSetConstantInput(SubstanceLinkerHandle* handle, unsigned inputUid,
                                          const int values[4]);
int substanceLinkerHandleSelectOutputs(SubstanceLinkerHandle* handle, unsigned mode, unsigned outputUid);
// The bytes stay valid until the handle is released.
int substanceLinkerHandleLink(SubstanceLinkerHandle* handle, const unsigned char** bytes, size_t* size);
int substanceLinkerHandleRelease(SubstanceLinkerHandle* handle);

// ---- engine ----
int substanceContextInit(SubstanceContext** context);
int substanceContextRelease(SubstanceContext* context);
// data must stay valid while the handle lives and be 4-byte aligned; the
// last argument is reserved (0).
int substanceHandleInit(SubstanceHandle** handle, SubstanceContext* context, const void* data, size_t size,
                        void* reserved);
int substanceHandleGetInputDesc(SubstanceHandle* handle, unsigned index, SubstanceInputDesc* desc);
int substanceHandleSetInputValues(SubstanceHandle* handle, unsigned index, const float values[4]);
// Gives an image input its image (null: none). The handle keeps the pointer:
// the description and its pixels stay valid and unchanged until the input
// gets another image or the handle is released.
int substanceHandleSetInputImage(SubstanceHandle* handle, unsigned index, const SubstanceTextureInput* image);
// Renders the linked output `outputUid` as RGBA32 (4 bytes a pixel, one mip
// level) at 2^log2Width x 2^log2Height unless the graph's "$outputsize" says
// otherwise (log2 sizes are kept within 0..10). *pixels is freed with
// substanceFreePixels.
int substanceHandleRenderOutput(SubstanceHandle* handle, unsigned outputUid, int log2Width, int log2Height,
                                unsigned char** pixels, int* width, int* height);
void substanceFreePixels(unsigned char* pixels);
int substanceHandleRelease(SubstanceHandle* handle);

// ---- scripting the stand-in (tests) ----
enum SubstanceStep
{
    kSubstanceStepLinkerContextInit,
    kSubstanceStepLinkerSetCallback,
    kSubstanceStepLinkerHandleInit,
    kSubstanceStepPush,
    kSubstanceStepCreateOutput,
    kSubstanceStepSetConstantInput,
    kSubstanceStepSelectClear,
    kSubstanceStepSelect,
    kSubstanceStepLink,
    kSubstanceStepHandleInit,
    kSubstanceStepInputDesc,
    kSubstanceStepRender,
    kSubstanceStepSetInputImage,
    kSubstanceStepCount
};
// The nth call (1 = the next one) of the step from now on answers code.
void SubstanceStandInFailAt(SubstanceStep step, int nthCall, int code);
// Forgets scripted failures and call counts.
void SubstanceStandInReset();
// Calls of the step since the last reset.
int SubstanceStandInCallCount(SubstanceStep step);
// The last format code, mipmap setting and mapping given to an output.
struct SubstanceCreatedOutputRecord
{
    unsigned format;
    int mipmaps;
    unsigned constant;
    SubstanceLinkerChannelMapping mapping;
};
SubstanceCreatedOutputRecord SubstanceStandInLastCreatedOutput();
// Live linker contexts, linker handles and engine handles.
int SubstanceStandInLiveObjects();
// Writes a package (the format above) from a simple description; for tests
// and the content build.
struct SubstancePackageInput
{
    uint32_t uid;
    const char* name;
    uint32_t kind;
    float defaults[4];
};
struct SubstancePackageOutput
{
    uint32_t uid;
    uint32_t generator;
    uint32_t inputA, inputB, cells;
};
struct SubstancePackagePrototype
{
    const char* name;
    const SubstancePackageInput* inputs;
    int inputCount;
    const SubstancePackageOutput* outputs;
    int outputCount;
};
// Bytes written into out (capacity), the size needed returned.
size_t SubstanceWritePackage(const SubstancePackagePrototype* prototypes, int count, unsigned char* out,
                             size_t capacity);
