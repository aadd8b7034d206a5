#include "Runtime/Shaders/Procedural/ProceduralMaterial.h"

#include "Platform/Substance/Substance.h"
#include "Runtime/Core/MainThread.h"
#include "Runtime/Core/MemoryManager.h"
#include "Runtime/Core/Mutex.h"
#include "Runtime/Serialization/TransferFunctions.h"
#include "Runtime/Shaders/Procedural/ProceduralGenerationQueue.h"
#include "Runtime/Shaders/Procedural/ProceduralTexture.h"
#include "Runtime/Shaders/Procedural/SubstanceArchive.h"
#include "Runtime/Shaders/Procedural/SubstanceMemory.h"
#include "Runtime/Textures/Texture2D.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// The player has no edit mode: its world always runs.
bool IsWorldPlaying()
{
    return true;
}

Material* CloneDerivedMaterial(Material& source)
{
    ProceduralMaterial* procedural = ObjectCast<ProceduralMaterial>(&source);
    return procedural != nullptr ? ProceduralMaterial::Clone(*procedural) : nullptr;
}

// A float as an int32, saturating: values from files may lie outside (or
// be NaN, which gives 0).
int ToIntSaturated(float value)
{
    if (!(value == value))
        return 0;
    if (value >= 2147483520.0f)
        return 2147483647;
    if (value <= -2147483648.0f)
        return -2147483647 - 1;
    return (int)value;
}

bool IsSizeOrSeed(const std::string& name)
{
    return name == "$outputsize" || name == "$randomseed";
}

// The object of a reference: on the loading thread only a live object (or
// one the persistent manager reads for it) of the class; on the main thread
// the ordinary dereference. An unresolved reference is cleared.
template <class T> T* ResolveReference(PPtr<T>& reference, bool threaded)
{
    T* object = nullptr;
    if (threaded)
        object = ObjectCast<T>(InstanceIDToObjectThreadSafe(reference.GetInstanceID()));
    else
        object = reference.Dereference();
    if (object == nullptr)
        reference.SetInstanceID(0);
    return object;
}
} // namespace

Mutex& GetProceduralInputsMutex()
{
    static Mutex mutex;
    return mutex;
}

ImageInputCache::ImageInputCache() = default;
ImageInputCache::~ImageInputCache() = default;
ImageInputCache::ImageInputCache(ImageInputCache&&) noexcept = default;
ImageInputCache& ImageInputCache::operator=(ImageInputCache&&) noexcept = default;

void ImageInputCache::NewDeleteBlockFree::operator()(uint8_t* block) const
{
    FreeWithLabel(block, kMemNewDelete);
}

void ImageInputCache::SubstanceBlockFree::operator()(uint8_t* block) const
{
    FreeSubstanceBlock(block);
}

int SubstanceComponentCount(int internalType)
{
    switch (internalType)
    {
    case 0:
    case 4:
        return 1;
    case 1:
    case 8:
        return 2;
    case 2:
    case 9:
        return 3;
    case 3:
    case 10:
        return 4;
    default:
        return 0;
    }
}

bool SubstanceIsIntegerKind(int internalType)
{
    return internalType == 4 || (internalType >= 8 && internalType <= 10);
}

template <class TransferFunction> void SubstanceValue::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(scalar[0], "scalar[0]");
    transfer.Transfer(scalar[1], "scalar[1]");
    transfer.Transfer(scalar[2], "scalar[2]");
    transfer.Transfer(scalar[3], "scalar[3]");
    transfer.TransferPPtr(texture, "texture", "PPtr<Texture2D>");
}

template <class TransferFunction> void Hash128::Transfer(TransferFunction& transfer)
{
    static const char* const kNames[16] = {
        "bytes[0]", "bytes[1]", "bytes[2]",  "bytes[3]",  "bytes[4]",  "bytes[5]",  "bytes[6]",  "bytes[7]",
        "bytes[8]", "bytes[9]", "bytes[10]", "bytes[11]", "bytes[12]", "bytes[13]", "bytes[14]", "bytes[15]"};
    for (int i = 0; i < 16; i++)
        transfer.Transfer(bytes[i], kNames[i]);
}

template <class TransferFunction> void SubstanceEnumItem::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(value, "value");
    transfer.Transfer(text, "text");
}

