// The Vexil front end interning property names through the shared table.
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/ShaderErrors.h"
#include "Runtime/Shaders/Vexil/VexilParseTree.h"
#include "Runtime/Shaders/Vexil/VexilParser.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
TEST(VexilPropertyNameTest, BracketedNamesResolveToSharedIdentifiers)
{
    const char* text =
        "Shader \"Names\" { SubShader { Pass { AlphaTest Greater [_VxCutoff] ZWrite [_Time] } } }";
    VexilParseContext context;
    // The parser gets the shared table's own lookup, so an id stored in the tree can be compared
    // directly with what FastPropertyName::FromString gives for the same name.
    context.propertyNameToId = &VexilPropertyNameToID;
    Vexil::ParserShader tree;
    ShaderErrors errors;
    ASSERT_EQ(VexilParseTree(text, std::strlen(text), context, tree, errors), kVexilParseAccepted);
    // Asserted rather than expected, because the lines below index element 0 of both lists.
    ASSERT_EQ(tree.subShaders.size(), 1u);
    ASSERT_EQ(tree.subShaders[0]->passes.size(), 1u);
    const auto* pass = static_cast<const Vexil::ParserPass*>(tree.subShaders[0]->passes[0]);
    EXPECT_EQ(pass->state.alphaTestRef.property, FastPropertyName::FromString("_VxCutoff").index);
    EXPECT_STREQ(FastPropertyName::GetName(FastPropertyName(pass->state.alphaTestRef.property)), "_VxCutoff");
    // Compared with a literal instead of a fresh lookup: _Time must get this one identifier
    // whatever names were interned before it.
    EXPECT_EQ(pass->state.zWrite.property, 0x40000000 + 63);
}
} // namespace
