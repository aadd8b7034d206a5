#pragma once
// The process-wide default-cursor record that the player settings write.
#include <cstdint>

class Object;

struct CursorRecord
{
    int32_t reserved; // written as 0
    int32_t textureInstanceID;
    float hotspotX;
    float hotspotY;
};

struct DefaultCursorState
{
    CursorRecord current;
    CursorRecord defaultCursor;
    bool written;
};

// Creates the record when absent. With a texture, stores (0, its instance
// identifier, x, y) in both copies and sets the flag; with none, keeps what
// was stored.
void SetDefaultCursor(Object* texture, float hotspotX, float hotspotY);
// Null until the first write.
const DefaultCursorState* GetDefaultCursorState();
// Frees the record (engine shutdown).
void CleanupDefaultCursor();