template <class TransferFunction> void SubstanceInput::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(name, "name");
    transfer.Transfer(label, "label");
    transfer.Transfer(group, "group");
    transfer.Transfer(type, "type");
    transfer.Transfer(value, "value");
    transfer.Transfer(internalType, "internalType");
    transfer.Transfer(internalIndex, "internalIndex");
    transfer.Transfer(internalIdentifier, "internalIdentifier");
    transfer.Transfer(componentLabels, "componentLabels");
    transfer.Transfer(minimum, "minimum");
    transfer.Transfer(maximum, "maximum");
    transfer.Transfer(step, "step");
    transfer.Transfer(flags, "flags");
    std::vector<uint32_t> altered(alteredTexturesUID.begin(), alteredTexturesUID.end());
    transfer.TransferWithTypeString(altered, "alteredTexturesUID", "set");
    if constexpr (TransferFunction::IsReading())
        alteredTexturesUID = std::set<uint32_t>(altered.begin(), altered.end());
    transfer.Transfer(enumValues, "enumValues");
    if constexpr (TransferFunction::IsReading())
    {
        flags = (flags & ~(uint32_t)kSubstanceInputClearedOnRead) | kSubstanceInputResend;
        currentIdentifier = internalIdentifier;
    }
}

ProceduralMaterial::ProceduralMaterial(MemoryLabel label, ObjectCreationMode mode) : Material(label, mode)
{
    if (ProceduralGenerationQueue* queue = GetProceduralGenerationQueue())
        m_LoadCounter = queue->GetLoadCounter();
}

ProceduralMaterial::~ProceduralMaterial()
{
    // Forgetting may wait for the worker, which must not need the map.
    if (ProceduralGenerationQueue* queue = GetProceduralGenerationQueue())
    {
        Object::UnlockObjectMap();
        queue->Unregister(*this);
        Object::LockObjectMap();
    }
    {
        Mutex::AutoLock lock(GetProceduralInputsMutex());
        ReleaseEngineHandle();
    }
    // Textures outliving their owner must not reach it through the pointer:
    // also those it replaced by its own copies, no longer in its lists.
    std::vector<Object*> textures;
    Object::FindObjectsOfType(ProceduralTexture::kClassID, &textures);
    for (Object* object : textures)
        if (static_cast<ProceduralTexture*>(object)->GetOwner() == this)
            static_cast<ProceduralTexture*>(object)->ClearOwnerPointer();
    for (size_t i = 0; i < m_ImageInputs.size(); i++)
        SetImageTexture(i, nullptr);
    m_ImageInputs.clear();
}

void ProceduralMaterial::SetImageTexture(size_t cacheIndex, Texture2D* texture)
{
    ImageInputCache& cache = m_ImageInputs[cacheIndex];
    Texture2D* previous = cache.texture;
    if (previous == texture &&
        (texture == nullptr || Object::HasEvent(texture, &OnImageTextureDestroyed, this)))
        return;
    cache.texture = texture;
    if (previous != nullptr && previous != texture)
    {
        bool stillUsed = false;
        for (const ImageInputCache& other : m_ImageInputs)
            stillUsed = stillUsed || other.texture == previous;
        if (!stillUsed)
            Object::RemoveEvent(previous, &OnImageTextureDestroyed, this);
    }
    if (texture != nullptr && !Object::HasEvent(texture, &OnImageTextureDestroyed, this))
        Object::AddEvent(texture, &OnImageTextureDestroyed, this);
}

// A texture of an image input is going away: the worker must not read it.
// The kit keeps the material's own copy of its pixels until the next image.
void ProceduralMaterial::OnImageTextureDestroyed(void* userData, Object* sender, int eventKind)
{
    if (eventKind != kWillDestroyEvent)
        return;
    ProceduralMaterial* material = static_cast<ProceduralMaterial*>(userData);
    Mutex::AutoLock lock(GetProceduralInputsMutex());
    for (ImageInputCache& cache : material->m_ImageInputs)
        if (cache.texture == sender)
            cache.texture = nullptr;
}

void ProceduralMaterial::WithdrawImageInputs()
{
    SubstanceHandle* handle = GetEngineHandle();
    size_t cacheIndex = 0;
    for (const SubstanceInput& input : m_Inputs)
    {
        if (input.internalType != 5)
            continue;
        const size_t i = cacheIndex++;
        if (i >= m_ImageInputs.size())
            break;
        if (handle != nullptr && m_ImageInputs[i].given && input.internalIndex != 0xFFFFFFFFu)
            substanceHandleSetInputImage(handle, input.internalIndex, nullptr);
        m_ImageInputs[i].given = false;
    }
}

