/*
 * Computes a scale factor and a reference pixel density for a root canvas and writes them to it.
 * OnEnable finds the canvas and Handle, run then and again from Update, picks one handler by
 * render mode and scale mode. The handlers end in SetScaleFactor and SetReferencePixelsPerUnit,
 * which remember the last value written and skip repeats. Property setters therefore just store
 * their value, and the next Handle applies it. OnDisable uses the same two methods to put the
 * defaults back.
 */
#include "Managed/VelmoEngine.UI/CanvasScaler.h"

#include "Managed/VelmoEngine/Attributes.h"
#include "Managed/VelmoEngine/Canvas.h"
#include "Managed/VelmoEngine/Mathf.h"
#include "Managed/VelmoEngine/Screen.h"

using VelmoEngine::Mathf;
using VelmoEngine::Vector2;
using VelmoEngine::UI::CanvasScaler;

NABRIX_DEFINE_ENUM(VelmoEngine::UI::CanvasScaler::ScaleMode, "VelmoEngine.UI", "VelmoEngine.UI",
                   "CanvasScaler/ScaleMode")
{
    b.Value("ConstantPixelSize", 0);
    b.Value("ScaleWithScreenSize", 1);
    b.Value("ConstantPhysicalSize", 2);
}
NABRIX_DEFINE_ENUM(VelmoEngine::UI::CanvasScaler::ScreenMatchMode, "VelmoEngine.UI", "VelmoEngine.UI",
                   "CanvasScaler/ScreenMatchMode")
{
    b.Value("MatchWidthOrHeight", 0);
    b.Value("Expand", 1);
    b.Value("Shrink", 2);
}
NABRIX_DEFINE_ENUM(VelmoEngine::UI::CanvasScaler::Unit, "VelmoEngine.UI", "VelmoEngine.UI",
                   "CanvasScaler/Unit")
{
    b.Value("Centimeters", 0);
    b.Value("Millimeters", 1);
    b.Value("Inches", 2);
    b.Value("Points", 3);
    b.Value("Picas", 4);
}

namespace
{
// Names Canvas as the component this one requires; OnEnable looks for it on the same object.
void RequireCanvas(System::Object* attribute)
{
    static_cast<VelmoEngine::RequireComponent*>(attribute)->m_Type0 =
        VelmoEngine::TypeOf<VelmoEngine::Canvas>();
}

// The range matches the interpolation weight in HandleScaleWithScreenSize, where 0 follows the
// width and 1 the height.
void RangeZeroToOne(System::Object* attribute)
{
    auto* range = static_cast<VelmoEngine::RangeAttribute*>(attribute);
    range->Ctor(0.0f, 1.0f);
}
} // namespace

