/*
 * Draws a sprite in a UI rectangle, whole, in nine slices, tiled or partly filled, and answers
 * pointer hits by the sprite's alpha. Property setters store a value and mark the graphic dirty;
 * OnFillVBO later picks one generator by m_Type, which turns the pixel-adjusted rectangle and the
 * sprite's UVs into quads of four vertices. The sliced and filled generators build their corners
 * in static scratch arrays shared by all images, so the contents count only until the next use.
 * Hit testing runs the other way, from screen point to rectangle to sprite pixel to texel.
 */
#include "Managed/VelmoEngine.UI/Image.h"

#include <cmath>

#include "Managed/VelmoEngine.UI/LayoutInterfaces.h"
#include "Managed/VelmoEngine.UI/SetPropertyUtility.h"
#include "Managed/VelmoEngine/Attributes.h"
#include "Managed/VelmoEngine/Camera.h"
#include "Managed/VelmoEngine/Canvas.h"
#include "Managed/VelmoEngine/Debug.h"
#include "Managed/VelmoEngine/Events.h"
#include "Managed/VelmoEngine/Material.h"
#include "Managed/VelmoEngine/RectTransform.h"
#include "Managed/VelmoEngine/Sprite.h"
#include "Managed/VelmoEngine/VelmoException.h"

using VelmoEngine::Color32;
using VelmoEngine::Mathf;
using VelmoEngine::Rect;
using VelmoEngine::UIVertex;
using VelmoEngine::Vector2;
using VelmoEngine::Vector4;
using VelmoEngine::Sprites::DataUtility;
using VelmoEngine::UI::Graphic;
using VelmoEngine::UI::ILayoutElement;
using VelmoEngine::UI::Image;
using VelmoEngine::UI::MaskableGraphic;
using VelmoEngine::UI::SetPropertyUtility;
using EngineObject = VelmoEngine::Object;
using Vector2Array = nabrix::ArrayOf<Vector2>;

// The numbers must agree with the C++ enum, because the generators, the preferred size and
// MapCoordinate all branch on them.
NABRIX_DEFINE_ENUM(VelmoEngine::UI::Image::Type, "VelmoEngine.UI", "VelmoEngine.UI", "Image/Type")
{
    b.Value("Simple", 0);
    b.Value("Sliced", 1);
    b.Value("Tiled", 2);
    b.Value("Filled", 3);
}
NABRIX_DEFINE_ENUM(VelmoEngine::UI::Image::FillMethod, "VelmoEngine.UI", "VelmoEngine.UI", "Image/FillMethod")
{
    b.Value("Horizontal", 0);
    b.Value("Vertical", 1);
    b.Value("Radial90", 2);
    b.Value("Radial180", 3);
    b.Value("Radial360", 4);
}
// The origin enums only give names to numbers: m_FillOrigin is a plain int32_t, and its meaning
// depends on the current fill method.
NABRIX_DEFINE_ENUM(VelmoEngine::UI::Image::OriginHorizontal, "VelmoEngine.UI", "VelmoEngine.UI",
                   "Image/OriginHorizontal")
{
    b.Value("Left", 0);
    b.Value("Right", 1);
}
NABRIX_DEFINE_ENUM(VelmoEngine::UI::Image::OriginVertical, "VelmoEngine.UI", "VelmoEngine.UI",
                   "Image/OriginVertical")
{
    b.Value("Bottom", 0);
    b.Value("Top", 1);
}
// The order follows the corner order of the quads built here (bottom left, top left, top right,
// bottom right), so with Radial90 the origin can serve directly as the corner index of RadialCut.
NABRIX_DEFINE_ENUM(VelmoEngine::UI::Image::Origin90, "VelmoEngine.UI", "VelmoEngine.UI", "Image/Origin90")
{
    b.Value("BottomLeft", 0);
    b.Value("TopLeft", 1);
    b.Value("TopRight", 2);
    b.Value("BottomRight", 3);
}
// Left is 1 and Right is 3 here, while Origin360 has them the other way round. The half and corner
// arithmetic in GenerateFilledSprite relies on each order as it stands.
NABRIX_DEFINE_ENUM(VelmoEngine::UI::Image::Origin180, "VelmoEngine.UI", "VelmoEngine.UI", "Image/Origin180")
{
    b.Value("Bottom", 0);
    b.Value("Left", 1);
    b.Value("Top", 2);
    b.Value("Right", 3);
}
NABRIX_DEFINE_ENUM(VelmoEngine::UI::Image::Origin360, "VelmoEngine.UI", "VelmoEngine.UI", "Image/Origin360")
{
    b.Value("Bottom", 0);
    b.Value("Right", 1);
    b.Value("Top", 2);
    b.Value("Left", 3);
}

namespace
{
// Lets data stored under the name m_Frame load into m_Sprite.
void FormerlyFrame(System::Object* attribute)
{
    static_cast<VelmoEngine::Serialization::FormerlySerializedAsAttribute*>(attribute)->m_oldName =
        nabrix::StringNewUtf8("m_Frame");
}

void ImageMenu(System::Object* attribute)
{
    auto* menu = static_cast<VelmoEngine::AddComponentMenu*>(attribute);
    menu->Ctor(nabrix::StringNewUtf8("UI/Image"), 10);
}

void RangeZeroToOne(System::Object* attribute)
{
    static_cast<VelmoEngine::RangeAttribute*>(attribute)->Ctor(0.0f, 1.0f);
}

// Asks the engine object's own conversion to bool instead of comparing pointers, so a reference
// that is not null can still count as absent.
bool Alive(EngineObject* o)
{
    return EngineObject::op_Implicit(o);
}

// Used with get_pixelsPerUnit to bring borders and padding from sprite pixels into the units of
// the rectangle.
Vector4 Divided(Vector4 v, float d)
{
    return Vector4{v.x / d, v.y / d, v.z / d, v.w / d};
}

// Component i of a vector, as the indexer reads and writes it.
float& Axis(Vector4& v, int i)
{
    return i == 0 ? v.x : i == 1 ? v.y : i == 2 ? v.z : v.w;
}

float& Axis(Vector2& v, int i)
{
    return i == 0 ? v.x : v.y;
}

// Lerp with its factor clamped to 0..1, as Mathf.Lerp.
float Lerp(float a, float b, float t)
{
    return Mathf::Lerp(a, b, t);
}
} // namespace

Vector2Array* Image::s_VertScratch;
Vector2Array* Image::s_UVScratch;
Vector2Array* Image::s_Xy;
Vector2Array* Image::s_Uv;

