/*
 * Turns JSON content sources into the player's serialized data files and asset bundles.
 * BuildContent runs one Build: each source is parsed into a SourceFile of named SourceObjects with
 * their identifiers settled, importers turn each entry into a live engine object, and the entry's
 * fields are laid over that object's own serialized state by walking its type tree and reading the
 * resulting bytes back. Cross-checks and writing come last. Errors gather in one shared list, and
 * each stage after parsing starts only while that list is empty, so later stages rely on what
 * earlier ones verified.
 */
#include "tools/ContentBuilder/ContentBuilder.h"

#include "Platform/Umbra/Umbra.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Core/FileUtilities.h"
#include "Runtime/Core/Logging.h"
#include "Runtime/Core/PathUtilities.h"
#include "Runtime/IMGUI/Font.h"
#include "Runtime/Kinetra/NameID.h"
#include "Runtime/Loading/AssetBundles/AssetBundle.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/Sprite.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Objects/Component.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Rendering/SceneSettings.h"
#include "Runtime/Scripting/ScriptAsset.h"
#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Serialization/CacheReader.h"
#include "Runtime/Serialization/TransferFunctions.h"
#include "Runtime/Serialization/TypeTree.h"
#include "Runtime/Serialization/TypeTreeBuilder.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Textures/ImageCodecs.h"
#include "Runtime/Textures/Texture2D.h"
#include "tools/ContentBuilder/JsonPosition.h"
#include "tools/SerializedFileWriter/FontFileWriter.h"
#include "tools/SerializedFileWriter/SerializedFileWriter.h"
#include "tools/WebStreamWriter/WebStreamWriter.h"

#include <nlohmann/json.hpp>
#include <png.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <thread>

using nlohmann::json;

namespace
{
// The image decoders give ARGB32, which no GLES device takes: the player
// would reorder every such picture at each upload (and warn of it). The
// same pixels are stored as RGBA32 instead, which uploads as it is.
bool StoreAsRGBA32(Texture2D& texture)
{
    // A texture in another format stays as it was decoded and counts as success, so the caller
    // need not look at the format.
    if (texture.GetTextureFormat() != kTexFormatARGB32)
        return true;
    // Taken before the texture is set up again. Afterwards it serves as the check that the new
    // layout has exactly as many bytes as the old one; without that the loop could run past one of
    // the two buffers.
    const int32_t size = texture.GetCompleteImageSize() * texture.GetImageCount();
    // A copy, because the same texture is set up anew below and the loop needs the old bytes while
    // it writes the new ones.
    std::vector<uint8_t> argb(texture.GetImageData(), texture.GetImageData() + size);
    const int options = texture.HasMipMap() ? Texture2D::kMipmapMask : 0;
    if (!texture.InitTexture(texture.GetImageWidth(), texture.GetImageHeight(), kTexFormatRGBA32, options,
                             texture.GetImageCount()) ||
        texture.GetCompleteImageSize() * texture.GetImageCount() != size)
        return false;
    uint8_t* rgba = texture.GetImageDataForWriting();
    // Four bytes a pixel, with alpha moved from the first place to the last: FF 10 20 30 becomes
    // 10 20 30 FF.
    for (int32_t i = 0; i + 3 < size; i += 4)
    {
        rgba[i + 0] = argb[i + 1];
        rgba[i + 1] = argb[i + 2];
        rgba[i + 2] = argb[i + 3];
        rgba[i + 3] = argb[i + 0];
    }
    return true;
}

// One entry of a source, from parsing to writing. The object pointer is null until MakeObject sets
// it; the entry then keeps the object until Build's destructor deletes it.
struct SourceObject
{
    std::string name;
    std::string className;
    // 0 means not given. ParseSource replaces it with a positive number, and a number used twice
    // in one file fails the build.
    int32_t localIdentifier = 0;
    // What ApplyFields writes into the object. It starts as the entry's own fields and may gain
    // more on the way: a game object's component list, a component's m_GameObject, a sprite's
    // texture.
    json fields = json::object();
    json description; // the whole source entry
    Object* object = nullptr;
};

// A source and the data file it becomes. Its object list is complete once ParseSource is done;
// from then on pointers into the list, such as those FindReferenced hands out, stay valid.
struct SourceFile
{
    std::string sourcePath;
    // Names the file in the output folder and is also what other sources write under "file" in a
    // reference, so it has to be unique in the build.
    std::string fileName;
    // How other data files name this one when their objects point into it; the file's own name
    // unless the source says otherwise.
    std::string referencePath;
    std::vector<SourceObject> objects;
    // An index into objects and not a pointer, since the vector moves its elements as it grows
    // during parsing.
    std::map<std::string, size_t> byName;
    // Instance IDs of objects in other files that this one refers to. EmitReference gathers them
    // while fields are applied, and WriteFile turns each into a path and an identifier, so fields
    // must be applied before the file is written.
    std::set<InstanceID> externalReferences;
    // Written as an asset bundle: a web-stream archive holding the objects'
    // serialized file, indexed by the AssetBundle object at identifier 1.
    bool assetBundle = false;
    // Empty when the bundle names no main asset; otherwise WriteAssetBundle needs an object of
    // this file with exactly this name.
    std::string mainAsset;
    // A "VelmoRaw" archive, its files stored as they are.
    bool stored = false;
};

// The state of one build. Problems are collected with Fail, so that a single run can report many
// of them, and Run decides from m_Errors alone whether to go on. The options are held by reference
// and have to outlive the object, as they do in BuildContent.
class Build
{
public:
    explicit Build(const ContentBuildOptions& options) : m_Options(options) {}
    ~Build();
    bool Run(std::string& error);

private:
    void Fail(const SourceFile& file, const std::string& object, const std::string& field,
              const std::string& problem);
    bool ParseSource(const std::string& path);
    // where: the entry's place in the source ("objects[3]"), for errors
    // found before its name is known.
    void AddObject(SourceFile& file, const json& entry, const std::string& defaultName,
                   const std::string& where);
    bool MakeObject(SourceFile& file, SourceObject& source);
    // One importer's work on the entry, its path resolved and its class
    // checked (Importer); false when it failed the build.
    struct Import
    {
        Build& build;
        SourceFile& file;
        SourceObject& source;
        const json& entry;
        std::string path; // of the file the importer reads, or empty
        // The importer's key in the entry, under which ReadFile reports a file it cannot read.
        const char* key;
        // Fails the build on one of the entry's fields; always false.
        bool Fail(const std::string& field, const std::string& problem)
        {
            build.Fail(file, source.name, field, problem);
            return false;
        }
        // The whole file at path (which must not be empty when asked), or
        // false with the build failed on the importer's key.
        bool ReadFile(std::string& bytes, bool nonEmpty = false);
    };
    // One row of the table MakeObject walks: the key that triggers it, the class the entry must
    // have, and the member function that does the work.
    struct Importer
    {
        const char* key;
        int32_t baseClassID;
        const char* baseName;
        bool readsFile;   // the key's value is a path under Content/
        bool makesObject; // instead of filling the object the class produces
        const char* companion;
        const char* companionProblem;
        bool (Build::*import)(Import& in);
    };
    static const Importer kImporters[];
    bool ImportTtf(Import& in);
    bool ImportFontTexture(Import& in);
    bool ImportPng(Import& in);
    bool ImportAudio(Import& in);
    bool ImportText(Import& in);
    bool ImportVexil(Import& in);
    bool ImportHeightmap(Import& in);
    bool ImportMesh(Import& in);
    bool ImportOcclusion(Import& in);
    bool MakeSprite(Import& in);
    // The object a reference names (a name in the file, or {"file", "object"}),
    // or null.
    SourceObject* FindReferenced(SourceFile& file, const json& reference);
    void MakeTightSpriteMesh(SourceFile& file, SourceObject& source);
    bool ReadBlendShapes(SourceFile& file, SourceObject& source, const json& list, int vertexCount,
                         Mesh& target);
    bool ApplyFields(SourceFile& file, SourceObject& source, json fields);
    // Fails the build with each error the engine logged about the object.
    bool FailLogged(const SourceFile& file, const SourceObject& source,
                    const std::vector<std::string>& logged);
    bool WriteFile(SourceFile& file);
    bool WriteAssetBundle(SourceFile& file, SerializedFileWriter& writer,
                          const std::vector<const SourceObject*>& ordered, const std::string& path);
    void CheckTransformHierarchy();
    void CheckOcclusionTables();
    std::string ContentPath(const std::string& path) const;

    // Emitting an object's stream from its type tree, the source's fields and
    // the stream of its defaults.
    struct Cursor
    {
        const uint8_t* data;
        size_t size;
        size_t position;
        // Compares count with what is left instead of adding it to position, so a huge count
        // cannot wrap around. A short read leaves out untouched and jumps to the end, so later
        // reads of a byte or more fail too and callers keep the zeros they started with.
        bool Read(void* out, size_t count)
        {
            if (count > size - position)
            {
                position = size;
                return false;
            }
            std::memcpy(out, data + position, count);
            position += count;
            return true;
        }
        // Rounds up to a multiple of four counted from the start of the stream: 5 becomes 8, and 8
        // stays 8. It stops at the end, because position must not exceed size or the subtraction
        // in Read would wrap.
        void Align() { position = std::min(size, (position + 3) & ~size_t(3)); }
    };
    struct EmitContext
    {
        SourceFile* file;
        SourceObject* object;
        // The object's stream in the making. It has to mirror the type tree value for value and
        // padding for padding, because the class's own transfer reads it back.
        std::vector<uint8_t> out;
        // Each entry is the field's path, a tab and the text of the problem; ApplyFields splits it
        // at the first tab. They wait here instead of going straight to Fail because a round that
        // changes the type tree discards its problems.
        std::vector<std::string> problems;
    };
    // Rules shared by the Emit functions: a null value means the source gave nothing, so the
    // default is kept, and null defaults mean there is nothing to keep, so zeros or empty values
    // are written. Whatever the value, each function moves the defaults past its node, or the
    // nodes after it would read the wrong bytes.
    void Emit(EmitContext& context, const TypeTree& node, const json* value, Cursor* defaults,
              const std::string& path);
    void EmitLeaf(EmitContext& context, const TypeTree& node, const json* value, Cursor* defaults,
                  const std::string& path);
    void EmitString(EmitContext& context, const TypeTree& node, const json* value, Cursor* defaults,
                    const std::string& path);
    void EmitReference(EmitContext& context, const TypeTree& node, const json* value, Cursor* defaults,
                       const std::string& path);
    void EmitArray(EmitContext& context, const TypeTree& node, const json* value, Cursor* defaults,
                   const std::string& path);
    // Pads with zeros to the next multiple of four: a length of 7 gains one byte, 8 gains none. It
    // goes together with Cursor::Align, so that output and defaults stay on the same field.
    static void AlignOut(std::vector<uint8_t>& out)
    {
        while (out.size() % 4 != 0)
            out.push_back(0);
    }

    const ContentBuildOptions& m_Options;
    std::vector<std::unique_ptr<SourceFile>> m_Files;
    // Entries are only ever added; ParseSource compares the size before and after to tell whether
    // its own objects brought errors.
    std::vector<std::string> m_Errors;
};

// Whether the object is a script behaviour whose script's class is named so
// or derives from a class of that name.
bool HasScriptClass(Object& object, const std::string& className)
{
    auto* behaviour = ObjectCast<ScriptBehaviour>(&object);
    if (behaviour == nullptr)
        return false;
    // Climbs from the script's own class through its base classes, so a reference that wants a
    // base class accepts a derived one. When the behaviour has no script class the loop does not
    // run and the answer is false.
    for (ScriptingClassPtr klass = behaviour->GetScriptClass(); klass != nullptr;
         klass = ScriptingClassGetParent(klass))
        if (className == ScriptingClassGetName(klass))
            return true;
    return false;
}

std::string Quote(const std::string& text)
{
    return "\"" + text + "\"";
}

// The engine's classes meet what they cannot take (a damaged constant, say)
// as the player must: they log an error, drop it and carry on. Read by the
// build, the object would be written without it and the build would pass.
// While one of these lives, the errors this thread logs are kept for the
// build to fail with; every message still reaches the log as before.
class LoggedErrors
{
public:
    // The callback in place and the outer collector are saved before this one takes over, and the
    // destructor puts both back. Collectors therefore have to end in the reverse order of their
    // creation, which scoped locals do.
    LoggedErrors() : m_Previous(GetLogPreprocessCallback()), m_Outer(s_Active)
    {
        s_Active = this;
        SetLogPreprocessCallback(&Note);
    }
    ~LoggedErrors()
    {
        s_Active = m_Outer;
        SetLogPreprocessCallback(m_Previous);
    }
    // A copy would put the saved callback back a second time when it is destroyed.
    LoggedErrors(const LoggedErrors&) = delete;
    LoggedErrors& operator=(const LoggedErrors&) = delete;

