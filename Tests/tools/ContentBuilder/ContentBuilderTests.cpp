// The content build over real files in a temporary folder: broken sources
// fail with a message naming the file, the object and the field, and write
// nothing; a good build is read back through the persistent manager with
// fields, references within and across files, a PNG texture and a game
// object's components in place.
#include "Platform/Umbra/Umbra.h"
#include "tools/ContentBuilder/ContentBuilder.h"

#include "Managed/VelmoEngine.UI/HorizontalOrVerticalLayoutGroup.h"

#include "Managed/Effects/ColorEffects.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Core/FileUtilities.h"
#include "Runtime/Core/Logging.h"
#include "Runtime/Core/MainThread.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/PixelImage.h"
#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/Renderer.h"
#include "Runtime/Meshes/Sprite.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Platform/iOS/EntryPoints/EngineStartup.h"
#include "Runtime/Rendering/Camera.h"
#include "Runtime/Rendering/SceneSettings.h"
#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/TextAsset.h"
#include "Runtime/Serialization/PathNamePersistentManager.h"
#include "Runtime/Serialization/PersistentManager.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Textures/ImageCodecs.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Support/EngineClassesForTesting.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/SceneFolderTeardown.h"
#include "Tests/Support/TestTemporary.h"

#include <gtest/gtest.h>

#include <sstream>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
// Gives each test a folder with a Data folder for JSON sources and two image files beside it. A
// test writes sources with Source, runs Build over what it finds there, and then either checks the
// error text or reads objects back with Load. Build writes to the folder's "out", which is also
// the base folder Load reads from, so a Load needs a successful Build before it. TearDown removes
// the objects and the folder.
class ContentBuilderTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The main thread is registered and the engine classes are started before the test's files
        // are made; CleanupEngine in TearDown is the counterpart.
        SetCurrentThreadAsMainThread();
        StartAllEngineClasses();
        std::string pattern = TestTemporaryPath("velmo-content-XXXXXX");
        // mkdtemp replaces the six X characters in the string itself, so `pattern` holds the real
        // folder name afterwards.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_Folder = pattern;
        ASSERT_TRUE(CreateDirectory(m_Folder + "/Data"));
        // A 2 x 1 PNG: red, then green.
        const unsigned char png[] = {0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d,
                                     0x49, 0x48, 0x44, 0x52, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x01,
                                     0x08, 0x06, 0x00, 0x00, 0x00, 0xf4, 0x22, 0x7f, 0x8a, 0x00, 0x00, 0x00,
                                     0x0e, 0x49, 0x44, 0x41, 0x54, 0x78, 0xda, 0x63, 0xf8, 0xcf, 0xc0, 0xf0,
                                     0x1f, 0x04, 0x01, 0x10, 0xf8, 0x03, 0xfd, 0x53, 0xfd, 0x8f, 0x19, 0x00,
                                     0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};
        ASSERT_TRUE(WriteBytesToFile(png, sizeof(png), m_Folder + "/pixels.png"));
        // The text opens with the eight signature bytes of a PNG, so a check of the signature
        // alone would accept it and the failure has to come from what follows. The size leaves out
        // the literal's closing zero byte.
        const char notPNG[] = "\x89PNG\r\n\x1a\n but the rest is not an image";
        ASSERT_TRUE(WriteBytesToFile(notPNG, sizeof(notPNG) - 1, m_Folder + "/broken.png"));
    }
    void TearDown() override
    {
        // The manager exists only if the test called Load. Objects still queued by a load are
        // activated while that manager is alive, before everything is deleted.
        if (GetPersistentManagerPtr() != nullptr)
            GetPersistentManager().ActivateAllQueuedObjects();
        DeleteAllObjectsAndSceneFolder(m_Folder);
        CleanupEngine();
    }

    // Writes one source into the Data folder. Tests with a table of cases reuse the same name, so
    // each case replaces the text of the one before. The size is passed along with the data, so
    // the text need not end at a zero byte. GoogleTest's fatal assertions need a function that
    // returns void, and they leave only this helper, not the test that called it.
    void Source(const std::string& name, const std::string& text)
    {
        ASSERT_TRUE(WriteBytesToFile(text.data(), text.size(), m_Folder + "/Data/" + name));
    }
    // Sources are searched for on each call, so a build sees whatever the test has written by
    // then, one file or several. `error` receives the messages, and tests look for parts of it
    // because a build can report more than one problem. Without a generated folder, files named by
    // a source are looked for in the content folder.
    bool Build(std::string& error, const std::string& generatedFolder = "")
    {
        ContentBuildOptions options;
        options.contentFolder = m_Folder;
        options.generatedFolder = generatedFolder;
        options.outputFolder = m_Folder + "/out";
        options.sources = FindContentSources(m_Folder);
        return BuildContent(options, error);
    }
    // The first call of a test points the base folder at the build's output and creates the
    // persistent manager; later calls use the same manager. Path and local identifier are turned
    // into an instance identifier, and converting the PPtr to a plain pointer finds the object.
    // Since the manager stays, an object loaded from a file is the same object on a second call,
    // which the pointer comparisons in the tests rely on.
    template <class T> T* Load(const char* file, int32_t localIdentifier)
    {
        if (GetPersistentManagerPtr() == nullptr)
        {
            SetBaseFolder(m_Folder + "/out");
            CreatePathNamePersistentManager();
        }
        PPtr<T> pointer;
        pointer.SetInstanceID(GetPersistentManager().InstanceIDFromPathAndLocalID(file, localIdentifier));
        return pointer;
    }

    // Holds the sources, the art and the output of one test. SetUp fills it in only after mkdtemp
    // has succeeded, and it has no slash at its end, so the paths add one.
    std::string m_Folder;
};

// One file "assets" with a texture, a material on it and a game object;
// each case damages one spot.
const char* kAssets = R"({"file": "assets", "objects": [
  {"name": "Pixels", "class": "Texture2D", "id": 1, "png": "pixels.png"},
  {"name": "Paint", "class": "Material", "id": 2,
   "fields": {"m_SavedProperties": {"m_TexEnvs": [{"first": "_MainTex", "second": {"m_Texture": "Pixels"}}]}}},
  {"name": "Box", "class": "GameObject", "id": 3, "fields": {"m_IsActive": true, "m_Layer": 5},
   "components": [{"class": "Transform", "id": 4, "fields": {"m_LocalPosition": [1, 2, 3]}}]}
]})";

