/*
 * Draws a string with a font and tells the layout system how large it would like to be. Setters
 * change the string or the font settings and mark the graphic dirty; OnFillVBO later fills a
 * cached generator and copies its vertices out, scaled from pixels back to units. Preferred sizes
 * come from a second generator, so measuring does not disturb the drawn text. While enabled, the
 * text is registered with FontUpdateTracker, and FontTextureChanged discards generated text whose
 * font texture was rebuilt.
 */
#include "Managed/VelmoEngine.UI/Text.h"

#include "Managed/VelmoEngine.UI/LayoutInterfaces.h"
#include "Managed/VelmoEngine/Attributes.h"
#include "Managed/VelmoEngine/Canvas.h"
#include "Managed/VelmoEngine/Material.h"
#include "Managed/VelmoEngine/RectTransform.h"

using VelmoEngine::Mathf;
using VelmoEngine::Rect;
using VelmoEngine::TextGenerationSettings;
using VelmoEngine::UIVertex;
using VelmoEngine::Vector2;
using VelmoEngine::UI::FontData;
using VelmoEngine::UI::FontUpdateTracker;
using VelmoEngine::UI::Graphic;
using VelmoEngine::UI::ILayoutElement;
using VelmoEngine::UI::MaskableGraphic;
using VelmoEngine::UI::Text;
using EngineObject = VelmoEngine::Object;

namespace
{
bool Alive(EngineObject* o)
{
    return EngineObject::op_Implicit(o);
}
} // namespace

float Text::kEpsilon = 0.0001f;
VelmoEngine::Material* Text::s_DefaultText;

NABRIX_DEFINE_CLASS(Text, VelmoEngine::UI::MaskableGraphic, "VelmoEngine.UI", "VelmoEngine.UI", "Text")
{
    using T = Text;
    b.Implements<ILayoutElement>();
    b.StaticField("kEpsilon", &T::kEpsilon, nabrix::kFieldAttrPrivate | nabrix::kFieldAttrInitOnly);
    b.StaticField("s_DefaultText", &T::s_DefaultText, nabrix::kFieldAttrFamily);
    b.Field<&T::m_FontData>("m_FontData", nabrix::kFieldAttrPrivate).Attribute<VelmoEngine::SerializeField>();
    b.Field<&T::m_Text>("m_Text", nabrix::kFieldAttrFamily).Attribute<VelmoEngine::SerializeField>();
    // Both generators are left out of saved data, as their getters create them on first use.
    b.Field<&T::m_TextCache>("m_TextCache", nabrix::kFieldAttrPrivate | nabrix::kFieldAttrNotSerialized);
    b.Field<&T::m_TextCacheForLayout>("m_TextCacheForLayout",
                                      nabrix::kFieldAttrPrivate | nabrix::kFieldAttrNotSerialized);
    b.Field<&T::m_DisableFontTextureChangedCallback>(
        "m_DisableFontTextureChangedCallback", nabrix::kFieldAttrFamily | nabrix::kFieldAttrNotSerialized);
    b.Constructor<&T::Ctor>();

    b.Override<&T::OnEnable>("OnEnable");
    b.Override<&T::OnDisable>("OnDisable");
    b.Override<&T::get_defaultMaterial>("get_defaultMaterial");
    b.Override<&T::get_mainTexture>("get_mainTexture");
    b.Override<&T::UpdateGeometry>("UpdateGeometry",
                                   nabrix::kMethodAttrFamily | nabrix::kMethodAttrHideBySig);
    b.Override<&T::OnFillVBO>("OnFillVBO", nabrix::kMethodAttrFamily | nabrix::kMethodAttrHideBySig);
    b.Virtual<&T::get_text>("get_text");
    b.Virtual<&T::set_text>("set_text");
    b.Virtual<&T::CalculateLayoutInputHorizontal>("CalculateLayoutInputHorizontal");
    b.Virtual<&T::CalculateLayoutInputVertical>("CalculateLayoutInputVertical");
    b.Virtual<&T::get_minWidth>("get_minWidth");
    b.Virtual<&T::get_preferredWidth>("get_preferredWidth");
    b.Virtual<&T::get_flexibleWidth>("get_flexibleWidth");
    b.Virtual<&T::get_minHeight>("get_minHeight");
    b.Virtual<&T::get_preferredHeight>("get_preferredHeight");
    b.Virtual<&T::get_flexibleHeight>("get_flexibleHeight");
    b.Virtual<&T::get_layoutPriority>("get_layoutPriority");

    b.Method<&T::get_cachedTextGenerator>("get_cachedTextGenerator");
    b.Method<&T::get_cachedTextGeneratorForLayout>("get_cachedTextGeneratorForLayout");
    b.Method<&T::get_font>("get_font");
    b.Method<&T::set_font>("set_font");
    b.Method<&T::get_supportRichText>("get_supportRichText");
    b.Method<&T::set_supportRichText>("set_supportRichText");
    b.Method<&T::get_resizeTextForBestFit>("get_resizeTextForBestFit");
    b.Method<&T::set_resizeTextForBestFit>("set_resizeTextForBestFit");
    b.Method<&T::get_resizeTextMinSize>("get_resizeTextMinSize");
    b.Method<&T::set_resizeTextMinSize>("set_resizeTextMinSize");
    b.Method<&T::get_resizeTextMaxSize>("get_resizeTextMaxSize");
    b.Method<&T::set_resizeTextMaxSize>("set_resizeTextMaxSize");
    b.Method<&T::get_alignment>("get_alignment");
    b.Method<&T::set_alignment>("set_alignment");
    b.Method<&T::get_fontSize>("get_fontSize");
    b.Method<&T::set_fontSize>("set_fontSize");
    b.Method<&T::get_horizontalOverflow>("get_horizontalOverflow");
    b.Method<&T::set_horizontalOverflow>("set_horizontalOverflow");
    b.Method<&T::get_verticalOverflow>("get_verticalOverflow");
    b.Method<&T::set_verticalOverflow>("set_verticalOverflow");
    b.Method<&T::get_lineSpacing>("get_lineSpacing");
    b.Method<&T::set_lineSpacing>("set_lineSpacing");
    b.Method<&T::get_fontStyle>("get_fontStyle");
    b.Method<&T::set_fontStyle>("set_fontStyle");
    b.Method<&T::get_pixelsPerUnit>("get_pixelsPerUnit");
    b.Method<&T::FontTextureChanged>("FontTextureChanged");
    b.Method<&T::GetGenerationSettings>("GetGenerationSettings");
    b.Method<&T::GetTextAnchorPivot>("GetTextAnchorPivot");
}

