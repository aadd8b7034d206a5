/*
 * Joins packages of texture graphs into one linked block of bytes, then reads such a block back
 * and renders its outputs on the CPU. On the linker side a package is parsed into a handle's
 * inputs and outputs, created outputs, constants and a selection are added by identifier, and
 * linking writes the chosen parts out. On the engine side the block is parsed into a separate
 * handle, whose input values and images can change between renders. Pushing must come before
 * creating, selecting or setting constants, since those look identifiers up in what was pushed.
 * Scripted failures, call counts and the last created output are process-wide and share one mutex.
 */
#include "Platform/Substance/Substance.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace
{
struct Input
{
    uint32_t uid = 0;
    std::string name;
    uint32_t kind = 0;
    float defaults[4] = {0, 0, 0, 0};
};

// Serves two kinds of output. One from a graph uses generator, inputs and cells; a created one
// uses format, mipmaps and mapping, and takes its pixels from graph outputs.
struct Output
{
    uint32_t uid = 0;
    bool created = false;
    // cells starts at 1 because created outputs never set it, yet are written with it, and
    // ReadOutput refuses 0.
    uint32_t generator = 0, inputA = 0, inputB = 0, cells = 1;
    unsigned format = 0;
    int mipmaps = 0;
    SubstanceLinkerChannelMapping mapping{};
};

struct Constant
{
    uint32_t uid;
    int values[4];
};

// Guards the call counts, the scripted failures and the last created record. It is not recursive,
// so Step must not be called while it is held.
std::mutex g_SubstanceMutex;
int g_Calls[kSubstanceStepCount];
struct Failure
{
    int nth = 0;
    int code = 0;
};
// One pending failure per step; scripting a second one for the same step replaces the first.
Failure g_Failures[kSubstanceStepCount];
SubstanceCreatedOutputRecord g_LastCreated{};
// Raised when a linker context, linker handle or engine handle is made and lowered on its release.
// Atomic, so it needs no lock.
std::atomic<int> g_Live{0};

// Counts the call and answers the scripted code for it (0 when none).
int Step(SubstanceStep step)
{
    std::lock_guard<std::mutex> lock(g_SubstanceMutex);
    g_Calls[step]++;
    Failure& failure = g_Failures[step];
    // nth counts down to the failing call: with 3, two calls answer 0, the third answers the code,
    // and nth is then 0, so later calls succeed again. Zero or a negative nth never fires.
    if (failure.nth > 0 && --failure.nth == 0)
        return failure.code;
    return 0;
}

// Upper bounds on counts and name lengths read from data, so a corrupt length is refused before it
// drives a loop or an allocation.
constexpr uint32_t kMaxCount = 256;
constexpr uint32_t kMaxName = 256;

// Reads fields in sequence from bytes it does not own. m_Pos never passes m_Size, which keeps
// m_Size - m_Pos from wrapping below zero in the length checks. A false answer ends the parse for
// the callers here; value arguments may already have been written by then.
class Reader
{
public:
    Reader(const unsigned char* data, size_t size) : m_Data(data), m_Size(size) {}
    bool U32(uint32_t& value)
    {
        if (m_Size - m_Pos < 4)
            return false;
        // Copied rather than read through a cast pointer, because a name of odd length leaves the
        // following fields unaligned. The bytes are taken in the machine's own order, so the
        // little-endian format relies on a little-endian machine.
        std::memcpy(&value, m_Data + m_Pos, 4);
        m_Pos += 4;
        return true;
    }
    bool F32(float& value)
    {
        uint32_t bits;
        if (!U32(bits))
            return false;
        std::memcpy(&value, &bits, 4);
        // NaN and infinities count as malformed data, so parsed defaults and levels are finite.
        return std::isfinite(value);
    }
    bool I32(int& value)
    {
        uint32_t bits;
        if (!U32(bits))
            return false;
        value = (int)bits;
        return true;
    }
    bool Count(uint32_t& value) { return U32(value) && value <= kMaxCount; }
    bool Name(std::string& name)
    {
        uint32_t length;
        // The length is compared with the bytes that remain instead of being added to the
        // position, so a huge length cannot overflow the sum.
        if (!U32(length) || length > kMaxName || m_Size - m_Pos < length)
            return false;
        name.assign((const char*)m_Data + m_Pos, length);
        m_Pos += length;
        return true;
    }
    bool Magic(const char* magic)
    {
        if (m_Size - m_Pos < 4 || std::memcmp(m_Data + m_Pos, magic, 4) != 0)
            return false;
        m_Pos += 4;
        return true;
    }
    // Lets the parsers refuse data with bytes left over after the last field.
    bool AtEnd() const { return m_Pos == m_Size; }

private:
    const unsigned char* m_Data;
    size_t m_Size;
    size_t m_Pos = 0;
};

// Counterpart of Reader: appends the same field encodings to a growing buffer, without applying
// Reader's limits.
class Writer
{
public:
    void U32(uint32_t value) { Append(&value, 4); }
    void F32(float value)
    {
        uint32_t bits;
        std::memcpy(&bits, &value, 4);
        U32(bits);
    }
    void Name(const std::string& name)
    {
        // The length goes first and no terminator is stored, which is what Reader's Name expects.
        U32((uint32_t)name.size());
        Append(name.data(), name.size());
    }
    void Magic(const char* magic) { Append(magic, 4); }
    std::vector<unsigned char> bytes;

private:
    // Grown, then copied into: gcc's overflow check misreads an inlined
    // range insert into an empty vector as a write past its end.
    void Append(const void* data, size_t size)
    {
        const size_t at = bytes.size();
        bytes.resize(at + size);
        if (size != 0)
            std::memcpy(bytes.data() + at, data, size);
    }
};

// Shared by both formats, since packages and linked data store an input identically. Kinds above 2
// are refused.
bool ReadInput(Reader& r, Input& in)
{
    if (!r.U32(in.uid) || !r.Name(in.name) || !r.U32(in.kind) || in.kind > 2)
        return false;
    for (float& f : in.defaults)
        if (!r.F32(f))
            return false;
    return true;
}

struct Prototype
{
    std::string name;
    std::vector<Input> inputs;
    std::vector<Output> outputs;
};

// Appends to out as it goes, so after a false answer out can hold the graphs read before the bad
// one; the caller has to drop it.
bool ParsePackage(const unsigned char* data, size_t size, std::vector<Prototype>& out)
{
    Reader r(data, size);
    uint32_t version, count;
    if (!r.Magic("VSBS") || !r.U32(version) || version != 1 || !r.Count(count) || count == 0)
        return false;
    for (uint32_t p = 0; p < count; p++)
    {
        Prototype proto;
        uint32_t inputs, outputs;
        if (!r.Name(proto.name) || !r.Count(inputs))
            return false;
        for (uint32_t i = 0; i < inputs; i++)
        {
            Input in;
            if (!ReadInput(r, in))
                return false;
            proto.inputs.push_back(in);
        }
        if (!r.Count(outputs))
            return false;
        for (uint32_t i = 0; i < outputs; i++)
        {
            Output o;
            // cells must be 1..64. The checker divides by it, so 0 has to be stopped here.
            if (!r.U32(o.uid) || !r.U32(o.generator) || o.generator > 3 || !r.U32(o.inputA) ||
                !r.U32(o.inputB) || !r.U32(o.cells) || o.cells == 0 || o.cells > 64)
                return false;
            proto.outputs.push_back(o);
        }
        out.push_back(std::move(proto));
    }
    return r.AtEnd();
}

// The formats the linker takes: raw, DXT1, PVRTC 4 bits, ETC1, DXT5.
bool IsAcceptedFormat(unsigned format)
{
    return format == 0 || format == 1 || format == 7 || format == 11 || format == 17;
}
} // namespace

