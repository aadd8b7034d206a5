// Graphics.DrawTexture: the script's arguments go to the GUI texture drawing
// unchanged; texture and material may be null (a null texture is reported
// by the drawing).
#include "Runtime/IMGUI/GUITexture.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Scripting/InternalCallList.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingObjectUnwrap.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Textures/Texture.h"

#include <cstddef>

namespace
{
// VelmoEngine.InternalDrawTextureArguments, field for field.
struct InternalDrawTextureArguments
{
    Rectf screenRect;
    ScriptingObjectPtr texture;
    Rectf sourceRect;
    int32_t leftBorder;
    int32_t rightBorder;
    int32_t topBorder;
    int32_t bottomBorder;
    ColorRGBA32 color;
    ScriptingObjectPtr mat;
};
static_assert(offsetof(InternalDrawTextureArguments, mat) == 64, "the managed record's layout");

void Graphics_CUSTOM_DrawTexture(const InternalDrawTextureArguments* arguments)
{
    Texture* texture = TryGetNativeObjectFromWrapper<Texture>(arguments->texture);
    Material* material = TryGetNativeObjectFromWrapper<Material>(arguments->mat);
    DrawGUITexture(arguments->screenRect, texture, arguments->sourceRect, arguments->leftBorder,
                   arguments->rightBorder, arguments->topBorder, arguments->bottomBorder, arguments->color,
                   material);
}
} // namespace

VELMO_INTERNAL_CALL_REGISTRATION(Graphics_DrawTexture, Graphics_CUSTOM_DrawTexture)
