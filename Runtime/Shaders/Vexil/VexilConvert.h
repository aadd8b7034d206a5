#pragma once
// Where a shader asset's text enters the runtime: scan and parse it into a
// parse tree, then convert the tree into a runtime shader (default
// properties, subshaders with their passes, passes shared through UsePass,
// the fallback's subshaders) and drop what the device cannot draw.
#include "Runtime/Objects/PPtr.h"

#include <cstddef>
#include <string>
#include <vector>

class Shader;
class ShaderErrors;
struct UsedPropertySet;
namespace Vexil
{
class ParsedShader;
class Pass;
class Program;
class SubProgram;
class TexEnv;
struct ParserShader;
struct ParserPass;
struct ParserGrabPass;
struct ParserProgram;
struct ParserSubProgram;
struct ParserTextureOptions;
} // namespace Vexil

typedef std::vector<PPtr<Shader>> ShaderDependencies;

// Longest shader name a UsePass reference may carry (longer ones find nothing).
constexpr size_t kUsePassMaxShaderName = 255;

// A shader's fallback, UsePass and dependency lookups parse the shaders they
// name inside its own parse; past this many shaders parsing within each
// other, a lookup of a shader still to be parsed finds nothing (with an
// error), so a long chain in a file cannot exhaust the stack.
constexpr size_t kVexilMaxNestedShaderParses = 32;
// A shader holds copies of its fallback's subshaders, which hold theirs: a
// fallback that already carries this many shaders is not taken (with an
// error), so the copies stay linear in the number of shaders.
constexpr int kVexilMaxFallbackChain = 32;

// Null when the parse failed, an error was recorded or no subshader
// survives. The tree (when the parser got through) is handed out for the
// caller to destroy.
Vexil::ParsedShader* VexilParseShader(const char* text, size_t length, ShaderDependencies& dependencies,
                                      bool baked, Vexil::ParserShader** outTree, ShaderErrors& errors,
                                      int renderer, Shader* shader);
Vexil::ParserShader* VexilParseText(const char* text, size_t length, int renderer, ShaderErrors& errors);
Vexil::ParsedShader* VexilConvertShader(const Vexil::ParserShader& tree, ShaderDependencies& dependencies,
                                        bool baked, ShaderErrors& errors, Shader* shader);
// The shader of that name for a conversion: among the dependencies when
// baked, else through the name index (recorded as a dependency).
Shader* FindShaderForParse(const std::string& name, ShaderDependencies& dependencies, bool baked);

Vexil::Pass* VexilConvertPass(const Vexil::ParserPass& pass, ShaderErrors& errors,
                              std::vector<int>& subShaderProperties, Shader* shader);
Vexil::Pass* VexilConvertGrabPass(const Vexil::ParserGrabPass& pass);
Vexil::Program* VexilConvertProgram(const Vexil::ParserProgram& program, int programType, int gpuProgramId,
                                    ShaderErrors& errors, UsedPropertySet& used);
// The slot of a texture property declared with these options.
Vexil::TexEnv* VexilConvertTextureOptions(const Vexil::ParserTextureOptions& options);
Vexil::SubProgram* VexilConvertSubProgram(const Vexil::ParserSubProgram& subProgram, ShaderErrors& errors,
                                          UsedPropertySet& used);

// Brackets a shader's own parse, so that lookups that come back to it while
// it is being parsed (a fallback or UsePass cycle) find nothing.
void VexilBeginShaderParse(Shader* shader);
void VexilEndShaderParse(Shader* shader);
