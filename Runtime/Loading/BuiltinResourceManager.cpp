/*
 * Finds the engine's built-in objects by name and class. RegisterResources turns a fixed list into
 * entries with instance IDs and sorts them, and GetResource then finds an entry by binary search
 * and loads its object on demand. A lookup function set from outside can answer for one class
 * ahead of the entries. Until registration, and again after Forget, just a few early names are let
 * through. The manager is one global object, made by the start-up registration or on first use.
 */
#include "Runtime/Loading/BuiltinResourceManager.h"

#include "Runtime/Core/InitCleanup.h"
#include "Runtime/Core/Logging.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Serialization/PersistentManager.h"

#include <algorithm>
#include <cstring>

namespace
{
// One class at a time can have a table. The pair lives outside the manager, so Forget and the
// manager's destruction leave it in place.
int32_t g_TableClassID = -1;
Object* (*g_TableLookup)(const char*) = nullptr;

BuiltinResourceManager* g_BuiltinResourceManager = nullptr;

// The path under which the persistent manager is asked for the instance IDs.
const char kBuiltinResourceFile[] = "Library/velmo default resources";

// One row of the list; className is text that RegisterResources turns into a class ID.
struct ListedResource
{
    int32_t localIdentifier;
    const char* name;
    const char* className;
};

// The built-in resource file's table of contents, in registration order
// (the default skin's textures right after the skin).
const ListedResource kListedResources[] = {
    {17, "Internal-ErrorShader.shader", "Shader"},
    {60, "Shadow-ScreenBlur.shader", "Shader"},
    {61, "Camera-DepthTexture.shader", "Shader"},
    {62, "Camera-DepthNormalTexture.shader", "Shader"},
    {63, "Internal-PrePassLighting.shader", "Shader"},
    {64, "Internal-PrePassCollectShadows.shader", "Shader"},
    {65, "Internal-CombineDepthNormals.shader", "Shader"},
    {66, "Internal-BlitCopy.shader", "Shader"},
    {67, "Shadow-ScreenBlurRotated.shader", "Shader"},
    {68, "Internal-Clear.shader", "Shader"},
    {102, "Internal-Flare.shader", "Shader"},
    {105, "Internal-Halo.shader", "Shader"},
    {10001, "Soft.psd", "Texture2D"},
    {9000, "Internal-GUITextureClip.shader", "Shader"},
    {9001, "Internal-GUITextureClipText.shader", "Shader"},
    {9002, "Internal-GUITexture.shader", "Shader"},
    {9003, "Internal-GUITextureBlit.shader", "Shader"},
    {10100, "Arial.ttf", "Material"},
    {10101, "Font.shader", "Shader"},
    {10102, "Arial.ttf", "Font"},
    {10103, "Arial.ttf", "Texture2D"},
    {10202, "Cube.fbx", "Mesh"},
    {10206, "New-Cylinder.fbx", "Mesh"},
    {10207, "New-Sphere.fbx", "Mesh"},
    {10208, "New-Capsule.fbx", "Mesh"},
    {10209, "New-Plane.fbx", "Mesh"},
    {10210, "Quad.fbx", "Mesh"},
    {10211, "icosphere.fbx", "Mesh"},
    {10212, "icosahedron.fbx", "Mesh"},
    {10213, "pyramid.fbx", "Mesh"},
    {10200, "Sphere.fbx", "Mesh"},
    {10203, "Cylinder.fbx", "Mesh"},
    {10204, "Plane.fbx", "Mesh"},
    {10205, "Capsule.fbx", "Mesh"},
    {10401, "EscToExit_back.png", "Texture2D"},
    {10402, "EscToExit_text.png", "Texture2D"},
    {10411, "WarningSign.psd", "Texture2D"},
    {10753, "Sprites-Default.shader", "Shader"},
    {10754, "Sprites-Default.mat", "Material"},
    {11000, "GameSkin/GameSkin.guiskin", "ScriptBehaviour"},
    {11001, "GameSkin/box.png", "Texture2D"},
    {11002, "GameSkin/button active.png", "Texture2D"},
    {11003, "GameSkin/button hover.png", "Texture2D"},
    {11004, "GameSkin/button on hover.png", "Texture2D"},
    {11005, "GameSkin/button on.png", "Texture2D"},
    {11006, "GameSkin/button.png", "Texture2D"},
    {11007, "GameSkin/horizontal scrollbar thumb.png", "Texture2D"},
    {11008, "GameSkin/horizontal scrollbar.png", "Texture2D"},
    {11009, "GameSkin/horizontalslider.png", "Texture2D"},
    {11010, "GameSkin/slider thumb active.png", "Texture2D"},
    {11011, "GameSkin/slider thumb.png", "Texture2D"},
    {11012, "GameSkin/slidert humb hover.png", "Texture2D"},
    {11013, "GameSkin/toggle active.png", "Texture2D"},
    {11014, "GameSkin/toggle hover.png", "Texture2D"},
    {11015, "GameSkin/toggle on hover.png", "Texture2D"},
    {11016, "GameSkin/toggle on.png", "Texture2D"},
    {11017, "GameSkin/toggle on active.png", "Texture2D"},
    {11018, "GameSkin/toggle.png", "Texture2D"},
    {11019, "GameSkin/vertical scrollbar thumb.png", "Texture2D"},
    {11020, "GameSkin/vertical scrollbar.png", "Texture2D"},
    {11021, "GameSkin/verticalslider.png", "Texture2D"},
    {11022, "GameSkin/window on.png", "Texture2D"},
    {11023, "GameSkin/window.png", "Texture2D"},
    {11024, "GameSkin/textfield.png", "Texture2D"},
    {11025, "GameSkin/textfield on.png", "Texture2D"},
    {11026, "GameSkin/textfield hover.png", "Texture2D"},
    {11998, "DeveloperConsole", "ScriptAsset"},
    {11999, "UserAuthorizationDialog", "ScriptAsset"},
    {12000, "Terrain", "ScriptAsset"},
    {12001, "GUISkin", "ScriptAsset"},
};

// What the shader code may need before the list is registered.
const char* const kEarlyNames[] = {"Internal-Halo.shader", "Internal-GUITexture.shader",
                                   "UI/UI-Default.shader", "UI/UI-DefaultFont.shader",
                                   "Normal-Diffuse.shader"};

// Orders by name, then by class ID, because a name alone is not unique: Arial.ttf is listed as a
// Material, a Font and a Texture2D. The sort and both binary searches must use this same order.
bool EntryLess(const BuiltinResourceManager::Entry& lhs, const BuiltinResourceManager::Entry& rhs)
{
    const int order = std::strcmp(lhs.name, rhs.name);
    if (order != 0)
        return order < 0;
    return lhs.classID < rhs.classID;
}

// An early name passes the access check and no more. Three of the five are not in
// kListedResources, so those can come just from the engine table.
bool IsEarlyName(const std::string& name)
{
    for (const char* early : kEarlyNames)
    {
        if (name == early)
            return true;
    }
    return false;
}

void CreateBuiltinResourceManager()
{
    // Does nothing when the manager exists, so start-up and GetBuiltinResourceManager may both
    // call it in either order.
    if (g_BuiltinResourceManager == nullptr)
        g_BuiltinResourceManager = new BuiltinResourceManager();
}

void DestroyBuiltinResourceManager()
{
    delete g_BuiltinResourceManager;
    // Cleared so that a later create call makes a new manager and ForgetBuiltinResources sees that
    // there is none.
    g_BuiltinResourceManager = nullptr;
}

// The constructor of the global instance below runs during static initialisation and hands the
// create and destroy functions to the start-up system.
struct RegisterBuiltinResourceManager
{
    RegisterBuiltinResourceManager()
    {
        RegisterInitAndCleanup(&CreateBuiltinResourceManager, &DestroyBuiltinResourceManager, 0);
    }
} g_RegisterBuiltinResourceManager;
} // namespace

