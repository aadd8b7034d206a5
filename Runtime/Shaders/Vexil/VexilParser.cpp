/*
 * Turns the text of one shader into a ParserShader tree by recursive descent with one token of
 * lookahead. VexilParseTree sets up the state stack and the scanner, runs a Parser, and tears both
 * down again. State commands write into the top of g_States; opening a block pushes a copy, so
 * inner blocks inherit the outer settings, and closing it pops the copy. Programs wait in slots of
 * the parser until the pass around them closes and takes them. A failure is reported where it is
 * found and then thrown as ParseAbort, which Run turns into a result code.
 */
#include "Runtime/Shaders/Vexil/VexilParser.h"

#include "Runtime/Core/StringHelpers.h"
#include "Runtime/GfxDevice/ShaderErrors.h"
#include "Runtime/Shaders/Vexil/VexilParseTree.h"
#include "Runtime/Shaders/Vexil/VexilScanner.h"

#include <climits>
#include <cmath>
#include <deque>
#include <memory>
#include <set>

// Set as soon as the shader's name has been read, and left in place after the parse. A text
// rejected before its name leaves the previous value here.
std::string VexilCurrentShaderName;

namespace
{
using namespace Vexil;

// Entries the automaton keeps for the shader block around everything, and
// for each open Category ("category" "{" commands items).
constexpr int kShaderEntries = 6;
// Used with kShaderEntries to work out how deep Categories may nest: three open ones count as 6 +
// 4 * 3 = 18 entries.
constexpr int kCategoryEntries = 4;
// Rough size of one entry of a tag map (node and two ids).
constexpr size_t kTagEntryBytes = 48;

// Thrown to leave the nested parse methods at once, carrying the result code that Run returns.
// Whatever throws it has already reported the message.
struct ParseAbort
{
    int result;
};

// The stack of inherited pass states; the back is the one in force. It owns its pointers, and
// because it is global, one parse has to finish before another starts. States sit on the heap, so
// references to them survive later pushes.
std::deque<ParserPassState*> g_States;

int TruncateToInt(float value)
{
    // Numbers in indices and counts are truncated toward zero; values
    // outside the 32-bit range are clamped instead of overflowing.
    if (std::isnan(value))
        return 0;
    // The constant rounds to 2^31 as a float, so the comparison catches the first value that does
    // not fit. The next float below it, 2147483520, still converts exactly.
    if (value >= 2147483647.0f)
        return INT_MAX;
    if (value <= -2147483648.0f)
        return INT_MIN;
    // In range here, so the cast simply drops the fraction: 3.9 gives 3 and -3.9 gives -3.
    return int(value);
}

// Changes ASCII letters alone, independent of the locale; other bytes, such as those of UTF-8
// sequences, pass through unchanged.
std::string UpperCase(std::string text)
{
    for (char& c : text)
    {
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    }
    return text;
}

// Holds the working state of one parse. The parse methods expect their first token unread and
// leave the first token they do not own as lookahead, so a caller can test it or demand a closing
// brace.
class Parser
{
public:
    Parser(const VexilParseContext& context, ParserShader& tree, ShaderErrors& errors)
        : m_Context(context), m_Tree(tree), m_Errors(errors)
    {
    }
    // After an abort, slots can still hold programs that no pass has taken over, and those are
    // freed here.
    ~Parser()
    {
        for (ParserProgram*& p : m_Programs)
        {
            delete p;
            p = nullptr;
        }
    }

    // Converts an abort into its result code. Objects still under construction are freed while the
    // stack unwinds, but properties and subshaders already added stay in the tree, so a rejected
    // tree can be partly filled.
    int Run()
    {
        try
        {
            ParseShader();
            return kVexilParseAccepted;
        }
        catch (const ParseAbort& abort)
        {
            return abort.result;
        }
    }

private:
    const VexilParseContext& m_Context;
    ParserShader& m_Tree;
    ShaderErrors& m_Errors;
    int m_Token = -1; // -1: no lookahead read yet
    // Indexed by ProgramType, with slot 0 left null. The parser owns these programs until
    // ParsePass moves them into a pass.
    ParserProgram* m_Programs[kProgramTypeCount] = {};
    bool m_SkipSubProgram = false;
    // Running total of ChargeCopy. It is not lowered when a state is popped, so it limits the
    // copying work of the whole parse rather than the memory held at one moment.
    size_t m_CopiedBytes = 0;
    // The distinct constant buffers (name and size) of the whole shader:
    // each becomes a device buffer of its own.
    std::set<std::pair<std::string, int>> m_ConstantBuffers;

    // Tokens are read only when a decision needs them, so actions and
    // messages see the line of the last token read.
    int Peek()
    {
        // Since -1 stands for an empty lookahead, token codes have to be zero or above.
        if (m_Token < 0)
            m_Token = VexilScanner();
        return m_Token;
    }
    // Drops the lookahead but leaves VexilTokenValueOfLast alone. The value stays readable until
    // the next Peek scans a token, which the number and integer readers below depend on.
    void Consume() { m_Token = -1; }
    [[noreturn]] void SyntaxError()
    {
        // Reported before the throw, since Run passes on a result code without any text.
        VexilParseError("syntax error");
        throw ParseAbort{kVexilParseRejected};
    }
    // For tokens the grammar demands: a mismatch ends the parse.
    void Expect(int token)
    {
        if (Peek() != token)
            SyntaxError();
        Consume();
    }
    // For optional tokens: a mismatch leaves the lookahead in place, so the caller can try another
    // one.
    bool Accept(int token)
    {
        if (Peek() != token)
            return false;
        Consume();
        return true;
    }
    std::string ExpectText(int token)
    {
        if (Peek() != token)
            SyntaxError();
        // The text is moved out of the scanner's value, so it can be taken once per token.
        std::string text = std::move(VexilTokenValueOfLast.text);
        Consume();
        return text;
    }
    float ExpectNumber()
    {
        if (Peek() != kVexilNumber)
            SyntaxError();
        Consume();
        return VexilTokenValueOfLast.number;
    }
    // For word tokens that carry a number, such as a compare function or a texture dimension. The
    // token kind is checked, the number is passed on as it is.
    int ExpectInteger(int token)
    {
        if (Peek() != token)
            SyntaxError();
        Consume();
        return VexilTokenValueOfLast.integer;
    }

