#pragma once
// Procedural materials made in memory for tests: a package of two
// prototypes, textures naming its outputs and materials over them, on an
// engine whose class registry holds the procedural classes.
#include "Platform/Substance/Substance.h"
#include "Runtime/Core/MainThread.h"
#include "Runtime/GfxDevice/TextureFormat.h"
#include "Runtime/Objects/EngineClassList.h"
#include "Runtime/Platform/iOS/EntryPoints/EngineStartup.h"
#include "Runtime/Shaders/Procedural/ProceduralGenerationQueue.h"
#include "Runtime/Shaders/Procedural/SubstanceArchive.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Support/EngineClassesForTesting.h"

#include <ostream>
#include <string>
#include <vector>

namespace procedural_test
{
// Package identifiers of the test package.
enum : uint32_t
{
    kColorA = 1,
    kColorB = 2,
    kTime = 3,
    kOutputSize = 4,
    kTint = 5,
    kCheckerOutput = 10,
    kSolidOutput = 11,
    kFlatOutput = 12,
};

// "Checker": colorA, colorB, $time, $outputsize (log2 3 x 3) with a 2 x 2
// checker and a solid colorA output; "Flat": tint with a solid output.
inline std::vector<uint8_t> TestPackageBytes(const float a[4] = nullptr, const float b[4] = nullptr)
{
    const float red[4] = {1, 0, 0, 1}, green[4] = {0, 1, 0, 1};
    a = a != nullptr ? a : red;
    b = b != nullptr ? b : green;
    const SubstancePackageInput checkerInputs[] = {
        {kColorA, "colorA", 0, {a[0], a[1], a[2], a[3]}},
        {kColorB, "colorB", 0, {b[0], b[1], b[2], b[3]}},
        {kTime, "$time", 0, {0, 0, 0, 0}},
        {kOutputSize, "$outputsize", 1, {3, 3, 0, 0}},
    };
    const SubstancePackageOutput checkerOutputs[] = {
        {kCheckerOutput, 1, kColorA, kColorB, 2},
        {kSolidOutput, 0, kColorA, kColorA, 1},
    };
    const SubstancePackageInput flatInputs[] = {{kTint, "tint", 0, {0, 0, 1, 1}}};
    const SubstancePackageOutput flatOutputs[] = {{kFlatOutput, 0, kTint, kTint, 1}};
    const SubstancePackagePrototype prototypes[] = {
        {"Checker", checkerInputs, 4, checkerOutputs, 2},
        {"Flat", flatInputs, 1, flatOutputs, 1},
    };
    std::vector<uint8_t> bytes(SubstanceWritePackage(prototypes, 2, nullptr, 0));
    SubstanceWritePackage(prototypes, 2, bytes.data(), bytes.size());
    return bytes;
}

inline SubstanceArchive* MakePackage(const std::vector<uint8_t>& bytes = TestPackageBytes())
{
    SubstanceArchive* package = Object::Produce<SubstanceArchive>(kMemBaseObject);
    package->Reset();
    package->SetName("Test Package");
    package->GetPackageDataForEditing() = bytes;
    return package;
}

// A texture of a package output; Format 1 gives RGBA32 images.
inline ProceduralTexture* MakeTexture(uint32_t packageUid, int format = 1)
{
    ProceduralTexture* texture = Object::Produce<ProceduralTexture>(kMemBaseObject);
    texture->Reset();
    texture->SetName("Test Output");
    texture->m_SubstanceTextureUID = ((uint64_t)packageUid << 32) | packageUid;
    texture->m_Format = format;
    texture->UpdateTextureFormat();
    return texture;
}

inline SubstanceInput MakeInput(const char* name, int internalType, uint32_t index, uint32_t uid,
                                std::initializer_list<float> values = {})
{
    SubstanceInput input;
    input.name = name;
    input.internalType = internalType;
    input.internalIndex = index;
    input.internalIdentifier = uid;
    int i = 0;
    for (float v : values)
        input.value.scalar[i++] = v;
    return input;
}

// The inputs of "Checker" at their indexes in a link of the package alone.
inline std::vector<SubstanceInput> CheckerInputs()
{
    return {MakeInput("colorA", 3, 0, kColorA, {1, 0, 0, 1}),
            MakeInput("colorB", 3, 1, kColorB, {0, 1, 0, 1}), MakeInput("$time", 0, 2, kTime),
            MakeInput("$outputsize", 8, 3, kOutputSize, {3, 3})};
}

inline ProceduralMaterial* MakeMaterial(SubstanceArchive* package,
                                        const std::vector<ProceduralTexture*>& textures,
                                        const std::vector<SubstanceInput>& inputs,
                                        const char* prototype = "Checker", int loadingBehavior = 1)
{
    ProceduralMaterial* material = Object::Produce<ProceduralMaterial>(kMemBaseObject);
    material->Reset();
    material->SetName(prototype);
    material->SetPrototypeName(prototype);
    material->SetLoadingBehavior(loadingBehavior);
    material->GetPackageReference() = PPtr<SubstanceArchive>(package);
    for (ProceduralTexture* texture : textures)
        material->GetTextureReferences().push_back(PPtr<ProceduralTexture>(texture));
    material->GetInputs() = inputs;
    material->ResolveReferences(false);
    material->ResolveAlphaSources();
    return material;
}

inline ProceduralMaterial* MakeCheckerMaterial(SubstanceArchive* package,
                                               ProceduralTexture** texture = nullptr)
{
    ProceduralTexture* output = MakeTexture(kCheckerOutput);
    if (texture != nullptr)
        *texture = output;
    return MakeMaterial(package, {output}, CheckerInputs());
}

// Package identifiers of the picture package.
enum : uint32_t
{
    kPicture = 20,
    kPictureTint = 21,
    kPictureOutput = 30,
};

// "Picture": an image input and a tint; its output shows the image.
inline std::vector<uint8_t> PicturePackageBytes()
{
    const SubstancePackageInput inputs[] = {
        {kPicture, "picture", kSubstanceInputKindImage, {0, 0, 0, 0}},
        {kPictureTint, "tint", kSubstanceInputKindFloats, {1, 1, 1, 1}},
    };
    const SubstancePackageOutput outputs[] = {{kPictureOutput, 3, kPicture, kPicture, 1}};
    const SubstancePackagePrototype prototype = {"Picture", inputs, 2, outputs, 1};
    std::vector<uint8_t> bytes(SubstanceWritePackage(&prototype, 1, nullptr, 0));
    SubstanceWritePackage(&prototype, 1, bytes.data(), bytes.size());
    return bytes;
}

struct Rgba
{
    uint8_t r, g, b, a;
};

inline bool operator==(const Rgba& a, const Rgba& b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

inline std::ostream& operator<<(std::ostream& out, const Rgba& c)
{
    return out << (int)c.r << "," << (int)c.g << "," << (int)c.b << "," << (int)c.a;
}

// A square RGBA32 texture whose pixel (x, y) is colours[(y * side + x) % count].
inline Texture2D* MakeImage(int side, std::initializer_list<Rgba> colours)
{
    Texture2D* texture = Object::Produce<Texture2D>(kMemTexture);
    texture->Reset();
    if (!texture->InitTexture(side, side, kTexFormatRGBA32, 0, 1))
        return texture;
    uint8_t* pixels = texture->GetImageDataForWriting();
    const std::vector<Rgba> list(colours);
    for (int i = 0; i < side * side; i++)
    {
        const Rgba& c = list[(size_t)i % list.size()];
        pixels[i * 4 + 0] = c.r;
        pixels[i * 4 + 1] = c.g;
        pixels[i * 4 + 2] = c.b;
        pixels[i * 4 + 3] = c.a;
    }
    return texture;
}

// A 4 x 4 "Picture" material keeping CPU copies of its images.
inline ProceduralMaterial* MakePictureMaterial(SubstanceArchive* package, Texture2D* image,
                                               ProceduralTexture** output)
{
    SubstanceInput picture = MakeInput("picture", 5, 0, kPicture);
    picture.type = 8;
    picture.value.texture = image != nullptr ? image->GetInstanceID() : 0;
    *output = MakeTexture(kPictureOutput);
    // Alpha from the image's own fourth channel.
    (*output)->m_AlphaSourceIsGrayscale = false;
    ProceduralMaterial* material = MakeMaterial(
        package, {*output}, {picture, MakeInput("tint", 3, 1, kPictureTint, {1, 1, 1, 1})}, "Picture");
    material->SetSizeSetting(2, 2);
    material->SetFlags(material->GetFlags() | kProceduralKeepCpuCopy);
    return material;
}

// The engine with every class and the procedural ones, a queue without its
// worker (tests serve it), the kit stand-in reset.
inline void StartProceduralEngine(bool startWorker = false)
{
    SetCurrentThreadAsMainThread();
    SetExtraClassPreRegistration(&PreRegisterProceduralClasses);
    StartAllEngineClasses();
    SetExtraClassPreRegistration(nullptr);
    SubstanceStandInReset();
    CreateProceduralGenerationQueue(startWorker);
}

inline void StopProceduralEngine()
{
    CleanupEngine();
    DestroyProceduralGenerationQueue();
    SubstanceStandInReset();
}
} // namespace procedural_test
