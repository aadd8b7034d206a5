#pragma once
// VelmoEngine.UI.Text: the maskable graphic that draws a string with a font.
// Its settings live in an embedded FontData record; the string is laid out
// by a cached TextGenerator (in pixels), converted to the rect transform's
// units and snapped to the pixel grid on pixel-perfect canvases. A rebuild
// of the dynamic font's glyph texture reaches it through FontUpdateTracker
// and invalidates the cached layout. As a layout element it reports its
// preferred size from a second generator kept for layout queries.
#include "Managed/VelmoEngine.UI/FontData.h"
#include "Managed/VelmoEngine.UI/MaskableGraphic.h"
#include "Managed/VelmoEngine/TextGenerator.h"

namespace VelmoEngine::UI
{
struct Text : MaskableGraphic
{
    NABRIX_CLASS_BODY(Text);

    static float kEpsilon;
    static VelmoEngine::Material* s_DefaultText;

    FontData m_FontData;
    nabrix::Ref<System::String> m_Text;
    nabrix::Ref<VelmoEngine::TextGenerator> m_TextCache;
    nabrix::Ref<VelmoEngine::TextGenerator> m_TextCacheForLayout;
    bool m_DisableFontTextureChangedCallback;

    void Ctor();

    // ---- generators
    nabrix::Ref<VelmoEngine::TextGenerator> get_cachedTextGenerator();
    nabrix::Ref<VelmoEngine::TextGenerator> get_cachedTextGeneratorForLayout();

    // ---- overrides of Graphic
    nabrix::Ref<VelmoEngine::Material> get_defaultMaterial();
    nabrix::Ref<VelmoEngine::Texture> get_mainTexture();
    void UpdateGeometry();
    void OnFillVBO(VertexList* vbo);
    void OnEnable();
    void OnDisable();

    // ---- font settings
    nabrix::Ref<VelmoEngine::Font> get_font() { return m_FontData.m_Font; }
    void set_font(VelmoEngine::Font* value);
    nabrix::Ref<System::String> get_text() { return m_Text; }
    void set_text(System::String* value);
    bool get_supportRichText() { return m_FontData.m_RichText; }
    void set_supportRichText(bool value);
    bool get_resizeTextForBestFit() { return m_FontData.m_BestFit; }
    void set_resizeTextForBestFit(bool value);
    int32_t get_resizeTextMinSize() { return m_FontData.m_MinSize; }
    void set_resizeTextMinSize(int32_t value);
    int32_t get_resizeTextMaxSize() { return m_FontData.m_MaxSize; }
    void set_resizeTextMaxSize(int32_t value);
    TextAnchor get_alignment() { return m_FontData.m_Alignment; }
    void set_alignment(TextAnchor value);
    int32_t get_fontSize() { return m_FontData.m_FontSize; }
    void set_fontSize(int32_t value);
    HorizontalWrapMode get_horizontalOverflow() { return m_FontData.m_HorizontalOverflow; }
    void set_horizontalOverflow(HorizontalWrapMode value);
    VerticalWrapMode get_verticalOverflow() { return m_FontData.m_VerticalOverflow; }
    void set_verticalOverflow(VerticalWrapMode value);
    float get_lineSpacing() { return m_FontData.m_LineSpacing; }
    void set_lineSpacing(float value);
    FontStyle get_fontStyle() { return m_FontData.m_FontStyle; }
    void set_fontStyle(FontStyle value);
    float get_pixelsPerUnit();

    // ---- generation
    void FontTextureChanged();
    VelmoEngine::TextGenerationSettings GetGenerationSettings(Vector2 extents);
    static Vector2 GetTextAnchorPivot(TextAnchor anchor);

    // ---- layout element
    void CalculateLayoutInputHorizontal() {}
    void CalculateLayoutInputVertical() {}
    float get_minWidth() { return 0.0f; }
    float get_preferredWidth();
    float get_flexibleWidth() { return -1.0f; }
    float get_minHeight() { return 0.0f; }
    float get_preferredHeight();
    float get_flexibleHeight() { return -1.0f; }
    int32_t get_layoutPriority() { return 0; }

    // Stores value and dirties vertices and layout when it differs.
    template <class T> void SetAndDirty(T& field, T value);
};
} // namespace VelmoEngine::UI
