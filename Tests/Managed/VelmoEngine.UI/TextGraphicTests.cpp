// The UI Text graphic, the font update tracker, the vertex effects and the
// raw image on a canvas: generation settings and pixels per unit, what the
// setters dirty, preferred sizes, texture-rebuild routing, and the vertex
// lists the effects and the raw image produce.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Managed/VelmoEngine.UI/RawImage.h"
#include "Managed/VelmoEngine.UI/Text.h"
#include "Managed/VelmoEngine.UI/VertexEffects.h"
#include "Managed/VelmoEngine/Canvas.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/Material.h"
#include "Managed/VelmoEngine/RectTransform.h"
#include "Runtime/IMGUI/Font.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/UI/Canvas.h"
#include "Tests/Managed/VelmoEngine.UI/TextTestFixture.h"

using UITest::ActionOf;
using UITest::VertexSpy;
using VelmoEngine::Color;
using VelmoEngine::Color32;
using VelmoEngine::TextAnchor;
using VelmoEngine::UIVertex;
using VelmoEngine::Vector2;
using VelmoEngine::UI::FontUpdateTracker;
using VelmoEngine::UI::Outline;
using VelmoEngine::UI::PositionAsUV1;
using VelmoEngine::UI::RawImage;
using VelmoEngine::UI::Shadow;
using VelmoEngine::UI::Text;

namespace
{
// Puts texts, effects and raw images on the fixture's canvas and checks the vertices, sizes and
// tracker entries that come out. Setters only mark a graphic as dirty, and WillRenderCanvases then
// does the rebuild, so a test has to call it before it reads geometry or the drawing generator. A
// DirtyTally attached by Tally() counts the marking, and a VertexSpy attached by SpyOn() records
// the vertex list, including the work of effects added before it. FontUpdateTracker::m_Tracked is
// static state, so the tracker tests look up only the fonts they made themselves.
struct DirtyTally : System::Object
{
    NABRIX_CLASS_BODY(DirtyTally);
    // Both start at 0 in a new object. The tests compare absolute values and never reset them, so
    // each measurement needs its own tally.
    int32_t layout, vertices;
    void OnLayout() { ++layout; }
    void OnVertices() { ++vertices; }
};
} // namespace

NABRIX_DEFINE_CLASS(DirtyTally, System::Object, "Game", "UITest", "DirtyTally")
{
    b.Field<&DirtyTally::layout>("layout");
    b.Field<&DirtyTally::vertices>("vertices");
    // The two handlers are registered by name here, and Tally() binds them to an instance through
    // ActionOf.
    b.Method<&DirtyTally::OnLayout>("OnLayout");
    b.Method<&DirtyTally::OnVertices>("OnVertices");
}

namespace
{
using TextGraphicTest = TextTestFixture;

// Attach it just before the change to be measured, because whatever dirtied the graphic earlier is
// not counted. A test that tallies one graphic repeatedly clears both callbacks in between.
DirtyTally* Tally(VelmoEngine::UI::Graphic* graphic)
{
    auto* tally = nabrix::New<DirtyTally>();
    graphic->RegisterDirtyLayoutCallback(ActionOf<&DirtyTally::OnLayout>(tally));
    graphic->RegisterDirtyVerticesCallback(ActionOf<&DirtyTally::OnVertices>(tally));
    return tally;
}

// Counts the handlers on a font's rebuild callback, to show that the tracker registers once for a
// font and not once for each text.
int HandlerCount(VelmoEngine::Font* font)
{
    VelmoEngine::Font::FontTextureRebuildCallback* callback = font->get_textureRebuildCallback();
    if (callback == nullptr)
        return 0;
    // A delegate with a single target has no list of delegates, so a null list means one handler;
    // a combined delegate has one entry for each.
    return callback->delegates.Get() == nullptr ? 1 : callback->delegates->Length();
}
} // namespace