void ProceduralMaterial::SendImageInputs(SubstanceHandle* handle)
{
    size_t cacheIndex = 0;
    for (const SubstanceInput& input : m_Inputs)
    {
        if (input.internalType != 5)
            continue;
        const size_t i = cacheIndex++;
        if (i >= m_ImageInputs.size() || input.internalIndex == 0xFFFFFFFFu)
            continue;
        ImageInputCache& cache = m_ImageInputs[i];
        const bool resend = (input.flags & kSubstanceInputResend) != 0 || !cache.given;
        // An image input nobody touched keeps the image the handle holds,
        // without reading its texture again.
        if (!resend && (input.flags & kSubstanceInputModified) == 0)
            continue;
        Texture2D* texture = cache.texture;
        int width = 0, height = 0;
        bool read = false;
        if (texture != nullptr && texture->GetImageWidth() > 0 && texture->GetImageHeight() > 0 &&
            texture->GetImageWidth() <= kSubstanceMaxImageSide &&
            texture->GetImageHeight() <= kSubstanceMaxImageSide)
        {
            width = texture->GetImageWidth();
            height = texture->GetImageHeight();
            const size_t bytes = (size_t)width * height * 4;
            if (cache.readBackCapacity < bytes)
            {
                cache.readBack.reset(
                    (uint8_t*)MallocWithLabel(bytes, 16, kMemNewDelete, kAllocateOptionMayFail));
                cache.readBackCapacity = cache.readBack != nullptr ? bytes : 0;
            }
            read = cache.readBack != nullptr && texture->ReadPixelsAsRGBA32(0, cache.readBack.get());
        }
        if (!read)
        {
            // No picture to give (no texture, not readable, no memory).
            if (resend || cache.kitPixelsSize != 0)
                substanceHandleSetInputImage(handle, input.internalIndex, nullptr);
            cache.kitPixelsSize = 0;
            cache.given = true;
            continue;
        }
        const size_t bytes = (size_t)width * height * 4;
        if (!resend && cache.description != nullptr && cache.kitPixelsSize == bytes &&
            cache.description->width == width && cache.description->height == height &&
            std::memcmp(cache.kitPixels.get(), cache.readBack.get(), bytes) == 0)
            continue;
        // The kit's copy changes only here, between renders (the worker
        // renders under the inputs mutex), and is given again at once. A copy
        // of another size replaces the old one after the handle has it.
        std::unique_ptr<uint8_t, ImageInputCache::SubstanceBlockFree> replacement;
        uint8_t* target = cache.kitPixels.get();
        if (cache.kitPixels == nullptr || cache.kitPixelsSize != bytes)
        {
            replacement.reset((uint8_t*)AllocateSubstanceBlock(bytes, 16));
            if (replacement == nullptr)
            {
                cache.given = false;
                continue;
            }
            target = replacement.get();
        }
        std::memcpy(target, cache.readBack.get(), bytes);
        if (cache.description == nullptr)
            cache.description.reset(new SubstanceTextureInput{});
        *cache.description = SubstanceTextureInput{width, height, target};
        const int error = substanceHandleSetInputImage(handle, input.internalIndex, cache.description.get());
        if (replacement != nullptr)
        {
            cache.kitPixels = std::move(replacement);
            cache.kitPixelsSize = bytes;
        }
        cache.given = error == 0;
    }
}

void ProceduralMaterial::ForgetTexture(const ProceduralTexture* texture)
{
    for (ProceduralTexture*& entry : m_ResolvedTextures)
        if (entry == texture)
            entry = nullptr;
}

template <class TransferFunction> void ProceduralMaterial::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Width, "m_Width");
    transfer.Transfer(m_Height, "m_Height");
    transfer.Transfer(m_GenerateMipmaps, "m_GenerateMipmaps");
    transfer.Align();
    transfer.Transfer(m_Textures, "m_Textures");
    transfer.Transfer(m_Flags, "m_Flags");
    if constexpr (TransferFunction::IsReading())
        m_Flags &= ~(uint32_t)(kProceduralClearedOnRead | kProceduralInputChangedWhileLoading);
    m_Flags &= ~(uint32_t)kProceduralInputChangedWhileLoading;
    transfer.Transfer(m_LoadingBehavior, "m_LoadingBehavior");
    transfer.Transfer(m_SubstancePackage, "m_SubstancePackage");
    transfer.Transfer(m_Inputs, "m_Inputs");
    transfer.Transfer(m_PrototypeName, "m_PrototypeName");
    if constexpr (!TransferFunction::IsBuildingTypeTree())
        if (m_PrototypeName.empty())
            m_PrototypeName = GetName();
    transfer.Transfer(m_AnimationUpdateRate, "m_AnimationUpdateRate");
    transfer.Transfer(m_Hash, "m_Hash");
}