void BuiltinResourceManager::RegisterResources()
{
    m_ResourceFilePath = kBuiltinResourceFile;
    m_AccessOpen = true;
    // Starting from an empty list keeps a second registration from doubling the entries.
    m_Entries.clear();
    PersistentManager* persistent = GetPersistentManagerPtr();
    for (const ListedResource& listed : kListedResources)
    {
        Entry entry;
        // The entry keeps the pointer, not a copy; the names are string literals, so they outlive
        // the manager.
        entry.name = listed.name;
        entry.classID = Object::StringToClassID(listed.className);
        entry.localIdentifier = listed.localIdentifier;
        // Only the identifier: the object loads when first asked for.
        entry.instanceID =
            persistent != nullptr
                ? persistent->InstanceIDFromPathAndLocalID(m_ResourceFilePath, listed.localIdentifier)
                : 0;
        m_Entries.push_back(entry);
    }
    // The list is in registration order, with Internal-ErrorShader.shader ahead of
    // Camera-DepthTexture.shader, so the binary searches need this sort.
    std::sort(m_Entries.begin(), m_Entries.end(), EntryLess);
}

// A new call replaces the earlier class and function; a null function turns the table off.
void BuiltinResourceManager::SetEngineTableLookup(int32_t classID, Object* (*lookup)(const char* name))
{
    g_TableClassID = classID;
    g_TableLookup = lookup;
}