TEST_F(TextGraphicTest, GenerationSizeFollowsTheCanvasScaleAndIsCappedForDynamicFonts)
{
    struct Case
    {
        float scaleFactor;
        int fontSize;
        int expectedSize;
        float expectedPixelsPerUnit;
    };
    // The size is the font size times the scale: 14 x 2 = 28, 600 x 2 = 1200 capped at 1000, and
    // 15 x 1.5 = 22.5, which becomes 22.
    const Case cases[] = {{1, 14, 14, 1}, {2, 14, 28, 2}, {2, 600, 1000, 2}, {1.5f, 15, 22, 1.5f}};
    ::Font* font = MakeDynamicFont();
    for (const Case& c : cases)
    {
        m_Canvas->SetScaleFactor(c.scaleFactor);
        Text* text = MakeText("Text", 0, 0, 100, 20, font, "x");
        text->set_fontSize(c.fontSize);
        EXPECT_FLOAT_EQ(text->get_pixelsPerUnit(), c.expectedPixelsPerUnit) << c.scaleFactor;
        VelmoEngine::TextGenerationSettings s = text->GetGenerationSettings(Vector2{100, 20});
        EXPECT_EQ(s.fontSize, c.expectedSize) << c.scaleFactor << " x " << c.fontSize;
        // The extents are in pixels plus a small margin, so 100 units at scale 1.5 give 150.0001.
        EXPECT_FLOAT_EQ(s.generationExtents.x, 100 * c.expectedPixelsPerUnit + 0.0001f);
        // The text's own minimum of 10 is scaled and capped like the size: at 1.5 it becomes 15.
        EXPECT_EQ(s.resizeTextMinSize, std::min(1000, int(10 * c.expectedPixelsPerUnit)));
    }
    // A bitmap font of own size 32 at text size 16: 2 pixels per unit
    // whatever the canvas scale, and no size overrides.
    m_Canvas->SetScaleFactor(3);
    Text* bitmap = MakeText("Bitmap", 0, 0, 100, 20, MakeStaticFont(32), "x");
    bitmap->set_fontSize(16);
    // 32 / 16 = 2. The canvas scale of 3 plays no part.
    EXPECT_EQ(bitmap->get_pixelsPerUnit(), 2.0f);
    // A static font takes no size override, so the generator is given 0 and uses the glyphs as
    // they are.
    EXPECT_EQ(bitmap->GetGenerationSettings(Vector2{1, 1}).fontSize, 0);
    // Dividing the font's own size by 0 has no usable result, so this size has a case of its own.
    bitmap->set_fontSize(0);
    EXPECT_EQ(bitmap->get_pixelsPerUnit(), 1.0f) << "size 0 scales 1:1";
}

TEST_F(TextGraphicTest, SettersDirtyOnlyOnChangeAndEmptyingTheTextLeavesTheLayout)
{
    Text* text = MakeText("Text", 0, 0, 100, 20, MakeDynamicFont(), "Hello");
    // Gets the rebuild caused by creating the text out of the way before anything is counted.
    WillRenderCanvases();
    struct Case
    {
        const char* what;
        std::function<void()> set;
        int layout, vertices;
    };
    // The rows run in order on one text, and each starts from what the one before left. Null after
    // "World" empties the text, which dirties the vertices but not the layout; the empty string
    // that follows then counts as no change. The sizes and the spacing start from the text's
    // defaults of 14 and 1.
    const Case cases[] = {
        {"same text", [&] { text->set_text(S("Hello")); }, 0, 0},
        {"new text", [&] { text->set_text(S("World")); }, 1, 1},
        {"null text", [&] { text->set_text(nullptr); }, 0, 1},
        {"empty again", [&] { text->set_text(S("")); }, 0, 0},
        {"same size", [&] { text->set_fontSize(14); }, 0, 0},
        {"new size", [&] { text->set_fontSize(20); }, 1, 1},
        {"same spacing", [&] { text->set_lineSpacing(1.0f); }, 0, 0},
        {"alignment", [&] { text->set_alignment(TextAnchor::LowerRight); }, 1, 1},
        {"same font", [&] { text->set_font(text->get_font()); }, 0, 0},
    };
    for (const Case& c : cases)
    {
        DirtyTally* tally = Tally(text);
        c.set();
        EXPECT_EQ(tally->layout, c.layout) << c.what;
        EXPECT_EQ(tally->vertices, c.vertices) << c.what;
        // Removes this row's handlers, so that the next row's tally is the only one attached.
        text->m_OnDirtyLayoutCallback = nullptr;
        text->m_OnDirtyVertsCallback = nullptr;
    }
    EXPECT_STREQ(ScriptingStringToUtf8(text->get_text()).c_str(), "");
}

