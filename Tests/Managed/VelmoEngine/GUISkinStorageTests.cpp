// A skin's styles stored as script fields: cloning a skin writes its
// GUIStyle fields (built-in and custom) and reads them into new styles,
// remapping their references, so the copy holds equal but separate styles.
#include "Managed/VelmoEngine/GUISkin.h"
#include "Managed/VelmoEngine/GUIStyle.h"
#include "Managed/VelmoEngine/Object.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Tests/Support/ScriptTestFixture.h"

#include <string>

namespace
{
using VelmoEngine::GUISkin;
using VelmoEngine::GUIStyle;

// m_Ptr is an untyped pointer to the style's native record. The reference returned here aliases
// that record, so a write through it changes the style itself, and it is valid just as long as the
// style keeps its record.
GUIStyleRecord& Record(GUIStyle* style)
{
    return *static_cast<GUIStyleRecord*>(style->m_Ptr);
}

std::string Name(GUIStyle* style)
{
    return ScriptingStringToUtf8(reinterpret_cast<ScriptingStringPtr>(style->get_name().Get()));
}

using GUISkinStorageTest = ScriptTestFixture;

TEST_F(GUISkinStorageTest, ACloneHoldsEqualButSeparateStylesWithTheirReferences)
{
    GUISkin* skin = VelmoEngine::ScriptableObject::CreateInstance<GUISkin>().Get();
    // Any object outside the clone stands for a background here.
    const InstanceID background = MakeGameObject("Background")->GetInstanceID();

    GUIStyleRecord& button = Record(skin->get_button().Get());
    // The four sides differ, so a copy that mixed up two of them would show: left must come back
    // as 1 and bottom as 4.
    button.border = RectOffset{1, 2, 3, 4};
    button.fixedHeight = 22.5f;
    button.wordWrap = true;
    button.alignment = 4;
    button.contentOffset = Vector2f(0, -18);
    button.states[kGUIStateHover].background = background;
    button.states[kGUIStateOnActive].textColor = ColorRGBAf(0.25f, 0.5f, 0.75f, 1);

    auto* customs = nabrix::ArrayOf<GUIStyle*>::New(2);
    (*customs)[0] = nabrix::New<GUIStyle>();
    (*customs)[1] = nabrix::New<GUIStyle>();
    (*customs)[0]->set_name(nabrix::StringNewUtf8("Title"));
    (*customs)[1]->set_name(nabrix::StringNewUtf8("Hint"));
    // The size is set on the second style alone, so finding 11 at index 1 of the copy also shows
    // that the array kept its order.
    Record((*customs)[1]).fontSize = 11;
    skin->set_customStyles(customs);

    auto* clone = static_cast<GUISkin*>(VelmoEngine::Object::Instantiate(skin).Get());
    ASSERT_NE(clone, nullptr);
    ASSERT_NE(clone, skin);
    GUIStyle* copied = clone->get_button().Get();
    ASSERT_NE(copied, nullptr);
    EXPECT_NE(copied, skin->get_button().Get()) << "the copy has its own style";
    const GUIStyleRecord& c = Record(copied);
    EXPECT_EQ(c.border.left, 1);
    EXPECT_EQ(c.border.bottom, 4);
    EXPECT_EQ(c.fixedHeight, 22.5f);
    EXPECT_TRUE(c.wordWrap);
    EXPECT_EQ(c.alignment, 4);
    EXPECT_EQ(c.contentOffset.y, -18.0f);
    EXPECT_EQ(c.states[kGUIStateHover].background, background) << "a reference outside the clone stays";
    EXPECT_EQ(c.states[kGUIStateOnActive].textColor.g, 0.5f);
    // The test does not name this style itself; the name came with the new skin's button and has
    // to pass through the copy with the other values.
    EXPECT_EQ(Name(copied), "button");

    auto* copiedCustoms = clone->get_customStyles().Get();
    ASSERT_NE(copiedCustoms, nullptr);
    ASSERT_EQ(copiedCustoms->get_Length(), 2);
    EXPECT_EQ(Name((*copiedCustoms)[0]), "Title");
    EXPECT_EQ(Record((*copiedCustoms)[1]).fontSize, 11);
    // The search text differs in case from the stored "Hint", and the result is compared by
    // address, so the clone must look among its own styles and not return the source skin's.
    EXPECT_EQ(clone->FindStyle(nabrix::StringNewUtf8("hint")).Get(), (*copiedCustoms)[1]);
}
} // namespace
