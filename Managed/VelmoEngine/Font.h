#pragma once
// VelmoEngine.Font: the managed face of a font: its material, whether it
// has a character, is dynamic and its own size; and the UI's hook into its
// dynamic glyph texture: the engine calls InvokeTextureRebuilt_Internal after
// rebuilding the texture, which calls the font's rebuild callback.
#include "Managed/VelmoEngine/Geometry.h"
#include "Managed/VelmoEngine/Object.h"

namespace VelmoEngine
{
struct Material;
enum class FontStyle : int32_t;

struct Font : Object
{
    NABRIX_CLASS_BODY(Font);
    struct FontTextureRebuildCallback : System::MulticastDelegate
    {
        NABRIX_CLASS_BODY(FontTextureRebuildCallback);
        void Invoke();
    };

    nabrix::Ref<FontTextureRebuildCallback> m_FontTextureRebuildCallback;

    nabrix::Ref<FontTextureRebuildCallback> get_textureRebuildCallback()
    {
        return m_FontTextureRebuildCallback;
    }
    // Replaces the callback (no combination).
    void set_textureRebuildCallback(FontTextureRebuildCallback* value)
    {
        m_FontTextureRebuildCallback = value;
    }
    void InvokeTextureRebuilt_Internal();

    // Internal calls; a destroyed font raises a null-reference exception.
    nabrix::Ref<Material> get_material();
    bool HasCharacter(char16_t c);
    bool get_dynamic();
    int32_t get_fontSize();
};
} // namespace VelmoEngine

// The text settings fonts and texts share.
namespace VelmoEngine
{

enum class FontStyle : int32_t
{
    Normal = 0,
    Bold = 1,
    Italic = 2,
    BoldAndItalic = 3,
};
// A character record of a font: where its glyph lies in the texture (uv),
// its quad relative to the pen (vert), its advance, size and style.
struct CharacterInfo
{
    NABRIX_CLASS_BODY(CharacterInfo);
    int32_t index;
    Rect uv;
    Rect vert;
    float width;
    int32_t size;
    FontStyle style;
    bool flipped;
};
enum class TextAnchor : int32_t
{
    UpperLeft = 0,
    UpperCenter = 1,
    UpperRight = 2,
    MiddleLeft = 3,
    MiddleCenter = 4,
    MiddleRight = 5,
    LowerLeft = 6,
    LowerCenter = 7,
    LowerRight = 8,
};
enum class HorizontalWrapMode : int32_t
{
    Wrap = 0,
    Overflow = 1,
};
enum class VerticalWrapMode : int32_t
{
    Truncate = 0,
    Overflow = 1,
};
} // namespace VelmoEngine

NABRIX_DECLARE_ENUM(VelmoEngine::FontStyle);
NABRIX_DECLARE_ENUM(VelmoEngine::TextAnchor);
NABRIX_DECLARE_ENUM(VelmoEngine::HorizontalWrapMode);
NABRIX_DECLARE_ENUM(VelmoEngine::VerticalWrapMode);
