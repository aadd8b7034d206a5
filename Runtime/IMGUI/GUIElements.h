#pragma once
// The legacy screen-space GUI: elements placed by their transform's position
// (x and y in viewport units, z the drawing order) and drawn over a camera's
// image by the camera's GUILayer, which also answers which element lies under
// a screen point. Elements register in one process-wide registry while they
// are enabled and active; the registry applies the queued changes when a
// layer draws. Main thread only.
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Player/Behaviour.h"

#include <string>

class Font;
class Material;
struct CachedTextMesh;

class GUIElement : public Behaviour
{
    VELMO_DECLARE_ABSTRACT_OBJECT(GUIElement, 133, Behaviour)
public:
    GUIElement(MemoryLabel label, ObjectCreationMode mode);

    void AddToManager() override;
    void RemoveFromManager() override;
    // Draws for a camera whose pixel rectangle is given.
    virtual void RenderGUIElement(const Rectf& cameraRect) = 0;
    // Where the element lies, in window pixels.
    virtual Rectf GetScreenRect(const Rectf& cameraRect) = 0;
    // Inside the screen rect: left and bottom edges in, right and top out.
    bool HitTest(const Vector2f& point, const Rectf& cameraRect);
};

class GUIText : public GUIElement
{
    VELMO_DECLARE_OBJECT(GUIText, 132, GUIElement)
    VELMO_DECLARE_OBJECT_SERIALIZE()
public:
    GUIText(MemoryLabel label, ObjectCreationMode mode);
    void Reset() override;

    void RenderGUIElement(const Rectf& cameraRect) override;
    Rectf GetScreenRect(const Rectf& cameraRect) override;
    // The font and material the text draws with: its own, else the font's
    // material, else the built-in font's. False (with a log line) when the
    // built-in font or its material is missing.
    bool GetFontAndMaterial(Font*& font, Material*& material);

    const std::string& GetText() const { return m_Text; }
    void SetText(const std::string& text) { m_Text = text; }
    int GetAlignment() const { return m_Alignment; }
    void SetAlignment(int alignment) { m_Alignment = int16_t(alignment); }
    int GetAnchor() const { return m_Anchor; }
    void SetAnchor(int anchor) { m_Anchor = int16_t(anchor); }
    bool GetPixelCorrect() const { return m_PixelCorrect; }
    void SetPixelCorrect(bool pixelCorrect) { m_PixelCorrect = pixelCorrect; }
    Vector2f GetPixelOffset() const { return m_PixelOffset; }
    void SetPixelOffset(const Vector2f& offset) { m_PixelOffset = offset; }
    void SetFont(Font* font);
    void SetMaterial(Material* material);
    void SetFontSize(int size) { m_FontSize = size; }
    void SetColor(const ColorRGBA32& color) { m_Color = color; }

private:
    // The laid-out text and its anchor offset; null without text or font.
    CachedTextMesh* GetTextBlock(Font* font, Vector2f& offset);

    std::string m_Text;
    int16_t m_Alignment;
    int16_t m_Anchor;
    float m_LineSpacing;
    float m_TabSize;
    bool m_PixelCorrect;
    bool m_RichText;
    Vector2f m_PixelOffset;
    int32_t m_FontSize;
    int32_t m_FontStyle;
    ColorRGBA32 m_Color;
    PPtr<Font> m_Font;
    PPtr<Material> m_Material;
};

class GUILayer : public Behaviour
{
    VELMO_DECLARE_OBJECT(GUILayer, 92, Behaviour)
public:
    GUILayer(MemoryLabel label, ObjectCreationMode mode);
    static void InitializeClass();
    static void CleanupClass();
    void AddToManager() override {}
    void RemoveFromManager() override {}

    // The registered elements on the camera's culling mask, lowest z first.
    void RenderGUIElements();
    // The element under the screen point (z of the position ignored): the
    // greatest local z wins, then the lowest instance ID; none outside the
    // camera's viewport, on layer 2 or without a camera.
    GUIElement* HitTest(const Vector2f& screenPoint);
};

// Queued registry changes applied now (the layers' drawing does this first);
// how many elements are registered after.
size_t ApplyGUIElementRegistryChanges();

// The GUI elements' part of the immediate-mode GUI's registration: a camera
// draws the GUI layer on its game object after its image.
void InstallGUILayerCameraHook();
