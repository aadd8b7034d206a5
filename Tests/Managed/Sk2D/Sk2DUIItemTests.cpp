// Sk2D interface items driven directly: what each kind shows on press,
// release and hover, which events a release raises, where an item can be
// hit, and the item sounds.
#include <string>

#include "Managed/Sk2D/Sk2D.h"
#include "Managed/Sk2D/Sk2DUI.h"
#include "Managed/VelmoEngine/Events.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/Material.h"
#include "Managed/VelmoEngine/Transform.h"
#include "Runtime/Objects/EngineClassList.h"
#include "Runtime/Objects/GameObject.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/ScriptTestFixture.h"

namespace Sk2DUIItemTests
{

namespace Sk2DUIItemTestScripts
{
// Event names and clip names go into one managed string, so a test can check the order of item
// events and sounds against each other. The item events reach it through listeners, and the sound
// test also uses it as the audio source.
struct EventLog : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(EventLog);
    nabrix::Ref<System::String> text;
    // Rebuilds the string from the old text, one space and the new word. The text starts as null,
    // so the first word gets no space in front: "down" and then "release" give "down release".
    void Add(const char* what)
    {
        std::vector<char> out;
        std::string before;
        if (text.Get() != nullptr)
        {
            nabrix::StringToUtf8(text, out);
            before = std::string(out.data()) + " ";
        }
        text = nabrix::StringNewUtf8((before + what).c_str());
    }
    void Down() { Add("down"); }
    void Release() { Add("release"); }
    void Up() { Add("up"); }
    void Click() { Add("click"); }
    // Writes down the clip's object name instead of playing anything, so a clip named "tick" adds
    // the word "tick".
    void PlayOneShot(VelmoEngine::Object* clip)
    {
        std::vector<char> out;
        nabrix::StringToUtf8(clip->get_name(), out);
        Add(out.data());
    }
};
} // namespace Sk2DUIItemTestScripts

using Sk2DUIItemTestScripts::EventLog;

NABRIX_DEFINE_CLASS(EventLog, VelmoEngine::ScriptBehaviour, "Game", "Sk2DUIItemTests", "EventLog")
{
    b.Field<&EventLog::text>("text");
    b.Method<&EventLog::Down>("Down");
    b.Method<&EventLog::Release>("Release");
    b.Method<&EventLog::Up>("Up");
    b.Method<&EventLog::Click>("Click");
    b.Method<&EventLog::PlayOneShot>("PlayOneShot");
}

namespace
{
using namespace Sk2D;
using VelmoEngine::Events::VelmoAction;

String* S(const char* text)
{
    return nabrix::StringNewUtf8(text);
}

// Null becomes an empty string, so a log that has received nothing can still be compared with
// plain text.
std::string Text(String* s)
{
    if (s == nullptr)
        return "";
    std::vector<char> out;
    nabrix::StringToUtf8(s, out);
    return out.data();
}

void PreRegisterSpriteClasses()
{
    PreRegisterEngineClass_Mesh();
    PreRegisterEngineClass_MeshFilter();
    PreRegisterEngineClass_MeshRenderer();
    PreRegisterEngineClass_Material();
    PreRegisterEngineClass_Shader();
}

class Sk2DUIItemTest : public ScriptTestFixture
{
protected:
    // GoogleTest constructs the fixture before it calls SetUp, so the hook is already in place
    // when ScriptTestFixture::SetUp runs.
    Sk2DUIItemTest() { m_PreRegisterMoreClasses = &PreRegisterSpriteClasses; }

    void SetUp() override
    {
        // The base set-up comes first because everything below creates managed objects and game
        // objects.
        ScriptTestFixture::SetUp();
        auto* material = nabrix::New<VelmoEngine::Material>(S("Shader \"Test\" { SubShader { Pass { } } }"));
        data = AddScript<sk2dSpriteCollectionData>(*MakeGameObject("Collection"));
        // The region is 16 by 8 pixels and the last argument is 8 pixels per unit: 16 / 8 = 2 wide
        // and 8 / 8 = 1 high. The hit test below relies on this size.
        data->AddDefinition(S("button"), material, 16, 16, 0, 0, 16, 8, 8.0f); // 2 x 1 units
        log = AddScript<EventLog>(*MakeGameObject("Log"));
    }
    void TearDown() override
    {
        // Both are static and would otherwise carry objects of this test into the next one, so
        // they are cleared before the base fixture tears down.
        sk2dUIManager::items = nullptr;
        sk2dUIAudioManager::instance = nullptr;
        ScriptTestFixture::TearDown();
    }

    // Builds an item of kind T on its own game object. The sprite is added and set first, since
    // the item is hit where that sprite is. T needs the four events of sk2dUIItem, and all four
    // report to the same log.
    template <class T> T* Item()
    {
        Velmo::GameObject* go = MakeGameObject("Item");
        AddScript<sk2dSprite>(*go)->SetSprite(data, S("button"));
        T* item = AddScript<T>(*go);
        item->OnDown->AddListener(nabrix::MakeDelegate<VelmoAction, &EventLog::Down>(log));
        item->OnRelease->AddListener(nabrix::MakeDelegate<VelmoAction, &EventLog::Release>(log));
        item->OnUp->AddListener(nabrix::MakeDelegate<VelmoAction, &EventLog::Up>(log));
        item->OnClick->AddListener(nabrix::MakeDelegate<VelmoAction, &EventLog::Click>(log));
        return item;
    }
    // Makes a bare object that stands for one look of an item. The caller picks the starting
    // state, so a later check sees a real change.
    VelmoEngine::GameObject* Look(const char* name, bool active)
    {
        auto* go = nabrix::New<VelmoEngine::GameObject>(S(name));
        go->SetActive(active);
        return go;
    }