// Binds the C++ members to their managed names. A new field, virtual or overload has to be added
// here as well as in the class for the managed side to find it by name.
NABRIX_DEFINE_CLASS(Image, VelmoEngine::UI::MaskableGraphic, "VelmoEngine.UI", "VelmoEngine.UI", "Image")
{
    using I = Image;
    b.Implements<VelmoEngine::ISerializationCallbackReceiver>();
    b.Implements<ILayoutElement>();
    b.Implements<VelmoEngine::ICanvasRaycastFilter>();
    b.Attribute<VelmoEngine::AddComponentMenu>(&ImageMenu);
    b.StaticField("s_VertScratch", &I::s_VertScratch, nabrix::kFieldAttrPrivate);
    b.StaticField("s_UVScratch", &I::s_UVScratch, nabrix::kFieldAttrPrivate);
    b.StaticField("s_Xy", &I::s_Xy, nabrix::kFieldAttrPrivate);
    b.StaticField("s_Uv", &I::s_Uv, nabrix::kFieldAttrPrivate);
    b.Field<&I::m_Sprite>("m_Sprite", nabrix::kFieldAttrPrivate)
        .Attribute<VelmoEngine::Serialization::FormerlySerializedAsAttribute>(&FormerlyFrame)
        .Attribute<VelmoEngine::SerializeField>();
    // Marked as not serialized, like m_EventAlphaThreshold below: both are runtime settings that
    // saved data does not carry.
    b.Field<&I::m_OverrideSprite>("m_OverrideSprite",
                                  nabrix::kFieldAttrPrivate | nabrix::kFieldAttrNotSerialized);
    b.Field<&I::m_Type>("m_Type", nabrix::kFieldAttrPrivate).Attribute<VelmoEngine::SerializeField>();
    b.Field<&I::m_PreserveAspect>("m_PreserveAspect", nabrix::kFieldAttrPrivate)
        .Attribute<VelmoEngine::SerializeField>();
    b.Field<&I::m_FillCenter>("m_FillCenter", nabrix::kFieldAttrPrivate)
        .Attribute<VelmoEngine::SerializeField>();
    b.Field<&I::m_FillMethod>("m_FillMethod", nabrix::kFieldAttrPrivate)
        .Attribute<VelmoEngine::SerializeField>();
    b.Field<&I::m_FillAmount>("m_FillAmount", nabrix::kFieldAttrPrivate)
        .Attribute<VelmoEngine::RangeAttribute>(&RangeZeroToOne)
        .Attribute<VelmoEngine::SerializeField>();
    b.Field<&I::m_FillClockwise>("m_FillClockwise", nabrix::kFieldAttrPrivate)
        .Attribute<VelmoEngine::SerializeField>();
    b.Field<&I::m_FillOrigin>("m_FillOrigin", nabrix::kFieldAttrPrivate)
        .Attribute<VelmoEngine::SerializeField>();
    b.Field<&I::m_EventAlphaThreshold>("m_EventAlphaThreshold",
                                       nabrix::kFieldAttrPrivate | nabrix::kFieldAttrNotSerialized);
    b.Constructor<&I::Ctor>();

    b.Method<&I::get_sprite>("get_sprite");
    b.Method<&I::set_sprite>("set_sprite");
    b.Method<&I::get_overrideSprite>("get_overrideSprite");
    b.Method<&I::set_overrideSprite>("set_overrideSprite");
    b.Method<&I::get_type>("get_type");
    b.Method<&I::set_type>("set_type");
    b.Method<&I::get_preserveAspect>("get_preserveAspect");
    b.Method<&I::set_preserveAspect>("set_preserveAspect");
    b.Method<&I::get_fillCenter>("get_fillCenter");
    b.Method<&I::set_fillCenter>("set_fillCenter");
    b.Method<&I::get_fillMethod>("get_fillMethod");
    b.Method<&I::set_fillMethod>("set_fillMethod");
    b.Method<&I::get_fillAmount>("get_fillAmount");
    b.Method<&I::set_fillAmount>("set_fillAmount");
    b.Method<&I::get_fillClockwise>("get_fillClockwise");
    b.Method<&I::set_fillClockwise>("set_fillClockwise");
    b.Method<&I::get_fillOrigin>("get_fillOrigin");
    b.Method<&I::set_fillOrigin>("set_fillOrigin");
    b.Method<&I::get_eventAlphaThreshold>("get_eventAlphaThreshold");
    b.Method<&I::set_eventAlphaThreshold>("set_eventAlphaThreshold");
    b.Method<&I::get_hasBorder>("get_hasBorder");
    b.Method<&I::get_pixelsPerUnit>("get_pixelsPerUnit");

    b.Override<&I::get_mainTexture>("get_mainTexture");
    b.Override<&I::OnFillVBO>("OnFillVBO", nabrix::kMethodAttrFamily | nabrix::kMethodAttrHideBySig);
    b.Override<&I::SetNativeSize>("SetNativeSize");
    b.Virtual<&I::OnBeforeSerialize>("OnBeforeSerialize");
    b.Virtual<&I::OnAfterDeserialize>("OnAfterDeserialize");
    b.Virtual<&I::CalculateLayoutInputHorizontal>("CalculateLayoutInputHorizontal");
    b.Virtual<&I::CalculateLayoutInputVertical>("CalculateLayoutInputVertical");
    b.Virtual<&I::get_minWidth>("get_minWidth");
    b.Virtual<&I::get_preferredWidth>("get_preferredWidth");
    b.Virtual<&I::get_flexibleWidth>("get_flexibleWidth");
    b.Virtual<&I::get_minHeight>("get_minHeight");
    b.Virtual<&I::get_preferredHeight>("get_preferredHeight");
    b.Virtual<&I::get_flexibleHeight>("get_flexibleHeight");
    b.Virtual<&I::get_layoutPriority>("get_layoutPriority");
    b.Virtual<&I::IsRaycastLocationValid>("IsRaycastLocationValid");

    b.Method<&I::GenerateSimpleSprite>("GenerateSimpleSprite", nabrix::kMethodAttrPrivate);
    b.Method<&I::GenerateSlicedSprite>("GenerateSlicedSprite", nabrix::kMethodAttrPrivate);
    b.Method<&I::GenerateTiledSprite>("GenerateTiledSprite", nabrix::kMethodAttrPrivate);
    b.Method<&I::GenerateFilledSprite>("GenerateFilledSprite", nabrix::kMethodAttrPrivate);
    b.Method<&I::GetDrawingDimensions>("GetDrawingDimensions", nabrix::kMethodAttrPrivate);
    b.Method<&I::MapCoordinate>("MapCoordinate", nabrix::kMethodAttrPrivate);
    b.Method<&I::AddQuad>("AddQuad", nabrix::kMethodAttrPrivate);
    b.Method<&I::GetAdjustedBorders>("GetAdjustedBorders", nabrix::kMethodAttrPrivate);
    // RadialCut has two overloads, so the cast is needed to say which address is meant; both are
    // registered under the same managed name and differ by signature.
    b.Method<static_cast<bool (*)(Vector2Array*, Vector2Array*, float, bool, int32_t)>(&I::RadialCut)>(
        "RadialCut", nabrix::kMethodAttrPrivate);
    b.Method<static_cast<void (*)(Vector2Array*, float, float, bool, int32_t)>(&I::RadialCut)>(
        "RadialCut", nabrix::kMethodAttrPrivate);
}