// Each case takes the same working source, changes one spot in it and expects the build to name
// that spot. Because everything else stays valid, the message can come only from the changed text,
// and the source's undamaged form is built by a test of its own below.
TEST_F(ContentBuilderTest, BrokenSourcesFailNamingTheFileTheObjectAndTheField)
{
    struct Case
    {
        const char* what;
        // Only the first occurrence is replaced, so the text must be long enough to pick out the
        // intended object: "id": 2, with its comma is found only in the material's entry.
        const char* from; // replaced in kAssets
        const char* to;
        const char* message; // after "<folder>/Data/assets.json: "
    };
    const Case cases[] = {
        {"unknown class", "\"class\": \"Material\"", "\"class\": \"Materail\"",
         "object \"Paint\": field \"class\": unknown class \"Materail\""},
        {"unknown field", "\"m_Layer\": 5", "\"m_Layers\": 5",
         "object \"Box\": field \"m_Layers\": unknown field of GameObject"},
        {"unknown nested field", "[1, 2, 3]", "{\"x\": 1, \"q\": 2}",
         "object \"Box/Transform\": field \"m_LocalPosition.q\": unknown field of Vector3f"},
        {"number for a string", "\"first\": \"_MainTex\"", "\"first\": 7",
         "object \"Paint\": field \"m_SavedProperties.m_TexEnvs.Array[0].first.name\": wrong type: expected "
         "a "
         "string, got 7"},
        {"string for a number", "\"m_Layer\": 5", "\"m_Layer\": \"five\"",
         "object \"Box\": field \"m_Layer\": wrong type: expected an integer of 32 bits for unsigned int, "
         "got "
         "\"five\""},
        {"negative for unsigned", "\"m_Layer\": 5", "\"m_Layer\": -1",
         "object \"Box\": field \"m_Layer\": wrong type: expected an integer of 32 bits"},
        {"number for a boolean", "\"m_IsActive\": true", "\"m_IsActive\": 1",
         "object \"Box\": field \"m_IsActive\": wrong type: expected true or false for bool, got 1"},
        {"too few values", "[1, 2, 3]", "[1, 2]",
         "object \"Box/Transform\": field \"m_LocalPosition\": wrong type: expected a JSON object for "
         "Vector3f"},
        {"reference to another class", "\"m_Texture\": \"Pixels\"", "\"m_Texture\": \"Box\"",
         "object \"Paint\": field \"m_SavedProperties.m_TexEnvs.Array[0].second.m_Texture\": wrong type: "
         "\"Box\" "
         "is a GameObject, not a Texture"},
        {"dangling reference", "\"m_Texture\": \"Pixels\"", "\"m_Texture\": \"Pixel\"",
         "object \"Paint\": field \"m_SavedProperties.m_TexEnvs.Array[0].second.m_Texture\": dangling "
         "reference: "
         "no object named \"Pixel\" in assets"},
        {"dangling reference to another file", "\"m_Texture\": \"Pixels\"",
         "\"m_Texture\": {\"file\": \"elsewhere\", \"object\": \"Pixels\"}",
         "object \"Paint\": field \"m_SavedProperties.m_TexEnvs.Array[0].second.m_Texture\": dangling "
         "reference: "
         "no data file \"elsewhere\" is built"},
        {"broken PNG", "\"png\": \"pixels.png\"", "\"png\": \"broken.png\"",
         "object \"Pixels\": field \"png\": "},
        {"missing PNG", "\"png\": \"pixels.png\"", "\"png\": \"missing.png\"",
         "object \"Pixels\": field \"png\": cannot read "},
        {"PNG for a material", "\"class\": \"Material\", \"id\": 2,",
         "\"class\": \"Material\", \"png\": \"pixels.png\",",
         "object \"Paint\": field \"png\": only a Texture2D is made from this source"},
        {"taken identifier", "\"id\": 2,", "\"id\": 1,",
         "object \"Paint\": field \"id\": the identifier 1 is taken"},
        {"two objects of one name", "\"name\": \"Paint\"", "\"name\": \"Pixels\"",
         "object \"Pixels\": field \"name\": another object of this file has the same name"},
        {"abstract class", "\"class\": \"Material\"", "\"class\": \"GameManager\"",
         "object \"Paint\": field \"class\": the class \"GameManager\" is abstract"},
        {"file name with a folder", "\"file\": \"assets\"", "\"file\": \"../assets\"",
         "field \"file\": a data file name has no folders"},
        {"not JSON", "{\"file\"", "{file",
         "line 1, column 3: not valid JSON: syntax error while parsing object key - invalid literal"},
        {"a missing comma, on its line and column", "\"id\": 2,", "\"id\": 2",
         "line 4, column 11: not valid JSON: syntax error while parsing object - unexpected string literal"},
        {"a number no type holds", "\"m_Layer\": 5", "\"m_Layer\": 1e400",
         "not valid JSON: number overflow parsing '1e400'"},
        {"a float out of range", "[1, 2, 3]", "[1, -1e300, 3]",
         "object \"Box/Transform\": field \"m_LocalPosition.y\": out of range: -1e+300 does not fit a float"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::string text = kAssets;
        const size_t at = text.find(c.from);
        // If kAssets is edited and a case's text no longer occurs, the test stops here; otherwise
        // the case would try to build an undamaged source.
        ASSERT_NE(at, std::string::npos);
        text.replace(at, std::strlen(c.from), c.to);
        Source("assets.json", text);
        std::string error;
        LogCapture log;
        EXPECT_FALSE(Build(error));
        // The prefix is part of the search, so a message that names the right field under another
        // source file does not pass.
        const std::string where = m_Folder + "/Data/assets.json: ";
        EXPECT_NE(error.find(where + c.message), std::string::npos) << error;
        // Nothing of a failed build is written.
        EXPECT_FALSE(IsRegularFile(m_Folder + "/out/assets"));
    }
}

// The keys that shape a source (rather than a class's fields) are checked
// for their JSON type and spelling like fields are.
TEST_F(ContentBuilderTest, StructuralKeysOfTheWrongTypeOrNameAreRefused)
{
    // Spliced into one case below, where the font itself is given properly and just its size has
    // the wrong type.
    const std::string font = "\"ttf\": \"/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf\"";
    struct Case
    {
        // These are strings and not character pointers because one source is joined together with
        // `font` at run time, and the result must outlive the table's initialization.
        std::string what;
        std::string source;
        std::string message; // after "<folder>/Data/assets.json: "
    };
    // Until an object has a usable name, messages place it by index, as in "objects[0].name". A
    // skin entry is four weights followed by four bone indices, so [1, 0, 0, 0, 1, 0, 0, 0] puts
    // the full weight on bone 1, which a single bind pose does not provide. A blend-shape delta
    // begins with its vertex index: 3 is past the last of three vertices. 1e39 is a valid JSON
    // number but above a float's greatest value, about 3.4e38. Frame weights must rise, so 50
    // after 100 is refused.
    const Case cases[] = {
        {"an array for the file", "[]", "not a JSON object"},
        {"a number for a name", R"({"file": "assets", "objects": [{"name": 7, "class": "Material"}]})",
         "field \"objects[0].name\": expected a non-empty string, got 7"},
        {"a string for globalManagers", R"({"file": "assets", "globalManagers": "yes", "objects": []})",
         "field \"globalManagers\": expected true or false, got \"yes\""},
        {"a string for a font size",
         R"({"file": "assets", "objects": [{"name": "Type", "class": "Font", "fontSize": "16", )" + font +
             "}]}",
         "object \"Type\": field \"fontSize\": expected a positive whole number, got \"16\""},
        {"a font size without a font",
         R"({"file": "assets", "objects": [{"name": "Paint", "class": "Material", "fontSize": 16}]})",
         "object \"Paint\": field \"fontSize\": only a font made from \"ttf\" has a font size"},
        {"a number for a class", R"({"file": "assets", "objects": [{"name": "Paint", "class": 21}]})",
         "object \"Paint\": field \"class\": expected a class name, got 21"},
        {"an object for objects", R"({"file": "assets", "objects": {"name": "Paint"}})",
         "field \"objects\": expected an array"},
        {"a string for an entry", R"({"file": "assets", "objects": ["Paint"]})",
         "field \"objects[0]\": an object entry must be a JSON object, got \"Paint\""},
        {"a number for a component's name",
         R"({"file": "assets", "objects": [{"name": "Box", "class": "GameObject",
             "components": [{"class": "Transform", "name": 4}]}]})",
         "object \"Box\": field \"components\": a component's name must be a string, got 4"},
        {"a string for an id",
         R"({"file": "assets", "objects": [{"name": "Paint", "class": "Material", "id": "2"}]})",
         "object \"Paint\": field \"id\": expected a positive 32-bit integer"},
        {"a number for fields",
         R"({"file": "assets", "objects": [{"name": "Paint", "class": "Material", "fields": 5}]})",
         "object \"Paint\": field \"fields\": expected a JSON object, got 5"},
        {"a misspelt key of the file", R"({"file": "assets", "object": []})",
         "field \"object\": unknown key of a source file"},
        {"a misspelt key of an object",
         R"({"file": "assets", "objects": [{"name": "Paint", "class": "Material", "field": {}}]})",
         "object \"Paint\": field \"field\": unknown key of an object"},
        {"a string for a font texture",
         R"({"file": "assets", "objects": [{"name": "Glyphs", "class": "Texture2D", "fontTexture": "yes"}]})",
         "object \"Glyphs\": field \"fontTexture\": expected true, got \"yes\""},
        {"a misspelt key of a mesh",
         R"({"file": "assets", "objects": [{"name": "M", "class": "Mesh", "mesh": {"vertex": []}}]})",
         "object \"M\": field \"mesh.vertex\": unknown key of a mesh"},
        {"a mesh vertex out of float's range",
         R"({"file": "assets", "objects": [{"name": "M", "class": "Mesh",
             "mesh": {"vertices": [[0, 0, 0], [1e39, 0, 0], [0, 1, 0]], "triangles": [0, 1, 2]}}]})",
         "object \"M\": field \"mesh.vertices\": expected arrays of 3 numbers"},
        {"a skin entry naming a bone without a bind pose",
         R"({"file": "assets", "objects": [{"name": "M", "class": "Mesh",
             "mesh": {"vertices": [[0, 0, 0], [1, 0, 0], [0, 1, 0]], "triangles": [0, 1, 2],
                      "skin": [[1, 0, 0, 0, 0, 0, 0, 0], [1, 0, 0, 0, 0, 0, 0, 0], [1, 0, 0, 0, 1, 0, 0, 0]],
                      "bindposes": [[1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1]]}}]})",
         "object \"M\": field \"mesh.skin\": bone index 1"},
        {"a skin of fewer entries than vertices",
         R"({"file": "assets", "objects": [{"name": "M", "class": "Mesh",
             "mesh": {"vertices": [[0, 0, 0], [1, 0, 0], [0, 1, 0]], "triangles": [0, 1, 2],
                      "skin": [[1, 0, 0, 0, 0, 0, 0, 0]]}}]})",
         "object \"M\": field \"mesh.skin\": expected one entry per vertex"},
        {"a blend-shape delta of a vertex the mesh lacks",
         R"({"file": "assets", "objects": [{"name": "M", "class": "Mesh",
             "mesh": {"vertices": [[0, 0, 0], [1, 0, 0], [0, 1, 0]], "triangles": [0, 1, 2],
                      "blendshapes": [{"name": "s", "frames": [{"weight": 100, "deltas": [[3, 0, 1, 0]]}]}]}}]})",
         "object \"M\": field \"mesh.blendshapes[0].frames[0].deltas\": expected [vertex index"},
        {"blend-shape frames out of weight order",
         R"({"file": "assets", "objects": [{"name": "M", "class": "Mesh",
             "mesh": {"vertices": [[0, 0, 0], [1, 0, 0], [0, 1, 0]], "triangles": [0, 1, 2],
                      "blendshapes": [{"name": "s", "frames": [{"weight": 100, "deltas": []},
                                                               {"weight": 50, "deltas": []}]}]}}]})",
         "object \"M\": field \"mesh.blendshapes[0].frames[1]\": expected a weight above the previous"},
        {"tangents of three numbers",
         R"({"file": "assets", "objects": [{"name": "M", "class": "Mesh",
             "mesh": {"vertices": [[0, 0, 0], [1, 0, 0], [0, 1, 0]], "triangles": [0, 1, 2],
                      "tangents": [[1, 0, 0], [1, 0, 0], [1, 0, 0]]}}]})",
         "object \"M\": field \"mesh.tangents\": expected arrays of 3 numbers"},
        {"fewer tangents than vertices",
         R"({"file": "assets", "objects": [{"name": "M", "class": "Mesh",
             "mesh": {"vertices": [[0, 0, 0], [1, 0, 0], [0, 1, 0]], "triangles": [0, 1, 2],
                      "tangents": [[1, 0, 0, 1]]}}]})",
         "object \"M\": field \"mesh.tangents\": one entry per vertex"},
        {"an unknown topology of a sub-mesh",
         R"({"file": "assets", "objects": [{"name": "M", "class": "Mesh",
             "mesh": {"vertices": [[0, 0, 0], [1, 0, 0]], "submeshes": [[0, 1]], "topologies": ["line"]}}]})",
         "object \"M\": field \"mesh.topologies\": expected one of triangles, strip, quads, lines"},
        {"fewer topologies than sub-meshes",
         R"({"file": "assets", "objects": [{"name": "M", "class": "Mesh",
             "mesh": {"vertices": [[0, 0, 0], [1, 0, 0]], "submeshes": [[0, 1], [1, 0]],
                      "topologies": ["lines"]}}]})",
         "object \"M\": field \"mesh.topologies\": expected one of"},
        {"a quad of three indices",
         R"({"file": "assets", "objects": [{"name": "M", "class": "Mesh",
             "mesh": {"vertices": [[0, 0, 0], [1, 0, 0], [0, 1, 0]], "submeshes": [[0, 1, 2]],
                      "topologies": ["quads"]}}]})",
         "object \"M\": field \"mesh.triangles\": expected indices of existing vertices, three a triangle, "
         "four a quad"},
        {"a line of one index",
         R"({"file": "assets", "objects": [{"name": "M", "class": "Mesh",
             "mesh": {"vertices": [[0, 0, 0], [1, 0, 0], [0, 1, 0]], "submeshes": [[0, 1, 2]],
                      "topologies": ["lines"]}}]})",
         "object \"M\": field \"mesh.triangles\": expected indices of existing vertices"},
        {"a sprite's size out of float's range",
         R"({"file": "assets", "objects": [{"name": "S", "class": "Sprite",
             "sprite": {"texture": null, "rect": [0, 0, 1e300, 1]}}]})",
         "object \"S\": field \"sprite.rect\": expected [x, y, width, height] with a positive size"},
        {"a misspelt key of a sprite",
         R"({"file": "assets", "objects": [{"name": "S", "class": "Sprite",
             "sprite": {"texture": null, "rect": [0, 0, 1, 1], "pixelToUnits": 2}}]})",
         "object \"S\": field \"sprite.pixelToUnits\": unknown key of a sprite"},
        {"an unknown mesh type of a sprite",
         R"({"file": "assets", "objects": [{"name": "S", "class": "Sprite",
             "sprite": {"texture": null, "rect": [0, 0, 1, 1], "meshType": "tigth"}}]})",
         "object \"S\": field \"sprite.meshType\": expected \"tight\" or \"fullRect\", got \"tigth\""},
        {"a number for a sprite's render data",
         R"({"file": "assets", "objects": [{"name": "S", "class": "Sprite", "fields": {"m_RD": 5},
             "sprite": {"texture": null, "rect": [0, 0, 1, 1]}}]})",
         "object \"S\": field \"m_RD\": a sprite made from \"sprite\" takes its render data as a JSON "
         "object"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Each case gives a whole source and not a change to a shared one, because the keys tested
        // here decide how the rest of the source is read.
        Source("assets.json", c.source);
        std::string error;
        EXPECT_FALSE(Build(error));
        EXPECT_NE(error.find(m_Folder + "/Data/assets.json: " + c.message), std::string::npos) << error;
        // Every case here fails, and each checks that no output was left, so a file written by any
        // of them would be noticed at that case.
        EXPECT_FALSE(IsRegularFile(m_Folder + "/out/assets"));
    }
}

// Each importer key makes only its own class (or one derived from it); a
// key that names a file takes a path. A source key on a class nothing makes
// from it, and a number where a path belongs, fail on that key.
TEST_F(ContentBuilderTest, EachImporterKeyMakesOnlyItsOwnClassAndTakesAPathWhereItReadsAFile)
{
    // Each key is tried on a Material, which none of these importers makes, so one object entry
    // serves for all rows.
    struct Case
    {
        const char* key;
        // The value has the right JSON type, which leaves the class as what the build has to
        // object to.
        const char* value; // one the importer would take
        const char* baseName;
        // True for the keys whose value names a file; for those the loop tries a number as well.
        bool readsFile;
    };
    // Some of the files named here, such as sound.wav and table.txt, are not made by the fixture.
    // The expected message is still the one about the class, so the class has to be checked before
    // the file is opened.
    const Case cases[] = {
        {"ttf", "\"/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf\"", "Font", true},
        {"fontTexture", "true", "Texture2D", false},
        {"png", "\"pixels.png\"", "Texture2D", true},
        {"audio", "\"sound.wav\"", "AudioClip", true},
        {"text", "\"table.txt\"", "TextAsset", true},
        {"vexil", "\"shader.shader\"", "Shader", true},
        {"heightmap", "{}", "TerrainData", false},
        {"mesh", "{}", "Mesh", false},
        {"sprite", "{}", "Sprite", false},
    };
    // Builds a source with one Material that has just the given key, checks that the build fails
    // and writes nothing, and hands back the message. The value is pasted in as JSON text, so a
    // string must bring its own quotes, while 7 or {} go in as they are.
    auto build = [&](const std::string& value, const char* key)
    {
        Source("assets.json",
               std::string(R"({"file": "assets", "objects": [{"name": "Paint", "class": "Material", ")") +
                   key + "\": " + value + "}]}");
        std::string error;
        EXPECT_FALSE(Build(error));
        EXPECT_FALSE(IsRegularFile(m_Folder + "/out/assets"));
        return error;
    };
    // Ends with an open quote, so that the key follows directly: for "png" the text continues as
    // png": and then the reason.
    const std::string where = m_Folder + "/Data/assets.json: object \"Paint\": field \"";
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.key);
        const std::string wrongClass = build(c.value, c.key);
        EXPECT_NE(wrongClass.find(where + c.key + "\": only a " + c.baseName + " is made from this source"),
                  std::string::npos)
            << wrongClass;
        if (c.readsFile)
        {
            // The class is still wrong here, yet the message must be about the value. The type of
            // a path is therefore judged before the class, and swapping these two checks in the
            // builder would change this result.
            const std::string notAPath = build("7", c.key);
            EXPECT_NE(notAPath.find(where + c.key + "\": expected a path"), std::string::npos) << notAPath;
        }
    }
}