    // Moves the messages out, so each user calls it once, after the work being watched.
    std::vector<std::string> Take() { return std::move(m_Messages); }

private:
    // The callback's arguments carry no pointer to an owner, so this static function finds its
    // collector through s_Active.
    static void Note(std::string& message, std::string& scriptStackTrace, std::string& consoleStackTrace,
                     int errorNumber, std::string& file, int& line, int mode, int instanceID)
    {
        LoggedErrors* active = s_Active;
        if (active == nullptr)
            return;
        const LogType type = LogTypeForMode(mode);
        if (std::this_thread::get_id() == active->m_Thread &&
            (type == kLogTypeError || type == kLogTypeAssert || type == kLogTypeException))
            active->m_Messages.push_back(message);
        // An inner collector's previous callback is this one: the outer
        // collector does not take the inner one's errors too.
        if (active->m_Previous != nullptr && active->m_Previous != &Note)
            active->m_Previous(message, scriptStackTrace, consoleStackTrace, errorNumber, file, line, mode,
                               instanceID);
    }

    static inline LoggedErrors* s_Active = nullptr;
    LogPreprocessCallback m_Previous;
    LoggedErrors* m_Outer;
    // The thread that made the collector, so that errors logged elsewhere at the same time are not
    // charged to the object being built.
    std::thread::id m_Thread = std::this_thread::get_id();
    std::vector<std::string> m_Messages;
};

// The field a logged error names the way the engine's messages do, in
// parentheses ("the controller constant (m_Controller) is damaged"), when
// the object's class has that field; empty otherwise.
std::string FieldNamedIn(const std::string& message, const TypeTree& tree)
{
    // Tries each pair of parentheses in turn. Text with a space in it is passed over as prose, and
    // a name counts only if the type tree has it: "(see the log) (m_Controller)" gives
    // m_Controller for a class with that field. An opening parenthesis without a closing one ends
    // the search.
    for (size_t open = message.find('('); open != std::string::npos; open = message.find('(', open + 1))
    {
        const size_t close = message.find(')', open);
        if (close == std::string::npos)
            break;
        const std::string name = message.substr(open + 1, close - open - 1);
        if (!name.empty() && name.find(' ') == std::string::npos &&
            FindTypeTreeNodeByPath(tree, name.c_str()) != nullptr)
            return name;
    }
    return "";
}

// A JSON number as a float: false when it is no number or lies outside
// float's range (a float would hold infinity).
bool FloatOf(const json& value, float& out)
{
    if (!value.is_number())
        return false;
    const double number = value.get<double>();
    // Negated so that a value that is not a number would fail as well. 1e39 is refused; 0.1 passes
    // and is rounded to a float.
    if (!(std::fabs(number) <= double(FLT_MAX)))
        return false;
    out = float(number);
    return true;
}

// The keys each level of a source may hold: any other is a slip (a
// misspelt key would otherwise be ignored).
const char* const kFileKeys[] = {"file", "referencePath", "globalManagers", "objects", "assetBundle"};
const char* const kBundleKeys[] = {"mainAsset", "compressed"};
const char* const kObjectKeys[] = {"name",  "class", "id",        "fields",      "components", "png",
                                   "vexil", "ttf",   "fontSize",  "fontTexture", "mesh",       "sprite",
                                   "audio", "3d",    "heightmap", "text",        "occlusion"};
const char* const kHeightmapKeys[] = {"png", "size"};
const char* const kMeshKeys[] = {"vertices",    "normals",   "uv",         "colors",
                                 "triangles",   "submeshes", "skin",       "bindposes",
                                 "blendshapes", "bonenames", "topologies", "tangents"};
const char* const kBlendShapeKeys[] = {"name", "frames"};
const char* const kBlendFrameKeys[] = {"weight", "deltas"};
const char* const kSpriteKeys[] = {"texture", "rect", "pixelsToUnits", "meshType"};

// A 16-bit greyscale PNG: its samples row by row from the top, or a reason.
bool ReadGrey16PNG(const std::string& bytes, int& width, int& height, std::vector<uint16_t>& samples,
                   std::string& problem)
{
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (png == nullptr)
    {
        problem = "the PNG reader could not be made";
        return false;
    }
    png_infop info = png_create_info_struct(png);
    struct Source
    {
        const std::string* bytes;
        size_t at;
    } source{&bytes, 0};
    // Declared ahead of setjmp, because a jump back from the PNG library must not pass over the
    // construction or destruction of C++ objects. The early returns then free both vectors as
    // usual.
    std::vector<png_bytep> rows;
    std::vector<uint8_t> pixels;
    // setjmp gives zero on the way in. It returns a second time, with a non-zero value, when the
    // library meets an error in any of the calls below, including the "truncated" one raised by
    // the read callback.
    if (info == nullptr || setjmp(png_jmpbuf(png)))
    {
        png_destroy_read_struct(&png, info != nullptr ? &info : nullptr, nullptr);
        problem = "is not a readable PNG image";
        return false;
    }
    // The picture comes from memory: the library asks for the next count bytes and the callback
    // copies them from where it last stopped. png_error does not return, so a file that ends early
    // does not reach the copy.
    png_set_read_fn(png, &source,
                    [](png_structp reader, png_bytep out, png_size_t count)
                    {
                        Source* from = static_cast<Source*>(png_get_io_ptr(reader));
                        if (from->at + count > from->bytes->size())
                            png_error(reader, "truncated");
                        std::memcpy(out, from->bytes->data() + from->at, count);
                        from->at += count;
                    });
    png_read_info(png, info);
    const png_uint_32 w = png_get_image_width(png, info), h = png_get_image_height(png, info);
    // The size is checked before any buffer is made from it. 4097 is 16 * 2^8 + 1, the largest
    // side ImportHeightmap accepts, which keeps the pixel buffer below 34 million bytes.
    if (png_get_bit_depth(png, info) != 16 || png_get_color_type(png, info) != PNG_COLOR_TYPE_GRAY ||
        w == 0 || h == 0 || w > 4097 || h > 4097)
    {
        png_destroy_read_struct(&png, &info, nullptr);
        problem = "is not a 16-bit greyscale PNG of at most 4097 x 4097 samples";
        return false;
    }
    pixels.resize(size_t(w) * size_t(h) * 2);
    rows.resize(h);
    for (png_uint_32 y = 0; y < h; ++y)
        rows[y] = pixels.data() + size_t(y) * size_t(w) * 2;
    png_read_image(png, rows.data());
    png_destroy_read_struct(&png, &info, nullptr);
    width = int(w);
    height = int(h);
    samples.resize(size_t(w) * size_t(h));
    // PNG stores 16-bit samples with the high byte first, so they are put together by hand: the
    // bytes 12 34 give 0x1234 whatever the machine's byte order.
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = uint16_t((pixels[2 * i] << 8) | pixels[2 * i + 1]);
    return true;
}

// Gives the first key of value that the list does not hold, or null. value must be an object,
// since other JSON types have no keys to go through, and the result points into it, so it is good
// only while value lives.
template <size_t N> const char* UnknownKey(const json& value, const char* const (&keys)[N])
{
    for (auto item = value.begin(); item != value.end(); ++item)
        if (std::find_if(std::begin(keys), std::end(keys),
                         [&](const char* key) { return item.key() == key; }) == std::end(keys))
            return item.key().c_str();
    return nullptr;
}

// AddObject puts a game object ahead of its components, so going backwards through the list
// reaches the components first. Entries without an object are skipped, which lets this clean up
// after a build that failed halfway.
Build::~Build()
{
    // Components before the game objects that hold them.
    for (auto file = m_Files.rbegin(); file != m_Files.rend(); ++file)
        for (auto object = (*file)->objects.rbegin(); object != (*file)->objects.rend(); ++object)
            if (object->object != nullptr)
                Object::Delete(object->object);
}

// Makes one line such as: Level.json: object "Door": field "id": the identifier 7 is taken. Empty
// parts are left out, so errors about the file as a whole pass empty strings.
void Build::Fail(const SourceFile& file, const std::string& object, const std::string& field,
                 const std::string& problem)
{
    std::string message = file.sourcePath;
    if (!object.empty())
        message += ": object " + Quote(object);
    if (!field.empty())
        message += ": field " + Quote(field);
    m_Errors.push_back(message + ": " + problem);
}

// A path from the root is used as it stands. Otherwise the authored folder wins over the generated
// one, so a hand-made file takes the place of a generated one with the same path. When neither has
// the file the authored path is returned, and the caller's read error names that.
std::string Build::ContentPath(const std::string& path) const
{
    if (!path.empty() && path[0] == '/')
        return path;
    const std::string authored = JoinPath(m_Options.contentFolder, path);
    if (!m_Options.generatedFolder.empty() && !IsRegularFile(authored))
    {
        const std::string generated = JoinPath(m_Options.generatedFolder, path);
        if (IsRegularFile(generated))
            return generated;
    }
    return authored;
}

// Reads one source into a SourceFile and adds it to m_Files. An error in the file's own keys ends
// the call at once and the file is not kept. Errors in its objects are recorded while the
// remaining objects are still checked, so one run shows them together. Run ignores the result and
// looks at m_Errors.
bool Build::ParseSource(const std::string& path)
{
    auto file = std::make_unique<SourceFile>();
    file->sourcePath = path;
    std::string text;
    if (!ReadFileToString(text, path))
    {
        Fail(*file, "", "", "cannot read the file");
        return false;
    }
    json root;
    try
    {
        root = json::parse(text);
    }
    catch (const json::parse_error& error)
    {
        Fail(*file, "", "",
             JsonLineAndColumn(text, error.byte) + ": not valid JSON: " + JsonErrorReason(error.what()));
        return false;
    }
    catch (const json::exception& error)
    {
        // A number too large for any type has no position of its own.
        Fail(*file, "", "", "not valid JSON: " + JsonErrorReason(error.what()));
        return false;
    }
    if (!root.is_object())
    {
        Fail(*file, "", "", "not a JSON object");
        return false;
    }
    // Comes ahead of the checks on single keys, so a misspelt "file" is reported as an unknown key
    // and not as a missing name.
    if (const char* key = UnknownKey(root, kFileKeys))
    {
        Fail(*file, "", key,
             "unknown key of a source file (file, referencePath, globalManagers, objects, assetBundle)");
        return false;
    }
    // value() throws when the key is there with another type, so the type is checked before the
    // value is read. The bundle's keys below are handled in the same order.
    if (root.contains("globalManagers") && !root["globalManagers"].is_boolean())
    {
        Fail(*file, "", "globalManagers", "expected true or false, got " + root["globalManagers"].dump());
        return false;
    }
    const bool globalManagers = root.value("globalManagers", false);
    if (!root.contains("file") || !root["file"].is_string() || root["file"].get<std::string>().empty())
    {
        Fail(*file, "", "file", "the data file's name is missing");
        return false;
    }
    file->fileName = root["file"].get<std::string>();
    // The name becomes a path inside the output folder: keep it there.
    if (file->fileName.find('/') != std::string::npos || file->fileName == "." || file->fileName == "..")
    {
        Fail(*file, "", "file", "a data file name has no folders");
        return false;
    }
    file->referencePath = file->fileName;
    if (root.contains("referencePath"))
    {
        if (!root["referencePath"].is_string())
        {
            Fail(*file, "", "referencePath", "expected a string");
            return false;
        }
        file->referencePath = root["referencePath"].get<std::string>();
    }
    // Two sources with one file name would write over each other, and a reference by file name
    // would no longer say which is meant.
    for (const auto& other : m_Files)
        if (other->fileName == file->fileName)
        {
            Fail(*file, "", "file",
                 "the data file " + Quote(file->fileName) + " is also built by " + other->sourcePath);
            return false;
        }
    if (root.contains("assetBundle"))
    {
        const json& bundle = root["assetBundle"];
        if (!bundle.is_object())
        {
            Fail(*file, "", "assetBundle",
                 "expected an object ({\"mainAsset\": NAME}), got " + bundle.dump());
            return false;
        }
        if (const char* key = UnknownKey(bundle, kBundleKeys))
        {
            Fail(*file, "", std::string("assetBundle.") + key,
                 "unknown key of an asset bundle (mainAsset, compressed)");
            return false;
        }
        if (bundle.contains("mainAsset") && !bundle["mainAsset"].is_string())
        {
            Fail(*file, "", "assetBundle.mainAsset",
                 "expected an object's name, got " + bundle["mainAsset"].dump());
            return false;
        }
        if (bundle.contains("compressed") && !bundle["compressed"].is_boolean())
        {
            Fail(*file, "", "assetBundle.compressed",
                 "expected true or false, got " + bundle["compressed"].dump());
            return false;
        }
        if (globalManagers)
        {
            Fail(*file, "", "assetBundle", "an asset bundle holds no global managers");
            return false;
        }
        file->assetBundle = true;
        file->mainAsset = bundle.value("mainAsset", std::string());
        // The source speaks of compression, which is on unless it says "compressed": false; the
        // member holds the opposite.
        file->stored = !bundle.value("compressed", true);
    }
    // A source without a list is valid: with globalManagers set, the file still gets its managers.
    const json objects = root.value("objects", json::array());
    if (!objects.is_array())
    {
        Fail(*file, "", "objects", "expected an array, got " + objects.dump());
        return false;
    }
    const size_t errorsBefore = m_Errors.size();
    // The classes the source lists itself at the top level. A global manager found here is left to
    // the source's own entry and gets no default one below.
    std::set<std::string> listedClasses;
    for (size_t i = 0; i < objects.size(); i++)
    {
        const json& entry = objects[i];
        AddObject(*file, entry, "", "objects[" + std::to_string(i) + "]");
        if (entry.is_object() && entry.contains("class") && entry["class"].is_string())
            listedClasses.insert(entry["class"].get<std::string>());
    }
    if (globalManagers)
    {
        // A slot whose class is registered and can be instantiated gets an entry named after the
        // class and without fields, so that manager is written with its class's defaults. Slots
        // without such a class are passed over.
        for (int slot = 0; slot < kGlobalManagerCount; slot++)
        {
            const char* className = ManagerSlotTable::kSlotClassNames[slot];
            const int32_t classID = Object::StringToClassID(className);
            const ClassInfo* info = classID != -1 ? Object::FindClassInfo(classID) : nullptr;
            if (info == nullptr || info->isAbstract || listedClasses.count(className) != 0)
                continue;
            AddObject(*file, json{{"name", className}, {"class", className}}, className, className);
        }
    }
    // Global managers sit at their slot's identifier; the rest count on from
    // the highest identifier given, after every manager slot.
    std::set<int32_t> used;
    // A bundle's index object takes identifier 1.
    if (file->assetBundle)
        used.insert(1);
    // The first pass settles the fixed identifiers. An object of a manager class that has no "id"
    // takes its slot number plus one, so slot 0 becomes 1. A number that is already in the set is
    // an error, and objects without a fixed one still hold 0 afterwards.
    for (SourceObject& object : file->objects)
    {
        if (object.localIdentifier == 0)
            for (int slot = 0; slot < kGlobalManagerCount; slot++)
                if (object.className == ManagerSlotTable::kSlotClassNames[slot])
                    object.localIdentifier = slot + 1;
        if (object.localIdentifier != 0 && !used.insert(object.localIdentifier).second)
            Fail(*file, object.name, "id",
                 "the identifier " + std::to_string(object.localIdentifier) +
                     (file->assetBundle && object.localIdentifier == 1 ? " is the asset bundle's"
                                                                       : " is taken"));
    }
    // The second pass numbers the rest in source order, on from the highest identifier in use:
    // with 5 and 9 taken they get 10, 11 and so on, and the gap is not filled. With global
    // managers the count starts after the last slot even when the last slots are empty.
    int32_t next = used.empty() ? 1 : *used.rbegin() + 1;
    if (globalManagers)
        next = std::max(next, int32_t(kGlobalManagerCount + 1));
    for (SourceObject& object : file->objects)
        if (object.localIdentifier == 0)
            object.localIdentifier = next++;
    // Kept even when its objects had errors, so that later sources are still checked against its
    // file name.
    m_Files.push_back(std::move(file));
    return m_Errors.size() == errorsBefore;
}

// Checks one entry, appends it to the file, and then calls itself for the entry's components,
// which become objects of the same file. An error in the entry's own keys ends the call before
// anything is appended; a wrong component is passed over and the others go on.
void Build::AddObject(SourceFile& file, const json& entry, const std::string& defaultName,
                      const std::string& where)
{
    // Until the entry has a name, errors name its place in the source.
    auto fail = [&](const std::string& object, const char* field, const std::string& problem)
    {
        // A nameless fourth entry without a class is thus reported as field "objects[3].class".
        if (object.empty())
            Fail(file, "", *field != 0 ? where + "." + field : where, problem);
        else
            Fail(file, object, field, problem);
    };
    if (!entry.is_object())
    {
        fail(defaultName, "", "an object entry must be a JSON object, got " + entry.dump());
        return;
    }
    SourceObject object;
    object.description = entry;
    object.name = defaultName;
    if (entry.contains("name"))
    {
        if (!entry["name"].is_string() || entry["name"].get<std::string>().empty())
        {
            fail(defaultName, "name", "expected a non-empty string, got " + entry["name"].dump());
            return;
        }
        object.name = entry["name"].get<std::string>();
    }
    if (!entry.contains("class") || !entry["class"].is_string())
    {
        fail(object.name, "class",
             entry.contains("class") ? "expected a class name, got " + entry["class"].dump()
                                     : "the class name is missing");
        return;
    }
    object.className = entry["class"].get<std::string>();
    if (object.name.empty())
    {
        fail("", "name", "an object of class " + object.className + " has no name");
        return;
    }
    if (const char* key = UnknownKey(entry, kObjectKeys))
    {
        Fail(file, object.name, key, "unknown key of an object");
        return;
    }
    if (entry.contains("id"))
    {
        // Compared as 64 bits, so that 4294967297 is refused instead of being cut down to 1. Zero
        // is refused as well, because it marks an identifier that was not given.
        if (!entry["id"].is_number_integer() || entry["id"].get<int64_t>() <= 0 ||
            entry["id"].get<int64_t>() > std::numeric_limits<int32_t>::max())
        {
            Fail(file, object.name, "id", "expected a positive 32-bit integer");
            return;
        }
        object.localIdentifier = entry["id"].get<int32_t>();
    }
    if (entry.contains("fields"))
    {
        if (!entry["fields"].is_object())
        {
            Fail(file, object.name, "fields", "expected a JSON object, got " + entry["fields"].dump());
            return;
        }
        object.fields = entry["fields"];
    }
    // Objects refer to each other by name, so a name is unique within its file. Another file may
    // use it again, since a reference from outside names the file too.
    if (file.byName.count(object.name) != 0)
    {
        Fail(file, object.name, "name", "another object of this file has the same name");
        return;
    }
    const int32_t classID = Object::StringToClassID(object.className);
    const ClassInfo* info = classID != -1 ? Object::FindClassInfo(classID) : nullptr;
    if (info == nullptr)
    {
        Fail(file, object.name, "class", "unknown class " + Quote(object.className));
        return;
    }
    if (info->isAbstract)
    {
        Fail(file, object.name, "class", "the class " + Quote(object.className) + " is abstract");
        return;
    }
    // A copy, because object is moved into the file's list before the components, which still need
    // the name, are added.
    const std::string ownerName = object.name;
    json components = entry.value("components", json::array());
    if (!components.is_array())
    {
        Fail(file, object.name, "components", "expected an array, got " + components.dump());
        return;
    }
    // The game object lists its components and each component names its
    // game object, both as references by name.
    json componentList = json::array();
    // Collected here and added after the owner, which keeps the owner ahead of its components in
    // the list; the destructor counts on that order.
    std::vector<json> componentEntries;
    for (json component : components)
    {
        if (!component.is_object() || !component.contains("class") || !component["class"].is_string())
        {
            Fail(file, ownerName, "components", "each component needs a class name");
            continue;
        }
        const std::string componentClass = component["class"].get<std::string>();
        if (component.contains("name") && !component["name"].is_string())
        {
            Fail(file, ownerName, "components",
                 "a component's name must be a string, got " + component["name"].dump());
            continue;
        }
        // A component without a name is called after its owner and class, such as
        // "Door/Transform". Two components of one class on the same object need names of their
        // own, or the second is refused as a duplicate.
        const std::string componentName = component.value("name", ownerName + "/" + componentClass);
        component["name"] = componentName;
        if (!component.contains("fields"))
            component["fields"] = json::object();
        // Overwrites an m_GameObject given in the source. Fields of another JSON type are left
        // alone here and reported when the component itself is added.
        if (component["fields"].is_object())
            component["fields"]["m_GameObject"] = ownerName;
        // This is -1 for an unknown class. The call that adds the component reports that, and the
        // build stops before the list is used.
        const int32_t componentClassID = Object::StringToClassID(componentClass);
        componentList.push_back({{"first", componentClassID}, {"second", componentName}});
        componentEntries.push_back(component);
    }
    // Components given under "components" replace an m_Component written out in the fields;
    // without them that one is kept.
    if (!componentEntries.empty())
        object.fields["m_Component"] = componentList;
    // Taken before the push, when the list's size is the index the object is about to get.
    file.byName[object.name] = file.objects.size();
    file.objects.push_back(std::move(object));
    for (const json& component : componentEntries)
        AddObject(file, component, "", ownerName + ".components");
}

// What a source entry may be made from, in the order the keys are taken:
// the first two make the object themselves, the others fill the one its class
// produces. An importer reads a file under Content/ (the key's value is its
// path) or the key's own description, and makes only its base class or a
// class derived from it. A key only one importer reads (a font's size, a
// clip's 2D or 3D) stands only beside that importer's key.
const Build::Importer Build::kImporters[] = {
    {"ttf", Font::kClassID, "Font", true, true, "fontSize", "only a font made from \"ttf\" has a font size",
     &Build::ImportTtf},
    {"fontTexture", Texture2D::kClassID, "Texture2D", false, true, nullptr, nullptr,
     &Build::ImportFontTexture},
    {"png", Texture2D::kClassID, "Texture2D", true, false, nullptr, nullptr, &Build::ImportPng},
    {"audio", AudioClip::kClassID, "AudioClip", true, false, "3d",
     "only a clip made from \"audio\" plays in 2D or 3D", &Build::ImportAudio},
    {"text", TextAsset::kClassID, "TextAsset", true, false, nullptr, nullptr, &Build::ImportText},
    {"vexil", Shader::kClassID, "Shader", true, false, nullptr, nullptr, &Build::ImportVexil},
    {"heightmap", TerrainData::kClassID, "TerrainData", false, false, nullptr, nullptr,
     &Build::ImportHeightmap},
    {"mesh", Mesh::kClassID, "Mesh", false, false, nullptr, nullptr, &Build::ImportMesh},
    {"occlusion", SceneSettings::kClassID, "SceneSettings", true, false, nullptr, nullptr,
     &Build::ImportOcclusion},
    {"sprite", Sprite::kClassID, "Sprite", false, false, nullptr, nullptr, &Build::MakeSprite},
};

bool Build::Import::ReadFile(std::string& bytes, bool nonEmpty)
{
    if (!ReadFileToString(bytes, path) || (nonEmpty && bytes.empty()))
        return Fail(key, "cannot read " + path);
    return true;
}

// Walks the importer table for one entry. The rows that make their own object come first and end
// the walk when they match. On the first row of the other kind the class's object is produced, so
// an entry without any importer key still gets a plain one, and the later rows fill it. The
// pointer stays in the entry when a step fails, so the destructor still deletes the object.
bool Build::MakeObject(SourceFile& file, SourceObject& source)
{
    const json& entry = source.description;
    const int32_t classID = Object::StringToClassID(source.className);
    for (const Importer& importer : kImporters)
    {
        if (importer.companion != nullptr && entry.contains(importer.companion) &&
            !entry.contains(importer.key))
        {
            Fail(file, source.name, importer.companion, importer.companionProblem);
            return false;
        }
        if (!importer.makesObject && source.object == nullptr)
        {
            source.object = Object::Produce(classID, 0, kMemBaseObjectId, kCreateObjectDefault);
            if (source.object == nullptr)
            {
                Fail(file, source.name, "class",
                     "objects of class " + Quote(source.className) + " cannot be made");
                return false;
            }
            source.object->Reset();
        }
        if (!entry.contains(importer.key))
            continue;
        Import in{*this, file, source, entry, {}, importer.key};
        if (importer.readsFile)
        {
            if (!entry[importer.key].is_string())
                return in.Fail(importer.key, "expected a path");
            in.path = ContentPath(entry[importer.key].get<std::string>());
        }
        // The importers that fill an object cast source.object with static_cast; this test is what
        // makes those casts valid.
        if (!Object::IsDerivedFromClassID(classID, importer.baseClassID))
            return in.Fail(importer.key,
                           std::string("only a ") + importer.baseName + " is made from this source");
        if (!(this->*importer.import)(in))
            return false;
        if (importer.makesObject)
            return true;
    }
    return true;
}

// A dynamic font from a TrueType file (its size 16 unless the source gives one).
bool Build::ImportTtf(Import& in)
{
    SourceObject& source = in.source;
    const json& entry = in.entry;
    const std::string& path = in.path;
    std::string bytes;
    if (!in.ReadFile(bytes))
        return false;
    DynamicFontSource font;
    font.name = StripFileExtension(source.name);
    font.data.assign(bytes.begin(), bytes.end());
    font.fontSize = 16;
    if (entry.contains("fontSize"))
    {
        const json& size = entry["fontSize"];
        if (!size.is_number_integer() || size.get<int64_t>() <= 0 ||
            size.get<int64_t>() > std::numeric_limits<int32_t>::max())
            return in.Fail("fontSize", "expected a positive whole number, got " + size.dump());
        font.fontSize = size.get<int32_t>();
    }
    font.fontNames = {StripFileExtension(GetLastPathComponent(source.name))};
    std::string problem;
    // No object has been produced for the entry at this point, so the pointer is set here. problem
    // carries the reason when no font comes back.
    source.object = CreateDynamicFontForWriting(font, problem);
    if (source.object == nullptr)
        return in.Fail("ttf", path + ": " + problem);
    return true;
}

// The glyph texture a dynamic font draws into.
bool Build::ImportFontTexture(Import& in)
{
    SourceObject& source = in.source;
    const json& entry = in.entry;
    // Compared with JSON true, so false, 1 or a path is an error and not a way to switch the
    // texture off.
    if (entry["fontTexture"] != json(true))
        return in.Fail("fontTexture", "expected true, got " + entry["fontTexture"].dump());
    source.object = CreateFontTextureForWriting(source.name);
    if (source.object == nullptr)
        return in.Fail("fontTexture", "the glyph texture could not be made");
    return true;
}

// Decodes into the texture MakeObject produced and then reorders its pixels. Other settings of the
// texture come from the entry's fields, which are laid over this object later.
bool Build::ImportPng(Import& in)
{
    SourceObject& source = in.source;
    const std::string& path = in.path;
    std::string bytes;
    if (!in.ReadFile(bytes))
        return false;
    auto* texture = static_cast<Texture2D*>(source.object);
    if (!LoadPNGIntoTexture(*texture, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()) ||
        !StoreAsRGBA32(*texture))
        return in.Fail("png", path + " is not a readable PNG image");
    return true;
}

// The encoded file as it is: WAV, Ogg Vorbis or MPEG, by extension.
bool Build::ImportAudio(Import& in)
{
    SourceObject& source = in.source;
    const json& entry = in.entry;
    const std::string& path = in.path;
    const std::string extension = ToLower(GetFileExtension(path));
    // The extension alone picks the type, compared in lower case so that Step.WAV is taken too;
    // the bytes are not looked into. 0 marks an extension that is not supported.
    const int type = extension == "wav" ? 20 : extension == "ogg" ? 14 : extension == "mp3" ? 13 : 0;
    if (type == 0)
        return in.Fail("audio", path + " is not a .wav, .ogg or .mp3 file");
    std::string bytes;
    if (!in.ReadFile(bytes, true))
        return false;
    // 2D unless asked: a positioned sound (one that fades with distance
    // and pans by its place) says so.
    bool is3D = false;
    if (entry.contains("3d"))
    {
        if (!entry["3d"].is_boolean())
            return in.Fail("3d", "expected true or false, got " + entry["3d"].dump());
        is3D = entry["3d"].get<bool>();
    }
    auto* clip = static_cast<AudioClip*>(source.object);
    clip->SetFields(type, 0, is3D, false, 0, std::vector<uint8_t>(bytes.begin(), bytes.end()));
    return true;
}

// A text asset's content: the file's bytes as they are (tables,
// documents and byte blobs scripts load by resource path).
bool Build::ImportText(Import& in)
{
    SourceObject& source = in.source;
    // The table's class test lets in whatever derives from TextAsset. Shaders and script assets
    // are turned away here; a shader's text comes in through "vexil".
    const int32_t classID = source.object->GetClassID();
    if (Object::IsDerivedFromClassID(classID, Shader::kClassID) ||
        Object::IsDerivedFromClassID(classID, ScriptAsset::kClassID))
        return in.Fail("text", "a " + source.className + " takes no text file");
    std::string bytes;
    if (!in.ReadFile(bytes))
        return false;
    static_cast<TextAsset*>(source.object)->StoreScriptText(bytes, false);
    return true;
}

bool Build::ImportVexil(Import& in)
{
    SourceObject& source = in.source;
    const std::string& path = in.path;
    std::string text;
    if (!in.ReadFile(text))
        return false;
    auto* shader = static_cast<Shader*>(source.object);
    // A shader that takes passes or its fallback from others (UsePass,
    // Fallback) finds them among its listed dependencies, as the player
    // does: those built before it in the file are handed over first.
    if (source.fields.contains("m_Dependencies") && source.fields["m_Dependencies"].is_array())
    {
        // Resolved here, long before ApplyFields writes the list, because SetScript below looks
        // for them. An entry that has not been made yet has a null object and is left out without
        // an error, so a shader has to stand before its user, in the same source or in one built
        // earlier.
        for (const json& reference : source.fields["m_Dependencies"])
        {
            SourceObject* other = in.build.FindReferenced(in.file, reference);
            if (auto* dependency = other != nullptr ? ObjectCast<Shader>(other->object) : nullptr)
                shader->GetDependencies().push_back(PPtr<Shader>(dependency));
        }
        shader->SetBaked(true);
    }
    if (!shader->SetScript(text))
        return in.Fail("vexil", path + " is not a valid Vexil shader");
    return true;
}

// A level's baked occlusion data, as tools/OcclusionDataWriter wrote it (the
// build bakes each Content/Occlusion description): refused here unless the
// player's occlusion kit reads it, so a level never ships data it would drop.
bool Build::ImportOcclusion(Import& in)
{
    std::string bytes;
    if (!in.ReadFile(bytes, true))
        return false;
    // Loaded only as a test: the structure is freed again before anything is stored, and the
    // settings get the file's bytes just as they were read.
    Umbra::OcclusionData* data = Umbra::OcclusionLoadData(bytes.data(), bytes.size());
    if (data == nullptr)
        return in.Fail("occlusion",
                       in.path + " is not occlusion data: its header, counts or size do not match");
    const int problem = Umbra::OcclusionCheckData(data);
    Umbra::OcclusionFreeData(data);
    if (problem != 0)
        return in.Fail("occlusion", in.path + " is occlusion data of a format the player no longer reads");
    static_cast<SceneSettings*>(in.source.object)
        ->SetOcclusionBytes(std::vector<uint8_t>(bytes.begin(), bytes.end()));
    return true;
}

// A terrain's heights from a 16-bit greyscale PNG of 16 * 2^levels + 1
// samples a side (the top row is the far edge, +z), spread over
// "size" (x, height, z world units); patch errors and ranges computed.
bool Build::ImportHeightmap(Import& in)
{
    SourceObject& source = in.source;
    const json& entry = in.entry;
    const json& heightmap = entry["heightmap"];
    if (!heightmap.is_object() || !heightmap.contains("png") || !heightmap["png"].is_string() ||
        !heightmap.contains("size") || !heightmap["size"].is_array() || heightmap["size"].size() != 3)
        return in.Fail("heightmap", "expected {\"png\": path, \"size\": [x, height, z]}");
    if (const char* bad = UnknownKey(heightmap, kHeightmapKeys))
        return in.Fail(std::string("heightmap.") + bad, "unknown key");
    float size[3];
    for (int i = 0; i < 3; ++i)
        if (!heightmap["size"][i].is_number() || !(heightmap["size"][i].get<double>() > 0) ||
            !(heightmap["size"][i].get<double>() < 1e7))
            return in.Fail("heightmap.size", "expected three positive numbers");
        else
            size[i] = heightmap["size"][i].get<float>();
    const std::string path = ContentPath(heightmap["png"].get<std::string>());
    std::string bytes, problem;
    if (!ReadFileToString(bytes, path))
        return in.Fail("heightmap.png", "cannot read " + path);
    int width = 0, height = 0;
    std::vector<uint16_t> grey;
    if (!ReadGrey16PNG(bytes, width, height, grey, problem))
        return in.Fail("heightmap.png", path + " " + problem);
    int levels = -1;
    // Looks for the level that gives this side: 33 is 16 * 2 + 1 and gives level 1, 4097 gives
    // level 8, and 100 fits none and leaves -1.
    for (int l = 0; l <= 8; ++l)
        if (width == (16 << l) + 1)
            levels = l;
    if (levels < 0 || height != width)
        return in.Fail("heightmap.png",
                       path + " is " + std::to_string(width) + " x " + std::to_string(height) +
                           "; a heightmap is square, 16 * 2^levels + 1 samples a side (levels 0..8)");
    std::vector<int16_t> samples(grey.size());
    for (int z = 0; z < height; ++z)
        for (int x = 0; x < width; ++x)
        {
            // Rows run down from the top while z runs up from the bottom, so the row is turned
            // round, and the samples are stored column by column. With 33 a side, x = 2 and z = 5
            // read row 27 and write index 71.
            const uint32_t v = grey[size_t(height - 1 - z) * size_t(width) + size_t(x)];
            // Scales 0..65535 to 0..32766 with rounding, so the result fits a signed 16-bit
            // number: 65535 becomes 32766 and 32768 becomes 16383. The largest product, 65535 *
            // 32766, is just below 2^31, so the unsigned 32-bit sum does not overflow.
            samples[size_t(x) * size_t(height) + size_t(z)] = int16_t((v * 32766u + 32767u) / 65535u);
        }
    auto* data = static_cast<TerrainData*>(source.object);
    // n samples have n - 1 steps between them: 33 samples over 64 units lie 2 units apart.
    const float step = float(width - 1);
    data->GetHeightmap().SetSamples(levels, samples, Vector3f(size[0] / step, size[1], size[2] / step));
    return true;
}

// Reads the vertex arrays and checks them against each other, then fills the mesh in a fixed
// order: skin, bone names, bind poses and blend shapes, then the vertices with their attributes,
// then the sub-meshes. The bounds come last, when positions and indices are both in place.
bool Build::ImportMesh(Import& in)
{
    SourceFile& file = in.file;
    SourceObject& source = in.source;
    const json& entry = in.entry;
    const json& mesh = entry["mesh"];
    auto* target = static_cast<Mesh*>(source.object);
    bool ok = mesh.is_object();
    if (const char* key = ok ? UnknownKey(mesh, kMeshKeys) : nullptr)
        return in.Fail(std::string("mesh.") + key, "unknown key of a mesh");
    // Flattens a list of number arrays of one length: [[1, 2, 3], [4, 5, 6]] with a width of 3
    // becomes six floats. A missing key leaves out empty and succeeds, which is how an optional
    // attribute differs from a wrong one.
    auto readVectors = [&](const char* key, int width, std::vector<float>& out)
    {
        out.clear();
        if (!mesh.contains(key))
            return true;
        const json& list = mesh[key];
        if (!list.is_array())
            return false;
        for (const json& item : list)
        {
            if (!item.is_array() || (int)item.size() != width)
                return false;
            for (const json& number : item)
            {
                float value = 0.0f;
                if (!FloatOf(number, value))
                    return false;
                out.push_back(value);
            }
        }
        return true;
    };
    std::vector<float> positions, normals, tangents, uv, colors;
    const char* bad = nullptr;
    if (ok && !readVectors("vertices", 3, positions))
        bad = "vertices";
    else if (ok && !readVectors("normals", 3, normals))
        bad = "normals";
    else if (ok && !readVectors("tangents", 4, tangents))
        bad = "tangents";
    else if (ok && !readVectors("uv", 2, uv))
        bad = "uv";
    else if (ok && !readVectors("colors", 4, colors))
        bad = "colors";
    if (!ok || bad != nullptr)
        return in.Fail(
            std::string("mesh") + (bad != nullptr ? std::string(".") + bad : ""),
            "expected arrays of 3 numbers (vertices, normals), 2 (uv) or 4 (tangents, colors), each within "
            "float's range");
    // Each attribute is either empty, meaning not given, or has exactly this many entries. The
    // setters below are handed bare pointers with this count, so a shorter array must not get that
    // far.
    const int count = int(positions.size() / 3);
    if (normals.size() / 3 != positions.size() / 3 && !normals.empty())
        bad = "normals";
    if (tangents.size() / 4 != positions.size() / 3 && !tangents.empty())
        bad = "tangents";
    if (uv.size() / 2 != positions.size() / 3 && !uv.empty())
        bad = "uv";
    if (colors.size() / 4 != positions.size() / 3 && !colors.empty())
        bad = "colors";
    if (bad != nullptr)
        return in.Fail(std::string("mesh.") + bad, "one entry per vertex");
    // Skin first: a skinned mesh lays its vertices out for the skinning.
    std::vector<float> skin, bindposes;
    if (!readVectors("skin", 8, skin))
        bad = "skin";
    else if (!readVectors("bindposes", 16, bindposes))
        bad = "bindposes";
    else if (!skin.empty() && skin.size() / 8 != size_t(count))
        bad = "skin";
    if (bad != nullptr)
        return in.Fail(
            std::string("mesh.") + bad,
            "expected one entry per vertex of 4 weights and 4 bone indices (skin), or 16 numbers per "
            "bind pose, column by column (bindposes)");
    // Eight numbers a vertex, four weights and then four bone indices: [0.5, 0.5, 0, 0, 2, 3, 0,
    // 0] follows bones 2 and 3 equally and needs at least four bind poses. An index is checked
    // even where its weight is 0.
    for (size_t v = 0; v < skin.size() / 8; v++)
    {
        BoneInfluence influence = {};
        for (int k = 0; k < 4; k++)
        {
            influence.weight[k] = skin[v * 8 + size_t(k)];
            const float index = skin[v * 8 + 4 + size_t(k)];
            if (index < 0 || index >= float(bindposes.size() / 16) || index != std::floor(index))
                return in.Fail("mesh.skin", "bone index " + std::to_string(index) + " names no bind pose");
            influence.boneIndex[k] = int32_t(index);
        }
        target->GetSkin().push_back(influence);
    }
    // Bones an Animator without Transforms poses: their paths below it,
    // one per bind pose, kept as the paths' name IDs.
    if (mesh.contains("bonenames"))
    {
        const json& names = mesh["bonenames"];
        bool valid = names.is_array() && names.size() == bindposes.size() / 16;
        for (size_t i = 0; valid && i < names.size(); ++i)
            valid = names[i].is_string();
        if (!valid)
            return in.Fail("mesh.bonenames", "expected one path text per bind pose");
        for (const json& name : names)
            target->GetBoneNameHashes().push_back(kinetra::ComputeNameID(name.get<std::string>().c_str()));
    }
    for (size_t b = 0; b < bindposes.size() / 16; b++)
    {
        Matrix4x4f pose;
        for (int e = 0; e < 16; e++)
            pose[e] = bindposes[b * 16 + size_t(e)];
        target->GetBindPoses().push_back(pose);
    }
    // The count is passed along because the mesh itself has not been given its vertices yet.
    if (mesh.contains("blendshapes") && !ReadBlendShapes(file, source, mesh["blendshapes"], count, *target))
        return false;
    target->SetVertices(reinterpret_cast<const Vector3f*>(positions.data()), count);
    if (!normals.empty())
        target->SetNormals(reinterpret_cast<const Vector3f*>(normals.data()), count);
    if (!tangents.empty())
        target->SetTangents(reinterpret_cast<const Vector4f*>(tangents.data()), count);
    if (!uv.empty())
        target->SetUv(0, reinterpret_cast<const Vector2f*>(uv.data()), count);
    if (!colors.empty())
    {
        std::vector<ColorRGBA32> colors32;
        for (size_t i = 0; i < colors.size(); i += 4)
        {
            // Clamped first, so that values outside 0..1 give 0 or 255 instead of wrapping round;
            // 0.5 gives 127.5 and rounds to 128.
            auto byte = [](float value)
            { return uint8_t(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f)); };
            colors32.emplace_back(byte(colors[i]), byte(colors[i + 1]), byte(colors[i + 2]),
                                  byte(colors[i + 3]));
        }
        target->SetColors32(colors32.data(), count);
    }
    json submeshes = mesh.value("submeshes", json::array());
    // "triangles" is the short form for a single sub-mesh. Wrapping it in a list lets the code
    // below treat both forms alike, and it wins when "submeshes" is given as well.
    if (mesh.contains("triangles"))
        submeshes = json::array({mesh["triangles"]});
    if (!submeshes.is_array() || submeshes.empty())
        return in.Fail("mesh.triangles", "expected an array of vertex indices");
    // Each sub-mesh's topology, by name; triangles where none is given.
    std::vector<int> topologies(submeshes.size(), kMeshTopologyTriangles);
    if (mesh.contains("topologies"))
    {
        const json& names = mesh["topologies"];
        static const std::pair<const char*, int> kTopologies[] = {
            {"triangles", kMeshTopologyTriangles}, {"strip", kMeshTopologyTriangleStrip},
            {"quads", kMeshTopologyQuads},         {"lines", kMeshTopologyLines},
            {"linestrip", kMeshTopologyLineStrip}, {"points", kMeshTopologyPoints}};
        bool valid = names.is_array() && names.size() == submeshes.size();
        for (size_t s = 0; valid && s < names.size(); s++)
        {
            // Cleared for each name and set again by a match, so the first name the table does not
            // hold ends the loop and fails the list.
            valid = false;
            for (const auto& [name, topology] : kTopologies)
                if (names[s].is_string() && names[s].get<std::string>() == name)
                {
                    topologies[s] = topology;
                    valid = true;
                }
        }
        if (!valid)
            return in.Fail("mesh.topologies",
                           "expected one of triangles, strip, quads, lines, linestrip, points per sub-mesh");
    }
    // Indices a primitive of each topology takes (0: any number).
    auto multipleOf = [](int topology)
    {
        // Strips, line strips and points give 1, which lets any length pass the remainder test
        // below and keeps that test from dividing by zero.
        switch (topology)
        {
        case kMeshTopologyTriangles:
            return 3;
        case kMeshTopologyQuads:
            return 4;
        case kMeshTopologyLines:
            return 2;
        default:
            return 1;
        }
    };
    // The sub-meshes have to exist before SetTriangles addresses them by number.
    target->SetSubMeshCount(int(submeshes.size()), false);
    for (size_t s = 0; s < submeshes.size(); s++)
    {
        std::vector<uint32_t> indices;
        bool good = submeshes[s].is_array() && submeshes[s].size() % size_t(multipleOf(topologies[s])) == 0;
        if (good)
            for (const json& index : submeshes[s])
            {
                // The JSON parser keeps a whole number without a minus sign as unsigned, so this
                // one test refuses both -1 and 1.0. Comparing in 64 bits refuses a number too
                // large for the 32-bit index before it is cut down.
                if (!index.is_number_unsigned() || index.get<uint64_t>() >= uint64_t(count))
                {
                    good = false;
                    break;
                }
                indices.push_back(index.get<uint32_t>());
            }
        if (!good || !target->SetTriangles(indices.data(), int(indices.size()), int(s), topologies[s]))
            return in.Fail(
                "mesh.triangles",
                "expected indices of existing vertices, three a triangle, four a quad, two a line");
    }
    target->RecalculateBounds();
    return true;
}