VELMO_IMPLEMENT_OBJECT_SERIALIZE(ProceduralMaterial)

void ProceduralMaterial::AwakeAfterLoad(int awakeMode)
{
    Super::AwakeAfterLoad(awakeMode);
    ProceduralGenerationQueue* queue = GetProceduralGenerationQueue();
    {
        // Image textures resolved on the loading thread get their events.
        Mutex::AutoLock lock(GetProceduralInputsMutex());
        for (size_t i = 0; i < m_ImageInputs.size(); i++)
            SetImageTexture(i, m_ImageInputs[i].texture);
    }
    if ((awakeMode & 2) == 0)
    {
        ResolveReferences(false);
        ResolveAlphaSources();
        if (m_LoadingBehavior != 0 && m_LoadingBehavior != 5 && queue != nullptr)
            queue->RebuildTextures(*this);
    }
    if (queue != nullptr)
        queue->RegisterAnimated(*this);
}

void ProceduralMaterial::ThreadAwake()
{
    ResolveReferences(true);
    ResolveAlphaSources();
    if (m_LoadingBehavior == 1 || m_LoadingBehavior == 4)
        if (ProceduralGenerationQueue* queue = GetProceduralGenerationQueue())
            queue->QueueLoad(*this);
}

SubstanceInput* ProceduralMaterial::FindInput(const std::string& name)
{
    for (SubstanceInput& input : m_Inputs)
        if (input.name.size() == name.size() && std::memcmp(input.name.data(), name.data(), name.size()) == 0)
            return &input;
    return nullptr;
}

void ProceduralMaterial::SetInputValue(const std::string& name, const SubstanceValue& value)
{
    Mutex::AutoLock lock(GetProceduralInputsMutex());
    SubstanceInput* input = FindInput(name);
    if (input == nullptr)
        return;
    SubstanceValue newValue = value;
    const int count = SubstanceComponentCount(input->internalType);
    if (input->type == 7 && !input->enumValues.empty())
    {
        bool found = false;
        for (const SubstanceEnumItem& item : input->enumValues)
            found = found || item.value == ToIntSaturated(newValue.scalar[0]);
        if (!found)
            newValue.scalar[0] = (float)input->enumValues.front().value;
    }
    else if (SubstanceIsIntegerKind(input->internalType))
    {
        for (int i = 0; i < count; i++)
        {
            int v = ToIntSaturated(newValue.scalar[i] + 0.5f);
            if (input->flags & kSubstanceInputClamp)
            {
                const int low = ToIntSaturated(input->minimum), high = ToIntSaturated(input->maximum);
                v = v < low ? low : (v > high ? high : v);
            }
            newValue.scalar[i] = (float)v;
        }
    }
    else if (input->flags & kSubstanceInputClamp)
    {
        for (int i = 0; i < count; i++)
            newValue.scalar[i] = std::min(input->maximum, std::max(input->minimum, newValue.scalar[i]));
    }

    bool modified = false;
    if (input->type == 8)
    {
        const bool changed = input->value.texture != newValue.texture;
        input->value.texture = newValue.texture;
        modified = true;
        // The image's cache follows on the main thread (live objects only: no
        // loading under the inputs mutex); elsewhere it follows when the
        // references are resolved again.
        if (changed && input->internalType == 5 && CurrentThreadIsMainThread())
        {
            size_t cacheIndex = 0;
            for (const SubstanceInput& other : m_Inputs)
            {
                if (&other == input)
                    break;
                cacheIndex += other.internalType == 5 ? 1 : 0;
            }
            if (cacheIndex < m_ImageInputs.size())
                SetImageTexture(cacheIndex,
                                ObjectCast<Texture2D>(Object::FindLoadedObject(newValue.texture)));
        }
    }
    else if (std::memcmp(input->value.scalar, newValue.scalar, sizeof(float) * count) != 0)
    {
        std::memcpy(input->value.scalar, newValue.scalar, sizeof(float) * count);
        modified = true;
    }
    if (modified)
    {
        input->flags |= kSubstanceInputModified;
        if (m_LoadingBehavior == 4 || m_LoadingBehavior == 5)
            m_Flags |= kProceduralInputChangedWhileLoading;
    }
    if ((m_Flags & kProceduralConstantSizeAndSeed) && IsSizeOrSeed(input->name))
    {
        m_Flags &= ~(uint32_t)kProceduralConstantSizeAndSeed;
        ReleaseEngineHandle();
        PackSubstances({this});
    }
}