// Carries the collision callback for the handles made from it. With no callback set, identifiers
// are still renumbered, only silently.
struct SubstanceLinkerContext
{
    SubstanceLinkerUIDCollisionCallback callback = nullptr;
};

struct SubstanceLinkerHandle
{
    // Not owned. A push reads the callback through this pointer when identifiers collide, so the
    // context has to outlive its handles' pushes.
    SubstanceLinkerContext* context;
    std::vector<Input> inputs;
    std::vector<Output> outputs;
    std::vector<Constant> constants;
    // Identifiers of selected outputs. Being a set, selecting one twice changes nothing, and
    // linking walks it in ascending order.
    std::set<uint32_t> selected;
    // Owns the bytes that the last link handed out.
    std::vector<unsigned char> linked;
};

// Has no state; substanceHandleInit only checks that one is given.
struct SubstanceContext
{
};

// inputs, values and images run in parallel: index i means the same input in all three. Inputs
// made from constants sit at the end, and the length of constants tells where they begin.
struct SubstanceHandle
{
    std::vector<Input> inputs;
    std::vector<std::vector<float>> values;
    std::vector<Constant> constants;
    std::vector<Output> outputs;
    // The image of each image input (kind 2), held by pointer: the caller
    // keeps it valid and unchanged until it is replaced or the handle goes.
    std::vector<const SubstanceTextureInput*> images;
};

int substanceLinkerContextInit(SubstanceLinkerContext** context, unsigned apiVersion, unsigned platform)
{
    // The step is counted before the arguments are checked, here and in the other scripted calls,
    // so a call with bad arguments counts too and can use up a scripted failure.
    if (int code = Step(kSubstanceStepLinkerContextInit))
        return code;
    if (context == nullptr || apiVersion != kSubstanceLinkerApiVersion ||
        platform != kSubstanceLinkerPlatform)
        return kSubstanceErrorBadArgument;
    *context = new SubstanceLinkerContext;
    g_Live++;
    return 0;
}