// The player repairs a transform hierarchy whose links contradict each
// other, with an error at every load: the build refuses such a hierarchy, as
// it refuses references it cannot resolve.
TEST_F(ContentBuilderTest, InconsistentReferencesAreRefusedNamingBothObjects)
{
    // Three game objects; each case sets their transforms' links.
    const char* source = R"({"file": "assets", "objects": [
      {"name": "A", "class": "GameObject", "components": [{"class": "Transform", "fields": {A}}]},
      {"name": "B", "class": "GameObject", "components": [{"class": "Transform", "fields": {B}}]},
      {"name": "C", "class": "GameObject", "components": [{"class": "Transform", "fields": {C}}]}]})";
    // The three link texts go into the transforms of A, B and C. An empty text leaves that
    // transform's fields as an empty object, which means no father and no children.
    struct Case
    {
        const char* what;
        const char* a;
        const char* b;
        const char* c;
        const char* message; // after "<folder>/Data/assets.json: "; empty: builds
    };
    // Both directions of a link are written, since a father and its child each name the other. In
    // the loop of three, A's father is C, C's father is B and B's father is A; the message names
    // B, whose father A descends from B by way of C. A child listed twice is reported at the
    // second entry, Array[1]. Links to a missing object or to a game object fail as ordinary
    // references do, with the messages for a dangling reference or a wrong type.
    const Case cases[] = {
        {"its own father", R"("m_Father": "A/Transform", "m_Children": ["A/Transform"])", "", "",
         "object \"A/Transform\": field \"m_Father\": a transform cannot be its own father"},
        {"two fathers of each other", R"("m_Father": "B/Transform", "m_Children": ["B/Transform"])",
         R"("m_Father": "A/Transform", "m_Children": ["A/Transform"])", "",
         "object \"A/Transform\": field \"m_Father\": the hierarchy loops: its father \"B/Transform\" "
         "descends from \"A/Transform\""},
        {"a loop of three", R"("m_Father": "C/Transform", "m_Children": ["B/Transform"])",
         R"("m_Father": "A/Transform", "m_Children": ["C/Transform"])",
         R"("m_Father": "B/Transform", "m_Children": ["A/Transform"])",
         "object \"B/Transform\": field \"m_Father\": the hierarchy loops: its father \"A/Transform\" "
         "descends from \"B/Transform\""},
        {"a child that names no father", R"("m_Children": ["B/Transform"])", "", "",
         "object \"A/Transform\": field \"m_Children.Array[0]\": \"B/Transform\" is listed as a child, but "
         "its "
         "m_Father is null"},
        {"a child that names another father", R"("m_Children": ["B/Transform"])",
         R"("m_Father": "C/Transform")", R"("m_Children": ["B/Transform"])",
         "object \"A/Transform\": field \"m_Children.Array[0]\": \"B/Transform\" is listed as a child, but "
         "its "
         "m_Father is \"C/Transform\""},
        {"a child listed twice", R"("m_Children": ["B/Transform", "B/Transform"])",
         R"("m_Father": "A/Transform")", "",
         "object \"A/Transform\": field \"m_Children.Array[1]\": \"B/Transform\" is listed twice"},
        {"a father that is no transform", "", R"("m_Father": "A")", "",
         "object \"B/Transform\": field \"m_Father\": wrong type: \"A\" is a GameObject, not a Transform"},
        {"a father that does not exist", "", R"("m_Father": "D/Transform")", "",
         "object \"B/Transform\": field \"m_Father\": dangling reference: no object named \"D/Transform\""},
        {"a child that does not exist", R"("m_Children": ["D/Transform"])", "", "",
         "object \"A/Transform\": field \"m_Children.Array[0]\": dangling reference: no object named "
         "\"D/Transform\""},
        // Last: a build that succeeds leaves its file.
        {"a consistent hierarchy", R"("m_Children": ["B/Transform"])",
         R"("m_Father": "A/Transform", "m_Children": ["C/Transform"])", R"("m_Father": "B/Transform")", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::string text = source;
        // The placeholder's braces are put back around the links, because they are also the braces
        // of the JSON object. "{A}" occurs once in the template, and the link texts do not contain
        // such a form, so the three replacements cannot hit each other's text.
        text.replace(text.find("{A}"), 3, std::string("{") + c.a + "}");
        text.replace(text.find("{B}"), 3, std::string("{") + c.b + "}");
        text.replace(text.find("{C}"), 3, std::string("{") + c.c + "}");
        Source("assets.json", text);
        std::string error;
        const bool built = Build(error);
        // A case with an empty message must build, and one with a message must fail; the error
        // text is printed if the two disagree.
        EXPECT_EQ(built, *c.message == 0) << error;
        if (*c.message != 0)
        {
            EXPECT_NE(error.find(m_Folder + "/Data/assets.json: " + c.message), std::string::npos) << error;
            EXPECT_FALSE(IsRegularFile(m_Folder + "/out/assets"));
        }
    }
}

// One object carries two unrelated mistakes: a field GameObject does not have and a boolean for an
// integer. Both must appear in the same error text, so the build may not stop at the first. The
// order of the two messages is left open.
TEST_F(ContentBuilderTest, EveryProblemOfABuildIsReported)
{
    Source("assets.json", R"({"file": "assets", "objects": [
      {"name": "A", "class": "GameObject", "fields": {"m_Nope": 1, "m_Layer": true}}]})");
    std::string error;
    EXPECT_FALSE(Build(error));
    EXPECT_NE(error.find("field \"m_Nope\": unknown field"), std::string::npos) << error;
    EXPECT_NE(error.find("field \"m_Layer\": wrong type"), std::string::npos) << error;
}

TEST_F(ContentBuilderTest, BuiltFilesReadBackWithFieldsAndReferences)
{
    // The same source that the table of broken cases starts from, here without damage, which shows
    // that those failures come from the changes.
    Source("assets.json", kAssets);
    // No object here has an "id", so identifiers are handed out by position: Eye is 1, its
    // Transform 2, its Camera 3, Look 4 and Cut 5. The material and the sprite both refer to the
    // texture in the other file, so both files have to be part of the same build. "Look" is the
    // name used in the source, while its m_Name field sets a different name on the object.
    Source("level.json", R"({"file": "level", "objects": [
      {"name": "Eye", "class": "GameObject", "fields": {"m_IsActive": true},
       "components": [{"class": "Transform"},
                      {"class": "Camera", "fields": {"orthographic": true, "orthographic size": 2.5}}]},
      {"name": "Look", "class": "Material", "fields": {"m_Name": "Looks",
       "m_SavedProperties": {"m_TexEnvs": [{"first": "_MainTex",
                                            "second": {"m_Texture": {"file": "assets", "object": "Pixels"}}}]}}},
      {"name": "Cut", "class": "Sprite", "sprite": {"texture": {"file": "assets", "object": "Pixels"},
                                                     "rect": [1, 0, 1, 1], "pixelsToUnits": 2}}
    ]})");
    std::string error;
    ASSERT_TRUE(Build(error)) << error;

    Texture2D* pixels = Load<Texture2D>("assets", 1);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(pixels->GetName(), std::string("Pixels"));
    EXPECT_EQ(pixels->GetImageWidth(), 2);
    EXPECT_EQ(pixels->GetImageHeight(), 1);
    Material* paint = Load<Material>("assets", 2);
    ASSERT_NE(paint, nullptr);
    // Compares pointers and not contents: the material's reference must lead to the very texture
    // that was loaded by identifier, not to a second copy.
    EXPECT_EQ(paint->GetTexture(FastPropertyName::FromString("_MainTex")), pixels);

    Velmo::GameObject* box = Load<Velmo::GameObject>("assets", 3);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetLayer(), 5u);
    Transform* transform = box->QueryComponent<Transform>();
    ASSERT_NE(transform, nullptr);
    // The component found through the game object and the one loaded by its own identifier must be
    // one object, and the transform's way back must lead to the same box.
    EXPECT_EQ(transform, Load<Transform>("assets", 4));
    EXPECT_EQ(transform->GetLocalPosition(), Vector3f(1, 2, 3));
    EXPECT_EQ(&transform->GetGameObject(), box);

    // Identifiers count on in source order; components follow their object.
    Velmo::GameObject* eye = Load<Velmo::GameObject>("level", 1);
    ASSERT_NE(eye, nullptr);
    EXPECT_EQ(eye->GetName(), std::string("Eye"));
    Camera* camera = eye->QueryComponent<Camera>();
    ASSERT_NE(camera, nullptr);
    // Identifier 3 shows the counting: the Transform, listed before the camera, took 2.
    EXPECT_EQ(camera, Load<Camera>("level", 3));
    EXPECT_TRUE(camera->GetOrthographic());
    EXPECT_EQ(camera->GetOrthographicSize(), 2.5f);
    Material* look = Load<Material>("level", 4);
    ASSERT_NE(look, nullptr);
    // The m_Name field wins over the entry's "name", which otherwise becomes the object's name, as
    // for Pixels and Eye.
    EXPECT_EQ(look->GetName(), std::string("Looks"));
    // The texture comes from the other file, yet it is the same object as the one loaded from
    // "assets" above.
    EXPECT_EQ(look->GetTexture(FastPropertyName::FromString("_MainTex")), pixels);
    Sprite* cut = Load<Sprite>("level", 5);
    ASSERT_NE(cut, nullptr);
    EXPECT_EQ(cut->GetRect(), Rectf(1, 0, 1, 1));
    EXPECT_EQ(cut->GetRenderData().texture, PPtr<Texture2D>(pixels));
    ASSERT_EQ(cut->GetRenderData().vertices.size(), 4u);
    // One pixel at 2 pixels to a unit is half a unit wide, and the quad is centred, so its corners
    // lie 0.25 from the middle on each axis. Vertex 2 is the corner where both are positive.
    EXPECT_EQ(cut->GetRenderData().vertices[2].pos, Vector3f(0.25f, 0.25f, 0));
}

// A skinned mesh with a blend shape: influences, bind poses and frames read
// back as written, and the vertices laid out for skinning.
TEST_F(ContentBuilderTest, MeshesCarrySkinBindPosesAndBlendShapes)
{
    // Vertex 1 is shared half and half between bones 0 and 1, vertex 2 belongs to bone 1 alone,
    // and the other two to bone 0. A bind pose is sixteen numbers column by column, with the
    // translation in the last four: the second pose moves by -1 along x. The blend shape has one
    // delta at weight 50 and two at weight 100, so the frames can be told apart by their size.
    Source("assets.json", R"({"file": "assets", "objects": [{"name": "Arm", "class": "Mesh",
      "mesh": {"vertices": [[0, 0, 0], [1, 0, 0], [2, 0, 0], [0, 1, 0]], "triangles": [0, 1, 3, 1, 2, 3],
               "skin": [[1, 0, 0, 0, 0, 0, 0, 0], [0.5, 0.5, 0, 0, 0, 1, 0, 0],
                        [1, 0, 0, 0, 1, 0, 0, 0], [1, 0, 0, 0, 0, 0, 0, 0]],
               "bindposes": [[1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1],
                             [1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -1, 0, 0, 1]],
               "blendshapes": [{"name": "Fist", "frames": [{"weight": 50, "deltas": [[2, 0, 1, 0]]},
                                                           {"weight": 100, "deltas": [[2, 0, 2, 0], [1, 0, 1, 0]]}]}]}}]})");
    std::string error;
    ASSERT_TRUE(Build(error)) << error;
    Mesh* arm = Load<Mesh>("assets", 1);
    ASSERT_NE(arm, nullptr);
    ASSERT_EQ(arm->GetSkin().size(), 4u);
    // Index 1 of the weights belongs to index 1 of the bones, the second half of the shared
    // vertex.
    EXPECT_EQ(arm->GetSkin()[1].weight[1], 0.5f);
    EXPECT_EQ(arm->GetSkin()[2].boneIndex[0], 1);
    ASSERT_EQ(arm->GetBindPoses().size(), 2u);
    // Fails if the sixteen numbers are read row by row, since the -1 would then not end up in the
    // translation.
    EXPECT_EQ(arm->GetBindPoses()[1].GetPosition(), Vector3f(-1, 0, 0));
    const BlendShapeData& shapes = arm->GetBlendShapes();
    ASSERT_EQ(shapes.channels.size(), 1u);
    // The channel keeps its name as a checksum, so the test compares with the checksum of the same
    // text.
    EXPECT_EQ(shapes.channels[0].nameHash, ComputeNameCRC32("Fist"));
    EXPECT_EQ(shapes.channels[0].frameCount, 2);
    // One entry per frame, in the order of the source, so index 1 is the second frame's weight.
    ASSERT_EQ(shapes.fullWeights.size(), 2u);
    EXPECT_EQ(shapes.fullWeights[1], 100.0f);
    ASSERT_EQ(shapes.shapes.size(), 2u);
    // The deltas of all frames lie in one list. The first frame put one there, so the second
    // begins at 1 and has two. Entry 2 of the list is therefore the second frame's second delta,
    // the one for mesh vertex 1.
    EXPECT_EQ(shapes.shapes[1].firstVertex, 1u);
    EXPECT_EQ(shapes.shapes[1].vertexCount, 2u);
    EXPECT_EQ(shapes.vertices[2].index, 1u);
    // Only positions (with normals and tangents, when present) in stream 0.
    EXPECT_EQ(arm->GetVertexData().GetStream(0).channelMask, 1u << kVertexChannelVertex);
}

