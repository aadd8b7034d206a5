// A script written only against the managed scene API (GameObject,
// Component, Transform, Object), run through the real player loop: it builds
// a hierarchy, finds objects by tag, name and type, adds and removes
// components, reparents, enumerates children, sends messages and destroys
// objects, writing what it sees into one text the test compares.
#include <string>

#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/Resources.h"
#include "Managed/VelmoEngine/ScriptBehaviour.h"
#include "Managed/VelmoEngine/Transform.h"
#include "Platform/Nabrix/Coroutine.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/TagManager.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Tests/Support/ScriptTestFixture.h"

namespace SceneApiScripts
{
using EngineObject = VelmoEngine::Object;
using VelmoEngine::GameObject;
using VelmoEngine::Transform;
using VelmoEngine::Vector3;

// Filled by the coroutine and read by the test after the frames have run. It is a global that
// outlasts each test, so SetUp has to empty it.
std::string g_Seen;

// Appends one entry, with a single space before every entry but the first, so two calls give "a=1
// b=2". The test compares the whole text, which makes the order of the calls part of the
// expectation.
void See(const std::string& what)
{
    g_Seen += (g_Seen.empty() ? "" : " ") + what;
}

System::String* Text(const char* text)
{
    return nabrix::StringNewUtf8(text);
}

// Tests the object with the engine's own conversion before asking its name, so a null or destroyed
// object reads "null".
std::string Name(EngineObject* object)
{
    return EngineObject::op_Implicit(object) ? ScriptingStringToUtf8(object->get_name()) : "null";
}

std::string Yes(bool value)
{
    return value ? "yes" : "no";
}

// Adds up the amounts it is sent, so the total shows both how many messages arrived and which
// ones.
struct Receiver : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(Receiver);
    int32_t hits;
    void Hit(int32_t amount) { hits += amount; }
};

struct SceneBuilder : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(SceneBuilder);
    void Start() { StartCoroutine(Run()); }
    nabrix::Enumerator Run();
};

NABRIX_DEFINE_CLASS(Receiver, VelmoEngine::ScriptBehaviour, "Game", "", "SceneApiReceiver")
{
    b.Field<&Receiver::hits>("hits");
    // SendMessage names its target by this string, so it must match the text passed in Run.
    b.Method<&Receiver::Hit>("Hit");
}

NABRIX_DEFINE_CLASS(SceneBuilder, VelmoEngine::ScriptBehaviour, "Game", "", "SceneApiBuilder")
{
    b.Method<&SceneBuilder::Start>("Start");
    b.Method<&SceneBuilder::Run>("Run");
}