    // Without a lookup callback a name gives -1, which in a ParserValue means a literal.
    int PropertyId(const std::string& name) const
    {
        return m_Context.propertyNameToId ? m_Context.propertyNameToId(name.c_str()) : -1;
    }
    int TagId(const std::string& name) const
    {
        return m_Context.tagNameToId ? m_Context.tagNameToId(name.c_str()) : -1;
    }
    // There is a state to return throughout a parse: VexilParseTree pushes the first one before
    // Run, and VexilPopState refuses to remove the last.
    ParserPassState& Current() { return *g_States.back(); }

    // Every block copies the state it is opened in, and every pass and
    // subshader copies it into the tree. A hostile text can make that state
    // large (a long name, many tags) and then copy it again and again, so
    // the copies of one parse share a budget; beyond it the parse stops as
    // it does when the parser's stack is full.
    void ChargeCopy(const ParserPassState& state)
    {
        // An estimate of the copy's size. A state with a 100-character name and 10 tags costs
        // sizeof(ParserPassState) + 100 + 480 bytes.
        const size_t bytes = sizeof(ParserPassState) + state.name.size() + state.tags.size() * kTagEntryBytes;
        m_CopiedBytes += bytes;
        if (m_CopiedBytes > kVexilMaxStateCopyBytes)
        {
            VexilParseError("memory exhausted");
            throw ParseAbort{kVexilParseExhausted};
        }
    }
    // Charges first, so a state over the budget is refused before it is copied. The reference
    // stays valid until the matching VexilPopState.
    ParserPassState& PushState()
    {
        ChargeCopy(Current());
        return *VexilPushState();
    }

    // ---- values ---------------------------------------------------------

    // A value token of the given kind, or a bracketed property name.
    ParserValue ParseValue(int valueToken)
    {
        // A bracketed property is accepted whatever kind was asked for, so a setting that goes
        // through here can be driven by a material.
        int t = Peek();
        if (t == kVexilBracket)
        {
            // The name must be looked up before the next token is scanned, because that overwrites
            // the token value.
            ParserValue v{0.0f, PropertyId(VexilTokenValueOfLast.text)};
            Consume();
            return v;
        }
        if (t != valueToken)
            SyntaxError();
        Consume();
        // Numbers and word tokens keep their values in different fields. A compare function with
        // integer 4 becomes the literal 4.0.
        if (t == kVexilNumber)
            return ParserValue::Literal(VexilTokenValueOfLast.number);
        return ParserValue::Literal(float(VexilTokenValueOfLast.integer));
    }
    ParserValue ParseNumberValue() { return ParseValue(kVexilNumber); }

    ParserValue ParseSwitchValue()
    {
        if (Accept(kVexilTrue))
            return ParserValue::Literal(1);
        if (Accept(kVexilFalse))
            return ParserValue::Literal(0);
        // On and Off have been ruled out by now, so what can still succeed here is a bracketed
        // property; another token is a syntax error.
        return ParseValue(kVexilTrue);
    }

    // For settings stored as a plain bool, which leaves no room for a property reference.
    bool ParseOnOff()
    {
        if (Accept(kVexilTrue))
            return true;
        Expect(kVexilFalse);
        return false;
    }

    ParserColor ParseColorValue()
    {
        ParserColor color;
        // A bracket names one property for the whole colour, and the four components keep their
        // literal zeros.
        if (Peek() == kVexilBracket)
        {
            color.property = PropertyId(VexilTokenValueOfLast.text);
            Consume();
            return color;
        }
        Expect('(');
        // Each component may itself be a number or a property, as in "(1, [name], 0)".
        color.x = ParseNumberValue();
        Expect(',');
        color.y = ParseNumberValue();
        Expect(',');
        color.z = ParseNumberValue();
        if (Accept(','))
        {
            color.w = ParseNumberValue();
            Expect(')');
        }
        else
        {
            Expect(')');
            // Three components mean an opaque colour: "(1, 0, 0)" is stored as 1, 0, 0, 1.
            color.w = ParserValue::Literal(1);
        }
        return color;
    }

    // "(" x "," y "," z ["," w] ")" with plain numbers only.
    void ParseVectorLiteral(float out[4])
    {
        Expect('(');
        out[0] = ExpectNumber();
        Expect(',');
        out[1] = ExpectNumber();
        Expect(',');
        out[2] = ExpectNumber();
        if (Accept(','))
        {
            out[3] = ExpectNumber();
            Expect(')');
        }
        else
        {
            Expect(')');
            // A missing fourth number counts as 1, as it does in ParseColorValue.
            out[3] = 1.0f;
        }
    }

    // ---- shader structure ------------------------------------------------

    void ParseShader()
    {
        Expect(kVexilShader);
        m_Tree.name = ExpectText(kVexilString);
        // Set before the body is read, so the name is in place even when the rest of the text is
        // rejected.
        VexilCurrentShaderName = m_Tree.name;
        Expect('{');
        if (Accept(kVexilProperties))
        {
            Expect('{');
            ParsePropertyList();
            Expect('}');
        }
        // Reads the shader's closing brace as well, which is why no Expect for it follows.
        ParseShaderItems();
        // The shader block closes at depth 0 and nothing may follow it.
        if (Peek() != kVexilEnd)
            SyntaxError();
    }

    // Reads properties until a token that can start none; the caller then demands the closing
    // brace. Properties keep their text order, and repeated names are not merged.
    void ParsePropertyList()
    {
        for (;;)
        {
            // Attributes come before the property they belong to, so they are gathered first and
            // applied once the property has been read.
            std::vector<std::string> attributes;
            while (Peek() == kVexilBracket)
                attributes.push_back(ExpectText(kVexilBracket));
            if (Peek() != kVexilId)
            {
                // Attributes with no property after them are an error rather than being dropped.
                if (!attributes.empty())
                    SyntaxError();
                return;
            }
            ParserProperty property;
            property.name = ExpectText(kVexilId);
            Expect('(');
            property.description = ExpectText(kVexilString);
            Expect(',');
            ParsePropertyKind(property);
            property.SetAttributes(attributes);
            m_Tree.properties.push_back(std::move(property));
        }
    }

