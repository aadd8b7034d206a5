// Linking procedural materials: their packages' graphs pushed into the kit's
// linker, their outputs re-created with the channel layout and format their
// textures need, only those selected, and one block of linked data with one
// engine handle shared by the materials linked together.
#include "Platform/Substance/Substance.h"
#include "Runtime/Core/Logging.h"
#include "Runtime/Core/MemoryManager.h"
#include "Runtime/Core/Mutex.h"
#include "Runtime/Core/StringHelpers.h"
#include "Runtime/GfxDevice/TextureFormat.h"
#include "Runtime/Shaders/Procedural/ProceduralGenerationQueue.h"
#include "Runtime/Shaders/Procedural/SubstanceArchive.h"
#include "Runtime/Shaders/Procedural/SubstanceMemory.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace
{
// The material whose graph is being pushed; read by the collision callback.
// One run at a time owns it (g_PackMutex).
ProceduralMaterial* g_PackingMaterial = nullptr;
Mutex g_PackMutex;

// The linker calls this while a package is pushed and one of its identifiers is already taken by
// an earlier push. It moves the packing material's linked identifiers to the new value. Matching
// uses the identifiers from the package, which this function leaves alone, so an entry is found
// whatever linked value it holds at the time.
void OnLinkerUIDCollision(unsigned kind, unsigned previous, unsigned newUid)
{
    ProceduralMaterial* material = g_PackingMaterial;
    if (material == nullptr)
        return;
    if (kind == kSubstanceLinkerUIDCollisionOutput)
    {
        for (ProceduralTexture* texture : material->GetResolvedTextures())
        {
            if (texture == nullptr)
                continue;
            // Both tests run for every texture, with no early exit: one output can be the colour
            // of one texture and the alpha source of another, and each reference has to follow the
            // rename.
            if (texture->GetPackageUID() == previous)
                texture->SetLinkedUID(newUid);
            if (texture->GetAlphaPackageUID() == previous)
                texture->SetAlphaLinkedUID(newUid);
        }
    }
    else if (kind == kSubstanceLinkerUIDCollisionInput)
    {
        for (SubstanceInput& input : material->GetInputs())
        {
            if (input.internalIdentifier == previous)
            {
                input.currentIdentifier = newUid;
                break;
            }
        }
    }
}

// A linker context with the collision callback and a handle on it; on
// failure nothing stays allocated.
bool OpenLinker(SubstanceLinkerContext*& context, SubstanceLinkerHandle*& handle)
{
    context = nullptr;
    handle = nullptr;
    if (substanceLinkerContextInit(&context, kSubstanceLinkerApiVersion, kSubstanceLinkerPlatform) != 0)
    {
        context = nullptr;
        return false;
    }
    if (substanceLinkerContextSetCallback(context, kSubstanceLinkerCallbackUIDCollision,
                                          (void*)&OnLinkerUIDCollision) != 0 ||
        substanceLinkerHandleInit(&handle, context) != 0)
    {
        handle = nullptr;
        // The handle was not created on this path, so the context is all there is to release.
        substanceLinkerContextRelease(context);
        context = nullptr;
        return false;
    }
    return true;
}

// The handle goes first because it was made on the context. Null pointers are skipped and both end
// up null, so a second call does nothing. The bytes substanceLinkerHandleLink returns belong to
// the handle, so they have to be copied before this runs.
void CloseLinker(SubstanceLinkerContext*& context, SubstanceLinkerHandle*& handle)
{
    if (handle != nullptr)
        substanceLinkerHandleRelease(handle);
    if (context != nullptr)
        substanceLinkerContextRelease(context);
    handle = nullptr;
    context = nullptr;
}

void MarkBroken(ProceduralMaterial& material)
{
    material.SetFlags(material.GetFlags() | kProceduralBroken);
}

void MarkAllBroken(const std::vector<ProceduralMaterial*>& materials)
{
    for (ProceduralMaterial* m : materials)
        MarkBroken(*m);
}

SubstanceContext* EngineContext()
{
    ProceduralGenerationQueue* queue = GetProceduralGenerationQueue();
    return queue != nullptr ? queue->GetEngineContext() : nullptr;
}

// The kit's output format code for a texture format.
unsigned OutputFormatCode(int textureFormat)
{
    switch (textureFormat)
    {
    case kTexFormatDXT1:
        return 1;
    case kTexFormatDXT5:
        return 17;
    case kTexFormatPVRTC_RGB4:
    case kTexFormatPVRTC_RGBA4:
        return 7;
    case kTexFormatETC_RGB4:
        return 11;
    // Formats without a case share code 0. ARGB32 is one of them: its channel order comes from the
    // mapping ShuffleOutputs builds, not from the code.
    default:
        return 0;
    }
}

// Reads the input identifiers of a material whose package gave none, from a
// link of the package alone.
bool DiscoverInputIdentifiers(ProceduralMaterial& material, SubstanceArchive& package)
{
    // A separate linker, so this push adds nothing to the graphs already pushed in the run that is
    // under way.
    SubstanceLinkerContext* context;
    SubstanceLinkerHandle* handle;
    if (!OpenLinker(context, handle))
        return false;
    const unsigned char* linked = nullptr;
    size_t size = 0;
    if (substanceLinkerHandlePushAssemblyMemory(handle, (const char*)package.GetPackageData(),
                                                package.GetPackageSize()) != 0 ||
        substanceLinkerHandleLink(handle, &linked, &size) != 0)
    {
        CloseLinker(context, handle);
        return false;
    }
    // The engine needs aligned bytes.
    uint8_t* copy = (uint8_t*)AllocateSubstanceBlock(size, 32);
    SubstanceHandle* engine = nullptr;
    if (copy != nullptr)
    {
        std::memcpy(copy, linked, size);
        if (substanceHandleInit(&engine, EngineContext(), copy, size, nullptr) == 0)
        {
            // Relies on internalIndex being the input's position in this package linked alone.
            // PackSubstancesLocked later overwrites it with the position in the joint link.
            for (SubstanceInput& input : material.GetInputs())
            {
                SubstanceInputDesc desc;
                if (substanceHandleGetInputDesc(engine, input.internalIndex, &desc) == 0)
                    input.internalIdentifier = desc.inputId;
            }
            // The engine handle reads from the copy, so it is released before the copy is freed.
            substanceHandleRelease(engine);
        }
        FreeSubstanceBlock(copy);
    }
    CloseLinker(context, handle);
    return true;
}
} // namespace

