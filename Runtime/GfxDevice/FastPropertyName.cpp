/*
 * Turns property names into integer identifiers through one map guarded by a mutex. The first
 * lookup builds the built-in lists and the map; a name found in the vector, matrix or texture list
 * gets its index there plus the kind bits, and other names get the next counter value. Built-in
 * identifiers are turned back into names through the fixed tables, others by searching the map.
 * Releasing the map raises a generation number, which tells cached identifiers to resolve again.
 */
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/CachedPropertyName.h"

#include "Runtime/Core/Mutex.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"

#include <atomic>
#include <cstring>
#include <map>
#include <zlib.h>

namespace
{
struct NameLess
{
    // The keys are pointers; without this they would be ordered by address, and equal names at
    // different addresses would not match.
    bool operator()(const char* a, const char* b) const { return std::strcmp(a, b) < 0; }
};

typedef std::map<const char*, int, NameLess> NameMap;

NameMap* gNameMap = nullptr;
int gNameCounter = 0;
std::atomic<int> gNameMapGeneration{0};

Mutex& NameMapMutex()
{
    // Constructed on first use, so names can be interned during static initialisation too.
    static Mutex mutex;
    return mutex;
}

const char kNoName[] = "<noninit>";
} // namespace

FastPropertyName FastPropertyName::FromString(const char* name)
{
    if (name == nullptr)
        name = "";
    Mutex::AutoLock lock(NameMapMutex());
    if (gNameMap == nullptr)
    {
        CreateBuiltinParamRegistry();
        gNameMap = new NameMap();
    }
    NameMap::iterator it = gNameMap->find(name);
    if (it != gNameMap->end())
        return FastPropertyName(it->second);

    int number;
    int id;
    // The kind goes into the top two bits: vector index 36 becomes 0x40000024.
    if (FindBuiltinVectorParam(name, &number))
        id = number | Vexil::kBuiltinVectorBits;
    else if (FindBuiltinMatrixParam(name, &number))
        id = number | Vexil::kBuiltinMatrixBits;
    else if (FindBuiltinTextureParam(name, &number))
        id = number | Vexil::kBuiltinTextureBits;
    else
        id = gNameCounter++;

    // The map owns its keys: a copy is stored because the caller's string may not outlive the
    // call, and ReleaseNameMap deletes it.
    const size_t length = std::strlen(name) + 1;
    char* copy = new char[length];
    std::memcpy(copy, name, length);
    gNameMap->emplace(copy, id);
    return FastPropertyName(id);
}

const char* FastPropertyName::GetName(FastPropertyName id)
{
    // -1 has its top two bits set and would otherwise pass for a texture identifier.
    if (id.index == -1)
        return kNoName;
    switch (id.index & Vexil::kBuiltinKindMask)
    {
    case Vexil::kBuiltinMatrixBits:
        return id.BuiltinIndex() < kBuiltinMatrixCount ? GetBuiltinMatrixName(id.BuiltinIndex()) : kNoName;
    case Vexil::kBuiltinTextureBits:
        return id.BuiltinIndex() < kBuiltinTextureCount ? GetBuiltinTextureName(id.BuiltinIndex()) : kNoName;
    case Vexil::kBuiltinVectorBits:
        return id.BuiltinIndex() < kBuiltinVectorCount ? GetBuiltinShaderParamName(id.BuiltinIndex())
                                                       : kNoName;
    default:
        break;
    }
    Mutex::AutoLock lock(NameMapMutex());
    if (gNameMap == nullptr)
        return kNoName;
    for (const auto& entry : *gNameMap)
    {
        if (entry.second == id.index)
            return entry.first;
    }
    return kNoName;
}

FastPropertyName FastPropertyName::FindByNameHash(uint32_t hash)
{
    Mutex::AutoLock lock(NameMapMutex());
    FastPropertyName result;
    if (gNameMap == nullptr)
        return result;
    for (const auto& entry : *gNameMap)
    {
        if (ComputePropertyNameHash(entry.first) == hash)
            result.index = entry.second;
    }
    return result;
}

void FastPropertyName::ReleaseNameMap()
{
    Mutex::AutoLock lock(NameMapMutex());
    if (gNameMap)
    {
        for (auto& entry : *gNameMap)
            delete[] entry.first;
        delete gNameMap;
        gNameMap = nullptr;
    }
    DestroyBuiltinParamRegistry();
    gNameMapGeneration.fetch_add(1);
}

int GetPropertyNameMapGeneration()
{
    return gNameMapGeneration.load();
}

uint32_t ComputePropertyNameHash(const char* name)
{
    const uLong crc = crc32(0L, reinterpret_cast<const Bytef*>(name), uInt(std::strlen(name)));
    return uint32_t(crc) & 0x0FFFFFFFu;
}

int VexilPropertyNameToID(const char* name)
{
    return FastPropertyName::FromString(name).index;
}