    sk2dSpriteCollectionData* data = nullptr;
    EventLog* log = nullptr;
};

// The first release passes true and raises release, up and click in that order. The second passes
// false and adds only "release" after its "down".
TEST_F(Sk2DUIItemTest, AReleaseOverTheItemClicksAndOneBesideItOnlyReleases)
{
    sk2dUIItem* item = Item<sk2dUIItem>();
    nabrix::CallVirtual<&sk2dUIItem::Press>(item);
    EXPECT_TRUE(item->isPressed);
    nabrix::CallVirtual<&sk2dUIItem::Release>(item, true);
    EXPECT_FALSE(item->isPressed);
    nabrix::CallVirtual<&sk2dUIItem::Press>(item);
    nabrix::CallVirtual<&sk2dUIItem::Release>(item, false);
    EXPECT_EQ(Text(log->text), "down release up click down release");
}

TEST_F(Sk2DUIItemTest, AnItemIsHitOnItsSpriteOnly)
{
    sk2dUIItem* item = Item<sk2dUIItem>();
    item->get_transform()->set_position(VelmoEngine::Vector3{1.0f, 1.0f, 0.0f});
    const struct
    {
        // The sprite is 2 by 1 units around (1, 1), so it covers x from 0 to 2 and y from 0.5 to
        // 1.5. The edges count as hits: (0, 0.5) and (2, 1.5) are corners, while x = 2.01 and y =
        // 0.49 lie just outside.
        float x, y;
        bool hit;
    } cases[] = {{1, 1, true}, {0, 0.5f, true}, {2, 1.5f, true}, {2.01f, 1, false}, {1, 0.49f, false}};
    for (const auto& c : cases)
        EXPECT_EQ(item->Contains(c.x, c.y), c.hit) << c.x << "," << c.y;
    // The item entered the manager's list without a call from the test, and deactivating its game
    // object takes it out again.
    EXPECT_TRUE(sk2dUIManager::items->Contains(item));
    item->get_gameObject()->SetActive(false);
    EXPECT_FALSE(sk2dUIManager::items->Contains(item));
}

TEST_F(Sk2DUIItemTest, EachKindShowsItsState)
{
    auto* upDown = Item<sk2dUIUpDownButton>();
    // The looks start as they should be for a released button, so the checks after Press show both
    // of them switching.
    upDown->upStateGO = Look("Up", true);
    upDown->downStateGO = Look("Down", false);
    // The call names the base class's Press, but CallVirtual picks the override of the object's
    // own class. That is how one call form serves the different kinds here.
    nabrix::CallVirtual<&sk2dUIItem::Press>(upDown);
    EXPECT_TRUE(upDown->downStateGO->get_activeSelf());
    EXPECT_FALSE(upDown->upStateGO->get_activeSelf());
    // The release passes false, so the button goes back to its up look even when the pointer was
    // let go beside it.
    nabrix::CallVirtual<&sk2dUIItem::Release>(upDown, false);
    EXPECT_FALSE(upDown->downStateGO->get_activeSelf());
    EXPECT_TRUE(upDown->upStateGO->get_activeSelf());

    auto* hover = Item<sk2dUIHoverItem>();
    hover->overStateGO = Look("Over", false);
    hover->outStateGO = Look("Out", true);
    nabrix::CallVirtual<&sk2dUIItem::HoverOver>(hover);
    EXPECT_TRUE(hover->overStateGO->get_activeSelf());
    EXPECT_FALSE(hover->outStateGO->get_activeSelf());
    nabrix::CallVirtual<&sk2dUIItem::HoverOut>(hover);
    EXPECT_FALSE(hover->isHoverOver);
    EXPECT_TRUE(hover->outStateGO->get_activeSelf());

    auto* menu = Item<sk2dUIDropDownMenu>();
    menu->listGO = Look("List", false);
    // A release over the menu toggles it: the first round opens the list and the second closes it.
    // The list object must follow isExpanded in both rounds.
    for (bool expanded : {true, false})
    {
        nabrix::CallVirtual<&sk2dUIItem::Press>(menu);
        nabrix::CallVirtual<&sk2dUIItem::Release>(menu, true);
        EXPECT_EQ(menu->isExpanded, expanded);
        EXPECT_EQ(menu->listGO->get_activeSelf(), expanded);
    }
    // The menu is closed at this point, so a release that toggled regardless of its argument would
    // open it.
    nabrix::CallVirtual<&sk2dUIItem::Release>(menu, false); // released beside it: stays closed
    EXPECT_FALSE(menu->isExpanded);
}

TEST_F(Sk2DUIItemTest, ItemSoundsPlayOnPressAndClick)
{
    auto* sounds = AddScript<sk2dUIAudioManager>(*MakeGameObject("Sounds"));
    // The event log takes the place of the audio source, which puts the clip names between the
    // event names.
    sounds->audioSource = log;
    sounds->downClip = nabrix::New<VelmoEngine::GameObject>(S("tick"));
    sounds->clickClip = nabrix::New<VelmoEngine::GameObject>(S("clack"));
    sk2dUIItem* item = Item<sk2dUIItem>();
    nabrix::CallVirtual<&sk2dUIItem::Press>(item);
    nabrix::CallVirtual<&sk2dUIItem::Release>(item, true);
    // The press event comes before its sound, and so does the click event: "down" then "tick",
    // "click" then "clack". Release and up add no clip name.
    EXPECT_EQ(Text(log->text), "down tick release up click clack");
}
} // namespace
} // namespace Sk2DUIItemTests
