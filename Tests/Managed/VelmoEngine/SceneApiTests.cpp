// The managed scene API one member at a time: GameObject, Component,
// Transform, Object's destruction and search members, the generic forms,
// scriptable objects and the attributes the API carries. Every error path is
// checked with the class and message a script sees.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Managed/VelmoEngine/Attributes.h"
#include "Managed/VelmoEngine/Events.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/LayerMask.h"
#include "Managed/VelmoEngine/Resources.h"
#include "Managed/VelmoEngine/ScriptAttributes.h"
#include "Managed/VelmoEngine/ScriptBehaviour.h"
#include "Managed/VelmoEngine/Transform.h"
#include "Managed/VelmoEngine/WWW.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/LoadedLevel.h"
#include "Runtime/Objects/TagManager.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/ScriptTestFixture.h"

namespace SceneApiTests
{

namespace SceneApiTests
{
using EngineObject = VelmoEngine::Object;
using VelmoEngine::Component;
using VelmoEngine::GameObject;
using VelmoEngine::Quaternion;
using ManagedTransform = VelmoEngine::Transform;
using VelmoEngine::Vector3;

// The script most tests attach. Messages find its methods by name, so each has to be registered in
// the class definition below, and hits counts how often Hit was delivered.
struct Receiver : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(Receiver);
    // Starts at 0 in a new script; the message tests count from there.
    int32_t hits;
    void Hit() { hits++; }
    // Ends the game object at once, in the middle of a message's delivery.
    void Vanish() { EngineObject::DestroyImmediate(get_gameObject()); }
    // Only schedules the destruction, so messages sent before the next frame still arrive, in
    // contrast to Vanish.
    void VanishLater() { EngineObject::Destroy(get_gameObject()); }
};

// A script that implements an interface; engine components never do.
struct Disposer : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(Disposer);
    void Dispose() {}
};

// Its class definition carries DisallowMultipleComponent, so a game object accepts one of these
// and refuses a second.
struct Single : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(Single);
};

// Requires a Receiver through its RequireComponent attribute, which lets the tests see when the
// required script is added along with it and in what order.
struct NeedsReceiver : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(NeedsReceiver);
};

// A script object that is no component: it is made with CreateInstance and not attached to a game
// object.
struct Settings : VelmoEngine::ScriptableObject
{
    NABRIX_CLASS_BODY(Settings);
};

// Fills in the attribute after it is made. The cast is unchecked, so this function may only be
// registered for RequireComponent, as NeedsReceiver does.
void RequireReceiver(System::Object* attribute)
{
    static_cast<VelmoEngine::RequireComponent*>(attribute)->m_Type0 = VelmoEngine::TypeOf<Receiver>();
}

// Names the assembly of the test scripts. The class definitions and the fixture's library name
// both use it and must agree, or the scripts would belong to an assembly that the fixture does not
// load.
#define GAME_ "SceneApiTestsGame"
NABRIX_DEFINE_CLASS(Receiver, VelmoEngine::ScriptBehaviour, GAME_, "", "Receiver")
{
    // The names given here are what lookups by text use; renaming the C++ member alone does not
    // change what a message must be called.
    b.Field<&Receiver::hits>("hits");
    b.Method<&Receiver::Hit>("Hit");
    b.Method<&Receiver::Vanish>("Vanish");
    b.Method<&Receiver::VanishLater>("VanishLater");
}
NABRIX_DEFINE_CLASS(Disposer, VelmoEngine::ScriptBehaviour, GAME_, "", "Disposer")
{
    b.Implements<System::IDisposable>();
    // Public, virtual and final together are the flags that C# gives a method implementing an
    // interface without being declared virtual.
    b.Method<&Disposer::Dispose>("Dispose", nabrix::kMethodAttrPublic | nabrix::kMethodAttrVirtual |
                                                nabrix::kMethodAttrFinal);
}
// An empty namespace argument places the class in the global namespace, so log messages show it as
// plain Single.
NABRIX_DEFINE_CLASS(Single, VelmoEngine::ScriptBehaviour, GAME_, "", "Single")
{
    b.Attribute<VelmoEngine::DisallowMultipleComponent>();
}
NABRIX_DEFINE_CLASS(NeedsReceiver, VelmoEngine::ScriptBehaviour, GAME_, "", "NeedsReceiver")
{
    b.Attribute<VelmoEngine::RequireComponent>(&RequireReceiver);
}
NABRIX_DEFINE_CLASS(Settings, VelmoEngine::ScriptableObject, GAME_, "", "Settings") {}
} // namespace SceneApiTests

using namespace SceneApiTests;

namespace
{
System::String* Text(const char* text)
{
    return nabrix::StringNewUtf8(text);
}

std::string Utf8(System::String* text)
{
    return ScriptingStringToUtf8(text);
}

// "<exception class>|<message>", or "nothing".
std::string Raised(const std::function<void()>& call)
{
    // Only managed exceptions are turned into text; any other C++ exception goes on to the test
    // framework and fails the test.
    try
    {
        call();
    }
    catch (const nabrix::ManagedException& e)
    {
        auto* exception = static_cast<System::Exception*>(e.Get());
        // The message is read through a virtual call, so an exception class that overrides
        // get_Message supplies its own text.
        return std::string(exception->klass->name) + "|" +
               Utf8(nabrix::CallVirtual<&System::Exception::get_Message>(exception));
    }
    return "nothing";
}

// Adds default tags and layers to the script fixture, plus short helpers to make, parent and wrap
// objects.
class SceneApiTest : public ScriptTestFixture
{
protected:
    // The two literals join into one library name, the same assembly name that the script classes
    // above were defined with.
    SceneApiTest() : ScriptTestFixture(GAME_ ".dll") {}

    void SetUp() override
    {
        ScriptTestFixture::SetUp();
        // Runs after the base set-up. The tests depend on names such as Untagged and Player being
        // known to the tag manager.
        TagManager::RegisterDefaultTagsAndLayers();
    }

    // A game object made from a script, as scripts make them.
    static GameObject* New(const char* name) { return nabrix::New<GameObject>(Text(name)); }
    // Parents with the default SetParent, which keeps the world position, and returns the child's
    // transform so a caller can go on with it.
    static ManagedTransform* Under(GameObject* child, GameObject* parent)
    {
        child->get_transform()->SetParent(parent->get_transform());
        return child->get_transform();
    }
    // The cast is not checked: T must match the class of the native object, as with Component for
    // a native Transform.
    template <class T> static T* Wrapper(::Object* object)
    {
        return static_cast<T*>(GetOrCreateScriptingWrapper(object));
    }
};
} // namespace

