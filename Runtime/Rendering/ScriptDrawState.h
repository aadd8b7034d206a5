#pragma once
// What the last Material.SetPass of a script applied: the shader (kept by
// identifier, so a destroyed shader counts as none) and the vertex channels
// its pass reads. Graphics.DrawMeshNow draws with them.
#include <cstdint>

class Shader;
class VertexChannelBindings;

// Null channels (a pass that could not be applied) clear the state.
void SetScriptPassState(Shader* shader, const VertexChannelBindings* channels);
// True when a live shader was recorded; `channels` then holds its channels.
bool GetScriptPassState(VertexChannelBindings& channels);
void ClearScriptPassState();