// Creates the four shared arrays on first use. They are made together, so testing the first one
// stands for all. Each has four entries: the four cut positions of a sliced sprite on both axes,
// or the four corners of one filled quad.
void Image::EnsureScratch()
{
    if (s_VertScratch != nullptr)
        return;
    s_VertScratch = Vector2Array::New(4);
    s_UVScratch = Vector2Array::New(4);
    s_Xy = Vector2Array::New(4);
    s_Uv = Vector2Array::New(4);
}

// The defaults give a whole sprite with its centre drawn and no alpha test: a fill of 1 skips the
// radial cuts, and a threshold of 1 makes IsRaycastLocationValid accept at once. The fields are
// set before the base constructor runs, so whatever that does with this object already sees them.
void Image::Ctor()
{
    EnsureScratch();
    m_Type = Type::Simple;
    m_PreserveAspect = false;
    m_FillCenter = true;
    m_FillMethod = FillMethod::Radial360;
    m_FillAmount = 1.0f;
    m_FillClockwise = true;
    m_FillOrigin = 0;
    m_EventAlphaThreshold = 1.0f;
    MaskableGraphic::Ctor();
}

// ---------------------------------------------------------------- properties

void Image::set_sprite(VelmoEngine::Sprite* value)
{
    // The sprite decides the texture, the preferred size and the vertices, so a change marks
    // everything dirty. The fill settings alter geometry alone, and their setters mark just the
    // vertices.
    if (SetPropertyUtility::SetClass(m_Sprite, value))
        nabrix::CallVirtual<&Graphic::SetAllDirty>(this);
}

// The sprite actually shown: the override while it is alive, otherwise m_Sprite. Drawing, texture
// and preferred size all go through here, so clearing the override brings the image's own sprite
// back without further work.
nabrix::Ref<VelmoEngine::Sprite> Image::get_overrideSprite()
{
    VelmoEngine::Sprite* overrideSprite = m_OverrideSprite;
    return Alive(overrideSprite) ? overrideSprite : m_Sprite.Get();
}

void Image::set_overrideSprite(VelmoEngine::Sprite* value)
{
    if (SetPropertyUtility::SetClass(m_OverrideSprite, value))
        nabrix::CallVirtual<&Graphic::SetAllDirty>(this);
}

void Image::set_type(Type value)
{
    if (SetPropertyUtility::SetStruct(m_Type, value))
        nabrix::CallVirtual<&Graphic::SetVerticesDirty>(this);
}

void Image::set_preserveAspect(bool value)
{
    if (SetPropertyUtility::SetStruct(m_PreserveAspect, value))
        nabrix::CallVirtual<&Graphic::SetVerticesDirty>(this);
}

void Image::set_fillCenter(bool value)
{
    if (SetPropertyUtility::SetStruct(m_FillCenter, value))
        nabrix::CallVirtual<&Graphic::SetVerticesDirty>(this);
}

void Image::set_fillMethod(FillMethod value)
{
    if (SetPropertyUtility::SetStruct(m_FillMethod, value))
    {
        nabrix::CallVirtual<&Graphic::SetVerticesDirty>(this);
        // The same number names another edge under another method: 1 is Right for Horizontal, Top
        // for Vertical, TopLeft for Radial90 and Left for Radial180. An origin of 3 would have no
        // meaning at all for the two linear methods, so a change of method starts again from 0.
        m_FillOrigin = 0;
    }
}

void Image::set_fillAmount(float value)
{
    // Clamping comes before the comparison, so setting 1.5 on an image already at 1 counts as no
    // change and does not dirty the vertices.
    if (SetPropertyUtility::SetStruct(m_FillAmount, Mathf::Clamp01(value)))
        nabrix::CallVirtual<&Graphic::SetVerticesDirty>(this);
}

void Image::set_fillClockwise(bool value)
{
    if (SetPropertyUtility::SetStruct(m_FillClockwise, value))
        nabrix::CallVirtual<&Graphic::SetVerticesDirty>(this);
}

void Image::set_fillOrigin(int32_t value)
{
    if (SetPropertyUtility::SetStruct(m_FillOrigin, value))
        nabrix::CallVirtual<&Graphic::SetVerticesDirty>(this);
}

bool Image::get_hasBorder()
{
    VelmoEngine::Sprite* active = get_overrideSprite();
    if (active == nullptr)
        return false;
    Vector4 border = active->get_border();
    // The sum of squares is positive as soon as one side is not zero, so a sprite with a border on
    // a single side is still sliced.
    return border.x * border.x + border.y * border.y + border.z * border.z + border.w * border.w > 0.0f;
}

// How many sprite pixels make one unit of the rectangle. Both densities fall back to 100, so
// without a sprite and a canvas the result is 1. A sprite at 200 on a canvas at 100 gives 2, and a
// border of 64 pixels then takes 32 units.
float Image::get_pixelsPerUnit()
{
    float spritePixelsPerUnit = 100.0f;
    VelmoEngine::Sprite* sprite = m_Sprite;
    if (Alive(sprite))
        spritePixelsPerUnit = sprite->get_pixelsPerUnit();
    float referencePixelsPerUnit = 100.0f;
    VelmoEngine::Canvas* canvas = get_canvas();
    if (Alive(canvas))
        referencePixelsPerUnit = canvas->get_referencePixelsPerUnit();
    return spritePixelsPerUnit / referencePixelsPerUnit;
}

nabrix::Ref<VelmoEngine::Texture> Image::get_mainTexture()
{
    VelmoEngine::Sprite* active = get_overrideSprite();
    // Goes with the first branch of OnFillVBO: without a sprite the base class draws a plain quad,
    // and the white texture lets the vertex colour show unchanged.
    if (active == nullptr)
        return s_WhiteTexture;
    return active->get_texture();
}