    // Starts after the comma that follows the description. Each branch has to read the parenthesis
    // that closes the declaration, then the equals sign and the default in the form its kind
    // needs.
    void ParsePropertyKind(ParserProperty& property)
    {
        const int kind = Peek();
        switch (kind)
        {
        case kVexilColor:
        case kVexilVector:
            Consume();
            Expect(')');
            Expect('=');
            property.kind = kind == kVexilColor ? ParserProperty::kColor : ParserProperty::kVector;
            ParseVectorLiteral(property.defaultValue);
            return;
        case kVexilFloat:
            Consume();
            Expect(')');
            Expect('=');
            // A Float whose default is in parentheses is stored as a vector: "= (1, 2, 3)" gives
            // kVector with 1, 2, 3, 1.
            if (Peek() == '(')
            {
                property.kind = ParserProperty::kVector;
                ParseVectorLiteral(property.defaultValue);
            }
            else
            {
                property.kind = ParserProperty::kFloat;
                property.defaultValue[0] = ExpectNumber();
            }
            return;
        case kVexilRange:
        {
            Consume();
            Expect('(');
            float minimum = ExpectNumber();
            Expect(',');
            float maximum = ExpectNumber();
            Expect(')');
            // The first parenthesis closed the range, this one closes the declaration.
            Expect(')');
            Expect('=');
            property.kind = ParserProperty::kRange;
            // The default comes first and the limits after it: a range of 0 to 10 with default 5
            // is stored as 5, 0, 10, 0. The default is not compared with the limits.
            property.defaultValue[0] = ExpectNumber();
            property.defaultValue[1] = minimum;
            property.defaultValue[2] = maximum;
            return;
        }
        case kVexilTextureDim:
        {
            int dimension = ExpectInteger(kVexilTextureDim);
            Expect(')');
            Expect('=');
            property.kind = ParserProperty::kTexture;
            ParserTextureOptions options;
            // The string is held aside because it comes before the optional block, while options
            // is filled by that block.
            std::string defaultTexture = ExpectText(kVexilString);
            if (Accept('{'))
            {
                ParseTextureOptions(options);
                Expect('}');
            }
            options.defaultTexture = std::move(defaultTexture);
            // Assigned after the block is read, so the dimension in the declaration wins over one
            // named inside the braces.
            options.dimension = dimension;
            property.textureDefault = std::move(options);
            return;
        }
        default:
            SyntaxError();
        }
    }

    // Options may come in any order and may repeat, in which case the last one counts. The first
    // token that is no option ends the list and stays unread.
    void ParseTextureOptions(ParserTextureOptions& options)
    {
        for (;;)
        {
            switch (Peek())
            {
            case kVexilTextureDim:
                options.dimension = ExpectInteger(kVexilTextureDim);
                break;
            case kVexilTexGen:
                Consume();
                options.texGenMode = ExpectInteger(kVexilTexGenMode);
                break;
            case kVexilMatrix:
                Consume();
                options.matrixName = ExpectText(kVexilBracket);
                break;
            // Accepted so that texts using it still parse, but nothing is stored.
            case kVexilLightmapMode:
                Consume();
                break;
            default:
                return;
            }
        }
    }

    static bool StartsShaderItem(int t)
    {
        return t == kVexilCategory || t == kVexilSubShader || t == kVexilFallback || t == kVexilDependency ||
               t == kVexilCustomEditor;
    }

    // Shader items, with Categories nesting; open Categories are counted
    // instead of recursed into, so hostile nesting costs no native stack.
    void ParseShaderItems()
    {
        // The number of closing braces still owed to Categories. At zero, the next closing brace
        // belongs to the shader itself.
        int openCategories = 0;
        for (;;)
        {
            const int t = Peek();
            if (t == '}')
            {
                Consume();
                if (openCategories == 0)
                    return;
                --openCategories;
                // Pops the state pushed when this Category opened, so its settings do not reach
                // the items after it.
                VexilPopState();
                continue;
            }
            switch (t)
            {
            case kVexilCategory:
                // Checked before the brace is read and the state copied. With two Categories open,
                // a third is counted as 6 + 4 * 3 = 18 entries.
                if (kShaderEntries + kCategoryEntries * (openCategories + 1) > kVexilMaxStackEntries)
                {
                    VexilParseError("memory exhausted");
                    throw ParseAbort{kVexilParseExhausted};
                }
                Consume();
                Expect('{');
                PushState();
                ++openCategories;
                // State commands have to stand at the top of a Category. Once an item follows, the
                // loop knows no state tokens and such a command is a syntax error.
                ParseStateCommands();
                break;
            case kVexilSubShader:
                ParseSubShader();
                break;
            case kVexilFallback:
                Consume();
                // Off is recorded in its own flag, which keeps it apart from a shader that names
                // no fallback.
                if (Accept(kVexilFalse))
                {
                    m_Tree.fallbackOff = true;
                    break;
                }
                m_Tree.fallback = ExpectText(kVexilString);
                // A number after the fallback name is read to satisfy the grammar and then
                // dropped.
                if (Accept(','))
                    ExpectNumber();
                break;
            case kVexilDependency:
            {
                Consume();
                std::string dependency = ExpectText(kVexilString);
                Expect('=');
                std::string shader = ExpectText(kVexilString);
                // Kept as a list in text order, so a dependency named twice appears twice.
                m_Tree.dependencies.emplace_back(std::move(dependency), std::move(shader));
                break;
            }
            case kVexilCustomEditor:
                Consume();
                m_Tree.customEditor = ExpectText(kVexilString);
                break;
            default:
                SyntaxError();
            }
        }
    }

