#pragma once
// The program in one slot of a pass: a family of compiled variants, one per
// keyword combination the shader text was compiled for. Drawing picks the
// variant that fits the current keyword mask best and caches the choice per
// mask.
#include "Runtime/GfxDevice/ShaderKeywords.h"
#include "Runtime/GfxDevice/ThreadSharedObject.h"
#include "Runtime/GfxDevice/VertexBuffers.h"

#include <cstdint>
#include <vector>

class GpuProgram;
class GpuProgramParamTable;
class ShaderErrors;
struct UsedPropertySet;

namespace Vexil
{
// One compiled variant with its GPU program and one parameter table per fog
// mode (all four the same table unless the device asked for fog variants).
class SubProgram
{
public:
    enum
    {
        kFogModeCount = 4
    };
    // Compiles the program text through the device; errors it reports
    // replace the list's content.
    SubProgram(const char* text, ShaderErrors& errors);
    SubProgram(const SubProgram&) = delete;
    SubProgram& operator=(const SubProgram&) = delete;
    ~SubProgram();

    // Frees the GPU program and the tables (the device's DestroySubProgram
    // calls this, then frees the record).
    void Destroy();

    GpuProgramParamTable* paramTables[kFogModeCount] = {};
    VertexChannelBindings channels;
    GpuProgram* gpuProgram = nullptr;

private:
    void DestroyTables();
};

class Program : public ThreadSharedObject
{
public:
    Program(int variantCount, int programType);
    ~Program() override;

    // Offers one variant; an unsupported one is destroyed and makes the
    // whole program unusable.
    void AddSubProgram(SubProgram* subProgram, KeywordMask mask);
    bool IsUsable() const { return (hasSubPrograms || gpuProgramId != -1) && !hasUnsupportedVariant; }
    uint32_t GetChannelMask();
    SubProgram* GetMatchingSubProgram(KeywordMask mask);
    SubProgram* FindBestSubProgram(KeywordMask mask) const;

    int GetSubProgramCount() const { return (int)subPrograms.size(); }
    SubProgram* GetSubProgram(int i) const { return subPrograms[i]; }
    KeywordMask GetKeywordMask(int i) const { return keywordMasks[i]; }
    size_t GetCachedVariantCount() const { return m_CacheCount; }

    std::vector<SubProgram*> subPrograms;
    std::vector<KeywordMask> keywordMasks;
    int gpuProgramId = -1;
    int programType;
    bool hasSubPrograms = false;
    bool hasUnsupportedVariant = false;
    bool hasShadowVariants = false;

private:
    struct CacheEntry
    {
        KeywordMask key;
        SubProgram* value;
    };
    static size_t Bucket(KeywordMask key, size_t bucketCount);
    void InsertCached(KeywordMask key, SubProgram* value);
    void GrowCache();

    std::vector<CacheEntry> m_Cache;
    size_t m_CacheCount = 0;
};

// Score of a variant's keyword set k for the mask m: one per keyword of the
// variant that is on, minus sixteen per keyword of the variant that is off.
int ScoreKeywordVariant(KeywordMask mask, KeywordMask variant);
} // namespace Vexil
