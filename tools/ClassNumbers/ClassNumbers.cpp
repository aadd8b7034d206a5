#include "tools/ClassNumbers/ClassNumbers.h"

#include "Runtime/Objects/BaseObject.h"

#include <algorithm>
#include <vector>

std::string FormatClassNumbersDocument()
{
    std::vector<int32_t> classes;
    Object::FindAllDerivedClasses(kClassIDObject, classes, false);
    std::sort(classes.begin(), classes.end());
    classes.erase(std::unique(classes.begin(), classes.end()), classes.end());

    std::string text = "# Native class numbers in use\n"
                       "\n"
                       "Generated from the class registry by `scripts/class-numbers` (the tool\n"
                       "`tools/ClassNumbers`); do not edit by hand. `RuntimeObjectsTests` fails when\n"
                       "this list and the engine's classes differ. A new engine class takes a number\n"
                       "that is not listed here: see `docs/adding-an-engine-class.md`.\n"
                       "\n"
                       "| Number | Class | Base | Abstract |\n"
                       "|---:|---|---|---|\n";
    for (int32_t classID : classes)
    {
        const ClassInfo* info = Object::FindClassInfo(classID);
        if (info == nullptr)
            continue;
        text += "| " + std::to_string(classID) + " | " + info->className + " | " +
                (info->base != nullptr ? info->base->className : std::string()) + " | " +
                (info->isAbstract ? "yes" : "") + " |\n";
    }
    // Classes content may hold that the player does not register
    // (docs/procedural-materials.md): their numbers are taken too.
    text += "\n"
            "Taken by classes outside the player's registry: 184 `SubstanceArchive`,\n"
            "185 `ProceduralMaterial`, 186 `ProceduralTexture`.\n";
    return text;
}
