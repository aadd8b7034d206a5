#pragma once
// How an immediate-mode control looks: a background with borders and a text
// colour for each of eight states, font, padding, margins, alignment, word
// wrap, clipping and where an image sits beside the text. A style chooses
// its state from the control's hover, active, on and focus flags, lays its
// content out in a rectangle and hands what to draw to the GUI renderer.
// Main thread only.
#include <cstdint>
#include <string>

#include "Runtime/Math/Color.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/RectOffset.h"
#include "Runtime/Math/Vector2.h"

enum GUIImagePosition
{
    kImageLeft = 0,
    kImageAbove = 1,
    kImageOnly = 2,
    kTextOnly = 3,
};

enum GUIStyleStateIndex
{
    kGUIStateNormal = 0,
    kGUIStateHover,
    kGUIStateActive,
    kGUIStateFocused,
    kGUIStateOnNormal,
    kGUIStateOnHover,
    kGUIStateOnActive,
    kGUIStateOnFocused,
    kGUIStateCount
};

struct GUIStyleState
{
    int32_t background = 0; // instance identifier of a Texture2D, 0 for none
    ColorRGBAf textColor{0, 0, 0, 1};

    static const char* GetTypeString() { return "GUIStyleState"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.TransferPPtr(background, "m_Background", "PPtr<Texture2D>");
        transfer.TransferWithTypeString(textColor, "m_TextColor", ColorRGBAf::kTypeName);
    }
};

// What a control shows: text, tooltip and the instance identifier of an
// image (0 for none).
struct NativeGUIContent
{
    std::u16string text;
    std::u16string tooltip;
    int32_t image = 0;
};

// Where the drawing and measuring of styles go. The default renderer draws
// on the graphics device with the GUI materials; tests put in their own.
class GUIStyleRenderer
{
public:
    virtual ~GUIStyleRenderer() = default;
    // The texture of that identifier exists (backgrounds and images that do
    // not are treated as absent).
    virtual bool TextureExists(int32_t instanceID) = 0;
    virtual Vector2f GetTextureSize(int32_t instanceID) = 0;
    // Size of the text laid out with the style's font, alignment, size and
    // style; wrapWidth 0 does not wrap.
    virtual Vector2f MeasureText(const struct GUIStyleRecord& style, const std::u16string& text,
                                 float wrapWidth) = 0;
    virtual float GetLineHeight(const struct GUIStyleRecord& style) = 0;
    // The clip texture's matrix: what is outside the rectangle is cut.
    virtual void SetClipRect(const Rectf& rect) = 0;
    virtual void DrawTexture(const Rectf& rect, int32_t texture, const RectOffset& border,
                             const ColorRGBAf& color) = 0;
    virtual void DrawText(const struct GUIStyleRecord& style, const Rectf& rect, const std::u16string& text,
                          float wrapWidth, const ColorRGBAf& color) = 0;
    // Where the text cursor before character index goes when the text is
    // laid out in the rectangle by the style's alignment. A renderer that
    // places no glyphs puts it at the rectangle's corner.
    virtual Vector2f GetCursorPosition(const struct GUIStyleRecord& style, const Rectf& rect,
                                       const std::u16string& text, float wrapWidth, int index)
    {
        (void)style, (void)text, (void)wrapWidth, (void)index;
        return Vector2f(rect.x, rect.y);
    }
};
GUIStyleRenderer& GetGUIStyleRenderer();
// Null puts the default renderer back.
void SetGUIStyleRenderer(GUIStyleRenderer* renderer);

struct GUIStyleRecord
{
    std::string name;
    GUIStyleState states[kGUIStateCount];
    RectOffset border;
    RectOffset margin;
    RectOffset padding;
    RectOffset overflow;
    int32_t font = 0; // instance identifier; 0: the default GUI font
    int32_t alignment = 0;
    bool wordWrap = false;
    bool richText = true;
    int32_t clipping = 0; // 0 overflow, 1 clip
    int32_t imagePosition = kImageLeft;
    Vector2f contentOffset{0, 0};
    Vector2f clipOffset{0, 0};
    float fixedWidth = 0;
    float fixedHeight = 0;
    int32_t fontSize = 0;
    int32_t fontStyle = 0;
    bool stretchWidth = true;
    bool stretchHeight = false;

