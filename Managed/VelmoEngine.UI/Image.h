/*
 * Declares the image component: its serialized settings, the accessors over them, and the private
 * steps that turn them into quads in a VertexList. The inline getters return the stored fields
 * directly, while all but one of the setters are defined out of line. The drawing helpers take the
 * vertex list as a parameter instead of keeping it, and the static ones work only on their
 * arguments and on static arrays common to all images. The enums use fixed 32-bit numbers because
 * one plain integer, m_FillOrigin, is read through several of them.
 */
#pragma once
// VelmoEngine.UI.Image: the UI graphic that shows a sprite, stretched
// (simple), nine-sliced with fixed borders (sliced), with a repeated centre
// (tiled) or partly drawn (filled: strips and radial sweeps for progress bars
// and timers). Without a sprite it is a plain rectangle in its colour. It is
// also a layout element and a raycast filter that can ignore transparent
// pixels.
#include "Managed/VelmoEngine.UI/MaskableGraphic.h"

namespace VelmoEngine
{
struct Sprite;
}

namespace VelmoEngine::UI
{
struct Image : MaskableGraphic
{
    NABRIX_CLASS_BODY(Image);

    enum class Type : int32_t
    {
        Simple = 0,
        Sliced = 1,
        Tiled = 2,
        Filled = 3,
    };
    // The fill method also decides which of the five origin enums below gives m_FillOrigin its
    // meaning.
    enum class FillMethod : int32_t
    {
        Horizontal = 0,
        Vertical = 1,
        Radial90 = 2,
        Radial180 = 3,
        Radial360 = 4,
    };
    // The values m_FillOrigin takes for each fill method.
    enum class OriginHorizontal : int32_t
    {
        Left = 0,
        Right = 1,
    };
    enum class OriginVertical : int32_t
    {
        Bottom = 0,
        Top = 1,
    };
    enum class Origin90 : int32_t
    {
        BottomLeft = 0,
        TopLeft = 1,
        TopRight = 2,
        BottomRight = 3,
    };
    enum class Origin180 : int32_t
    {
        Bottom = 0,
        Left = 1,
        Top = 2,
        Right = 3,
    };
    enum class Origin360 : int32_t
    {
        Bottom = 0,
        Right = 1,
        Top = 2,
        Left = 3,
    };

    // These four arrays are static, so all images share them. Their contents hold only while one
    // image is being generated, and nothing may be kept in them from one image to the next.
    static nabrix::ArrayOf<Vector2>* s_VertScratch;
    static nabrix::ArrayOf<Vector2>* s_UVScratch;
    static nabrix::ArrayOf<Vector2>* s_Xy;
    static nabrix::ArrayOf<Vector2>* s_Uv;

    // The sprite set on the component and the override are separate references, so setting an
    // override doesn't lose the first one. get_sprite returns this field alone and never looks at
    // the override.
    nabrix::Ref<VelmoEngine::Sprite> m_Sprite;
    nabrix::Ref<VelmoEngine::Sprite> m_OverrideSprite;
    Type m_Type;
    bool m_PreserveAspect;
    bool m_FillCenter;
    FillMethod m_FillMethod;
    float m_FillAmount;
    bool m_FillClockwise;
    // A plain integer, because its meaning changes with m_FillMethod. The value 1 is Right for a
    // horizontal fill, Top for a vertical one, TopLeft for Radial90, Left for Radial180 and Right
    // for Radial360, so a change of method gives the same number another meaning.
    int32_t m_FillOrigin;
    float m_EventAlphaThreshold;

    void Ctor();