NABRIX_DEFINE_CLASS(CanvasScaler, VelmoEngine::EventSystems::UIBehaviour, "VelmoEngine.UI", "VelmoEngine.UI",
                    "CanvasScaler")
{
    using S = CanvasScaler;
    constexpr uint16_t kProtected = nabrix::kMethodAttrFamily | nabrix::kMethodAttrHideBySig;
    constexpr uint16_t kSerialized = nabrix::kFieldAttrFamily;
    b.Attribute<VelmoEngine::RequireComponent>(&RequireCanvas);
    b.Attribute<VelmoEngine::ExecuteInEditMode>();
    b.Constant("kLogBase", CanvasScaler::kLogBase, nabrix::kFieldAttrPrivate);
    b.Field<&S::m_UiScaleMode>("m_UiScaleMode", nabrix::kFieldAttrPrivate)
        .Attribute<VelmoEngine::SerializeField>();
    b.Field<&S::m_ReferencePixelsPerUnit>("m_ReferencePixelsPerUnit", kSerialized)
        .Attribute<VelmoEngine::SerializeField>();
    b.Field<&S::m_ScaleFactor>("m_ScaleFactor", kSerialized).Attribute<VelmoEngine::SerializeField>();
    b.Field<&S::m_ReferenceResolution>("m_ReferenceResolution", kSerialized)
        .Attribute<VelmoEngine::SerializeField>();
    b.Field<&S::m_ScreenMatchMode>("m_ScreenMatchMode", kSerialized).Attribute<VelmoEngine::SerializeField>();
    b.Field<&S::m_MatchWidthOrHeight>("m_MatchWidthOrHeight", kSerialized)
        .Attribute<VelmoEngine::RangeAttribute>(&RangeZeroToOne)
        .Attribute<VelmoEngine::SerializeField>();
    b.Field<&S::m_PhysicalUnit>("m_PhysicalUnit", kSerialized).Attribute<VelmoEngine::SerializeField>();
    b.Field<&S::m_FallbackScreenDPI>("m_FallbackScreenDPI", kSerialized)
        .Attribute<VelmoEngine::SerializeField>();
    b.Field<&S::m_DefaultSpriteDPI>("m_DefaultSpriteDPI", kSerialized)
        .Attribute<VelmoEngine::SerializeField>();
    b.Field<&S::m_DynamicPixelsPerUnit>("m_DynamicPixelsPerUnit", kSerialized)
        .Attribute<VelmoEngine::SerializeField>();
    // This field and the two after it are runtime state, kept out of serialization: the canvas is
    // looked up on enable, and the previous values describe what this instance last wrote.
    b.Field<&S::m_Canvas>("m_Canvas", nabrix::kFieldAttrPrivate | nabrix::kFieldAttrNotSerialized);
    b.Field<&S::m_PrevScaleFactor>("m_PrevScaleFactor",
                                   nabrix::kFieldAttrPrivate | nabrix::kFieldAttrNotSerialized);
    b.Field<&S::m_PrevReferencePixelsPerUnit>("m_PrevReferencePixelsPerUnit",
                                              nabrix::kFieldAttrPrivate | nabrix::kFieldAttrNotSerialized);
    b.Constructor<&S::Ctor>(kProtected);
    b.Method<&S::get_uiScaleMode>("get_uiScaleMode");
    b.Method<&S::set_uiScaleMode>("set_uiScaleMode");
    b.Method<&S::get_referencePixelsPerUnit>("get_referencePixelsPerUnit");
    b.Method<&S::set_referencePixelsPerUnit>("set_referencePixelsPerUnit");
    b.Method<&S::get_scaleFactor>("get_scaleFactor");
    b.Method<&S::set_scaleFactor>("set_scaleFactor");
    b.Method<&S::get_referenceResolution>("get_referenceResolution");
    b.Method<&S::set_referenceResolution>("set_referenceResolution");
    b.Method<&S::get_screenMatchMode>("get_screenMatchMode");
    b.Method<&S::set_screenMatchMode>("set_screenMatchMode");
    b.Method<&S::get_matchWidthOrHeight>("get_matchWidthOrHeight");
    b.Method<&S::set_matchWidthOrHeight>("set_matchWidthOrHeight");
    b.Method<&S::get_physicalUnit>("get_physicalUnit");
    b.Method<&S::set_physicalUnit>("set_physicalUnit");
    b.Method<&S::get_fallbackScreenDPI>("get_fallbackScreenDPI");
    b.Method<&S::set_fallbackScreenDPI>("set_fallbackScreenDPI");
    b.Method<&S::get_defaultSpriteDPI>("get_defaultSpriteDPI");
    b.Method<&S::set_defaultSpriteDPI>("set_defaultSpriteDPI");
    b.Method<&S::get_dynamicPixelsPerUnit>("get_dynamicPixelsPerUnit");
    b.Method<&S::set_dynamicPixelsPerUnit>("set_dynamicPixelsPerUnit");
    b.Override<&S::OnEnable>("OnEnable", kProtected);
    b.Override<&S::OnDisable>("OnDisable", kProtected);
    b.Virtual<&S::Update>("Update", kProtected);
    // Handle and the handlers for the modes are virtual and are called through CallVirtual, so a
    // subclass can replace one mode and keep the others.
    b.Virtual<&S::Handle>("Handle", kProtected);
    b.Virtual<&S::HandleWorldCanvas>("HandleWorldCanvas", kProtected);
    b.Virtual<&S::HandleConstantPixelSize>("HandleConstantPixelSize", kProtected);
    b.Virtual<&S::HandleScaleWithScreenSize>("HandleScaleWithScreenSize", kProtected);
    b.Virtual<&S::HandleConstantPhysicalSize>("HandleConstantPhysicalSize", kProtected);
    b.Method<&S::SetScaleFactor>("SetScaleFactor", kProtected);
    b.Method<&S::SetReferencePixelsPerUnit>("SetReferencePixelsPerUnit", kProtected);
}