// Sets up live, loose, destroyed and oddly tagged objects once, then runs a table of calls against
// them. The lambdas capture by reference and run only in the loop, so these objects must stay in
// the state given here.
TEST_F(SceneApiTest, ErrorsReachTheScriptWithTheirClassAndMessage)
{
    GameObject* go = New("Target");
    ManagedTransform* transform = go->get_transform();
    // A component that no game object holds.
    auto* loose = Wrapper<Component>(::Object::Produce<::Transform>(kMemBaseObjectId));
    GameObject* dead = New("Dead");
    // The transform and the script are fetched while the object is alive. After the destruction
    // these wrappers still exist, but their native objects are gone.
    ManagedTransform* deadTransform = dead->get_transform();
    Receiver* deadScript = dead->AddComponent<Receiver>();
    EngineObject::DestroyImmediate(dead);
    // The game object with a tag number that has no name.
    GameObject* oddTag = New("OddTag");
    // Goes past the managed wrapper to the native object, whose setter takes a bare number, so a
    // tag can be planted that has no name.
    static_cast<Velmo::GameObject*>(::Object::FindLoadedObject(oddTag->GetInstanceID()))->SetTag(77);

    const std::string undefinedTag = "VelmoException|Tag: Nope is not defined!";
    const std::string notAttached = "VelmoException|The component is not attached to any game object!";
    const std::string outOfBounds = "VelmoException|Transform child out of bounds";
    // Nothing follows the bar, so the cases that use this also demand an empty message, not just
    // the class.
    const std::string dead_ = "NullReferenceException|";
    // One misuse of the API: a label for failures, the call, and the expected text in the form
    // that Raised returns.
    struct Case
    {
        const char* what;
        std::function<void()> call;
        std::string expected;
    };
    // The comparison is exact unless the expected text has no bar, in which case only the
    // exception class counts. The reinterpret_cast entries hand a wrapper of one class to the
    // methods of another, which must end in an exception and not in a wrong native call.
    const Case cases[] = {
        {"GameObject.CompareTag", [&] { go->CompareTag(Text("Nope")); }, undefinedTag},
        {"Component.CompareTag", [&] { transform->CompareTag(Text("Nope")); }, undefinedTag},
        {"FindGameObjectsWithTag", [&] { GameObject::FindGameObjectsWithTag(Text("Nope")); }, undefinedTag},
        {"tag without a name", [&] { oddTag->get_tag(); }, "VelmoException|GameObject has undefined tag!"},
        {"GameObject.GetComponent(null)", [&] { go->GetComponent(nullptr); },
         "ArgumentException|Type cannot be null."},
        {"Component.GetComponent(null)", [&] { transform->GetComponent(nullptr); },
         "ArgumentException|Type cannot be null."},
        {"GameObject.GetComponents<T>(null list)", [&] { go->GetComponents<Component>(nullptr); },
         "ArgumentException|The results list cannot be null"},
        {"Component.GetComponents<T>(null list)", [&] { transform->GetComponents<Component>(nullptr); },
         "ArgumentException|The results list cannot be null"},
        {"loose transform", [&] { loose->get_transform(); }, notAttached},
        {"loose GetComponent", [&] { loose->GetComponent(VelmoEngine::TypeOf<Component>()); }, notAttached},
        {"loose CompareTag", [&] { loose->CompareTag(Text("Player")); }, notAttached},
        {"loose shortcut", [&] { loose->get_renderer(); }, notAttached},
        {"GetChild(-1)", [&] { transform->GetChild(-1); }, outOfBounds},
        {"GetChild(childCount)", [&] { transform->GetChild(transform->get_childCount()); }, outOfBounds},
        {"destroyed game object", [&] { dead->get_layer(); }, dead_},
        {"destroyed game object's transform", [&] { deadTransform->get_position(); }, dead_},
        {"destroyed behaviour", [&] { deadScript->get_enabled(); }, dead_},
        {"destroyed SendMessage", [&] { dead->SendMessage(Text("Hit")); }, dead_},
        {"destroyed name", [&] { dead->get_name(); }, dead_},
        // A wrapper of another class never reaches an adapter as the wrong class.
        {"transform as a game object", [&] { reinterpret_cast<GameObject*>(transform)->get_layer(); }, dead_},
        {"game object as a transform", [&] { reinterpret_cast<ManagedTransform*>(go)->get_childCount(); },
         dead_},
        {"game object as a component", [&] { reinterpret_cast<Component*>(go)->get_gameObject(); }, dead_},
        {"transform as a behaviour",
         [&] { reinterpret_cast<VelmoEngine::Behaviour*>(transform)->get_enabled(); }, dead_},
        {"Instantiate(null)", [&] { EngineObject::Instantiate(nullptr); },
         "ArgumentException|The thing you want to instantiate is null."},
        {"Instantiate(null, position, rotation)",
         [&] { EngineObject::Instantiate(nullptr, Vector3{}, Quaternion::get_identity()); },
         "ArgumentException|The prefab you want to instantiate is null."},
        {"Instantiate(destroyed)", [&] { EngineObject::Instantiate(dead); }, dead_},
        {"Instantiate(destroyed, position, rotation)",
         [&] { EngineObject::Instantiate(dead, Vector3{}, Quaternion::get_identity()); }, dead_},
        {"Object[] element that is no T",
         [&]
         {
             // An array typed as Object may hold any engine object; here the element is a game
             // object, so converting it to a transform has to fail.
             auto* objects = nabrix::ArrayOf<EngineObject*>::New(1);
             (*objects)[0] = go;
             VelmoEngine::Resources::ConvertObjects<ManagedTransform>(objects);
         },
         "InvalidCastException"},
    };
    for (const Case& c : cases)
    {
        // Made anew in each round, so that log output from one call is captured and dropped before
        // the next case.
        LogCapture quiet;
        std::string raised = Raised(c.call);
        // Cuts the raised text at the bar as well, so "InvalidCastException" matches whatever
        // message came with it.
        if (c.expected.find('|') == std::string::npos)
            raised = raised.substr(0, raised.find('|'));
        EXPECT_EQ(raised, c.expected) << c.what;
    }
    // Nothing raised where the API is lenient.
    EXPECT_EQ(Raised([&] { EngineObject::Destroy(dead); }), "nothing");
    EXPECT_EQ(Raised([&] { EngineObject::DontDestroyOnLoad(dead); }), "nothing");
    EXPECT_EQ(loose->get_gameObject(), nullptr) << "gameObject of a loose component is null, no exception";
    // ToString answers for a destroyed object, whereas get_name on the same object raises, as the
    // table shows.
    EXPECT_EQ(Utf8(dead->ToString()), "null");
}

TEST_F(SceneApiTest, NewGameObjectsAndTheirConstructorArrays)
{
    GameObject* plain = nabrix::New<GameObject>();
    EXPECT_EQ(Utf8(plain->get_name()), "New Game Object");
    EXPECT_TRUE(plain->get_activeSelf());
    auto all = plain->GetComponentsInternal(VelmoEngine::TypeOf<Component>(), false, false, true, false);
    // A new game object holds its transform and nothing else.
    ASSERT_EQ(all->Length(), 1);
    EXPECT_NE(nabrix::As<ManagedTransform>((*all)[0]), nullptr);

    // A null element adds nothing; the other types are added in order.
    auto* types = nabrix::ArrayOf<System::Type*>::New(3);
    (*types)[0] = VelmoEngine::TypeOf<Receiver>();
    (*types)[2] = VelmoEngine::TypeOf<Disposer>();
    GameObject* built = nabrix::New<GameObject>(Text("Built"), types);
    // Three components: the transform that comes with the object, the Receiver and the Disposer.
    // Slot 1 of the array was left null.
    EXPECT_EQ(
        built->GetComponentsInternal(VelmoEngine::TypeOf<Component>(), false, false, true, false)->Length(),
        3);

    // A null array throws once the game object exists.
    std::string raised = Raised([] { nabrix::New<GameObject>(Text("Half"), nullptr); });
    EXPECT_EQ(raised.substr(0, raised.find('|')), "NullReferenceException");
    // The constructor makes the native object before it walks the array, so the failed call leaves
    // a game object behind that Find can still see.
    EXPECT_NE(GameObject::Find(Text("Half")), nullptr);
}

