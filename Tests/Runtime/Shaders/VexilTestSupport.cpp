/*
 * Parses Vexil text with name tables of its own and prints the resulting tree as plain text that
 * tests can compare. Parse builds a context whose callbacks number names in the order they are
 * first seen, and Dump walks the finished tree from the top, turning property and tag ids back
 * into names through the same tables. The tables are globals that only grow, so an id depends on
 * what was parsed earlier in the process, while the name printed for it does not. Pass state is
 * compared with a freshly constructed one, and only the differences are printed.
 */
#include "VexilTestSupport.h"

#include "Runtime/Core/StringHelpers.h"

#include <map>
#include <sstream>
#include <vector>

namespace VexilTest
{
namespace
{
// An id is the index of its name in names, and ids maps the other way. Both grow together in
// Intern and nothing is removed, so an id stays valid for the life of the table.
struct NameTable
{
    std::map<std::string, int> ids;
    std::vector<std::string> names;
    int Intern(const char* name)
    {
        auto it = ids.find(name);
        if (it != ids.end())
            return it->second;
        // Taken before the push, so it is the index the name is about to get. Interning "_A",
        // "_B", "_A" into an empty table returns 0, 1, 0.
        int id = int(names.size());
        ids.emplace(name, id);
        names.push_back(name);
        return id;
    }
    // An id outside the table, such as -1, becomes "?", so a wrong id shows up in the dump instead
    // of reading out of bounds.
    std::string Name(int id) const { return id >= 0 && id < int(names.size()) ? names[size_t(id)] : "?"; }
};
// One table for each kind of name: the same word used as a tag and as a property gets unrelated
// ids, which must not be mixed.
NameTable g_Properties, g_Tags, g_Keywords;

// The context holds addresses of plain functions, so each table is reached through a small wrapper
// like this one.
int PropertyId(const char* name)
{
    return g_Properties.Intern(name);
}
int TagId(const char* name)
{
    return g_Tags.Intern(name);
}
int KeywordIndex(const char* name)
{
    int id = g_Keywords.Intern(name);
    // The first 64 names get 0 to 63, each its own. Every later name gets the same 64, so only
    // results below 64 identify a keyword.
    return id < 64 ? id : 64;
}
// Sub-programs for "skipme" are left out.
bool Excluded(int, const char* platform)
{
    return std::string(platform) == "skipme";
}

// Default stream formatting keeps six significant digits: 1 prints as "1" and 0.5 as "0.5", but
// two floats that differ only beyond the sixth digit look alike in a dump.
std::string F(float v)
{
    std::ostringstream s;
    s << v;
    return s.str();
}

// Property 0 is a valid id, so the test is for non-negative. When a property is present, the
// literal stored beside it is not shown.
std::string V(const Vexil::ParserValue& v)
{
    return v.property >= 0 ? "[" + PropertyName(v.property) + "]" : F(v.value);
}

std::string C(const Vexil::ParserColor& c)
{
    // A reference for the whole colour takes precedence over the channels. Otherwise each channel
    // goes through V and may itself be a literal or a reference, as in "(1,0,[_X],1)".
    if (c.property >= 0)
        return "[" + PropertyName(c.property) + "]";
    return "(" + V(c.x) + "," + V(c.y) + "," + V(c.z) + "," + V(c.w) + ")";
}

bool Same(const Vexil::ParserValue& a, const Vexil::ParserValue& b)
{
    // Both parts count, although V prints only one of them: two values with the same property but
    // different literals are different here. The floats are compared exactly, as an untouched
    // field holds the very default it is compared with.
    return a.value == b.value && a.property == b.property;
}
bool Same(const Vexil::ParserColor& a, const Vexil::ParserColor& b)
{
    return Same(a.x, b.x) && Same(a.y, b.y) && Same(a.z, b.z) && Same(a.w, b.w) && a.property == b.property;
}
bool Same(const Vexil::ParserStencilFace& a, const Vexil::ParserStencilFace& b)
{
    return Same(a.pass, b.pass) && Same(a.fail, b.fail) && Same(a.zFail, b.zFail) && Same(a.comp, b.comp);
}
std::string S(const Vexil::ParserStencilFace& f)
{
    return V(f.pass) + "/" + V(f.fail) + "/" + V(f.zFail) + "/" + V(f.comp);
}

std::string Tags(const Vexil::TagMap& tags)
{
    std::string out;
    for (const auto& [key, value] : tags)
        out += " " + TagName(key) + "=" + TagName(value);
    return out;
}

std::string Hex(uint32_t v)
{
    return FormatString("0x%08X", v);
}

// Only the fields that differ from a fresh state, so a dump shows what the
// text set.
void DumpState(std::ostream& o, const Vexil::ParserPassState& s, const std::string& indent)
{
    // Built with the same lookup as the parse, so that any property ids among the defaults come
    // from the same table and untouched fields compare equal. A field that the text sets to its
    // default value cannot be told from one left alone and prints nothing.
    const Vexil::ParserPassState d(&PropertyId);
    auto value = [&](const char* name, const Vexil::ParserValue& a, const Vexil::ParserValue& b)
    {
        if (!Same(a, b))
            o << indent << name << " " << V(a) << "\n";
    };
    auto color = [&](const char* name, const Vexil::ParserColor& a, const Vexil::ParserColor& b)
    {
        if (!Same(a, b))
            o << indent << name << " " << C(a) << "\n";
    };
    auto face = [&](const char* name, const Vexil::ParserStencilFace& a, const Vexil::ParserStencilFace& b)
    {
        if (!Same(a, b))
            o << indent << name << " " << S(a) << "\n";
    };
    if (!s.name.empty())
        o << indent << "name " << s.name << "\n";
    value("zTest", s.zTest, d.zTest);
    value("zWrite", s.zWrite, d.zWrite);
    value("alphaTestFunc", s.alphaTestFunc, d.alphaTestFunc);
    value("alphaTestRef", s.alphaTestRef, d.alphaTestRef);
    value("shininess", s.shininess, d.shininess);
    value("cullMode", s.cullMode, d.cullMode);
    value("offsetFactor", s.offsetFactor, d.offsetFactor);
    value("offsetUnits", s.offsetUnits, d.offsetUnits);
    // Printed whenever true, without consulting the fresh state, and the same goes for
    // separateSpecular further down.
    if (s.lighting)
        o << indent << "lighting\n";
    value("alphaToMask", s.alphaToMask, d.alphaToMask);
    value("srcBlend", s.srcBlend, d.srcBlend);
    value("dstBlend", s.dstBlend, d.dstBlend);
    value("srcBlendAlpha", s.srcBlendAlpha, d.srcBlendAlpha);
    value("dstBlendAlpha", s.dstBlendAlpha, d.dstBlendAlpha);
    value("blendOp", s.blendOp, d.blendOp);
    value("blendOpAlpha", s.blendOpAlpha, d.blendOpAlpha);
    value("colorMask", s.colorMask, d.colorMask);
    color("color", s.color, d.color);
    color("matDiffuse", s.matDiffuse, d.matDiffuse);
    color("matAmbient", s.matAmbient, d.matAmbient);
    color("matSpecular", s.matSpecular, d.matSpecular);
    color("matEmission", s.matEmission, d.matEmission);
    if (s.separateSpecular)
        o << indent << "separateSpecular\n";
    face("stencilBoth", s.stencilBoth, d.stencilBoth);
    face("stencilFront", s.stencilFront, d.stencilFront);
    face("stencilBack", s.stencilBack, d.stencilBack);
    value("stencilReadMask", s.stencilReadMask, d.stencilReadMask);
    value("stencilWriteMask", s.stencilWriteMask, d.stencilWriteMask);
    value("stencilRef", s.stencilRef, d.stencilRef);
    value("fogStart", s.fogStart, d.fogStart);
    value("fogEnd", s.fogEnd, d.fogEnd);
    value("fogDensity", s.fogDensity, d.fogDensity);
    color("fogColor", s.fogColor, d.fogColor);
    if (s.fogMode != d.fogMode)
        o << indent << "fogMode " << s.fogMode << "\n";
    if (s.gpuProgramId != d.gpuProgramId)
        o << indent << "gpuProgramId " << s.gpuProgramId << "\n";
    if (s.colorMaterial != d.colorMaterial)
        o << indent << "colorMaterial " << s.colorMaterial << "\n";
    if (s.channels.targetMask != 0 || s.channels.sourceMask != 0)
    {
        o << indent << "channels";
        for (int t = 0; t < Vexil::ParserChannelBindings::kTargetCount; ++t)
        {
            // The array is indexed by target and holds the source, with -1 for a target that is
            // not bound. A 1 stored at index 3 prints as "1->3".
            if (s.channels.source[t] != -1)
                o << " " << s.channels.source[t] << "->" << t;
        }
        o << " targets " << Hex(s.channels.targetMask) << " sources " << Hex(s.channels.sourceMask) << "\n";
    }
    if (!s.tags.empty())
        o << indent << "tags" << Tags(s.tags) << "\n";
    if (s.lod != 0)
        o << indent << "lod " << s.lod << "\n";
}

// Prints one sub-program with its parameters in the order the lists hold them. There is no default
// to compare with here: empty lists print nothing, and the program text is written as it is, line
// ends included.
void DumpSubProgram(std::ostream& o, const Vexil::ParserSubProgram& sp, const std::string& indent)
{
    o << indent << "subprogram \"" << sp.text << "\"";
    // The cast makes the argument fit %llx whatever 64-bit type the field has.
    if (sp.keywords != 0)
        o << " keywords " << FormatString("0x%llx", (unsigned long long)sp.keywords);
    if (sp.channels.targetMask != 0)
    {
        for (int t = 0; t < Vexil::ParserChannelBindings::kTargetCount; ++t)
        {
            if (sp.channels.source[t] != -1)
                o << " bind " << sp.channels.source[t] << "->" << t;
        }
    }
    o << "\n";
    // Shared by the sub-program itself and each of its constant buffers. Only the indent differs,
    // and it shows which of them a parameter belongs to.
    auto vectors = [&](const std::vector<Vexil::ParserVectorParam>& list, const std::string& in)
    {
        for (const auto& p : list)
            o << in << "vector " << p.name << " type " << p.type << " index " << p.index << " dim "
              << p.dimension << "\n";
    };
    auto matrices = [&](const std::vector<Vexil::ParserMatrixParam>& list, const std::string& in)
    {
        for (const auto& p : list)
            o << in << "matrix " << p.name << " type " << p.type << " index " << p.index << " rows "
              << p.rowCount << "\n";
    };
    vectors(sp.vectorParams, indent + "  ");
    matrices(sp.matrixParams, indent + "  ");
    for (const auto& p : sp.textureParams)
        o << indent << "  texture " << p.name << " unit " << p.index << " dim " << p.dimension << " sampler "
          << p.samplerIndex << "\n";
    for (const auto& p : sp.bufferParams)
        o << indent << "  buffer " << p.name << " " << p.index << "\n";
    for (const auto& cb : sp.constantBuffers)
    {
        o << indent << "  cbuffer " << cb.name << " size " << cb.size << "\n";
        vectors(cb.vectorParams, indent + "    ");
        matrices(cb.matrixParams, indent + "    ");
    }
    for (const auto& p : sp.constantBufferBindings)
        o << indent << "  bindcb " << p.name << " " << p.index << "\n";
}
} // namespace

// Each call returns a new context, but all of them point at the same global tables, so ids from
// separate parses agree with each other.
VexilParseContext Context()
{
    VexilParseContext c;
    c.propertyNameToId = &PropertyId;
    c.tagNameToId = &TagId;
    c.keywordIndex = &KeywordIndex;
    c.subProgramExcludedForDevice = &Excluded;
    return c;
}

// The helpers above call this before its definition, which works because the header declares it.
// For the same reason it stands outside the unnamed namespace.
std::string PropertyName(int id)
{
    return g_Properties.Name(id);
}
std::string TagName(int id)
{
    return g_Tags.Name(id);
}

std::string Dump(const Vexil::ParserShader& tree)
{
    // Indexed directly by p.kind, so the order must follow the enum, and a new kind needs an entry
    // here.
    static const char* const kKinds[] = {"Color", "Vector", "Float", "Range", "Texture"};
    std::ostringstream o;
    o << "shader \"" << tree.name << "\"\n";
    for (const Vexil::ParserProperty& p : tree.properties)
    {
        o << "property " << p.name << " \"" << p.description << "\" " << kKinds[p.kind];
        // A texture's default is a name and a dimension, so it is printed instead of the four
        // numbers that the other kinds carry.
        if (p.kind == Vexil::ParserProperty::kTexture)
        {
            const auto& t = p.textureDefault;
            o << " \"" << t.defaultTexture << "\" dim " << t.dimension;
            if (!t.matrixName.empty())
                o << " matrix " << t.matrixName;
            if (t.texGenMode != 0)
                o << " texgen " << t.texGenMode;
        }
        else
        {
            o << " (" << F(p.defaultValue[0]) << "," << F(p.defaultValue[1]) << "," << F(p.defaultValue[2])
              << "," << F(p.defaultValue[3]) << ")";
        }
        if (p.flags != 0)
            o << " flags " << p.flags;
        for (const std::string& a : p.attributes)
            o << " [" << a << "]";
        o << "\n";
    }
    for (const Vexil::ParserSubShader* ss : tree.subShaders)
    {
        o << "subshader";
        if (ss->lod != 0)
            o << " lod " << ss->lod;
        o << Tags(ss->tags) << "\n";
        // The kind field decides which downcast is valid. Use and grab passes are dealt with first
        // and skip the rest, and whatever remains is cast to ParserPass, so a new kind needs its
        // own branch before that cast.
        for (const Vexil::ParserBasePass* bp : ss->passes)
        {
            if (bp->kind == Vexil::ParserBasePass::kUsePass)
            {
                o << "  usepass \"" << static_cast<const Vexil::ParserUsePass*>(bp)->name << "\"\n";
                continue;
            }
            if (bp->kind == Vexil::ParserBasePass::kGrabPass)
            {
                const auto* g = static_cast<const Vexil::ParserGrabPass*>(bp);
                o << "  grabpass name \"" << g->name << "\" texture \"" << g->textureName << "\""
                  << Tags(g->tags) << "\n";
                continue;
            }
            const auto* pass = static_cast<const Vexil::ParserPass*>(bp);
            o << "  pass\n";
            DumpState(o, pass->state, "    ");
            for (const Vexil::ParserTextureStage& st : pass->textureStages)
            {
                o << "    stage [" << PropertyName(st.textureName) << "] color " << Hex(st.colorCombiner)
                  << " alpha " << Hex(st.alphaCombiner);
                if (st.matrixName >= 0)
                    o << " matrix [" << PropertyName(st.matrixName) << "]";
                if (st.hasConstantColor)
                    o << " constant " << C(st.constantColor);
                o << "\n";
            }
            static const char* const kTypes[] = {"", "vp", "fp", "gp", "hp", "dp"};
            // Slot 0 has no name in kTypes and is skipped. The array needs an entry for each index
            // below kProgramTypeCount, since it is indexed with the loop variable.
            for (int i = 1; i < Vexil::kProgramTypeCount; ++i)
            {
                if (pass->programs[i] == nullptr)
                    continue;
                o << "    program " << kTypes[i] << "\n";
                for (const Vexil::ParserSubProgram* sp : pass->programs[i]->subPrograms)
                    DumpSubProgram(o, *sp, "      ");
            }
        }
    }
    // The fallback name and the off flag are tested separately, so a tree that had both set would
    // show both lines.
    if (!tree.fallback.empty())
        o << "fallback \"" << tree.fallback << "\"\n";
    if (tree.fallbackOff)
        o << "fallback off\n";
    for (const auto& [dependency, shader] : tree.dependencies)
        o << "dependency \"" << dependency << "\" = \"" << shader << "\"\n";
    if (!tree.customEditor.empty())
        o << "customeditor \"" << tree.customEditor << "\"\n";
    return o.str();
}

std::string DumpErrors(const ShaderErrors& errors)
{
    std::string out;
    // Entries keep their list order, one to a line, for example "error 3: message". An empty list
    // gives an empty string.
    for (const ShaderError& e : errors.GetErrors())
        out += FormatString("%s %d: %s\n", e.warning ? "warning" : "error", e.line, e.message.c_str());
    return out;
}

void Parse(const std::string& text, Parsed& out)
{
    // The tree and errors are filled in place and nothing in out is cleared here, so pass a fresh
    // Parsed for each text. The result is stored without being checked, which lets a test look at
    // the errors of a rejected text.
    out.result = VexilParseTree(text.data(), text.size(), Context(), out.tree, out.errors);
}
} // namespace VexilTest
