#pragma once
// Name tables standing in for the shader system's, and a readable dump of a
// parse tree that writes ids back as names.
#include "Runtime/GfxDevice/ShaderErrors.h"
#include "Runtime/Shaders/Vexil/VexilParseTree.h"
#include "Runtime/Shaders/Vexil/VexilParser.h"

#include <string>

namespace VexilTest
{
VexilParseContext Context();
// Names given to the test context's tables, by id.
std::string PropertyName(int id);
std::string TagName(int id);

std::string Dump(const Vexil::ParserShader& tree);
std::string DumpErrors(const ShaderErrors& errors);

struct Parsed
{
    int result = 0;
    Vexil::ParserShader tree;
    ShaderErrors errors;
};
// Parses with the test context.
void Parse(const std::string& text, Parsed& out);
} // namespace VexilTest