TEST_F(SceneApiTest, AddComponentFollowsTheScriptAttributesAndLogsRefusals)
{
    // RequireComponent names a script class no script is known for yet: it is
    // skipped. Once the class has a script, it is added first.
    GameObject* early = New("Early");
    ASSERT_NE(early->AddComponent<NeedsReceiver>(), nullptr);
    EXPECT_EQ(early->GetComponent<Receiver>(), nullptr);
    // Attaching a Receiver to some other object is enough to make its script known, which the
    // requirement on Holder depends on.
    New("Elsewhere")->AddComponent<Receiver>();
    GameObject* go = New("Holder");
    ASSERT_NE(go->AddComponent<NeedsReceiver>(), nullptr);
    // Asks for ScriptBehaviour and not Component, so the transform is left out: two are expected,
    // the Receiver and the NeedsReceiver.
    auto scripts = go->GetComponentsInternal(VelmoEngine::TypeOf<VelmoEngine::ScriptBehaviour>(), false,
                                             false, true, false);
    ASSERT_EQ(scripts->Length(), 2);
    EXPECT_NE(nabrix::As<Receiver>((*scripts)[0]), nullptr) << "the required script comes first";

    // DisallowMultipleComponent: the second is refused, logged with the game
    // object, and null is returned; so is a null type, silently.
    ASSERT_NE(go->AddComponent<Single>(), nullptr);
    // Capturing starts after the first Single has been added, so the text found can only come from
    // the refused second one.
    LogCapture log;
    EXPECT_EQ(go->AddComponent(VelmoEngine::TypeOf<Single>()), nullptr);
    EXPECT_TRUE(
        log.Contains("Can't add 'Single' to Holder because a 'Single' is already added to the game object!"))
        << log.Text();
    // Emptied so that the next check covers the null type alone; the earlier message would
    // otherwise make it fail.
    log.Clear();
    EXPECT_EQ(go->AddComponent(nullptr), nullptr);
    EXPECT_EQ(log.Text(), "");
    // An engine class is added by its name.
    GameObject* bare = New("Bare");
    Component* second = bare->AddComponent(VelmoEngine::TypeOf<VelmoEngine::Behaviour>());
    EXPECT_EQ(second, nullptr) << "an abstract engine class is refused";
}

// The values 32 and -1 lie just outside the range 0 to 31. Each bad value must leave the earlier
// layer 4 in place, not reset it or clamp it to an end.
TEST_F(SceneApiTest, LayersOutsideTheRangeAreLoggedAndIgnored)
{
    GameObject* go = New("Layered");
    go->set_layer(4);
    for (int32_t bad : {32, -1, 1000})
    {
        LogCapture log;
        go->set_layer(bad);
        EXPECT_TRUE(log.Contains(
            "A game object can only be in one layer. The layer needs to be in the range [0...31]"))
            << bad;
        EXPECT_EQ(go->get_layer(), 4) << bad;
    }
    go->set_isStatic(true); // accepted, no effect
    EXPECT_EQ(go->get_layer(), 4);
}

TEST_F(SceneApiTest, TagsAndFindingGameObjects)
{
    GameObject* root = New("Root");
    GameObject* child = New("Child");
    Under(child, root);
    GameObject* hidden = New("Hidden");
    EXPECT_EQ(Utf8(root->get_tag()), "Untagged");
    EXPECT_TRUE(root->CompareTag(Text("Untagged")));

    for (GameObject* go : {root, hidden})
    {
        // The managed object's instance ID leads to the native one, where the tag is set as a
        // number.
        auto* native = static_cast<Velmo::GameObject*>(::Object::FindLoadedObject(go->GetInstanceID()));
        native->SetTag((uint16_t)TagManager::StringToTag("Player"));
        // The tag was written on the native object directly, so its list membership is brought up
        // to date by hand before the tag search below.
        native->UpdateActiveListMembership();
    }
    // Hidden carries the same Player tag as Root, so its being inactive is the only reason for it
    // to be missing from the result.
    hidden->SetActive(false);
    auto players = GameObject::FindGameObjectsWithTag(Text("Player"));
    ASSERT_EQ(players->Length(), 1) << "an inactive tagged game object is never found";
    EXPECT_EQ((*players)[0], root);
    // Searching for Untagged gives an empty array and no error, although Child is active and has
    // that tag.
    EXPECT_EQ(GameObject::FindGameObjectsWithTag(Text("Untagged"))->Length(), 0);
    EXPECT_TRUE(child->get_transform()->CompareTag(Text("Untagged")));

    // A slash walks from parent to child, so the path names Child by way of Root.
    EXPECT_EQ(GameObject::Find(Text("Root/Child")), child);
    EXPECT_EQ(GameObject::Find(Text("/Child")), nullptr) << "a leading / matches roots only";
    EXPECT_EQ(GameObject::Find(Text("/Root")), root);
    // Find skips inactive objects, even when the name matches exactly.
    EXPECT_EQ(GameObject::Find(Text("Hidden")), nullptr);
}

// The Disposer is added before the Receiver, and the table relies on that order: a lookup by a
// shared base class gives whichever component comes first in the list.
TEST_F(SceneApiTest, ComponentLookupByTypeInListOrder)
{
    GameObject* go = New("Mixed");
    Disposer* disposer = go->AddComponent<Disposer>();
    Receiver* receiver = go->AddComponent<Receiver>();
    struct Case
    {
        System::Type* type;
        EngineObject* expected;
    };
    const Case cases[] = {
        {VelmoEngine::TypeOf<VelmoEngine::Behaviour>(), disposer}, // the first in the list
        {VelmoEngine::TypeOf<Component>(), go->get_transform()},   // the transform is first
        {VelmoEngine::TypeOf<Receiver>(), receiver},
        {VelmoEngine::TypeOf<System::IDisposable>(), disposer}, // an interface: scripts only
        {VelmoEngine::TypeOf<VelmoEngine::ScriptableObject>(), nullptr},
        {VelmoEngine::TypeOf<System::String>(), nullptr},
    };
    for (const Case& c : cases)
    {
        // The same question is put to the game object and to one of its components, and both have
        // to give the same answer.
        EXPECT_EQ(go->GetComponent(c.type), c.expected) << c.type->Class()->name;
        EXPECT_EQ(receiver->GetComponent(c.type), c.expected) << c.type->Class()->name;
    }
    EXPECT_EQ(go->GetComponent<Single>(), nullptr);
    auto behaviours = receiver->GetComponents<VelmoEngine::Behaviour>();
    // A transform is a Component but not a Behaviour, so only the two scripts are counted.
    ASSERT_EQ(behaviours->Length(), 2);
    EXPECT_EQ((*behaviours)[0], disposer);
    EXPECT_EQ((*behaviours)[1], receiver);
}

