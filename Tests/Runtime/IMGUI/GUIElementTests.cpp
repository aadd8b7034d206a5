// Legacy GUI elements: which text a camera's GUI layer finds under a point
// (z order, instance-ID ties, the ignore-raycast layer, the rectangle's
// edges, the camera's viewport, registry changes not yet applied), the
// texts' screen rectangles, the missing built-in font and the stored form.
#include "Runtime/IMGUI/GUIElements.h"

#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Rendering/Camera.h"
#include "Runtime/Rendering/CameraRegistry.h"
#include "Runtime/Shaders/Material.h"
#include "Tests/Runtime/IMGUI/FontTestSupport.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/ObjectStreamHelpers.h"

namespace
{
// Sets up a camera with a GUI layer in a window of 200 by 100 pixels. Text adds elements, Apply
// makes the registry take them, and Hit names the one found. A test that leaves out Apply sees the
// registry as it was before.
class GUIElementTest : public DynamicFontTest
{
protected:
    void SetUp() override
    {
        // The override replaces the base fixture's SetUp, so that has to be called by hand.
        DynamicFontTest::SetUp();
        // The window's size turns viewport positions into pixels: (0.25, 0.5) becomes (50, 50).
        GetCameraRegistry().SetWindowRect(Rectf(0, 0, 200, 100));
        font = MakeFont(LiberationFile("LiberationSans-Regular.ttf"), 16);
        material = Object::Produce<Material>(kMemBaseObjectId);
        material->Reset();
        // The component names are a variable argument list that the null pointer ends.
        Velmo::GameObject* go = CreateGameObject("Camera", "Camera", "GUILayer", nullptr);
        camera = static_cast<Camera*>(go->QueryComponentByExactClassID(Camera::kClassID));
        layer = static_cast<GUILayer*>(go->QueryComponentByExactClassID(GUILayer::kClassID));
        // A fatal failure in SetUp makes googletest skip the test body, so the tests can use both
        // pointers unchecked.
        ASSERT_NE(camera, nullptr);
        ASSERT_NE(layer, nullptr);
    }
    // A pixel-correct text at viewport (x, y), drawing order z, on a layer.
    GUIText* Text(const char* text, float x, float y, float z, int gameObjectLayer = 0)
    {
        // The object is named after its text, which is how Hit can tell the elements apart.
        Velmo::GameObject* go = CreateGameObject(text, "GUIText", nullptr);
        go->SetLayer(gameObjectLayer);
        go->GetTransform()->SetLocalPosition(Vector3f(x, y, z));
        auto* t = static_cast<GUIText*>(go->QueryComponentByExactClassID(GUIText::kClassID));
        t->SetText(text);
        // With a font and a material set, the text does not depend on the built-in font, whose
        // absence a later test checks.
        t->SetFont(font);
        t->SetMaterial(material);
        return t;
    }
    // The registry takes the elements made so far, as a camera's drawing does.
    void Apply() { ApplyGUIElementRegistryChanges(); }
    const char* Hit(float x, float y)
    {
        // The point is in window pixels with y growing upwards. A miss becomes "none", so that the
        // result can be compared as a string in either case.
        GUIElement* element = layer->HitTest(Vector2f(x, y));
        return element != nullptr ? element->GetGameObject().GetName() : "none";
    }