void ProceduralMaterial::QueueInputValue(const std::string& name, float x, float y, float z, float w)
{
    Mutex::AutoLock lock(GetProceduralInputsMutex());
    if (FindInput(name) == nullptr)
        return;
    SubstanceValue value;
    value.scalar[0] = x;
    value.scalar[1] = y;
    value.scalar[2] = z;
    value.scalar[3] = w;
    if (ProceduralGenerationQueue* queue = GetProceduralGenerationQueue())
        queue->SetInputValue(*this, name, value);
    else
        SetInputValue(name, value);
}

void ProceduralMaterial::RebuildTextures()
{
    if (m_Flags & kProceduralCreateOwnTextures)
    {
        CreateOwnTextures();
        return;
    }
    if (IsWorldPlaying() && m_LoadingBehavior == 3)
        return;
    if (ProceduralGenerationQueue* queue = GetProceduralGenerationQueue())
        queue->RebuildTextures(*this);
}

void ProceduralMaterial::UpdateAnimation(float time)
{
    if (m_AnimationUpdateRate <= 0)
        return;
    if (time < m_LastAnimationTime || time > m_LastAnimationTime + (float)m_AnimationUpdateRate / 1000.0f)
    {
        m_LastAnimationTime = time;
        QueueInputValue("$time", time, 0, 0, 0);
        RebuildTextures();
    }
}

SubstanceHandle* ProceduralMaterial::GetEngineHandle() const
{
    return m_LinkedSubstance != nullptr ? m_LinkedSubstance->engineHandle : nullptr;
}

void ProceduralMaterial::ReleaseEngineHandle()
{
    if (m_LinkedSubstance != nullptr)
    {
        // A handle other materials keep must not hold this one's pixels.
        if (m_LinkedSubstance->userCount > 1)
            WithdrawImageInputs();
        if (m_LinkedSubstance->userCount <= 1)
        {
            if (m_LinkedSubstance->engineHandle != nullptr)
                substanceHandleRelease(m_LinkedSubstance->engineHandle);
            // Data the package holds stays with it (clones); a private copy
            // goes, also for a clone that was linked with other materials.
            if (!m_LinkedSubstance->packageHeld)
                FreeSubstanceBlock(m_LinkedSubstance->data);
            m_LinkedSubstance->~LinkedSubstance();
            FreeSubstanceBlock(m_LinkedSubstance);
        }
        else
        {
            m_LinkedSubstance->userCount--;
        }
    }
    m_LinkedSubstance = nullptr;
    for (ImageInputCache& cache : m_ImageInputs)
        cache.given = false;
    for (SubstanceInput& input : m_Inputs)
        input.flags |= kSubstanceInputResend;
}

void ProceduralMaterial::ResolveReferences(bool threaded)
{
    if (m_Textures.empty())
    {
        SetBrokenFlag();
        return;
    }
    m_ResolvedPackage = ResolveReference(m_SubstancePackage, threaded);
    if (m_ResolvedPackage == nullptr && m_LoadingBehavior != 3)
    {
        SetBrokenFlag();
        return;
    }
    size_t imageInputs = 0;
    for (SubstanceInput& input : m_Inputs)
    {
        if (input.internalType != 5)
            continue;
        if (m_ImageInputs.size() <= imageInputs)
            m_ImageInputs.resize(imageInputs + 1);
        PPtr<Texture2D> image = PPtr<Texture2D>::FromInstanceID(input.value.texture);
        Texture2D* texture = ResolveReference(image, threaded);
        input.value.texture = image.GetInstanceID();
        // The destruction event is attached on the main thread
        // (AwakeAfterLoad).
        if (threaded)
            m_ImageInputs[imageInputs].texture = texture;
        else
            SetImageTexture(imageInputs, texture);
        imageInputs++;
    }
    m_ResolvedTextures.resize(m_Textures.size(), nullptr);
    for (size_t i = 0; i < m_Textures.size(); i++)
    {
        ProceduralTexture* texture = ResolveReference(m_Textures[i], threaded);
        m_ResolvedTextures[i] = texture;
        if (texture == nullptr)
        {
            SetBrokenFlag();
            return;
        }
        if (texture->GetOwner() == nullptr)
            texture->SetOwner(this);
    }
}