void Text::Ctor()
{
    m_FontData = FontData::get_defaultFontData();
    // Empty, not null, which is also what set_text stores when it is given null.
    m_Text = nabrix::StringNewUtf8("");
    MaskableGraphic::Ctor();
}

// ---------------------------------------------------------------- generators

nabrix::Ref<VelmoEngine::TextGenerator> Text::get_cachedTextGenerator()
{
    if (m_TextCache.Get() == nullptr)
    {
        System::String* text = m_Text;
        // The text's length is only a starting capacity: the same generator is kept when the text
        // grows later. A null or empty text uses the default constructor.
        m_TextCache = text != nullptr && text->get_Length() != 0
                          ? nabrix::New<VelmoEngine::TextGenerator>(text->get_Length())
                          : nabrix::New<VelmoEngine::TextGenerator>();
    }
    return m_TextCache;
}

nabrix::Ref<VelmoEngine::TextGenerator> Text::get_cachedTextGeneratorForLayout()
{
    if (m_TextCacheForLayout.Get() == nullptr)
        m_TextCacheForLayout = nabrix::New<VelmoEngine::TextGenerator>();
    return m_TextCacheForLayout;
}

// ---------------------------------------------------------------- overrides of Graphic

nabrix::Ref<VelmoEngine::Material> Text::get_defaultMaterial()
{
    // Asked of the engine every time, as the graphic's default material is.
    s_DefaultText = VelmoEngine::Canvas::GetDefaultCanvasTextMaterial();
    return s_DefaultText;
}

nabrix::Ref<VelmoEngine::Texture> Text::get_mainTexture()
{
    // The font's texture comes first because the glyphs' texture coordinates refer to it. If the
    // font, its material or its texture is missing, the text's own material is tried, and then the
    // base class.
    VelmoEngine::Font* font = get_font();
    if (Alive(font))
    {
        VelmoEngine::Material* material = font->get_material();
        if (Alive(material))
        {
            VelmoEngine::Texture* texture = material->get_mainTexture();
            if (Alive(texture))
                return texture;
        }
    }
    VelmoEngine::Material* own = m_Material;
    if (Alive(own))
        return own->get_mainTexture();
    return Graphic::get_mainTexture();
}