// Gives each texture a new output whose four channels are picked from the package's outputs. It
// must run after the push, because it reads linked identifiers the collision callback may have
// changed, and it leaves each texture's linked identifier naming the new output. The first kit
// error is returned at once, with the earlier textures already switched over.
int ShuffleOutputs(SubstanceLinkerHandle* handle, const std::vector<ProceduralTexture*>& textures,
                   std::vector<SubstanceInput>& inputs)
{
    for (ProceduralTexture* texture : textures)
    {
        if (texture == nullptr)
            continue;
        // Saved before SetLinkedUID below replaces it; PackSubstancesLocked passes this value when
        // it selects outputs.
        texture->m_OutputUIDBeforeShuffle = texture->GetLinkedUID();
        const uint32_t linked = texture->GetLinkedUID();
        SubstanceLinkerChannelMapping mapping{};
        auto set = [&](int slot, uint32_t uid, int channel, float a, float b) {
            mapping.channels[slot] = SubstanceLinkerChannel{uid, channel, a, b};
        };
        // Slots 0 to 2 all repeat channel 1 with its levels running backwards (1 to 0), and slot 3
        // carries channel 0 unchanged.
        if (texture->GetLightmapFormat() == 3)
        {
            mapping.useLevels = 1;
            for (int c = 0; c < 3; c++)
                set(c, linked, 1, 1.0f, 0.0f);
            set(3, linked, 0, 0.0f, 1.0f);
        }
        else if (texture->GetLightmapFormat() == 4)
        {
            // Every channel stays in its own slot; just channel 1 has its levels reversed.
            mapping.useLevels = 1;
            set(0, linked, 0, 0.0f, 1.0f);
            set(1, linked, 1, 1.0f, 0.0f);
            set(2, linked, 2, 0.0f, 1.0f);
            set(3, linked, 3, 0.0f, 1.0f);
        }
        else
        {
            mapping.useLevels = 0;
            uint32_t alpha = linked;
            // A separate alpha output is used when a source is set and its identifier is known;
            // otherwise the slot reads the texture's own output.
            if (texture->m_AlphaSource != 0 && texture->GetAlphaLinkedUID() != 0)
                alpha = texture->GetAlphaLinkedUID();
            const int alphaChannel = texture->m_AlphaSourceIsGrayscale ? 0 : 3;
            // ARGB32 puts alpha first, so colour moves up one slot: channel 0 lands in slot 1,
            // channel 2 in slot 3. In the other formats channel 0 stays in slot 0 and alpha takes
            // slot 3.
            if (texture->GetDerivedTextureFormat() == kTexFormatARGB32)
            {
                set(0, alpha, alphaChannel, 0, 0);
                set(1, linked, 0, 0, 0);
                set(2, linked, 1, 0, 0);
                set(3, linked, 2, 0, 0);
            }
            else
            {
                set(0, linked, 0, 0, 0);
                set(1, linked, 1, 0, 0);
                set(2, linked, 2, 0, 0);
                set(3, alpha, alphaChannel, 0, 0);
            }
        }
        unsigned newUid = 0;
        const int error = substanceLinkerHandleCreateOutputEx(
            handle, &newUid, OutputFormatCode(texture->GetDerivedTextureFormat()), texture->m_Mipmaps,
            kSubstanceOutputCreateConstant, &mapping);
        if (error != 0)
            return error;
        texture->SetLinkedUID(newUid);
        if (texture->m_AlphaSource != 0)
        {
            // The new output also depends on whatever changes its alpha source. If an input lists
            // texture 7 as altered and this texture, 3, takes its alpha from 7, then 3 joins that
            // input's set. Package identifiers are used because they stay the same from one link
            // to the next.
            for (SubstanceInput& input : inputs)
                if (input.alteredTexturesUID.count(texture->GetAlphaPackageUID()))
                    input.alteredTexturesUID.insert(texture->GetPackageUID());
        }
    }
    return 0;
}

