#pragma once
// Fog variants of GLSL programs: a program written without fog gets, per fog
// mode and on first request, a patched copy whose vertex part computes the
// fog factor right after writing gl_Position and whose fragment part blends
// its output towards the fog colour (premultiplied per vertex when the
// driver has two varyings to spare, else mixed per fragment).
#include <cstddef>
#include <string>

// True when the vertex text's "varying " declarations plus the two the
// per-vertex form adds fit the driver's varying limit.
bool CanAffordFogVaryings(const std::string& vertexText);
// Patches both texts in place for fog mode 1-3; false (texts unusable) when
// the vertex text writes no gl_Position or the fragment text no known output.
bool PatchFogIntoProgram(std::string& vertexText, std::string& fragmentText, int fogMode, bool perVertex);
// The first position at or after `from` that is neither blank nor inside a
// line starting with '#'.
size_t SkipPreprocessorHead(const std::string& text, size_t from);
// The number of a leading "#version N" line, else 0.
int ReadGLSLVersion(const std::string& text);

namespace Vexil
{
class SubProgram;
}
// The device's fog-variant request for a shader sub-program: makes the
// variant of its GLSL program for the mode with the sub-program's table of
// that mode. Returns the mode when the variant exists, else 0. When the
// variant cannot be made, the mode's table becomes a copy of the plain
// program's table, so the pass draws unfogged with its values instead of
// with an empty table.
int CreateFogVariantForSubProgram(Vexil::SubProgram* subProgram, int fogMode);