int substanceLinkerContextSetCallback(SubstanceLinkerContext* context, unsigned kind, void* callback)
{
    if (int code = Step(kSubstanceStepLinkerSetCallback))
        return code;
    if (context == nullptr || kind != kSubstanceLinkerCallbackUIDCollision)
        return kSubstanceErrorBadArgument;
    context->callback = (SubstanceLinkerUIDCollisionCallback)callback;
    return 0;
}

// Handles made from the context are not released with it.
int substanceLinkerContextRelease(SubstanceLinkerContext* context)
{
    if (context == nullptr)
        return kSubstanceErrorBadArgument;
    delete context;
    g_Live--;
    return 0;
}

int substanceLinkerHandleInit(SubstanceLinkerHandle** handle, SubstanceLinkerContext* context)
{
    if (int code = Step(kSubstanceStepLinkerHandleInit))
        return code;
    if (handle == nullptr || context == nullptr)
        return kSubstanceErrorBadArgument;
    *handle = new SubstanceLinkerHandle{context, {}, {}, {}, {}, {}};
    g_Live++;
    return 0;
}

int substanceLinkerHandlePushAssemblyMemory(SubstanceLinkerHandle* handle, const char* data, size_t size)
{
    if (int code = Step(kSubstanceStepPush))
        return code;
    if (handle == nullptr || data == nullptr)
        return kSubstanceErrorBadArgument;
    std::vector<Prototype> prototypes;
    // Parsed into a local list first, so a malformed package leaves the handle as it was.
    if (!ParsePackage((const unsigned char*)data, size, prototypes))
        return kSubstanceErrorBadData;
    // Identifiers already in the handle (and those given out in this push)
    // are renumbered past the highest one, and the change reported.
    auto renumber = [&](unsigned kind, std::set<uint32_t>& used, uint32_t uid, uint32_t& highest)
    {
        uint32_t result = uid;
        if (used.count(uid))
        {
            result = ++highest;
            if (handle->context->callback != nullptr)
                handle->context->callback(kind, uid, result);
        }
        used.insert(result);
        highest = std::max(highest, result);
        return result;
    };
    // Inputs and outputs are numbered separately, so an input and an output may share an
    // identifier without colliding.
    std::set<uint32_t> inputUids, outputUids;
    uint32_t highestInput = 0, highestOutput = 0;
    for (const Input& in : handle->inputs)
    {
        inputUids.insert(in.uid);
        highestInput = std::max(highestInput, in.uid);
    }
    // Created outputs are in this list as well, so a graph pushed later cannot take over one of
    // their identifiers.
    for (const Output& out : handle->outputs)
    {
        outputUids.insert(out.uid);
        highestOutput = std::max(highestOutput, out.uid);
    }
    for (Prototype& proto : prototypes)
    {
        // Pairs of old and new identifiers for this graph alone. Each graph needs a fresh map,
        // because two graphs may use the same old identifier for different inputs.
        std::vector<std::pair<uint32_t, uint32_t>> inputMap;
        for (const Input& in : proto.inputs)
        {
            Input copy = in;
            copy.uid = renumber(kSubstanceLinkerUIDCollisionInput, inputUids, in.uid, highestInput);
            inputMap.push_back({in.uid, copy.uid});
            handle->inputs.push_back(copy);
        }
        // Looks up the identifier as written in the package and applies one step only. With the
        // pairs 5 to 10 and 10 to 11, an output reading 5 gets 10, not 11. An identifier that
        // matches no input of the graph passes through unchanged.
        auto mapInput = [&](uint32_t uid)
        {
            for (auto& [from, to] : inputMap)
                if (from == uid)
                    return to;
            return uid;
        };
        for (const Output& out : proto.outputs)
        {
            Output copy = out;
            copy.uid = renumber(kSubstanceLinkerUIDCollisionOutput, outputUids, out.uid, highestOutput);
            copy.inputA = mapInput(out.inputA);
            copy.inputB = mapInput(out.inputB);
            handle->outputs.push_back(copy);
        }
    }
    return 0;
}

namespace
{
const Output* FindOutput(const std::vector<Output>& outputs, uint32_t uid)
{
    for (const Output& o : outputs)
        if (o.uid == uid)
            return &o;
    return nullptr;
}
} // namespace

