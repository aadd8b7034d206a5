/*
 * Keeps one file-wide record, overwritten by each set pass, and looks its shader up again by
 * instance identifier on each request.
 */
#include "Runtime/Shaders/ScriptPassSetup.h"

#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Shaders/Shader.h"

namespace
{
ScriptPassSetup g_Setup;
} // namespace

const ScriptPassSetup& GetScriptPassSetup()
{
    return g_Setup;
}

Shader* GetScriptPassShader()
{
    return g_Setup.shader != 0 ? ObjectCast<Shader>(Object::FindLoadedObject(g_Setup.shader)) : nullptr;
}

void RecordScriptPassSetup(Shader* shader, const VertexChannelBindings* channels)
{
    // A null shader is stored as 0, which GetScriptPassShader answers without a lookup.
    g_Setup.shader = shader != nullptr ? shader->GetInstanceID() : 0;
    g_Setup.channels = channels;
}

void ClearScriptPassSetup()
{
    g_Setup = ScriptPassSetup();
}