// Each sub-mesh keeps the topology its source names, triangles where none
// is given, with its indices as they were; tangents keep their handedness.
TEST_F(ContentBuilderTest, SubMeshesKeepTheTopologiesTheirSourceNames)
{
    // Six sub-meshes over the same four vertices, one for each topology named. The index lists
    // differ between the last two, so that reading from a wrong place in the index data shows up.
    // The tangents' fourth number is 1 for two vertices and -1 for the others.
    Source("assets.json", R"({"file": "assets", "objects": [{"name": "Shapes", "class": "Mesh",
      "mesh": {"vertices": [[0, 0, 0], [1, 0, 0], [1, 1, 0], [0, 1, 0]],
               "tangents": [[1, 0, 0, 1], [1, 0, 0, 1], [0, 1, 0, -1], [0, 1, 0, -1]],
               "submeshes": [[0, 1, 2], [0, 1, 2, 3], [0, 1, 2, 3], [0, 1, 2, 3], [0, 2, 1, 3], [3, 2, 1]],
               "topologies": ["triangles", "strip", "quads", "lines", "linestrip", "points"]}}]})");
    std::string error;
    ASSERT_TRUE(Build(error)) << error;
    Mesh* shapes = Load<Mesh>("assets", 1);
    ASSERT_NE(shapes, nullptr);
    ASSERT_EQ(shapes->GetSubMeshCount(), 6);
    // In the order of the source's "topologies", so place s belongs to sub-mesh s.
    const int expected[] = {kMeshTopologyTriangles, kMeshTopologyTriangleStrip, kMeshTopologyQuads,
                            kMeshTopologyLines,     kMeshTopologyLineStrip,     kMeshTopologyPoints};
    // Numbers of indices as the source lists them, not numbers of triangles or lines: a strip of
    // four stays four, and the six that two triangles would take are not accepted for the quad.
    const unsigned counts[] = {3, 4, 4, 4, 4, 3};
    for (int s = 0; s < 6; ++s)
    {
        SCOPED_TRACE(s);
        EXPECT_EQ(shapes->GetSubMesh(s).topology, expected[s]);
        EXPECT_EQ(shapes->GetSubMesh(s).indexCount, counts[s]);
    }
    // Tangents with their handedness.
    ASSERT_TRUE(shapes->GetVertexData().HasChannel(kVertexChannelTangent));
    // Entry 2 is the third vertex, the first one with a fourth component of -1. A mesh that
    // dropped the handedness or set it to 1 throughout would fail here.
    EXPECT_EQ(shapes->GetVertexData().GetChannelIterator<Vector4f>(kVertexChannelTangent)[2],
              Vector4f(0, 1, 0, -1));
    // The line strip's list is 0, 2, 1, 3 and the list of points is 3, 2, 1. Both are out of
    // ascending order, so indices that were sorted or renumbered do not pass.
    EXPECT_EQ(shapes->GetSubMeshIndexData(4)[1], 2);
    EXPECT_EQ(shapes->GetSubMeshIndexData(5)[0], 3);
}

// A mesh stored compressed keeps its shape at each level: its triangles as
// they were, its vertices, uv and skin within the level's
// precision (the stream the source's fields patch must already be packed;
// patched plain, it read back as an empty mesh with its old sub-meshes).
TEST_F(ContentBuilderTest, MeshesStoredCompressedReadBackWithTheirShape)
{
    // One mesh a level, plain first; the greatest position error each level's
    // bits allow over the mesh's range of 1.75.
    const float positionError[] = {0.0f, 1e-4f, 1e-3f, 5e-3f};
    // Four copies of one mesh, called Kite 0 to Kite 3 with identifiers 1 to 4, differ in
    // m_MeshCompression alone. The comma goes in front of each entry but the first. The shape uses
    // negative and fractional coordinates, and the x values from -0.75 to 1 make up the widest
    // range.
    std::string objects;
    for (int level = 0; level < 4; ++level)
        objects += std::string(level ? ", " : "") + R"({"name": "Kite )" + std::to_string(level) +
                   R"(", "class": "Mesh", "id": )" + std::to_string(level + 1) +
                   R"(, "fields": {"m_MeshCompression": )" + std::to_string(level) + R"(},
          "mesh": {"vertices": [[0, 0, 0], [1, 0.25, 0], [0.5, 1, 0.5], [-0.75, 0.5, -0.25]],
                   "normals": [[0, 0, -1], [0, 0.6, -0.8], [0.6, 0, 0.8], [0, 1, 0]],
                   "uv": [[0, 0], [1, 0], [0.5, 1], [0.25, 0.75]],
                   "colors": [[1, 0, 0, 1], [0, 1, 0, 1], [0, 0, 1, 0.5], [1, 1, 1, 1]],
                   "skin": [[1, 0, 0, 0, 0, 0, 0, 0], [0.5, 0.5, 0, 0, 0, 1, 0, 0],
                            [1, 0, 0, 0, 1, 0, 0, 0], [1, 0, 0, 0, 0, 0, 0, 0]],
                   "bindposes": [[1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1],
                                 [1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -1, 0, 0, 1]],
                   "triangles": [0, 1, 2, 0, 2, 3]}})";
    Source("assets.json", R"({"file": "assets", "objects": [)" + objects + "]}");
    std::string error;
    ASSERT_TRUE(Build(error)) << error;
    // All levels were built into one file, so each mesh is found at its level plus one.
    for (int level = 0; level < 4; ++level)
    {
        SCOPED_TRACE(level);
        Mesh* kite = Load<Mesh>("assets", level + 1);
        ASSERT_NE(kite, nullptr);
        // The level itself must survive in the mesh that was read back, besides the shape.
        EXPECT_EQ(kite->GetMeshCompression(), level);
        ASSERT_EQ(kite->GetVertexCount(), 4u);
        const std::vector<uint8_t>& indexBuffer = kite->GetIndexBuffer();
        // Six indices of two bytes each make twelve bytes. The size is asserted before the buffer
        // is read as 16-bit numbers, since the next lines take six of them from it. The indices
        // are compared exactly at every level: compression may blur positions but not change which
        // vertices form a triangle.
        ASSERT_EQ(indexBuffer.size(), 12u);
        const uint16_t* indices = reinterpret_cast<const uint16_t*>(indexBuffer.data());
        EXPECT_EQ(std::vector<uint16_t>(indices, indices + 6), (std::vector<uint16_t>{0, 1, 2, 0, 2, 3}));
        std::vector<Vector3f> positions;
        kite->GetVertices(positions);
        ASSERT_EQ(positions.size(), 4u);
        // For level 0 the allowed error is 0, so the plain mesh must give back the exact value.
        // The coordinates checked are the largest y, the smallest x and the smallest z of the
        // mesh, the ends of the range on their axes.
        EXPECT_NEAR(positions[2].y, 1.0f, positionError[level]);
        EXPECT_NEAR(positions[3].x, -0.75f, positionError[level]);
        EXPECT_NEAR(positions[3].z, -0.25f, positionError[level]);
        std::vector<Vector2f> uv;
        kite->GetUvs(0, uv);
        ASSERT_EQ(uv.size(), 4u);
        // One tolerance serves for all levels here, as the uv values lie between 0 and 1.
        EXPECT_NEAR(uv[3].x, 0.25f, 0.01f);
        EXPECT_NEAR(uv[3].y, 0.75f, 0.01f);
        ASSERT_EQ(kite->GetSkin().size(), 4u);
        // The weight may be rounded by the compression, but the bone indices checked after it must
        // be exact, because a neighbouring number would mean a different bone.
        EXPECT_NEAR(kite->GetSkin()[1].weight[0], 0.5f, 0.05f);
        EXPECT_EQ(kite->GetSkin()[1].boneIndex[1], 1);
        EXPECT_EQ(kite->GetSkin()[2].boneIndex[0], 1);
    }
}

// Bones an Animator without Transforms poses are named by their paths, one
// per bind pose; any other count or a non-text entry names the field.
TEST_F(ContentBuilderTest, SkinnedMeshBoneNamesBecomeNameIDsOnePerBindPose)
{
    // Two bind poses, so a valid list has exactly two names.
    const char* kBindPoses = R"("bindposes": [[1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1],
                                             [1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, -1, 0, 1]])";
    // The text ends inside the mesh's object, after the skin and a comma. A caller adds
    // kBindPoses, the names and the closing braces, so that the valid source and the broken ones
    // differ in the names alone.
    const std::string head = R"({"file": "assets", "objects": [{"name": "Rod", "class": "Mesh",
      "mesh": {"vertices": [[0, 0, 0], [1, 0, 0], [0, 1, 0]], "triangles": [0, 1, 2],
               "skin": [[1, 0, 0, 0, 0, 0, 0, 0], [1, 0, 0, 0, 1, 0, 0, 0], [1, 0, 0, 0, 1, 0, 0, 0]], )";
    Source("assets.json", head + kBindPoses + R"(, "bonenames": ["Rod", "Rod/Tip"]}}]})");
    std::string error;
    ASSERT_TRUE(Build(error)) << error;
    Mesh* rod = Load<Mesh>("assets", 1);
    ASSERT_NE(rod, nullptr);
    // The names are kept as checksums in the order of the bind poses; the second is taken over the
    // whole path "Rod/Tip", not over its last part.
    ASSERT_EQ(rod->GetBoneNameHashes().size(), 2u);
    EXPECT_EQ(rod->GetBoneNameHashes()[0], ComputeNameCRC32("Rod"));
    EXPECT_EQ(rod->GetBoneNameHashes()[1], ComputeNameCRC32("Rod/Tip"));
    // One name for two poses, a number among the names, and a plain string where a list belongs.
    // Each must be refused at the names' own field.
    for (const char* names : {R"(["Rod"])", R"(["Rod", 3])", R"("Rod")"})
    {
        Source("assets.json", head + kBindPoses + R"(, "bonenames": )" + names + "}}]}");
        // The string is shared with the build before, so it is emptied first; what the search
        // finds then comes from this build.
        error.clear();
        EXPECT_FALSE(Build(error)) << names;
        EXPECT_NE(error.find("mesh.bonenames"), std::string::npos) << names << ": " << error;
    }
}

// Whether the point lies in one of the mesh's triangles (edges included).
bool MeshCovers(const SpriteRenderData& mesh, float x, float y)
{
    // The cross product of the edge from a to b with the way from a to the point. It is positive
    // on the edge's left, negative on its right and zero on the edge itself.
    auto side = [](const Vector3f& a, const Vector3f& b, float px, float py)
    { return (b.x - a.x) * (py - a.y) - (b.y - a.y) * (px - a.x); };
    // Three indices make one triangle, and the bound keeps i + 2 inside the list, so an empty mesh
    // covers nothing.
    for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3)
    {
        const Vector3f& a = mesh.vertices[mesh.indices[i]].pos;
        const Vector3f& b = mesh.vertices[mesh.indices[i + 1]].pos;
        const Vector3f& c = mesh.vertices[mesh.indices[i + 2]].pos;
        const float d0 = side(a, b, x, y), d1 = side(b, c, x, y), d2 = side(c, a, x, y);
        const float slack = 1e-6f;
        // A point is inside when it lies on the same side of all three edges, whichever way the
        // triangle winds. For (0, 0), (1, 0), (0, 1) the point (0.25, 0.25) gives 0.25, 0.5 and
        // 0.25 and is covered, while (1, 1) gives 1, -1 and 1 and is not. The slack accepts points
        // that rounding puts just outside an edge, so a point on an edge between two triangles
        // does not fall through.
        if ((d0 >= -slack && d1 >= -slack && d2 >= -slack) || (d0 <= slack && d1 <= slack && d2 <= slack))
            return true;
    }
    return false;
}

