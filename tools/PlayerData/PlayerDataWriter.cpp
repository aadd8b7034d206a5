/*
 * Builds the player's starting data from live engine objects: each is produced in memory, handed
 * to a SerializedFileWriter under a fixed local identifier and written to a file.
 * WritePlayerDataFolderWithLevel drives the work, writing the managers and level, then the shared
 * assets, then the default font's resources. It stops at the first failure, and files written
 * before that stay in the folder. Objects made here for the write are deleted here; level objects
 * stay the caller's.
 */
#include "tools/PlayerData/PlayerDataWriter.h"

#include "Runtime/Core/FileUtilities.h"
#include "Runtime/Core/PathUtilities.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/IMGUI/Font.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Objects/ComponentRequirement.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Rendering/Camera.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Textures/Texture2D.h"
#include "tools/SerializedFileWriter/FontFileWriter.h"
#include "tools/SerializedFileWriter/SerializedFileWriter.h"

#include <vector>

namespace
{
// The global managers in slot order; local identifiers follow the slots so
// a file is the same from run to run.
void MakeGlobalManagers(std::vector<Object*>& managers, std::vector<int32_t>& localIdentifiers)
{
    for (int slot = 0; slot < kGlobalManagerCount; slot++)
    {
        // A slot whose class is unknown to this build, or abstract, is skipped, not treated as an
        // error.
        const int32_t classID = Object::StringToClassID(ManagerSlotTable::kSlotClassNames[slot]);
        const ClassInfo* info = classID != -1 ? Object::FindClassInfo(classID) : nullptr;
        if (info == nullptr || info->isAbstract)
            continue;
        Object* manager = Object::Produce(classID, 0, kMemBaseObjectId, kCreateObjectDefault);
        if (manager == nullptr)
            continue;
        manager->Reset();
        // Scripts run on the engine's managed classes and the game's.
        if (ScriptRuntimeManager* scripting = ObjectCast<ScriptRuntimeManager>(manager))
            scripting->GetAssemblyNames() = {"VelmoEngine.dll", "Game.dll"};
        managers.push_back(manager);
        // Identifiers come from the slot, not from the position in the list, so a skipped slot
        // leaves a gap: if slot 2 is skipped, slots 0, 1 and 3 get 1, 2 and 4.
        localIdentifiers.push_back(slot + 1);
    }
}
// The built-in resource file: the default font "Arial.ttf" (Liberation Sans,
// metric-compatible with Arial), its glyph texture and its material, under
// the local identifiers the built-in resource table names.
bool WriteBuiltinResources(const std::string& folder, std::string& error)
{
    // The path is a macro fixed when the tool is built, so the font file must still be there when
    // it runs.
    std::string bytes;
    if (!ReadFileToString(bytes, VELMO_DEFAULT_FONT_FILE))
    {
        error = std::string("cannot read the default font ") + VELMO_DEFAULT_FONT_FILE;
        return false;
    }
    DynamicFontSource source;
    source.name = "Arial";
    source.data.assign(bytes.begin(), bytes.end());
    source.fontSize = 16;
    source.fontNames = {"Arial"};
    Font* font = CreateDynamicFontForWriting(source, error);
    if (font == nullptr)
        return false;
    // A null texture does not return early: the material and font exist by then and must reach the
    // deletes below, so the write is skipped and the function reports failure.
    Texture2D* texture = CreateFontTextureForWriting("Font Texture");
    Material* material = Object::Produce<Material>(kMemBaseObjectId);
    material->Reset();
    material->SetName("Font Material");
    // The material refers to its texture by instance ID, so the texture has to be made first.
    if (texture != nullptr)
        material->GetSavedPropertiesForEditing()
            .m_TexEnvs[FastPropertyName::FromString("_MainTex")]
            .m_Texture = texture->GetInstanceID();
    font->SetTexture(texture);
    font->SetMaterial(material);
    bool written = false;
    if (texture != nullptr)
    {
        SerializedFileWriter writer;
        writer.AddObject(material, 10100);
        writer.AddObject(font, 10102);
        writer.AddObject(texture, 10103);
        written = writer.WriteToFile(JoinPath(folder, "velmo default resources"));
    }
    // Reached whether or not the write succeeded. The earlier returns need no cleanup, as nothing
    // had been made by then.
    Object::Delete(font);
    Object::Delete(material);
    if (texture != nullptr)
        Object::Delete(texture);
    if (!written)
        error = "cannot write " + JoinPath(folder, "velmo default resources");
    return written;
}
} // namespace

void MakeMainCameraLevel(std::vector<Object*>& objects)
{
    Velmo::GameObject* go = Object::Produce<Velmo::GameObject>(kMemBaseObjectId);
    go->Reset();
    go->SetName("Main Camera");
    go->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwake);
    go->Activate();
    Object* transform = AddComponentUnchecked(*go, Transform::kClassID, nullptr, nullptr);
    auto* camera = static_cast<Camera*>(AddComponentUnchecked(*go, Camera::kClassID, nullptr, nullptr));
    camera->SetClearFlags(kCameraClearSolidColor);
    camera->SetBackgroundColor(ColorRGBAf(0.13f, 0.33f, 0.45f, 1.0f));
    // The game object goes in first: the PlayerData tool destroys element 0 of this list as a
    // GameObject.
    objects.push_back(go);
    objects.push_back(transform);
    objects.push_back(camera);
}

bool WritePlayerDataFolder(const std::string& folder, std::string& error,
                           const std::function<void(Object&)>& adjust)
{
    return WritePlayerDataFolderWithLevel(folder, {}, error, adjust);
}

bool WritePlayerDataFolderWithLevel(const std::string& folder, const std::vector<Object*>& levelObjects,
                                    std::string& error, const std::function<void(Object&)>& adjust)
{
    if (!IsDirectory(folder) && !CreateDirectoryRecursive(folder))
    {
        error = "cannot create the folder " + folder;
        return false;
    }
    std::vector<Object*> managers;
    std::vector<int32_t> localIdentifiers;
    MakeGlobalManagers(managers, localIdentifiers);
    // Runs after Reset and before the write, so changes made by adjust end up in the file. It sees
    // the managers only, not the level objects.
    if (adjust)
        for (Object* manager : managers)
            adjust(*manager);
    bool written;
    {
        // The inner block ends the writer before the managers it was given are deleted.
        SerializedFileWriter writer;
        for (size_t i = 0; i < managers.size(); i++)
            writer.AddObject(managers[i], localIdentifiers[i]);
        // Level objects after every manager slot.
        for (size_t i = 0; i < levelObjects.size(); i++)
            writer.AddObject(levelObjects[i], int32_t(kGlobalManagerCount + 1 + i));
        written = writer.WriteToFile(JoinPath(folder, "mainData"));
    }
    // Deleted before the result is tested, so a failed write frees them too.
    for (Object* manager : managers)
        Object::Delete(manager);
    if (!written)
    {
        error = "cannot write " + JoinPath(folder, "mainData");
        return false;
    }
    SerializedFileWriter sharedAssets;
    if (!sharedAssets.WriteToFile(JoinPath(folder, "sharedassets0.assets")))
    {
        error = "cannot write " + JoinPath(folder, "sharedassets0.assets");
        return false;
    }
    return WriteBuiltinResources(folder, error);
}