void Image::SetNativeSize()
{
    VelmoEngine::Sprite* active = get_overrideSprite();
    if (active == nullptr)
        return;
    Rect spriteRect = active->get_rect();
    const float w = spriteRect.get_width() / get_pixelsPerUnit();
    const float h = spriteRect.get_height() / get_pixelsPerUnit();
    VelmoEngine::RectTransform* rectTransform = get_rectTransform();
    // Both anchors are brought to one point first, so that sizeDelta gives the whole size and not
    // a difference from a stretched anchor span.
    rectTransform->set_anchorMax(rectTransform->get_anchorMin());
    rectTransform->set_sizeDelta(Vector2{w, h});
    nabrix::CallVirtual<&Graphic::SetAllDirty>(this);
}

// Loaded values go into the fields without passing the setters, so they are checked here. An
// origin out of range becomes 0, not the nearest legal value: Horizontal and Vertical accept 0 and
// 1, the radial methods 0 to 3. The limit matters because the origin is used to work out indices
// into arrays of four corners.
void Image::OnAfterDeserialize()
{
    if (m_FillOrigin < 0)
        m_FillOrigin = 0;
    else if (m_FillMethod == FillMethod::Horizontal && m_FillOrigin > 1)
        m_FillOrigin = 0;
    else if (m_FillMethod == FillMethod::Vertical && m_FillOrigin > 1)
        m_FillOrigin = 0;
    else if (m_FillOrigin > 3)
        m_FillOrigin = 0;
    m_FillAmount = Mathf::Clamp(m_FillAmount, 0.0f, 1.0f);
}

float Image::get_preferredWidth()
{
    VelmoEngine::Sprite* active = get_overrideSprite();
    if (active == nullptr)
        return 0.0f;
    // Sliced and tiled sprites can grow by stretching or repeating their middle, so they ask just
    // for the sprite's minimum size, while simple and filled ones ask for its full rectangle.
    if (m_Type == Type::Sliced || m_Type == Type::Tiled)
        return DataUtility::GetMinSize(active).x / get_pixelsPerUnit();
    return active->get_rect().get_width() / get_pixelsPerUnit();
}

float Image::get_preferredHeight()
{
    VelmoEngine::Sprite* active = get_overrideSprite();
    if (active == nullptr)
        return 0.0f;
    if (m_Type == Type::Sliced || m_Type == Type::Tiled)
        return DataUtility::GetMinSize(active).y / get_pixelsPerUnit();
    return active->get_rect().get_height() / get_pixelsPerUnit();
}

// ---------------------------------------------------------------- vertices

void Image::OnFillVBO(VertexList* vbo)
{
    // Handles the missing sprite before the switch, which is why the sliced and tiled generators
    // use the active sprite without a null test.
    if (get_overrideSprite() == nullptr)
    {
        Graphic::OnFillVBO(vbo);
        return;
    }
    switch (m_Type)
    {
    case Type::Simple:
        GenerateSimpleSprite(vbo, m_PreserveAspect);
        break;
    case Type::Sliced:
        GenerateSlicedSprite(vbo);
        break;
    case Type::Tiled:
        GenerateTiledSprite(vbo);
        break;
    case Type::Filled:
        GenerateFilledSprite(vbo, m_PreserveAspect);
        break;
    }
}

// Adds one axis-aligned quad in the order bottom left, top left, top right, bottom right. The
// vertex comes in by value, so the caller's template keeps its colour and can be used for the next
// quad.
void Image::AddQuad(VertexList* vbo, UIVertex v, Vector2 posMin, Vector2 posMax, Vector2 uvMin, Vector2 uvMax)
{
    v.position = VelmoEngine::Vector3{posMin.x, posMin.y, 0.0f};
    v.uv0 = Vector2{uvMin.x, uvMin.y};
    vbo->Add(v);
    v.position = VelmoEngine::Vector3{posMin.x, posMax.y, 0.0f};
    v.uv0 = Vector2{uvMin.x, uvMax.y};
    vbo->Add(v);
    v.position = VelmoEngine::Vector3{posMax.x, posMax.y, 0.0f};
    v.uv0 = Vector2{uvMax.x, uvMax.y};
    vbo->Add(v);
    v.position = VelmoEngine::Vector3{posMax.x, posMin.y, 0.0f};
    v.uv0 = Vector2{uvMax.x, uvMin.y};
    vbo->Add(v);
}

// Returns the drawn area as left, bottom, right, top. The sprite's transparent padding is turned
// into fractions of its size and applied to the rectangle: a sprite 100 wide with 10 of padding on
// both sides covers 0.1 to 0.9 of the width.
Vector4 Image::GetDrawingDimensions(bool shouldPreserveAspect)
{
    VelmoEngine::Sprite* active = get_overrideSprite();
    Vector4 padding = active == nullptr ? Vector4{0, 0, 0, 0} : DataUtility::GetPadding(active);
    Vector2 size = active == nullptr
                       ? Vector2{0, 0}
                       : Vector2{active->get_rect().get_width(), active->get_rect().get_height()};
    Rect r = GetPixelAdjustedRect();
    const int32_t spriteW = Mathf::RoundToInt(size.x);
    const int32_t spriteH = Mathf::RoundToInt(size.y);
    Vector4 v{padding.x / (float)spriteW, padding.y / (float)spriteH,
              ((float)spriteW - padding.z) / (float)spriteW, ((float)spriteH - padding.w) / (float)spriteH};
    // The length test skips a sprite without size, whose ratio would be meaningless.
    if (shouldPreserveAspect && size.x * size.x + size.y * size.y > 0.0f)
    {
        const float spriteRatio = size.x / size.y;
        const float rectRatio = r.get_width() / r.get_height();
        Vector2 pivot = get_rectTransform()->get_pivot();
        // The sprite is wider in proportion than the rectangle, so the width stays and the height
        // shrinks. A 100 by 50 sprite in a 100 by 100 rectangle gets height 50, and with pivot.y
        // 0.5 the bottom edge moves up by 25. The old height must be kept beforehand, since the
        // shift is the lost height times the pivot.
        if (spriteRatio > rectRatio)
        {
            const float oldHeight = r.get_height();
            r.set_height(r.get_width() * (1.0f / spriteRatio));
            r.set_y(r.get_y() + (oldHeight - r.get_height()) * pivot.y);
        }
        else
        {
            const float oldWidth = r.get_width();
            r.set_width(r.get_height() * spriteRatio);
            r.set_x(r.get_x() + (oldWidth - r.get_width()) * pivot.x);
        }
    }
    return Vector4{r.get_x() + r.get_width() * v.x, r.get_y() + r.get_height() * v.y,
                   r.get_x() + r.get_width() * v.z, r.get_y() + r.get_height() * v.w};
}

