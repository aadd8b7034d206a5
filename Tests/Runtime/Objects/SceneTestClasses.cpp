/*
 * Builds and clears the small world that scene tests run in, and turns what happens to probe
 * components into lines of text. SetUp registers the classes, then the message handlers, then
 * builds the message table, in an order the later steps depend on. From then on probe callbacks
 * and handled messages append to g_SceneEvents, which tests empty through TakeEvents. TearDown
 * deletes the objects while their classes are still registered and only then cleans up the
 * registry.
 */
#include "Tests/Runtime/Objects/SceneTestClasses.h"

#include "Runtime/Core/StringHelpers.h"
#include "Runtime/Objects/ComponentRequirement.h"
#include "Tests/Support/TestGameObjects.h"

using Velmo::Component;
using Velmo::GameObject;

std::vector<std::string> g_SceneEvents;
// Both hooks are static and so shared by all probes; they outlive a test unless they are reset,
// which TearDown does.
std::function<void(TestProbe&, int)> TestProbe::s_OnDeactivate;
std::function<void(TestProbe&)> TestProbe::s_OnBeforeDestroy;

namespace standin
{
// Stand-ins named like the engine classes of the component rules.
#define VELMO_TEST_CLASS(Name, ID, Base)                                                                     \
    class Name : public Base                                                                                 \
    {                                                                                                        \
        VELMO_DECLARE_OBJECT(Name, ID, Base)                                                                 \
    public:                                                                                                  \
        Name(MemoryLabel label, ObjectCreationMode mode) : Base(label, mode) {}                              \
    };
#define VELMO_TEST_ABSTRACT_CLASS(Name, ID, Base)                                                            \
    class Name : public Base                                                                                 \
    {                                                                                                        \
        VELMO_DECLARE_ABSTRACT_OBJECT(Name, ID, Base)                                                        \
    public:                                                                                                  \
        Name(MemoryLabel label, ObjectCreationMode mode) : Base(label, mode) {}                              \
    };

// The macros expand to full class definitions, so a base has to stand above the classes derived
// from it, as Renderer does above MeshRenderer. The namespace keeps these names apart from global
// ones.
VELMO_TEST_CLASS(Camera, 20, Component)
VELMO_TEST_CLASS(GUILayer, 92, Component)
VELMO_TEST_CLASS(MeshFilter, 33, Component)
VELMO_TEST_ABSTRACT_CLASS(Renderer, 25, Component)
VELMO_TEST_CLASS(MeshRenderer, 23, Renderer)
VELMO_TEST_CLASS(SpriteRenderer, 212, Renderer)
VELMO_TEST_ABSTRACT_CLASS(Collider, 56, Component)
VELMO_TEST_CLASS(BoxCollider, 65, Collider)
VELMO_TEST_ABSTRACT_CLASS(Collider2D, 53, Component)
VELMO_TEST_CLASS(BoxCollider2D, 61, Collider2D)
VELMO_TEST_CLASS(Rigidbody, 54, Component)
VELMO_TEST_CLASS(Rigidbody2D, 50, Component)
VELMO_TEST_ABSTRACT_CLASS(AudioBehaviour, 180, Component)
VELMO_TEST_CLASS(AudioListener, 81, AudioBehaviour)
VELMO_TEST_CLASS(AudioSource, 82, AudioBehaviour)
VELMO_TEST_CLASS(AudioLowPassFilter, 169, Component)
VELMO_TEST_CLASS(Canvas, 223, Component)
VELMO_TEST_CLASS(Texture2D, 28, EditorExtension)
} // namespace standin

namespace
{

// With what "Awake", an object named "root" and value "4" the text is "Awake:root:4"; an empty
// value leaves out the last colon as well.
void Record(const std::string& what, const Object& object, const std::string& value = std::string())
{
    std::string text = what + ":" + object.GetName();
    if (!value.empty())
        text += ":" + value;
    g_SceneEvents.push_back(text);
}

// N picks the event's name at compile time, so each message gets its own handler function and
// messageID is not needed. N must stay within the six entries of kNames.
template <int N> void RecordMessage(Object* receiver, int messageID, MessageData& data)
{
    static const char* const kNames[] = {"TC", "TPC", "BTPC", "TCC", "Add", "Layers"};
    std::string value;
    // The type is checked before the data is read as that type: an int becomes its digits, a
    // component its class name, and a message with other data or none is recorded without a value.
    if (data.type == kMessageParameterInt)
        value = std::to_string(data.GetData<int>());
    else if (data.type == Component::kClassID)
        value = data.GetData<Component*>()->GetClassName();
    (void)messageID;
    Record(kNames[N], *receiver, value);
}

// The template number must match the order of kNames: 3 writes "TCC" for
// kOnTransformChildrenChanged, for example. The last argument states the parameter type, which
// RecordMessage tests again at run time.
void InstallProbeHandlers()
{
    InstallMessageHandler(TestProbe::kClassID, kOnTransformChanged, &RecordMessage<0>, kMessageParameterInt);
    InstallMessageHandler(TestProbe::kClassID, kOnTransformParentChanged, &RecordMessage<1>, 0);
    InstallMessageHandler(TestProbe::kClassID, kOnBeforeTransformParentChanged, &RecordMessage<2>, 0);
    InstallMessageHandler(TestProbe::kClassID, kOnTransformChildrenChanged, &RecordMessage<3>, 0);
    InstallMessageHandler(TestProbe::kClassID, kOnDidAddComponent, &RecordMessage<4>, Component::kClassID);
    InstallMessageHandler(TestProbe::kClassID, kOnLayersChanged, &RecordMessage<5>, 0);
}
} // namespace