int substanceLinkerHandleCreateOutputEx(SubstanceLinkerHandle* handle, unsigned* newUid, unsigned format,
                                        int mipmaps, unsigned constant,
                                        const SubstanceLinkerChannelMapping* mapping)
{
    if (int code = Step(kSubstanceStepCreateOutput))
        return code;
    if (handle == nullptr || newUid == nullptr || mapping == nullptr)
        return kSubstanceErrorBadArgument;
    {
        // Step has already let go of the mutex, so taking it again here does not deadlock. The
        // record is made before the format and the channels are checked, so a refused request
        // shows up in it too.
        std::lock_guard<std::mutex> lock(g_SubstanceMutex);
        g_LastCreated = {format, mipmaps, constant, *mapping};
    }
    if (!IsAcceptedFormat(format))
        return kSubstanceErrorBadFormat;
    for (const SubstanceLinkerChannel& channel : mapping->channels)
    {
        // A channel may draw only from a graph output. Created outputs therefore never chain, and
        // rendering one needs a single level of sampling.
        const Output* source = FindOutput(handle->outputs, channel.outputUid);
        if (source == nullptr || source->created)
            return kSubstanceErrorUnknownIdentifier;
        if (channel.channelIndex < 0 || channel.channelIndex > 3)
            return kSubstanceErrorBadArgument;
    }
    Output out;
    uint32_t highest = 0;
    for (const Output& o : handle->outputs)
        highest = std::max(highest, o.uid);
    // One past the highest identifier in use: with outputs 3 and 7 the new one is 8.
    out.uid = highest + 1;
    out.created = true;
    out.format = format;
    out.mipmaps = mipmaps;
    out.mapping = *mapping;
    handle->outputs.push_back(out);
    *newUid = out.uid;
    return 0;
}

int substanceLinkerHandleSetConstantInput(SubstanceLinkerHandle* handle, unsigned inputUid,
                                          const int values[4])
{
    if (int code = Step(kSubstanceStepSetConstantInput))
        return code;
    if (handle == nullptr || values == nullptr)
        return kSubstanceErrorBadArgument;
    for (const Input& in : handle->inputs)
    {
        if (in.uid != inputUid)
            continue;
        // Setting the same input again overwrites its entry, so each input has at most one
        // constant. Linking writes one constant record per entry, and the engine makes one input
        // of each.
        for (Constant& c : handle->constants)
            if (c.uid == inputUid)
            {
                std::memcpy(c.values, values, sizeof(c.values));
                return 0;
            }
        Constant c{inputUid, {values[0], values[1], values[2], values[3]}};
        handle->constants.push_back(c);
        return 0;
    }
    return kSubstanceErrorUnknownIdentifier;
}

int substanceLinkerHandleSelectOutputs(SubstanceLinkerHandle* handle, unsigned mode, unsigned outputUid)
{
    // Clearing and selecting are separate steps for counting and scripted failures. A mode that is
    // neither counts as a select and is then refused.
    if (mode == kSubstanceLinkerSelectUnselectAll)
    {
        if (int code = Step(kSubstanceStepSelectClear))
            return code;
        if (handle == nullptr)
            return kSubstanceErrorBadArgument;
        handle->selected.clear();
        return 0;
    }
    if (int code = Step(kSubstanceStepSelect))
        return code;
    if (handle == nullptr || mode != kSubstanceLinkerSelectSelect)
        return kSubstanceErrorBadArgument;
    if (FindOutput(handle->outputs, outputUid) == nullptr)
        return kSubstanceErrorUnknownIdentifier;
    handle->selected.insert(outputUid);
    return 0;
}

namespace
{
// The field order here and in ReadOutput must stay the same; the data carries no tags that would
// reveal a mismatch.
void WriteOutput(Writer& w, const Output& o)
{
    w.U32(o.uid);
    w.U32(o.created ? 1 : 0);
    w.U32(o.generator);
    w.U32(o.inputA);
    w.U32(o.inputB);
    w.U32(o.cells);
    w.U32(o.format);
    w.U32((uint32_t)o.mipmaps);
    w.U32((uint32_t)o.mapping.useLevels);
    for (const SubstanceLinkerChannel& c : o.mapping.channels)
    {
        w.U32(c.outputUid);
        w.U32((uint32_t)c.channelIndex);
        w.F32(c.levelMin);
        w.F32(c.levelMax);
    }
}

bool ReadOutput(Reader& r, Output& o)
{
    uint32_t created, mipmaps, useLevels;
    // Repeats the package limits, as linked data arrives here as plain bytes. The channel check
    // further down matters too: rendering uses channelIndex to index a four-byte sample.
    if (!r.U32(o.uid) || !r.U32(created) || created > 1 || !r.U32(o.generator) || o.generator > 3 ||
        !r.U32(o.inputA) || !r.U32(o.inputB) || !r.U32(o.cells) || o.cells == 0 || o.cells > 64 ||
        !r.U32(o.format) || !r.U32(mipmaps) || !r.U32(useLevels))
        return false;
    o.created = created != 0;
    o.mipmaps = (int)mipmaps;
    o.mapping.useLevels = (int32_t)useLevels;
    for (SubstanceLinkerChannel& c : o.mapping.channels)
    {
        uint32_t channel;
        if (!r.U32(c.outputUid) || !r.U32(channel) || channel > 3 || !r.F32(c.levelMin) || !r.F32(c.levelMax))
            return false;
        c.channelIndex = (int32_t)channel;
    }
    return true;
}
} // namespace