    void ParseSubShader()
    {
        Expect(kVexilSubShader);
        Expect('{');
        // Settings made in this block go to a copy, which its passes then inherit.
        PushState();
        // Held by a unique_ptr until complete, so an abort inside a pass frees the subshader and
        // the passes it already has.
        auto subShader = std::make_unique<ParserSubShader>();
        // At least one pass is required. Commands between two passes change the state that the
        // later ones copy, and commands after the last pass are a syntax error because ParsePass
        // then finds no pass.
        do
        {
            ParseStateCommands();
            subShader->passes.push_back(ParsePass());
        } while (Peek() != '}');
        Consume();
        // The tags are about to be copied into the tree, so the state is charged once more on top
        // of the push.
        ChargeCopy(Current());
        // Read at the end, so tags and LOD set between passes count too, along with those
        // inherited from a Category.
        subShader->tags = Current().tags;
        subShader->lod = Current().lod;
        VexilPopState();
        m_Tree.subShaders.push_back(subShader.release());
    }

    // Returns a new pass that the caller owns, in one of three forms: a full pass, a grab pass or
    // a reference to a pass by name.
    ParserBasePass* ParsePass()
    {
        switch (Peek())
        {
        case kVexilPass:
        {
            Consume();
            Expect('{');
            PushState();
            // ParseStateCommand accepts program blocks outside a pass too. Emptying the slots here
            // makes sure this pass takes just the programs written inside it.
            ClearProgramSlots();
            ParseStateCommands();
            std::vector<ParserTextureStage> stages;
            // Texture stages follow the state commands; a state command after the first stage
            // fails at the closing brace below.
            while (Peek() == kVexilSetTexture)
                stages.push_back(ParseTextureStage());
            Expect('}');
            // The push paid for one copy, and the pass in the tree keeps a second one.
            ChargeCopy(Current());
            auto pass = std::make_unique<ParserPass>(Current());
            // Ownership moves to the pass. The slots have to be nulled, or the parser would delete
            // the same programs again. Slot 0 is skipped because nothing is stored there.
            for (int i = 1; i < kProgramTypeCount; ++i)
            {
                pass->programs[i] = m_Programs[i];
                m_Programs[i] = nullptr;
            }
            pass->textureStages = std::move(stages);
            // The pass holds its own copy of the state by now, so the one on the stack can go.
            VexilPopState();
            return pass.release();
        }
        case kVexilGrabPass:
        {
            Consume();
            Expect('{');
            auto grab = std::make_unique<ParserGrabPass>();
            // A grab pass takes just tags, a name and a texture name, in any order. It pushes no
            // state and inherits none.
            for (;;)
            {
                const int t = Peek();
                if (t == kVexilTags)
                {
                    Consume();
                    TagMap tags = ParseTagBlock();
                    // insert keeps entries that exist, so with several tag blocks the first value
                    // of a key wins.
                    grab->tags.insert(tags.begin(), tags.end());
                }
                else if (t == kVexilName)
                {
                    Consume();
                    // Stored in upper case, like the names of full passes.
                    grab->name = UpperCase(ExpectText(kVexilString));
                }
                else if (t == kVexilString)
                {
                    grab->textureName = ExpectText(kVexilString);
                }
                else
                {
                    break;
                }
            }
            Expect('}');
            return grab.release();
        }
        case kVexilUsePass:
            Consume();
            // The reference keeps the case it was written in, unlike the names given to passes.
            return new ParserUsePass(ExpectText(kVexilString));
        default:
            SyntaxError();
        }
    }

    // Deletes programs that no pass has claimed. Nulling each slot matters because ParseProgram
    // takes a filled slot for a duplicate.
    void ClearProgramSlots()
    {
        for (ParserProgram*& p : m_Programs)
        {
            delete p;
            p = nullptr;
        }
    }

    // "{" then ID "=" ID or STRING "=" STRING pairs, then "}"; a key repeated
    // in one list takes the last value.
    TagMap ParseTagBlock()
    {
        Expect('{');
        TagMap tags;
        for (;;)
        {
            const int t = Peek();
            if (t != kVexilId && t != kVexilString)
                break;
            std::string key = ExpectText(t);
            Expect('=');
            // The value must be the same kind of token as the key: two identifiers or two strings,
            // not a mixture.
            std::string value = ExpectText(t);
            tags[TagId(key)] = TagId(value);
        }
        Expect('}');
        return tags;
    }

    // ---- state commands --------------------------------------------------

    void ParseStateCommands()
    {
        // Stops at the first token that starts no command and leaves it unread, so the caller
        // decides whether it is a pass, a stage or a closing brace.
        while (ParseStateCommand())
        {
        }
    }