void CanvasScaler::Ctor()
{
    m_UiScaleMode = ScaleMode::ConstantPixelSize;
    m_ReferencePixelsPerUnit = 100.0f;
    m_ScaleFactor = 1.0f;
    m_ReferenceResolution = Vector2{800.0f, 600.0f};
    m_ScreenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    m_MatchWidthOrHeight = 0.0f;
    m_PhysicalUnit = Unit::Points;
    m_FallbackScreenDPI = 96.0f;
    m_DefaultSpriteDPI = 96.0f;
    m_DynamicPixelsPerUnit = 1.0f;
    // The previous values start equal to the default settings and to what OnDisable restores. A
    // new scaler left at its defaults in constant pixel size mode thus writes nothing to the
    // canvas, since both setters see no change.
    m_PrevScaleFactor = 1.0f;
    m_PrevReferencePixelsPerUnit = 100.0f;
    UIBehaviour::Ctor();
}

void CanvasScaler::OnEnable()
{
    UIBehaviour::OnEnable();
    // The lookup has to come before Handle, which returns at once without a canvas. Calling Handle
    // here applies the scale on enabling instead of waiting for the next Update.
    m_Canvas = nabrix::As<VelmoEngine::Canvas>(GetComponent(VelmoEngine::TypeOf<VelmoEngine::Canvas>()));
    nabrix::CallVirtual<&CanvasScaler::Handle>(this);
}

void CanvasScaler::OnDisable()
{
    // Resetting through the setters also moves the previous values to 1 and 100. If the canvas
    // were written directly, a scaler that had last set 2 would take 2 as already applied when
    // enabled again, and the canvas would stay at 1.
    SetScaleFactor(1.0f);
    SetReferencePixelsPerUnit(100.0f);
    UIBehaviour::OnDisable();
}

void CanvasScaler::Handle()
{
    // Nested canvases take their root's scale.
    VelmoEngine::Canvas* canvas = m_Canvas;
    if (VelmoEngine::Object::op_Equality(canvas, nullptr) || !canvas->get_isRootCanvas())
        return;
    // World space is tested before the scale mode, so m_UiScaleMode has no effect on such a
    // canvas.
    if (canvas->get_renderMode() == VelmoEngine::RenderMode::WorldSpace)
    {
        nabrix::CallVirtual<&CanvasScaler::HandleWorldCanvas>(this);
        return;
    }
    switch (m_UiScaleMode)
    {
    case ScaleMode::ConstantPixelSize:
        nabrix::CallVirtual<&CanvasScaler::HandleConstantPixelSize>(this);
        break;
    case ScaleMode::ScaleWithScreenSize:
        nabrix::CallVirtual<&CanvasScaler::HandleScaleWithScreenSize>(this);
        break;
    case ScaleMode::ConstantPhysicalSize:
        nabrix::CallVirtual<&CanvasScaler::HandleConstantPhysicalSize>(this);
        break;
    // An unknown mode leaves the canvas with the values it has.
    default:
        break;
    }
}

void CanvasScaler::HandleWorldCanvas()
{
    // The dynamic pixel density takes the place of the scale factor here; m_ScaleFactor is not
    // used for world-space canvases.
    SetScaleFactor(m_DynamicPixelsPerUnit);
    SetReferencePixelsPerUnit(m_ReferencePixelsPerUnit);
}

void CanvasScaler::HandleConstantPixelSize()
{
    SetScaleFactor(m_ScaleFactor);
    SetReferencePixelsPerUnit(m_ReferencePixelsPerUnit);
}