// Blend shapes: [{"name": ..., "frames": [{"weight": w, "deltas": [[index, dx, dy, dz], ...]}]}],
// frames in increasing weight.
bool Build::ReadBlendShapes(SourceFile& file, SourceObject& source, const json& list, int vertexCount,
                            Mesh& target)
{
    const auto fail = [&](const std::string& field, const std::string& message)
    {
        Fail(file, source.name, "mesh.blendshapes" + field, message);
        return false;
    };
    if (!list.is_array())
        return fail("", "expected an array of channels");
    // The lists in here are flat and shared by the channels: a channel points at a run of shapes,
    // its frames, and a shape at a run of vertices. When the first channel has two frames and the
    // second one, the second's frameIndex is 2, and shapes and fullWeights hold three entries
    // each.
    BlendShapeData& data = target.GetBlendShapes();
    for (size_t c = 0; c < list.size(); c++)
    {
        const json& channel = list[c];
        const std::string at = "[" + std::to_string(c) + "]";
        if (!channel.is_object() || !channel.contains("name") || !channel["name"].is_string() ||
            !channel.contains("frames") || !channel["frames"].is_array() || channel["frames"].empty())
            return fail(at, "expected a channel with a name and frames");
        if (const char* key = UnknownKey(channel, kBlendShapeKeys))
            return fail(at + "." + key, "unknown key of a blend-shape channel");
        MeshBlendShapeChannel record;
        record.name = channel["name"].get<std::string>();
        record.nameHash = ComputeNameCRC32(record.name.c_str());
        // The channel's run starts where the shapes end now, so this is read before the frames are
        // added.
        record.frameIndex = int32_t(data.shapes.size());
        record.frameCount = int32_t(channel["frames"].size());
        // Lies below every finite number, so the first frame may have any weight. Each later one
        // must be strictly higher: 50 after 50 is refused.
        float lastWeight = -std::numeric_limits<float>::infinity();
        for (size_t f = 0; f < channel["frames"].size(); f++)
        {
            const json& frame = channel["frames"][f];
            const std::string frameAt = at + ".frames[" + std::to_string(f) + "]";
            float weight = 0.0f;
            if (!frame.is_object() || !frame.contains("weight") || !FloatOf(frame["weight"], weight) ||
                !(weight > lastWeight) || !frame.contains("deltas") || !frame["deltas"].is_array())
                return fail(frameAt, "expected a weight above the previous frame's and deltas");
            if (const char* key = UnknownKey(frame, kBlendFrameKeys))
                return fail(frameAt + "." + key, "unknown key of a blend-shape frame");
            lastWeight = weight;
            MeshBlendShape shape;
            shape.firstVertex = uint32_t(data.vertices.size());
            for (const json& delta : frame["deltas"])
            {
                float v[4] = {};
                bool good = delta.is_array() && delta.size() == 4;
                for (size_t k = 0; good && k < 4; k++)
                    good = FloatOf(delta[k], v[k]);
                if (!good || v[0] < 0 || v[0] >= float(vertexCount) || v[0] != std::floor(v[0]))
                    return fail(frameAt + ".deltas",
                                "expected [vertex index, dx, dy, dz] of existing vertices");
                BlendShapeVertex vertex;
                vertex.index = uint32_t(v[0]);
                vertex.vertex = Vector3f(v[1], v[2], v[3]);
                data.vertices.push_back(vertex);
            }
            // What this frame added to the shared list, which is 0 when its deltas are an empty
            // array.
            shape.vertexCount = uint32_t(data.vertices.size()) - shape.firstVertex;
            data.shapes.push_back(shape);
            data.fullWeights.push_back(weight);
        }
        data.channels.push_back(record);
    }
    return true;
}