TEST_F(SceneApiTest, SearchesThroughChildrenAndParents)
{
    // Root(Receiver) -> A -> A1(Receiver); Root -> B(Receiver, inactive)
    GameObject* root = New("Root");
    GameObject* a = New("A");
    GameObject* a1 = New("A1");
    GameObject* b = New("B");
    Under(a, root);
    Under(a1, a);
    Under(b, root);
    // Root gets no Receiver yet, so that the first search has to go down through A to reach A1.
    Receiver* onA1 = a1->AddComponent<Receiver>();
    Receiver* onB = b->AddComponent<Receiver>();
    // Deactivated only after its script is attached; the searches below then differ in whether
    // they count it.
    b->SetActive(false);

    EXPECT_EQ(root->GetComponentInChildren<Receiver>(), onA1);
    Receiver* onRoot = root->AddComponent<Receiver>();
    EXPECT_EQ(root->GetComponentInChildren<Receiver>(), onRoot) << "the object itself before its children";
    // A search through parents starts at the object itself, so A1 finds its own script before the
    // one on Root.
    EXPECT_EQ(a1->GetComponentInParent<Receiver>(), onA1);
    // A has no Receiver, so the parent search climbs on to Root, while the child search from the
    // same place goes down to A1.
    EXPECT_EQ(a->GetComponentInParent<Receiver>(), onRoot);
    EXPECT_EQ(a->get_transform()->GetComponentInParent<Receiver>(), onRoot);
    EXPECT_EQ(a->get_transform()->GetComponentInChildren<Receiver>(), onA1);

    // Inactive: GetComponent still finds, the searches skip it.
    EXPECT_EQ(b->GetComponent<Receiver>(), onB);
    // The starting object is held to the same rule as its children: B is inactive, so its own
    // script is not found.
    EXPECT_EQ(b->GetComponentInChildren<Receiver>(), nullptr);
    // Counts the scripts on Root and A1; the one on inactive B is left out unless the argument is
    // true.
    EXPECT_EQ(root->GetComponentsInChildren<Receiver>()->Length(), 2);
    auto everyone = root->GetComponentsInChildren<Receiver>(true);
    ASSERT_EQ(everyone->Length(), 3);
    // The order is depth first: Root, then all that lies under A, then B. A walk level by level
    // would give B before A1.
    EXPECT_EQ((*everyone)[0], onRoot);
    EXPECT_EQ((*everyone)[1], onA1);
    EXPECT_EQ((*everyone)[2], onB);

    using ReceiverList = System::Collections::Generic::List<Receiver*>;
    ReceiverList* up = nabrix::New<ReceiverList>();
    a1->GetComponentsInParent<Receiver>(false, up);
    // Filled from the start upwards: the script on A1 first, then the one on Root.
    ASSERT_EQ(up->get_Count(), 2);
    EXPECT_EQ(up->get_Item(0), onA1);
    EXPECT_EQ(up->get_Item(1), onRoot);
    ReceiverList* down = nabrix::New<ReceiverList>();
    root->get_transform()->GetComponentsInChildren<Receiver>(true, down);
    // The list form includes inactive objects when asked, as the array form does: Root, A1 and B.
    EXPECT_EQ(down->get_Count(), 3);
}

// Covers both ways of filling a caller's list: the item array is reused when it is long enough and
// replaced when it is too short.
TEST_F(SceneApiTest, FillingAListKeepsALongerItemArrayAndClearsItsTail)
{
    GameObject* go = New("Listed");
    go->AddComponent<Receiver>();
    using ComponentList = System::Collections::Generic::List<Component*>;
    // The list starts with room for 8 and is filled with 5 entries, so the two results that follow
    // are fewer than what it already holds.
    ComponentList* list = nabrix::New<ComponentList>(8);
    for (int i = 0; i < 5; i++)
        list->Add(go->get_transform());
    // The array and the version are noted beforehand, to show afterwards whether the array was
    // kept and the change was recorded.
    nabrix::ArrayOf<Component*>* items = list->_items;
    const int32_t version = list->_version;

    go->GetComponents<Component>(list);
    // The results replace the old contents and are not appended: 2 components, not 5 + 2.
    EXPECT_EQ(list->get_Count(), 2);
    EXPECT_EQ(list->_items.Get(), items);
    // A .NET list enumerator compares this version on each step, so it has to change for a loop
    // that is still running to notice that the list was refilled.
    EXPECT_NE(list->_version, version);
    // Slots 2 to 4 still held the transform and must be cleared, or the list would keep references
    // to objects outside its count. Slots 5 to 7 were empty before.
    for (int32_t i = 2; i < items->Length(); i++)
        EXPECT_EQ((*items)[i], nullptr) << i;

    // A list that is too short gets an array of exactly the count.
    ComponentList* small = nabrix::New<ComponentList>();
    go->get_transform()->GetComponents(VelmoEngine::TypeOf<Component>(), small);
    EXPECT_EQ(small->get_Count(), 2);
    // An array of exactly 2, where adding items to an empty .NET list one at a time would have
    // made room for 4.
    EXPECT_EQ(small->_items->Length(), 2);
}

// Follows the counts of two scripts on one object through delivery, inactivity and both kinds of
// destruction.
TEST_F(SceneApiTest, MessagesReachActiveScriptsUntilTheGameObjectIsGone)
{
    GameObject* go = New("Listener");
    Receiver* first = go->AddComponent<Receiver>();
    Receiver* second = go->AddComponent<Receiver>();
    go->SendMessage(Text("Hit"));
    // Both scripts on the object get the message, one hit each.
    EXPECT_EQ(first->hits + second->hits, 2);

    // The message sent while inactive is lost and not held back: after reactivation the count is
    // still 1.
    go->SetActive(false);
    // One capture spans both sends, the one to the inactive object and the one with an unknown
    // method name, so neither may log even though a receiver is asked for.
    LogCapture log;
    go->SendMessage(Text("Hit"), nullptr, VelmoEngine::SendMessageOptions::RequireReceiver);
    go->SetActive(true);
    go->SendMessage(Text("NoSuchMethod"), nullptr, VelmoEngine::SendMessageOptions::RequireReceiver);
    EXPECT_EQ(first->hits, 1) << "an inactive game object receives nothing";
    EXPECT_EQ(log.Text(), "") << "no receiver is no error";

    // Destroy leaves the game object until the next pass: both scripts get it.
    go->SendMessage(Text("VanishLater"));
    go->SendMessage(Text("Hit"));
    // One hit came from the first message, none while inactive, and one after VanishLater, making
    // 2. Destroy disables the scripts at once, yet the message still reaches them.
    EXPECT_EQ(second->hits, 2);
    RunFrame();
    // The managed wrapper is still a non-null pointer; op_Equality counts a destroyed object as
    // equal to null.
    EXPECT_TRUE(EngineObject::op_Equality(go, nullptr));

    // DestroyImmediate ends the delivery.
    GameObject* other = New("Other");
    other->AddComponent<Receiver>();
    // The second script is there to be skipped: the first one's Vanish ends the object while the
    // second is still waiting for the message. Delivering to it would call get_gameObject on a
    // destroyed component.
    Receiver* after = other->AddComponent<Receiver>();
    other->SendMessage(Text("Vanish"));
    EXPECT_TRUE(EngineObject::op_Equality(other, nullptr));
    EXPECT_TRUE(EngineObject::op_Equality(after, nullptr));
}

