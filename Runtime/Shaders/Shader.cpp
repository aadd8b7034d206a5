/*
 * Turns stored Vexil text into a runtime shader, shares one default among the shaders that failed,
 * and finds shaders by resource name or by the name in their text. Text arrives by reading or
 * SetScript, Parse builds the runtime shader, and PostLoad then picks out the shadow passes from
 * it. Ownership rests on one comparison: a runtime shader equal to gDefaultParsedShader is shared,
 * and a different one belongs to the shader that points at it. Code that replaces or deletes the
 * default must therefore deal with the shaders pointing at it before the global changes. Shaders
 * with a parse pending carry a flag that EnsureParsed or their awakening resolves.
 */
#include "Runtime/Shaders/Shader.h"

#include "Runtime/Core/Logging.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceEngineHooks.h"
#include "Runtime/GfxDevice/PropertySheet.h"
#include "Runtime/GfxDevice/ShaderErrors.h"
#include "Runtime/GfxDevice/ShaderKeywords.h"
#include "Runtime/Loading/BuiltinResourceManager.h"
#include "Runtime/Objects/EngineClassList.h"
#include "Runtime/Objects/ObjectDefines.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/PlayerServices.h"
#include "Runtime/Serialization/TransferFunctions.h"
#include "Runtime/Shaders/BuiltinShaderSources.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ParsedShader.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/ShaderRegistration.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Runtime/Shaders/Vexil/VexilConvert.h"
#include "Runtime/Shaders/Vexil/VexilParseTree.h"
#include "Runtime/Shaders/Vexil/VexilParser.h"

#include <cctype>
#include <climits>
#include <cstdio>
#include <cstring>
#include <map>

namespace
{
bool gShaderSystemStarted = false;
// Kept as pointers, cleared by the shaders' destructors: an object's
// instance identifier may already be gone when its destructor runs.
Shader* gErrorShader = nullptr;
Shader* gClearShader = nullptr;
// Owned through gErrorShader and null until GetErrorShader has run. Parse, DropRuntimeShader and
// the release queue compare against it to decide whether a runtime shader may be deleted.
Vexil::ParsedShader* gDefaultParsedShader = nullptr;
// Holds identifiers rather than pointers, so a shader destroyed while it waits here resolves to
// null and is skipped.
std::vector<InstanceID> gReleaseQueue;
// Maps resource names to live built-ins without owning them; the Shader destructor takes its own
// entry out. As a function static, the map is built on first use.
std::map<std::string, Shader*>& BuiltinShaders()
{
    static std::map<std::string, Shader*> shaders;
    return shaders;
}

int CurrentRenderer()
{
    return IsGfxDevice() ? GetGfxDevice().GetRenderer() : kGfxRendererNull;
}

Shader* ResolveShader(InstanceID id)
{
    return id != 0 ? ObjectCast<Shader>(Object::FindLoadedObject(id)) : nullptr;
}
} // namespace

// A new shader starts on the shared default, or on null while the error shader itself is being
// made. Objects created off the main thread skip PostLoad here and get their shadow passes when
// they are parsed.
Shader::Shader(MemoryLabel memoryLabel, ObjectCreationMode mode) : TextAsset(memoryLabel, mode)
{
    if (!gShaderSystemStarted)
        InitializeShaderSystem();
    m_ParsedShader = gDefaultParsedShader;
    if (mode != kCreateObjectFromNonMainThread)
        PostLoad();
}

