// SerializedFileSeeds <folder>: writes small, valid serialized files of the
// scene and asset classes, in every layout the reader knows (versions 9 and
// 8, both byte orders, long path identifiers, external references), as the
// seed corpus of the serialized-file fuzz target:
//   build/tools/SerializedFileSeeds/SerializedFileSeeds Tests/Fuzz/corpus/SerializedFile
#include "Runtime/Core/FileUtilities.h"
#include "Runtime/Core/MainThread.h"
#include "Runtime/Objects/ComponentRequirement.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/NamedObject.h"
#include "Runtime/Objects/Settings/PlayerSettings.h"
#include "Runtime/Objects/Settings/QualitySettings.h"
#include "Runtime/Objects/TagManager.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Player/Behaviour.h"
#include "Runtime/Scripting/ScriptAsset.h"
#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Runtime/Scripting/TextAsset.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "tools/SerializedFileWriter/ScriptFieldBytes.h"
#include "tools/SerializedFileWriter/SerializedFileWriter.h"

#include <cstdio>
#include <string>
#include <vector>

using Velmo::GameObject;

namespace
{
// Brings up just the classes the seeds need, without InitializeEngine. A class newly produced in
// AddScene or WriteScriptSeed needs its PreRegister line here. ScriptBehaviour is not registered;
// WriteScriptSeed writes its behaviour as raw bytes and makes no object of it.
void StartClasses()
{
    SetCurrentThreadAsMainThread();
    Object::StaticInitialize();
    ClearComponentRequirementTables();
    Object::PreRegister();
    EditorExtension::PreRegister();
    GameObject::PreRegister(&GameObject::InitializeClass, nullptr, &GameObject::CleanupClass);
    Velmo::Component::PreRegister();
    Transform::PreRegister();
    Behaviour::PreRegister(&Behaviour::InitializeClass, nullptr, &Behaviour::CleanupClass);
    NamedObject::PreRegister();
    TextAsset::PreRegister();
    ScriptAsset::PreRegister();
    TagManager::PreRegister();
    PlayerSettings::PreRegister();
    QualitySettings::PreRegister();
    Shader::PreRegister();
    Material::PreRegister();
    ScriptMapper::PreRegister();
    // Comes after the whole PreRegister list and before the steps that work on registered classes:
    // resolving the manager slots' class IDs, initializing the classes and building the message
    // table.
    Object::RegisterAllClasses();
    GetManagerSlotTable().ResolveClassIDs();
    CreateMessageRegistry();
    Object::InitializeAllClasses();
    BuildMessageTable();
    TagManager::InitializeTagTables();
}

// Makes an active game object with a Transform; a null father leaves it a root. The Transform is
// added before anything calls GetTransform.
GameObject* MakeGameObject(const char* name, Transform* father)
{
    GameObject* go = Object::Produce<GameObject>(kMemBaseObjectId);
    go->Reset();
    go->SetName(name);
    go->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwake);
    go->Activate();
    AddComponentUnchecked(*go, Transform::kClassID, nullptr, nullptr);
    if (father != nullptr)
        go->GetTransform()->SetParent(father);
    // Set after the parent, so the local position is (1, 2, 3) whatever SetParent does to it.
    go->GetTransform()->SetLocalPosition(Vector3f(1.0f, 2.0f, 3.0f));
    return go;
}