// Uses three levels, each with a script, to separate what Destroy does at once from what it leaves
// to the next frame.
TEST_F(SceneApiTest, DestroyWaitsForTheDelayedPassAndDisablesAtOnce)
{
    GameObject* parent = New("Parent");
    GameObject* child = New("Child");
    GameObject* grandchild = New("Grandchild");
    Under(child, parent);
    Under(grandchild, child);
    Receiver* own = parent->AddComponent<Receiver>();
    Receiver* childs = child->AddComponent<Receiver>();
    Receiver* grandchilds = grandchild->AddComponent<Receiver>();

    EngineObject::Destroy(parent);
    // op_Implicit is the truth value a script sees; it stays true while the native object exists.
    EXPECT_TRUE(EngineObject::op_Implicit(parent)) << "alive until the delayed pass";
    EXPECT_FALSE(own->get_enabled());
    EXPECT_FALSE(childs->get_enabled());
    EXPECT_TRUE(grandchilds->get_enabled()) << "only direct children are disabled at once";
    // The frame runs the delayed pass, which takes the whole hierarchy, down to the grandchild
    // that was still enabled.
    RunFrame();
    // The casts bring the three wrappers to one common type, which the braced list needs.
    for (EngineObject* gone : {(EngineObject*)parent, (EngineObject*)child, (EngineObject*)grandchilds})
    {
        EXPECT_FALSE(EngineObject::op_Implicit(gone));
        EXPECT_TRUE(EngineObject::op_Equality(gone, nullptr));
        EXPECT_NE(gone->GetInstanceID(), 0) << "the identifier stays";
    }

    GameObject* timed = New("Timed");
    Receiver* ticking = timed->AddComponent<Receiver>();
    EngineObject::Destroy(timed, 1.0f);
    // Five frames of 0.1 seconds make 0.5, short of the 1 second delay.
    RunFrames(5, 0.1);
    EXPECT_TRUE(ticking->get_enabled()) << "a delayed destruction leaves the behaviours running";
    EXPECT_TRUE(EngineObject::op_Implicit(timed));
    // Six more frames bring the total to 1.1 seconds. The margin on both sides keeps rounding in
    // the summed time from deciding the result.
    RunFrames(6, 0.1);
    EXPECT_TRUE(EngineObject::op_Equality(timed, nullptr));
}

TEST_F(SceneApiTest, TransformValuesAndParenting)
{
    GameObject* parentGo = New("P");
    GameObject* childGo = New("C");
    ManagedTransform* parent = parentGo->get_transform();
    ManagedTransform* child = Under(childGo, parentGo);

    // An all-zero quaternion describes no rotation and cannot be normalised, so the setter stores
    // the identity in its place.
    child->set_localRotation(Quaternion{0.0f, 0.0f, 0.0f, 0.0f});
    Quaternion identity = child->get_localRotation();
    EXPECT_EQ(identity.w, 1.0f);
    EXPECT_EQ(identity.x + identity.y + identity.z, 0.0f);

    child->set_localEulerAngles(Vector3{0.0f, 90.0f, 0.0f});
    // Goes through a quaternion and back, hence the tolerance.
    EXPECT_NEAR(child->get_localEulerAngles().y, 90.0f, 1e-3f);

    // Parenting: world values kept by default and by `parent`, local values
    // with worldPositionStays false; a cycle changes nothing.
    parent->set_position(Vector3{5.0f, 0.0f, 0.0f});
    child->set_localPosition(Vector3{1.0f, 0.0f, 0.0f});
    child->set_parent(nullptr);
    // World position kept: the parent at 5 plus the local 1 gives 6, and leaving the parent does
    // not move the child.
    EXPECT_EQ(child->get_position().x, 6.0f);
    EXPECT_EQ(child->get_parent(), nullptr);
    child->SetParent(parent, false);
    // With false the local value is kept: the former world 6 is now measured from the parent, so
    // the world position becomes 5 + 6 = 11.
    EXPECT_EQ(child->get_localPosition().x, 6.0f);
    EXPECT_EQ(child->get_position().x, 11.0f);
    // Keeps any message about the refused cycle out of the test output.
    LogCapture quiet;
    parent->SetParent(child);
    // Both ends are checked: the parent must not gain a parent, and the child must not lose its
    // own.
    EXPECT_EQ(parent->get_parent(), nullptr);
    EXPECT_EQ(child->get_parent(), parent);

    // The path ".." climbs to the parent, while a plain name looks among the children.
    EXPECT_EQ(child->Find(Text("..")), parent);
    EXPECT_EQ(child->Find(Text("")), child);
    EXPECT_EQ(parent->Find(Text("C")), child);
    EXPECT_EQ(parent->Find(Text("X")), nullptr);

    // Points and directions.
    EXPECT_EQ(parent->TransformPoint(Vector3{1.0f, 0.0f, 0.0f}).x, 6.0f);
    // The inverse of the line above: the world x of 6 less the parent's 5 gives the local 1.
    EXPECT_EQ(parent->InverseTransformPoint(Vector3{6.0f, 0.0f, 0.0f}).x, 1.0f);
    EXPECT_EQ(parent->get_localToWorldMatrix().m03, 5.0f);
    // The translation sits in the last column, so the inverse of a pure move by 5 has -5 there.
    EXPECT_EQ(parent->get_worldToLocalMatrix().m03, -5.0f);
    child->set_localScale(Vector3{2.0f, 2.0f, 2.0f});
    EXPECT_EQ(child->get_localScale().y, 2.0f);
}

TEST_F(SceneApiTest, RotateTurnsAboutTheOwnOrTheWorldAxis)
{
    GameObject* parentGo = New("Turned");
    ManagedTransform* parent = parentGo->get_transform();
    ManagedTransform* child = Under(New("Spinner"), parentGo);
    parent->set_rotation(Quaternion::Euler(0.0f, 0.0f, 90.0f)); // the child's up is now world -x

    child->Rotate(Vector3::get_up(), 90.0f); // about its own up
    // Forward starts as +z. The parent's turn about z leaves that axis alone, so only the child's
    // own turn moves it.
    Vector3 forward = child->get_forward();
    EXPECT_NEAR(forward.y, 1.0f, 1e-5f) << "own up (world -x) turns forward to +y";
    // Put back to the start, so that the second turn is measured alone and not on top of the
    // first.
    child->set_localRotation(Quaternion::get_identity());
    child->Rotate(Vector3::get_up(), 90.0f, VelmoEngine::Space::World);
    forward = child->get_forward();
    EXPECT_NEAR(forward.x, 1.0f, 1e-5f) << "world up turns forward to +x";

    Quaternion before = child->get_localRotation();
    // A zero axis has no direction to turn about. The rotation must come back exactly as it was,
    // without even a rounding change, and without the NaN that normalising a zero vector could
    // bring.
    child->Rotate(Vector3{0.0f, 0.0f, 0.0f}, 45.0f);
    Quaternion after = child->get_localRotation();
    EXPECT_EQ(before.x, after.x);
    EXPECT_EQ(before.y, after.y);
    EXPECT_EQ(before.w, after.w);
}