// Take graph outputs 1 and 2, and a created output 3 that draws from 1. Selecting 1 links 3 and 1,
// selecting 2 links 2 alone, and selecting nothing links 1 and 2 but not 3.
int substanceLinkerHandleLink(SubstanceLinkerHandle* handle, const unsigned char** bytes, size_t* size)
{
    if (int code = Step(kSubstanceStepLink))
        return code;
    if (handle == nullptr || bytes == nullptr || size == nullptr)
        return kSubstanceErrorBadArgument;
    // Created outputs drawing from a selected output are linked, with the
    // outputs they draw from; without created outputs the selection itself,
    // and without a selection every output of the graphs.
    std::vector<const Output*> linked;
    // A set, so an output feeding all four channels is linked once.
    std::set<uint32_t> sources;
    for (const Output& o : handle->outputs)
    {
        if (!o.created)
            continue;
        bool fromSelected = false;
        for (const SubstanceLinkerChannel& c : o.mapping.channels)
            fromSelected = fromSelected || handle->selected.count(c.outputUid) != 0;
        if (!fromSelected)
            continue;
        linked.push_back(&o);
        for (const SubstanceLinkerChannel& c : o.mapping.channels)
            sources.insert(c.outputUid);
    }
    if (linked.empty())
        sources = handle->selected;
    // Nothing selected: every output of the graphs.
    if (sources.empty() && handle->selected.empty())
        for (const Output& o : handle->outputs)
            if (!o.created)
                sources.insert(o.uid);
    // Reached only when the handle has no graph outputs, since a selection that is not empty
    // always leaves something in sources.
    if (sources.empty())
        return kSubstanceErrorNothingSelected;
    // The lookup succeeds because selections and channel sources were checked when they were
    // stored, and outputs are never removed from a handle. The pointers hold because the output
    // list does not change while linking.
    for (uint32_t uid : sources)
        linked.push_back(FindOutput(handle->outputs, uid));
    Writer w;
    w.Magic("VSBL");
    std::vector<const Input*> inputs;
    for (const Input& in : handle->inputs)
    {
        bool constant = false;
        // Inputs with a constant leave the input section and are written in the constant section
        // instead, which keeps the engine from offering them as settable.
        for (const Constant& c : handle->constants)
            constant = constant || c.uid == in.uid;
        if (!constant)
            inputs.push_back(&in);
    }
    w.U32((uint32_t)inputs.size());
    for (const Input* in : inputs)
    {
        w.U32(in->uid);
        w.Name(in->name);
        w.U32(in->kind);
        for (float f : in->defaults)
            w.F32(f);
    }
    w.U32((uint32_t)handle->constants.size());
    for (const Constant& c : handle->constants)
    {
        const Input* in = nullptr;
        for (const Input& candidate : handle->inputs)
            if (candidate.uid == c.uid)
                in = &candidate;
        w.U32(c.uid);
        // The name travels with the constant so that the engine can still find inputs such as
        // "$outputsize" by name once they are fixed.
        w.Name(in != nullptr ? in->name : std::string());
        for (int v : c.values)
            w.U32((uint32_t)v);
    }
    w.U32((uint32_t)linked.size());
    for (const Output* o : linked)
        WriteOutput(w, *o);
    // The handle keeps the buffer and the caller only borrows it. Linking again replaces it, so
    // bytes needed beyond that must be copied first.
    handle->linked = std::move(w.bytes);
    *bytes = handle->linked.data();
    *size = handle->linked.size();
    return 0;
}

int substanceLinkerHandleRelease(SubstanceLinkerHandle* handle)
{
    if (handle == nullptr)
        return kSubstanceErrorBadArgument;
    delete handle;
    g_Live--;
    return 0;
}

// Not a scripted step, and not included in the live object count.
int substanceContextInit(SubstanceContext** context)
{
    if (context == nullptr)
        return kSubstanceErrorBadArgument;
    *context = new SubstanceContext;
    return 0;
}

// Null is accepted here, unlike in the linker and handle releases, because deleting null does
// nothing.
int substanceContextRelease(SubstanceContext* context)
{
    delete context;
    return 0;
}