// A three-level hierarchy (root, child, grandchild), a text asset, the tag
// manager and the player and quality settings, with local identifiers 1, 2,
// ... in that order.
void AddScene(SerializedFileWriter& writer)
{
    // Parents are made first, because each child is attached to its father's Transform as it is
    // made.
    GameObject* root = MakeGameObject("root", nullptr);
    GameObject* child = MakeGameObject("child", root->GetTransform());
    GameObject* grandchild = MakeGameObject("grandchild", child->GetTransform());
    int32_t local = 1;
    // Each game object is followed by its Transform: root takes 1 and 2, child 3 and 4, grandchild
    // 5 and 6. The text asset then gets 7, and the count runs on to 13 for the script mapper.
    // Adding an object in the middle renumbers all that follow.
    for (GameObject* go : {root, child, grandchild})
    {
        writer.AddObject(go, local++);
        writer.AddObject(go->GetTransform(), local++);
    }
    TextAsset* text = Object::Produce<TextAsset>(kMemBaseObjectId);
    text->SetName("notes");
    text->AssignScriptText("zombies shuffle at dawn");
    writer.AddObject(text, local++);
    writer.AddObject(Object::Produce<TagManager>(kMemBaseObjectId), local++);
    writer.AddObject(Object::Produce<PlayerSettings>(kMemBaseObjectId), local++);
    QualitySettings* quality = Object::Produce<QualitySettings>(kMemBaseObjectId);
    quality->Reset();
    writer.AddObject(quality, local++);
    // A shader, a material of it with saved values and keywords, and the
    // name index that finds the shader.
    Shader* shader = Object::Produce<Shader>(kMemBaseObjectId);
    // Declares two properties, _Color and _MainTex, which the material below gives saved values.
    shader->SetScript("Shader \"Seed/Tinted\" { Properties { _Color (\"Color\", Color) = (1, 1, 1, 1) "
                      "_MainTex (\"Base\", 2D) = \"white\" {} } SubShader { Pass { Color [_Color] } } "
                      "Fallback Off }");
    writer.AddObject(shader, local++);
    // Made once the shader has its script, so the material starts from a shader that already has
    // its source.
    Material* material = Material::CreateWithShader(shader, 0);
    material->SetShaderKeywords({"LIGHTMAP_ON", "SEED_KEYWORD"});
    // The shader does not declare this name, unlike _Color and _MainTex.
    material->SetFloat(FastPropertyName::FromString("_Unsaved"), 1);
    material->SetColor(FastPropertyName::FromString("_Color"), ColorRGBAf(0.5f, 0.25f, 1, 1));
    material->SetTextureScale(FastPropertyName::FromString("_MainTex"), 2, 2);
    writer.AddObject(material, local++);
    ScriptMapper* mapper = Object::Produce<ScriptMapper>(kMemBaseObjectId);
    // The name has to match the one in the shader's source text above.
    mapper->AddShader(shader, "Seed/Tinted");
    writer.AddObject(mapper, local++);
}

// The name serves twice, as the file's name in the folder and, with externals, as the path of the
// first external. The objects are the same either way: AddScene refers to none of the externals,
// so they only add entries to the file's list.
bool WriteSeed(const std::string& folder, const char* name, const SerializedFileWriterOptions& options,
               bool withExternals)
{
    SerializedFileWriter writer(options);
    if (withExternals)
    {
        // One external naming the file itself, one naming a missing file.
        writer.AddExternal(name);
        writer.AddExternal("other.assets");
    }
    AddScene(writer);
    std::vector<uint8_t> bytes;
    // The file is put together in memory first, so nothing is written to disk if serializing
    // fails.
    if (!writer.WriteToMemory(bytes) || !WriteBytesToFile(bytes.data(), bytes.size(), folder + "/" + name))
    {
        std::fprintf(stderr, "SerializedFileSeeds: could not write %s/%s\n", folder.c_str(), name);
        return false;
    }
    return true;
}
// The fields of the fuzz target's script class "FuzzFields", every shape
// once, non-empty arrays and references to the file's own objects.
void AppendFuzzFields(ScriptFieldBytes& b)
{
    // The values carry no field names, so their order and types must follow the fields of
    // FuzzFields exactly. One value added, dropped or moved here shifts everything after it.
    b.Int(42);                              // number
    b.Bool(true);                           // flag
    b.String("brains");                     // text
    b.Floats({1, 2, 3});                    // position
    b.Floats(std::vector<float>(16, 0.5f)); // matrix
    b.Reference(0, 1);                      // target: the script asset
    b.Int(7);                               // pair.a
    b.Bool(false);                          // pair.b
    b.String("leaf");                       // leaf.label
    b.Int(3);                               // leaf.count
    b.Reference(0, 2);                      // leaf.target: the behaviour itself
    // An array is its element count followed by the elements, and the two must agree: a count of
    // 3, then 1, 2, 3.
    b.Count(3);                             // numbers
    for (int32_t value : {1, 2, 3})
        b.Int(value);
    b.Count(5); // flags
    // The five flags go out as one run of bytes, not as five Bool calls like the single flag
    // above.
    b.PaddedBytes({1, 0, 1, 1, 0});
    b.Count(2); // texts
    b.String("a");
    b.String("");
    b.Count(2); // targets
    b.Reference(0, 1);
    // No object in this file has local identifier 0, so this entry refers to nothing, while the
    // one before it names the script asset.
    b.Reference(0, 0);
    // One element takes three writes, label, count and target, in the same order as the single
    // leaf above.
    b.Count(1); // leaves
    b.String("x");
    b.Int(1);
    b.Reference(0, 0);
    b.Count(2); // pairs
    b.Int(1);
    b.Bool(true);
    b.Int(2);
    b.Bool(false);
    b.Count(1); // matrices
    b.Floats(std::vector<float>(16, 1.0f));
    b.Count(3); // shorts
    // Three 16-bit values, low byte first: 1, 0 is 1, then 2 and 3. The count is of elements, not
    // of the six bytes.
    b.PaddedBytes({1, 0, 2, 0, 3, 0});
    b.Count(1); // leafList
    b.String("listed");
    b.Int(9);
    b.Reference(0, 1);
    for (int32_t edge : {1, 2, 3, 4}) // padding
        b.Int(edge);
    // Two elements of four edges each: (5, -6, 7, 8), then (0, 0, 0, 9).
    b.Count(2); // paddings
    for (int32_t edge : {5, -6, 7, 8, 0, 0, 0, 9})
        b.Int(edge);
}