TEST_F(SceneApiTest, EnumeratingChildrenSeesChangesMadeDuringTheLoop)
{
    GameObject* root = New("Root");
    for (const char* name : {"C0", "C1", "C2", "C3"})
        Under(New(name), root);
    ManagedTransform* transform = root->get_transform();
    std::string seen;
    // The enumerator works by position on the live child list and takes no copy, which is what the
    // expected text below depends on.
    System::Collections::IEnumerator* it = transform->GetEnumerator();
    while (it->MoveNext())
    {
        auto* child = nabrix::Cast<ManagedTransform>(it->get_Current());
        seen += Utf8(child->get_name());
        // True only after the first step. Removing C0 leaves C1, C2, C3 in slots 0 to 2; the next
        // step reads slot 1, so C2 and C3 follow.
        if (seen == "C0")
            EngineObject::DestroyImmediate(child->get_gameObject()); // C1 moves into slot 0: skipped
    }
    EXPECT_EQ(seen, "C0C2C3");
    // C1 was passed over by the loop but not destroyed: C1, C2 and C3 remain.
    EXPECT_EQ(transform->get_childCount(), 3);

    // Slot 2 holds C3 after the removal, and moving it to the front shifts the others back by one.
    transform->GetChild(2)->SetAsFirstSibling();
    EXPECT_EQ(Utf8(transform->GetChild(0)->get_name()), "C3");
    // The first 21 characters are the exception's class name, so its message is not checked.
    EXPECT_EQ(Raised([&] { it->Reset(); }).substr(0, 21), "NotSupportedException");
}

TEST_F(SceneApiTest, GenericObjectAccessConvertsTheResults)
{
    // With nothing to find, the array form gives an empty array and the single form gives null.
    EXPECT_EQ(EngineObject::FindObjectsOfType<Receiver>()->Length(), 0);
    EXPECT_EQ(EngineObject::FindObjectOfType<Receiver>(), nullptr);
    Receiver* first = New("One")->AddComponent<Receiver>();
    Receiver* second = New("Two")->AddComponent<Receiver>();
    nabrix::ArrayOf<Receiver*>* found = EngineObject::FindObjectsOfType<Receiver>();
    nabrix::ArrayOf<EngineObject*>* raw = EngineObject::FindObjectsOfType(VelmoEngine::TypeOf<Receiver>());
    ASSERT_EQ(found->Length(), 2);
    // The result must be a true array of Receiver, not an array of Object with another static
    // type, because a managed array's class is visible to scripts and decides what may be stored
    // in it.
    EXPECT_EQ(found->klass, nabrix::ArrayOf<Receiver*>::StaticClass());
    for (int32_t i = 0; i < 2; i++)
        EXPECT_EQ((EngineObject*)(*found)[i], (*raw)[i]) << "the same order";
    // The order of the search is not fixed here; only that the generic form keeps the order of the
    // plain one.
    EXPECT_TRUE((*found)[0] == first || (*found)[0] == second);
    // A null array converts to null and raises nothing.
    EXPECT_EQ(VelmoEngine::Resources::ConvertObjects<Receiver>(nullptr), nullptr);
}

TEST_F(SceneApiTest, ScriptableObjectsAreMadeOnlyFromScriptableObjectClasses)
{
    Settings* settings = VelmoEngine::ScriptableObject::CreateInstance<Settings>();
    ASSERT_NE(settings, nullptr);
    // A script object without a game object still has a live native object behind it, so it counts
    // as true.
    EXPECT_TRUE(EngineObject::op_Implicit(settings));

    // A component class would become a script object no script could use.
    LogCapture log;
    EXPECT_EQ(VelmoEngine::ScriptableObject::CreateInstance(VelmoEngine::TypeOf<Receiver>()), nullptr);
    EXPECT_TRUE(log.Contains("Instance of Receiver couldn't be created. The the script class needs to derive "
                             "from ScriptableObject."))
        << log.Text();
    // The cast picks the overload that takes a type; a null type gives null and no exception.
    EXPECT_EQ(VelmoEngine::ScriptableObject::CreateInstance(static_cast<System::Type*>(nullptr)), nullptr);
}

TEST_F(SceneApiTest, DontDestroyOnLoadKeepsLiveObjectsOnly)
{
    // A reference to the level's own list, not a copy. It outlives the test, so it is emptied here
    // and again at the end.
    std::vector<InstanceID>& kept = GetLoadedLevelState().keptObjects;
    kept.clear();
    GameObject* go = New("Kept");
    EngineObject::DontDestroyOnLoad(go);
    EngineObject::DontDestroyOnLoad(nullptr);
    GameObject* dead = New("Dead");
    EngineObject::DestroyImmediate(dead);
    EngineObject::DontDestroyOnLoad(dead);
    // Three calls leave one entry: null and the destroyed object are both ignored.
    EXPECT_EQ(kept, std::vector<InstanceID>{go->GetInstanceID()});
    kept.clear();
}