// Gives the sprite a plain quad, which MakeTightSpriteMesh may replace later. All checks come
// before the sprite is touched, and that later step relies on them, for example on "texture" being
// there.
bool Build::MakeSprite(Import& in)
{
    SourceObject& source = in.source;
    const json& sprite = in.entry["sprite"];
    if (!sprite.is_object())
        return in.Fail("sprite", "expected {\"texture\": ..., \"rect\": [x, y, width, height]}");
    if (const char* key = UnknownKey(sprite, kSpriteKeys))
        return in.Fail(std::string("sprite.") + key, "unknown key of a sprite");
    const json rect = sprite.value("rect", json());
    float values[4] = {};
    bool good = rect.is_array() && rect.size() == 4;
    // x and y may be zero or negative, but width and height must be above zero. good is tested
    // first, so a value that is not an array of four is not indexed.
    for (size_t i = 0; good && i < 4; i++)
        good = FloatOf(rect[i], values[i]) && (i < 2 || values[i] > 0.0f);
    if (!good)
        return in.Fail("sprite.rect",
                       "expected [x, y, width, height] with a positive size, within float's range");
    float pixelsToUnits = 100.0f;
    if (sprite.contains("pixelsToUnits") &&
        (!FloatOf(sprite["pixelsToUnits"], pixelsToUnits) || pixelsToUnits <= 0.0f))
        return in.Fail("sprite.pixelsToUnits", "expected a positive number within float's range");
    if (!sprite.contains("texture"))
        return in.Fail("sprite.texture", "the atlas texture is missing");
    if (sprite.contains("meshType") && sprite["meshType"] != "tight" && sprite["meshType"] != "fullRect")
        return in.Fail("sprite.meshType",
                       "expected \"tight\" or \"fullRect\", got " + sprite["meshType"].dump());
    // The texture is added inside m_RD at the end, and indexing a JSON string, number or array by
    // a key would throw there.
    if (source.fields.contains("m_RD") && !source.fields["m_RD"].is_object())
        return in.Fail("m_RD", "a sprite made from \"sprite\" takes its render data as a JSON object");
    const float x = values[0], y = values[1];
    const float width = values[2], height = values[3];
    // A quad around the rectangle's centre; its UVs follow from the
    // positions through the UV transform, so the atlas may change size.
    auto* target = static_cast<Sprite*>(source.object);
    target->SetRect(Rectf(x, y, width, height));
    target->SetPixelsToUnits(pixelsToUnits);
    SpriteRenderData& data = target->GetRenderDataForWriting();
    // Half the size in world units: 64 pixels at 100 pixels a unit give 0.32, so the quad runs
    // from -0.32 to 0.32.
    const float halfWidth = width * 0.5f / pixelsToUnits, halfHeight = height * 0.5f / pixelsToUnits;
    data.vertices = {{Vector3f(-halfWidth, -halfHeight, 0), Vector2f(0, 0)},
                     {Vector3f(halfWidth, -halfHeight, 0), Vector2f(0, 0)},
                     {Vector3f(halfWidth, halfHeight, 0), Vector2f(0, 0)},
                     {Vector3f(-halfWidth, halfHeight, 0), Vector2f(0, 0)}};
    // Two triangles on either side of the diagonal from corner 0 to corner 2, both clockwise when
    // x points right and y up.
    data.indices = {0, 2, 1, 0, 3, 2};
    data.textureRect = Rectf(x, y, width, height);
    data.settingsRaw = kSpriteUVFromTransform;
    // A scale and an offset for each axis that take a position back to atlas pixels. With x = 10,
    // a width of 64 and 100 pixels a unit, the left edge gives -0.32 * 100 + 42 = 10 and the right
    // edge 74.
    data.uvTransform = Vector4f(pixelsToUnits, x + width * 0.5f, pixelsToUnits, y + height * 0.5f);
    // The texture is a reference like any other field.
    source.fields["m_RD"]["texture"] = sprite["texture"];
    return true;
}