namespace
{
// Goes over all the materials of the run, not just the selected ones, since a material that failed
// after its push has still marked its package. A mark left behind would make the next run skip the
// push into its new, empty linker.
void ClearPushState(const std::vector<ProceduralMaterial*>& materials)
{
    for (ProceduralMaterial* m : materials)
    {
        if (SubstanceArchive* package = m->GetResolvedPackage())
        {
            package->m_Pushed = false;
            package->m_PushedPrototypes.clear();
        }
    }
}

// Pushes each material's package and rebuilds its outputs, selects the outputs wanted, links
// everything into one block, then opens one engine handle on it and finds each input there by
// identifier. A material that fails on its own is marked broken and left out, while a failed
// shared step marks all those still selected. The caller holds g_PackMutex.
void PackSubstancesLocked(const std::vector<ProceduralMaterial*>& materials)
{
    SubstanceLinkerContext* context;
    SubstanceLinkerHandle* handle;
    if (!OpenLinker(context, handle))
    {
        ErrorString("Failed to initialize substance linker");
        MarkAllBroken(materials);
        return;
    }
    std::vector<ProceduralMaterial*> selected;
    for (ProceduralMaterial* material : materials)
    {
        if (material->IsBroken())
            continue;
        SubstanceArchive* package = material->GetResolvedPackage();
        if (package == nullptr)
        {
            MarkBroken(*material);
            continue;
        }
        // Set before the push, because the collision callback writes into this material's textures
        // and inputs.
        g_PackingMaterial = material;
        // Drops identifiers left by an earlier link, so that the callback and ShuffleOutputs start
        // from the package's own.
        for (ProceduralTexture* texture : material->GetResolvedTextures())
            if (texture != nullptr)
                texture->SetLinkedUID(texture->GetPackageUID());
        std::vector<SubstanceInput>& inputs = material->GetInputs();
        // An identifier of 0 on the first input stands for the whole list being unknown.
        if (!inputs.empty() && inputs.front().internalIdentifier == 0)
        {
            if (!DiscoverInputIdentifiers(*material, *package))
            {
                ErrorStringObject("Failed to initialize substance linker", material->GetInstanceID());
                MarkBroken(*material);
                continue;
            }
        }
        // Has to come after discovery, which fills internalIdentifier, and before the push, whose
        // collisions change currentIdentifier.
        for (SubstanceInput& input : inputs)
            input.currentIdentifier = input.internalIdentifier;
        for (ProceduralTexture* texture : material->GetResolvedTextures())
            if (texture != nullptr)
                texture->SetAlphaLinkedUID(texture->GetAlphaPackageUID());
        const std::string& prototype = material->GetPrototypeName();
        // Materials with different prototypes share one push of their package. A prototype seen
        // before needs a second copy of the graph, whose colliding identifiers the callback then
        // renames. With prototypes A, B, A from one package, the first A pushes, B reuses that
        // push, and the second A pushes again.
        if (!package->m_Pushed || package->m_PushedPrototypes.count(prototype))
        {
            if (substanceLinkerHandlePushAssemblyMemory(handle, (const char*)package->GetPackageData(),
                                                        package->GetPackageSize()) != 0)
            {
                ErrorStringObject("Failed to pack substance (substanceLinkerHandlePushAssemblyMemory)",
                                  material->GetInstanceID());
                MarkBroken(*material);
                continue;
            }
            package->m_Pushed = true;
        }
        package->m_PushedPrototypes.insert(prototype);
        if (int error = ShuffleOutputs(handle, material->GetResolvedTextures(), inputs))
        {
            ErrorString(FormatString("Failed to pack substance (ShuffleOutputs, %d)", error).c_str());
            MarkBroken(*material);
            continue;
        }
        // Fixes size and seed as constants in the linked graph. They may then be absent from the
        // engine's inputs, which the input check near the end allows for under this same flag.
        if (material->GetFlags() & kProceduralConstantSizeAndSeed)
        {
            for (SubstanceInput& input : inputs)
            {
                if (input.name != "$outputsize" && input.name != "$randomseed")
                    continue;
                int values[4];
                for (int i = 0; i < 4; i++)
                {
                    // Truncated, saturating for values outside int32.
                    const float v = input.value.scalar[i];
                    // NaN is the one value that differs from itself, and it becomes 0. The limits
                    // are tested before the cast because converting an out-of-range float to int
                    // is undefined: 10.9 gives 10, 3e9 gives 2147483647.
                    values[i] = !(v == v)
                                    ? 0
                                    : (v >= 2147483520.0f ? 2147483647
                                                          : (v <= -2147483648.0f ? -2147483647 - 1 : (int)v));
                }
                if (substanceLinkerHandleSetConstantInput(handle, input.currentIdentifier, values) != 0)
                    break;
            }
        }
        // Reached once the push and ShuffleOutputs have both succeeded, so from here on each entry
        // has a non-null package and outputs in the linker.
        selected.push_back(material);
    }
    g_PackingMaterial = nullptr;

    // Every failure below ends the run: the push state is cleared and the
    // linker released on each of those paths.
    auto fail = [&](const std::vector<ProceduralMaterial*>& broken)
    {
        MarkAllBroken(broken);
        ClearPushState(materials);
        CloseLinker(context, handle);
    };
    // Clears the selection first, so that just the outputs chosen in the next loop are kept.
    if (!selected.empty() &&
        substanceLinkerHandleSelectOutputs(handle, kSubstanceLinkerSelectUnselectAll, 0) != 0)
    {
        ErrorString("Failed to pack substances (substanceLinkerHandleSelectOutputs)");
        fail(selected);
        return;
    }
    // Runs backwards because entries are erased on the way: removing index i shifts those already
    // visited and leaves the ones still to come in place.
    for (size_t i = selected.size(); i-- > 0;)
    {
        ProceduralMaterial* material = selected[i];
        for (ProceduralTexture* texture : material->GetResolvedTextures())
        {
            if (texture == nullptr)
                continue;
            const int error = substanceLinkerHandleSelectOutputs(handle, kSubstanceLinkerSelectSelect,
                                                                 texture->m_OutputUIDBeforeShuffle);
            if (error != 0)
            {
                ErrorString(
                    FormatString("Failed to pack substance (Substance_Linker_Select_Select, %d)", error)
                        .c_str());
                // One refused output drops the whole material. The break is needed as index i now
                // refers to another material or to the end.
                MarkBroken(*material);
                selected.erase(selected.begin() + (long)i);
                break;
            }
        }
    }
    // No further marking is needed, since each material that dropped out was marked broken when it
    // failed.
    if (selected.empty())
    {
        ClearPushState(materials);
        CloseLinker(context, handle);
        return;
    }
    void* recordMemory = AllocateSubstanceBlock(sizeof(LinkedSubstance), 32);
    if (recordMemory == nullptr)
    {
        ErrorString("Could not allocate memory for Substance data (PackSubstances)");
        fail(selected);
        return;
    }
    LinkedSubstance* record = new (recordMemory) LinkedSubstance;
    // The record was built by placement new in a Substance block, so its destructor is called by
    // hand before the block goes back. It does not free record->data; each caller deals with that
    // first.
    auto freeRecord = [&]()
    {
        record->~LinkedSubstance();
        FreeSubstanceBlock(record);
    };
    ProceduralMaterial& first = *selected.front();
    SubstanceArchive* firstPackage = first.GetResolvedPackage();
    // The package's store is keyed by prototype name alone, so it can hold the link of a single
    // material but not a joint link, whose contents depend on which materials took part.
    const bool singleClone = selected.size() == 1 && (first.GetFlags() & kProceduralPackageHoldsLinkedData);
    const bool reuse = singleClone && firstPackage->HasLinkedData(first.GetPrototypeName());
    const unsigned char* linked = nullptr;
    size_t linkedSize = 0;
    // With stored data the link is skipped, yet the push and ShuffleOutputs above have still run:
    // they set the linked identifiers that the inputs are matched by below.
    if (!reuse && substanceLinkerHandleLink(handle, &linked, &linkedSize) != 0)
    {
        ErrorStringObject("Failed to pack substances (substanceLinkerHandleLink)", first.GetInstanceID());
        freeRecord();
        fail(selected);
        return;
    }
    bool privateCopy = true;
    if (singleClone)
    {
        bool stored = reuse;
        if (!stored)
        {
            // The first such material pays for the link and leaves the result in the package for
            // later ones. If saving fails, the run goes on with a private copy.
            stored = firstPackage->SaveLinkedData(first.GetPrototypeName(), linked, linkedSize);
            if (!stored)
                WarningStringObject(
                    FormatString("Failed to save SBSBIN data for material %s", first.GetName()).c_str(),
                    first.GetInstanceID());
        }
        if (stored)
        {
            // The block still belongs to the package. Leaving privateCopy false keeps the cleanup
            // paths below from freeing it.
            record->data = const_cast<uint8_t*>(firstPackage->GetLinkedData(first.GetPrototypeName()));
            record->size = firstPackage->GetLinkedDataSize(first.GetPrototypeName());
            record->packageHeld = true;
            privateCopy = false;
        }
    }
    // Not reached when stored data was reused, so linked points at the bytes of a successful link
    // here.
    if (privateCopy)
    {
        record->data = (uint8_t*)AllocateSubstanceBlock(linkedSize, 32);
        if (record->data == nullptr)
        {
            ErrorString("Could not allocate memory for Substance linked data");
            freeRecord();
            fail(selected);
            return;
        }
        std::memcpy(record->data, linked, linkedSize);
        record->size = linkedSize;
    }
    ClearPushState(materials);
    // Closing waits until now because linked points into the linker handle's memory; both the
    // package's copy and the private one are made by this point.
    CloseLinker(context, handle);
    // The engine handle reads record->data in place, so that block has to outlive the handle.
    if (substanceHandleInit(&record->engineHandle, EngineContext(), record->data, record->size, nullptr) != 0)
    {
        ErrorStringObject("Failed to pack substances (substanceHandleInit)", first.GetInstanceID());
        record->engineHandle = nullptr;
        if (privateCopy)
            FreeSubstanceBlock(record->data);
        freeRecord();
        MarkAllBroken(selected);
        return;
    }
    bool joined = false;
    for (ProceduralMaterial* material : selected)
    {
        bool missing = false;
        for (SubstanceInput& input : material->GetInputs())
        {
            // This value means not found; it stays if the search below has no match.
            input.internalIndex = 0xFFFFFFFFu;
            SubstanceInputDesc desc;
            // The kit's error for an index past the last input ends the loop. The search goes by
            // currentIdentifier because a joint link holds the inputs of several materials, so
            // positions in one package no longer apply.
            for (unsigned index = 0; substanceHandleGetInputDesc(record->engineHandle, index, &desc) == 0;
                 index++)
            {
                if (desc.inputId == input.currentIdentifier)
                {
                    input.internalIndex = index;
                    break;
                }
            }
            const bool excused = (material->GetFlags() & kProceduralConstantSizeAndSeed) &&
                                 (input.name == "$outputsize" || input.name == "$randomseed");
            if (input.internalIndex == 0xFFFFFFFFu && !excused)
                missing = true;
        }
        if (missing)
        {
            ErrorStringObject("Failed to pack substances (SubstanceInputDesc)", material->GetInstanceID());
            MarkBroken(*material);
            continue;
        }
        material->SetLinkedSubstance(record);
        // One count for each material that holds the record. If three were selected and one lacks
        // an input, the count ends at 2.
        record->userCount++;
        joined = true;
    }
    // No material took the record, so it is torn down here: engine handle first, then the bytes it
    // reads, then the record.
    if (!joined)
    {
        substanceHandleRelease(record->engineHandle);
        if (privateCopy)
            FreeSubstanceBlock(record->data);
        freeRecord();
    }
}
} // namespace

void PackSubstances(const std::vector<ProceduralMaterial*>& materials)
{
    if (materials.empty())
        return;
    // One run at a time: the packing material and the packages' push state
    // are process-wide (the worker links, and so does the main thread when
    // a material's size or seed changes).
    Mutex::AutoLock lock(g_PackMutex);
    PackSubstancesLocked(materials);
}