// Reads the attributes the way reflection does, from the registered method data, and so guards
// what the class definitions declare, not what the methods do.
TEST_F(SceneApiTest, TheApiCarriesItsAttributesForReflection)
{
    using Rule = VelmoEngineInternal::TypeInferenceRuleAttribute;
    using Exclude = VelmoEngine::Internal::ExcludeFromDocsAttribute;
    // One method that must carry one attribute. Name and parameter count together pick the
    // overload, since several methods share a name.
    struct Case
    {
        nabrix::Class* klass;
        const char* method;
        int parameters;
        nabrix::Class* attribute;
        const char* text; // the rule's text, for TypeInferenceRuleAttribute
    };
    const Case cases[] = {
        {GameObject::StaticClass(), "GetComponent", 1, Rule::StaticClass(), "TypeReferencedByFirstArgument"},
        {GameObject::StaticClass(), "AddComponent", 1, Rule::StaticClass(), "TypeReferencedByFirstArgument"},
        {Component::StaticClass(), "GetComponentInParent", 1, Rule::StaticClass(),
         "TypeReferencedByFirstArgument"},
        {EngineObject::StaticClass(), "FindObjectsOfType", 1, Rule::StaticClass(),
         "ArrayOfTypeReferencedByFirstArgument"},
        {EngineObject::StaticClass(), "Destroy", 1, Exclude::StaticClass(), nullptr},
        {EngineObject::StaticClass(), "DestroyImmediate", 1, Exclude::StaticClass(), nullptr},
        {GameObject::StaticClass(), "SendMessage", 1, Exclude::StaticClass(), nullptr},
        {ManagedTransform::StaticClass(), "Rotate", 2, Exclude::StaticClass(), nullptr},
        {EngineObject::StaticClass(), "GetInstanceID", 0, VelmoEngine::NotRenamedAttribute::StaticClass(),
         nullptr},
    };
    for (const Case& c : cases)
    {
        nabrix::Method* method = nabrix::FindMethod(c.klass, c.method, c.parameters);
        ASSERT_NE(method, nullptr) << c.method;
        std::vector<System::Object*> attributes;
        // Turns the stored attribute descriptions into managed objects, which are then told apart
        // by their exact class.
        nabrix::GetCustomAttributes(method->attributes, attributes);
        System::Object* found = nullptr;
        for (System::Object* attribute : attributes)
            if (attribute->klass == c.attribute)
                found = attribute;
        // Fatal on purpose, as the text check below reads from the attribute that was found.
        ASSERT_NE(found, nullptr) << c.klass->name << "." << c.method;
        if (c.text != nullptr)
        {
            EXPECT_EQ(Utf8(static_cast<Rule*>(found)->ToString()), c.text) << c.method;
        }
    }
    // The longer overloads carry no ExcludeFromDocs.
    std::vector<System::Object*> attributes;
    // The two-parameter Destroy is the full form; only the shorter one, which fills in the delay,
    // is marked.
    nabrix::GetCustomAttributes(nabrix::FindMethod(EngineObject::StaticClass(), "Destroy", 2)->attributes,
                                attributes);
    for (System::Object* attribute : attributes)
        EXPECT_NE(attribute->klass, Exclude::StaticClass());

    // Attribute objects are made with their constructor values.
    auto* range = nabrix::New<VelmoEngine::RangeAttribute>(1.0f, 5.0f);
    EXPECT_EQ(range->max, 5.0f);
    auto* menu = nabrix::New<VelmoEngine::AddComponentMenu>(Text("Tools/Thing"));
    // The constructor with a name alone leaves the ordering at 0.
    EXPECT_EQ(menu->m_Ordering, 0);
    // The rule can also be made from free text, and its ToString gives that text back unchanged.
    auto* byText = nabrix::New<Rule>(Text("Custom"));
    EXPECT_EQ(Utf8(byText->ToString()), "Custom");
}

// Copies a game object that has a child and a script, since a copy must bring the whole hierarchy
// whether it is asked for through the object or through one of its components.
TEST_F(SceneApiTest, InstantiateCopiesWithCloneNamesAndPlacesTheCopy)
{
    GameObject* original = New("Crate");
    Under(New("Lid"), original);
    Receiver* script = original->AddComponent<Receiver>();
    script->hits = 7;

    auto* copy = nabrix::Cast<GameObject>(EngineObject::Instantiate(original));
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, original);
    // The suffix is added to the name of whatever was copied, so a copy of a copy carries it
    // twice.
    EXPECT_EQ(Utf8(copy->get_name()), "Crate(Clone)");
    EXPECT_EQ(copy->get_transform()->get_childCount(), 1);
    EXPECT_EQ(Utf8(EngineObject::Instantiate(copy)->get_name()), "Crate(Clone)(Clone)");

    // A component gives the copy's component of its copied game object.
    auto* copiedScript = nabrix::Cast<Receiver>(EngineObject::Instantiate(script));
    ASSERT_NE(copiedScript, nullptr);
    EXPECT_NE(copiedScript, script);
    EXPECT_EQ(Utf8(copiedScript->get_gameObject()->get_name()), "Crate(Clone)");
    // Asking for the script alone copied the child object too, not just the component's own game
    // object.
    EXPECT_EQ(copiedScript->get_gameObject()->get_transform()->get_childCount(), 1);

    auto* placed = nabrix::Cast<GameObject>(
        EngineObject::Instantiate(original, Vector3{1.0f, 2.0f, 3.0f}, Quaternion::Euler(0.0f, 90.0f, 0.0f)));
    ASSERT_NE(placed, nullptr);
    // The given position and rotation replace the original's, and the call must not move the
    // original on the way.
    EXPECT_EQ(placed->get_transform()->get_position().z, 3.0f);
    EXPECT_NEAR(placed->get_transform()->get_eulerAngles().y, 90.0f, 1e-3f);
    EXPECT_EQ(original->get_transform()->get_position().z, 0.0f) << "the original stays where it was";
}

namespace
{
// The attribute of class `attribute` among the specs, or null.
System::Object* AttributeOf(std::vector<nabrix::AttributeSpec>& specs, nabrix::Class* attribute)
{
    // Builds the attribute objects from their stored descriptions on each call, then returns the
    // first whose class matches exactly; a derived attribute class does not count.
    std::vector<System::Object*> attributes;
    nabrix::GetCustomAttributes(specs, attributes);
    for (System::Object* found : attributes)
        if (found->klass == attribute)
            return found;
    return nullptr;
}
} // namespace

TEST_F(SceneApiTest, TheApiCarriesItsParameterAttributes)
{
    using DefaultValue = VelmoEngine::Internal::DefaultValueAttribute;
    // One parameter that must carry one attribute. The parameter index counts from 0 and leaves
    // out the object itself, so in the three-parameter SendMessage index 1 is the value and index
    // 2 the options.
    struct Case
    {
        nabrix::Class* klass;
        const char* method;
        int parameters;
        int parameter;
        nabrix::Class* attribute;
        const char* text; // the default value's text, for DefaultValueAttribute
    };
    // Default values are stored as source text, even for numbers and enum members: the delay of
    // Destroy is the text 0.0F, not a float.
    const Case cases[] = {
        {GameObject::StaticClass(), "SendMessage", 3, 1, DefaultValue::StaticClass(), "null"},
        {GameObject::StaticClass(), "SendMessage", 3, 2, DefaultValue::StaticClass(),
         "SendMessageOptions.RequireReceiver"},
        {VelmoEngine::ScriptBehaviour::StaticClass(), "StartCoroutine", 2, 1, DefaultValue::StaticClass(),
         "null"},
        {EngineObject::StaticClass(), "Destroy", 2, 1, DefaultValue::StaticClass(), "0.0F"},
        {EngineObject::StaticClass(), "DestroyImmediate", 2, 1, DefaultValue::StaticClass(), "false"},
        {ManagedTransform::StaticClass(), "Rotate", 3, 2, DefaultValue::StaticClass(), "Space.Self"},
        {VelmoEngine::WWW::StaticClass(), "EscapeURL", 2, 1, DefaultValue::StaticClass(),
         "System.Text.Encoding.UTF8"},
        {GameObject::StaticClass(), "Internal_CreateGameObject", 2, 0,
         VelmoEngine::WritableAttribute::StaticClass(), nullptr},
        {VelmoEngine::ScriptableObject::StaticClass(), "Internal_CreateScriptableObject", 1, 0,
         VelmoEngine::WritableAttribute::StaticClass(), nullptr},
        {EngineObject::StaticClass(), "CompareBaseObjectsInternal", 2, 0,
         VelmoEngine::WritableAttribute::StaticClass(), nullptr},
        {EngineObject::StaticClass(), "CompareBaseObjectsInternal", 2, 1,
         VelmoEngine::WritableAttribute::StaticClass(), nullptr},
        {GameObject::StaticClass(), ".ctor", 2, 1, System::ParamArrayAttribute::StaticClass(), nullptr},
        {VelmoEngine::LayerMask::StaticClass(), "GetMask", 1, 0, System::ParamArrayAttribute::StaticClass(),
         nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.method) + " " + std::to_string(c.parameter));
        nabrix::Method* method = nabrix::FindMethod(c.klass, c.method, c.parameters);
        ASSERT_NE(method, nullptr);
        // Checked before indexing, because the list can be shorter than the parameter count: a
        // method whose parameters carry no attributes has an empty one, as the end of this test
        // shows.
        ASSERT_GT(method->parameterAttributes.size(), (size_t)c.parameter);
        System::Object* found = AttributeOf(method->parameterAttributes[(size_t)c.parameter], c.attribute);
        ASSERT_NE(found, nullptr);
        if (c.text != nullptr)
        {
            // The value comes back as a general object, so it is unwrapped and treated as a
            // string, which holds for the cases with a text in this table.
            EXPECT_EQ(
                Utf8(static_cast<System::String*>(static_cast<DefaultValue*>(found)->get_Value().Get())),
                c.text);
        }
    }
    // The shorter overloads supply the defaults themselves: their parameters carry none.
    nabrix::Method* shorter = nabrix::FindMethod(EngineObject::StaticClass(), "Destroy", 1);
    EXPECT_TRUE(shorter->parameterAttributes.empty());
}