// Answers null for a reference it cannot follow and reports nothing, because EmitReference meets
// the same reference later and words the error. A plain string is looked up in the given file.
// JSON of another shape leaves the name empty, and no object has an empty name.
SourceObject* Build::FindReferenced(SourceFile& file, const json& reference)
{
    SourceFile* target = &file;
    std::string name;
    if (reference.is_string())
        name = reference.get<std::string>();
    else if (reference.is_object() && reference.contains("object") && reference["object"].is_string())
    {
        name = reference["object"].get<std::string>();
        if (reference.contains("file"))
        {
            target = nullptr;
            for (const auto& other : m_Files)
                if (reference["file"].is_string() && other->fileName == reference["file"].get<std::string>())
                    target = other.get();
        }
    }
    if (target == nullptr)
        return nullptr;
    auto found = target->byName.find(name);
    return found == target->byName.end() ? nullptr : &target->objects[found->second];
}

// A tight sprite draws only the opaque part of its rectangle: the outlines
// of the pixels with any alpha, simplified and triangulated, so that the
// transparent corners cost no fill. Where no outline comes out (a region
// too small, or with nothing opaque) the rectangle's quad stays.
void Build::MakeTightSpriteMesh(SourceFile& file, SourceObject& source)
{
    const json& sprite = source.description["sprite"];
    // Tight is what a sprite gets when the source does not choose; "fullRect" keeps the quad
    // MakeSprite made.
    if (sprite.value("meshType", std::string("tight")) != "tight")
        return;
    // A wrong reference is reported when the fields are written.
    SourceObject* referenced = FindReferenced(file, sprite["texture"]);
    auto* texture = referenced != nullptr ? ObjectCast<Texture2D>(referenced->object) : nullptr;
    if (texture == nullptr)
        return;
    auto* target = static_cast<Sprite*>(source.object);
    std::vector<SpriteVertex> vertices;
    std::vector<uint16_t> indices;
    const uint8_t anyAlpha = 0;
    const uint32_t keepHoles = 1;
    const int costRemoval = 1;
    const float automaticDetail = -1.0f;
    Sprite::GenerateOutlineMesh(PPtr<Texture2D>(texture), target->GetRect(), Vector2f(0, 0), anyAlpha,
                                keepHoles, int(target->GetExtrude()), costRemoval, nullptr,
                                target->GetPixelsToUnits(), automaticDetail, &vertices, &indices, nullptr,
                                nullptr);
    if (indices.empty() || vertices.empty())
        return;
    // Only the geometry is replaced. The texture rectangle, UV transform and settings from
    // MakeSprite stay in force for the new vertices.
    SpriteRenderData& data = target->GetRenderDataForWriting();
    data.vertices = std::move(vertices);
    data.indices = std::move(indices);
}