void Text::UpdateGeometry()
{
    // Without a font the previous geometry stays.
    if (Alive(get_font()))
        Graphic::UpdateGeometry();
}

void Text::OnEnable()
{
    MaskableGraphic::OnEnable();
    // The text was not tracked while disabled, so a change of the font texture could have gone
    // unnoticed. Invalidating makes the next fill generate afresh.
    get_cachedTextGenerator()->Invalidate();
    FontUpdateTracker::TrackText(this);
}

void Text::OnDisable()
{
    // Leaves the tracker before the base is disabled, the reverse of the order in OnEnable.
    FontUpdateTracker::UntrackText(this);
    MaskableGraphic::OnDisable();
}

void Text::OnFillVBO(VertexList* vbo)
{
    if (!Alive(get_font()))
        return;
    // Populate can make a dynamic font add glyphs and rebuild its texture, which reports back to
    // this text. The flag makes FontTextureChanged return before it invalidates the generator that
    // is being filled, and it stays set until the vertices are copied.
    m_DisableFontTextureChangedCallback = true;
    VelmoEngine::RectTransform* rectTransform = nabrix::Checked(get_rectTransform());
    const Vector2 extents = rectTransform->get_rect().get_size();
    // The extents are passed in local units; GetGenerationSettings turns them into pixels.
    get_cachedTextGenerator()->Populate(m_Text, GetGenerationSettings(extents));

    // The anchor's edges: centred alignments use the left and top edges.
    Rect rect = rectTransform->get_rect();
    const Vector2 anchorPivot = GetTextAnchorPivot(m_FontData.m_Alignment);
    // Only an x of exactly 1 picks the right edge and only a y of exactly 0 the bottom one.
    // LowerRight gives (xMax, yMin), while MiddleCenter gives (xMin, yMax).
    const Vector2 refPoint{anchorPivot.x == 1.0f ? rect.get_xMax() : rect.get_xMin(),
                           anchorPivot.y == 0.0f ? rect.get_yMin() : rect.get_yMax()};
    // The distance from the reference corner to its pixel-adjusted place. If PixelAdjustPoint
    // turns 10.3 into 10, the offset is -0.3, and it is added to all vertices alike so that the
    // glyphs keep their spacing.
    const Vector2 roundingOffset = Vector2::op_Subtraction(PixelAdjustPoint(refPoint), refPoint);

    System::Collections::Generic::List<UIVertex>* verts = get_cachedTextGenerator()->get_verts();
    // The generator worked in pixels, so positions are scaled back: at 2 pixels per unit a vertex
    // at 50 lands on 25.
    const float unitsPerPixel = 1.0f / get_pixelsPerUnit();
    const bool snap = Vector2::op_Inequality(roundingOffset, Vector2::get_zero());
    for (int32_t i = 0; i < verts->get_Count(); ++i)
    {
        // Works on a copy, so the generator's own list stays in pixels and a later fill from the
        // same list does not scale it twice.
        UIVertex vertex = verts->get_Item(i);
        vertex.position = VelmoEngine::Vector3::op_Multiply(vertex.position, unitsPerPixel);
        if (snap)
        {
            vertex.position.x += roundingOffset.x;
            vertex.position.y += roundingOffset.y;
        }
        vbo->Add(vertex);
    }
    m_DisableFontTextureChangedCallback = false;
}

// ---------------------------------------------------------------- font settings

template <class T> void Text::SetAndDirty(T& field, T value)
{
    // Setting an equal value ends here, so repeated assignments cause no rebuild.
    if (field == value)
        return;
    field = value;
    // Font settings can alter both the glyphs and the space they need, so drawing and layout are
    // marked. The virtual calls let overrides in derived classes take part.
    nabrix::CallVirtual<&Graphic::SetVerticesDirty>(this);
    nabrix::CallVirtual<&Graphic::SetLayoutDirty>(this);
}

void Text::set_font(VelmoEngine::Font* value)
{
    if (EngineObject::op_Equality(m_FontData.m_Font, value))
        return;
    // The tracker is called on both sides of the change: the text has to be taken off while
    // m_FontData still names the old font, and is then registered under the new one.
    FontUpdateTracker::UntrackText(this);
    m_FontData.m_Font = value;
    FontUpdateTracker::TrackText(this);
    // A new font also brings another material and texture, so marking vertices and layout alone
    // would not be enough.
    nabrix::CallVirtual<&Graphic::SetAllDirty>(this);
}