bool BuiltinResourceManager::HasEngineTableLookup(int32_t classID)
{
    return g_TableClassID == classID && g_TableLookup != nullptr;
}

// Tries the engine table first and the resource file second. A name that is not found in either is
// logged as an error, while a request made before access is open returns null silently.
Object* BuiltinResourceManager::GetResource(int32_t classID, const std::string& name)
{
    if (!m_AccessOpen && !IsEarlyName(name))
        return nullptr;
    // Built-in shaders have one source, the engine's own table: the file's
    // entry stands for that object.
    if (classID == g_TableClassID && g_TableLookup != nullptr)
        if (Object* object = g_TableLookup(name.c_str()))
            return object;
    // The probe borrows the characters of name and is used within this call alone; its two zero
    // identifiers take no part in the comparison.
    Entry probe{name.c_str(), classID, 0, 0};
    auto it = std::lower_bound(m_Entries.begin(), m_Entries.end(), probe, EntryLess);
    // The lower bound is merely the first entry not less than the probe, so name and class both
    // have to be compared. Asking for Arial.ttf with a class it is not listed under ends here
    // without a match.
    if (it != m_Entries.end() && name == it->name && it->classID == classID)
    {
        Object* object = InstanceIDToObject(it->instanceID);
        // The loaded object is checked against the class as well, since the list says what the
        // file should hold and not what was really loaded. A mismatch ends in the error below.
        if (object != nullptr && object->IsDerivedFrom(classID))
            return object;
    }
    ErrorString(("The resource " + name + " could not be loaded from the resource file!").c_str());
    return nullptr;
}

BuiltinResourceManager& GetBuiltinResourceManager()
{
    // Tests that never ran the start-up registrations still get one.
    CreateBuiltinResourceManager();
    return *g_BuiltinResourceManager;
}

// Goes through the accessor, so the manager is created here if start-up has not done it yet.
void RegisterBuiltinResources()
{
    GetBuiltinResourceManager().RegisterResources();
}

void BuiltinResourceManager::Forget()
{
    // The instance IDs go along with the entries, so RegisterResources has to run again before the
    // file's resources can be found.
    m_Entries.clear();
    m_ResourceFilePath.clear();
    m_AccessOpen = false;
}

void ForgetBuiltinResources()
{
    // Reads the global directly, so that forgetting does not create a manager just to empty it.
    if (g_BuiltinResourceManager != nullptr)
        g_BuiltinResourceManager->Forget();
}

Object* GetBuiltinResourceOfType(int32_t classID, const std::string& name)
{
    return GetBuiltinResourceManager().GetResource(classID, name);
}

// Gives the ID from the file's entry without loading the object and without asking the engine
// table. An unknown name or class, a null name or a missing manager gives 0, and nothing is
// logged. After Forget the entries are empty, so the result is 0 as well.
InstanceID BuiltinResourceFileInstanceID(int32_t classID, const char* name)
{
    if (g_BuiltinResourceManager == nullptr || name == nullptr)
        return 0;
    const std::vector<BuiltinResourceManager::Entry>& entries = g_BuiltinResourceManager->GetEntries();
    BuiltinResourceManager::Entry probe{name, classID, 0, 0};
    auto it = std::lower_bound(entries.begin(), entries.end(), probe, EntryLess);
    return it != entries.end() && std::strcmp(it->name, name) == 0 && it->classID == classID ? it->instanceID
                                                                                             : 0;
}