// Writes one plain value. The default's bytes are loaded first and go out unchanged when no value
// is given. A refused value still puts out size bytes, which keeps the stream in step with the
// tree while the error waits in problems.
void Build::EmitLeaf(EmitContext& context, const TypeTree& node, const json* value, Cursor* defaults,
                     const std::string& path)
{
    const size_t size = node.m_ByteSize > 0 ? size_t(node.m_ByteSize) : 0;
    uint8_t bytes[8] = {};
    if (defaults != nullptr)
        defaults->Read(bytes, std::min<size_t>(size, 8));
    if (value != nullptr)
    {
        const std::string& type = node.m_Type;
        // A wrong value is reported; the build fails with it.
        auto wrong = [&](const std::string& expected)
        {
            context.problems.push_back(path + "\t" + "wrong type: expected " + expected + " for " + type +
                                       ", got " + value->dump());
            context.out.insert(context.out.end(), bytes, bytes + size);
        };
        if (type == "float" || type == "double")
        {
            if (!value->is_number())
                return wrong("a number");
            if (type == "float")
            {
                float number = 0.0f;
                if (!FloatOf(*value, number))
                {
                    context.problems.push_back(path + "\t" + "out of range: " + value->dump() +
                                               " does not fit a float");
                    context.out.insert(context.out.end(), bytes, bytes + size);
                    return;
                }
                std::memcpy(bytes, &number, 4);
            }
            else
            {
                const double number = value->get<double>();
                std::memcpy(bytes, &number, 8);
            }
        }
        else if (type == "bool")
        {
            if (!value->is_boolean())
                return wrong("true or false");
            bytes[0] = value->get<bool>() ? 1 : 0;
        }
        else if (size == 1 && value->is_boolean() && (type == "UInt8" || (node.m_MetaFlag & kTreatAsBoolean)))
        {
            // Script booleans are stored as bytes.
            bytes[0] = value->get<bool>() ? 1 : 0;
        }
        else if (size == 1 || size == 2 || size == 4 || size == 8)
        {
            // Signedness is read from the type's name: "unsigned int" and "UInt16" count as
            // unsigned, while "int" and "SInt64" are signed.
            const bool isUnsigned = type.find("unsigned") != std::string::npos || type.rfind("UInt", 0) == 0;
            bool fits = value->is_number_integer();
            if (fits && isUnsigned)
            {
                // One byte gives a limit of 255, two bytes 65535. Eight bytes have a case of their
                // own because shifting a 64-bit number by 64 is undefined.
                const uint64_t limit = size == 8 ? UINT64_MAX : (uint64_t(1) << (size * 8)) - 1;
                fits = value->is_number_unsigned() && value->get<uint64_t>() <= limit;
                const uint64_t number = fits ? value->get<uint64_t>() : 0;
                // Copies the first size bytes of the 64-bit number, which are its low ones on a
                // little-endian machine.
                std::memcpy(bytes, &number, size);
            }
            else if (fits)
            {
                const int64_t number = value->get<int64_t>();
                const int64_t low = size == 8 ? INT64_MIN : -(int64_t(1) << (size * 8 - 1));
                const int64_t high = size == 8 ? INT64_MAX : (int64_t(1) << (size * 8 - 1)) - 1;
                // For two bytes the range is -32768 to 32767. A number above INT64_MAX is tested
                // in its unsigned form, because as a signed one it would come out negative and
                // could pass the range test.
                fits = !(value->is_number_unsigned() && value->get<uint64_t>() > uint64_t(INT64_MAX)) &&
                       number >= low && number <= high;
                std::memcpy(bytes, &number, size);
            }
            if (!fits)
                return wrong("an integer of " + std::to_string(size * 8) + " bits");
        }
        else
        {
            context.problems.push_back(path + "\t" + "values of type " + type + " cannot be given");
        }
    }
    context.out.insert(context.out.end(), bytes, bytes + size);
}

void Build::EmitString(EmitContext& context, const TypeTree& node, const json* value, Cursor* defaults,
                       const std::string& path)
{
    std::string text;
    int32_t length = 0;
    // The default text is read even when the source replaces it, to move the cursor past it. A
    // length that is zero, negative or larger than what is left gives an empty text and moves the
    // cursor no further than the length itself.
    if (defaults != nullptr && defaults->Read(&length, 4) && length > 0 &&
        size_t(length) <= defaults->size - defaults->position)
    {
        text.assign(reinterpret_cast<const char*>(defaults->data + defaults->position), size_t(length));
        defaults->position += size_t(length);
    }
    if (value != nullptr)
    {
        if (value->is_string())
            text = value->get<std::string>();
        else
            context.problems.push_back(path + "\t" + "wrong type: expected a string, got " + value->dump());
    }
    // Length, bytes, then padding if the character array asks for it: "Box" in an aligned stream
    // takes 4 + 3 + 1 bytes. The flag sits on the string's inner array, which Emit does not visit,
    // so the padding is done here.
    length = int32_t(text.size());
    const uint8_t* raw = reinterpret_cast<const uint8_t*>(&length);
    context.out.insert(context.out.end(), raw, raw + 4);
    context.out.insert(context.out.end(), text.begin(), text.end());
    const TypeTree& array = node.m_Children.front();
    if (array.m_MetaFlag & kAlignAfter)
    {
        AlignOut(context.out);
        if (defaults != nullptr)
            defaults->Align();
    }
}

// Writes a reference as two integers, eight bytes. The first is the instance ID of the live object
// and not a position in a file, because these bytes are read back into the running engine; the
// second stays 0 when a source names the object.
void Build::EmitReference(EmitContext& context, const TypeTree& node, const json* value, Cursor* defaults,
                          const std::string& path)
{
    int32_t pair[2] = {0, 0};
    if (defaults != nullptr)
        defaults->Read(pair, 8);
    if (value != nullptr)
    {
        // A source that gives null therefore clears the reference and zeros go out, while a source
        // that gives nothing keeps the default pair.
        pair[0] = pair[1] = 0;
        const SourceFile* target = context.file;
        std::string name;
        if (value->is_string())
            name = value->get<std::string>();
        else if (value->is_object() && value->contains("object") && (*value)["object"].is_string())
        {
            name = (*value)["object"].get<std::string>();
            if (value->contains("file"))
            {
                target = nullptr;
                const json& fileName = (*value)["file"];
                for (const auto& file : m_Files)
                    if (fileName.is_string() && file->fileName == fileName.get<std::string>())
                        target = file.get();
                if (target == nullptr)
                {
                    context.problems.push_back(path + "\t" + "dangling reference: no data file " +
                                               fileName.dump() + " is built");
                    value = nullptr;
                }
            }
        }
        else if (!value->is_null())
        {
            context.problems.push_back(path + "\t" +
                                       "wrong type: expected a reference (an object's name, or "
                                       "{\"file\": ..., \"object\": ...}), got " +
                                       value->dump());
            value = nullptr;
        }
        if (value != nullptr && !value->is_null())
        {
            auto found = target->byName.find(name);
            if (found == target->byName.end())
                context.problems.push_back(path + "\t" + "dangling reference: no object named " +
                                           Quote(name) + " in " + target->fileName);
            else
            {
                const SourceObject& referenced = target->objects[found->second];
                // "PPtr<Class>", or "PPtr<$Class>" in a script's fields (an
                // engine class or a script class): the referenced object
                // must be one.
                std::string wanted = node.m_Type.substr(5, node.m_Type.size() - 6);
                // The cut above removes "PPtr<" and ">": "PPtr<Texture2D>" has 15 characters, and
                // the 9 from position 5 are "Texture2D". The "$" of a script's field goes here, so
                // "PPtr<$Door>" asks for "Door".
                if (!wanted.empty() && wanted[0] == '$')
                    wanted.erase(0, 1);
                // An engine class of this name comes first. Only when there is none and the type
                // carried a "$" is the name taken for a script class.
                const int32_t wantedID = Object::StringToClassID(wanted);
                const bool scriptClass = wantedID == -1 && node.m_Type.rfind("PPtr<$", 0) == 0;
                if (referenced.object == nullptr)
                    ; // its own error is reported
                else if (scriptClass && !HasScriptClass(*referenced.object, wanted))
                    context.problems.push_back(path + "\t" + "wrong type: " + Quote(name) + " is a " +
                                               referenced.className + ", not a script of class " + wanted);
                else if (wantedID != -1 && !referenced.object->IsDerivedFrom(wantedID))
                    context.problems.push_back(path + "\t" + "wrong type: " + Quote(name) + " is a " +
                                               referenced.className + ", not a " + wanted);
                else if (target != context.file && target->assetBundle)
                    context.problems.push_back(
                        path + "\t" + "wrong file: " + Quote(name) + " is in the asset bundle " +
                        target->fileName +
                        ", whose objects scripts reach through the bundle, not by reference");
                else
                {
                    pair[0] = referenced.object->GetInstanceID();
                    if (target != context.file)
                        context.file->externalReferences.insert(pair[0]);
                }
            }
        }
    }
    const uint8_t* raw = reinterpret_cast<const uint8_t*>(pair);
    context.out.insert(context.out.end(), raw, raw + 8);
}