void Image::GenerateSimpleSprite(VertexList* vbo, bool preserveAspect)
{
    UIVertex vert = UIVertex::simpleVert;
    vert.color = Color32::op_Implicit(get_color());
    Vector4 v = GetDrawingDimensions(preserveAspect);
    VelmoEngine::Sprite* active = get_overrideSprite();
    Vector4 uv = active != nullptr ? DataUtility::GetOuterUV(active) : Vector4{0, 0, 0, 0};
    AddQuad(vbo, vert, Vector2{v.x, v.y}, Vector2{v.z, v.w}, Vector2{uv.x, uv.y}, Vector2{uv.z, uv.w});
}

// Shrinks borders that do not fit, each axis by itself; index axis + 2 is the opposite side.
// Borders of 20 and 40 in a width of 30 are scaled by 0.5 to 10 and 20, so they meet and the
// middle has no width. Border and rectangle must be in the same units, so callers divide by pixels
// per unit first.
Vector4 Image::GetAdjustedBorders(Vector4 border, Rect rect)
{
    Vector2 size = rect.get_size();
    for (int axis = 0; axis <= 1; ++axis)
    {
        const float combinedBorders = Axis(border, axis) + Axis(border, axis + 2);
        // The test against zero avoids a division by zero when a negative size is compared with an
        // empty border.
        if (Axis(size, axis) < combinedBorders && combinedBorders != 0.0f)
        {
            const float borderScaleRatio = Axis(size, axis) / combinedBorders;
            Axis(border, axis) *= borderScaleRatio;
            Axis(border, axis + 2) *= borderScaleRatio;
        }
    }
    return border;
}

// Cuts the rectangle at four positions on each axis and pairs them with four UV positions. The
// corners keep their size, the edges stretch along one axis and the centre along both.
void Image::GenerateSlicedSprite(VertexList* vbo)
{
    if (!get_hasBorder())
    {
        // Without a border there is nothing to slice, and the whole sprite is stretched over the
        // rectangle; the aspect setting is deliberately passed as false.
        GenerateSimpleSprite(vbo, false);
        return;
    }
    VelmoEngine::Sprite* active = get_overrideSprite();
    Vector4 outer = DataUtility::GetOuterUV(active);
    Vector4 inner = DataUtility::GetInnerUV(active);
    Vector4 padding = DataUtility::GetPadding(active);
    Vector4 border = active->get_border();
    Rect rect = GetPixelAdjustedRect();
    border = GetAdjustedBorders(Divided(border, get_pixelsPerUnit()), rect);
    padding = Divided(padding, get_pixelsPerUnit());

    Vector2* vs = s_VertScratch->Items();
    // Entries 0 and 3 are the outer edges moved in by the padding, 1 and 2 the border lines, all
    // measured from the rectangle's corner until the loop below adds its position. A rectangle at
    // x 10, 200 wide, with borders 20 and 30 and no padding gives 10, 30, 180, 210.
    vs[0] = Vector2{padding.x, padding.y};
    vs[3] = Vector2{rect.get_width() - padding.z, rect.get_height() - padding.w};
    vs[1] = Vector2{border.x, border.y};
    vs[2] = Vector2{rect.get_width() - border.z, rect.get_height() - border.w};
    for (int i = 0; i < 4; ++i)
    {
        vs[i].x += rect.get_x();
        vs[i].y += rect.get_y();
    }
    Vector2* us = s_UVScratch->Items();
    us[0] = Vector2{outer.x, outer.y};
    us[1] = Vector2{inner.x, inner.y};
    us[2] = Vector2{inner.z, inner.w};
    us[3] = Vector2{outer.z, outer.w};

    UIVertex vert = UIVertex::simpleVert;
    vert.color = Color32::op_Implicit(get_color());
    for (int x = 0; x < 3; ++x)
    {
        for (int y = 0; y < 3; ++y)
        {
            // Cell (1, 1) is the centre. Leaving it out gives a frame of eight quads.
            if (!m_FillCenter && x == 1 && y == 1)
                continue;
            AddQuad(vbo, vert, Vector2{vs[x].x, vs[y].y}, Vector2{vs[x + 1].x, vs[y + 1].y},
                    Vector2{us[x].x, us[y].y}, Vector2{us[x + 1].x, us[y + 1].y});
        }
    }
}