    Font* font = nullptr;
    Material* material = nullptr;
    Camera* camera = nullptr;
    GUILayer* layer = nullptr;
};

TEST_F(GUIElementTest, TheHitTestPicksTheHighestZThenTheLowestInstanceID)
{
    // These two share the pixel (50, 50) and the next two share (150, 50). The probes lie 2 pixels
    // to the right and 5 below, inside the texts.
    Text("low", 0.25f, 0.5f, 1);
    Text("high", 0.25f, 0.5f, 2);
    GUIText* first = Text("first", 0.75f, 0.5f, 5);
    GUIText* second = Text("second", 0.75f, 0.5f, 5);
    Apply();
    // Upper-left anchored: the text hangs below its point.
    EXPECT_STREQ(Hit(52, 45), "high");
    // The expected name is worked out from the IDs, as the test does not assume that they rise in
    // the order of creation.
    EXPECT_STREQ(Hit(152, 45), first->GetInstanceID() < second->GetInstanceID() ? "first" : "second")
        << "equal z: the lower instance ID";
    EXPECT_STREQ(Hit(100, 95), "none");
}

TEST_F(GUIElementTest, TheIgnoreRaycastLayerIsNeverHit)
{
    // "under" is on layer 0. "ignored" is on layer 2 with the higher z, so it would win if its
    // layer were not dropped.
    Text("under", 0.25f, 0.5f, 1);
    Text("ignored", 0.25f, 0.5f, 2, 2);
    Apply();
    EXPECT_STREQ(Hit(52, 45), "under");
    // Now the mask shuts out "under" on layer 0, and nothing is left to find.
    camera->SetCullingMask(1u << 2);
    EXPECT_STREQ(Hit(52, 45), "none") << "the mask keeps layer 2 only, which the hit test drops";
}

TEST_F(GUIElementTest, LeftAndBottomEdgesAreInsideRightAndTopOutside)
{
    GUIText* text = Text("edge", 0.5f, 0.5f, 0);
    Apply();
    const Rectf r = text->GetScreenRect(Rectf(0, 0, 200, 100));
    // The edge cases need a rectangle with some area. If the width were zero, the left and right
    // edges would be the same point and the table would contradict itself.
    ASSERT_GT(r.width, 0);
    ASSERT_GT(r.height, 0);
    const float midX = r.x + r.width / 2;
    const float midY = r.y + r.height / 2;
    struct Case
    {
        float x, y;
        const char* hit;
    };
    // The rectangle is half open: x counts from r.x up to but not including r.x + r.width, and y
    // likewise.
    const Case cases[] = {
        {r.x, midY, "edge"},        {r.x + r.width, midY, "none"},
        {midX, r.y, "edge"},        {midX, r.y + r.height, "none"},
        {r.x - 0.5f, midY, "none"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(Hit(c.x, c.y), c.hit) << c.x << ", " << c.y;
}

TEST_F(GUIElementTest, APointOutsideTheCamerasViewportFindsNothing)
{
    GUIText* text = Text("wide text reaching right", 0.4f, 0.5f, 0);
    Apply();
    // Half the window's width makes the viewport 100 pixels wide, so the text starts at 0.4 * 100
    // = 40.
    camera->SetNormalizedViewportRect(Rectf(0, 0, 0.5f, 1));
    const Rectf r = text->GetScreenRect(Rectf(0, 0, 100, 100));
    ASSERT_GT(r.x + r.width, 110) << "the text reaches past the viewport's right edge at 100";
    EXPECT_STREQ(Hit(r.x + 2, r.y + r.height / 2), "wide text reaching right");
    // The point at 105 is inside the text's rectangle, so the viewport alone can rule it out.
    EXPECT_STREQ(Hit(105, r.y + r.height / 2), "none");
}

TEST_F(GUIElementTest, AnElementEnabledInTheFrameIsFoundOnlyAfterTheNextLayerPass)
{
    GUIText* text = Text("late", 0.5f, 0.5f, 0);
    EXPECT_STREQ(Hit(102, 45), "none") << "the add is still queued";
    Apply();
    EXPECT_STREQ(Hit(102, 45), "late");
    // Disabled and enabled again within one frame: the changes net out in order.
    text->SetEnabled(false);
    text->SetEnabled(true);
    // The result is not the number of SetEnabled calls, which would be 2 here and 1 after the
    // single disable below. The element is still found after this call, and gone after the one
    // that returns 0.
    EXPECT_EQ(ApplyGUIElementRegistryChanges(), 1u);
    EXPECT_STREQ(Hit(102, 45), "late");
    text->SetEnabled(false);
    EXPECT_STREQ(Hit(102, 45), "late") << "the remove waits for the layer pass too";
    EXPECT_EQ(ApplyGUIElementRegistryChanges(), 0u);
    EXPECT_STREQ(Hit(102, 45), "none");
}

TEST_F(GUIElementTest, ScreenRectsFollowPositionOffsetAndScale)
{
    GUIText* text = Text("Hi", 0.5f, 0.5f, 0);
    // Although the rectangle passed in is empty, the position scales by the window: 0.5 * 200 =
    // 100 and 0.5 * 100 = 50.
    const Rectf r = text->GetScreenRect(Rectf());
    EXPECT_EQ(r.x, 100);
    EXPECT_EQ(r.y + r.height, 50) << "upper-left anchor: the top edge sits at the position";
    // The 3.4 shows the rounding to whole pixels: 103.4 comes out as 103.
    text->SetPixelOffset(Vector2f(3.4f, -2));
    const Rectf moved = text->GetScreenRect(Rectf());
    EXPECT_EQ(moved.x, 103);
    EXPECT_EQ(moved.y, r.y - 2);
    EXPECT_EQ(moved.width, r.width);

    // Without pixel correction the font's pixel scale and the transform's
    // scale size it in viewport units: twice the scale, twice the rect.
    text->SetPixelOffset(Vector2f(0, 0));
    text->SetPixelCorrect(false);
    font->SetPixelScale(1);
    Transform* transform = text->GetGameObject().GetTransform();
    transform->SetLocalScale(Vector3f(0.1f, 0.1f, 1));
    const Rectf small = text->GetScreenRect(Rectf());
    transform->SetLocalScale(Vector3f(0.2f, 0.2f, 1));
    const Rectf large = text->GetScreenRect(Rectf());
    EXPECT_FLOAT_EQ(small.x, 100);
    EXPECT_FLOAT_EQ(large.x, 100);
    // The two factors multiply to 1, so at this scale the text is about as wide as the
    // pixel-correct one, within a pixel.
    EXPECT_NEAR(small.width, r.width * 0.005f * 200, 1.0f);
    EXPECT_FLOAT_EQ(large.width, 2 * small.width);
    EXPECT_FLOAT_EQ(large.height, 2 * small.height);
    // The upper-left corner stays put while the scale changes, so the rectangle grows to the right
    // and downwards.
    EXPECT_FLOAT_EQ(small.y + small.height, 50);
    EXPECT_FLOAT_EQ(large.y + large.height, 50);

    text->SetText("");
    const Rectf empty = text->GetScreenRect(Rectf());
    EXPECT_EQ(empty.width, 0);
    EXPECT_EQ(empty.height, 0);
}

TEST_F(GUIElementTest, WithoutTheBuiltInFontATextHasNoRectAndSaysSo)
{
    GUIText* text = Text("lost", 0.5f, 0.5f, 0);
    // Both the font and the material go, so that neither can supply a font and the text has to ask
    // for the built-in one.
    text->SetFont(nullptr);
    text->SetMaterial(nullptr);
    LogCapture log;
    const Rectf r = text->GetScreenRect(Rectf());
    EXPECT_EQ(r.width, 0);
    EXPECT_TRUE(log.Contains("Couldn't load default font!")) << log.Text();
    // The element is in the registry by now, so it is the missing rectangle that keeps it from
    // being hit.
    Apply();
    EXPECT_STREQ(Hit(102, 45), "none");
}

TEST_F(GUIElementTest, TheStoredFormKeepsEveryField)
{
    GUIText* text = Text("stored", 0.1f, 0.2f, 0);
    text->SetAnchor(4);
    text->SetAlignment(2);
    text->SetPixelCorrect(false);
    text->SetPixelOffset(Vector2f(1.5f, -2));
    text->SetFontSize(21);
    text->SetColor(ColorRGBA32(10, 20, 30, 40));
    const StreamBytes bytes = WriteObjectToBytes(*text);
    GUIText* copy = Object::Produce<GUIText>(kMemBaseObjectId);
    copy->Reset();
    bool failed = false;
    // The read must use up exactly the bytes written. A field missing on one side would shift or
    // shorten the rest.
    EXPECT_EQ(ReadObjectFromBytes(*copy, bytes, &failed), bytes.size());
    EXPECT_FALSE(failed);
    EXPECT_EQ(copy->GetText(), "stored");
    EXPECT_EQ(copy->GetAnchor(), 4);
    EXPECT_EQ(copy->GetAlignment(), 2);
    EXPECT_FALSE(copy->GetPixelCorrect());
    EXPECT_EQ(copy->GetPixelOffset().x, 1.5f);
    EXPECT_EQ(copy->GetPixelOffset().y, -2);
    // Writing the copy again also covers what is not read back one by one above, such as the font
    // size and the colour.
    EXPECT_EQ(WriteObjectToBytes(*copy), bytes);
}
} // namespace