    // ---- properties
    nabrix::Ref<VelmoEngine::Sprite> get_sprite() { return m_Sprite; }
    void set_sprite(VelmoEngine::Sprite* value);
    nabrix::Ref<VelmoEngine::Sprite> get_overrideSprite();
    void set_overrideSprite(VelmoEngine::Sprite* value);
    Type get_type() { return m_Type; }
    void set_type(Type value);
    bool get_preserveAspect() { return m_PreserveAspect; }
    void set_preserveAspect(bool value);
    bool get_fillCenter() { return m_FillCenter; }
    void set_fillCenter(bool value);
    FillMethod get_fillMethod() { return m_FillMethod; }
    void set_fillMethod(FillMethod value);
    float get_fillAmount() { return m_FillAmount; }
    void set_fillAmount(float value);
    bool get_fillClockwise() { return m_FillClockwise; }
    void set_fillClockwise(bool value);
    int32_t get_fillOrigin() { return m_FillOrigin; }
    void set_fillOrigin(int32_t value);
    float get_eventAlphaThreshold() { return m_EventAlphaThreshold; }
    // Stores the value and does nothing else, unlike the other setters, which are defined out of
    // line.
    void set_eventAlphaThreshold(float value) { m_EventAlphaThreshold = value; }
    bool get_hasBorder();
    float get_pixelsPerUnit();

    // ---- overrides of Graphic
    nabrix::Ref<VelmoEngine::Texture> get_mainTexture();
    void OnFillVBO(VertexList* vbo);
    void SetNativeSize();

    // ---- serialization callbacks
    void OnBeforeSerialize() {}
    void OnAfterDeserialize();

    // ---- layout element
    void CalculateLayoutInputHorizontal() {}
    void CalculateLayoutInputVertical() {}
    // Minimum sizes of 0 and flexible sizes of -1 are constants here, whatever the sprite or type.
    // Only the preferred sizes are computed.
    float get_minWidth() { return 0.0f; }
    float get_preferredWidth();
    float get_flexibleWidth() { return -1.0f; }
    float get_minHeight() { return 0.0f; }
    float get_preferredHeight();
    float get_flexibleHeight() { return -1.0f; }
    int32_t get_layoutPriority() { return 0; }

    // ---- raycast filter
    bool IsRaycastLocationValid(Vector2 screenPoint, VelmoEngine::Camera* eventCamera);

    // (Described as the private members they are.)
    void GenerateSimpleSprite(VertexList* vbo, bool preserveAspect);
    void GenerateSlicedSprite(VertexList* vbo);
    void GenerateTiledSprite(VertexList* vbo);
    void GenerateFilledSprite(VertexList* vbo, bool preserveAspect);
    Vector4 GetDrawingDimensions(bool shouldPreserveAspect);
    Vector2 MapCoordinate(Vector2 local, Rect rect);
    static void AddQuad(VertexList* vbo, UIVertex v, Vector2 posMin, Vector2 posMax, Vector2 uvMin,
                        Vector2 uvMax);
    static Vector4 GetAdjustedBorders(Vector4 border, Rect rect);
    static bool RadialCut(nabrix::ArrayOf<Vector2>* xy, nabrix::ArrayOf<Vector2>* uv, float fill, bool invert,
                          int32_t corner);
    // This overload cuts a single array from a ready cosine and sine, so the same cut can be
    // applied to positions and to texture coordinates. The overload above takes both arrays and
    // the fill fraction, and answers with a bool.
    static void RadialCut(nabrix::ArrayOf<Vector2>* xy, float cos, float sin, bool invert, int32_t corner);
    static void EnsureScratch();
};
} // namespace VelmoEngine::UI

// The declarations stand outside the namespace and name each nested enum in full.
NABRIX_DECLARE_ENUM(VelmoEngine::UI::Image::Type);
NABRIX_DECLARE_ENUM(VelmoEngine::UI::Image::FillMethod);
NABRIX_DECLARE_ENUM(VelmoEngine::UI::Image::OriginHorizontal);
NABRIX_DECLARE_ENUM(VelmoEngine::UI::Image::OriginVertical);
NABRIX_DECLARE_ENUM(VelmoEngine::UI::Image::Origin90);
NABRIX_DECLARE_ENUM(VelmoEngine::UI::Image::Origin180);
NABRIX_DECLARE_ENUM(VelmoEngine::UI::Image::Origin360);