    // Handles one command and returns true, or returns false without consuming anything. Settings
    // go to the top of the state stack, except programs, which go to the parser's slots.
    bool ParseStateCommand()
    {
        const int t = Peek();
        switch (t)
        {
        case kVexilLod:
            Consume();
            // A fraction is dropped, so "200.7" is stored as 200.
            Current().lod = TruncateToInt(ExpectNumber());
            return true;
        case kVexilName:
            Consume();
            Current().name = UpperCase(ExpectText(kVexilString));
            return true;
        case kVexilTags:
        {
            Consume();
            TagMap tags = ParseTagBlock();
            // An inherited tag keeps its value.
            Current().tags.insert(tags.begin(), tags.end());
            return true;
        }
        case kVexilBindChannels:
            ParseBindChannels();
            return true;
        case kVexilMaterial:
            ParseMaterialBlock();
            return true;
        case kVexilFog:
            ParseFogBlock();
            return true;
        case kVexilStencil:
            ParseStencilBlock();
            return true;
        case kVexilColor:
            Consume();
            Current().color = ParseColorValue();
            return true;
        case kVexilLighting:
            Consume();
            Current().lighting = ParseOnOff();
            return true;
        case kVexilSeparateSpecular:
            Consume();
            Current().separateSpecular = ParseOnOff();
            return true;
        case kVexilAlphaToMask:
            Consume();
            Current().alphaToMask = ParseSwitchValue();
            return true;
        case kVexilZWrite:
            Consume();
            Current().zWrite = ParseSwitchValue();
            return true;
        case kVexilZTest:
            Consume();
            // On and Off are shorthands here: On stores 4, which is also the default, and Off
            // stores 0. Otherwise a compare function or a property is expected.
            if (Accept(kVexilTrue))
                Current().zTest = ParserValue::Literal(4);
            else if (Accept(kVexilFalse))
                Current().zTest = ParserValue::Literal(0);
            else
                Current().zTest = ParseValue(kVexilCompareFunc);
            return true;
        case kVexilColorMaterial:
            Consume();
            Current().colorMaterial = ExpectInteger(kVexilColorMaterialMode);
            return true;
        case kVexilColorMaskWord:
            Consume();
            // Off stores an empty mask, so it equals writing a mask of 0.
            if (Accept(kVexilFalse))
                Current().colorMask = ParserValue::Literal(0);
            else
                Current().colorMask = ParseValue(kVexilColorMask);
            return true;
        case kVexilAlphaTest:
            Consume();
            // Off resets the function alone; the reference value stays as inherited. The other
            // forms must be followed by a reference.
            if (Accept(kVexilFalse))
            {
                Current().alphaTestFunc = ParserValue::Literal(0);
            }
            else
            {
                // On means function 4, so "On 0.5" stores function 4 with reference 0.5. Both are
                // stored after both have been read.
                ParserValue func =
                    Accept(kVexilTrue) ? ParserValue::Literal(4) : ParseValue(kVexilCompareFunc);
                ParserValue ref = ParseNumberValue();
                Current().alphaTestFunc = func;
                Current().alphaTestRef = ref;
            }
            return true;
        case kVexilCull:
            Consume();
            Current().cullMode = Accept(kVexilFalse) ? ParserValue::Literal(0) : ParseValue(kVexilCullMode);
            return true;
        case kVexilBlend:
        {
            Consume();
            ParserPassState& s = Current();
            if (Accept(kVexilFalse))
            {
                // Off is expressed as factors 1 and 0 for colour and alpha alike, the same values
                // a new state starts with.
                s.srcBlend = s.srcBlendAlpha = ParserValue::Literal(1);
                s.dstBlend = s.dstBlendAlpha = ParserValue::Literal(0);
                return true;
            }
            ParserValue src = ParseValue(kVexilBlendFactor);
            ParserValue dst = ParseValue(kVexilBlendFactor);
            // Without a comma the alpha factors repeat the colour ones. With a comma a second pair
            // is required, and one factor alone is a syntax error.
            ParserValue srcAlpha = src, dstAlpha = dst;
            if (Accept(','))
            {
                srcAlpha = ParseValue(kVexilBlendFactor);
                dstAlpha = ParseValue(kVexilBlendFactor);
            }
            s.srcBlend = src;
            s.dstBlend = dst;
            s.srcBlendAlpha = srcAlpha;
            s.dstBlendAlpha = dstAlpha;
            return true;
        }
        case kVexilBlendOpWord:
        {
            Consume();
            ParserValue op = ParseValue(kVexilBlendOp);
            // As with Blend, the alpha operation follows the colour operation unless it is given
            // after a comma.
            ParserValue opAlpha = Accept(',') ? ParseValue(kVexilBlendOp) : op;
            Current().blendOp = op;
            Current().blendOpAlpha = opAlpha;
            return true;
        }
        case kVexilOffset:
        {
            Consume();
            ParserValue factor = ParseNumberValue();
            Expect(',');
            ParserValue units = ParseNumberValue();
            Current().offsetFactor = factor;
            Current().offsetUnits = units;
            return true;
        }
        case kVexilGpuProgramId:
            Consume();
            Current().gpuProgramId = TruncateToInt(ExpectNumber());
            return true;
        case kVexilProgram:
            // The program lands in m_Programs and not in the state, so it is not inherited or
            // copied by later pushes.
            ParseProgram();
            return true;
        default:
            return false;
        }
    }

    void ParseBindChannels()
    {
        Expect(kVexilBindChannels);
        Expect('{');
        // Collected apart from the state and merged at the closing brace. Targets bound here
        // replace inherited ones, and the other inherited bindings stay.
        ParserChannelBindings bindings;
        do
        {
            Expect(kVexilBind);
            std::string source = ExpectText(kVexilString);
            Expect(',');
            int target = ExpectInteger(kVexilBindTarget);
            // With checking on, a refused combination adds an error and is left out, but parsing
            // goes on. An unknown channel name arrives as source -1.
            ParserChannelBindings::Bind(bindings, ShaderChannelFromName(source.c_str()), target, true,
                                        &m_Errors);
        } while (Peek() == kVexilBind);
        Expect('}');
        ParserChannelBindings::Merge(Current().channels, bindings);
    }

    void ParseMaterialBlock()
    {
        Expect(kVexilMaterial);
        Expect('{');
        // The block edits a pushed copy, so colours it does not mention keep the outer values when
        // everything is copied back. The push also counts against the copy budget.
        ParserPassState& copy = PushState();
        for (;;)
        {
            const int t = Peek();
            if (t == kVexilDiffuse || t == kVexilAmbient || t == kVexilSpecular || t == kVexilEmission)
            {
                Consume();
                ParserColor c = ParseColorValue();
                (t == kVexilDiffuse    ? copy.matDiffuse
                 : t == kVexilAmbient  ? copy.matAmbient
                 : t == kVexilSpecular ? copy.matSpecular
                                       : copy.matEmission) = c;
            }
            else if (t == kVexilShininess)
            {
                Consume();
                copy.shininess = ParseNumberValue();
            }
            else
            {
                break;
            }
        }
        Expect('}');
        // The state below the copy. It exists because PushState has just put one more on a stack
        // that already had one.
        ParserPassState& outer = *g_States[g_States.size() - 2];
        outer.matDiffuse = copy.matDiffuse;
        outer.matAmbient = copy.matAmbient;
        outer.matSpecular = copy.matSpecular;
        outer.matEmission = copy.matEmission;
        outer.shininess = copy.shininess;
        // Must come after the copying above, since it deletes the state that copy refers to.
        VexilPopState();
    }

