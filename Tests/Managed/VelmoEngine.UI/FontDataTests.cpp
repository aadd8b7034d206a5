// Font settings of UI texts: the defaults, the repair of loaded sizes, and the
// font's texture-rebuilt callback that texts follow.
#include <gtest/gtest.h>

#include "Managed/VelmoEngine.UI/FontData.h"
#include "Managed/VelmoEngine/Font.h"

// An alias, not a using-declaration: the runtime declares a Font of its own
// at global scope, which a file beside this one in a unity group may include.
using ManagedFont = VelmoEngine::Font;
using VelmoEngine::UI::FontData;

TEST(FontDataTest, DefaultsAndAnEmptyRecord)
{
    FontData d = FontData::get_defaultFontData();
    EXPECT_EQ(d.get_font(), nullptr);
    EXPECT_EQ(d.get_fontSize(), 14);
    EXPECT_EQ(d.get_minSize(), 10);
    EXPECT_EQ(d.get_maxSize(), 40);
    EXPECT_EQ(d.get_lineSpacing(), 1.0f);
    EXPECT_TRUE(d.get_richText());
    EXPECT_FALSE(d.get_bestFit());
    EXPECT_EQ(d.get_alignment(), VelmoEngine::TextAnchor::UpperLeft);
    EXPECT_EQ(d.get_horizontalOverflow(), VelmoEngine::HorizontalWrapMode::Wrap);
    EXPECT_EQ(d.get_verticalOverflow(), VelmoEngine::VerticalWrapMode::Truncate);
    EXPECT_EQ(d.get_fontStyle(), VelmoEngine::FontStyle::Normal);

    FontData empty{};
    EXPECT_EQ(empty.get_fontSize(), 0);
    EXPECT_EQ(empty.get_lineSpacing(), 0.0f);
    EXPECT_FALSE(empty.get_richText());
}

TEST(FontDataTest, LoadedSizesAreClampedToTheirRange)
{
    struct Case
    {
        int32_t loaded, expected;
    };
    const Case cases[] = {{500, 300}, {300, 300}, {-3, 0}, {0, 0}, {14, 14}};
    for (const Case& c : cases)
    {
        FontData d = FontData::get_defaultFontData();
        d.set_fontSize(c.loaded);
        d.set_minSize(c.loaded);
        d.set_maxSize(c.loaded);
        d.set_lineSpacing(-2.5f);
        d.OnAfterDeserialize();
        EXPECT_EQ(d.get_fontSize(), c.expected) << c.loaded;
        EXPECT_EQ(d.get_minSize(), c.expected) << c.loaded;
        EXPECT_EQ(d.get_maxSize(), c.expected) << c.loaded;
        EXPECT_EQ(d.get_lineSpacing(), -2.5f) << "only the sizes are repaired";
    }
}

namespace
{
struct RebuildCounter : System::Object
{
    NABRIX_CLASS_BODY(RebuildCounter);
    int32_t calls;
    void Rebuilt() { ++calls; }
};
} // namespace

NABRIX_DEFINE_CLASS(RebuildCounter, System::Object, "Game", "", "RebuildCounter")
{
    b.Field<&RebuildCounter::calls>("calls");
    b.Method<&RebuildCounter::Rebuilt>("Rebuilt");
}

TEST(FontDataTest, ATextureRebuildCallsTheFontsCallbackWhenItHasOne)
{
    ManagedFont* font = nabrix::New<ManagedFont>();
    font->InvokeTextureRebuilt_Internal(); // nothing assigned: nothing happens
    auto* counter = nabrix::New<RebuildCounter>();
    using Callback = ManagedFont::FontTextureRebuildCallback;
    auto* callback = static_cast<Callback*>(nabrix::DelegateCreate(
        Callback::StaticClass(), counter, nabrix::MethodOf<&RebuildCounter::Rebuilt>::method));
    font->set_textureRebuildCallback(callback);
    font->set_textureRebuildCallback(callback); // replaces, does not combine
    font->InvokeTextureRebuilt_Internal();
    EXPECT_EQ(counter->calls, 1);
    EXPECT_EQ(font->get_textureRebuildCallback(), callback);
}