TEST_F(TextGraphicTest, VerticesAreTheGeneratorsInUnitsAndNothingWithoutAFont)
{
    // At scale 2 the generator works in pixels, two for each unit, so its positions must be halved
    // to match the drawn ones.
    m_Canvas->SetScaleFactor(2);
    Text* text = MakeText("Text", 0, 0, 100, 30, MakeDynamicFont(), "Hi");
    VertexSpy* spy = SpyOn(text);
    WillRenderCanvases();
    const std::vector<UIVertex> drawn = spy->Last();
    VelmoEngine::TextGenerator* generator = text->get_cachedTextGenerator();
    ASSERT_EQ(int(drawn.size()), generator->get_vertexCount());
    // Two letters of one quad each make 8 vertices. The check also keeps the fixed indices used
    // further down within the list.
    ASSERT_GE(drawn.size(), 8u);
    for (size_t i = 0; i < drawn.size(); ++i)
    {
        EXPECT_FLOAT_EQ(drawn[i].position.x, generator->get_verts()->get_Item(int32_t(i)).position.x / 2);
        EXPECT_FLOAT_EQ(drawn[i].position.y, generator->get_verts()->get_Item(int32_t(i)).position.y / 2);
    }
    // Upper left: the glyphs sit inside the rectangle's top left.
    EXPECT_GE(drawn[0].position.x, 0.0f);
    EXPECT_LE(drawn[1].position.y, 30.0f);
    // Vertex 1 is a top corner. Lying above 15, the middle of the 30 units, it shows that the text
    // hangs from the top edge.
    EXPECT_GT(drawn[1].position.y, 15.0f);

    Text* fontless = MakeText("NoFont", 0, 0, 100, 30, nullptr, "Hi");
    VertexSpy* none = SpyOn(fontless);
    WillRenderCanvases();
    // The spy is never handed a vertex list, which is a stronger result than being handed an empty
    // one.
    EXPECT_EQ(none->geometryRebuilds, 0) << "without a font the geometry is not rebuilt";
    EXPECT_EQ(fontless->get_preferredWidth(), 0.0f);
}

TEST_F(TextGraphicTest, PreferredSizesComeFromTheLayoutGeneratorInUnits)
{
    m_Canvas->SetScaleFactor(2);
    Text* text = MakeText("Text", 0, 0, 40, 30, MakeDynamicFont(), "Some words to wrap");
    EXPECT_EQ(text->get_minWidth(), 0.0f);
    EXPECT_EQ(text->get_minHeight(), 0.0f);
    // A negative flexible size means that the text asks for no share of spare space, while 0 would
    // be a real request.
    EXPECT_EQ(text->get_flexibleWidth(), -1.0f);
    EXPECT_EQ(text->get_flexibleHeight(), -1.0f);
    EXPECT_EQ(text->get_layoutPriority(), 0);
    // The query fills the layout generator, whose extents are compared next. The height query
    // below fills it again, so the width has to be checked first.
    const float width = text->get_preferredWidth();
    EXPECT_FLOAT_EQ(width, text->get_cachedTextGeneratorForLayout()->get_rectExtents().get_width() / 2);
    EXPECT_GT(width, 40.0f) << "one unwrapped line";
    const float height = text->get_preferredHeight();
    EXPECT_GT(height, 30.0f) << "wrapped at the rectangle's 40 units";
    // No canvas was rendered in this test, so the drawing generator could only have been filled by
    // the layout queries, which must use the other one.
    EXPECT_FALSE(text->get_cachedTextGenerator()->m_HasGenerated) << "layout queries leave the drawing cache";
}