// Repeats the sprite's inner part at its own size across the middle, repeats the edge strips along
// the sides and places each corner once. Positions are measured from the rectangle's corner, and
// the lambda at() adds its position at the end.
void Image::GenerateTiledSprite(VertexList* vbo)
{
    VelmoEngine::Sprite* active = get_overrideSprite();
    Vector4 outer = DataUtility::GetOuterUV(active);
    Vector4 inner = DataUtility::GetInnerUV(active);
    Vector4 border = active->get_border();
    Vector2 spriteSize = active->get_rect().get_size();
    Rect rect = GetPixelAdjustedRect();
    // The tile size needs the border in sprite pixels, so it has to be taken before border is
    // overwritten with the scaled version two lines below.
    float tileWidth = (spriteSize.x - border.x - border.z) / get_pixelsPerUnit();
    float tileHeight = (spriteSize.y - border.y - border.w) / get_pixelsPerUnit();
    border = GetAdjustedBorders(Divided(border, get_pixelsPerUnit()), rect);

    const Vector2 uvMin{inner.x, inner.y};
    const Vector2 uvMax{inner.z, inner.w};
    UIVertex v = UIVertex::simpleVert;
    v.color = Color32::op_Implicit(get_color());

    const float xMin = border.x;
    const float xMax = rect.get_width() - border.z;
    const float yMin = border.y;
    const float yMax = rect.get_height() - border.w;
    // Limits the middle to about 100 steps per axis. A span of 1000 with tiles of 5 would take 200
    // steps, so the tile becomes 10. When one axis is over the limit both sizes are replaced. A
    // tile size of 0, from borders that use up the whole sprite, is caught here too, because a
    // positive span exceeds it.
    if (xMax - xMin > tileWidth * 100.0f || yMax - yMin > tileHeight * 100.0f)
    {
        tileWidth = (xMax - xMin) / 100.0f;
        tileHeight = (yMax - yMin) / 100.0f;
    }
    const Vector2 position = rect.get_position();
    auto at = [&](float x, float y) { return Vector2{x + position.x, y + position.y}; };

    // Steps along one axis: the cut of the last one, and a stop where adding
    // the tile no longer moves (a tile below the float step at that offset
    // would otherwise never reach the end).
    auto nextEdge = [](float from, float tile, float end, float uvFrom, float uvTo, float& cutUv)
    {
        float to = from + tile;
        cutUv = uvTo;
        if (to > end)
        {
            // Cuts the UV in the same proportion as the tile. From 80 with a tile of 30 and an end
            // at 100, 20 of 30 remain, so a UV range of 0 to 0.6 ends at 0.4. The division must
            // use the uncut edge, hence to is lowered afterwards.
            cutUv = uvFrom + (uvTo - uvFrom) * (end - from) / (to - from);
            to = end;
        }
        return to;
    };

    if (m_FillCenter)
    {
        for (float y1 = yMin, y2; y1 < yMax; y1 = y2)
        {
            float top;
            y2 = nextEdge(y1, tileHeight, yMax, uvMin.y, uvMax.y, top);
            for (float x1 = xMin, x2; x1 < xMax; x1 = x2)
            {
                float right;
                x2 = nextEdge(x1, tileWidth, xMax, uvMin.x, uvMax.x, right);
                AddQuad(vbo, v, at(x1, y1), at(x2, y2), uvMin, Vector2{right, top});
                if (!(x2 > x1))
                    break;
            }
            if (!(y2 > y1))
                break;
        }
    }
    if (!get_hasBorder())
        return;

    // Left and right strips: one step per tile upwards, with the full border width across. The UVs
    // run from the outer to the inner edge horizontally and are cut by top at the last step, so
    // the strips line up with the tiles of the centre.
    for (float y1 = yMin, y2; y1 < yMax; y1 = y2)
    {
        float top;
        y2 = nextEdge(y1, tileHeight, yMax, uvMin.y, uvMax.y, top);
        AddQuad(vbo, v, at(0, y1), at(xMin, y2), Vector2{outer.x, uvMin.y}, Vector2{uvMin.x, top});
        AddQuad(vbo, v, at(xMax, y1), at(rect.get_width(), y2), Vector2{uvMax.x, uvMin.y},
                Vector2{outer.z, top});
        if (!(y2 > y1))
            break;
    }
    // Bottom and top strips, the same with the axes exchanged.
    for (float x1 = xMin, x2; x1 < xMax; x1 = x2)
    {
        float right;
        x2 = nextEdge(x1, tileWidth, xMax, uvMin.x, uvMax.x, right);
        AddQuad(vbo, v, at(x1, 0), at(x2, yMin), Vector2{uvMin.x, outer.y}, Vector2{right, uvMin.y});
        AddQuad(vbo, v, at(x1, yMax), at(x2, rect.get_height()), Vector2{uvMin.x, uvMax.y},
                Vector2{right, outer.w});
        if (!(x2 > x1))
            break;
    }
    // The four corners do not repeat, so each is one quad between the outer and the inner UV.
    AddQuad(vbo, v, at(0, 0), at(xMin, yMin), Vector2{outer.x, outer.y}, Vector2{uvMin.x, uvMin.y});
    AddQuad(vbo, v, at(xMax, 0), at(rect.get_width(), yMin), Vector2{uvMax.x, outer.y},
            Vector2{outer.z, uvMin.y});
    AddQuad(vbo, v, at(0, yMax), at(xMin, rect.get_height()), Vector2{outer.x, uvMax.y},
            Vector2{uvMin.x, outer.w});
    AddQuad(vbo, v, at(xMax, yMax), at(rect.get_width(), rect.get_height()), Vector2{uvMax.x, uvMax.y},
            Vector2{outer.z, outer.w});
}

// ---------------------------------------------------------------- filled