Shader::~Shader()
{
    if (this == gErrorShader)
    {
        // The error shader owns the default runtime shader that unusable
        // shaders point at: they are left without one (parsed again on use).
        Vexil::ParsedShader* owned = gDefaultParsedShader;
        // This sweep must come before gDefaultParsedShader is cleared, because ThreadAwake resets
        // a shader only when its pointer equals that global.
        std::vector<Object*> shaders;
        Object::FindObjectsOfType(Shader::kClassID, &shaders);
        for (Object* object : shaders)
            if (object != this && static_cast<Shader*>(object)->m_ParsedShader == owned)
                static_cast<Shader*>(object)->ThreadAwake();
        gErrorShader = nullptr;
        gDefaultParsedShader = nullptr;
        delete owned;
        // The runtime shader was deleted just above. With the global now null,
        // DestroyOwnedParsedShader would take a leftover pointer for an owned one and delete it a
        // second time.
        m_ParsedShader = nullptr;
    }
    DestroyOwnedParsedShader();
    if (this == gClearShader)
        gClearShader = nullptr;
    // The map is keyed by resource name, so the entry is searched by value. The loop ends right
    // after the erase, which invalidates the iterator.
    for (auto it = BuiltinShaders().begin(); it != BuiltinShaders().end(); ++it)
        if (it->second == this)
        {
            BuiltinShaders().erase(it);
            break;
        }
}

void Shader::DropRuntimeShader()
{
    DestroyOwnedParsedShader();
    m_NeedsParse = true;
}

// Deletes only what this shader owns; a pointer to the shared default is just dropped. The shadow
// passes are cleared with it because they point into the runtime shader.
void Shader::DestroyOwnedParsedShader()
{
    if (m_ParsedShader != nullptr && m_ParsedShader != gDefaultParsedShader)
        delete m_ParsedShader;
    m_ParsedShader = nullptr;
    m_ShadowCasterPass = m_ShadowCollectorPass = nullptr;
}

// Frees device resources while a device still exists, ahead of the destructor. The shared default
// is left alone, since other shaders may still draw with it.
int Shader::ReleaseBeforeDestroy()
{
    if (m_ParsedShader != nullptr && m_ParsedShader != gDefaultParsedShader && IsGfxDevice())
        m_ParsedShader->ReleaseDeviceResources();
    return 1;
}

void Shader::AwakeAfterLoad(int awakeMode)
{
    TextAsset::AwakeAfterLoad(awakeMode);
    // EnsureParsed may have parsed this text before the awakening. The flag is used up here, so it
    // saves one parse and a later awakening parses normally.
    if (m_ParsedBeforeAwake && !m_NeedsParse)
    {
        m_ParsedBeforeAwake = false;
        return;
    }
    ParseScript();
    PostLoad();
}

void Shader::EnsureParsed()
{
    if (!m_NeedsParse)
        return;
    // This can run in the middle of another shader's parse, and Parse takes m_ShaderName from this
    // global when it finishes. Without the restore, the outer shader would end up with the inner
    // one's name.
    const std::string saved = VexilCurrentShaderName;
    ParseScript();
    PostLoad();
    VexilCurrentShaderName = saved;
    m_ParsedBeforeAwake = true;
}

void Shader::ThreadAwake()
{
    // Only a shader on the shared default is reset; one with its own runtime shader keeps it. When
    // both pointers are null the test also holds, so a shader with nothing to draw with is marked
    // for parsing.
    if (m_ParsedShader == gDefaultParsedShader)
    {
        m_ShadowCasterPass = m_ShadowCollectorPass = nullptr;
        m_ParsedShader = nullptr;
        m_NeedsParse = true;
    }
}

bool Shader::SetScript(const std::string& text)
{
    AssignScriptText(text);
    m_ShadowCasterPass = m_ShadowCollectorPass = nullptr;
    ParseScript();
    PostLoad();
    return IsSupported();
}