TEST_F(TextGraphicTest, TheTrackerRoutesARebuildToTheTextsOfThatFontOnly)
{
    ::Font* a = MakeDynamicFont();
    ::Font* b = MakeDynamicFont();
    Text* first = MakeText("First", 0, 0, 100, 20, a, "one");
    Text* second = MakeText("Second", 0, 30, 100, 20, a, "two");
    Text* other = MakeText("Other", 0, 60, 100, 20, b, "three");
    FontUpdateTracker::TrackText(first); // already tracked: kept once
    EXPECT_EQ(HandlerCount(Managed(a)), 1) << "one handler for the font, however many texts";
    EXPECT_EQ(FontUpdateTracker::m_Tracked->get_Item(Managed(a))->get_Count(), 2);
    // Rendering fills the three drawing generators. A generator that was never filled would look
    // the same as one the rebuild had invalidated.
    WillRenderCanvases();
    for (Text* t : {first, second, other})
        ASSERT_TRUE(t->get_cachedTextGenerator()->m_HasGenerated);

    Managed(a)->InvokeTextureRebuilt_Internal();
    // A rebuilt texture may hold its glyphs elsewhere, so texts made with the old coordinates must
    // generate again.
    EXPECT_FALSE(first->get_cachedTextGenerator()->m_HasGenerated);
    EXPECT_FALSE(second->get_cachedTextGenerator()->m_HasGenerated);
    EXPECT_TRUE(other->get_cachedTextGenerator()->m_HasGenerated) << "font B's text is untouched";

    // Untracked texts hear nothing; the handler stays with the font.
    WillRenderCanvases();
    // Disabling a text takes it off the tracker's list.
    first->set_enabled(false);
    second->set_enabled(false);
    // The font's entry stays, now with an empty list, and the handler stays with it, so tracking a
    // text of this font again needs no second registration.
    EXPECT_EQ(FontUpdateTracker::m_Tracked->get_Item(Managed(a))->get_Count(), 0);
    Managed(a)->InvokeTextureRebuilt_Internal();
    EXPECT_EQ(HandlerCount(Managed(a)), 1);

    // Changing the font files the text under the new one.
    other->set_font(Managed(a));
    EXPECT_EQ(FontUpdateTracker::m_Tracked->get_Item(Managed(b))->get_Count(), 0);
    // Only the moved text is listed, since the two earlier texts of this font are still disabled.
    EXPECT_EQ(FontUpdateTracker::m_Tracked->get_Item(Managed(a))->get_Count(), 1);
}

TEST_F(TextGraphicTest, ADestroyedTextLeavesTheTrackerAtTheNextRebuild)
{
    ::Font* font = MakeDynamicFont();
    Text* doomed = MakeText("Doomed", 0, 0, 100, 20, font, "bye");
    Text* kept = MakeText("Kept", 0, 30, 100, 20, font, "hi");
    // This is the tracker's own list and not a copy, so changes made here and by the rebuild are
    // seen on both sides.
    auto* list = FontUpdateTracker::m_Tracked->get_Item(Managed(font));
    ASSERT_EQ(list->get_Count(), 2);
    // Destroys the native object only. The managed wrapper lives on and can still sit in the list.
    DestroyObjectWithChecks(reinterpret_cast<::Object*>(doomed->m_VelmoRuntimeReferenceData.cachedPtr));
    // Still listed, as a text destroyed without its disabling reaching the
    // tracker would be.
    if (!list->Contains(doomed))
        list->Insert(0, doomed);
    ASSERT_EQ(list->get_Count(), 2);
    // The pass over the texts drops those whose native object is gone. The destroyed text may
    // stand in front of the living one, so taking it out must not make the pass skip or lose its
    // neighbour.
    Managed(font)->InvokeTextureRebuilt_Internal();
    EXPECT_EQ(list->get_Count(), 1);
    EXPECT_EQ(list->get_Item(0), kept);
}

namespace
{
struct EffectCase
{
    const char* what;
    int effect; // 0 shadow, 1 outline, 2 position as uv1
    bool useGraphicAlpha;
    uint8_t sourceAlpha;
    // The length of the whole list afterwards, source included: a shadow adds one copy of the quad
    // (4 + 4 = 8), an outline four (16 + 4 = 20), and the uv1 effect none.
    int expectedCount;
};

// One quad of 10 x 10, running from the bottom left over the top left and top right to the bottom
// right.
std::vector<UIVertex> GlyphQuad(uint8_t alpha)
{
    std::vector<UIVertex> quad(4, UIVertex::simpleVert);
    const float xy[4][2] = {{0, 0}, {0, 10}, {10, 10}, {10, 0}};
    for (int i = 0; i < 4; ++i)
    {
        // Shifted away from the origin, so that vertex 0 lies at (12.5, -3) and a copied position
        // cannot be mistaken for a zeroed field.
        quad[i].position = VelmoEngine::Vector3{xy[i][0] + 12.5f, xy[i][1] - 3, 0};
        quad[i].color = Color32{255, 255, 255, alpha};
    }
    return quad;
}
} // namespace