// Sprites are tight by default: their meshes follow the opaque pixels, so a
// disc with transparent corners gets more than a quad, and still every
// pixel with any alpha lies under its triangles; "fullRect" keeps the quad.
TEST_F(ContentBuilderTest, TightSpritesCoverTheirOpaquePixelsWithMoreThanAQuad)
{
    // 32 x 16: a disc in the left half, the right half opaque throughout.
    std::vector<uint8_t> rgba(32 * 16 * 4, 0);
    for (int y = 0; y < 16; y++)
        for (int x = 0; x < 32; x++)
        {
            // Measured from the pixel's centre to the middle of the 16 x 16 square at (8, 8).
            const float dx = float(x) + 0.5f - 8.0f, dy = float(y) + 0.5f - 8.0f;
            // The corner pixel (0, 0) is 7.5 away on both axes: 112.5 is more than 6.5 squared,
            // 42.25, so it stays transparent. The first test makes the right half opaque whatever
            // its distance.
            const bool opaque = x >= 16 || dx * dx + dy * dy <= 6.5f * 6.5f;
            // Four bytes a pixel and 32 pixels a row: pixel (16, 1) begins at byte (32 + 16) * 4 =
            // 192.
            uint8_t* p = &rgba[size_t(y * 32 + x) * 4];
            p[0] = 200;
            p[3] = opaque ? 255 : 0;
        }
    ASSERT_TRUE(ConvertImageToPNGFile(PixelImageRef(32, 16, 32 * 4, kTexFormatRGBA32, rgba.data()),
                                      m_Folder + "/disc.png"));
    // Disc and Quad cut the same rectangle and differ in the mesh type, with Disc leaving it to
    // the default. Block cuts the opaque half. The sprites name the sheet that stands last in the
    // file, so a reference may point forward to an object that comes later.
    Source("assets.json", R"({"file": "assets", "objects": [
      {"name": "Disc", "class": "Sprite", "id": 1,
       "sprite": {"texture": "Sheet", "rect": [0, 0, 16, 16], "pixelsToUnits": 4}},
      {"name": "Quad", "class": "Sprite", "id": 2,
       "sprite": {"texture": "Sheet", "rect": [0, 0, 16, 16], "pixelsToUnits": 4, "meshType": "fullRect"}},
      {"name": "Block", "class": "Sprite", "id": 3,
       "sprite": {"texture": "Sheet", "rect": [16, 0, 16, 16], "pixelsToUnits": 4, "meshType": "tight"}},
      {"name": "Sheet", "class": "Texture2D", "id": 4, "png": "disc.png"}
    ]})");
    std::string error;
    ASSERT_TRUE(Build(error)) << error;

    Texture2D* sheet = Load<Texture2D>("assets", 4);
    ASSERT_NE(sheet, nullptr);
    std::vector<uint8_t> read(32 * 16 * 4);
    // Coverage is judged with the pixels of the texture as it was read back, so the rows are
    // counted the way the built texture has them and not the way the array above was filled.
    ASSERT_TRUE(sheet->ReadPixelsAsRGBA32(0, read.data()));
    struct Case
    {
        int id;
        // The column of the sheet where the sprite's rectangle begins, added to x when the sheet's
        // alpha is read.
        float left;
        bool tight;
    };
    for (const Case c : {Case{1, 0, true}, Case{2, 0, false}, Case{3, 16, true}})
    {
        SCOPED_TRACE(c.id);
        Sprite* sprite = Load<Sprite>("assets", c.id);
        ASSERT_NE(sprite, nullptr);
        const SpriteRenderData& mesh = sprite->GetRenderData();
        // Only the disc must have more than four vertices. The block is tight too, but it has no
        // transparent pixel to leave out, so its number of vertices is not prescribed; the full
        // rectangle must have exactly four.
        if (c.id == 1)
            EXPECT_GT(mesh.vertices.size(), 4u);
        else if (!c.tight)
        {
            EXPECT_EQ(mesh.vertices.size(), 4u);
        }
        // At least two triangles and no incomplete one, which MeshCovers would pass over in
        // silence.
        ASSERT_GE(mesh.indices.size(), 6u);
        ASSERT_EQ(mesh.indices.size() % 3, 0u);
        // Local units: pixels from the rectangle's centre, 4 to a unit.
        for (const SpriteVertex& v : mesh.vertices)
        {
            // Sixteen pixels at 4 to a unit are 4 units, so a mesh inside its rectangle stays
            // within 2 of the centre. A tight outline may not reach beyond the rectangle to cover
            // its pixels.
            EXPECT_LE(std::fabs(v.pos.x), 2.0f);
            EXPECT_LE(std::fabs(v.pos.y), 2.0f);
        }
        int uncovered = 0;
        // Looks at the centre of each pixel of the rectangle. Column 0 is at (0.5 - 8) / 4 =
        // -1.875 in local units. A pixel counts as uncovered when it has any alpha and no triangle
        // contains its centre; the number is checked once, after the loops, so a failure shows how
        // many were missed.
        for (int y = 0; y < 16; y++)
            for (int x = 0; x < 16; x++)
                if (read[size_t(y * 32 + int(c.left) + x) * 4 + 3] != 0 &&
                    !MeshCovers(mesh, (float(x) + 0.5f - 8.0f) / 4.0f, (float(y) + 0.5f - 8.0f) / 4.0f))
                    ++uncovered;
        EXPECT_EQ(uncovered, 0);
    }
    // The disc's transparent corners are left out.
    const SpriteRenderData& disc = Load<Sprite>("assets", 1)->GetRenderData();
    // At 4 pixels to a unit, -1.9 is 0.4 pixels from the rectangle's edge, inside the transparent
    // corner pixel. A plain quad would cover both points, so these checks tell a mesh that follows
    // the disc from one that merely has extra vertices.
    EXPECT_FALSE(MeshCovers(disc, -1.9f, -1.9f));
    EXPECT_FALSE(MeshCovers(disc, 1.9f, 1.9f));
}

// Art the build draws (sprite sheets) lies in the build's folder of generated
// sources, found there by the same relative path as authored art.
TEST_F(ContentBuilderTest, GeneratedSourcesAreFoundInTheirOwnFolder)
{
    ASSERT_TRUE(CreateDirectoryRecursive(m_Folder + "/generated/Art"));
    std::string png;
    // The fixture's 2 x 1 image serves as the drawn one; its bytes are copied to a place that only
    // the generated folder has.
    ASSERT_TRUE(ReadFileToString(png, m_Folder + "/pixels.png"));
    ASSERT_TRUE(WriteBytesToFile(png.data(), png.size(), m_Folder + "/generated/Art/drawn.png"));
    Source("assets.json", R"({"file": "assets", "objects": [
      {"name": "Drawn", "class": "Texture2D", "id": 1, "png": "Art/drawn.png"}]})");
    std::string error;
    // Without a generated folder the same source must fail, and the message names the path under
    // the content folder. This shows that the second build finds the image through the folder it
    // is given and in no other way.
    EXPECT_FALSE(Build(error));
    EXPECT_NE(error.find("object \"Drawn\": field \"png\": cannot read " + m_Folder + "/Art/drawn.png"),
              std::string::npos)
        << error;
    // Nothing but the folder has changed between the two builds.
    ASSERT_TRUE(Build(error, m_Folder + "/generated")) << error;
    Texture2D* drawn = Load<Texture2D>("assets", 1);
    ASSERT_NE(drawn, nullptr);
    // Two by one is the size of the copied image, so its contents were decoded and not just its
    // path accepted.
    EXPECT_EQ(drawn->GetImageWidth(), 2);
    EXPECT_EQ(drawn->GetImageHeight(), 1);
}

// A text asset holds its file's bytes as they are, zero bytes and line
// ends included; the wrong class, a shader, or a missing file is refused.
TEST_F(ContentBuilderTest, TextAssetsHoldTheirFilesBytes)
{
    // The explicit length carries the string past the zero byte in its middle; built from the
    // literal alone, it would stop there and the zero byte would go untested.
    const std::string table("7;a;D7\n8;b;D8\r\n\0tail", 18);
    ASSERT_TRUE(WriteBytesToFile(table.data(), table.size(), m_Folder + "/table.txt"));
    struct Case
    {
        const char* what;
        const char* object;
        // The texts leave out the file prefix, so they are searched for anywhere in the error.
        const char* message; // empty: the build succeeds
    };
    // The builder tells its refusals apart: a Material gets the general message that names
    // TextAsset, while a Shader gets one of its own. The number 7 fails as a path before any file
    // is looked for. The case that builds comes last, so the failing ones run before any object
    // has been loaded.
    const Case cases[] = {
        {"a missing file", R"({"name": "Table", "class": "TextAsset", "id": 1, "text": "none.txt"})",
         "object \"Table\": field \"text\": cannot read "},
        {"not a text asset", R"({"name": "Table", "class": "Material", "id": 1, "text": "table.txt"})",
         "object \"Table\": field \"text\": only a TextAsset is made from this source"},
        {"a shader", R"({"name": "Table", "class": "Shader", "id": 1, "text": "table.txt"})",
         "object \"Table\": field \"text\": a Shader takes no text file"},
        {"not a path", R"({"name": "Table", "class": "TextAsset", "id": 1, "text": 7})",
         "object \"Table\": field \"text\": expected a path"},
        {"a table", R"({"name": "Table", "class": "TextAsset", "id": 1, "text": "table.txt"})", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Source("assets.json", std::string(R"({"file": "assets", "objects": [)") + c.object + "]}");
        std::string error;
        LogCapture log;
        if (*c.message != '\0')
        {
            EXPECT_FALSE(Build(error));
            EXPECT_NE(error.find(c.message), std::string::npos) << error;
            // A failed build has no object to read back, so the rest of the loop is for the
            // successful case alone.
            continue;
        }
        ASSERT_TRUE(Build(error)) << error;
        TextAsset* asset = Load<TextAsset>("assets", 1);
        ASSERT_NE(asset, nullptr);
        EXPECT_EQ(asset->GetName(), std::string("Table"));
        // The comparison covers length and bytes, so a changed line end or a text cut at the zero
        // byte fails.
        EXPECT_EQ(asset->GetScriptText(), table);
    }
}

// A level's scene settings take the occlusion data the build baked (found in
// the generated folder, as the build puts it there) and read back with it
// and their renderer table; a file the player's kit would refuse (empty,
// header only, cut short, one byte long, the other byte order, another
// version) fails the build naming the object and the field, as does the
// key on another class or without a path.
TEST_F(ContentBuilderTest, SceneSettingsTakeTheBakedOcclusionDataOnlyWhenThePlayerReadsIt)
{
    ASSERT_TRUE(CreateDirectoryRecursive(m_Folder + "/generated/Occlusion"));
    // Baked here with the kit's own writer: two objects numbered 0 and 1, one further box, and an
    // empty list of gates. The broken files below are all derived from these bytes, so each has a
    // single defect.
    const std::vector<uint8_t> baked = Umbra::WriteOcclusionData(
        {{0, Umbra::Box{{-1, -1, -1}, {1, 1, 1}}}, {1, Umbra::Box{{2, 0, 2}, {3, 1, 3}}}},
        {Umbra::Box{{-0.5f, -0.5f, -3}, {0.5f, 0.5f, -2}}}, {});
    // Takes the bytes by value, so a call can pass a temporary vector as well as one of the named
    // ones.
    auto write = [&](const char* name, std::vector<uint8_t> bytes)
    { ASSERT_TRUE(WriteBytesToFile(bytes.data(), bytes.size(), m_Folder + "/generated/Occlusion/" + name)); };
    write("good.occlusion", baked);
    write("empty.occlusion", {});
    // The first 12 bytes are kept and everything after them is cut off, so whatever counts the
    // header states have no data behind them.
    write("header.occlusion", std::vector<uint8_t>(baked.begin(), baked.begin() + 12));
    write("short.occlusion", std::vector<uint8_t>(baked.begin(), baked.end() - 1));
    std::vector<uint8_t> longer = baked;
    longer.push_back(0);
    write("long.occlusion", longer);
    std::vector<uint8_t> swapped = baked;
    // Turning round the first four bytes gives the word a machine of the other byte order would
    // have written there.
    std::reverse(swapped.begin(), swapped.begin() + 4);
    write("swapped.occlusion", swapped);
    std::vector<uint8_t> version = baked;
    // Byte 4, right after the first word, is where the reader finds the format's version; the size
    // and the remaining bytes still match, so the refusal has to come from this byte.
    version[4] = 2;
    write("version.occlusion", version);

    struct Case
    {
        const char* what;
        const char* settings;
        const char* message; // empty: the build succeeds
    };
    // Shared by the cases whose bytes do not add up. The version has a message of its own, which
    // tells a file of another format from a damaged one.
    const char* const kNotData = "is not occlusion data: its header, counts or size do not match";
    // An empty file gets the same message as a missing one, while the header alone is read and
    // then refused for its contents. One byte too many is refused like one too few, so the size
    // must fit exactly.
    const Case cases[] = {
        {"a missing file", R"("occlusion": "Occlusion/none.occlusion")", "cannot read "},
        {"an empty file", R"("occlusion": "Occlusion/empty.occlusion")", "cannot read "},
        {"the header alone", R"("occlusion": "Occlusion/header.occlusion")", kNotData},
        {"a byte short", R"("occlusion": "Occlusion/short.occlusion")", kNotData},
        {"a byte long", R"("occlusion": "Occlusion/long.occlusion")", kNotData},
        {"the other byte order", R"("occlusion": "Occlusion/swapped.occlusion")", kNotData},
        {"another version", R"("occlusion": "Occlusion/version.occlusion")",
         "is occlusion data of a format the player no longer reads"},
        {"not a path", R"("occlusion": 3)", "expected a path"},
        {"baked data", R"("occlusion": "Occlusion/good.occlusion")", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Both rows of the renderer table name the same renderer, since the data has two objects
        // and each needs a row. The key under test is spliced in between the identifier and the
        // fields.
        Source("level.json", std::string(R"({"file": "level", "objects": [
          {"name": "Crate", "class": "GameObject", "id": 1, "fields": {"m_IsActive": true},
           "components": [{"class": "Transform", "id": 2}, {"class": "MeshRenderer", "id": 3}]},
          {"name": "SceneSettings", "class": "SceneSettings", "id": 4, )") +
                                 c.settings + R"(,
           "fields": {"m_PVSObjectsArray": ["Crate/MeshRenderer", "Crate/MeshRenderer"]}}]})");
        std::string error;
        LogCapture log;
        if (*c.message != '\0')
        {
            EXPECT_FALSE(Build(error, m_Folder + "/generated"));
            // Two searches, because for the file cases the message has the file's path between the
            // field and the reason, and the path depends on the test's folder.
            EXPECT_NE(error.find("object \"SceneSettings\": field \"occlusion\": "), std::string::npos)
                << error;
            EXPECT_NE(error.find(c.message), std::string::npos) << error;
            continue;
        }
        ASSERT_TRUE(Build(error, m_Folder + "/generated")) << error;
        SceneSettings* settings = Load<SceneSettings>("level", 4);
        ASSERT_NE(settings, nullptr);
        ASSERT_NE(settings->GetOcclusionData(), nullptr);
        // The count comes from the data attached to the loaded settings, so the baked bytes have
        // gone through the build and the load.
        EXPECT_EQ(Umbra::OcclusionObjectCount(settings->GetOcclusionData()), 2);
        ASSERT_EQ(settings->GetObjects().size(), 2u);
        Renderer* crate = Load<Renderer>("level", 3);
        ASSERT_NE(crate, nullptr);
        // Row 0 must name the renderer that carries identifier 3 in the source.
        EXPECT_EQ(settings->GetObjects()[0].GetInstanceID(), crate->GetInstanceID());
        // The log is taken over the load as well as the build, so a complaint about the data from
        // either would be found here.
        EXPECT_EQ(log.Text().find("Occlusion"), std::string::npos) << log.Text();
    }

    // The file is the good one, so the refusal can only be about the class that the key stands on.
    Source("level.json", R"({"file": "level", "objects": [
      {"name": "Paint", "class": "Material", "id": 1, "occlusion": "Occlusion/good.occlusion"}]})");
    std::string error;
    EXPECT_FALSE(Build(error, m_Folder + "/generated"));
    EXPECT_NE(
        error.find("object \"Paint\": field \"occlusion\": only a SceneSettings is made from this source"),
        std::string::npos)
        << error;
}