void Image::GenerateFilledSprite(VertexList* vbo, bool preserveAspect)
{
    // Too small a fill draws nothing. The negated comparison also sends NaN this way.
    if (!(m_FillAmount >= 0.001f))
        return;
    Vector4 v = GetDrawingDimensions(preserveAspect);
    VelmoEngine::Sprite* active = get_overrideSprite();
    Vector4 outer = active != nullptr ? DataUtility::GetOuterUV(active) : Vector4{0, 0, 0, 0};
    UIVertex uiv = UIVertex::simpleVert;
    uiv.color = Color32::op_Implicit(get_color());

    float tx0 = outer.x, ty0 = outer.y, tx1 = outer.z, ty1 = outer.w;
    // The linear methods need no cut: position and UV are shortened by the same fraction, so the
    // visible part of the texture stays in place. At a fill of 0.25 over x 0 to 200, origin 0
    // keeps 0 to 50 with the first quarter of the UVs, and origin 1 keeps 150 to 200 with the
    // last.
    if (m_FillMethod == FillMethod::Horizontal || m_FillMethod == FillMethod::Vertical)
    {
        if (m_FillMethod == FillMethod::Horizontal)
        {
            const float fill = (tx1 - tx0) * m_FillAmount;
            if (m_FillOrigin == 1)
            {
                v.x = v.z - (v.z - v.x) * m_FillAmount;
                tx0 = tx1 - fill;
            }
            else
            {
                v.z = v.x + (v.z - v.x) * m_FillAmount;
                tx1 = tx0 + fill;
            }
        }
        else
        {
            const float fill = (ty1 - ty0) * m_FillAmount;
            if (m_FillOrigin == 1)
            {
                v.y = v.w - (v.w - v.y) * m_FillAmount;
                ty0 = ty1 - fill;
            }
            else
            {
                v.w = v.y + (v.w - v.y) * m_FillAmount;
                ty1 = ty0 + fill;
            }
        }
    }

    Vector2* xy = s_Xy->Items();
    Vector2* uv = s_Uv->Items();
    xy[0] = Vector2{v.x, v.y};
    xy[1] = Vector2{v.x, v.w};
    xy[2] = Vector2{v.z, v.w};
    xy[3] = Vector2{v.z, v.y};
    uv[0] = Vector2{tx0, ty0};
    uv[1] = Vector2{tx0, ty1};
    uv[2] = Vector2{tx1, ty1};
    uv[3] = Vector2{tx1, ty0};

    auto emit = [&]()
    {
        for (int k = 0; k < 4; ++k)
        {
            uiv.position = VelmoEngine::Vector3{xy[k].x, xy[k].y, 0.0f};
            uiv.uv0 = uv[k];
            vbo->Add(uiv);
        }
    };
    // The quad from fractions of the rectangle and of the texture coordinates.
    auto part = [&](float fx0, float fx1, float fy0, float fy1)
    {
        xy[0].x = Lerp(v.x, v.z, fx0);
        xy[1].x = xy[0].x;
        xy[2].x = Lerp(v.x, v.z, fx1);
        xy[3].x = xy[2].x;
        xy[0].y = Lerp(v.y, v.w, fy0);
        xy[1].y = Lerp(v.y, v.w, fy1);
        xy[2].y = xy[1].y;
        xy[3].y = xy[0].y;
        uv[0].x = Lerp(tx0, tx1, fx0);
        uv[1].x = uv[0].x;
        uv[2].x = Lerp(tx0, tx1, fx1);
        uv[3].x = uv[2].x;
        uv[0].y = Lerp(ty0, ty1, fy0);
        uv[1].y = Lerp(ty0, ty1, fy1);
        uv[2].y = uv[1].y;
        uv[3].y = uv[0].y;
    };

    const bool radial = m_FillMethod == FillMethod::Radial90 || m_FillMethod == FillMethod::Radial180 ||
                        m_FillMethod == FillMethod::Radial360;
    // A full radial fill has nothing to cut and goes on to the single emit at the end, together
    // with the linear methods.
    if (m_FillAmount < 1.0f && radial)
    {
        if (m_FillMethod == FillMethod::Radial90)
        {
            if (RadialCut(s_Xy, s_Uv, m_FillAmount, m_FillClockwise, m_FillOrigin))
                emit();
            return;
        }
        if (m_FillMethod == FillMethod::Radial180)
        {
            for (int32_t side = 0; side < 2; ++side)
            {
                // Orders the two halves so that side 0 is the first one reached clockwise. For
                // Bottom that is the left half, for Top the right, for Left the upper and for
                // Right the lower.
                const int32_t even = m_FillOrigin > 1 ? 1 : 0;
                float fx0, fx1, fy0, fy1;
                if (m_FillOrigin == 0 || m_FillOrigin == 2)
                {
                    fy0 = 0.0f;
                    fy1 = 1.0f;
                    if (side == even)
                    {
                        fx0 = 0.0f;
                        fx1 = 0.5f;
                    }
                    else
                    {
                        fx0 = 0.5f;
                        fx1 = 1.0f;
                    }
                }
                else
                {
                    fx0 = 0.0f;
                    fx1 = 1.0f;
                    if (side == even)
                    {
                        fy0 = 0.5f;
                        fy1 = 1.0f;
                    }
                    else
                    {
                        fy0 = 0.0f;
                        fy1 = 0.5f;
                    }
                }
                part(fx0, fx1, fy0, fy1);
                // Each half covers 0.5 of the fill, so the doubled amount is handed out in turn.
                // Clockwise at 0.75 gives 1.5 for side 0, clamped to full, and 0.5 for side 1; the
                // other direction serves side 1 first.
                const float val = m_FillClockwise ? m_FillAmount * 2.0f - (float)side
                                                  : m_FillAmount * 2.0f - (float)(1 - side);
                // The corner is the one where the half touches the middle of the origin edge. For
                // Bottom, side 0 gives 3, the bottom right of the left half, and side 1 gives 0,
                // the bottom left of the right half: the same point.
                if (RadialCut(s_Xy, s_Uv, Mathf::Clamp01(val), m_FillClockwise,
                              (side + m_FillOrigin + 3) % 4))
                    emit();
            }
            return;
        }
        // Four quarters, clockwise from bottom left: bottom left, top left, top right, bottom
        // right.
        for (int32_t corner = 0; corner < 4; ++corner)
        {
            const float fx0 = corner < 2 ? 0.0f : 0.5f;
            const float fx1 = corner < 2 ? 0.5f : 1.0f;
            const float fy0 = corner == 0 || corner == 3 ? 0.0f : 0.5f;
            const float fy1 = corner == 0 || corner == 3 ? 0.5f : 1.0f;
            part(fx0, fx1, fy0, fy1);
            // k is the quarter's place in the clockwise order from the origin. At 0.6 from Bottom
            // the four shares are 2.4, 1.4, 0.4 and -0.6, so two quarters are full, the third is
            // cut and the last is dropped by RadialCut.
            const int32_t k = (corner + m_FillOrigin) % 4;
            const float val =
                m_FillClockwise ? m_FillAmount * 4.0f - (float)k : m_FillAmount * 4.0f - (float)(3 - k);
            // Opposite of the quarter's own corner lies the centre of the image, which is the
            // pivot of the cut for all four.
            if (RadialCut(s_Xy, s_Uv, Mathf::Clamp01(val), m_FillClockwise, (corner + 2) % 4))
                emit();
        }
        return;
    }
    emit();
}

// Cuts the quad in both arrays to a wedge around the given corner, and returns false when nothing
// is left to draw. Positions and UVs get the same cosine and sine, so the texture is cut off and
// not distorted. invert comes in as the clockwise flag.
bool Image::RadialCut(Vector2Array* xy, Vector2Array* uv, float fill, bool invert, int32_t corner)
{
    if (!(fill >= 0.001f))
        return false;
    // From here on invert means that the wedge lies against the vertical edge at the corner, and
    // otherwise against the horizontal one. A clockwise sweep starts at the vertical edge in
    // corners 0 and 2 but at the horizontal edge in 1 and 3, so odd corners flip the flag.
    if ((corner & 1) == 1)
        invert = !invert;
    if (!invert && fill > 0.999f)
        return true;
    float angle = Mathf::Clamp01(fill);
    // The angle is measured from the horizontal edge. A wedge lying against the vertical edge
    // therefore has its ray at the remaining part: a fill of one third puts it at 60 degrees, not
    // 30.
    if (invert)
        angle = 1.0f - angle;
    angle *= 1.5707964f;
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    RadialCut(xy, c, s, invert, corner);
    RadialCut(uv, c, s, invert, corner);
    return true;
}

// Moves corners so that the quad ends at a ray from corner i0. cos and sin are used as fractions
// of width and height, so the angle is that of a unit square stretched to the quad. The larger one
// is scaled to 1 to find where the ray meets the far side. On a unit square with corner 0, invert
// set and a ray at 60 degrees, cos becomes 0.577 and the points are (0,0), (0,1), (0.577,1) and
// (0.577,1), a triangle.
void Image::RadialCut(Vector2Array* xy, float cos, float sin, bool invert, int32_t corner)
{
    const int32_t i0 = corner;
    const int32_t i1 = (corner + 1) % 4;
    const int32_t i2 = (corner + 2) % 4;
    const int32_t i3 = (corner + 3) % 4;
    Vector2* p = xy->Items();
    // Going round from an odd corner, i1 lies on the same horizontal edge and i3 on the same
    // vertical edge; from an even corner it is the reverse. That is why the two branches mirror
    // each other.
    if ((corner & 1) == 1)
    {
        if (sin > cos)
        {
            cos /= sin;
            sin = 1.0f;
            if (invert)
            {
                p[i1].x = Lerp(p[i0].x, p[i2].x, cos);
                p[i2].x = p[i1].x;
            }
        }
        else if (cos > sin)
        {
            sin /= cos;
            cos = 1.0f;
            if (!invert)
            {
                p[i2].y = Lerp(p[i0].y, p[i2].y, sin);
                p[i3].y = p[i2].y;
            }
        }
        else
        {
            // At exactly 45 degrees the ray runs into the opposite corner i2, so both fractions
            // are 1 and no other side has to be moved.
            cos = 1.0f;
            sin = 1.0f;
        }
        // The last corner is set on the ray's end point. It reads the coordinate of i2 that the
        // branch above has not changed, so the order of the two steps does no harm.
        if (!invert)
            p[i3].x = Lerp(p[i0].x, p[i2].x, cos);
        else
            p[i1].y = Lerp(p[i0].y, p[i2].y, sin);
    }
    else
    {
        // Below 45 degrees the ray leaves through the vertical side. Without invert, i1 and i2
        // both drop to its height and i1 then moves over to that side, leaving a triangle. With
        // invert the far corner stays, and the wedge keeps four distinct points.
        if (cos > sin)
        {
            sin /= cos;
            cos = 1.0f;
            if (!invert)
            {
                p[i1].y = Lerp(p[i0].y, p[i2].y, sin);
                p[i2].y = p[i1].y;
            }
        }
        else if (sin > cos)
        {
            cos /= sin;
            sin = 1.0f;
            if (invert)
            {
                p[i2].x = Lerp(p[i0].x, p[i2].x, cos);
                p[i3].x = p[i2].x;
            }
        }
        else
        {
            cos = 1.0f;
            sin = 1.0f;
        }
        if (invert)
            p[i3].y = Lerp(p[i0].y, p[i2].y, sin);
        else
            p[i1].x = Lerp(p[i0].x, p[i2].x, cos);
    }
}