void Shader::Parse(const char* text, size_t length)
{
    // Cleared before the parser runs, so an EnsureParsed call that reaches this same shader during
    // its own parse returns at once instead of recursing.
    m_NeedsParse = false;
    if (m_ParsedShader != gDefaultParsedShader)
        delete m_ParsedShader;
    m_ParsedShader = nullptr;
    ShaderErrors errors;
    Vexil::ParserShader* tree = nullptr;
    VexilBeginShaderParse(this);
    Vexil::ParsedShader* result = VexilParseShader(text, length, m_Dependencies, m_ShaderIsBaked, &tree,
                                                   errors, CurrentRenderer(), this);
    VexilEndShaderParse(this);
    delete tree;
    m_ShadowCasterPass = m_ShadowCollectorPass = nullptr;
    // Taken before the failure branches below, so their messages and GetName carry the name even
    // when the shader ends up on the default.
    m_ShaderName = VexilCurrentShaderName;

    // Without fixed-function hardware, a sub-shader flagged needsDefaultPass gets the default
    // shader's first pass at its front. While the error shader is parsed for the first time there
    // is no default yet, and the step is skipped.
    if (!gGraphicsCaps.hasFixedFunction && result != nullptr && gDefaultParsedShader != nullptr &&
        !result->subShaders.empty())
    {
        // Needed before the active sub-shader is read. Shader::PostLoad calls it again after the
        // parse, so on this path it runs twice on the same runtime shader.
        result->PostLoad();
        Vexil::SubShader& active = result->GetActiveSubShader();
        Vexil::ParsedShader& fallback = *gDefaultParsedShader;
        if (active.needsDefaultPass && fallback.GetSubShaderCount() > 0 &&
            fallback.GetActiveSubShader().GetTotalPassCount() > 0)
        {
            PrintConsole("WARNING: Shader ");
            PrintConsole("Unsupported: '%s' - Inserting default pass.\n", m_ShaderName.c_str());
            active.InsertPassAtFront(fallback.GetActiveSubShader().GetPass(0));
        }
    }
    if (result == nullptr)
    {
        PrintConsole("WARNING: Shader ");
        PrintConsole("Unsupported: '%s' - Setting to default shader.\n", m_ShaderName.c_str());
        // The default can still be null here, when the error shader's own text fails; PostLoad and
        // the getters therefore check for null.
        m_ParsedShader = gDefaultParsedShader;
        return;
    }
    if (result->subShaders.empty())
    {
        PrintConsole("ERROR: Shader ");
        PrintConsole("%s - Has No SubShaders - Setting to default shader.\n", m_ShaderName.c_str());
        // Long names are cut to fit: snprintf writes at most 255 characters and the terminator.
        char message[256];
        std::snprintf(message, sizeof(message), "No valid subshaders in '%s'.shader", m_ShaderName.c_str());
        ErrorStringObject(message, GetInstanceID());
        delete result;
        m_ParsedShader = gDefaultParsedShader;
        return;
    }
    m_ParsedShader = result;
}

// Finds the shader-wide shadow passes, which serve sub-shaders that name none of their own. Call
// it after each change of runtime shader, since the old pointers lead into the previous one.
void Shader::PostLoad()
{
    if (m_ParsedShader == nullptr)
    {
        m_ShadowCasterPass = m_ShadowCollectorPass = nullptr;
        return;
    }
    m_ParsedShader->PostLoad();
    m_ShadowCasterPass = m_ParsedShader->FindPassWithLightMode(Vexil::kLightModeShadowCaster);
    m_ShadowCollectorPass = m_ParsedShader->FindPassWithLightMode(Vexil::kLightModeShadowCollector);
}

// Compares pointers only. The error shader itself answers false once its runtime shader has become
// the default.
bool Shader::IsSupported() const
{
    return m_ParsedShader != gDefaultParsedShader;
}

// The first match in sub-shader order wins: if three sub-shaders give the tag the values 2, 7 and
// 7, asking for 7 returns index 1.
int Shader::FindSubShaderWithTagValue(int tag, int value) const
{
    if (m_ParsedShader == nullptr)
        return -1;
    for (int i = 0; i < m_ParsedShader->GetSubShaderCount(); ++i)
    {
        const Vexil::TagMap& tags = m_ParsedShader->GetSubShader(i).tags;
        auto it = tags.find(tag);
        if (it != tags.end() && it->second == value)
            return i;
    }
    return -1;
}

