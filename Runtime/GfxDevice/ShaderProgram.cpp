/*
 * Builds shader variants and picks the one that best fits a mask of active keywords. SubProgram
 * has the device create a GPU program from text and copies the resulting parameters and channel
 * bindings. Program keeps variants beside their keyword masks, scores them on request and
 * remembers answers in a hash table. Adding a variant leaves remembered answers unchanged, so add
 * variants before the first lookup.
 */
#include "Runtime/GfxDevice/ShaderProgram.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/ShaderErrors.h"

#include <climits>

namespace Vexil
{
namespace
{
// Marks a free bucket; zero cannot, because a mask with no keywords is an ordinary key.
constexpr KeywordMask kEmptyKey = ~KeywordMask(0);

int PopCount(uint64_t v)
{
    // Adds bits in pairs, nibbles, then bytes; the multiply sums the bytes into the top one. For
    // 7, pair sums 2 and 1 give 3.
    v = v - ((v >> 1) & 0x5555555555555555ull);
    v = (v & 0x3333333333333333ull) + ((v >> 2) & 0x3333333333333333ull);
    v = (v + (v >> 4)) & 0x0F0F0F0F0F0F0F0Full;
    return int((v * 0x0101010101010101ull) >> 56);
}

KeywordMask ShadowVariantBits()
{
    // Computed once; releasing the keyword table does not change it, since built-in names get the
    // same indexes whenever the table is rebuilt.
    static const KeywordMask bits = ShaderKeywordBit(GetShaderKeywordIndex("SHADOWS_DEPTH")) |
                                    ShaderKeywordBit(GetShaderKeywordIndex("SHADOWS_SCREEN")) |
                                    ShaderKeywordBit(GetShaderKeywordIndex("SHADOWS_CUBE"));
    return bits;
}
} // namespace

// A keyword the variant has but the mask lacks costs 16. Mask 0b0110 scores 2 against variant
// 0b0110, 0 against an empty variant and 2 - 16 = -14 against 0b0111.
int ScoreKeywordVariant(KeywordMask mask, KeywordMask variant)
{
    return PopCount(mask & variant) - 16 * PopCount(variant & ~mask);
}

SubProgram::SubProgram(const char* text, ShaderErrors& errors)
{
    GpuProgramCreateContext context;
    ShaderErrors programErrors;
    context.errors = &programErrors;
    gpuProgram = IsGfxDevice() ? GetGfxDevice().CreateGpuProgram(text, context) : nullptr;
    DestroyTables();
    if (context.status != 0)
        for (int i = 0; i < kFogModeCount; ++i)
            paramTables[i] = new GpuProgramParamTable();
    else
    {
        paramTables[0] = new GpuProgramParamTable();
        for (int i = 1; i < kFogModeCount; ++i)
            paramTables[i] = paramTables[0];
    }
    if (context.paramTable != nullptr)
        *paramTables[0] = *context.paramTable;
    if (context.channelBindings != nullptr)
        channels = *context.channelBindings;
    if (!programErrors.IsEmpty())
        errors = programErrors;
}

SubProgram::~SubProgram()
{
    Destroy();
}

void SubProgram::DestroyTables()
{
    GpuProgramParamTable* first = paramTables[0];
    // Slots may share the first table, so it is skipped here and deleted once below.
    for (int i = 1; i < kFogModeCount; ++i)
        if (paramTables[i] != nullptr && paramTables[i] != first)
            delete paramTables[i];
    delete first;
    for (GpuProgramParamTable*& table : paramTables)
        table = nullptr;
}

void SubProgram::Destroy()
{
    if (gpuProgram != nullptr)
    {
        if (IsGfxDevice())
            GetGfxDevice().DestroyGpuProgram(gpuProgram);
        else
            delete gpuProgram;
        gpuProgram = nullptr;
    }
    DestroyTables();
}

Program::Program(int variantCount, int type) : programType(type)
{
    if (variantCount > 0)
    {
        subPrograms.reserve(variantCount);
        keywordMasks.reserve(variantCount);
    }
    // The bucket count must stay a power of two, because wrapping uses count - 1 as a bit mask.
    m_Cache.assign(32, CacheEntry{kEmptyKey, nullptr});
}

Program::~Program()
{
    for (SubProgram* sub : subPrograms)
    {
        if (sub == nullptr)
            continue;
        if (IsGfxDevice())
            GetGfxDevice().DestroySubProgram(sub);
        else
            delete sub;
    }
}

// Takes ownership: a variant is either stored or destroyed. Both vectors grow together, so one
// index serves both.
void Program::AddSubProgram(SubProgram* subProgram, KeywordMask mask)
{
    if (subProgram == nullptr)
        return;
    hasSubPrograms = true;
    const bool nullDevice = !IsGfxDevice() || GetGfxDevice().GetRenderer() == kGfxRendererNull;
    if ((subProgram->gpuProgram != nullptr && subProgram->gpuProgram->IsSupported()) || nullDevice)
    {
        subPrograms.push_back(subProgram);
        keywordMasks.push_back(mask);
        return;
    }
    hasUnsupportedVariant = true;
    if (IsGfxDevice())
        GetGfxDevice().DestroySubProgram(subProgram);
    else
        delete subProgram;
}

uint32_t Program::GetChannelMask()
{
    // Recomputed as a side effect, so the flag covers variants added up to this call.
    hasShadowVariants = false;
    for (KeywordMask mask : keywordMasks)
        if (mask & ShadowVariantBits())
            hasShadowVariants = true;
    uint32_t channels = 0;
    for (SubProgram* sub : subPrograms)
        channels |= sub->channels.sourceMask;
    return channels;
}

SubProgram* Program::FindBestSubProgram(KeywordMask mask) const
{
    SubProgram* best = nullptr;
    int bestScore = INT_MIN;
    for (size_t i = 0; i < subPrograms.size(); ++i)
    {
        const int score = ScoreKeywordVariant(mask, keywordMasks[i]);
        // The strict comparison lets the earliest added variant win a tie.
        if (score > bestScore)
        {
            bestScore = score;
            best = subPrograms[i];
        }
    }
    return best;
}

size_t Program::Bucket(KeywordMask key, size_t bucketCount)
{
    uint64_t h = key * 4097 + 0x7ED55D16ull;
    h = h ^ (h >> 19) ^ 0xC761C23Cull;
    h = h * 33 + 0x165667B1ull;
    return size_t(h & (bucketCount - 1));
}

void Program::InsertCached(KeywordMask key, SubProgram* value)
{
    const size_t mask = m_Cache.size() - 1;
    size_t at = Bucket(key, m_Cache.size());
    // Growing steps give offsets 1, 3, 6 and so on, reaching every bucket of a power-of-two table.
    // Duplicates are not checked, so the key must be absent.
    for (size_t probe = 1; m_Cache[at].key != kEmptyKey; ++probe)
        at = (at + probe) & mask;
    m_Cache[at] = CacheEntry{key, value};
    ++m_CacheCount;
}

void Program::GrowCache()
{
    std::vector<CacheEntry> old;
    old.swap(m_Cache);
    m_Cache.assign(old.size() * 2, CacheEntry{kEmptyKey, nullptr});
    m_CacheCount = 0;
    // Entries are reinserted because a key's bucket depends on the table size.
    for (const CacheEntry& entry : old)
        if (entry.key != kEmptyKey)
            InsertCached(entry.key, entry.value);
}

SubProgram* Program::GetMatchingSubProgram(KeywordMask mask)
{
    if (gpuProgramId == -1 && subPrograms.empty())
        return nullptr;
    // The all-ones mask marks empty buckets, so it is scored every time
    // instead of being cached.
    if (mask == kEmptyKey)
        return FindBestSubProgram(mask);
    const size_t bucketMask = m_Cache.size() - 1;
    size_t at = Bucket(mask, m_Cache.size());
    for (size_t probe = 1; m_Cache[at].key != kEmptyKey; ++probe)
    {
        if (m_Cache[at].key == mask)
            return m_Cache[at].value;
        at = (at + probe) & bucketMask;
    }
    SubProgram* best = FindBestSubProgram(mask);
    // Keeps half the buckets free so that probing ends: with 32 buckets and 16 entries, the next
    // insert first doubles the table to 64.
    if ((m_CacheCount + 1) * 2 > m_Cache.size())
        GrowCache();
    InsertCached(mask, best);
    return best;
}
} // namespace Vexil