TEST_F(TextGraphicTest, EffectsRewriteTheVertexList)
{
    const EffectCase cases[] = {
        {"shadow", 0, true, 255, 8},
        {"shadow, half transparent source", 0, true, 128, 8},
        {"shadow without graphic alpha", 0, false, 128, 8},
        {"outline", 1, true, 255, 20},
        {"position as uv1", 2, true, 255, 4},
    };
    for (const EffectCase& c : cases)
    {
        Velmo::GameObject* go = MakeElement(c.what, 0, 0, 10, 10);
        VelmoEngine::UI::BaseVertexEffect* effect = nullptr;
        if (c.effect == 0)
            effect = AddScript<Shadow>(*go);
        else if (c.effect == 1)
            effect = AddScript<Outline>(*go);
        else
            effect = AddScript<PositionAsUV1>(*go);
        // Null when the effect is not a Shadow, in which case there is no alpha setting to apply.
        if (auto* shadow = nabrix::As<Shadow>(effect))
            shadow->set_useGraphicAlpha(c.useGraphicAlpha);
        auto* list = nabrix::New<System::Collections::Generic::List<UIVertex>>();
        for (const UIVertex& v : GlyphQuad(c.sourceAlpha))
            list->Add(v);
        effect->ModifyVertices(list);
        ASSERT_EQ(list->get_Count(), c.expectedCount) << c.what;
        const std::vector<UIVertex> source = GlyphQuad(c.sourceAlpha);
        if (c.effect == 2)
        {
            // The position of vertex 0 has been copied into its second texture coordinate.
            EXPECT_EQ(list->get_Item(0).uv1.x, 12.5f);
            EXPECT_EQ(list->get_Item(0).uv1.y, -3.0f);
            continue;
        }
        // The effect's alpha of 127 is scaled by the source's in whole numbers: 127 x 128 / 255
        // gives 63, and a source of 255 leaves 127. Without the graphic's alpha it stays 127.
        const uint8_t shadowAlpha = c.useGraphicAlpha ? uint8_t(127 * c.sourceAlpha / 255) : 127;
        // Shadow blocks in order, then the source geometry untouched.
        const float offsets[4][2] = {{1, -1}, {1, 1}, {-1, -1}, {-1, 1}};
        // The last quad is the source, so 8 vertices hold one shadow block and 20 hold four. A
        // plain shadow uses only the first offset.
        const int blocks = c.expectedCount / 4 - 1;
        for (int block = 0; block < blocks; ++block)
            for (int i = 0; i < 4; ++i)
            {
                const UIVertex v = list->get_Item(block * 4 + i);
                EXPECT_FLOAT_EQ(v.position.x, source[i].position.x + offsets[block][0]) << c.what << block;
                EXPECT_FLOAT_EQ(v.position.y, source[i].position.y + offsets[block][1]) << c.what << block;
                EXPECT_EQ(v.color.r, 0) << c.what;
                EXPECT_EQ(v.color.a, shadowAlpha) << c.what;
            }
        for (int i = 0; i < 4; ++i)
        {
            // The source quad comes last because later quads are drawn over earlier ones; in
            // front, it would be covered by its own shadow.
            const UIVertex v = list->get_Item(blocks * 4 + i);
            EXPECT_EQ(v.position.x, source[i].position.x) << c.what;
            EXPECT_EQ(v.color.a, c.sourceAlpha) << c.what;
        }
    }
}

TEST_F(TextGraphicTest, EffectSettersAndInactiveEffects)
{
    Velmo::GameObject* go = MakeElement("Shadowed", 0, 0, 10, 10);
    Shadow* shadow = AddScript<Shadow>(*go);
    shadow->set_effectDistance(Vector2{1000, -2000});
    // Each axis is limited to 600 either way by itself, and the sign is kept.
    EXPECT_EQ(shadow->get_effectDistance().x, 600.0f);
    EXPECT_EQ(shadow->get_effectDistance().y, -600.0f);
    auto* list = nabrix::New<System::Collections::Generic::List<UIVertex>>();
    shadow->ModifyVertices(list);
    EXPECT_EQ(list->get_Count(), 0) << "an empty list stays empty";
    for (const UIVertex& v : GlyphQuad(255))
        list->Add(v);
    // ModifyVertices is called directly here, so the effect has to check for itself whether it is
    // active.
    shadow->set_enabled(false);
    shadow->ModifyVertices(list);
    EXPECT_EQ(list->get_Count(), 4) << "an inactive effect leaves the list";
}