    void ParseFogBlock()
    {
        Expect(kVexilFog);
        Expect('{');
        // Same scheme as the material block. Fog values not mentioned keep what was inherited,
        // which at the outermost level are the property references set by the ParserPassState
        // constructor.
        ParserPassState& copy = PushState();
        for (;;)
        {
            const int t = Peek();
            if (t == kVexilColor)
            {
                Consume();
                copy.fogColor = ParseColorValue();
            }
            else if (t == kVexilMode)
            {
                Consume();
                copy.fogMode = ExpectInteger(kVexilFogMode);
            }
            else if (t == kVexilDensity)
            {
                Consume();
                copy.fogDensity = ParseNumberValue();
            }
            else if (t == kVexilRange)
            {
                // One command sets both ends, start before end. A single number without the comma
                // is a syntax error.
                Consume();
                ParserValue start = ParseNumberValue();
                Expect(',');
                copy.fogEnd = ParseNumberValue();
                copy.fogStart = start;
            }
            else
            {
                break;
            }
        }
        Expect('}');
        ParserPassState& outer = *g_States[g_States.size() - 2];
        outer.fogStart = copy.fogStart;
        outer.fogEnd = copy.fogEnd;
        outer.fogDensity = copy.fogDensity;
        outer.fogColor = copy.fogColor;
        outer.fogMode = copy.fogMode;
        VexilPopState();
    }

    void ParseStencilBlock()
    {
        Expect(kVexilStencil);
        Expect('{');
        // Edits a copy like the two blocks above. The switch picks the field to write and the kind
        // of value it takes, and one ParseValue call then serves all of them.
        ParserPassState& copy = PushState();
        for (;;)
        {
            const int t = Peek();
            ParserValue* target = nullptr;
            // The default suits the nine pass, fail and zFail commands, so just the masks, the
            // reference and the comparisons override it.
            int valueToken = kVexilStencilOp;
            switch (t)
            {
            case kVexilRef:
                target = &copy.stencilRef;
                valueToken = kVexilNumber;
                break;
            case kVexilReadMask:
                target = &copy.stencilReadMask;
                valueToken = kVexilNumber;
                break;
            case kVexilWriteMask:
                target = &copy.stencilWriteMask;
                valueToken = kVexilNumber;
                break;
            case kVexilComp:
                // The form without a face writes stencilBoth and leaves the front and back faces
                // as they are; the three sets are stored side by side.
                target = &copy.stencilBoth.comp;
                valueToken = kVexilCompareFunc;
                break;
            case kVexilCompFront:
                target = &copy.stencilFront.comp;
                valueToken = kVexilCompareFunc;
                break;
            case kVexilCompBack:
                target = &copy.stencilBack.comp;
                valueToken = kVexilCompareFunc;
                break;
            // The same token that opens a pass elsewhere; inside this block it names a stencil
            // operation.
            case kVexilPass:
                target = &copy.stencilBoth.pass;
                break;
            case kVexilFail:
                target = &copy.stencilBoth.fail;
                break;
            case kVexilZFail:
                target = &copy.stencilBoth.zFail;
                break;
            case kVexilPassFront:
                target = &copy.stencilFront.pass;
                break;
            case kVexilFailFront:
                target = &copy.stencilFront.fail;
                break;
            case kVexilZFailFront:
                target = &copy.stencilFront.zFail;
                break;
            case kVexilPassBack:
                target = &copy.stencilBack.pass;
                break;
            case kVexilFailBack:
                target = &copy.stencilBack.fail;
                break;
            case kVexilZFailBack:
                target = &copy.stencilBack.zFail;
                break;
            default:
                break;
            }
            // A token that is no stencil command stays unread, and the Expect after the loop
            // checks that it is the closing brace.
            if (target == nullptr)
                break;
            Consume();
            *target = ParseValue(valueToken);
        }
        Expect('}');
        ParserPassState& outer = *g_States[g_States.size() - 2];
        outer.stencilRef = copy.stencilRef;
        outer.stencilReadMask = copy.stencilReadMask;
        outer.stencilWriteMask = copy.stencilWriteMask;
        outer.stencilBoth = copy.stencilBoth;
        outer.stencilFront = copy.stencilFront;
        outer.stencilBack = copy.stencilBack;
        VexilPopState();
    }

    // ---- texture stages --------------------------------------------------

    ParserTextureStage ParseTextureStage()
    {
        Expect(kVexilSetTexture);
        const int texture = PropertyId(ExpectText(kVexilBracket));
        ParserTextureStage stage;
        // The block is optional. Without it the stage has just its texture and the default
        // combiners.
        if (Accept('{'))
        {
            for (;;)
            {
                const int t = Peek();
                if (t == kVexilConstantColor)
                {
                    Consume();
                    stage.constantColor = ParseColorValue();
                    stage.hasConstantColor = true;
                }
                else if (t == kVexilCombine)
                {
                    Consume();
                    uint32_t color = ParseCombiner();
                    uint32_t alpha = color;
                    // An alpha combiner of its own gets bit 2 set in both source bytes. A parsed
                    // word 0x01010000 becomes 0x01050004, which matches the defaults in
                    // ParserTextureStage. Without a comma the colour word is used unchanged.
                    if (Accept(','))
                        alpha = ParseCombiner() | 0x00040004u;
                    stage.colorCombiner = color;
                    stage.alphaCombiner = alpha;
                }
                else if (t == kVexilMatrix)
                {
                    Consume();
                    stage.matrixName = PropertyId(ExpectText(kVexilBracket));
                }
                else
                {
                    break;
                }
            }
            Expect('}');
        }
        stage.textureName = texture;
        return stage;
    }

    uint32_t ParseCombinerSource()
    {
        if (Accept(kVexilOne))
        {
            // "One - source" is the source's number plus 8, so source 1 becomes 9.
            Expect('-');
            return uint32_t(ExpectInteger(kVexilCombinerSource)) + 8;
        }
        return uint32_t(ExpectInteger(kVexilCombinerSource));
    }