// Runs in two parts around one yield. Destroy only takes effect after the first part, so the same
// pointers are tested on both sides of the yield.
nabrix::Enumerator SceneBuilder::Run()
{
    // A hierarchy: Root with ChildA (made with a Receiver) and ChildB, which
    // holds Grand.
    auto* withReceiver = nabrix::ArrayOf<System::Type*>::New(1);
    (*withReceiver)[0] = VelmoEngine::TypeOf<Receiver>();
    GameObject* root = nabrix::New<GameObject>(Text("Root"));
    GameObject* childA = nabrix::New<GameObject>(Text("ChildA"), withReceiver);
    GameObject* childB = nabrix::New<GameObject>(Text("ChildB"));
    GameObject* grand = nabrix::New<GameObject>(Text("Grand"));

    // Root moves before the children attach, as only then do the two SetParent forms differ:
    // ChildA stays at world 0 and gets local 0 - 10 = -10, ChildB keeps local 0 and lands at world
    // 10.
    root->get_transform()->set_position(Vector3{10.0f, 0.0f, 0.0f});
    childA->get_transform()->SetParent(root->get_transform());        // keeps its world position
    childB->get_transform()->SetParent(root->get_transform(), false); // keeps its local position
    grand->get_transform()->set_parent(childB->get_transform());
    // The cast to int drops the decimals to_string would print for a float.
    See("A.local=" + std::to_string((int)childA->get_transform()->get_localPosition().x));
    See("B.world=" + std::to_string((int)childB->get_transform()->get_position().x));

    std::string children;
    // Yields direct children only, in the order they were attached; Grand, one level deeper, is
    // not listed.
    System::Collections::IEnumerator* it = root->get_transform()->GetEnumerator();
    while (it->MoveNext())
        children += Name(nabrix::Cast<Transform>(it->get_Current())) + ",";
    See("children=" + children);

    // By name, tag and type.
    See("find=" + Name(GameObject::Find(Text("Root/ChildB/Grand"))));
    nabrix::ArrayOf<GameObject*>* players = GameObject::FindGameObjectsWithTag(Text("Player"));
    See("players=" + std::to_string(players->Length()) + ":" + Name((*players)[0]) + ":" +
        Yes((*players)[0]->CompareTag(Text("Player"))));
    // Must come before the AddComponent calls below: ChildA's Receiver is still the only one, so
    // the answer is unambiguous.
    See("ofType=" + Name(EngineObject::FindObjectOfType<Receiver>()));

    // Components by type and by generic access.
    grand->AddComponent(VelmoEngine::TypeOf<Receiver>());
    Receiver* onB = childB->AddComponent<Receiver>();
    // Three Receivers: ChildA's, Grand's and ChildB's. The scene-wide count below is also 3, since
    // none exists outside Root.
    See("inChildren=" + std::to_string(root->GetComponentsInChildren<Receiver>()->Length()));
    See("firstInChildren=" + Name(root->GetComponentInChildren<Receiver>()->get_gameObject()));
    See("all=" + std::to_string(EngineObject::FindObjectsOfType<Receiver>()->Length()));
    EngineObject::Destroy(onB);
    EngineObject::DestroyImmediate(grand->GetComponent(VelmoEngine::TypeOf<Receiver>()));
    See("removedNow=" + Yes(EngineObject::op_Equality(grand->GetComponent<Receiver>(), nullptr)));
    // The Receiver on ChildB is still there, because Destroy waits, while DestroyImmediate has
    // already removed Grand's.
    See("removedLater=" + Yes(EngineObject::op_Equality(onB, nullptr)));

    // A message to one game object, then to every child of Root.
    childA->SendMessage(Text("Hit"), nabrix::BoxResult(int32_t(2)),
                        VelmoEngine::SendMessageOptions::RequireReceiver);
    System::Collections::IEnumerator* each = root->get_transform()->GetEnumerator();
    while (each->MoveNext())
        nabrix::Cast<Transform>(each->get_Current())
            ->get_gameObject()
            ->SendMessage(Text("Hit"), nabrix::BoxResult(int32_t(1)),
                          VelmoEngine::SendMessageOptions::DontRequireReceiver);
    // 2 from the direct message plus 1 from the loop makes 3.
    See("hits=" + std::to_string(childA->GetComponent<Receiver>()->hits));

    EngineObject::Destroy(childA);
    See("aliveAfterDestroy=" + Yes(EngineObject::op_Implicit(childA)));
    co_yield nullptr;

    // The pointer itself was never cleared; op_Equality is what makes a destroyed object equal
    // null.
    See("childAGone=" + Yes(EngineObject::op_Equality(childA, nullptr)));
    See("onBGone=" + Yes(EngineObject::op_Equality(onB, nullptr)));
    See("rootChildren=" + std::to_string(root->get_transform()->get_childCount()));
    EngineObject::DestroyImmediate(root);
    See("rootGone=" + Yes(EngineObject::op_Equality(root, nullptr)));
    // Grand goes with Root at once, two levels down and without another yield.
    See("grandGone=" + Yes(EngineObject::op_Equality(grand, nullptr)));
}
} // namespace SceneApiScripts

namespace
{
class SceneApiFrameLoopTest : public ScriptTestFixture
{
protected:
    void SetUp() override
    {
        ScriptTestFixture::SetUp();
        // The test looks up "Player" by name, so the default tags must be registered first.
        TagManager::RegisterDefaultTagsAndLayers();
        SceneApiScripts::g_Seen.clear();
    }
};
} // namespace

TEST_F(SceneApiFrameLoopTest, AScriptBuildsFindsChangesAndDestroysAHierarchy)
{
    Velmo::GameObject* sentry = MakeGameObject("Sentry");
    sentry->SetTag((uint16_t)TagManager::StringToTag("Player"));
    sentry->UpdateActiveListMembership();
    AddScript<SceneApiScripts::SceneBuilder>(*MakeGameObject("Builder"));

    // Start and the first part of Run take the first frame, the rest follows in the second.
    RunFrames(3);
    EXPECT_EQ(SceneApiScripts::g_Seen,
              "A.local=-10 B.world=10 children=ChildA,ChildB, find=Grand players=1:Sentry:yes "
              "ofType=ChildA inChildren=3 firstInChildren=ChildA all=3 removedNow=yes removedLater=no "
              "hits=3 aliveAfterDestroy=yes childAGone=yes onBGone=yes rootChildren=1 rootGone=yes "
              "grandGone=yes");
}