// Every object of the data has its row of the renderer table, naming a
// renderer, and every gate its row of the portal table: a short table, an
// empty row or a gate without its portal fails the build at that field.
TEST_F(ContentBuilderTest, OcclusionDataWhoseObjectsOrGatesLackTheirRowsFailsTheBuild)
{
    ASSERT_TRUE(CreateDirectoryRecursive(m_Folder + "/generated/Occlusion"));
    // The objects are numbered 0 and 1, and the gate is numbered 2, counting on from them. Its row
    // in the portal table is that number less the rows of the renderer table.
    const std::vector<uint8_t> gated = Umbra::WriteOcclusionData(
        {{0, Umbra::Box{{-1, -1, -1}, {1, 1, 1}}}, {1, Umbra::Box{{2, 0, 2}, {3, 1, 3}}}}, {},
        {{2, Umbra::Box{{-2, -2, 4}, {2, 2, 4.2f}}}});
    ASSERT_TRUE(
        WriteBytesToFile(gated.data(), gated.size(), m_Folder + "/generated/Occlusion/gated.occlusion"));
    struct Case
    {
        const char* what;
        const char* tables;
        const char* message; // empty: the build succeeds
    };
    // With two renderer rows the gate's row is 2 - 2 = 0, which is Door's portal in the last case
    // and missing when there is no portal table. A third renderer row makes it 2 - 3 = -1, so a
    // table that is too long is refused as well, at the portals' field. With one renderer row,
    // object 1 has none, and that is reported at the renderer table. A null row exists but names
    // nothing, so it is reported at its own index.
    const Case cases[] = {
        {"a row short",
         R"("m_PVSObjectsArray": ["Crate/MeshRenderer"], "m_PVSPortalsArray": ["Door/OcclusionPortal"])",
         "field \"m_PVSObjectsArray\": the occlusion data's object 1 is row 1, but the table has 1 rows"},
        {"an empty row",
         R"("m_PVSObjectsArray": ["Crate/MeshRenderer", null], "m_PVSPortalsArray": ["Door/OcclusionPortal"])",
         "field \"m_PVSObjectsArray.Array[1]\": the occlusion data's object 1 is this row, which names no "
         "renderer"},
        {"no portal", R"("m_PVSObjectsArray": ["Crate/MeshRenderer", "Crate/MeshRenderer"])",
         "field \"m_PVSPortalsArray\": the occlusion data's gate 0 is row 0 of the portals"},
        {"a row too many for the gate",
         R"("m_PVSObjectsArray": ["Crate/MeshRenderer", "Crate/MeshRenderer", "Crate/MeshRenderer"],
            "m_PVSPortalsArray": ["Door/OcclusionPortal"])",
         "field \"m_PVSPortalsArray\": the occlusion data's gate 0 is row -1 of the portals"},
        {"every row",
         R"("m_PVSObjectsArray": ["Crate/MeshRenderer", "Crate/MeshRenderer"],
            "m_PVSPortalsArray": ["Door/OcclusionPortal"])",
         ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The scene is the same in each case, with one renderer and one portal at hand, so that
        // only the two tables in the settings decide the outcome.
        Source("level.json", std::string(R"({"file": "level", "objects": [
          {"name": "Crate", "class": "GameObject", "id": 1, "fields": {"m_IsActive": true},
           "components": [{"class": "Transform", "id": 2}, {"class": "MeshRenderer", "id": 3}]},
          {"name": "Door", "class": "GameObject", "id": 5, "fields": {"m_IsActive": true},
           "components": [{"class": "Transform", "id": 6}, {"class": "OcclusionPortal", "id": 7}]},
          {"name": "SceneSettings", "class": "SceneSettings", "id": 4, "occlusion": "Occlusion/gated.occlusion",
           "fields": {)") + c.tables +
                                 "}}]}");
        std::string error;
        LogCapture log;
        const bool built = Build(error, m_Folder + "/generated");
        if (*c.message == '\0')
        {
            // For the complete tables it is enough that the build accepts them; reading the data
            // back is the matter of another test.
            EXPECT_TRUE(built) << error;
            continue;
        }
        EXPECT_FALSE(built);
        EXPECT_NE(error.find(std::string("object \"SceneSettings\": ") + c.message), std::string::npos)
            << error;
    }
}

// A clip plays in 2D unless its source asks for 3D (a positioned sound);
// a flag that is no boolean, or one on an object made from no audio file,
// is refused.
TEST_F(ContentBuilderTest, AudioClipsAre2DUnlessTheirSourceAsksFor3D)
{
    // A WAV header of no samples: the build keeps the bytes as they are.
    const char wav[] =
        "RIFF\x24\0\0\0WAVEfmt \x10\0\0\0\x01\0\x01\0\x22\x56\0\0\x44\xac\0\0\x02\0\x10\0data\0\0\0\0";
    // The size is taken from the array, since the header is full of zero bytes and a length
    // counted up to the first of them would cut it short. One is subtracted for the literal's own
    // closing zero.
    ASSERT_TRUE(WriteBytesToFile(wav, sizeof(wav) - 1, m_Folder + "/caw.wav"));
    struct Case
    {
        const char* what;
        const char* object;
        bool is3D;
        const char* message; // empty: the build succeeds
    };
    // Leaving the flag out and setting it to false must give the same clip. The string "yes" is
    // refused and not read as true. In the last case the flag is a proper boolean, but the object
    // has no "audio" for it to describe.
    const Case cases[] = {
        {"no flag", R"({"name": "Caw", "class": "AudioClip", "id": 1, "audio": "caw.wav"})", false, ""},
        {"3D", R"({"name": "Caw", "class": "AudioClip", "id": 1, "audio": "caw.wav", "3d": true})", true, ""},
        {"2D asked", R"({"name": "Caw", "class": "AudioClip", "id": 1, "audio": "caw.wav", "3d": false})",
         false, ""},
        {"not a boolean",
         R"({"name": "Caw", "class": "AudioClip", "id": 1, "audio": "caw.wav", "3d": "yes"})", false,
         "object \"Caw\": field \"3d\": expected true or false, got \"yes\""},
        {"no audio file", R"({"name": "Caw", "class": "AudioClip", "id": 1, "3d": true})", false,
         "object \"Caw\": field \"3d\": only a clip made from \"audio\" plays in 2D or 3D"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Source("assets.json", std::string(R"({"file": "assets", "objects": [)") + c.object + "]}");
        std::string error;
        LogCapture log;
        if (*c.message != '\0')
        {
            EXPECT_FALSE(Build(error));
            EXPECT_NE(error.find(c.message), std::string::npos) << error;
            continue;
        }
        ASSERT_TRUE(Build(error)) << error;
        AudioClip* clip = Load<AudioClip>("assets", 1);
        ASSERT_NE(clip, nullptr);
        // Reads the flag from the loaded clip, so it has to survive the way through the built
        // file.
        EXPECT_EQ(clip->Is3D(), c.is3D);
        // The next case reads its own build.
        GetPersistentManager().ActivateAllQueuedObjects();
        // Several cases here succeed, and all of them use the same file and identifier. With the
        // manager gone, the next Load sees a null pointer, creates a new one and reads the newly
        // built file.
        DeleteAllObjectsAndPersistentManager();
    }
}

TEST_F(ContentBuilderTest, GlobalManagersTakeTheirSlotsIdentifiers)
{
    // "Build" is a manager's class and goes to that class's slot, although it stands first in the
    // list. "Thing" is an ordinary object, and its identifier comes after those reserved for the
    // slots.
    Source("main.json", R"({"file": "main", "globalManagers": true, "objects": [
      {"name": "Build", "class": "BuildSettings", "fields": {"levels": ["A.level", "B.level"]}},
      {"name": "Thing", "class": "Material"}]})");
    std::string error;
    ASSERT_TRUE(Build(error)) << error;
    LogCapture log;
    // Walks the whole slot table and not just the manager named in the source, so managers that
    // the source leaves out must be in the file too. Slot 0 has identifier 1, slot 1 has 2, and so
    // on.
    for (int slot = 0; slot < kGlobalManagerCount; slot++)
    {
        const int32_t classID = Object::StringToClassID(ManagerSlotTable::kSlotClassNames[slot]);
        const ClassInfo* info = classID != -1 ? Object::FindClassInfo(classID) : nullptr;
        // Slots whose class is not registered, or is abstract, have no object to look for and are
        // passed over.
        if (info == nullptr || info->isAbstract)
            continue;
        SCOPED_TRACE(ManagerSlotTable::kSlotClassNames[slot]);
        Object* manager = Load<Object>("main", slot + 1);
        ASSERT_NE(manager, nullptr);
        EXPECT_EQ(manager->GetClassID(), classID);
    }
    // The first identifier after the reserved ones, whichever slots were passed over above; the
    // range is reserved as a whole.
    EXPECT_NE(Load<Material>("main", kGlobalManagerCount + 1), nullptr);
}

// Script behaviours: their fields are the script's, checked like any other.
TEST_F(ContentBuilderTest, ScriptBehavioursTakeTheirScriptsFields)
{
    // The runtime is started and the list of loaded images is noted before the game's assembly is
    // loaded. The list and the manager are handed to UnloadScriptedScene at the end, so the note
    // has to be taken before the load.
    InitializeScriptingRuntime();
    const std::vector<nabrix::Image*> previousImages = GetScriptingAssemblyImages();
    ScriptRuntimeManager* manager = LoadScriptingManager("VelmoEngine.dll", "Game.dll");
    // FIELDS marks the place of a case's own fields. "Script" describes the class by name,
    // namespace and assembly, and the behaviour's m_Script refers to it; through this reference
    // the build learns which fields the behaviour has. "spinner" is a reference to a component,
    // present in every case.
    const char* source = R"({"file": "level", "objects": [
      {"name": "Script", "class": "ScriptAsset",
       "fields": {"m_ClassName": "SampleController", "m_Namespace": "Sample", "m_AssemblyName": "Game.dll"}},
      {"name": "Holder", "class": "GameObject", "fields": {"m_IsActive": true},
       "components": [{"class": "Transform"},
                      {"class": "ScriptBehaviour", "name": "Controller",
                       "fields": {"m_Script": "Script", "spinner": "Holder/Transform", FIELDS}}]}]})";
    struct Case
    {
        const char* what;
        const char* fields;
        const char* message; // empty: builds
    };
    // An unknown script field is reported as a field of ScriptBehaviour, the engine class, not
    // under the script's name. A reference is checked against the class the script declares: a
    // Transform exists in the file but is no Button.
    const Case cases[] = {
        {"the script's fields", "\"degreesPerFrame\": 2.5, \"clicksToLeave\": 3", ""},
        {"a field the script lacks", "\"clicksToLive\": 3",
         "object \"Controller\": field \"clicksToLive\": unknown field of ScriptBehaviour"},
        {"a wrong value for a script field", "\"clicksToLeave\": \"three\"",
         "object \"Controller\": field \"clicksToLeave\": wrong type: expected an integer of 32 bits"},
        {"a reference of another class", "\"button\": \"Holder/Transform\"",
         "object \"Controller\": field \"button\": wrong type: \"Holder/Transform\" is a Transform, not a "
         "script "
         "of class Button"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::string text = source;
        text.replace(text.find("FIELDS"), 6, c.fields);
        Source("level.json", text);
        std::string error;
        LogCapture log;
        const bool built = Build(error);
        // An empty message marks the case that must build. The search after it then passes by
        // itself, because an empty text is found in any string.
        EXPECT_EQ(built, *c.message == 0) << error;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        // The build quiets a warning of its own for a moment: the capture in
        // place still sees what is logged after.
        ErrorString("logged after the build");
        EXPECT_TRUE(log.Contains("logged after the build"));
    }
    // Undoes the load at the test's end, with the images noted before it.
    UnloadScriptedScene(manager, previousImages);
}
} // namespace