int substanceHandleInit(SubstanceHandle** handle, SubstanceContext* context, const void* data, size_t size,
                        void* reserved)
{
    if (int code = Step(kSubstanceStepHandleInit))
        return code;
    if (handle == nullptr || context == nullptr || data == nullptr || reserved != nullptr)
        return kSubstanceErrorBadArgument;
    if (((uintptr_t)data & 3) != 0)
        return kSubstanceErrorBadAlignment;
    Reader r((const unsigned char*)data, size);
    // Built as a local and moved to the heap only after the whole block has been read, so the
    // error returns free everything and leave *handle alone.
    SubstanceHandle parsed;
    uint32_t inputs, constants, outputs;
    if (!r.Magic("VSBL") || !r.Count(inputs))
        return kSubstanceErrorBadData;
    for (uint32_t i = 0; i < inputs; i++)
    {
        Input in;
        if (!ReadInput(r, in))
            return kSubstanceErrorBadData;
        parsed.inputs.push_back(in);
        // Current values start as the defaults and are what rendering reads; the defaults stay in
        // inputs.
        parsed.values.emplace_back(in.defaults, in.defaults + 4);
    }
    if (!r.Count(constants))
        return kSubstanceErrorBadData;
    for (uint32_t i = 0; i < constants; i++)
    {
        Constant c;
        std::string name;
        if (!r.U32(c.uid) || !r.Name(name))
            return kSubstanceErrorBadData;
        for (int& v : c.values)
            if (!r.I32(v))
                return kSubstanceErrorBadData;
        parsed.constants.push_back(c);
        // Kept as an input the graph reads but nobody can set.
        Input in;
        in.uid = c.uid;
        in.name = name;
        // Linked data does not record the constant's former kind, so it is entered as four
        // integers. Its values are held as floats, like those of other inputs, so lookups need no
        // special case.
        in.kind = 1;
        parsed.inputs.push_back(in);
        parsed.values.push_back(
            {(float)c.values[0], (float)c.values[1], (float)c.values[2], (float)c.values[3]});
    }
    if (!r.Count(outputs))
        return kSubstanceErrorBadData;
    for (uint32_t i = 0; i < outputs; i++)
    {
        Output o;
        if (!ReadOutput(r, o))
            return kSubstanceErrorBadData;
        parsed.outputs.push_back(o);
    }
    if (!r.AtEnd())
        return kSubstanceErrorBadData;
    // Sized to all inputs, constants included, because Shade indexes images with positions from
    // inputs.
    parsed.images.assign(parsed.inputs.size(), nullptr);
    *handle = new SubstanceHandle(std::move(parsed));
    g_Live++;
    return 0;
}

namespace
{
// Inputs a caller may read or set: the constants come after them.
size_t SettableInputs(const SubstanceHandle* handle)
{
    return handle->inputs.size() - handle->constants.size();
}
} // namespace

int substanceHandleGetInputDesc(SubstanceHandle* handle, unsigned index, SubstanceInputDesc* desc)
{
    if (int code = Step(kSubstanceStepInputDesc))
        return code;
    if (handle == nullptr || desc == nullptr)
        return kSubstanceErrorBadArgument;
    if (index >= SettableInputs(handle))
        return kSubstanceErrorIndexOutOfRange;
    desc->inputId = handle->inputs[index].uid;
    desc->kind = handle->inputs[index].kind;
    // Borrowed from the handle, whose inputs do not change after init, so the name lasts until the
    // handle is released.
    desc->name = handle->inputs[index].name.c_str();
    return 0;
}

int substanceHandleSetInputValues(SubstanceHandle* handle, unsigned index, const float values[4])
{
    if (handle == nullptr || values == nullptr)
        return kSubstanceErrorBadArgument;
    if (index >= SettableInputs(handle))
        return kSubstanceErrorIndexOutOfRange;
    if (handle->inputs[index].kind == kSubstanceInputKindImage)
        return kSubstanceErrorBadArgument;
    // A value that is not finite is stored as 0. Range is not limited here: colours are clamped in
    // ToByte and sizes in the render call.
    for (int i = 0; i < 4; i++)
        handle->values[index][i] = std::isfinite(values[i]) ? values[i] : 0.0f;
    return 0;
}

int substanceHandleSetInputImage(SubstanceHandle* handle, unsigned index, const SubstanceTextureInput* image)
{
    if (int code = Step(kSubstanceStepSetInputImage))
        return code;
    if (handle == nullptr)
        return kSubstanceErrorBadArgument;
    if (index >= SettableInputs(handle))
        return kSubstanceErrorIndexOutOfRange;
    if (handle->inputs[index].kind != kSubstanceInputKindImage)
        return kSubstanceErrorBadArgument;
    // Null skips these checks and clears the image. Size and alignment are checked only now, not
    // at render time.
    if (image != nullptr)
    {
        if (image->pixels == nullptr || image->width < 1 || image->height < 1 ||
            image->width > kSubstanceMaxImageSide || image->height > kSubstanceMaxImageSide)
            return kSubstanceErrorBadArgument;
        if (((uintptr_t)image->pixels & 15) != 0)
            return kSubstanceErrorBadAlignment;
    }
    handle->images[index] = image;
    return 0;
}