void ProceduralMaterial::ResolveAlphaSources()
{
    for (ProceduralTexture* texture : m_ResolvedTextures)
    {
        if (texture == nullptr || texture->m_AlphaSource == 0 || texture->GetAlphaPackageUID() != 0)
            continue;
        for (ProceduralTexture* other : m_ResolvedTextures)
        {
            if (other != nullptr && other->m_Type == texture->m_AlphaSource)
            {
                texture->m_AlphaSourceUID =
                    ((uint64_t)other->GetPackageUID() << 32) | (texture->m_AlphaSourceUID & 0xFFFFFFFFull);
                break;
            }
        }
    }
}

void ProceduralMaterial::CreateOwnTextures()
{
    m_Flags &= ~(uint32_t)kProceduralCreateOwnTextures;
    if (IsWorldPlaying() && m_LoadingBehavior == 3)
        return;
    for (PPtr<ProceduralTexture>& reference : m_Textures)
    {
        ProceduralTexture* source = reference.Dereference();
        ProceduralTexture* clone = source != nullptr ? ProceduralTexture::Clone(*source, *this) : nullptr;
        reference.SetInstanceID(clone != nullptr ? clone->GetInstanceID() : 0);
    }
    {
        Mutex::AutoLock lock(GetProceduralInputsMutex());
        for (SubstanceInput& input : m_Inputs)
            input.flags |= kSubstanceInputResend;
    }
    ResolveReferences(false);
    if (m_LoadingBehavior == 0 || m_LoadingBehavior == 5)
        m_Flags |= kProceduralRebuiltWhilePlaying;
    if (ProceduralGenerationQueue* queue = GetProceduralGenerationQueue())
        queue->QueueLoad(*this);
}

ProceduralMaterial* ProceduralMaterial::Clone(ProceduralMaterial& source)
{
    ProceduralMaterial* clone = Object::Produce<ProceduralMaterial>(kMemBaseObject);
    if (clone == nullptr)
        return nullptr;
    clone->Reset();
    clone->AwakeAfterLoad(4);
    clone->m_SubstancePackage = source.m_SubstancePackage;
    clone->m_PrototypeName = source.m_PrototypeName;
    clone->m_Width = source.m_Width;
    clone->m_Height = source.m_Height;
    clone->m_Textures = source.m_Textures;
    clone->m_AnimationUpdateRate = source.m_AnimationUpdateRate;
    {
        Mutex::AutoLock lock(GetProceduralInputsMutex());
        clone->m_Inputs = source.m_Inputs;
    }
    clone->m_LoadingBehavior = source.m_LoadingBehavior;
    clone->m_Flags =
        (source.m_Flags & ~(uint32_t)(kProceduralCreateOwnTextures | kProceduralConstantSizeAndSeed |
                                      kProceduralPackageHoldsLinkedData)) |
        kProceduralCreateOwnTextures | kProceduralPackageHoldsLinkedData;
    clone->ResolveReferences(false);
    return clone;
}

void ProceduralMaterial::InitializeClass()
{
    SetDerivedMaterialClone(&CloneDerivedMaterial);
}

void ProceduralMaterial::CleanupClass()
{
    SetDerivedMaterialClone(nullptr);
}

void ProceduralMaterial::ReloadAll(bool unload, bool load)
{
    std::vector<Object*> objects;
    Object::FindObjectsOfType(kClassID, &objects, true);
    if (objects.empty())
        return;
    ProceduralGenerationQueue* queue = GetProceduralGenerationQueue();
    if (queue != nullptr)
        queue->WaitForLoad(nullptr);
    for (Object* object : objects)
    {
        ProceduralMaterial& material = *static_cast<ProceduralMaterial*>(object);
        bool regenerate = false;
        for (ProceduralTexture* texture : material.m_ResolvedTextures)
        {
            if (texture == nullptr)
                continue;
            const int state = texture->GetUploadState();
            if (state == kProceduralUploadBaked || state == kProceduralUploadGenerated)
            {
                texture->ForgetUploadedImage();
                regenerate = regenerate || load;
            }
        }
        if (material.m_LoadingBehavior == 3 || (unload && !load))
        {
            for (ProceduralTexture* texture : material.m_ResolvedTextures)
            {
                if (texture == nullptr)
                    continue;
                if (unload)
                    texture->UnloadFromGfxDevice();
                if (load)
                    texture->UploadToGfxDevice();
            }
        }
        if (regenerate)
            material.RebuildTextures();
    }
    if (queue != nullptr)
        queue->WaitForLoad(nullptr);
}