// ---------------------------------------------------------------- alpha hit test

bool Image::IsRaycastLocationValid(Vector2 screenPoint, VelmoEngine::Camera* eventCamera)
{
    // Alpha never exceeds 1, so a threshold of 1 or more switches the test off and the texture is
    // not read.
    if (m_EventAlphaThreshold >= 1.0f)
        return true;
    VelmoEngine::Sprite* active = get_overrideSprite();
    if (active == nullptr)
        return true;
    // Mapping goes through the image's own sprite; an override shown over no
    // sprite of its own has no rectangle to map into, so the point counts.
    if (!Alive(m_Sprite.Get()))
        return true;

    Vector2 local{0, 0};
    VelmoEngine::RectTransformUtility::ScreenPointToLocalPointInRectangle(get_rectTransform(), screenPoint,
                                                                          eventCamera, local);
    Rect rect = GetPixelAdjustedRect();
    Vector2 pivot = get_rectTransform()->get_pivot();
    // The local point is relative to the pivot; adding the pivot's offset makes it relative to the
    // lower left corner, as MapCoordinate expects. With pivot 0.5 and width 200, a local x of -100
    // becomes 0.
    local.x += pivot.x * rect.get_width();
    local.y += pivot.y * rect.get_height();
    local = MapCoordinate(local, rect);

    Rect t = active->get_textureRect();
    Vector2 normalized{local.x / t.get_width(), local.y / t.get_height()};
    VelmoEngine::Texture2D* texture = active->get_texture();
    // Goes from sprite pixels to a share of the sprite's area in the texture, then to a texture
    // coordinate. With that area at x 64 and 32 wide in a texture of 256, a local x of 8 gives
    // 0.25, pixel 72 and u 0.28125. Lerp clamps, so a point outside lands on the area's edge and
    // not in a neighbouring sprite.
    const float u =
        Lerp(t.get_x(), t.get_xMax(), normalized.x) / (float)nabrix::Checked(texture)->get_width();
    const float v = Lerp(t.get_y(), t.get_yMax(), normalized.y) / (float)texture->get_height();
    try
    {
        return texture->GetPixelBilinear(u, v).a >= m_EventAlphaThreshold;
    }
    catch (const nabrix::ManagedException& e)
    {
        System::Object* thrown = e.Get();
        // An engine exception from the pixel read is logged and the point counts as a hit, so the
        // image stays clickable. Anything else is thrown on unchanged.
        if (thrown == nullptr ||
            !nabrix::IsSubclassOf(thrown->klass, VelmoEngine::VelmoException::StaticClass()))
            throw;
        System::String* message =
            nabrix::CallVirtual<&System::Exception::get_Message>(static_cast<System::Exception*>(thrown));
        System::String* text = System::String::Concat(
            System::String::Concat(
                nabrix::StringNewUtf8("Using clickAlphaThreshold lower than 1 on Image whose "
                                      "sprite texture cannot be read. "),
                message),
            nabrix::StringNewUtf8(" Also make sure to disable sprite packing for this sprite."));
        VelmoEngine::Debug::LogError(text, this);
        return true;
    }
}

// Maps a point measured from the rectangle's lower left corner to sprite pixels, undoing the
// layout the generators use. Simple and filled images scale evenly, the others go zone by zone on
// each axis.
Vector2 Image::MapCoordinate(Vector2 local, Rect rect)
{
    VelmoEngine::Sprite* sprite = m_Sprite;
    Rect spriteRect = nabrix::Checked(sprite)->get_rect();
    if (m_Type == Type::Simple || m_Type == Type::Filled)
        return Vector2{local.x * spriteRect.get_width() / rect.get_width(),
                       local.y * spriteRect.get_height() / rect.get_height()};
    Vector4 border = sprite->get_border();
    Vector4 adjusted = GetAdjustedBorders(Divided(border, get_pixelsPerUnit()), rect);
    Vector2 rectSize = rect.get_size();
    Vector2 spriteSize = spriteRect.get_size();
    for (int i = 0; i < 2; ++i)
    {
        float& l = Axis(local, i);
        // With one pixel per unit, a sprite 60 wide with borders of 10 and a rectangle of 200, a
        // point at 5 lies in the near border and stays 5.
        if (l <= Axis(adjusted, i))
            continue;
        if (Axis(rectSize, i) - l <= Axis(adjusted, i + 2))
        {
            // The far border is measured from the far end: 195 moves back by 200 - 60 and becomes
            // 55.
            l -= Axis(rectSize, i) - Axis(spriteSize, i);
            continue;
        }
        if (m_Type == Type::Sliced)
        {
            // The stretched middle is mapped in proportion: 100 is halfway between 10 and 190, so
            // it becomes 30, halfway between 10 and 50.
            const float lerp =
                Mathf::InverseLerp(Axis(adjusted, i), Axis(rectSize, i) - Axis(adjusted, i + 2), l);
            l = Lerp(Axis(border, i), Axis(spriteSize, i) - Axis(border, i + 2), lerp);
        }
        else
        {
            // The tiled middle repeats instead: 100 less the border is 90, which leaves 10 within
            // a tile of 40, and adding the sprite's border gives 20.
            l -= Axis(adjusted, i);
            l = Mathf::Repeat(l, Axis(spriteSize, i) - Axis(border, i) - Axis(border, i + 2));
            l += Axis(border, i);
        }
    }
    return local;
}