void Text::set_text(System::String* value)
{
    if (System::String::IsNullOrEmpty(value))
    {
        // Null and empty count as the same text, so replacing one with the other marks nothing.
        if (System::String::IsNullOrEmpty(m_Text))
            return;
        // Emptying a text changes its drawing, not its layout.
        m_Text = nabrix::StringNewUtf8("");
        nabrix::CallVirtual<&Graphic::SetVerticesDirty>(this);
        return;
    }
    // Compares characters, not references, so a newly built string with the same content causes no
    // rebuild.
    if (System::String::op_Equality(m_Text, value))
        return;
    m_Text = value;
    nabrix::CallVirtual<&Graphic::SetVerticesDirty>(this);
    nabrix::CallVirtual<&Graphic::SetLayoutDirty>(this);
}

void Text::set_supportRichText(bool value)
{
    SetAndDirty(m_FontData.m_RichText, value);
}
void Text::set_resizeTextForBestFit(bool value)
{
    SetAndDirty(m_FontData.m_BestFit, value);
}
void Text::set_resizeTextMinSize(int32_t value)
{
    SetAndDirty(m_FontData.m_MinSize, value);
}
void Text::set_resizeTextMaxSize(int32_t value)
{
    SetAndDirty(m_FontData.m_MaxSize, value);
}
void Text::set_alignment(TextAnchor value)
{
    SetAndDirty(m_FontData.m_Alignment, value);
}
void Text::set_fontSize(int32_t value)
{
    // The size is stored as given. GetGenerationSettings scales and caps it, and get_pixelsPerUnit
    // has its own answer for sizes of zero or less.
    SetAndDirty(m_FontData.m_FontSize, value);
}
void Text::set_horizontalOverflow(HorizontalWrapMode value)
{
    SetAndDirty(m_FontData.m_HorizontalOverflow, value);
}
void Text::set_verticalOverflow(VerticalWrapMode value)
{
    SetAndDirty(m_FontData.m_VerticalOverflow, value);
}
void Text::set_lineSpacing(float value)
{
    SetAndDirty(m_FontData.m_LineSpacing, value);
}
void Text::set_fontStyle(FontStyle value)
{
    SetAndDirty(m_FontData.m_FontStyle, value);
}

float Text::get_pixelsPerUnit()
{
    VelmoEngine::Canvas* canvas = get_canvas();
    // Without a canvas there is no scale to apply; 1 leaves sizes unchanged and keeps the
    // divisions by this result valid.
    if (!Alive(canvas))
        return 1.0f;
    VelmoEngine::Font* font = get_font();
    // A dynamic font is generated at the size it has on screen, so the canvas scale is the factor.
    // A missing font takes the same path.
    if (!Alive(font) || font->get_dynamic())
        return canvas->get_scaleFactor();
    // A bitmap font scales by its own size against the text's.
    if (m_FontData.m_FontSize <= 0 || font->get_fontSize() <= 0)
        return 1.0f;
    // Glyphs of a bitmap font exist at one size only. A font of size 32 shown at 16 gives 2 pixels
    // per unit, so OnFillVBO halves the positions.
    return float(font->get_fontSize()) / float(m_FontData.m_FontSize);
}

// ---------------------------------------------------------------- generation

void Text::FontTextureChanged()
{
    // A text can still be tracked after its engine object is gone. It then takes itself off the
    // tracker and touches nothing else.
    if (!Alive(this))
    {
        FontUpdateTracker::UntrackText(this);
        return;
    }
    // A rebuild caused by this text's own request needs nothing more.
    if (m_DisableFontTextureChangedCallback)
        return;
    // Done even for an inactive text, since the generated texture coordinates belong to the old
    // texture. An active text also goes on to request new geometry below.
    get_cachedTextGenerator()->Invalidate();
    if (!nabrix::CallVirtual<&EventSystems::UIBehaviour::IsActive>(this))
        return;
    // In the middle of a canvas rebuild the geometry is updated directly, because marking the
    // graphic dirty would ask for another rebuild while one is running. Outside a rebuild the
    // usual request is enough.
    if (CanvasUpdateRegistry::IsRebuildingGraphics() || CanvasUpdateRegistry::IsRebuildingLayout())
        nabrix::CallVirtual<&Graphic::UpdateGeometry>(this);
    else
        nabrix::CallVirtual<&Graphic::SetAllDirty>(this);
}