int Shader::FindReplacementSubShader(const Shader* own, int tag) const
{
    Vexil::ParsedShader* parsed = own != nullptr ? own->GetParsedShader() : nullptr;
    const int value = parsed != nullptr ? parsed->GetTag(tag, true) : -1;
    // A value of -1 means own's shader does not set the tag, so no search is made for it.
    return value != -1 ? FindSubShaderWithTagValue(tag, value) : -1;
}

// Answers 0 without a runtime shader; ApplyPass checks for that case itself, so the index can be
// passed straight on.
int Shader::GetActiveSubShaderIndex() const
{
    return m_ParsedShader != nullptr ? m_ParsedShader->activeSubShader : 0;
}

// Returns null for an index out of range or a missing runtime shader, and sets no pass then.
// Otherwise the result is whatever the pass's Apply gives.
const VertexChannelBindings* Shader::ApplyPass(int subShader, int pass, int stateKey,
                                               const Vexil::PropertySheet* sheet)
{
    if (m_ParsedShader == nullptr || subShader < 0 || subShader >= m_ParsedShader->GetSubShaderCount())
        return nullptr;
    Vexil::SubShader& sub = m_ParsedShader->GetSubShader(subShader);
    if (pass < 0 || pass >= sub.GetTotalPassCount())
        return nullptr;
    return sub.GetPass(pass)->Apply(stateKey, sheet, this);
}

Vexil::Pass* Shader::GetShadowCasterPass(int subShader) const
{
    if (m_ParsedShader == nullptr || subShader < 0 || subShader >= m_ParsedShader->GetSubShaderCount())
        return nullptr;
    const Vexil::SubShader& sub = m_ParsedShader->GetSubShader(subShader);
    if (!sub.castsShadows)
        return nullptr;
    // An index of 2 selects the sub-shader's own passes[2], while -1 falls back to the pass
    // PostLoad found for the whole shader. The castsShadows test comes first, so a sub-shader that
    // casts none gets no fallback either.
    return sub.shadowCasterPass != -1 ? sub.passes[sub.shadowCasterPass] : m_ShadowCasterPass;
}

Vexil::Pass* Shader::GetShadowCollectorPass(int subShader) const
{
    if (m_ParsedShader == nullptr || subShader < 0 || subShader >= m_ParsedShader->GetSubShaderCount())
        return nullptr;
    const Vexil::SubShader& sub = m_ParsedShader->GetSubShader(subShader);
    return sub.shadowCollectorPass != -1 ? sub.passes[sub.shadowCollectorPass] : m_ShadowCollectorPass;
}

int Shader::GetRenderQueue() const
{
    return m_ParsedShader != nullptr ? m_ParsedShader->renderQueue : 2000;
}

int Shader::GetPassCount() const
{
    // The count is tested first because GetActiveSubShader needs at least one sub-shader to
    // return.
    if (m_ParsedShader == nullptr || m_ParsedShader->GetSubShaderCount() == 0)
        return 0;
    return m_ParsedShader->GetActiveSubShader().passCount;
}

// The caller owns the returned sheet. It is a fresh object on each call, empty when the shader has
// no defaults.
Vexil::PropertySheet* Shader::MakePropertySheet() const
{
    if (m_ParsedShader == nullptr || m_ParsedShader->defaultProperties == nullptr)
        return new Vexil::PropertySheet();
    return new Vexil::PropertySheet(*m_ParsedShader->defaultProperties);
}

Shader* Shader::GetDependency(const std::string& name)
{
    if (m_ParsedShader == nullptr)
        return nullptr;
    // The first entry with the name decides, and an empty target means no dependency. The target
    // is looked up on each call, with the same dependency list and baked flag that parsing uses.
    for (const auto& dependency : m_ParsedShader->dependencies)
        if (dependency.first == name)
            return dependency.second.empty()
                       ? nullptr
                       : FindShaderForParse(dependency.second, m_Dependencies, m_ShaderIsBaked);
    return nullptr;
}