namespace
{
// Scripts find shaders by name through the script mapper the data carries.
TEST_F(ContentBuilderTest, TheScriptMapperNamesShadersForScripts)
{
    // A shader from the project's own content, read through a path fixed when the test is
    // compiled, and copied into the test's folder, where the source can name it.
    std::string vexil;
    ASSERT_TRUE(
        ReadFileToString(vexil, std::string(VELMO_SOURCE_DIR) + "/Content/Shaders/Internal-Clear.shader"));
    ASSERT_TRUE(WriteBytesToFile(vexil.data(), vexil.size(), m_Folder + "/flat.shader"));
    // The entry's name "Flat" serves for references within the sources; scripts use the name the
    // mapper gives it.
    Source("assets.json", R"({"file": "assets", "objects": [
      {"name": "Flat", "class": "Shader", "id": 1, "vexil": "flat.shader"}]})");
    // Each entry of the table pairs a reference to an object with a name. This one points into the
    // other file, so both sources must be built together.
    Source("main.json", R"({"file": "main", "globalManagers": true, "objects": [
      {"name": "ScriptMapper", "class": "ScriptMapper", "fields": {"m_ObjectToName": [
        {"first": {"file": "assets", "object": "Flat"}, "second": "Hidden/Internal-Clear"}]}}]})");
    std::string error;
    ASSERT_TRUE(Build(error)) << error;
    // The mapper stands in its slot's place like other global managers, at the slot's number plus
    // one.
    ScriptMapper* mapper = Load<ScriptMapper>("main", kScriptMapperSlot + 1);
    ASSERT_NE(mapper, nullptr);
    EXPECT_EQ(mapper->GetShaderCount(), 1u);
    Shader* shader = mapper->FindShaderByName("Hidden/Internal-Clear");
    ASSERT_NE(shader, nullptr);
    // The lookup by name must end at the same shader that its own file holds under identifier 1,
    // and not at some built-in one of that name.
    EXPECT_EQ(shader, Load<Shader>("assets", 1));
}
} // namespace

namespace
{
// A layout group's padding, an offset (a managed wrapper of four ints), is
// given as its four fields, some of them, or a list in field order; the rest
// keep what the group's constructor gives (all 0).
TEST_F(ContentBuilderTest, AScriptsOffsetFieldIsWrittenFromTheSource)
{
    // Start the runtime, note the images, load the assemblies: the same order as for any script
    // test here, with the unloading at the end given what was noted.
    InitializeScriptingRuntime();
    const std::vector<nabrix::Image*> previousImages = GetScriptingAssemblyImages();
    ScriptRuntimeManager* manager = LoadScriptingManager("VelmoEngine.dll", "VelmoEngine.UI.dll");
    // Two places are filled in per case: FILE, the name of the data file, and FIELDS, the padding
    // under test. The spacing is the same throughout and shows that fields beside the padding are
    // still written. The game object has a RectTransform where others have a Transform.
    const char* source = R"({"file": "FILE", "objects": [
      {"name": "Script", "class": "ScriptAsset", "id": 1,
       "fields": {"m_ClassName": "HorizontalLayoutGroup", "m_Namespace": "VelmoEngine.UI",
                  "m_AssemblyName": "VelmoEngine.UI.dll"}},
      {"name": "Row", "class": "GameObject", "id": 2, "fields": {"m_IsActive": true},
       "components": [{"class": "RectTransform", "id": 3},
                      {"class": "ScriptBehaviour", "name": "Group", "id": 4,
                       "fields": {"m_Script": "Script", "m_Spacing": 5, FIELDS}}]}]})";
    struct Case
    {
        const char* what;
        const char* fields;
        const char* padding; // left right top bottom; empty when the build fails
        const char* message; // empty: builds
    };
    // The list form must have all four numbers, but the form with names may leave some out: m_Top
    // alone gives "0 0 7 0". 4294967296 is 2 to the power 32, one more than 32 bits can hold, and
    // it is refused and not wrapped round to 0. An error inside the padding names the inner field,
    // as m_Padding.m_Left does.
    const Case cases[] = {
        {"all four", R"("m_Padding": {"m_Left": 10, "m_Right": 20, "m_Top": 5, "m_Bottom": -3})",
         "10 20 5 -3", ""},
        {"in field order", R"("m_Padding": [1, 2, 3, 4])", "1 2 3 4", ""},
        {"some of them", R"("m_Padding": {"m_Top": 7})", "0 0 7 0", ""},
        {"none", R"("m_ChildAlignment": 4)", "0 0 0 0", ""},
        {"a wrong value", R"("m_Padding": {"m_Left": "ten"})", "",
         "object \"Group\": field \"m_Padding.m_Left\": wrong type: expected an integer of 32 bits"},
        {"a value too big", R"("m_Padding": {"m_Right": 4294967296})", "",
         "field \"m_Padding.m_Right\": wrong type: expected an integer of 32 bits"},
        {"an unknown edge", R"("m_Padding": {"m_Middle": 1})", "",
         "field \"m_Padding.m_Middle\": unknown field of RectOffset"},
        {"too few values", R"("m_Padding": [1, 2])", "",
         "field \"m_Padding\": wrong type: expected a JSON object for RectOffset"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The case's place in the table, found by subtracting addresses, becomes part of the data
        // file's name: level0, level1 and so on. The persistent manager stays over the whole loop,
        // so a fresh name makes each Load read a file it has not opened before. This needs `c` to
        // be a reference into the table, not a copy. The JSON file keeps one name, so the source
        // of the case before is replaced.
        const std::string file = "level" + std::to_string(&c - cases);
        std::string text = source;
        // The search minds upper and lower case, so it passes over the key "file" and finds the
        // placeholder behind it.
        text.replace(text.find("FILE"), 4, file);
        text.replace(text.find("FIELDS"), 6, c.fields);
        Source("level.json", text);
        std::string error;
        const bool built = Build(error);
        // Asserted, since a case that should have built has nothing to load. An early exit here
        // skips the unloading at the end.
        ASSERT_EQ(built, *c.message == 0) << error;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        if (!built)
            continue;
        LogCapture log;
        auto* behaviour = Load<::ScriptBehaviour>(file.c_str(), 4);
        ASSERT_NE(behaviour, nullptr) << log.Text();
        // GetInstance gives the script's object without its class, and the cast does not check it.
        // It holds because the source's ScriptAsset names HorizontalLayoutGroup.
        auto* group = reinterpret_cast<VelmoEngine::UI::HorizontalLayoutGroup*>(behaviour->GetInstance());
        ASSERT_NE(group, nullptr) << log.Text();
        // 5 is the same in all cases, so it fails if writing the padding disturbs the field beside
        // it.
        EXPECT_EQ(group->get_spacing(), 5.0f);
        VelmoEngine::RectOffset* padding = group->get_padding();
        ASSERT_NE(padding, nullptr);
        // Left, right, top, bottom is also the order in which a list fills the fields, so [1, 2,
        // 3, 4] comes back as "1 2 3 4". One joined text shows all four values when a case fails.
        EXPECT_EQ(std::to_string(padding->get_left()) + " " + std::to_string(padding->get_right()) + " " +
                      std::to_string(padding->get_top()) + " " + std::to_string(padding->get_bottom()),
                  c.padding);
    }
    UnloadScriptedScene(manager, previousImages);
}
} // namespace

// A curve field of a script (the colour curves of the first-pass effects)
// is written from its keys, given in field order or by name, with its wrap
// modes; a bad key fails the build naming the field.
TEST_F(ContentBuilderTest, AScriptsCurveFieldIsWrittenFromTheSource)
{
    // As in the other script tests, the images are noted before the assemblies are loaded. The
    // effect's class lives in the first-pass assembly and has no namespace, which the source
    // states as an empty string.
    InitializeScriptingRuntime();
    const std::vector<nabrix::Image*> previousImages = GetScriptingAssemblyImages();
    ScriptRuntimeManager* manager =
        LoadScriptingManager("VelmoEngine.dll", "Assembly-VelmoScript-firstpass.dll");
    // The behaviour keeps identifier 4 although the camera before it has 5: given identifiers need
    // not follow the order of the components. FILE and FIELDS are filled in per case.
    const char* source = R"({"file": "FILE", "objects": [
      {"name": "Script", "class": "ScriptAsset", "id": 1,
       "fields": {"m_ClassName": "ColorCorrectionCurves", "m_Namespace": "",
                  "m_AssemblyName": "Assembly-VelmoScript-firstpass.dll"}},
      {"name": "Eye", "class": "GameObject", "id": 2, "fields": {"m_IsActive": true},
       "components": [{"class": "Transform", "id": 3}, {"class": "Camera", "id": 5},
                      {"class": "ScriptBehaviour", "name": "Curves", "id": 4,
                       "fields": {"m_Script": "Script", "saturation": 1.5, FIELDS}}]}]})";
    struct Case
    {
        const char* what;
        const char* fields;
        const char* keys;    // time:value per key, then pre/post wrap; empty when the build fails
        const char* message; // empty: builds
    };
    // A key given as a list starts with its time and value, so [0, 0.2, 1, 1] reads back as
    // "0:0.2". Without wrap modes in the source the curve has 2 for both ends, and with 1 and 0
    // given, "1/0". When the source leaves the curve out, there is still a curve object, with no
    // keys and the same 2/2. The message for the wrongly typed key stops after m_Curve, so the
    // test does not depend on how the rest of the path is written.
    const Case cases[] = {
        {"keys in field order", R"("redChannel": {"m_Curve": [[0, 0.2, 1, 1], [1, 0.8, 1, 1]]})",
         "0:0.2 1:0.8 2/2", ""},
        {"keys by name and wrap modes",
         R"("redChannel": {"m_Curve": [{"time": 0.5, "value": 1}], "m_PreInfinity": 1, "m_PostInfinity": 0})",
         "0.5:1 1/0", ""},
        {"no curve given", R"("mode": 0)", "2/2", ""},
        {"a key of the wrong type", R"("redChannel": {"m_Curve": [[0, "high", 1, 1]]})", "",
         "object \"Curves\": field \"redChannel.m_Curve"},
        {"an unknown part", R"("redChannel": {"m_Keys": []})", "",
         "field \"redChannel.m_Keys\": unknown field of AnimationCurve"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A separate data file for each case, as the one persistent manager serves the whole loop
        // and should meet each build under a new name.
        const std::string file = "level" + std::to_string(&c - cases);
        std::string text = source;
        text.replace(text.find("FILE"), 4, file);
        text.replace(text.find("FIELDS"), 6, c.fields);
        Source("level.json", text);
        std::string error;
        const bool built = Build(error);
        ASSERT_EQ(built, *c.message == 0) << error;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        if (!built)
            continue;
        LogCapture log;
        // Identifier 4 is the behaviour's in every case; only the file differs.
        auto* behaviour = Load<::ScriptBehaviour>(file.c_str(), 4);
        ASSERT_NE(behaviour, nullptr) << log.Text();
        auto* curves = reinterpret_cast<Effects::ColorCorrectionCurves*>(behaviour->GetInstance());
        ASSERT_NE(curves, nullptr) << log.Text();
        EXPECT_EQ(curves->saturation, 1.5f);
        // The managed field must hold a curve object even when the source gives no curve, since
        // the lines below follow it.
        ASSERT_NE(curves->redChannel.Get(), nullptr);
        // The managed curve is a wrapper whose m_Ptr leads to the engine's own curve, and the keys
        // are read from there. The pointer has no type of its own, so the cast depends on the
        // field being a curve.
        const auto* native = static_cast<const ::AnimationCurve*>(curves->redChannel->m_Ptr);
        ASSERT_NE(native, nullptr);
        std::ostringstream keys;
        // The default stream format prints a float with six significant digits, so 0.2f appears as
        // 0.2 and can be compared as text.
        for (const Keyframe& key : native->GetKeys())
            keys << key.time << ":" << key.value << " ";
        // The wrap modes follow the keys' closing blank; a curve without keys therefore gives
        // "2/2" alone.
        keys << native->GetPreInfinity() << "/" << native->GetPostInfinity();
        EXPECT_EQ(keys.str(), c.keys);
    }
    UnloadScriptedScene(manager, previousImages);
}