// A script asset naming "FuzzFields" and a script behaviour (no game
// object) holding its fields.
bool WriteScriptSeed(const std::string& folder, const char* name)
{
    SerializedFileWriter writer;
    ScriptAsset* script = Object::Produce<ScriptAsset>(kMemBaseObjectId);
    // Names the class whose fields AppendFuzzFields writes; the name and those bytes have to
    // change together.
    script->Init("", "FuzzFields", "", "FuzzGame.dll", false);
    // The references (0, 1) in the field data point at this identifier.
    writer.AddObject(script, 1);
    ScriptFieldBytes fields;
    // The header goes in before the fields, as both share one run of bytes.
    fields.BehaviourHeader(0, true, 0, 1);
    AppendFuzzFields(fields);
    SerializedFileWriter::RawObject behaviour;
    // Has to stay 2, as leaf.target in the field data refers to the behaviour by that number.
    behaviour.localIdentifier = 2;
    behaviour.classID = behaviour.typeID = 114;
    behaviour.data = fields.Bytes();
    writer.AddRawObject(behaviour);
    std::vector<uint8_t> bytes;
    if (!writer.WriteToMemory(bytes) || !WriteBytesToFile(bytes.data(), bytes.size(), folder + "/" + name))
    {
        std::fprintf(stderr, "SerializedFileSeeds: could not write %s/%s\n", folder.c_str(), name);
        return false;
    }
    return true;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: SerializedFileSeeds <folder>\n");
        return 2;
    }
    const std::string folder = argv[1];
    StartClasses();

    // Left at the writer's defaults. The big-endian and long-identifier options set no version
    // either, so a changed default version would alter those seeds as well.
    SerializedFileWriterOptions version9;
    SerializedFileWriterOptions version8;
    version8.version = 8;
    SerializedFileWriterOptions bigEndian;
    bigEndian.bigEndian = true;
    SerializedFileWriterOptions longIDs;
    longIDs.longPathIDs = true;
    SerializedFileWriterOptions version5;
    version5.version = 5;
    // The chain stops at the first seed that fails, leaving earlier files in place and later ones
    // unwritten. The failing function has already printed the file's name, so only the exit code
    // is left to set.
    bool written = WriteSeed(folder, "scene-v9.assets", version9, false) &&
                   WriteSeed(folder, "scene-v9-externals.assets", version9, true) &&
                   WriteSeed(folder, "scene-v8.assets", version8, true) &&
                   WriteSeed(folder, "scene-v5.assets", version5, true) &&
                   WriteSeed(folder, "scene-big-endian.assets", bigEndian, false) &&
                   WriteSeed(folder, "scene-long-ids.assets", longIDs, true) &&
                   WriteScriptSeed(folder, "script-fields.assets");
    return written ? 0 : 1;
}