template <class TransferFunction> void Shader::Transfer(TransferFunction& transfer)
{
    // The text asset's fields, in its order.
    NamedObject::Transfer(transfer);
    transfer.Transfer(m_Script, "m_Script");
    transfer.Transfer(m_PathName, "m_PathName");
    if constexpr (TransferFunction::IsWriting())
    {
        // A written shader is baked with the dependencies resolved so far.
        bool baked = true;
        // The flag is written from a local, so writing a shader marks the stored copy as baked and
        // leaves the one in memory unchanged.
        TRANSFER(m_Dependencies);
        transfer.Transfer(baked, "m_ShaderIsBaked");
    }
    else
    {
        TRANSFER(m_Dependencies);
        TRANSFER(m_ShaderIsBaked);
    }
    transfer.Align();
    // New text: its parse is due (at awakening, or earlier on demand).
    if constexpr (TransferFunction::IsReading())
    {
        m_NeedsParse = true;
        // Without this, a shader parsed early and then read again would skip the parse at
        // awakening and keep the runtime shader of its old text.
        m_ParsedBeforeAwake = false;
    }
}

VELMO_IMPLEMENT_OBJECT_SERIALIZE(Shader)

VELMO_CLASS_PREREGISTRATION(Shader, Shader::PreRegister())

// ---------------------------------------------------------------- system

Vexil::ParsedShader* Shader::GetDefaultParsedShader()
{
    return gDefaultParsedShader;
}

Shader* Shader::GetErrorShader()
{
    if (gErrorShader != nullptr)
        return gErrorShader;
    Shader* shader = GetBuiltinShaderResource("Internal-ErrorShader.shader");
    if (shader == nullptr)
        return nullptr;
    // Both globals are set only after the resource has been made and parsed, so the error shader's
    // own parse runs with no default to fall back to. If the resource cannot be made, nothing is
    // cached and the next call tries again.
    gErrorShader = shader;
    gDefaultParsedShader = shader->GetParsedShader();
    return shader;
}

Shader* Shader::GetClearShader()
{
    if (gClearShader == nullptr)
        gClearShader = GetBuiltinShaderResource("Internal-Clear.shader");
    return gClearShader;
}

// Only records the shader; its runtime shader stays usable until the queue is released. Null is
// stored as 0, which the release skips.
void Shader::QueueRuntimeRelease(Shader* shader)
{
    gReleaseQueue.push_back(shader != nullptr ? shader->GetInstanceID() : 0);
}

size_t Shader::GetQueuedRuntimeReleaseCount()
{
    return gReleaseQueue.size();
}

void Shader::ReleaseQueuedRuntimeShaders()
{
    if (gReleaseQueue.empty())
        return;
    for (InstanceID id : gReleaseQueue)
    {
        Shader* shader = ResolveShader(id);
        // Also covers duplicates: the first entry moves the shader to the default, so a second
        // entry for it finds nothing left to destroy.
        if (shader == nullptr || shader->m_ParsedShader == gDefaultParsedShader)
            continue;
        shader->DestroyOwnedParsedShader();
        shader->m_ParsedShader = gDefaultParsedShader;
    }
    // Swapping with an empty vector gives the memory back too, which clear would not promise.
    std::vector<InstanceID>().swap(gReleaseQueue);
    InvalidateAllMaterialDisplayLists();
}