// Writes the tag alone, where the other events ask for GetName, so the text does not depend on the
// game object while the probe is being deleted.
TestProbe::~TestProbe()
{
    g_SceneEvents.push_back("Deleted:probe" + m_Tag);
}

void TestProbe::AwakeAfterLoad(int mode)
{
    Super::AwakeAfterLoad(mode);
    Record("Awake" + m_Tag, *this, std::to_string(mode));
}

// Records before running the hook, so this event comes ahead of any that the hook itself causes.
// The hook is tested first because calling an empty std::function throws.
void TestProbe::Deactivate(int operation)
{
    Record("Deactivate" + m_Tag, *this, std::to_string(operation));
    if (s_OnDeactivate)
        s_OnDeactivate(*this, operation);
}

void TestProbe::BeforeDestroy()
{
    Record("BeforeDestroy" + m_Tag, *this);
    if (s_OnBeforeDestroy)
        s_OnBeforeDestroy(*this);
}

void TestProbe::MessageInterestChanged(int mask)
{
    Record("Interest", *this, std::to_string(mask));
}

TestSilentProbe::~TestSilentProbe()
{
    g_SceneEvents.push_back("Deleted:silent");
}

void SceneTest::SetUp()
{
    // Clears whatever registry an earlier test left, since the class registry is global and the
    // classes below are registered anew.
    Object::CleanupAllClasses();
    Object::StaticInitialize();
    ClearComponentRequirementTables();
    Object::PreRegister();
    EditorExtension::PreRegister();
    // Unlike the plain calls around it, this one passes class-wide set-up and clean-up functions;
    // TestProbe likewise passes the function that installs its handlers.
    GameObject::PreRegister(&GameObject::InitializeClass, nullptr, &GameObject::CleanupClass);
    Component::PreRegister();
    Transform::PreRegister();
    standin::RectTransform::PreRegister();
    TestProbe::PreRegister(&InstallProbeHandlers);
    TestSilentProbe::PreRegister();
    standin::Camera::PreRegister();
    standin::GUILayer::PreRegister();
    standin::MeshFilter::PreRegister();
    standin::Renderer::PreRegister();
    standin::MeshRenderer::PreRegister();
    standin::SpriteRenderer::PreRegister();
    standin::Collider::PreRegister();
    standin::BoxCollider::PreRegister();
    standin::Collider2D::PreRegister();
    standin::BoxCollider2D::PreRegister();
    standin::Rigidbody::PreRegister();
    standin::Rigidbody2D::PreRegister();
    standin::AudioBehaviour::PreRegister();
    standin::AudioListener::PreRegister();
    standin::AudioSource::PreRegister();
    standin::AudioLowPassFilter::PreRegister();
    standin::Canvas::PreRegister();
    standin::Texture2D::PreRegister();
    // The last chance for a derived fixture to add classes, because the next call registers
    // everything pre-registered so far.
    PreRegisterMoreClasses();
    Object::RegisterAllClasses();
    // The message registry has to exist before InitializeAllClasses, where class set-up functions
    // such as InstallProbeHandlers add to it, and the table is built once the handlers are in.
    CreateMessageRegistry();
    Object::InitializeAllClasses();
    BuildMessageTable();
    g_SceneEvents.clear();
}

void SceneTest::TearDown()
{
    // Hooks go first: a test's hook may refer to local variables that no longer exist, and the
    // deletions below could otherwise still run it.
    TestProbe::s_OnDeactivate = nullptr;
    TestProbe::s_OnBeforeDestroy = nullptr;
    std::vector<Object*> objects;
    Object::FindObjectsOfType(kClassIDObject, &objects);
    for (Object* object : objects)
        Object::Delete(object);
    Object::CleanupAllClasses();
    ClearComponentRequirementTables();
    // Comes after the deletions because probe destructors add "Deleted:" events, which would
    // otherwise remain in the global list.
    g_SceneEvents.clear();
}

GameObject* SceneTest::MakeGameObject(const char* name, bool active)
{
    return MakeTestGameObject(name, active);
}

// A null father leaves the new transform as a root. An inactive object is linked in the same way
// as an active one.
Transform* SceneTest::MakeTransform(const char* name, Transform* father, bool active)
{
    GameObject* go = MakeGameObject(name, active);
    Transform* transform = go->GetTransform();
    if (father != nullptr)
        transform->SetParent(father, kLocalPositionStays);
    return transform;
}

Component* SceneTest::Add(GameObject& go, int32_t classID)
{
    return AddComponentUnchecked(go, classID, nullptr, nullptr);
}

TestProbe* SceneTest::AddProbe(GameObject& go, const char* tag)
{
    TestProbe* probe = static_cast<TestProbe*>(Add(go, TestProbe::kClassID));
    // The tag is set only after Add returns, so events recorded while the component is being added
    // carry an empty tag.
    probe->m_Tag = tag;
    return probe;
}

// Swapping with an empty vector hands the events over and empties the global list in one step, so
// a second call straight after returns nothing.
std::vector<std::string> SceneTest::TakeEvents()
{
    std::vector<std::string> events;
    events.swap(g_SceneEvents);
    return events;
}
