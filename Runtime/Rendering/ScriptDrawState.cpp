/*
 * Keeps a shader's identifier and a copy of its channel bindings between calls; storing with
 * either argument null clears both, and a read that finds no live shader returns false without
 * touching the caller's bindings.
 */
#include "Runtime/Rendering/ScriptDrawState.h"

#include "Runtime/GfxDevice/VertexBuffers.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Shaders/Shader.h"

namespace
{
int32_t g_Shader = 0;
VertexChannelBindings g_Channels;
} // namespace

void SetScriptPassState(Shader* shader, const VertexChannelBindings* channels)
{
    if (shader == nullptr || channels == nullptr)
    {
        ClearScriptPassState();
        return;
    }
    g_Shader = shader->GetInstanceID();
    g_Channels = *channels;
}

bool GetScriptPassState(VertexChannelBindings& channels)
{
    if (g_Shader == 0 || PPtr<Shader>::FromInstanceID(g_Shader).Dereference() == nullptr)
        return false;
    channels = g_Channels;
    return true;
}

void ClearScriptPassState()
{
    g_Shader = 0;
    g_Channels = VertexChannelBindings();
}