void Shader::ReloadErrorShader()
{
    Shader* error = gErrorShader;
    if (error == nullptr)
        return;
    Vexil::ParsedShader* old = gDefaultParsedShader;
    std::vector<Object*> objects;
    Object::FindObjectsOfType(Shader::kClassID, &objects);
    std::vector<Shader*> fallen;
    // The shaders on the old default are gathered first, because once it is deleted there is no
    // pointer left to recognise them by.
    for (Object* object : objects)
        if (object != error && static_cast<Shader*>(object)->m_ParsedShader == old)
            fallen.push_back(static_cast<Shader*>(object));
    // With the global null, DropRuntimeShader sees the error shader's runtime shader as owned and
    // deletes it; otherwise it would be spared as the shared default.
    gDefaultParsedShader = nullptr;
    error->DropRuntimeShader();
    error->ParseScript();
    error->PostLoad();
    gDefaultParsedShader = error->GetParsedShader();
    for (Shader* shader : fallen)
        shader->m_ParsedShader = gDefaultParsedShader;
    InvalidateAllMaterialDisplayLists();
}

// Repeated calls do nothing, which lets each Shader constructor check for start-up. After a
// shutdown, the next shader constructed starts the system again.
void InitializeShaderSystem()
{
    if (gShaderSystemStarted)
        return;
    gShaderSystemStarted = true;
    // No int LOD value exceeds INT_MAX, so the limit excludes nothing at the start.
    Vexil::g_GlobalMaximumLOD = INT_MAX;
    CreateGlobalPropertySheet();
}

bool IsShaderSystemStarted()
{
    return gShaderSystemStarted;
}

void ShutdownShaderSystem()
{
    if (Shader* error = gErrorShader)
    {
        // The error shader owns the default runtime shader: every other
        // shader only points at it.
        std::vector<Object*> shaders;
        Object::FindObjectsOfType(Shader::kClassID, &shaders);
        for (Object* object : shaders)
        {
            Shader* shader = static_cast<Shader*>(object);
            if (shader != error && shader->GetParsedShader() == gDefaultParsedShader)
                shader->ThreadAwake();
        }
        delete gDefaultParsedShader;
        // The global still holds the deleted address at this point, and ThreadAwake only compares
        // it. The error shader thus lets go of its pointer and is marked for parsing; clearing the
        // global first would make the comparison fail.
        error->ThreadAwake();
    }
    gDefaultParsedShader = nullptr;
    gErrorShader = gClearShader = nullptr;
    std::vector<InstanceID>().swap(gReleaseQueue);
    DestroyGlobalPropertySheet();
    FastPropertyName::ReleaseNameMap();
    ReleaseShaderTagTable();
    ReleaseShaderKeywordTable();
    VexilCurrentShaderName.clear();
    gShaderSystemStarted = false;
}

void ReloadAllShaders()
{
    std::vector<Object*> objects;
    Object::FindObjectsOfType(Shader::kClassID, &objects);
    std::vector<Shader*> shaders;
    for (Object* object : objects)
        shaders.push_back(static_cast<Shader*>(object));
    Shader* error = gErrorShader;
    // All owned runtime shaders go before the first parse, which marks their shaders as pending,
    // so EnsureParsed on one the loop below has not reached parses it. Shaders on the default are
    // not dropped, yet they are parsed below and may leave it.
    for (Shader* shader : shaders)
        if (shader != error && shader->GetParsedShader() != gDefaultParsedShader)
            shader->DropRuntimeShader();
    InvalidateAllMaterialDisplayLists();
    for (Shader* shader : shaders)
        if (shader != error)
        {
            shader->ParseScript();
            shader->PostLoad();
        }
    UpdateAllMaterialHashes();
}

// ---------------------------------------------------------------- built-ins