namespace
{
// A clip with a Kinetra constant and a controller that plays it. The engine
// drops a damaged constant with an error in the log; the build must fail on
// it rather than write the object emptied.
const char* kAnimation = R"({"file": "anim", "objects": [
  {"name": "Sway", "class": "AnimationClip", "id": 1, "fields": {"m_AnimationType": 2, "m_SampleRate": 2,
   "m_MuscleClipSize": 2048, "m_MuscleClip": {"m_Clip": {"data": {"m_DenseClip": {"m_FrameCount": 3,
     "m_CurveCount": 1, "m_SampleRate": 2, "m_SampleArray": [0, 1, 0]}}}, "m_StopTime": 1, "m_LoopTime": true}}},
  {"name": "Swayer", "class": "AnimatorController", "id": 2, "fields": {"m_ControllerSize": 4096,
   "m_Controller": {"m_LayerArray": [{"data": {"m_StateMachineIndex": 0, "m_StateMachineMotionSetIndex": 0,
                                               "m_DefaultWeight": 1}}],
    "m_StateMachineArray": [{"data": {"m_StateConstantArray": [{"data": {
      "m_TransitionConstantArray": [{"data": {"m_DestinationState": 0, "m_Atomic": true}}],
      "m_BlendTreeConstantIndexArray": [0], "m_LeafInfoArray": [{"m_IDArray": [0], "m_IndexOffset": 0}],
      "m_BlendTreeConstantArray": [{"data": {"m_NodeArray": [{"data": {"m_BlendEventID": 4294967295,
        "m_BlendEventYID": 4294967295, "m_ClipID": 0, "m_ClipIndex": 0, "m_Duration": 1}}]}}],
      "m_Speed": 1, "m_Loop": true}}],
     "m_DefaultState": 0, "m_MotionSetCount": 1}}]},
   "m_AnimationClips": ["Sway"]}}
]})";

// Each case changes one number, so that a constant no longer agrees with itself although every
// field still has the right type. Such a source passes the checks of single fields, and the
// failure must come from the engine's own check of the finished constant.
TEST_F(ContentBuilderTest, DamagedAnimationConstantsFailTheBuild)
{
    struct Case
    {
        const char* what;
        // The first occurrence is replaced, so the text has to belong to the intended constant
        // alone.
        const char* from; // replaced in kAnimation
        const char* to;
        const char* message; // after "<folder>/Data/anim.json: "
    };
    // The controller has one state and one state machine, both at index 0. A transition to state 3
    // leads nowhere, and a layer on machine 1 asks for the second of one. The clip has one curve
    // with a sample for each of 3 frames; raising the frame count to 4 asks for 1 x 4 = 4 samples,
    // where the array holds 3. The message for the transition is checked only up to "is damaged:
    // ", while the others include the detail.
    const Case cases[] = {
        {"a transition to a state that does not exist", "\"m_DestinationState\": 0",
         "\"m_DestinationState\": 3",
         "object \"Swayer\": field \"m_Controller\": AnimatorController 'Swayer': the controller constant "
         "(m_Controller) is damaged: "},
        {"a layer on a state machine that does not exist", "\"m_StateMachineIndex\": 0",
         "\"m_StateMachineIndex\": 1",
         "object \"Swayer\": field \"m_Controller\": AnimatorController 'Swayer': the controller constant "
         "(m_Controller) is damaged: layer 0 runs state machine 1 of 1"},
        {"fewer samples than frames", "\"m_FrameCount\": 3", "\"m_FrameCount\": 4",
         "object \"Sway\": field \"m_MuscleClip\": AnimationClip 'Sway': the Kinetra clip constant "
         "(m_MuscleClip) is damaged: dense data holds 3 samples instead of 4"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::string text = kAnimation;
        const size_t at = text.find(c.from);
        // Stops the test if an edit of kAnimation has removed the text that a case replaces.
        ASSERT_NE(at, std::string::npos);
        text.replace(at, std::strlen(c.from), c.to);
        Source("anim.json", text);
        std::string error;
        LogCapture log;
        EXPECT_FALSE(Build(error));
        EXPECT_NE(error.find(m_Folder + "/Data/anim.json: " + c.message), std::string::npos) << error;
        // The object must not be written with its constant dropped, so no file may appear at all.
        EXPECT_FALSE(IsRegularFile(m_Folder + "/out/anim"));
        // The engine's own error still reaches the log.
        EXPECT_TRUE(log.Contains("is damaged")) << log.Text();
    }

    // Undamaged, both build and read back with their constants.
    Source("anim.json", kAnimation);
    // A second string, as the ones in the loop ended with their cases.
    std::string error;
    ASSERT_TRUE(Build(error)) << error;
    auto* clip = Load<AnimationClip>("anim", 1);
    ASSERT_NE(clip, nullptr);
    // A constant that the engine had dropped would leave a null pointer here, while the object
    // itself still loaded; that is why the constants are checked besides the objects.
    EXPECT_NE(clip->GetMuscleClip(), nullptr);
    auto* controller = Load<AnimatorController>("anim", 2);
    ASSERT_NE(controller, nullptr);
    EXPECT_NE(controller->GetControllerConstant(), nullptr);
}
} // namespace

// A source asked to be an asset bundle is written as a web-stream archive,
// compressed unless it asks to be stored;
// what a bundle cannot be is refused naming the file and the key or the
// object: a malformed request, a main asset it lacks, global managers, an
// object at the index's identifier, and another file referring into it.
TEST_F(ContentBuilderTest, AnAssetBundleSourceIsWrittenAsAnArchiveAndWhatABundleCannotHoldIsRefused)
{
    // The one object most of the bundles hold. It has no identifier, which leaves 1 free for the
    // bundle's own index.
    const std::string paint = R"({"name": "Paint", "class": "Material"})";
    // A case needs up to two sources, because a reference into a bundle has to come from another
    // file. Null marks a case that builds, so the message file is left empty there.
    struct Case
    {
        const char* what;
        std::string bundle;                 // crate.json
        std::string other;                  // other.json, or empty
        const char* message;                // after "<folder>/Data/<file>.json: ", or null when it builds
        const char* messageFile;            // the source the message names
        // A default member value, so only the stored bundle has to state its signature.
        const char* signature = "VelmoWeb"; // of the archive built
    };
    // Compression is the default: leaving the key out and setting it to true give the same
    // signature, and false gives the other. Identifier 1 is refused for an object because the
    // bundle's index has it. In the last case the bundle is correct by itself, and the message
    // names the file whose reference reaches into it.
    const Case cases[] = {
        {"a bundle with its main asset",
         R"({"file": "crate", "assetBundle": {"mainAsset": "Paint"}, "objects": [)" + paint + "]}", "",
         nullptr, ""},
        {"a bundle without a main asset",
         R"({"file": "crate", "assetBundle": {}, "objects": [)" + paint + "]}", "", nullptr, ""},
        {"a bundle asked to be compressed",
         R"({"file": "crate", "assetBundle": {"compressed": true}, "objects": [)" + paint + "]}", "", nullptr,
         ""},
        {"a stored bundle",
         R"({"file": "crate", "assetBundle": {"compressed": false}, "objects": [)" + paint + "]}", "",
         nullptr, "", "VelmoRaw"},
        {"a word for compressed", R"({"file": "crate", "assetBundle": {"compressed": "no"}, "objects": []})",
         "", "field \"assetBundle.compressed\": expected true or false, got \"no\"", "crate"},
        {"a string for assetBundle", R"({"file": "crate", "assetBundle": "yes", "objects": []})", "",
         "field \"assetBundle\": expected an object", "crate"},
        {"a misspelt key of a bundle",
         R"({"file": "crate", "assetBundle": {"mainAset": "Paint"}, "objects": []})", "",
         "field \"assetBundle.mainAset\": unknown key of an asset bundle", "crate"},
        {"a number for the main asset",
         R"({"file": "crate", "assetBundle": {"mainAsset": 3}, "objects": []})", "",
         "field \"assetBundle.mainAsset\": expected an object's name, got 3", "crate"},
        {"a main asset the bundle lacks",
         R"({"file": "crate", "assetBundle": {"mainAsset": "Brush"}, "objects": [)" + paint + "]}", "",
         "field \"assetBundle.mainAsset\": no object named \"Brush\" in this file", "crate"},
        {"global managers in a bundle",
         R"({"file": "crate", "assetBundle": {}, "globalManagers": true, "objects": []})", "",
         "field \"assetBundle\": an asset bundle holds no global managers", "crate"},
        {"an object at the index's identifier",
         R"({"file": "crate", "assetBundle": {}, "objects": [{"name": "Paint", "class": "Material", "id": 1}]})",
         "", "object \"Paint\": field \"id\": the identifier 1 is the asset bundle's", "crate"},
        {"another file referring into the bundle",
         R"({"file": "crate", "assetBundle": {}, "objects": [)" + paint + "]}",
         R"({"file": "other", "objects": [{"name": "Box", "class": "GameObject",
             "components": [{"class": "MeshRenderer",
                             "fields": {"m_Materials": [{"file": "crate", "object": "Paint"}]}}]}]})",
         "\"Paint\" is in the asset bundle crate", "other"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Both folders start empty in each case. An other.json left in Data would be built along
        // with the next case, and an archive left in the output by a case that succeeded would
        // make the later check for a missing file fail.
        std::filesystem::remove_all(m_Folder + "/Data");
        std::filesystem::remove_all(m_Folder + "/out");
        ASSERT_TRUE(CreateDirectory(m_Folder + "/Data"));
        Source("crate.json", c.bundle);
        if (!c.other.empty())
            Source("other.json", c.other);
        std::string error;
        const bool built = Build(error);
        if (c.message == nullptr)
        {
            ASSERT_TRUE(built) << error;
            std::string bytes;
            ASSERT_TRUE(ReadFileToString(bytes, m_Folder + "/out/crate"));
            // rfind with position 0 tests only the beginning, so this asks whether the file starts
            // with the signature, not whether it contains it somewhere.
            EXPECT_EQ(bytes.rfind(c.signature, 0), 0u) << "a web-stream archive, " << c.signature;
            continue;
        }
        EXPECT_FALSE(built);
        // File and reason are searched for separately, as an object's name may stand between them.
        EXPECT_NE(error.find(m_Folder + "/Data/" + c.messageFile + ".json: "), std::string::npos) << error;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        // The bundle may not be written even when the mistake is in the other source: one failing
        // file holds back the whole build.
        EXPECT_FALSE(IsRegularFile(m_Folder + "/out/crate"));
    }
}

namespace
{
// A shader that reuses another's pass (UsePass) finds it among the shaders
// its m_Dependencies list, built before it in the same file; one that does
// not list it has nothing to reuse and fails, naming the file, the object
// and its source (the build refuses a shader no device could draw).
TEST_F(ContentBuilderTest, AShaderReusesThePassesOfTheShadersItDependsOn)
{
    // The base shader names its pass "Flat", while the two others ask for "Test/Base/FLAT". The
    // cases that build therefore also show that the capitals do not matter when a pass is looked
    // up.
    const std::string base = "Shader \"Test/Base\" { SubShader { Pass { Name \"Flat\" Lighting Off\n"
                             "  SetTexture [_MainTex] { combine texture } } } }\n";
    const std::string reuse = "Shader \"Test/Reuse\" { SubShader { UsePass \"Test/Base/FLAT\" } }\n";
    // Refers to the base shader twice, by reusing its pass and as its fallback, so both ways have
    // to be resolved from the one entry in m_Dependencies.
    const std::string fallback = "Shader \"Test/Later\" { SubShader { UsePass \"Test/Base/FLAT\" }\n"
                                 "  Fallback \"Test/Base\" }\n";
    ASSERT_TRUE(WriteBytesToFile(base.data(), base.size(), m_Folder + "/base.shader"));
    ASSERT_TRUE(WriteBytesToFile(reuse.data(), reuse.size(), m_Folder + "/reuse.shader"));
    ASSERT_TRUE(WriteBytesToFile(fallback.data(), fallback.size(), m_Folder + "/later.shader"));
    struct Case
    {
        const char* what;
        // Stands after the base shader in the object list; its identifier 2 follows the base's 1.
        const char* second; // the reusing shader's entry
        bool builds;
    };
    // The first and the last case use the same shader file and differ only in the m_Dependencies
    // field. The last one fails although the base shader is in the same data file, so being built
    // together is not enough.
    const Case cases[] = {
        {"listed", R"({"name": "Reuse", "class": "Shader", "id": 2, "vexil": "reuse.shader",
                       "fields": {"m_Dependencies": ["Base"]}})",
         true},
        {"listed, with a fallback to it",
         R"({"name": "Later", "class": "Shader", "id": 2, "vexil": "later.shader",
                       "fields": {"m_Dependencies": ["Base"]}})",
         true},
        {"not listed", R"({"name": "Reuse", "class": "Shader", "id": 2, "vexil": "reuse.shader"})", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The base shader is the same valid entry each time. m_Dependencies refers to it by this
        // entry's name, "Base", while the shader text uses the name inside the shader file,
        // "Test/Base".
        Source("assets.json", std::string(R"({"file": "assets", "objects": [
          {"name": "Base", "class": "Shader", "id": 1, "vexil": "base.shader"}, )") +
                                  c.second + "]}");
        std::string error;
        // The error is printed when the outcome differs from the table, which shows the shader
        // compiler's complaint if a listed case fails.
        EXPECT_EQ(Build(error), c.builds) << error;
        if (!c.builds)
        {
            // Three separate searches, so the test fixes what the message must name, the source
            // file, the object and the shader file, but not how the parts are joined.
            EXPECT_NE(error.find("assets.json"), std::string::npos) << error;
            EXPECT_NE(error.find("\"Reuse\""), std::string::npos) << error;
            EXPECT_NE(error.find("reuse.shader is not a valid Vexil shader"), std::string::npos) << error;
        }
    }
}
} // namespace