namespace
{
const std::vector<float>* FindValue(const SubstanceHandle* handle, uint32_t uid)
{
    for (size_t i = 0; i < handle->inputs.size(); i++)
        if (handle->inputs[i].uid == uid)
            return &handle->values[i];
    return nullptr;
}

// The first match wins. Renumbering changes identifiers but not names, so when several graphs
// bring a "$time", the first one in the list drives the whole render.
const std::vector<float>* FindValueByName(const SubstanceHandle* handle, const char* name)
{
    for (size_t i = 0; i < handle->inputs.size(); i++)
        if (handle->inputs[i].name == name)
            return &handle->values[i];
    return nullptr;
}

unsigned char ToByte(float value)
{
    const float v = std::min(1.0f, std::max(0.0f, value));
    // Rounds to nearest: 0.5 gives 127.5 and so 128.
    return (unsigned char)std::lround(v * 255.0f);
}

// An input that is not found gives four zero bytes, alpha included. Integer inputs pass through
// the same clamp, so 1 or more becomes 255.
void Colour(const SubstanceHandle* handle, uint32_t uid, unsigned char out[4])
{
    const std::vector<float>* value = FindValue(handle, uid);
    for (int i = 0; i < 4; i++)
        out[i] = value != nullptr ? ToByte((*value)[i]) : 0;
}

// One pixel of a graph output.
void Shade(const SubstanceHandle* handle, const Output& o, int x, int y, int w, int h, float time,
           unsigned char out[4])
{
    unsigned char a[4], b[4];
    Colour(handle, o.inputA, a);
    Colour(handle, o.inputB, b);
    switch (o.generator)
    {
    case 0:
        std::memcpy(out, a, 4);
        break;
    case 3:
    {
        // The image of input A, nearest pixel; opaque black without one.
        const SubstanceTextureInput* image = nullptr;
        for (size_t i = 0; i < handle->inputs.size(); i++)
            if (handle->inputs[i].uid == o.inputA)
                image = handle->images[i];
        if (image == nullptr)
        {
            const unsigned char black[4] = {0, 0, 0, 255};
            std::memcpy(out, black, 4);
            break;
        }
        // Scales by multiplying first: pixel 3 of 8 on an image 4 wide reads column 3 * 4 / 8 = 1.
        // As x is below w, the result stays below the image width, and likewise for rows.
        const int sx = (int)((long)x * image->width / w), sy = (int)((long)y * image->height / h);
        std::memcpy(out, image->pixels + ((size_t)sy * image->width + sx) * 4, 4);
        break;
    }
    case 1:
    {
        // "$time" slides the checker right by two cells a second; the
        // pattern repeats every second.
        const double phase = (double)time - std::floor((double)time);
        // With w 64, 4 cells and time 0.25, the shift is 0.25 * 2 * 64 / 4 = 8 pixels, half a
        // cell.
        const double shifted = (double)x - std::floor(phase * 2.0 * w / o.cells);
        // Continuing those numbers, x 0 gives -8 and then -0.5, which floor turns into cell -1, an
        // odd one. Truncating would make it 0 and give two neighbouring cells the same colour.
        const long cell = (long)std::floor(shifted * o.cells / w) + (long)y * o.cells / h;
        std::memcpy(out, (cell & 1) == 0 ? a : b, 4);
        break;
    }
    // Generator 2, as parsing lets nothing above 3 through. The gradient moves by half the width
    // each second and repeats every two: at time 1 with w 4, x 3 gives 0.875 + 0.5, which wraps to
    // 0.375. Since t stays in 0 up to 1, the blend lies between the two colours and needs no
    // clamp.
    default:
    {
        const double half = (double)time * 0.5;
        double t = ((double)x + 0.5) / (double)w + (half - std::floor(half));
        t -= std::floor(t);
        for (int i = 0; i < 4; i++)
            out[i] = (unsigned char)std::lround(a[i] + (b[i] - a[i]) * t);
        break;
    }
    }
}
} // namespace