Shader* GetBuiltinShaderResource(const char* resourceName)
{
    if (resourceName == nullptr)
        return nullptr;
    auto& shaders = BuiltinShaders();
    auto it = shaders.find(resourceName);
    if (it != shaders.end())
        return it->second;
    size_t count = 0;
    const BuiltinShaderSource* sources = GetBuiltinShaderSources(count);
    for (size_t i = 0; i < count; ++i)
    {
        if (std::strcmp(sources[i].resourceName, resourceName) != 0)
            continue;
        // Without the registered class no object can be produced, so the request ends before any
        // identifier is looked up.
        if (Object::FindClassInfo(Shader::kClassID) == nullptr)
            return nullptr;
        // The built-in resource file lists some built-ins too: the one object
        // takes the file's identifier, so references from the file reach it
        // and the file's copy is never read. A copy the file already loaded
        // is that object.
        const InstanceID fileID = BuiltinResourceFileInstanceID(Shader::kClassID, resourceName);
        if (fileID != 0)
            if (Object* loaded = Object::FindLoadedObject(fileID))
            {
                // An object of another class under this identifier gives null, and nothing is
                // cached for the name.
                Shader* shader = dynamic_cast<Shader*>(loaded);
                if (shader != nullptr)
                    shaders[resourceName] = shader;
                return shader;
            }
        // The class registered under the shader's identifier must be this
        // one (tests register stand-ins under the engine's identifiers).
        Object* made = Object::Produce(Shader::kClassID, fileID, kMemShaderId, kCreateObjectDefault);
        Shader* shader = dynamic_cast<Shader*>(made);
        if (shader == nullptr)
        {
            if (made != nullptr)
                Object::Delete(made);
            return nullptr;
        }
        shader->SetHideFlags(kHideAndDontSave);
        shader->SetPathName(resourceName);
        // Entered before SetScript parses the text, so a request for the same resource during that
        // parse finds this object instead of making a second one.
        shaders[resourceName] = shader;
        shader->SetScript(std::string(sources[i].text, sources[i].length));
        // The name is known only after the parse, so this must follow SetScript.
        shader->SetName(shader->GetShaderName().c_str());
        return shader;
    }
    return nullptr;
}

std::vector<std::string> GetBuiltinShaderResourceNames()
{
    size_t count = 0;
    const BuiltinShaderSource* sources = GetBuiltinShaderSources(count);
    std::vector<std::string> names;
    for (size_t i = 0; i < count; ++i)
        names.push_back(sources[i].resourceName);
    return names;
}

namespace
{
// The name a Vexil text gives its shader: the string after the leading
// "Shader" keyword (any letter case), past white space and comments. Empty
// when the text does not start that way.
std::string ReadDeclaredShaderName(const char* text, size_t length)
{
    // For Shader "Diffuse" { the keyword ends at 6, the quote stands at 7, start becomes 8 and the
    // closing quote is at 15, which gives 7 characters.
    size_t i = 0;
    auto skipSpaceAndComments = [&]()
    {
        while (i < length)
        {
            if (std::isspace(static_cast<unsigned char>(text[i])))
                ++i;
            else if (text[i] == '/' && i + 1 < length && text[i + 1] == '/')
                while (i < length && text[i] != '\n')
                    ++i;
            else if (text[i] == '/' && i + 1 < length && text[i + 1] == '*')
            {
                const char* end = std::strstr(text + i + 2, "*/");
                i = end != nullptr && size_t(end - text) < length ? size_t(end - text) + 2 : length;
            }
            else
                return;
        }
    };
    skipSpaceAndComments();
    static const char kKeyword[] = "shader";
    for (size_t k = 0; k < sizeof(kKeyword) - 1; ++k, ++i)
        if (i >= length || std::tolower(static_cast<unsigned char>(text[i])) != kKeyword[k])
            return std::string();
    skipSpaceAndComments();
    if (i >= length || text[i] != '"')
        return std::string();
    const size_t start = ++i;
    while (i < length && text[i] != '"')
        ++i;
    // A name whose closing quote is missing counts as no name.
    return i < length ? std::string(text + start, i - start) : std::string();
}

// Shader name -> resource name of every built-in, read once from the texts
// alone: finding one built-in by name makes no other.
const std::vector<std::pair<std::string, const char*>>& BuiltinShaderNameIndex()
{
    // Built once, on the first call. The resource names are borrowed pointers into the source
    // table.
    static const std::vector<std::pair<std::string, const char*>> index = []
    {
        std::vector<std::pair<std::string, const char*>> entries;
        size_t count = 0;
        const BuiltinShaderSource* sources = GetBuiltinShaderSources(count);
        for (size_t i = 0; i < count; ++i)
            entries.emplace_back(ReadDeclaredShaderName(sources[i].text, sources[i].length),
                                 sources[i].resourceName);
        return entries;
    }();
    return index;
}
} // namespace

