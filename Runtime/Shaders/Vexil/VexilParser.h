#pragma once
// The Vexil parser: reads the scanner's tokens and builds the parse tree of
// one shader text. Shader text is outside input: every rejection is an entry
// with its line in the error list, nesting is bounded and nothing recurses
// with the input.
#include <cstddef>
#include <string>

class ShaderErrors;
namespace Vexil
{
struct ParserShader;
struct ParserPassState;
} // namespace Vexil

// The constant-buffer limit of a parse for a device that reports none.
constexpr int kVexilDefaultMaxConstantBufferSize = 65536;
// Distinct constant buffers (by name and size) one shader may declare over
// all its programs: each is a device buffer of up to the size limit, held
// for the life of the device.
constexpr int kVexilMaxConstantBuffers = 64;

// What the parse needs from the shader system around it: the name tables
// and the device it parses for.
struct VexilParseContext
{
    int rendererType = 0;
    // Material property name -> id (bracketed names, fog properties).
    int (*propertyNameToId)(const char* name) = nullptr;
    // Tag name or value -> id.
    int (*tagNameToId)(const char* name) = nullptr;
    // Shader keyword -> bit index 0..63 (64 when the table is full).
    int (*keywordIndex)(const char* name) = nullptr;
    // True when a sub-program written for the platform text cannot run on
    // the renderer; null keeps every sub-program.
    bool (*subProgramExcludedForDevice)(int rendererType, const char* platform) = nullptr;
    // The largest constant buffer (uniform block) in bytes the device can
    // bind; a larger ConstBuffer refuses the text.
    int maxConstantBufferSize = kVexilDefaultMaxConstantBufferSize;
};

enum VexilParseResult
{
    kVexilParseAccepted = 0,
    kVexilParseRejected = 1,  // the first syntax error
    kVexilParseExhausted = 2, // nesting beyond the parser's stack limit
};

// Texts longer than this are refused before scanning ("Shader text too large").
constexpr size_t kVexilMaxTextLength = size_t(256) << 20;
// Bytes of parse state that one parse may copy (block scopes, pass and
// subshader records); beyond it the parse stops with "memory exhausted".
constexpr size_t kVexilMaxStateCopyBytes = size_t(64) << 20;
// The parser's stack limit in entries; a push beyond it is "memory exhausted".
constexpr int kVexilMaxStackEntries = 10000;

// Parses the text into tree, adding errors and warnings to errors. The tree
// is left partly filled after a rejection; the caller discards it then.
int VexilParseTree(const char* text, size_t length, const VexilParseContext& context,
                   Vexil::ParserShader& tree, ShaderErrors& errors);

// The shader name of the text being parsed (set when the name is read).
extern std::string VexilCurrentShaderName;

// The parse-state stack of the running parse: push copies the top.
Vexil::ParserPassState* VexilPushState();
void VexilPopState();