int substanceHandleRenderOutput(SubstanceHandle* handle, unsigned outputUid, int log2Width, int log2Height,
                                unsigned char** pixels, int* width, int* height)
{
    if (int code = Step(kSubstanceStepRender))
        return code;
    if (handle == nullptr || pixels == nullptr || width == nullptr || height == nullptr)
        return kSubstanceErrorBadArgument;
    const Output* out = FindOutput(handle->outputs, outputUid);
    if (out == nullptr)
        return kSubstanceErrorUnknownIdentifier;
    // The graph's own size beats the arguments, whether it comes from a settable input or a
    // constant. A fraction is cut off, so 8.9 gives 8.
    if (const std::vector<float>* size = FindValueByName(handle, "$outputsize"))
    {
        // Kept within 0..10 before converting.
        log2Width = (int)std::min(10.0f, std::max(0.0f, (*size)[0]));
        log2Height = (int)std::min(10.0f, std::max(0.0f, (*size)[1]));
    }
    // Bounds the shifts below: 10 gives 1024 a side, so the buffer is at most 1024 * 1024 * 4
    // bytes.
    log2Width = std::min(10, std::max(0, log2Width));
    log2Height = std::min(10, std::max(0, log2Height));
    const int w = 1 << log2Width, h = 1 << log2Height;
    const std::vector<float>* timeValue = FindValueByName(handle, "$time");
    const float time = timeValue != nullptr ? (*timeValue)[0] : 0.0f;
    unsigned char* result = (unsigned char*)std::malloc((size_t)w * h * 4);
    if (result == nullptr)
        return kSubstanceErrorBadArgument;
    for (int y = 0; y < h; y++)
    {
        for (int x = 0; x < w; x++)
        {
            unsigned char* p = result + ((size_t)y * w + x) * 4;
            if (!out->created)
            {
                Shade(handle, *out, x, y, w, h, time, p);
                continue;
            }
            for (int c = 0; c < 4; c++)
            {
                const SubstanceLinkerChannel& channel = out->mapping.channels[c];
                const Output* source = FindOutput(handle->outputs, channel.outputUid);
                // Stays all zero when the source is not in the linked data.
                unsigned char sample[4] = {0, 0, 0, 0};
                if (source != nullptr && !source->created)
                    Shade(handle, *source, x, y, w, h, time, sample);
                float v = sample[channel.channelIndex];
                // levelMin acts as a factor and levelMax as an offset in units of 255. A sample of
                // 100 with 0.5 and 0.25 gives 50 + 63.75 = 113.75.
                if (out->mapping.useLevels)
                    v = v * channel.levelMin + 255.0f * channel.levelMax;
                // Clamped before the conversion, since levels can push the value outside a byte.
                // The fraction is dropped, so 113.75 is stored as 113.
                p[c] = (unsigned char)std::min(255.0f, std::max(0.0f, v));
            }
        }
    }
    *pixels = result;
    *width = w;
    *height = h;
    return 0;
}

void substanceFreePixels(unsigned char* pixels)
{
    // Matches the malloc in the render call; delete would not fit that allocation.
    std::free(pixels);
}

int substanceHandleRelease(SubstanceHandle* handle)
{
    if (handle == nullptr)
        return kSubstanceErrorBadArgument;
    delete handle;
    g_Live--;
    return 0;
}

void SubstanceStandInFailAt(SubstanceStep step, int nthCall, int code)
{
    std::lock_guard<std::mutex> lock(g_SubstanceMutex);
    // The count starts from this call and ignores calls already made. An nthCall of 0 removes a
    // pending failure.
    g_Failures[step] = {nthCall, code};
}

// Leaves the live object count alone, as resetting does not release objects that still exist.
void SubstanceStandInReset()
{
    std::lock_guard<std::mutex> lock(g_SubstanceMutex);
    for (int i = 0; i < kSubstanceStepCount; i++)
    {
        g_Calls[i] = 0;
        g_Failures[i] = {};
    }
    g_LastCreated = {};
}

int SubstanceStandInCallCount(SubstanceStep step)
{
    std::lock_guard<std::mutex> lock(g_SubstanceMutex);
    return g_Calls[step];
}

SubstanceCreatedOutputRecord SubstanceStandInLastCreatedOutput()
{
    std::lock_guard<std::mutex> lock(g_SubstanceMutex);
    return g_LastCreated;
}

int SubstanceStandInLiveObjects()
{
    return g_Live.load();
}

// Writes the layout ParsePackage reads, in the same order. It does not check the parser's limits,
// so a count of 0, a name over 256 bytes or a generator above 3 is written here and refused when
// pushed.
size_t SubstanceWritePackage(const SubstancePackagePrototype* prototypes, int count, unsigned char* out,
                             size_t capacity)
{
    Writer w;
    w.Magic("VSBS");
    w.U32(1);
    w.U32((uint32_t)count);
    for (int p = 0; p < count; p++)
    {
        const SubstancePackagePrototype& proto = prototypes[p];
        w.Name(proto.name);
        w.U32((uint32_t)proto.inputCount);
        for (int i = 0; i < proto.inputCount; i++)
        {
            const SubstancePackageInput& in = proto.inputs[i];
            w.U32(in.uid);
            w.Name(in.name);
            w.U32(in.kind);
            for (float f : in.defaults)
                w.F32(f);
        }
        w.U32((uint32_t)proto.outputCount);
        for (int i = 0; i < proto.outputCount; i++)
        {
            const SubstancePackageOutput& o = proto.outputs[i];
            w.U32(o.uid);
            w.U32(o.generator);
            w.U32(o.inputA);
            w.U32(o.inputB);
            w.U32(o.cells);
        }
    }
    // All or nothing: when the buffer is missing or too small, nothing is copied. A caller can
    // pass null to learn the size, allocate, and call again; a result above capacity means out was
    // not filled.
    if (out != nullptr && capacity >= w.bytes.size())
        std::memcpy(out, w.bytes.data(), w.bytes.size());
    return w.bytes.size();
}
