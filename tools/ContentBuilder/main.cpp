// ContentBuilder CONTENT_FOLDER DATA_FOLDER [GENERATED_FOLDER]: builds the
// JSON sources under CONTENT_FOLDER/Data into the player's data folder (see
// ContentBuilder.h); source files the build generated (placeholder art) are
// found in GENERATED_FOLDER.
#include "Runtime/Objects/EngineClassList.h"
#include "Runtime/Platform/iOS/EntryPoints/EngineStartup.h"
#include "Runtime/Player/Player.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Shaders/Procedural/ProceduralGenerationQueue.h"
#include "tools/ContentBuilder/ContentBuilder.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 3 && argc != 4)
    {
        std::fprintf(stderr, "usage: %s CONTENT_FOLDER DATA_FOLDER [GENERATED_FOLDER]\n", argv[0]);
        return 2;
    }
    PlayerInitMainThread();
    // As the player starts: internal calls and the managed runtime first.
    InitializeScriptingRuntime();
    // The player does not register the procedural classes; content may
    // still hold them.
    SetExtraClassPreRegistration(&PreRegisterProceduralClasses);
    InitializeEngine();
    // Script behaviours' fields come from their scripts' classes: the build
    // runs with the assemblies the player loads.
    ScriptRuntimeManager* scripting = Object::Produce<ScriptRuntimeManager>(kMemBaseObjectId);
    scripting->GetAssemblyNames() = {"VelmoEngine.dll", "VelmoEngine.UI.dll", "Game.dll", "Sk2D.dll",
                                     "Assembly-VelmoScript-firstpass.dll"};
    scripting->AwakeAfterLoad(0);
    ContentBuildOptions options;
    options.contentFolder = argv[1];
    options.outputFolder = argv[2];
    if (argc == 4)
        options.generatedFolder = argv[3];
    options.sources = FindContentSources(options.contentFolder);
    std::string error;
    bool built = !options.sources.empty();
    if (!built)
        error = std::string("no sources under ") + argv[1] + "/Data\n";
    else
        built = BuildContent(options, error);
    Object::Delete(scripting);
    CleanupEngine();
    if (!built)
    {
        std::fprintf(stderr, "%s", error.c_str());
        return 1;
    }
    return 0;
}