void Build::EmitArray(EmitContext& context, const TypeTree& node, const json* value, Cursor* defaults,
                      const std::string& path)
{
    // The last child describes one element. The count is written by this function as four bytes
    // and not emitted as a child.
    const TypeTree& element = node.m_Children.back();
    int32_t count = 0;
    if (defaults != nullptr && !defaults->Read(&count, 4))
        count = 0;
    if (value != nullptr && !value->is_array())
    {
        context.problems.push_back(path + "\t" + "wrong type: expected an array, got " + value->dump());
        value = nullptr;
    }
    if (value == nullptr)
    {
        // Keep the defaults' elements.
        const size_t countAt = context.out.size();
        // Holds the place of the count until the loop is over. The place is kept as an index,
        // since the vector may move as it grows, and the elements are counted as they go out
        // because the defaults can end before their stated count.
        context.out.insert(context.out.end(), 4, 0);
        int32_t kept = 0;
        for (int32_t i = 0; i < count && defaults != nullptr && defaults->position < defaults->size;
             i++, kept++)
            Emit(context, element, nullptr, defaults, path + "[" + std::to_string(i) + "]");
        std::memcpy(context.out.data() + countAt, &kept, 4);
        return;
    }
    // The source replaces the elements; skip the defaults' ones.
    std::vector<uint8_t> saved;
    // Elements can differ in length, so they are walked to move the cursor past them. What they
    // emit goes into a scratch vector that the second swap leaves behind, and problems met on the
    // way are cut off again.
    saved.swap(context.out);
    const size_t problems = context.problems.size();
    for (int32_t i = 0; i < count && defaults != nullptr && defaults->position < defaults->size; i++)
        Emit(context, element, nullptr, defaults, path);
    context.problems.resize(problems);
    saved.swap(context.out);
    const int32_t given = int32_t(value->size());
    const uint8_t* raw = reinterpret_cast<const uint8_t*>(&given);
    context.out.insert(context.out.end(), raw, raw + 4);
    // No defaults are handed on, since the old elements need not correspond to the new ones. A
    // field left out of an element therefore becomes zero or empty and does not take a class
    // default.
    for (size_t i = 0; i < value->size(); i++)
        Emit(context, element, &(*value)[i], nullptr, path + "[" + std::to_string(i) + "]");
}

void Build::Emit(EmitContext& context, const TypeTree& node, const json* value, Cursor* defaults,
                 const std::string& path)
{
    // The order of these tests matters: strings and references have children too, and without
    // their own tests they would be emitted as plain structures. What is left after them is a
    // structure, whose value is first brought into object form and then shared out among the
    // children by name.
    if (node.m_IsArray)
        return EmitArray(context, node, value, defaults, path);
    // A class without fields of its own is an empty object, not a value.
    const bool emptyObject = node.m_Father == nullptr && node.m_ByteSize <= 0;
    if (node.m_Children.empty() && !emptyObject)
        return EmitLeaf(context, node, value, defaults, path);
    if (node.m_Type == "string" && node.m_Children.size() == 1 && node.m_Children.front().m_IsArray)
        return EmitString(context, node, value, defaults, path);
    if (node.m_Type.rfind("PPtr<", 0) == 0 && node.m_Children.size() == 2)
        return EmitReference(context, node, value, defaults, path);
    json converted;
    if (value != nullptr && !value->is_object())
    {
        if (node.m_Children.size() == 1)
        {
            // A vector or map given as its elements, a wrapped value (a
            // property name) as the value.
            converted = json::object({{node.m_Children.front().m_Name, *value}});
        }
        else if (value->is_array() && value->size() == node.m_Children.size())
        {
            // Small values (vectors, colours, quaternions) given in field order.
            converted = json::object();
            // With children x, y and z, [1, 2, 3] becomes {"x": 1, "y": 2, "z": 3}. The sizes have
            // to agree: two numbers for three fields are reported as an error.
            size_t i = 0;
            for (const TypeTree& child : node.m_Children)
                converted[child.m_Name] = (*value)[i++];
        }
        else
        {
            context.problems.push_back(path + "\t" + "wrong type: expected a JSON object for " + node.m_Type +
                                       ", got " + value->dump());
            value = nullptr;
        }
        if (!converted.is_null())
            value = &converted;
    }
    else if (value != nullptr && node.m_Type == "map" && node.m_Children.size() == 1 &&
             node.m_Children.front().m_IsArray && !value->contains("Array"))
    {
        // A map with string keys given as a JSON object.
        json pairs = json::array();
        // {"speed": 2} becomes a list with one pair, first "speed" and second 2, under the key
        // "Array". An object that already has that key is taken as the written-out form.
        for (auto item = value->begin(); item != value->end(); ++item)
            pairs.push_back({{"first", item.key()}, {"second", item.value()}});
        converted = json::object({{"Array", pairs}});
        value = &converted;
    }
    if (value != nullptr)
        for (auto item = value->begin(); item != value->end(); ++item)
        {
            // An unknown field is noted and the known ones are still emitted. The fields of a
            // script that is not set yet turn up here as well; ApplyFields drops those notes when
            // the tree then grows.
            bool known = false;
            for (const TypeTree& child : node.m_Children)
                known = known || child.m_Name == item.key();
            if (!known)
                context.problems.push_back((path.empty() ? item.key() : path + "." + item.key()) + "\t" +
                                           "unknown field of " + node.m_Type);
        }
    for (const TypeTree& child : node.m_Children)
    {
        const json* childValue = nullptr;
        if (value != nullptr)
        {
            auto found = value->find(child.m_Name);
            if (found != value->end())
                childValue = &*found;
        }
        Emit(context, child, childValue, defaults, path.empty() ? child.m_Name : path + "." + child.m_Name);
        // The flag belongs to the child, so the padding follows it. Output and defaults are padded
        // together, or they would drift apart from the next field on.
        if (child.m_MetaFlag & kAlignAfter)
        {
            AlignOut(context.out);
            if (defaults != nullptr)
                defaults->Align();
        }
    }
}

// Counts the root as well. ApplyFields compares two of these counts to see whether reading an
// object changed the fields it has.
size_t CountNodes(const TypeTree& tree)
{
    size_t count = 1;
    for (const TypeTree& child : tree.m_Children)
        count += CountNodes(child);
    return count;
}

// Serializes into the writer's memory blocks and then copies them into one flat vector, because
// Cursor walks contiguous bytes. CompleteWriting comes before the size is asked for, so that the
// size covers the whole stream.
std::vector<uint8_t> WriteToBytes(Object& object)
{
    BlockMemoryCacheWriter writer(kMemBaseObjectId);
    StreamWriteTransfer transfer(kNoTransferInstructionFlags);
    transfer.SetupWrite(writer);
    object.VirtualWrite(transfer);
    transfer.CompleteWriting();
    std::vector<uint8_t> bytes(writer.GetFileSize());
    MemoryCacherReadBlocks reader(writer.GetBlocks(), (int32_t)writer.GetFileSize(), writer.GetCacheSize());
    if (!bytes.empty())
        ReadFileCache(reader, bytes.data(), 0, bytes.size());
    return bytes;
}

// True when the read took exactly the bytes. Zeros follow them: a read that
// brings more fields than the bytes were built for (a newly set script's)
// reads those as empty values instead of running off the end.
bool ReadFromBytes(Object& object, std::vector<uint8_t> bytes)
{
    // bytes is the function's own copy, so the padding does not reach the caller's. The size
    // without the padding is kept because the read counts as exact only if it ends there and not
    // somewhere in the zeros.
    const size_t size = bytes.size();
    bytes.resize(size + 65536, 0);
    uint8_t* block = bytes.data();
    MemoryCacherReadBlocks reader(&block, (int32_t)bytes.size(), bytes.size());
    StreamReadTransfer transfer(kNoTransferInstructionFlags);
    transfer.SetupRead(reader, 0, bytes.size());
    object.VirtualRead(transfer);
    const size_t end = transfer.EndRead();
    return !transfer.GetCachedReader().HasFailed() && end == size;
}

// Lays fields over the object: its present state is serialized, Emit replaces what the source
// gives, and the object reads the result back. Fields the source leaves out thus keep what the
// importer or the constructor set. The argument is a copy because a name may be added to it.
bool Build::ApplyFields(SourceFile& file, SourceObject& source, json fields)
{
    // The key names the object unless the source names it otherwise.
    TypeTree tree;
    BuildObjectTypeTree(*source.object, tree);
    // For "ttf" and "fontTexture" the name was already handed to the function that made the
    // object.
    if (!fields.contains("m_Name") && FindTypeTreeNodeByPath(tree, "m_Name") != nullptr &&
        !source.description.contains("ttf") && !source.description.contains("fontTexture"))
        fields["m_Name"] = source.name;
    // A mesh's compression decides what its stream holds (the packed form
    // instead of the plain one): set first, so the stream the fields patch
    // already carries the packed vertices and indices.
    if (auto* mesh = ObjectCast<Mesh>(source.object); mesh != nullptr && fields.contains("m_MeshCompression"))
    {
        const json& level = fields["m_MeshCompression"];
        if (level.is_number_unsigned() && level.get<uint64_t>() <= 3)
            mesh->SetMeshCompression(uint8_t(level.get<uint64_t>()));
    }
    // A field may decide which fields follow (a script behaviour's script
    // brings the script's own fields): apply until the tree stays the same.
    for (int round = 0; round < 4; round++)
    {
        // Take {"m_Script": S, "speed": 2} on a behaviour without a script. In the first round
        // speed is unknown, and the read sets the script, which adds nodes to the tree. In the
        // second the object's own stream includes the script's fields, speed is replaced, the tree
        // stays the same and the loop ends.
        std::vector<uint8_t> defaults = WriteToBytes(*source.object);
        Cursor cursor{defaults.data(), defaults.size(), 0};
        EmitContext context{&file, &source, {}, {}};
        Emit(context, tree, &fields, &cursor, "");
        LoggedErrors logged;
        const bool read = ReadFromBytes(*source.object, context.out);
        const std::vector<std::string> loggedErrors = logged.Take();
        TypeTree after;
        BuildObjectTypeTree(*source.object, after);
        // Asked before read is looked at, because in a round that brings new fields the read runs
        // into the zeros and gives false without anything being wrong. That round's problems are
        // dropped too; the next round finds the real ones again.
        if (CountNodes(after) == CountNodes(tree))
        {
            if (!read)
            {
                Fail(file, source.name, "", "the class's transfer did not read the fields back");
                return false;
            }
            for (const std::string& problem : context.problems)
            {
                const size_t tab = problem.find('\t');
                Fail(file, source.name, problem.substr(0, tab), problem.substr(tab + 1));
            }
            // What the class refused while reading is what would be missing
            // from the written file.
            return FailLogged(file, source, loggedErrors) && context.problems.empty();
        }
        tree = after;
        // The read that set the script filled the script's fields from the
        // zeros after the bytes: start its instance again from its
        // constructor, whose values are the defaults of the next round.
        if (auto* behaviour = ObjectCast<ScriptBehaviour>(source.object))
        {
            // Without its script for a moment: its warning says nothing here.
            // The redirect in place (a test's capture, say) is put back after.
            const LogRedirectCallback redirect = GetLogRedirectCallback();
            SetLogRedirectCallback([](int, const char*, va_list) { return 0; });
            const PPtr<ScriptAsset> script = behaviour->GetScript();
            behaviour->SetScript(PPtr<ScriptAsset>());
            SetLogRedirectCallback(redirect);
            behaviour->SetScript(script);
        }
    }
    Fail(file, source.name, "", "the class's fields keep changing while they are set");
    return false;
}

// True when nothing was logged. Otherwise each message becomes an error on the field it names, or
// on the object as a whole when it names none.
bool Build::FailLogged(const SourceFile& file, const SourceObject& source,
                       const std::vector<std::string>& logged)
{
    if (logged.empty())
        return true;
    TypeTree tree;
    BuildObjectTypeTree(*source.object, tree);
    for (const std::string& message : logged)
        Fail(file, source.name, FieldNamedIn(message, tree), message);
    return false;
}