TextGenerationSettings Text::GetGenerationSettings(Vector2 extents)
{
    TextGenerationSettings settings{};
    const float pixelsPerUnit = get_pixelsPerUnit();
    // Extents go from units to pixels, plus a tiny surplus so that rounding does not make the box
    // a trace too small for text that just fits. At 2 pixels per unit, 160 by 30 becomes 320.0001
    // by 60.0001.
    settings.generationExtents = Vector2::op_Addition(Vector2::op_Multiply(extents, pixelsPerUnit),
                                                      Vector2::op_Multiply(Vector2::get_one(), kEpsilon));
    VelmoEngine::Font* font = get_font();
    if (Alive(font) && font->get_dynamic())
    {
        // Sizes are scaled to pixels, rounded down and capped at 1000: 14 at a scale of 1.25 is
        // 17.5 and becomes 17. For a font that is not dynamic all three sizes stay at the zero
        // they were initialised with, as its glyphs are not generated to a requested size.
        settings.fontSize = Mathf::Min(Mathf::FloorToInt(pixelsPerUnit * float(m_FontData.m_FontSize)), 1000);
        settings.resizeTextMinSize =
            Mathf::Min(Mathf::FloorToInt(pixelsPerUnit * float(m_FontData.m_MinSize)), 1000);
        settings.resizeTextMaxSize =
            Mathf::Min(Mathf::FloorToInt(pixelsPerUnit * float(m_FontData.m_MaxSize)), 1000);
    }
    settings.textAnchor = m_FontData.m_Alignment;
    settings.color = m_Color;
    settings.font = font;
    settings.pivot = nabrix::Checked(get_rectTransform())->get_pivot();
    settings.richText = m_FontData.m_RichText;
    settings.lineSpacing = m_FontData.m_LineSpacing;
    settings.fontStyle = m_FontData.m_FontStyle;
    settings.resizeTextForBestFit = m_FontData.m_BestFit;
    // This class reads only vertices and preferred sizes from its generators, so bounds are not
    // requested.
    settings.updateBounds = false;
    settings.horizontalOverflow = m_FontData.m_HorizontalOverflow;
    settings.verticalOverflow = m_FontData.m_VerticalOverflow;
    return settings;
}

Vector2 Text::GetTextAnchorPivot(TextAnchor anchor)
{
    // The pivot is a share of the rectangle: x runs from 0 at the left to 1 at the right, y from 0
    // at the bottom to 1 at the top. OnFillVBO compares the results exactly with 1 and 0, so the
    // edge values must not be approximations.
    switch (anchor)
    {
    case TextAnchor::UpperLeft:
        return Vector2{0.0f, 1.0f};
    case TextAnchor::UpperCenter:
        return Vector2{0.5f, 1.0f};
    case TextAnchor::UpperRight:
        return Vector2{1.0f, 1.0f};
    case TextAnchor::MiddleLeft:
        return Vector2{0.0f, 0.5f};
    case TextAnchor::MiddleCenter:
        return Vector2{0.5f, 0.5f};
    case TextAnchor::MiddleRight:
        return Vector2{1.0f, 0.5f};
    case TextAnchor::LowerLeft:
        return Vector2{0.0f, 0.0f};
    case TextAnchor::LowerCenter:
        return Vector2{0.5f, 0.0f};
    case TextAnchor::LowerRight:
        return Vector2{1.0f, 0.0f};
    }
    // A number outside the nine anchors is treated as the lower left corner.
    return Vector2{0.0f, 0.0f};
}

// ---------------------------------------------------------------- layout element

float Text::get_preferredWidth()
{
    // Zero extents are passed because the wanted width does not take the present rectangle into
    // account. The generator answers in pixels, so 240 at 2 pixels per unit is reported as 120.
    TextGenerationSettings settings = GetGenerationSettings(Vector2::get_zero());
    return get_cachedTextGeneratorForLayout()->GetPreferredWidth(m_Text, settings) / get_pixelsPerUnit();
}

float Text::get_preferredHeight()
{
    // Wrapping makes the height depend on the width, so the rectangle's width has to be settled
    // before this is asked; a height read earlier would belong to the old width.
    const float width = nabrix::Checked(get_rectTransform())->get_rect().get_width();
    TextGenerationSettings settings = GetGenerationSettings(Vector2{width, 0.0f});
    return get_cachedTextGeneratorForLayout()->GetPreferredHeight(m_Text, settings) / get_pixelsPerUnit();
}
