// The change walk: every transform below a changed one hears the change once,
// in depth-first sibling order, with the messages a recursive send gives,
// for random hierarchies (deep ones too), pending changes found below quiet
// levels, inactive objects, receivers that destroy, move or send while the
// walk runs, and the receivers of one object in the order of its components
// (components added, destroyed or switched on or off during the send, sends
// from inside a receiver, more components than a word has bits, scripts).
#include "Runtime/Objects/GameObjectUtility.h"
#include "Tests/Runtime/Objects/SceneTestClasses.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

using Velmo::GameObject;

namespace
{
// Runs a hook from its "OnTransformChanged" handler (after the probe of its
// game object, when the probe was added first).
class WalkHook : public Velmo::Component
{
    VELMO_DECLARE_OBJECT(WalkHook, 205, Velmo::Component)
public:
    WalkHook(MemoryLabel label, ObjectCreationMode mode) : Velmo::Component(label, mode) {}
    std::function<void(int)> m_OnChanged;
};

void RunWalkHook(Object* receiver, int, MessageData& data)
{
    WalkHook* hook = static_cast<WalkHook*>(receiver);
    if (hook->m_OnChanged)
    {
        // Once: the hook may change what the next message would do.
        std::function<void(int)> run;
        run.swap(hook->m_OnChanged);
        run(data.GetData<int>());
    }
}

void InstallWalkHook()
{
    InstallMessageHandler(WalkHook::kClassID, kOnTransformChanged, &RunWalkHook, kMessageParameterInt);
}

// Stands for a script behaviour: its class has no handler of its own, only
// the default one, which hears the messages sent to scripts.
class WalkScript : public Velmo::Component
{
    VELMO_DECLARE_OBJECT(WalkScript, 206, Velmo::Component)
public:
    WalkScript(MemoryLabel label, ObjectCreationMode mode) : Velmo::Component(label, mode) {}
};

void RecordScriptMessage(Object* receiver, int messageID, MessageData&)
{
    g_SceneEvents.push_back("Script:" + std::string(receiver->GetName()) + ":" +
                            GetMessageRegistry()->GetMessageName(messageID));
}

bool ScriptHandlesEverything(Object*, int, MessageData&)
{
    return true;
}

void InstallWalkScript()
{
    InstallDefaultMessageHandler(WalkScript::kClassID, &RecordScriptMessage, &ScriptHandlesEverything);
}

// A recursive send as the notification is defined, over the hierarchy as
// it stands (nothing in it changes during the send).
struct WalkModel
{
    std::map<Transform*, bool> probed;
    std::map<Transform*, int> pending;
    std::vector<std::string> events;

    void Send(Transform* t, int mask)
    {
        const int m = mask | pending[t];
        pending[t] = 0;
        if (probed[t])
        {
            events.push_back("TC:" + std::string(t->GetName()) + ":" + std::to_string(m));
            if (m & (kParentChanged | kSiblingOrderChanged))
                events.push_back("TPC:" + std::string(t->GetName()));
        }
        for (int i = 0; i < t->GetChildrenCount(); ++i)
            Send(t->GetChild(i), m | kPositionChanged);
    }

    void SendPending(Transform* t)
    {
        if (pending[t] != 0)
        {
            Send(t, 0);
            return;
        }
        for (int i = 0; i < t->GetChildrenCount(); ++i)
            SendPending(t->GetChild(i));
    }
};

std::vector<std::string> Repeated(std::vector<std::string> before, const std::string& repeated, int count,
                                  const std::vector<std::string>& after)
{
    before.insert(before.end(), (size_t)count, repeated);
    before.insert(before.end(), after.begin(), after.end());
    return before;
}

void CollectSubtree(Transform* t, std::vector<Transform*>& out)
{
    out.push_back(t);
    for (int i = 0; i < t->GetChildrenCount(); ++i)
        CollectSubtree(t->GetChild(i), out);
}

class TransformChangeWalkTest : public SceneTest
{
protected:
    void PreRegisterMoreClasses() override
    {
        WalkHook::PreRegister(&InstallWalkHook);
        WalkScript::PreRegister(&InstallWalkScript);
    }

    WalkHook* AddHook(GameObject& go, std::function<void(int)> onChanged)
    {
        WalkHook* hook = static_cast<WalkHook*>(Add(go, WalkHook::kClassID));
        hook->m_OnChanged = std::move(onChanged);
        return hook;
    }