    // How a style is stored in a script's fields (a skin's styles): the
    // same order for every transfer kind; remapping visits the eight
    // backgrounds and the font.
    static const char* GetTypeString() { return "GUIStyle"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        static const char* const kStateNames[kGUIStateCount] = {"m_Normal",   "m_Hover",    "m_Active",
                                                                "m_Focused",  "m_OnNormal", "m_OnHover",
                                                                "m_OnActive", "m_OnFocused"};
        transfer.Transfer(name, "m_Name");
        transfer.Align();
        for (int i = 0; i < kGUIStateCount; ++i)
            transfer.Transfer(states[i], kStateNames[i]);
        transfer.Transfer(border, "m_Border");
        transfer.Transfer(margin, "m_Margin");
        transfer.Transfer(padding, "m_Padding");
        transfer.Transfer(overflow, "m_Overflow");
        transfer.TransferPPtr(font, "m_Font", "PPtr<Font>");
        transfer.Transfer(fontSize, "m_FontSize");
        transfer.Transfer(fontStyle, "m_FontStyle");
        transfer.Transfer(alignment, "m_Alignment");
        transfer.Transfer(wordWrap, "m_WordWrap");
        transfer.Transfer(richText, "m_RichText");
        transfer.Align();
        transfer.Transfer(clipping, "m_TextClipping");
        transfer.Transfer(imagePosition, "m_ImagePosition");
        transfer.TransferWithTypeString(contentOffset, "m_ContentOffset", Vector2f::kTypeName);
        transfer.Transfer(fixedWidth, "m_FixedWidth");
        transfer.Transfer(fixedHeight, "m_FixedHeight");
        transfer.Transfer(stretchWidth, "m_StretchWidth");
        transfer.Transfer(stretchHeight, "m_StretchHeight");
        transfer.Align();
    }

    // The state drawn for these flags: one without a background is never
    // chosen except normal (and onNormal, then normal, when on).
    const GUIStyleState& GetStyleState(bool isHover, bool isActive, bool on, bool hasKeyboardFocus) const;
    void Draw(const Rectf& rect, const NativeGUIContent& content, bool isHover, bool isActive, bool on,
              bool hasKeyboardFocus) const;
    // The flags from the control ID, the hot and keyboard control and the
    // mouse; marks the mouse used when it is over the control.
    void DrawWithControlID(const Rectf& rect, const NativeGUIContent& content, int32_t controlID,
                           bool on) const;
    Vector2f CalcSize(const NativeGUIContent& content) const;
    // The height the content needs laid out in a rectangle of that width
    // (text wrapped to it when the style wraps).
    float CalcHeight(const NativeGUIContent& content, float width) const;
    // The narrowest and widest the content can be: a wrapping text narrows
    // down to its widest word, any other content is its own width.
    void CalcMinMaxWidth(const NativeGUIContent& content, float& minWidth, float& maxWidth) const;
    float GetLineHeight() const;
    // The text cursor before character index of the content's text laid out
    // in the rectangle less the padding, moved by the content and clip
    // offsets; in the rectangle's coordinates.
    Vector2f GetCursorPixelPosition(const Rectf& rect, const NativeGUIContent& content, int index) const;

    struct ContentLayout
    {
        Rectf imageRect; // width 0: no image
        Rectf textRect;  // width 0: no text
        Vector2f total;
    };
    // Places image and text of the given sizes in the content rectangle.
    ContentLayout LayoutContent(const Rectf& contentRect, Vector2f imageSize, Vector2f textSize) const;

private:
    bool Qualifies(int index) const;
    float TextWrapWidth(const Rectf& contentRect, Vector2f imageSize) const;
};

class Material;
// The GUI materials (created on first use, with the clip texture): images
// and backgrounds, opaque copies, text. Null when the shader is missing.
Material* GetGUIClipMaterial();
Material* GetGUIBlitMaterial();
Material* GetGUIClipTextMaterial();
// Lets go of the GUI materials, the clip texture and the looked-up matrix
// slot when the engine stops: a later start in the same process makes them
// again instead of trusting identifiers of the earlier run.
void ForgetGUIMaterials();
// Drawing with the GUI materials is cut to this rect (local coordinates).
void SetGUIClipTextureMatrix(const Rectf& rect);

// Pixel snapping of a drawn rectangle: each edge to the nearest integer.
Rectf SnapGUIRect(const Rectf& rect);

// Parts of the immediate-mode GUI's registration: what a repaint does on the
// device when the clip stack's top changes, and how scripts' GUIStyle fields
// are stored (the scripting layer's field serialization asks for them).
void InstallGUIRepaintClip();
void InstallGUIStyleTransfers();