// Compares the screen with the reference resolution on both axes and reduces the two ratios to one
// scale. A 1920 by 1080 screen with a reference of 800 by 600 has the ratios 2.4 and 1.8, which
// the examples below use. Both reference sides are divisors and so must not be zero.
void CanvasScaler::HandleScaleWithScreenSize()
{
    const Vector2 screen{(float)VelmoEngine::Screen::get_width(), (float)VelmoEngine::Screen::get_height()};
    float scale = 0.0f;
    switch (m_ScreenMatchMode)
    {
    case ScreenMatchMode::MatchWidthOrHeight:
    {
        // Mixing in logarithmic space: a screen twice as wide and half as
        // high as the reference comes out at 1 for a weight of 0.5.
        const float logWidth = Mathf::Log(screen.x / m_ReferenceResolution.x, kLogBase);
        const float logHeight = Mathf::Log(screen.y / m_ReferenceResolution.y, kLogBase);
        const float weighted = Mathf::Lerp(logWidth, logHeight, m_MatchWidthOrHeight);
        // Raising the base to the mixed logarithm undoes the logarithm, so weight 0 gives 2.4 and
        // weight 1 gives 1.8. Weight 0.5 gives the geometric mean, about 2.08, not the arithmetic
        // 2.1. The logarithms and the power must use the same base; which base it is does not
        // alter the result.
        scale = Mathf::Pow(kLogBase, weighted);
        break;
    }
    case ScreenMatchMode::Expand:
        // The smaller ratio keeps the whole reference area on screen: at 1.8 the canvas measures
        // about 1067 by 600 units, no less than the reference on either axis.
        scale = Mathf::Min(screen.x / m_ReferenceResolution.x, screen.y / m_ReferenceResolution.y);
        break;
    case ScreenMatchMode::Shrink:
        // The larger ratio keeps the canvas within the reference size: at 2.4 it measures 800 by
        // 450 units, so content laid out for the full 600 units of height may not fit.
        scale = Mathf::Max(screen.x / m_ReferenceResolution.x, screen.y / m_ReferenceResolution.y);
        break;
    default:
        break;
    }
    SetScaleFactor(scale);
    SetReferencePixelsPerUnit(m_ReferencePixelsPerUnit);
}

// Makes one UI unit equal one physical unit by dividing the pixels per inch by the units per inch.
void CanvasScaler::HandleConstantPhysicalSize()
{
    float dpi = VelmoEngine::Screen::get_dpi();
    // A density of 0 would bring the scale factor to 0, so the configured fallback replaces it.
    if (dpi == 0.0f)
        dpi = m_FallbackScreenDPI;
    float unitsPerInch = 1.0f;
    switch (m_PhysicalUnit)
    {
    case Unit::Centimeters:
        unitsPerInch = 2.54f;
        break;
    case Unit::Millimeters:
        unitsPerInch = 25.4f;
        break;
    case Unit::Inches:
        unitsPerInch = 1.0f;
        break;
    case Unit::Points:
        unitsPerInch = 72.0f;
        break;
    case Unit::Picas:
        unitsPerInch = 6.0f;
        break;
    default:
        break;
    }
    // At 96 dpi with points this gives 96 / 72, or about 1.33 pixels for each unit.
    SetScaleFactor(dpi / unitsPerInch);
    // Sprite density has to follow the chosen unit as well, or changing the unit would change the
    // physical size of sprites. With 100 reference pixels, points and a sprite density of 96, the
    // result is 100 * 72 / 96 = 75.
    SetReferencePixelsPerUnit(m_ReferencePixelsPerUnit * unitsPerInch / m_DefaultSpriteDPI);
}

// Runs on each Update through the handlers, so the exact comparison is what spares the canvas
// repeated writes. It compares with the last value written from here, not with the canvas's
// current one.
void CanvasScaler::SetScaleFactor(float scaleFactor)
{
    // Without a canvas (none on the object, or it was destroyed) there is
    // nothing to write to.
    if (scaleFactor == m_PrevScaleFactor || !VelmoEngine::Object::op_Implicit(m_Canvas.Get()))
        return;
    m_Canvas->set_scaleFactor(scaleFactor);
    // Recorded only after the write. A value skipped for want of a canvas is not remembered, so a
    // later call tries it again.
    m_PrevScaleFactor = scaleFactor;
}

void CanvasScaler::SetReferencePixelsPerUnit(float referencePixelsPerUnit)
{
    // Tracked apart from the scale factor, so a change in one value does not cause a write of the
    // other.
    if (referencePixelsPerUnit == m_PrevReferencePixelsPerUnit ||
        !VelmoEngine::Object::op_Implicit(m_Canvas.Get()))
        return;
    m_Canvas->set_referencePixelsPerUnit(referencePixelsPerUnit);
    m_PrevReferencePixelsPerUnit = referencePixelsPerUnit;
}