TEST_F(TextGraphicTest, ShadowAndOutlineReachTheGraphicsGeometry)
{
    VelmoEngine::UI::Image* image = MakeImage("Image", 0, 0, 10, 10);
    // AddScript takes the native object, so it is fetched from behind the managed wrapper.
    auto* go =
        static_cast<Velmo::GameObject*>(image->get_gameObject()->m_VelmoRuntimeReferenceData.cachedPtr);
    AddScript<Outline>(*go);
    VertexSpy* spy = SpyOn(image); // after the effect: sees its output
    WillRenderCanvases();
    // The image's single quad and its four outline copies, 5 x 4 vertices.
    EXPECT_EQ(spy->Last().size(), 20u);
}

TEST_F(TextGraphicTest, RawImageDrawsItsUvRectOnEvenPixelCounts)
{
    struct Case
    {
        int width, height;
        float uvX, uvY, uvW, uvH;
        float nativeW, nativeH;
        float right, top; // fractions of the rectangle
    };
    // An odd pixel count is rounded up to the next even one, and the quad covers only the real
    // share: 255 of 256 columns end at 99.6 of 100 units, 33 of 34 rows at 48.5 of 50. The native
    // size is the texture size times the uv size, so 64 x 0.5 = 32, without that rounding.
    const Case cases[] = {
        {256, 128, 0, 0, 0.5f, 1, 128, 128, 1, 1},
        {255, 128, 0, 0, 1, 1, 255, 128, 255.0f / 256.0f, 1},
        {64, 33, 0.25f, 0, 0.5f, 1, 32, 33, 1, 33.0f / 34.0f},
    };
    for (const Case& c : cases)
    {
        Texture2D* texture = Object::Produce<Texture2D>(kMemTexture);
        texture->Reset();
        ASSERT_TRUE(texture->InitTexture(c.width, c.height, kTexFormatRGBA32, 0, 1));
        RawImage* raw = AddScript<RawImage>(*MakeElement("Raw", 0, 0, 100, 50));
        raw->set_texture(Wrapper<VelmoEngine::Texture>(texture));
        raw->set_uvRect(VelmoEngine::Rect{c.uvX, c.uvY, c.uvW, c.uvH});
        VertexSpy* spy = SpyOn(raw);
        WillRenderCanvases();
        const std::vector<UIVertex> quad = spy->Last();
        ASSERT_EQ(quad.size(), 4u);
        // Vertex 2 is the top right corner, the one that moves in when a side is odd.
        EXPECT_FLOAT_EQ(quad[2].position.x, 100 * c.right) << c.width;
        EXPECT_FLOAT_EQ(quad[2].position.y, 50 * c.top) << c.height;
        EXPECT_EQ(quad[0].uv0.x, c.uvX);
        EXPECT_EQ(quad[2].uv0.x, c.uvX + c.uvW);
        EXPECT_EQ(quad[1].uv0.y, c.uvY + c.uvH);
        // This resizes the rectangle, so the corners above have to be checked against 100 x 50
        // first.
        raw->SetNativeSize();
        EXPECT_EQ(raw->get_rectTransform()->get_rect().get_width(), c.nativeW);
        EXPECT_EQ(raw->get_rectTransform()->get_rect().get_height(), c.nativeH);
        // The same values again dirty nothing.
        DirtyTally* tally = Tally(raw);
        raw->set_uvRect(VelmoEngine::Rect{c.uvX, c.uvY, c.uvW, c.uvH});
        raw->set_texture(Wrapper<VelmoEngine::Texture>(texture));
        EXPECT_EQ(tally->vertices, 0);
    }
    RawImage* blank = AddScript<RawImage>(*MakeElement("Blank", 0, 0, 10, 10));
    EXPECT_EQ(blank->get_mainTexture(), VelmoEngine::UI::Graphic::s_WhiteTexture) << "no texture: white";
}