    // root with children a (with a1, a2), b (with b1) and c, all probed.
    void MakeSmallTree()
    {
        root = MakeTransform("root");
        a = MakeTransform("a", root);
        a1 = MakeTransform("a1", a);
        a2 = MakeTransform("a2", a);
        b = MakeTransform("b", root);
        b1 = MakeTransform("b1", b);
        c = MakeTransform("c", root);
        for (Transform* t : {root, a, a1, a2, b, b1, c})
            AddProbe(t->GetGameObject());
        root->SendPendingTransformChanged();
        TakeEvents();
    }

    Transform *root = nullptr, *a = nullptr, *a1 = nullptr, *a2 = nullptr, *b = nullptr, *b1 = nullptr,
              *c = nullptr, *c1 = nullptr;
    TestProbe* m_Later = nullptr;
};

TEST_F(TransformChangeWalkTest, RandomHierarchiesHearWhatARecursiveSendGives)
{
    enum Operation
    {
        kSendFromANode,
        kSendPendingFromTheRoot,
        kSendPendingFromANode,
    };
    const int masks[] = {kPositionChanged,
                         kRotationChanged,
                         kScaleChanged,
                         kPositionRotationScaleChanged,
                         kParentChanged,
                         kSiblingOrderChanged,
                         kPositionRotationScaleChanged | kParentChanged};
    for (unsigned seed = 1; seed <= 24; ++seed)
    {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 random(seed);
        auto below = [&](int n) { return (int)(random() % (unsigned)n); };
        // Some hierarchies are deeper than a walk keeps in place.
        const bool deep = seed % 4 == 0;
        const int count = deep ? 160 : 40 + below(40);
        std::vector<Transform*> nodes;
        WalkModel model;
        nodes.push_back(MakeTransform("n0"));
        for (int i = 1; i < count; ++i)
        {
            // Deep: mostly the newest node as father, a long chain with side
            // branches; otherwise any earlier node.
            Transform* father = deep && below(8) != 0 ? nodes.back() : nodes[(size_t)below(i)];
            nodes.push_back(MakeTransform(("n" + std::to_string(i)).c_str(), father, below(5) != 0));
        }
        for (Transform* t : nodes)
        {
            model.probed[t] = below(2) == 0;
            if (model.probed[t])
                AddProbe(t->GetGameObject());
        }
        nodes[0]->SendPendingTransformChanged();
        TakeEvents();

        for (int step = 0; step < 6; ++step)
        {
            for (Transform* t : nodes)
            {
                model.pending[t] = below(6) == 0 ? masks[below(4)] : 0;
                t->AddPendingChanges(model.pending[t]);
            }
            Matrix4x4f matrix;
            for (Transform* t : nodes)
                t->GetCachedMatrixAndScaleClass(matrix);

            const Operation operation = Operation(below(3));
            Transform* from = operation == kSendPendingFromTheRoot ? nodes[0] : nodes[(size_t)below(count)];
            if (operation == kSendFromANode)
            {
                const int mask = masks[below(7)];
                model.Send(from, mask);
                from->SendTransformChanged(mask);
            }
            else
            {
                model.SendPending(from);
                from->SendPendingTransformChanged();
            }
            ASSERT_EQ(TakeEvents(), model.events) << "operation " << operation << " from " << from->GetName();
            model.events.clear();
            std::vector<Transform*> reached;
            CollectSubtree(from, reached);
            for (Transform* t : reached)
            {
                EXPECT_EQ(t->GetPendingChangeMask(), model.pending[t]) << t->GetName();
                if (operation == kSendFromANode)
                {
                    EXPECT_FALSE(t->IsCacheValid()) << t->GetName();
                }
            }
            // What stays pending is sent before the next step.
            nodes[0]->SendTransformChanged(0);
            TakeEvents();
        }
        DestroyObjectWithChecks(&nodes[0]->GetGameObject());
        TakeEvents();
    }
}

TEST_F(TransformChangeWalkTest, ReceiversThatChangeTheHierarchyDuringTheWalk)
{
    struct Case
    {
        const char* name;
        std::function<void()> arrange;
        std::vector<std::string> expected;
        // Only the change messages are compared.
        bool changesOnly;
    } cases[] = {
        {"a later sibling destroyed: its subtree is not walked",
         [this]
         { AddHook(a->GetGameObject(), [this](int) { DestroyObjectWithChecks(&b->GetGameObject()); }); },
         {"TC:root:1", "TC:a:1", "Deactivate:b1:3", "Deactivate:b:3", "BeforeDestroy:b", "BeforeDestroy:b1",
          "BTPC:b", "BTPC:b1", "TC:b:32", "TPC:b", "TC:b1:33", "TPC:b1", "TCC:root", "Deleted:probe",
          "Deleted:probe", "TC:a1:1", "TC:a2:1", "TC:c:1"},
         false},
        {"a send started by a receiver walks on its own; the first walk then goes on",
         [this]
         { AddHook(a->GetGameObject(), [this](int) { root->SendTransformChanged(kRotationChanged); }); },
         {"TC:root:1", "TC:a:1", "TC:root:2", "TC:a:3", "TC:a1:3", "TC:a2:3", "TC:b:3", "TC:b1:3", "TC:c:3",
          "TC:a1:1", "TC:a2:1", "TC:b:1", "TC:b1:1", "TC:c:1"},
         false},
        {"a child moved under a later sibling is heard once; the sibling that took its slot is passed over",
         [this]
         {
             AddHook(a1->GetGameObject(),
                     [this](int) { a1->SetParent(c, kLocalPositionStays | kDisableTransformMessage); });
         },
         {"TC:root:1", "TC:a:1", "TC:a1:1", "TC:b:1", "TC:b1:1", "TC:c:1"},
         false},
        {"a visited child moved to the front: its own send runs inside, the walk goes on after its old slot",
         [this] { AddHook(b->GetGameObject(), [this](int) { b->SetAsFirstSibling(); }); },
         {"TC:root:1", "TC:a:1", "TC:a1:1", "TC:a2:1", "TC:b:1", "TC:b:128", "TPC:b", "TC:b1:129", "TPC:b1",
          "TC:b1:1", "TC:c:1"},
         false},
        {"a child added under a level still to come is heard there",
         [this]
         {
             AddHook(a->GetGameObject(),
                     [this](int)
                     {
                         c1 = MakeTransform("c1", c);
                         AddProbe(c1->GetGameObject());
                     });
         },
         {"TC:root:1", "TC:a:1", "TC:a1:1", "TC:a2:1", "TC:b:1", "TC:b1:1", "TC:c:1", "TC:c1:1"},
         true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        MakeSmallTree();
        c.arrange();
        TakeEvents();
        root->SetLocalPosition(Vector3f(1.0f, 0.0f, 0.0f));
        std::vector<std::string> events = TakeEvents();
        if (c.changesOnly)
            events.erase(std::remove_if(events.begin(), events.end(),
                                        [](const std::string& e)
                                        { return e.rfind("TC:", 0) != 0 && e.rfind("TPC:", 0) != 0; }),
                         events.end());
        EXPECT_EQ(events, c.expected);
        DestroyObjectWithChecks(&root->GetGameObject());
        TakeEvents();
    }
}

TEST_F(TransformChangeWalkTest, PendingChangesBelowQuietLevelsAreSentInOneOrderedPass)
{
    MakeSmallTree();
    // a quiet, a1 and b pending: a1's subtree is a1 alone, b's is b and b1;
    // c hears nothing.
    a1->AddPendingChanges(kRotationChanged);
    b->AddPendingChanges(kScaleChanged);
    b1->AddPendingChanges(kRotationChanged);
    root->SendPendingTransformChanged();
    EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"TC:a1:2", "TC:b:8", "TC:b1:11"}));
    for (Transform* t : {root, a, a1, a2, b, b1, c})
        EXPECT_EQ(t->GetPendingChangeMask(), 0) << t->GetName();
    root->SendPendingTransformChanged();
    EXPECT_TRUE(TakeEvents().empty()) << "nothing is sent twice";
}
TEST_F(TransformChangeWalkTest, ReceiversOfOneObjectHearTheWalkInComponentOrder)
{
    const int changed = kOnTransformChanged.GetMessageID();
    struct Case
    {
        const char* name;
        std::function<void()> arrange;
        // What sends; the root's move when empty.
        std::function<void()> act;
        std::vector<std::string> expected;
    } cases[] = {
        {"a leaf given a child by its own receiver: the child is heard next",
         [this]
         {
             AddHook(a1->GetGameObject(),
                     [this](int)
                     {
                         c1 = MakeTransform("a1x", a1);
                         AddProbe(c1->GetGameObject());
                     });
         },
         nullptr,
         {"TC:root:1", "TC:a:1", "TC:a1:1", "TC:a1x:1", "TC:a2:1", "TC:b:1", "TC:b1:1", "TC:c:1"}},
        {"a component a receiver adds hears the same send after it",
         [this] { AddHook(a->GetGameObject(), [this](int) { AddProbe(a->GetGameObject()); }); },
         nullptr,
         {"TC:root:1", "TC:a:1", "TC:a:1", "TC:a1:1", "TC:a2:1", "TC:b:1", "TC:b1:1", "TC:c:1"}},
        {"a later receiver that a receiver destroys is not heard",
         [this]
         {
             AddHook(a->GetGameObject(), [this](int) { DestroyObjectWithChecks(m_Later); });
             m_Later = AddProbe(a->GetGameObject(), "later");
         },
         nullptr,
         {"TC:root:1", "TC:a:1", "TC:a1:1", "TC:a2:1", "TC:b:1", "TC:b1:1", "TC:c:1"}},
        {"a receiver that switches its class's bit off: no later receiver of the class hears it",
         [this, changed]
         {
             AddHook(a->GetGameObject(),
                     [changed](int) { GetMessageRegistry()->SetEntry(TestProbe::kClassID, changed, false); });
             AddProbe(a->GetGameObject());
         },
         nullptr,
         {"TC:root:1", "TC:a:1"}},
        {"a receiver that switches on a bit no component of the object had: later components of the class "
         "hear the send",
         [this, changed]
         {
             AddHook(a->GetGameObject(),
                     [changed](int) { GetMessageRegistry()->SetEntry(WalkScript::kClassID, changed, true); });
             Add(a->GetGameObject(), WalkScript::kClassID);
         },
         nullptr,
         {"TC:root:1", "TC:a:1", "Script:a:OnTransformChanged", "TC:a1:1", "TC:a2:1", "TC:b:1", "TC:b1:1",
          "TC:c:1"}},
        {"a receiver that sends another message to its own object: the later receivers still hear the walk",
         [this]
         {
             AddHook(a->GetGameObject(),
                     [this](int)
                     {
                         MessageData data;
                         a->GetGameObject().SendMessage(kOnLayersChanged, data);
                     });
             AddProbe(a->GetGameObject());
         },
         nullptr,
         {"TC:root:1", "TC:a:1", "Layers:a", "Layers:a", "TC:a:1", "TC:a1:1", "TC:a2:1", "TC:b:1", "TC:b1:1",
          "TC:c:1"}},
        {"a receiver that sends the change again from its own object: both sends reach the later receivers",
         [this]
         {
             AddHook(a->GetGameObject(), [this](int) { a->SendTransformChanged(kRotationChanged); });
             AddProbe(a->GetGameObject());
         },
         nullptr,
         {"TC:root:1", "TC:a:1", "TC:a:2", "TC:a:2", "TC:a1:3", "TC:a2:3", "TC:a:1", "TC:a1:1", "TC:a2:1",
          "TC:b:1", "TC:b1:1", "TC:c:1"}},
        {"an object with more components than a word has bits: every receiver hears the send",
         [this]
         {
             for (int i = 0; i < 70; ++i)
                 AddProbe(b->GetGameObject());
         },
         nullptr,
         Repeated({"TC:root:1", "TC:a:1", "TC:a1:1", "TC:a2:1"}, "TC:b:1", 71, {"TC:b1:1", "TC:c:1"})},
        {"an inactive object hears the change as an active one does",
         [this] { b->GetGameObject().SetActive(false); },
         nullptr,
         {"TC:root:1", "TC:a:1", "TC:a1:1", "TC:a2:1", "TC:b:1", "TC:b1:1", "TC:c:1"}},
        {"a script hears only what is sent to scripts, in its place among the components",
         [this]
         {
             Add(c->GetGameObject(), WalkScript::kClassID);
             AddProbe(c->GetGameObject());
             Add(root->GetGameObject(), WalkScript::kClassID);
         },
         [this] { c->SetParent(a); },
         {"Script:c:OnBeforeTransformParentChanged", "TC:c:32", "TC:c:32", "TPC:c",
          "Script:c:OnTransformParentChanged", "TPC:c", "Script:root:OnTransformChildrenChanged"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        MakeSmallTree();
        c1 = nullptr;
        m_Later = nullptr;
        c.arrange();
        TakeEvents();
        if (c.act)
            c.act();
        else
            root->SetLocalPosition(Vector3f(1.0f, 0.0f, 0.0f));
        GetMessageRegistry()->SetEntry(TestProbe::kClassID, changed, true);
        GetMessageRegistry()->SetEntry(WalkScript::kClassID, changed, false);
        std::vector<std::string> events = TakeEvents();
        events.erase(std::remove_if(events.begin(), events.end(),
                                    [](const std::string& e)
                                    {
                                        return e.rfind("TC:", 0) != 0 && e.rfind("TPC:", 0) != 0 &&
                                               e.rfind("Script:", 0) != 0 && e.rfind("Layers:", 0) != 0;
                                    }),
                     events.end());
        EXPECT_EQ(events, c.expected);
        DestroyObjectWithChecks(&root->GetGameObject());
        TakeEvents();
    }
}
} // namespace