// The player repairs a hierarchy that loops or whose two sides disagree, and
// complains at every load: the build refuses it instead, naming both objects.
void Build::CheckTransformHierarchy()
{
    std::map<const Object*, const SourceObject*> sources;
    for (auto& file : m_Files)
        for (const SourceObject& object : file->objects)
            sources[object.object] = &object;
    auto nameOf = [&](const Object* object)
    {
        // An object that is not in the map, a null father among them, reads as null in the
        // message.
        auto found = sources.find(object);
        return found != sources.end() ? Quote(found->second->name) : std::string("null");
    };
    for (auto& file : m_Files)
        for (const SourceObject& source : file->objects)
        {
            auto* transform = ObjectCast<Transform>(source.object);
            if (transform == nullptr)
                continue;
            // The fathers upwards: meeting this transform again closes a
            // loop (reported at each of its members).
            Transform* father = transform->GetParent();
            std::set<Transform*> passed;
            // The set ends the walk when it enters a loop that this transform is not part of. With
            // A under B, and B and C each other's father, the walk from A meets B, C and B again
            // and stops without an error; B and C report the loop themselves.
            for (Transform* above = father; above != nullptr && passed.insert(above).second;
                 above = above->GetParent())
                if (above == transform)
                {
                    Fail(*file, source.name, "m_Father",
                         father == transform ? "a transform cannot be its own father"
                                             : "the hierarchy loops: its father " + nameOf(father) +
                                                   " descends from " + nameOf(transform));
                    break;
                }
            // The children name this transform as their father, each once.
            std::set<Transform*> listed;
            for (int i = 0; i < transform->GetChildrenCount(); i++)
            {
                Transform* child = transform->GetChild(i);
                if (child == nullptr)
                    continue; // an unresolved reference is reported already
                const std::string field = "m_Children.Array[" + std::to_string(i) + "]";
                // A repeated child is reported as repeated and its father is not compared again,
                // so an entry gives at most one error.
                if (!listed.insert(child).second)
                    Fail(*file, source.name, field, nameOf(child) + " is listed twice");
                else if (child->GetParent() != transform)
                    Fail(*file, source.name, field,
                         nameOf(child) + " is listed as a child, but its m_Father is " +
                             nameOf(child->GetParent()));
            }
        }
}

// The player gives an occlusion object whose row of the renderer table is
// missing or empty a placeholder, and culls nothing for it, without a word:
// the build names the row instead (and a gate's row of the portal table).
void Build::CheckOcclusionTables()
{
    for (auto& file : m_Files)
        for (const SourceObject& source : file->objects)
        {
            auto* settings = ObjectCast<SceneSettings>(source.object);
            const Umbra::OcclusionData* data = settings != nullptr ? settings->GetOcclusionData() : nullptr;
            if (data == nullptr)
                continue;
            const std::vector<LazyObjectPtr>& rows = settings->GetObjects();
            for (int i = 0; i < Umbra::OcclusionObjectCount(data); ++i)
            {
                const int user = Umbra::OcclusionObjectUserIndex(data, i);
                // The row number comes from the baked data and the table from the source's fields,
                // so the two can disagree. A negative or too large number is reported here before
                // it could be used as an index.
                if (user < 0 || size_t(user) >= rows.size())
                    Fail(*file, source.name, "m_PVSObjectsArray",
                         "the occlusion data's object " + std::to_string(i) + " is row " +
                             std::to_string(user) + ", but the table has " + std::to_string(rows.size()) +
                             " rows");
                else if (rows[size_t(user)].GetInstanceID() == 0)
                    Fail(*file, source.name, "m_PVSObjectsArray.Array[" + std::to_string(user) + "]",
                         "the occlusion data's object " + std::to_string(i) +
                             " is this row, which names no renderer");
            }
            const std::vector<LazyObjectPtr>& portals = settings->GetPortals();
            for (int g = 0; g < Umbra::OcclusionGateCount(data); ++g)
            {
                // Gate indices run on after the renderer rows: with 40 of those, index 42 is
                // portal row 2. The subtraction is done in signed 64 bits, so an index below 40
                // comes out negative and is caught instead of wrapping to a huge row.
                const int64_t row = int64_t(Umbra::OcclusionGateUserIndex(data, g)) - int64_t(rows.size());
                if (row < 0 || row >= int64_t(portals.size()) || portals[size_t(row)].GetInstanceID() == 0)
                    Fail(*file, source.name, "m_PVSPortalsArray",
                         "the occlusion data's gate " + std::to_string(g) + " is row " + std::to_string(row) +
                             " of the portals (its index less the renderer rows), which names no portal");
            }
        }
}

bool Build::WriteFile(SourceFile& file)
{
    SerializedFileWriterOptions options;
    // A bundle's file is read from the archive's memory, with no resource
    // images beside it.
    options.resourceImages = !file.assetBundle;
    SerializedFileWriter writer(options);
    std::map<InstanceID, std::pair<const SourceFile*, int32_t>> everywhere;
    for (const auto& other : m_Files)
        for (const SourceObject& object : other->objects)
            if (object.object != nullptr)
                everywhere[object.object->GetInstanceID()] = {other.get(), object.localIdentifier};
    for (InstanceID id : file.externalReferences)
    {
        // EmitReference recorded only objects of this build's files, and the map above covers all
        // of those, so the entry is there.
        const auto& target = everywhere[id];
        writer.MapExternalObject(id, target.first->referencePath, target.second);
    }
    std::vector<const SourceObject*> ordered;
    for (const SourceObject& object : file.objects)
        ordered.push_back(&object);
    // Objects are added by rising identifier whatever their order in the source, and a bundle's
    // preload table follows the same order.
    std::sort(ordered.begin(), ordered.end(),
              [](const SourceObject* a, const SourceObject* b)
              { return a->localIdentifier < b->localIdentifier; });
    for (const SourceObject* object : ordered)
        writer.AddObject(object->object, object->localIdentifier);
    const std::string path = JoinPath(m_Options.outputFolder, file.fileName);
    if (file.assetBundle)
        return WriteAssetBundle(file, writer, ordered, path);
    if (!writer.WriteToFile(path))
    {
        Fail(file, "", "", "cannot write " + path);
        return false;
    }
    return true;
}

// Adds the index object at identifier 1, which ParseSource kept free, writes the serialized file
// to memory and wraps it in the archive. The main asset is looked up first, so a wrong name ends
// the call before anything is made.
bool Build::WriteAssetBundle(SourceFile& file, SerializedFileWriter& writer,
                             const std::vector<const SourceObject*>& ordered, const std::string& path)
{
    const SourceObject* main = nullptr;
    if (!file.mainAsset.empty())
    {
        auto found = file.byName.find(file.mainAsset);
        if (found == file.byName.end())
        {
            Fail(file, "", "assetBundle.mainAsset",
                 "no object named " + Quote(file.mainAsset) + " in this file");
            return false;
        }
        main = &file.objects[found->second];
    }
    // The index: every object by its name (the bundle looks names up in
    // lower case), each loading the whole file's objects with it, which are
    // few; components go with their game objects.
    AssetBundle* bundle = Object::Produce<AssetBundle>(kMemBaseObjectId);
    bundle->SetName(file.fileName.c_str());
    for (const SourceObject* object : ordered)
        bundle->m_PreloadTable.push_back(PPtr<Object>(object->object));
    AssetBundle::AssetInfo all;
    // With five objects in the file, each asset's preload size is five. The loop below changes
    // only which asset the record names.
    all.preloadSize = int32_t(ordered.size());
    for (const SourceObject* object : ordered)
    {
        if (object->object->IsDerivedFrom<Velmo::Component>())
            continue;
        std::string name = object->name;
        // Passed as unsigned char because tolower is not defined for the negative values a plain
        // char can have.
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return char(std::tolower(c)); });
        all.asset = PPtr<Object>(object->object);
        bundle->AddAsset(name, all);
    }
    if (main != nullptr)
    {
        // Copied for its preload range. The asset in it is whichever the loop handled last, so the
        // next line replaces it.
        bundle->m_MainAsset = all;
        bundle->m_MainAsset.asset = PPtr<Object>(main->object);
    }
    writer.AddObject(bundle, 1);
    WebStreamArchiveFile archived;
    // The player opens an archive as a bundle by its first file's name.
    archived.name = "CAB-" + file.fileName;
    // Writing still needs the index object, so it is deleted right after this, whatever the
    // outcome. It is not in m_Files, so the destructor would not delete it.
    const bool written = writer.WriteToMemory(archived.data);
    Object::Delete(bundle);
    WebStreamWriterOptions options;
    options.compressed = !file.stored;
    const std::vector<uint8_t> archive =
        written ? WriteWebStreamArchive({archived}, options) : std::vector<uint8_t>();
    // A failed serialization leaves the archive empty, so this one test covers serializing,
    // archiving and saving, and they share one error.
    if (archive.empty() || !WriteBytesToFile(archive.data(), archive.size(), path))
    {
        Fail(file, "", "", "cannot write " + path);
        return false;
    }
    return true;
}

// Takes the build through its stages. Before writing, a stage goes through all its files and
// objects, so one run reports every error that stage finds. The next stage starts only if there
// were none and can count on each object having been made. The output is not touched until the
// checks have passed.
bool Build::Run(std::string& error)
{
    for (const std::string& source : m_Options.sources)
        ParseSource(source);
    if (m_Errors.empty())
        for (auto& file : m_Files)
            for (SourceObject& object : file->objects)
            {
                // One collector for each object, so that a logged error is charged to the object
                // being made. When MakeObject fails it has already given its reason, and the log
                // is not added to it.
                LoggedErrors logged;
                if (MakeObject(*file, object))
                    FailLogged(*file, object, logged.Take());
            }
    // Sprites trace their textures once every texture is decoded.
    if (m_Errors.empty())
        for (auto& file : m_Files)
            for (SourceObject& object : file->objects)
                if (object.description.contains("sprite"))
                {
                    LoggedErrors logged;
                    MakeTightSpriteMesh(*file, object);
                    FailLogged(*file, object, logged.Take());
                }
    // Script assets first, woken as loading wakes them, so the behaviours
    // that name them get their scripts' fields.
    if (m_Errors.empty())
        for (auto& file : m_Files)
            for (SourceObject& object : file->objects)
                if (object.object->IsDerivedFrom<ScriptAsset>() && ApplyFields(*file, object, object.fields))
                {
                    // ApplyFields had a collector of its own for the reading; this one watches
                    // only the waking.
                    LoggedErrors logged;
                    object.object->AwakeAfterLoad(kDidLoadFromDisk);
                    FailLogged(*file, object, logged.Take());
                }
    // Then every script behaviour's script alone: a script's reference to
    // another scripted object reads as that object's managed instance, which
    // exists once it has its script.
    if (m_Errors.empty())
        for (auto& file : m_Files)
            for (SourceObject& object : file->objects)
                if (object.object->IsDerivedFrom<ScriptBehaviour>() && object.fields.contains("m_Script"))
                    ApplyFields(*file, object, json{{"m_Script", object.fields["m_Script"]}});
    if (m_Errors.empty())
        for (auto& file : m_Files)
            for (SourceObject& object : file->objects)
                if (!object.object->IsDerivedFrom<ScriptAsset>())
                    ApplyFields(*file, object, object.fields);

    // The links between fathers and children come from the fields just applied, so this cannot run
    // any earlier.
    if (m_Errors.empty())
        CheckTransformHierarchy();
    if (m_Errors.empty())
        CheckOcclusionTables();

    if (m_Errors.empty())
    {
        // Made only now, so that a build that failed its checks leaves no new folder behind.
        if (!IsDirectory(m_Options.outputFolder) && !CreateDirectoryRecursive(m_Options.outputFolder))
            m_Errors.push_back("cannot create the folder " + m_Options.outputFolder);
        // Stops after the first file that cannot be written; the ones written before it stay in
        // the folder.
        for (auto& file : m_Files)
            if (m_Errors.empty())
                WriteFile(*file);
    }
    error.clear();
    for (const std::string& message : m_Errors)
        error += message + "\n";
    return m_Errors.empty();
}
} // namespace

// On success error comes back empty; otherwise it holds one message a line. The engine objects
// made along the way are deleted with build, whether the function returns normally or through the
// handler.
bool BuildContent(const ContentBuildOptions& options, std::string& error)
{
    Build build(options);
    // Every key is checked before use; should a JSON value still be taken as
    // the wrong type, the build fails with the library's message, never aborts.
    try
    {
        return build.Run(error);
    }
    catch (const std::exception& exception)
    {
        // Replaces the text instead of adding to it: Run fills error only at its end, so errors
        // collected before the exception are not in it.
        error = std::string("the content build stopped: ") + exception.what() + "\n";
        return false;
    }
}

// Lists the .json entries of the content folder's Data folder, in name order because the set sorts
// them. That order carries weight when the list becomes the build's sources, since a shader finds
// only dependencies made before it. A folder that cannot be listed gives an empty list and no
// error.
std::vector<std::string> FindContentSources(const std::string& contentFolder)
{
    std::vector<std::string> sources;
    const std::string folder = JoinPath(contentFolder, "Data");
    std::set<std::string> entries;
    if (!ListDirectory(folder, entries))
        return sources;
    for (const std::string& entry : entries)
        if (GetFileExtension(entry) == "json")
            sources.push_back(entry);
    return sources;
}
