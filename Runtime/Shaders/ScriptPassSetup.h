#pragma once
// The draw state a script's Material.SetPass leaves for Graphics.DrawMeshNow:
// the shader whose pass was set last (a persistent reference, so a destroyed
// shader reads as none) and the vertex-channel assignment that pass gave.
// Both are empty at start-up. Main thread only.
#include "Runtime/Objects/ObjectDefines.h"

class Shader;
class VertexChannelBindings;

struct ScriptPassSetup
{
    InstanceID shader = 0;
    const VertexChannelBindings* channels = nullptr;
};

// The recorded state; its channels are valid only while GetScriptPassShader
// answers non-null (they belong to that shader's pass).
const ScriptPassSetup& GetScriptPassSetup();
// The shader of the last set pass, null when none was set or it is gone.
Shader* GetScriptPassShader();
void RecordScriptPassSetup(Shader* shader, const VertexChannelBindings* channels);
// Forgets the state (player start-up).
void ClearScriptPassSetup();