Shader* FindBuiltinShaderByShaderName(const char* shaderName)
{
    if (shaderName == nullptr)
        return nullptr;
    for (const auto& entry : BuiltinShaderNameIndex())
    {
        if (entry.first != shaderName)
            continue;
        // The error shader first: other built-ins may fall back to it.
        Shader::GetErrorShader();
        Shader* shader = GetBuiltinShaderResource(entry.second);
        // The index comes from a light scan of the text, so the name the real parse gave is
        // checked as well; on a mismatch the search goes on.
        if (shader != nullptr && shader->GetShaderName() == shaderName)
            return shader;
    }
    return nullptr;
}

// An exact name beats a renamed one among the built-ins. For an old name the order is the mapper,
// which tries its own renaming, then a built-in of the old name, then a built-in of the new one.
Shader* FindShaderByName(const char* name)
{
    if (name == nullptr)
        return nullptr;
    if (ScriptMapper* mapper = GetScriptMapper())
        if (Shader* shader = mapper->FindShaderByName(name))
            return shader;
    if (Shader* shader = FindBuiltinShaderByShaderName(name))
        return shader;
    if (const char* renamed = ShaderRenameTable::Lookup(name))
        return FindBuiltinShaderByShaderName(renamed);
    return nullptr;
}

bool ApplyClearShaderPass(int passIndex)
{
    // The device is checked first, so no clear shader is made when there is nothing to draw on.
    Shader* clear = IsGfxDevice() ? Shader::GetClearShader() : nullptr;
    if (clear == nullptr || passIndex < 0 || passIndex >= clear->GetPassCount())
        return false;
    // Stays in force until the function returns, so the pass is applied with the global keywords
    // at 0.
    ScopedGlobalKeywords noKeywords(0);
    clear->ApplyPass(clear->GetActiveSubShaderIndex(), passIndex, 0, nullptr);
    return true;
}

namespace
{
void ReloadShadersAndErrorShader()
{
    // The others are parsed first, while the old default still exists for those that fail.
    // ReloadErrorShader then replaces it and points the failed ones at the new one.
    ReloadAllShaders();
    Shader::ReloadErrorShader();
}

// The pointer leads into the global string and holds only until that name changes, for instance
// when the next parse starts.
const char* NameOfShaderBeingParsed()
{
    return VexilCurrentShaderName.c_str();
}

Object* LookUpBuiltinShader(const char* name)
{
    return GetBuiltinShaderResource(name);
}
} // namespace

void RegisterShaders(PlayerServices& services)
{
    // The same function also serves as the player loop step below; whichever runs second finds the
    // queue empty and returns at once.
    FillSlot(services.releaseQueuedShaders, &Shader::ReleaseQueuedRuntimeShaders);
    // Shaders whose programs failed in a frame's draws go to the default
    // shader once the player has rendered that frame's cameras.
    SetPlayerLoopFailedShaderStep(&Shader::ReleaseQueuedRuntimeShaders);
    // The devices reload shaders after a context loss, and name the shader
    // whose programs they compile in their error messages.
    GetGfxDeviceEngineHooks().reloadShaders = &ReloadShadersAndErrorShader;
    GetGfxDeviceEngineHooks().compilingShaderName = &NameOfShaderBeingParsed;
    // The built-in resources answer shader names from the engine's own table.
    BuiltinResourceManager::SetEngineTableLookup(Shader::kClassID, &LookUpBuiltinShader);
}