    uint32_t ParseCombiner()
    {
        // Reads a combiner and packs it into one word: scale, first source, operation and second
        // source, from the top byte down. Sources 1 and 2 multiplied and doubled give 0x02010102.
        const uint32_t first = ParseCombinerSource();
        uint32_t operation = 0;
        uint32_t second = 0;
        const int t = Peek();
        if (t == '*')
        {
            Consume();
            const uint32_t b = ParseCombinerSource();
            if (Accept('+'))
            {
                // Three-source forms hide the middle source in the low bits of the operation. With
                // b = 2, "a * b + c" gives 0xA2, "a * b + - c" gives 0xC2 and "a * b - c" gives
                // 0xE2.
                operation = Accept('-') ? 0xC0 + b : 0xA0 + b;
                second = ParseCombinerSource();
            }
            else if (Accept('-'))
            {
                operation = 0xE0 + b;
                second = ParseCombinerSource();
            }
            else
            {
                operation = 1;
                second = b;
            }
        }
        else if (t == '+' || t == '-' || t == kVexilDot3 || t == kVexilDot3Rgba || t == kVexilLerp)
        {
            Consume();
            if (t == '+')
                operation = Accept('-') ? 3 : 2;
            else if (t == '-')
                operation = 4;
            else if (t == kVexilDot3)
                operation = 6;
            else if (t == kVexilDot3Rgba)
                operation = 7;
            else
            {
                Expect('(');
                // The blending source sits in the low bits here as well, so source 1 gives 0x81.
                // It is read without the "one -" form, which would not parse inside these
                // parentheses.
                operation = 0x80 + uint32_t(ExpectInteger(kVexilCombinerSource));
                Expect(')');
            }
            second = ParseCombinerSource();
        }
        // A plain combiner has scale 1, so the top byte of the word is not zero.
        uint32_t scale = 1;
        if (Accept(kVexilDouble))
            scale = 2;
        else if (Accept(kVexilQuad))
            scale = 4;
        // Masking each part to a byte stops a large value from spilling into its neighbour.
        return (scale << 24) | ((first & 0xFF) << 16) | ((operation & 0xFF) << 8) | (second & 0xFF);
    }

    // ---- programs ----------------------------------------------------------

    void ParseProgram()
    {
        Expect(kVexilProgram);
        const std::string type = ExpectText(kVexilString);
        Expect('{');
        auto program = std::make_unique<ParserProgram>();
        while (Peek() == kVexilSubProgram)
        {
            Consume();
            m_SkipSubProgram = false;
            // The platform name is optional. A sub-program without one is kept, and so is a named
            // one when the context supplies no filter.
            if (Peek() == kVexilString)
            {
                std::string platform = ExpectText(kVexilString);
                m_SkipSubProgram =
                    m_Context.subProgramExcludedForDevice != nullptr &&
                    m_Context.subProgramExcludedForDevice(m_Context.rendererType, platform.c_str());
            }
            Expect('{');
            std::unique_ptr<ParserSubProgram> sub;
            if (!m_SkipSubProgram)
                sub = std::make_unique<ParserSubProgram>();
            // A skipped body still has to be read in full, both to find its closing brace and to
            // reject bad syntax in it.
            ParseSubProgramBody(sub.get());
            Expect('}');
            if (sub)
                program->subPrograms.push_back(sub.release());
            m_SkipSubProgram = false;
        }
        Expect('}');

        // Positions match ProgramType, from kProgramVertex = 1 to kProgramDomain = 5. Entry 0 is
        // null, so the search below has to start at 1.
        static const char* const kTypes[] = {nullptr, "vp", "fp", "gp", "hp", "dp"};
        int slot = 0;
        for (int i = 1; i < kProgramTypeCount; ++i)
        {
            if (type == kTypes[i])
                slot = i;
        }
        // An unknown type is found after the whole block has been read, so the parse can go on.
        // The error is recorded and the program is freed on return.
        if (slot == 0)
        {
            m_Errors.AddError("Shader program had errors", VexilLineNumber, false);
            return;
        }
        // A second program of one type is reported, then takes the place of the first, which must
        // be deleted because the slot owns it.
        if (m_Programs[slot] != nullptr)
        {
            m_Errors.AddError(FormatString("Shader program of type '%s' already exists", type.c_str()),
                              VexilLineNumber, false);
            delete m_Programs[slot];
        }
        m_Programs[slot] = program.release();
    }

