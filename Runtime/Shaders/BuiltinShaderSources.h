#pragma once
// The Vexil sources of the built-in shaders (Content/Shaders), compiled into
// the engine by the build.
#include <cstddef>

struct BuiltinShaderSource
{
    const char* resourceName; // "Internal-ErrorShader.shader"
    const char* text;
    size_t length;
};

const BuiltinShaderSource* GetBuiltinShaderSources(size_t& count);
