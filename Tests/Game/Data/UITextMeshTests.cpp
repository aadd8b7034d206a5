// A text fixed at design time: the component looks its text up when it
// wakes; a text that is not there fails the wake and leaves it empty.
#include "Game/Data/LocalText.h"
#include "Runtime/Objects/GameObject.h"
#include "Tests/Game/GameTestSupport.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/ScriptTestFixture.h"

namespace UITextMeshTests
{

namespace
{
using namespace GameTests;
using GameData::LocalTextData;
using GameData::UITextMesh;

class UITextMeshTest : public ScriptTestFixture
{
protected:
    void SetUp() override
    {
        ScriptTestFixture::SetUp();
        ZN::RowList* rows = nullptr;
        ASSERT_TRUE(
            ZN::ZNStringParser::ParseCSVToTableList(S("ID\tpopup\n51\tLeave the game?\\nReally?"), rows));
        LocalTextData::SetLocalText(rows);
    }
    void TearDown() override
    {
        LocalTextData::instance = nullptr;
        ScriptTestFixture::TearDown();
    }

    UITextMesh* Wake(int32_t id, const char* field)
    {
        Velmo::GameObject* go = MakeGameObject("Label", false);
        UITextMesh* mesh = AddScript<UITextMesh>(*go);
        mesh->textID = id;
        mesh->textField = S(field);
        go->SetActive(true);
        return mesh;
    }
};

TEST_F(UITextMeshTest, TheTextIsLookedUpWhenTheComponentWakes)
{
    UITextMesh* mesh = Wake(51, "popup");
    EXPECT_EQ(Utf8(mesh->finalText), "Leave the game?\nReally?");
}

TEST_F(UITextMeshTest, AMissingTextFailsTheWakeAndLeavesTheTextEmpty)
{
    LogCapture log;
    UITextMesh* mesh = Wake(52, "popup");
    EXPECT_EQ(Utf8(mesh->finalText), "");
    EXPECT_TRUE(log.Contains("KeyNotFoundException")) << log.Text();
}
} // namespace
} // namespace UITextMeshTests