    // sub is null while a sub-program is skipped: the body is read, nothing built.
    void ParseSubProgramBody(ParserSubProgram* sub)
    {
        for (;;)
        {
            const int t = Peek();
            switch (t)
            {
            case kVexilString:
            {
                // If a body has several strings, the last one becomes the program text.
                std::string text = ExpectText(kVexilString);
                if (sub)
                    sub->text = std::move(text);
                break;
            }
            case kVexilBind:
            {
                Consume();
                std::string source = ExpectText(kVexilString);
                // Written without a comma and stored unchecked, unlike the bindings of a
                // BindChannels block.
                int target = ExpectInteger(kVexilBindTarget);
                if (sub)
                    ParserChannelBindings::Bind(sub->channels, ShaderChannelFromName(source.c_str()), target,
                                                false, nullptr);
                break;
            }
            case kVexilFloat:
            case kVexilVector:
            case kVexilScalarInt:
            case kVexilVectorInt:
            case kVexilScalarBool:
            case kVexilVectorBool:
            case kVexilScalarHalf:
            case kVexilVectorHalf:
            case kVexilScalarShort:
            case kVexilVectorShort:
            {
                Consume();
                // The index comes first, then the bracketed name, then the component count if
                // there is one.
                const int index = TruncateToInt(ExpectNumber());
                std::string name = ExpectText(kVexilBracket);
                int components = 1;
                // The count may be left out for a float vector, which then has 4 components. The
                // other vector kinds must state it, and scalars have 1.
                if (t == kVexilVector)
                    components = Peek() == kVexilNumber ? TruncateToInt(ExpectNumber()) : 4;
                else if (t == kVexilVectorInt || t == kVexilVectorBool || t == kVexilVectorHalf ||
                         t == kVexilVectorShort)
                    components = TruncateToInt(ExpectNumber());
                int type = 0;
                if (t == kVexilScalarInt || t == kVexilVectorInt)
                    type = 1;
                else if (t == kVexilScalarBool || t == kVexilVectorBool)
                    type = 2;
                else if (t == kVexilScalarHalf || t == kVexilVectorHalf)
                    type = 3;
                else if (t == kVexilScalarShort || t == kVexilVectorShort)
                    type = 4;
                // The destination depends on order: after a ConstBuffer in this body the parameter
                // joins that buffer, before one it is global.
                if (sub)
                    sub->AddVectorParam(type, index, components, name);
                break;
            }
            case kVexilMatrix:
            case kVexilMatrixHalf:
            {
                Consume();
                const int index = TruncateToInt(ExpectNumber());
                std::string name = ExpectText(kVexilBracket);
                // The row count is optional and defaults to 4.
                const int rows = Peek() == kVexilNumber ? TruncateToInt(ExpectNumber()) : 4;
                if (sub)
                    sub->AddMatrixParam(t == kVexilMatrix ? 0 : 3, index, name, rows);
                break;
            }
            case kVexilSetTexture:
            {
                Consume();
                // Short form without a number: the next free position serves as both texture and
                // sampler index. After two textures the third gets 2 and 2.
                if (Peek() == kVexilBracket)
                {
                    std::string name = ExpectText(kVexilBracket);
                    const int dimension = ExpectInteger(kVexilTextureDim);
                    if (sub)
                    {
                        const int unit = int(sub->textureParams.size());
                        sub->AddTextureParam(unit, name, dimension, unit);
                    }
                    break;
                }
                const int unit = TruncateToInt(ExpectNumber());
                std::string name = ExpectText(kVexilBracket);
                const int dimension = ExpectInteger(kVexilTextureDim);
                // In the long form the sampler index may be left out and then equals the texture
                // index.
                const int sampler = Peek() == kVexilNumber ? TruncateToInt(ExpectNumber()) : unit;
                if (sub)
                    sub->AddTextureParam(unit, name, dimension, sampler);
                break;
            }
            case kVexilKeywords:
            {
                Consume();
                Expect('{');
                std::vector<std::string> names;
                while (Peek() == kVexilString)
                    names.push_back(ExpectText(kVexilString));
                Expect('}');
                // SetKeywords starts from an empty mask, so with several keyword lists in one body
                // the last one counts.
                if (sub)
                    sub->SetKeywords(names, m_Context.keywordIndex);
                break;
            }
            case kVexilConstBuffer:
            case kVexilBindCB:
            {
                Consume();
                std::string name = ExpectText(kVexilString);
                // The two commands share a layout but not a meaning: the number is a size in bytes
                // for ConstBuffer and a binding index for BindCB.
                const int number = TruncateToInt(ExpectNumber());
                // The size becomes a device allocation: nothing past what the
                // device can bind (nor below nothing) is taken.
                if (sub && t == kVexilConstBuffer && (number < 0 || number > m_Context.maxConstantBufferSize))
                {
                    VexilParseError(FormatString("ConstBuffer \"%s\" size %d is outside 0 .. %d bytes (the "
                                                 "device's uniform block limit)",
                                                 name.c_str(), number, m_Context.maxConstantBufferSize)
                                        .c_str());
                    throw ParseAbort{kVexilParseRejected};
                }
                // emplace reports whether the pair is new, so repeating a name with the same size
                // costs nothing, while the same name with another size counts again. Skipped
                // sub-programs are not counted, because sub is tested first.
                if (sub && t == kVexilConstBuffer && m_ConstantBuffers.emplace(name, number).second &&
                    m_ConstantBuffers.size() > size_t(kVexilMaxConstantBuffers))
                {
                    VexilParseError(FormatString("Shader \"%s\" declares more than %d constant buffers "
                                                 "(ConstBuffer \"%s\" size %d)",
                                                 m_Tree.name.c_str(), kVexilMaxConstantBuffers, name.c_str(),
                                                 number)
                                        .c_str());
                    throw ParseAbort{kVexilParseRejected};
                }
                if (sub && t == kVexilConstBuffer)
                    sub->AddConstantBuffer(name, number);
                else if (sub)
                    sub->AddConstantBufferBinding(name, number);
                break;
            }
            case kVexilSetBuffer:
            {
                Consume();
                const int index = TruncateToInt(ExpectNumber());
                std::string name = ExpectText(kVexilBracket);
                if (sub)
                    sub->AddBufferParam(index, name);
                break;
            }
            default:
                // Leaves the unknown token unread; ParseProgram then demands the closing brace.
                return;
            }
        }
    }
};

void ClearStates()
{
    for (ParserPassState* s : g_States)
        delete s;
    g_States.clear();
}
} // namespace

// Copies the top state and makes the copy the current one. It does nothing and returns null when
// no parse has set up an initial state.
Vexil::ParserPassState* VexilPushState()
{
    if (g_States.empty())
        return nullptr;
    g_States.push_back(new ParserPassState(*g_States.back()));
    return g_States.back();
}

void VexilPopState()
{
    // The initial state stays until the parse ends.
    if (g_States.size() <= 1)
        return;
    delete g_States.back();
    g_States.pop_back();
}

// Runs one complete parse. Accepted means the syntax was valid: refused channel bindings and
// unknown or repeated program types add to errors without changing the result, so a caller has to
// look at both.
int VexilParseTree(const char* text, size_t length, const VexilParseContext& context,
                   Vexil::ParserShader& tree, ShaderErrors& errors)
{
    // Checked before the state stack or the scanner is touched, so an oversized text changes
    // nothing but the error list.
    if (length > kVexilMaxTextLength)
    {
        errors.AddError(
            FormatString("Shader text too large (%zu bytes, at most %zu)", length, kVexilMaxTextLength), 0,
            false);
        return kVexilParseRejected;
    }
    ClearStates();
    // The bottom state carries the defaults that the blocks inherit. It must exist before Run,
    // because Current reads the top of the stack unchecked.
    g_States.push_back(new ParserPassState(context.propertyNameToId));
    VexilScannerBegin(text, length, &errors);
    int result;
    {
        // The inner scope destroys the parser, along with programs no pass took, before the
        // scanner is ended and the states are freed.
        Parser parser(context, tree, errors);
        result = parser.Run();
    }
    VexilScannerEnd();
    ClearStates();
    return result;
}
