#pragma once
// VelmoEngine.UI.CanvasScaler: decides every frame how many screen pixels
// one UI unit of its root canvas covers (the scale factor) and how sprite
// pixels map to UI units (reference pixels per unit): a constant pixel size,
// a scale relative to a reference resolution, or a constant physical size
// from the screen's density. World-space canvases get a fixed dynamic pixel
// density. The canvas is written only when a value changed; disabling the
// scaler gives it back 1 and 100.
#include "Managed/VelmoEngine.UI/EventSystem/UIBehaviour.h"
#include "Managed/VelmoEngine/Vectors.h"

namespace VelmoEngine
{
struct Canvas;
}

namespace VelmoEngine::UI
{
struct CanvasScaler : VelmoEngine::EventSystems::UIBehaviour
{
    NABRIX_CLASS_BODY(CanvasScaler);

    enum class ScaleMode : int32_t
    {
        ConstantPixelSize = 0,
        ScaleWithScreenSize = 1,
        ConstantPhysicalSize = 2,
    };
    enum class ScreenMatchMode : int32_t
    {
        MatchWidthOrHeight = 0,
        Expand = 1,
        Shrink = 2,
    };
    enum class Unit : int32_t
    {
        Centimeters = 0,
        Millimeters = 1,
        Inches = 2,
        Points = 3,
        Picas = 4,
    };
    static constexpr float kLogBase = 2.0f;

    ScaleMode m_UiScaleMode;
    float m_ReferencePixelsPerUnit;
    float m_ScaleFactor;
    Vector2 m_ReferenceResolution;
    ScreenMatchMode m_ScreenMatchMode;
    float m_MatchWidthOrHeight;
    Unit m_PhysicalUnit;
    float m_FallbackScreenDPI;
    float m_DefaultSpriteDPI;
    float m_DynamicPixelsPerUnit;
    nabrix::Ref<VelmoEngine::Canvas> m_Canvas;
    float m_PrevScaleFactor;
    float m_PrevReferencePixelsPerUnit;

    void Ctor();

    ScaleMode get_uiScaleMode() { return m_UiScaleMode; }
    void set_uiScaleMode(ScaleMode value) { m_UiScaleMode = value; }
    float get_referencePixelsPerUnit() { return m_ReferencePixelsPerUnit; }
    void set_referencePixelsPerUnit(float value) { m_ReferencePixelsPerUnit = value; }
    float get_scaleFactor() { return m_ScaleFactor; }
    void set_scaleFactor(float value) { m_ScaleFactor = value; }
    Vector2 get_referenceResolution() { return m_ReferenceResolution; }
    void set_referenceResolution(Vector2 value) { m_ReferenceResolution = value; }
    ScreenMatchMode get_screenMatchMode() { return m_ScreenMatchMode; }
    void set_screenMatchMode(ScreenMatchMode value) { m_ScreenMatchMode = value; }
    float get_matchWidthOrHeight() { return m_MatchWidthOrHeight; }
    void set_matchWidthOrHeight(float value) { m_MatchWidthOrHeight = value; }
    Unit get_physicalUnit() { return m_PhysicalUnit; }
    void set_physicalUnit(Unit value) { m_PhysicalUnit = value; }
    float get_fallbackScreenDPI() { return m_FallbackScreenDPI; }
    void set_fallbackScreenDPI(float value) { m_FallbackScreenDPI = value; }
    float get_defaultSpriteDPI() { return m_DefaultSpriteDPI; }
    void set_defaultSpriteDPI(float value) { m_DefaultSpriteDPI = value; }
    float get_dynamicPixelsPerUnit() { return m_DynamicPixelsPerUnit; }
    void set_dynamicPixelsPerUnit(float value) { m_DynamicPixelsPerUnit = value; }

    void OnEnable();
    void OnDisable();
    void Update() { nabrix::CallVirtual<&CanvasScaler::Handle>(this); }
    void Handle();
    void HandleWorldCanvas();
    void HandleConstantPixelSize();
    void HandleScaleWithScreenSize();
    void HandleConstantPhysicalSize();
    void SetScaleFactor(float scaleFactor);
    void SetReferencePixelsPerUnit(float referencePixelsPerUnit);
};
} // namespace VelmoEngine::UI

NABRIX_DECLARE_ENUM(VelmoEngine::UI::CanvasScaler::ScaleMode);
NABRIX_DECLARE_ENUM(VelmoEngine::UI::CanvasScaler::ScreenMatchMode);
NABRIX_DECLARE_ENUM(VelmoEngine::UI::CanvasScaler::Unit);