// Compares each attribute class with its expected usage, whether declared on the class itself or
// taken from a base class.
TEST_F(SceneApiTest, EachAttributeClassStatesWhereItMayBeUsed)
{
    // These are the values of .NET's AttributeTargets, one bit for each kind of target, so they
    // can be combined with a bitwise or. kAll has all fifteen bits set, 32768 - 1.
    constexpr int32_t kAll = 32767, kClass = 4, kStruct = 8, kConstructor = 32, kMethod = 64, kProperty = 128,
                      kField = 256, kInterface = 1024, kParameter = 2048, kGenericParameter = 16384,
                      kAssembly = 1;
    // The expected usage of one attribute class; declared tells whether it must come from that
    // class or from further up the chain.
    struct Case
    {
        nabrix::Class* klass;
        int32_t targets;
        bool allowMultiple;
        bool inherited;
        bool declared; // false: System.Attribute's default
    };
    using namespace VelmoEngine;
    const Case cases[] = {
        {SerializeField::StaticClass(), kAll, false, true, false},
        {HideInInspector::StaticClass(), kAll, false, true, false},
        {Serialization::FormerlySerializedAsAttribute::StaticClass(), kField, true, false, true},
        {RequireComponent::StaticClass(), kClass, true, true, true},
        {DisallowMultipleComponent::StaticClass(), kClass, false, false, true},
        {AddComponentMenu::StaticClass(), kAll, false, true, false},
        {SelectionBaseAttribute::StaticClass(), kClass, false, true, true},
        {PropertyAttribute::StaticClass(), kField, false, true, true},
        {TooltipAttribute::StaticClass(), kField, false, true, true},
        {SpaceAttribute::StaticClass(), kField, true, true, true},
        {RangeAttribute::StaticClass(), kField, false, true, true},
        {TextAreaAttribute::StaticClass(), kField, false, true, true},
        {Internal::DefaultValueAttribute::StaticClass(), kParameter | kGenericParameter, false, true, true},
        {Internal::ExcludeFromDocsAttribute::StaticClass(), kMethod, false, true, true},
        {VelmoEngineInternal::TypeInferenceRuleAttribute::StaticClass(), kMethod, false, true, true},
        {WritableAttribute::StaticClass(), kParameter, false, true, true},
        {NotRenamedAttribute::StaticClass(),
         kClass | kStruct | kConstructor | kMethod | kProperty | kField | kInterface, false, true, true},
        {NotConvertedAttribute::StaticClass(), kClass | kProperty, false, true, true},
        {AssemblyIsEditorAssembly::StaticClass(), kAssembly, false, true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.klass->name);
        const nabrix::Class* declarer = c.klass;
        // Walks up to the nearest class that states its usage. SerializeField states none, so the
        // walk goes on to a base class, while TooltipAttribute stops at itself.
        while (declarer != nullptr && !declarer->usageDeclared)
            declarer = declarer->parent;
        ASSERT_NE(declarer, nullptr);
        // Also catches a class that states the same usage as its base where it should only inherit
        // it, a difference the values alone would not show.
        EXPECT_EQ(declarer == c.klass, c.declared);
        EXPECT_EQ(declarer->usageTargets, c.targets);
        EXPECT_EQ(declarer->usageAllowMultiple, c.allowMultiple);
        EXPECT_EQ(declarer->usageInherited, c.inherited);
        // The usage is kept both in the class fields and as an attribute object for reflection;
        // the object must be on the class exactly when the class declares the usage itself.
        EXPECT_EQ(AttributeOf(c.klass->attributes, System::AttributeUsageAttribute::StaticClass()) != nullptr,
                  c.declared);
    }
    // NotRenamedAttribute is itself marked with another attribute of this group.
    EXPECT_NE(
        AttributeOf(NotRenamedAttribute::StaticClass()->attributes, NotConvertedAttribute::StaticClass()),
        nullptr);
}

TEST_F(SceneApiTest, StoredEventArgumentsKeepTheirFormerFieldNames)
{
    using Former = VelmoEngine::Serialization::FormerlySerializedAsAttribute;
    // Pairs each field with the name it was once stored under. Data saved with the old name is
    // matched through this attribute, so a changed text here would lose stored arguments. A null
    // means that the field must have no former name.
    const std::pair<const char*, const char*> cases[] = {
        {"m_ObjectArgument", "objectArgument"},
        {"m_ObjectArgumentAssemblyTypeName", "objectArgumentAssemblyTypeName"},
        {"m_IntArgument", "intArgument"},
        {"m_FloatArgument", "floatArgument"},
        {"m_StringArgument", "stringArgument"},
        {"m_BoolArgument", nullptr},
    };
    for (const auto& [field, former] : cases)
    {
        SCOPED_TRACE(field);
        nabrix::Field* f = nabrix::FindField(VelmoEngine::Events::ArgumentCache::StaticClass(), field);
        ASSERT_NE(f, nullptr);
        System::Object* found = AttributeOf(f->attributes, Former::StaticClass());
        // The bool field is the counter-case: finding an attribute on it would be wrong, and the
        // checks below would then have nothing to read.
        if (former == nullptr)
        {
            EXPECT_EQ(found, nullptr);
            continue;
        }
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(Utf8(static_cast<Former*>(found)->m_oldName), former);
        // The renamed fields must also be marked for serialization.
        EXPECT_NE(AttributeOf(f->attributes, VelmoEngine::SerializeField::StaticClass()), nullptr);
    }
}
} // namespace SceneApiTests

// The unity group's next file may name its own game.
#undef GAME_
