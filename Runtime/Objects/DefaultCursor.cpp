#include "Runtime/Objects/DefaultCursor.h"

#include "Runtime/Core/InitCleanup.h"
#include "Runtime/Objects/BaseObject.h"

namespace
{
DefaultCursorState* g_DefaultCursor = nullptr;

struct RegisterDefaultCursorSteps
{
    RegisterDefaultCursorSteps() { RegisterInitAndCleanup(nullptr, &CleanupDefaultCursor, 0); }
} g_RegisterDefaultCursorSteps;
} // namespace

void SetDefaultCursor(Object* texture, float hotspotX, float hotspotY)
{
    if (g_DefaultCursor == nullptr)
        g_DefaultCursor = new DefaultCursorState();
    if (texture == nullptr)
        return;
    CursorRecord record = {0, texture->GetInstanceID(), hotspotX, hotspotY};
    g_DefaultCursor->current = record;
    g_DefaultCursor->defaultCursor = record;
    g_DefaultCursor->written = true;
}

const DefaultCursorState* GetDefaultCursorState()
{
    return g_DefaultCursor;
}

void CleanupDefaultCursor()
{
    delete g_DefaultCursor;
    g_DefaultCursor = nullptr;
}
