#include "Runtime/Shaders/Procedural/ProceduralGenerationQueue.h"
#include "Runtime/Shaders/Procedural/SubstanceArchive.h"

// Not in the engine's class list: the player loads no procedural material.
// Programs that want them (the content build, tests) pre-register these.
void PreRegisterProceduralClasses()
{
    SubstanceArchive::PreRegister();
    ProceduralMaterial::PreRegister(&ProceduralMaterial::InitializeClass, nullptr,
                                    &ProceduralMaterial::CleanupClass);
    ProceduralTexture::PreRegister();
}
