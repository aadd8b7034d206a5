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
    // Gets the change mask as its argument. RunWalkHook empties it before the call, so a hook runs
    // at most once for each assignment.
    std::function<void(int)> m_OnChanged;
};

// Takes the hook out of the component and then runs it, so the hook is free to start sends that
// come back to this same receiver.
void RunWalkHook(Object* receiver, int, MessageData& data)
{
    WalkHook* hook = static_cast<WalkHook*>(receiver);
    if (hook->m_OnChanged)
    {
        // Once: the hook may change what the next message would do.
        std::function<void(int)> run;
        // Swapping leaves the member empty before the call. A hook on a that sends from root makes
        // the walk reach a again, and a hook still in place would start that send over and over.
        // The local also keeps the callable and its captures alive if the hook destroys its own
        // component.
        run.swap(hook->m_OnChanged);
        run(data.GetData<int>());
    }
}

// Registers the handler with an int parameter, which is the type RunWalkHook reads the mask as.
// The fixture hands this function to PreRegister.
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

// One function serves every message a script hears, so it looks the name up by ID to tell them
// apart, as in "Script:c:OnTransformParentChanged".
void RecordScriptMessage(Object* receiver, int messageID, MessageData&)
{
    g_SceneEvents.push_back("Script:" + std::string(receiver->GetName()) + ":" +
                            GetMessageRegistry()->GetMessageName(messageID));
}

// Says yes to each ID, so it filters nothing itself. Whether a script hears the change message is
// decided by the class's registry entry, which one case below switches on during a walk.
bool ScriptHandlesEverything(Object*, int, MessageData&)
{
    return true;
}

void InstallWalkScript()
{
    InstallDefaultMessageHandler(WalkScript::kClassID, &RecordScriptMessage, &ScriptHandlesEverything);
}

// Follows the change where it may: both its handler and its follow record
// "FC:<name>:<mask>", so a walk gives the same events whichever way it
// reaches the follower; s_Followed counts the follows. A follower refuses
// the masks with a bit of m_Refused, and all of them while s_RefuseAll.
class WalkFollower : public Velmo::Component
{
    VELMO_DECLARE_OBJECT(WalkFollower, 207, Velmo::Component)
public:
    WalkFollower(MemoryLabel label, ObjectCreationMode mode) : Velmo::Component(label, mode) {}
    // A bit mask, compared by overlap and not by equality: with 2 (rotation) refused, a mask of 3
    // is refused too, since 3 & 2 is not zero.
    int m_Refused = 0;
    // Raised by the follow alone and not by the handler. The events are the same on both ways, so
    // this count is what tells a test which way the walk took.
    static int s_Followed;
    // Shared by all followers and kept from one case to the next, so whoever sets it must clear it
    // again.
    static bool s_RefuseAll;
};
int WalkFollower::s_Followed = 0;
bool WalkFollower::s_RefuseAll = false;

// Hears the change through the handler it inherits; it is not followed.
class WalkFollowerChild : public WalkFollower
{
    // Registered without an install function and without a follower entry of its own. The entry
    // made for WalkFollower names that exact class, so an object holding one of these must be sent
    // the message.
    VELMO_DECLARE_OBJECT(WalkFollowerChild, 208, WalkFollower)
public:
    WalkFollowerChild(MemoryLabel label, ObjectCreationMode mode) : WalkFollower(label, mode) {}
};

// Called by the handler and by the follow alike, which keeps their events identical in text.
void RecordFollowerChange(Object* receiver, int mask)
{
    g_SceneEvents.push_back("FC:" + std::string(receiver->GetName()) + ":" + std::to_string(mask));
}

// Gives the class both ways to hear a change: a plain message handler, and a pair of functions the
// walk may call in place of the message.
void InstallWalkFollower()
{
    InstallMessageHandler(
        WalkFollower::kClassID, kOnTransformChanged,
        [](Object* receiver, int, MessageData& data) { RecordFollowerChange(receiver, data.GetData<int>()); },
        kMessageParameterInt);
    // The first function answers whether the receiver takes a mask and the second carries the
    // change out. The question must record nothing: when one follower of an object refuses, all of
    // them are sent the message, and an event from the question would show up twice.
    GameObject::RegisterTransformChangeFollower(
        WalkFollower::kClassID, {[](Object* receiver, int mask) {
                                     return !WalkFollower::s_RefuseAll &&
                                            (static_cast<WalkFollower*>(receiver)->m_Refused & mask) == 0;
                                 },
                                 [](Object* receiver, int mask)
                                 {
                                     ++WalkFollower::s_Followed;
                                     RecordFollowerChange(receiver, mask);
                                 }});
}

// A recursive send as the notification is defined, over the hierarchy as
// it stands (nothing in it changes during the send).
struct WalkModel
{
    // The object's probes ('P') and followers ('F') in component order; the
    // masks its followers refuse.
    std::map<Transform*, std::string> receivers;
    // One mask for each object and not for each follower, which works because the random test
    // gives all followers of an object the same refused bits.
    std::map<Transform*, int> refused;
    // Mirrors the registry entry of the followers' class. While it is false, followers give
    // neither events nor follows.
    bool followersHear = true;
    // Changes stored on a transform but not yet sent. Send adds them to the mask that arrives and
    // clears them.
    std::map<Transform*, int> pending;
    std::vector<std::string> events;
    // How many follows a walk makes: objects whose receivers are followers
    // alone that all take the mask.
    int followed = 0;

    // Handles the object first, then its children in sibling order, each with the object's whole
    // mask plus the position bit. A send of 2 from root reaches a as 3, and if a had 8 pending, a
    // hears 11 and hands 11 on.
    void Send(Transform* t, int mask)
    {
        // Pending bits join the mask before anything is recorded, so they reach the receivers of
        // this object and everything below it in the same send.
        const int m = mask | pending[t];
        pending[t] = 0;
        const std::string& heard = receivers[t];
        const bool probed = heard.find('P') != std::string::npos;
        int followers = 0;
        for (char r : heard)
        {
            // The receivers are taken in component order, so "FPF" gives FC, TC, FC, or the TC
            // alone while the followers' class is switched off.
            if (r == 'P' || followersHear)
                events.push_back((r == 'P' ? "TC:" : "FC:") + std::string(t->GetName()) + ":" +
                                 std::to_string(m));
            followers += r == 'F' && followersHear ? 1 : 0;
        }
        // It is all or nothing for one object: a single probe, or a refused bit in the mask, means
        // that every follower there gets the message and none is counted as a follow.
        if (!probed && (refused[t] & m) == 0)
            followed += followers;
        // A second pass, because the parent message goes out only after all receivers of the
        // object have heard the change. Parent and sibling bits are handed down too, so
        // descendants of a moved object also record "TPC".
        for (char r : heard)
        {
            if (r == 'P' && (m & (kParentChanged | kSiblingOrderChanged)))
                events.push_back("TPC:" + std::string(t->GetName()));
        }
        // An object that moves in any way shifts what hangs below it, hence the added position
        // bit: 32 at b becomes 33 at b1.
        for (int i = 0; i < t->GetChildrenCount(); ++i)
            Send(t->GetChild(i), m | kPositionChanged);
    }

    // Looks for the topmost pending transforms and starts a send at each. Levels with nothing
    // pending are passed through in silence.
    void SendPending(Transform* t)
    {
        if (pending[t] != 0)
        {
            // The mask is 0 because Send adds the pending bits itself. It also covers and clears
            // the whole subtree, so going on to the children here would find nothing left to send.
            Send(t, 0);
            return;
        }
        for (int i = 0; i < t->GetChildrenCount(); ++i)
            SendPending(t->GetChild(i));
    }
};

// Builds the long expected lists, such as 71 times "TC:b:1" between the events before and after
// it. The first list is taken by value because it is extended and returned.
std::vector<std::string> Repeated(std::vector<std::string> before, const std::string& repeated, int count,
                                  const std::vector<std::string>& after)
{
    before.insert(before.end(), (size_t)count, repeated);
    before.insert(before.end(), after.begin(), after.end());
    return before;
}

// Lists the transform itself first and then its descendants, a father before its children.
void CollectSubtree(Transform* t, std::vector<Transform*>& out)
{
    out.push_back(t);
    for (int i = 0; i < t->GetChildrenCount(); ++i)
        CollectSubtree(t->GetChild(i), out);
}

// Adds the walk's own receiver classes to the scene fixture, with helpers that put them on objects
// and build a small tree. Receivers are heard in the order they were added, so the order of the
// Add calls in a test is part of what it checks.
class TransformChangeWalkTest : public SceneTest
{
protected:
    // The two statics outlive a fixture object, so they are put back here as well as by the tests
    // that change them.
    void PreRegisterMoreClasses() override
    {
        WalkHook::PreRegister(&InstallWalkHook);
        WalkScript::PreRegister(&InstallWalkScript);
        WalkFollower::PreRegister(&InstallWalkFollower);
        WalkFollowerChild::PreRegister(nullptr);
        WalkFollower::s_Followed = 0;
        WalkFollower::s_RefuseAll = false;
    }

    // The refused mask is set after the component is added and is read each time the walk asks, so
    // it takes effect from the next send.
    WalkFollower* AddFollower(Transform* t, int refused = 0)
    {
        WalkFollower* follower = static_cast<WalkFollower*>(Add(t->GetGameObject(), WalkFollower::kClassID));
        follower->m_Refused = refused;
        return follower;
    }

    // Added after the object's probe, the hook runs once that probe has recorded. Receivers added
    // after the hook meet the state it leaves behind.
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
        // Sends whatever building the tree left pending and drops the events, so the first walk of
        // a test carries only the bits the test itself sends.
        root->SendPendingTransformChanged();
        TakeEvents();
    }

    // Set anew for each case. The hooks capture the fixture and read these when they run, so a
    // hook may name a transform that is assigned after the hook was added.
    Transform *root = nullptr, *a = nullptr, *a1 = nullptr, *a2 = nullptr, *b = nullptr, *b1 = nullptr,
              *c = nullptr, *c1 = nullptr;
    // The probe that a hook destroys. It is assigned after the hook is added but before the walk
    // starts.
    TestProbe* m_Later = nullptr;
};

// Runs the real send and WalkModel side by side over 24 seeded hierarchies with six steps each,
// changing components, parents and active states between the steps. Events, follow counts, pending
// masks and cache validity must all agree after each send.
TEST_F(TransformChangeWalkTest, RandomHierarchiesHearWhatARecursiveSendGives)
{
    enum Operation
    {
        kSendFromANode,
        kSendPendingFromTheRoot,
        kSendPendingFromANode,
    };
    // Sends and refusals draw from all seven masks. Pending changes draw from the first four only,
    // so they carry no parent or sibling bits.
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
        // Gives 0 to n - 1, so n must be above zero. The plain remainder gives the same numbers on
        // every standard library, which the distributions of <random> do not promise, so a failing
        // seed can be run again elsewhere.
        auto below = [&](int n) { return (int)(random() % (unsigned)n); };
        // Some hierarchies are deeper than a walk keeps in place.
        const bool deep = seed % 4 == 0;
        // Every fourth seed builds 160 nodes, mostly in one chain. The others have 40 to 79.
        const int count = deep ? 160 : 40 + below(40);
        std::vector<Transform*> nodes;
        WalkModel model;
        nodes.push_back(MakeTransform("n0"));
        // The father is picked among the nodes made so far, so the hierarchy has no loops and n0
        // is its only root, from which later sends can reach each node.
        for (int i = 1; i < count; ++i)
        {
            // Deep: mostly the newest node as father, a long chain with side
            // branches; otherwise any earlier node.
            Transform* father = deep && below(8) != 0 ? nodes.back() : nodes[(size_t)below(i)];
            nodes.push_back(MakeTransform(("n" + std::to_string(i)).c_str(), father, below(5) != 0));
        }
        // Followers of their own, beside probes, and none; some refuse a bit.
        std::map<Transform*, std::vector<WalkFollower*>> followers;
        // Each component added is also written to the model's string for the object, in the same
        // order. The two must stay in step through all later changes, or the comparison means
        // nothing.
        for (Transform* t : nodes)
        {
            if (below(3) == 0)
            {
                AddProbe(t->GetGameObject());
                model.receivers[t] += 'P';
            }
            // About a quarter of the objects get a refused mask, and all their followers share it,
            // those added in later steps included.
            model.refused[t] = below(4) == 0 ? masks[below(7)] : 0;
            // No followers in about a third of the cases, otherwise one or two.
            for (int i = below(3) != 0 ? 1 + below(2) : 0; i > 0; --i)
            {
                followers[t].push_back(AddFollower(t, model.refused[t]));
                model.receivers[t] += 'F';
            }
        }
        nodes[0]->SendPendingTransformChanged();
        TakeEvents();

        for (int step = 0; step < 6; ++step)
        {
            // What the walk must not keep from the walk before: a probe added
            // beside followers, a follower destroyed or added, a subtree moved
            // under another, an object switched off or on, and the followers'
            // class switched off for this step.
            for (int change = 0; change < 4; ++change)
            {
                Transform* t = nodes[(size_t)below(count)];
                switch (below(5))
                {
                case 0:
                    AddProbe(t->GetGameObject());
                    model.receivers[t] += 'P';
                    break;
                case 1:
                    if (!followers[t].empty())
                    {
                        // The last follower goes, so the model drops its last 'F': "FPF" becomes
                        // "FP". Taking out the first one instead would leave "PF", a different
                        // order of events.
                        DestroyObjectWithChecks(followers[t].back());
                        followers[t].pop_back();
                        model.receivers[t].erase(model.receivers[t].rfind('F'), 1);
                    }
                    break;
                case 2:
                    followers[t].push_back(AddFollower(t, model.refused[t]));
                    model.receivers[t] += 'F';
                    break;
                case 3:
                    // Refused when it would close a loop.
                    if (t != nodes[0])
                        t->SetParent(nodes[(size_t)below(count)]);
                    break;
                default:
                    t->GetGameObject().SetActive(!t->GetGameObject().IsActive());
                    break;
                }
            }
            // After the changes: a game object's interest in the message is
            // worked out as its components change, with the bits as they are.
            if (below(4) == 0)
            {
                // In about a quarter of the steps the class is deaf to the message, and the model
                // has to be told along with the registry.
                model.followersHear = false;
                GetMessageRegistry()->SetEntry(WalkFollower::kClassID, kOnTransformChanged.GetMessageID(),
                                               false);
            }
            TakeEvents();
            WalkFollower::s_Followed = 0;
            for (Transform* t : nodes)
            {
                // The model's value is overwritten while the transform adds to what it holds. The
                // two agree only because nothing is pending at this point, which the send from the
                // root at the end of each step sees to.
                model.pending[t] = below(6) == 0 ? masks[below(4)] : 0;
                t->AddPendingChanges(model.pending[t]);
            }
            // Fills the cached matrix of each node, so that a cache found invalid after the send
            // was made so by that send.
            Matrix4x4f matrix;
            for (Transform* t : nodes)
                t->GetCachedMatrixAndScaleClass(matrix);

            const Operation operation = Operation(below(3));
            Transform* from = operation == kSendPendingFromTheRoot ? nodes[0] : nodes[(size_t)below(count)];
            if (operation == kSendFromANode)
            {
                const int mask = masks[below(7)];
                // The model records only into its own lists and reads the hierarchy as it stands,
                // so running it before the real send does not disturb that send.
                model.Send(from, mask);
                from->SendTransformChanged(mask);
            }
            else
            {
                model.SendPending(from);
                from->SendPendingTransformChanged();
            }
            // Stops the test at the first difference, since the steps that follow would start from
            // a state the model no longer describes.
            ASSERT_EQ(TakeEvents(), model.events) << "operation " << operation << " from " << from->GetName();
            EXPECT_EQ(WalkFollower::s_Followed, model.followed) << "followers spared the message";
            model.events.clear();
            model.followed = 0;
            std::vector<Transform*> reached;
            // Only the subtree of the sending node is checked, because nodes outside it may
            // rightly keep their pending bits.
            CollectSubtree(from, reached);
            for (Transform* t : reached)
            {
                EXPECT_EQ(t->GetPendingChangeMask(), model.pending[t]) << t->GetName();
                if (operation == kSendFromANode)
                {
                    // Checked for a full send only. A pending send passes over quiet levels, and
                    // their caches need not be touched.
                    EXPECT_FALSE(t->IsCacheValid()) << t->GetName();
                }
            }
            // What stays pending is sent before the next step.
            nodes[0]->SendTransformChanged(0);
            TakeEvents();
            // Switched on again only when it was off: what the walks found
            // about the receivers is to be kept from step to step otherwise.
            if (!model.followersHear)
                GetMessageRegistry()->SetEntry(WalkFollower::kClassID, kOnTransformChanged.GetMessageID(),
                                               true);
            model.followersHear = true;
        }
        // Takes the whole hierarchy with it, so the next seed starts without objects or events
        // from this one.
        DestroyObjectWithChecks(&nodes[0]->GetGameObject());
        TakeEvents();
    }
}

// Each case moves the root of a fresh small tree while a hook changes the hierarchy in mid walk.
// The numbers show which send an event belongs to: the move gives 1 throughout, while a rotation
// sent from root inside it gives 2 at root and 2 | 1 = 3 below.
TEST_F(TransformChangeWalkTest, ReceiversThatChangeTheHierarchyDuringTheWalk)
{
    struct Case
    {
        const char* name;
        // Installs the hook on the finished tree, before the move that sets it off.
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
             // Once a1 has left, a2 slides into slot 0, which the walk has already passed, so a2
             // is missing from the expected events. The move itself sends no message, so a1 has
             // the one event from its old place.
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
             // The walk is still at a when c gets its new child, so the children of c must be
             // counted on arrival there and not at the start. Creating objects records other
             // events as well, hence the filter for this case.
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
    // The loop variable hides the fixture's c inside the loop. The hooks were written outside it,
    // so the c they name is still the transform.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        MakeSmallTree();
        c.arrange();
        // Drops what the arrangement recorded, so that only the events of the move are compared.
        TakeEvents();
        root->SetLocalPosition(Vector3f(1.0f, 0.0f, 0.0f));
        std::vector<std::string> events = TakeEvents();
        // rfind with position 0 tries the start of the string only, so this removes the events
        // that begin with neither prefix.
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

// Three pending changes must come out of two sends: a1 alone with 2, then b with 8. b1 hears once,
// with the 8 from b, the position bit and its own 2, which makes 11.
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
    // The first pass must have cleared each mask it sent, or these same events would come again.
    root->SendPendingTransformChanged();
    EXPECT_TRUE(TakeEvents().empty()) << "nothing is sent twice";
}
// The hook sits between receivers of one object and changes what the rest of them should hear.
// Comparing full event lists shows both whether a receiver heard the send and at which place among
// the components.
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
             // a1 has no children when the walk reaches it. Its new child is heard only if the
             // child count is read after the receivers have run.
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
             // Added after the hook, so it would be the next to hear the send had the hook not
             // destroyed it first.
             m_Later = AddProbe(a->GetGameObject(), "later");
         },
         nullptr,
         {"TC:root:1", "TC:a:1", "TC:a1:1", "TC:a2:1", "TC:b:1", "TC:b1:1", "TC:c:1"}},
        {"a receiver that switches its class's bit off: no later receiver of the class hears it",
         [this, changed]
         {
             // Root's probe and the first probe of a have heard the change by now. The second
             // probe of a and all objects after it are silent, so the entry must be looked at
             // during the walk and not just at its start.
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
             // The script comes after the hook, so its class's entry is already on when the send
             // gets to it, and it hears the same send.
             Add(a->GetGameObject(), WalkScript::kClassID);
         },
         nullptr,
         {"TC:root:1", "TC:a:1", "Script:a:OnTransformChanged", "TC:a1:1", "TC:a2:1", "TC:b:1", "TC:b1:1",
          "TC:c:1"}},
        {"a receiver that sends another message to its own object: the later receivers still hear the walk",
         [this]
         {
             // The inner message runs to its end first and gives "Layers:a" from both probes. Only
             // then does the second probe hear the walk, so the inner send must not disturb the
             // place the outer one has reached.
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
             // The inner send gives 2 at both probes of a and 3 at a1 and a2. The outer walk then
             // goes on to the second probe with its own mask, still 1.
             AddHook(a->GetGameObject(), [this](int) { a->SendTransformChanged(kRotationChanged); });
             AddProbe(a->GetGameObject());
         },
         nullptr,
         {"TC:root:1", "TC:a:1", "TC:a:2", "TC:a:2", "TC:a1:3", "TC:a2:3", "TC:a:1", "TC:a1:1", "TC:a2:1",
          "TC:b:1", "TC:b1:1", "TC:c:1"}},
        {"an object with more components than a word has bits: every receiver hears the send",
         [this]
         {
             // With the probe from MakeSmallTree this makes 71 receivers on b, more than a 64-bit
             // mask can mark.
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
             // The script stands between two probes of c, and "TPC:c", the script's event and
             // "TPC:c" again come in that order. Neither "TC:c:32" has a script event beside it,
             // since scripts are not sent the change message by default.
             Add(c->GetGameObject(), WalkScript::kClassID);
             AddProbe(c->GetGameObject());
             // Root loses its child c in this case, so its script hears that the children changed.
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
        // Both pointed into the tree of the case before, which has been destroyed.
        c1 = nullptr;
        m_Later = nullptr;
        c.arrange();
        TakeEvents();
        if (c.act)
            c.act();
        else
            root->SetLocalPosition(Vector3f(1.0f, 0.0f, 0.0f));
        // The registry outlives the tree, so both entries go back to their usual state whichever
        // case ran: on for probes, off for scripts.
        GetMessageRegistry()->SetEntry(TestProbe::kClassID, changed, true);
        GetMessageRegistry()->SetEntry(WalkScript::kClassID, changed, false);
        std::vector<std::string> events = TakeEvents();
        // Keeps the four kinds of event the cases are about and drops those of creating,
        // destroying and switching objects.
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

// Checks two things for each case: the events, which must be what plain messages would give, and
// the number of follows, which shows where the walk spared the message.
TEST_F(TransformChangeWalkTest, FollowersHearTheWalkAsReceiversOfTheMessage)
{
    const int changed = kOnTransformChanged.GetMessageID();
    // Every object of the small tree has a follower (a's refuses rotations);
    // each case adds to it. The events are what the message gives.
    struct Case
    {
        const char* name;
        std::function<void()> arrange;
        // What sends; the root's move when empty.
        std::function<void()> act;
        std::vector<std::string> expected;
        // An object is followed only when all its receivers of the change are followers that take
        // the mask. Seven objects with one follower each give 7, and a hook or probe on one of
        // them makes it 6. In the case with a send inside the walk, six follows of the outer walk
        // and three of the inner one give 9.
        int followed;
    } cases[] = {
        {"followers alone: each follows",
         [] {},
         nullptr,
         {"FC:root:1", "FC:a:1", "FC:a1:1", "FC:a2:1", "FC:b:1", "FC:b1:1", "FC:c:1"},
         7},
        {"a follower that refuses the mask is sent the message",
         [] {},
         [this] { root->SendTransformChanged(kRotationChanged); },
         {"FC:root:2", "FC:a:3", "FC:a1:3", "FC:a2:3", "FC:b:3", "FC:b1:3", "FC:c:3"},
         6},
        {"a new father is followed where the follower takes it",
         [] {},
         [this] { c->SetParent(b); },
         {"FC:c:32"},
         1},
        {"a receiver that does not follow beside a follower: both hear the message in component order",
         [this]
         {
             // b now holds a follower, a probe and another follower. The probe between them forces
             // the message on all three, so only the other six objects are followed.
             AddProbe(b->GetGameObject());
             AddFollower(b);
         },
         nullptr,
         {"FC:root:1", "FC:a:1", "FC:a1:1", "FC:a2:1", "FC:b:1", "TC:b:1", "FC:b:1", "FC:b1:1", "FC:c:1"},
         6},
        {"a class derived from a follower's is sent the message",
         [this] { Add(b1->GetGameObject(), WalkFollowerChild::kClassID); },
         nullptr,
         {"FC:root:1", "FC:a:1", "FC:a1:1", "FC:a2:1", "FC:b:1", "FC:b1:1", "FC:b1:1", "FC:c:1"},
         6},
        {"followers past the 32nd component are sent the message",
         [this]
         {
             // c has 41 followers in all and none of them counts as a follow, which leaves the six
             // other objects.
             for (int i = 0; i < 40; ++i)
                 AddFollower(c);
         },
         nullptr,
         Repeated({"FC:root:1", "FC:a:1", "FC:a1:1", "FC:a2:1", "FC:b:1", "FC:b1:1"}, "FC:c:1", 41, {}), 6},
        {"a receiver added during the walk to an object the walk has still to reach hears it",
         [this] { AddHook(a->GetGameObject(), [this](int) { AddProbe(b1->GetGameObject()); }); },
         nullptr,
         {"FC:root:1", "FC:a:1", "FC:a1:1", "FC:a2:1", "FC:b:1", "FC:b1:1", "TC:b1:1", "FC:c:1"},
         5},
        {"a follower destroyed during the walk is not heard; one added is",
         [this]
         {
             AddHook(a->GetGameObject(),
                     [this](int)
                     {
                         // Both changes hit objects the walk has still to reach. a holds the hook
                         // and is sent the message, b has no receiver left, and c now has two
                         // followers: root, a1, a2, b1 and twice c make 6.
                         DestroyObjectWithChecks(
                             b->GetGameObject().QueryComponentByExactClassID(WalkFollower::kClassID));
                         AddFollower(c);
                     });
         },
         nullptr,
         {"FC:root:1", "FC:a:1", "FC:a1:1", "FC:a2:1", "FC:b1:1", "FC:c:1", "FC:c:1"},
         6},
        {"a follower destroyed between walks, before another of the object: the other alone hears it",
         [this]
         {
             AddFollower(c);
             // This walk meets c with two followers before one of them goes. If the next walk
             // relied on what was found here, it would call a destroyed component.
             root->SendTransformChanged(kPositionChanged);
             DestroyObjectWithChecks(c->GetGameObject().QueryComponentByExactClassID(WalkFollower::kClassID));
         },
         nullptr,
         {"FC:root:1", "FC:a:1", "FC:a1:1", "FC:a2:1", "FC:b:1", "FC:b1:1", "FC:c:1"},
         7},
        {"the followers' class switched off during the walk: no later follower hears it",
         [this, changed]
         {
             // Root was followed before the hook ran, which is the one follow. a heard the
             // message, and nothing after it hears anything.
             AddHook(a->GetGameObject(), [changed](int)
                     { GetMessageRegistry()->SetEntry(WalkFollower::kClassID, changed, false); });
         },
         nullptr,
         {"FC:root:1", "FC:a:1"},
         1},
        {"followers that refuse every mask: every object is sent the message",
         [] { WalkFollower::s_RefuseAll = true; },
         nullptr,
         {"FC:root:1", "FC:a:1", "FC:a1:1", "FC:a2:1", "FC:b:1", "FC:b1:1", "FC:c:1"},
         0},
        {"a send started inside the walk: its followers follow, then the first walk goes on",
         [this] { AddHook(b->GetGameObject(), [this](int) { a->SendTransformChanged(kScaleChanged); }); },
         nullptr,
         {"FC:root:1", "FC:a:1", "FC:a1:1", "FC:a2:1", "FC:b:1", "FC:a:8", "FC:a1:9", "FC:a2:9", "FC:b1:1",
          "FC:c:1"},
         9},
        {"two followers of one object, found by an earlier walk, follow in component order",
         [this] { AddFollower(b); },
         [this]
         {
             // The first move lets the walk find both followers of b, and the second one is
             // measured. The positions differ, so that each call is a real change.
             root->SetLocalPosition(Vector3f(2.0f, 0.0f, 0.0f));
             TakeEvents();
             WalkFollower::s_Followed = 0;
             root->SetLocalPosition(Vector3f(1.0f, 0.0f, 0.0f));
         },
         {"FC:root:1", "FC:a:1", "FC:a1:1", "FC:a2:1", "FC:b:1", "FC:b:1", "FC:b1:1", "FC:c:1"},
         8},
        {"of two followers found by an earlier walk, one refuses the mask: both are sent the message",
         [this] { AddFollower(b, kScaleChanged); },
         [this]
         {
             // The walk before already carries the refused bit, so b refuses in both. Nothing
             // about b may be remembered as followed when scale reaches it again as 8 | 1 = 9.
             root->SendTransformChanged(kScaleChanged | kPositionChanged);
             TakeEvents();
             WalkFollower::s_Followed = 0;
             root->SendTransformChanged(kScaleChanged);
         },
         {"FC:root:8", "FC:a:9", "FC:a1:9", "FC:a2:9", "FC:b:9", "FC:b:9", "FC:b1:9", "FC:c:9"},
         6},
        {"three followers of one object, the third refusing the mask: all three are sent the message",
         [this]
         {
             // With the follower each object starts with, c has three, and the last one refuses
             // scale. All three must be asked before the first follows: following the first two at
             // once would give 8 follows and not 6.
             AddFollower(c);
             AddFollower(c, kScaleChanged);
         },
         [this]
         {
             root->SetLocalPosition(Vector3f(2.0f, 0.0f, 0.0f));
             TakeEvents();
             WalkFollower::s_Followed = 0;
             root->SendTransformChanged(kScaleChanged);
         },
         {"FC:root:8", "FC:a:9", "FC:a1:9", "FC:a2:9", "FC:b:9", "FC:b1:9", "FC:c:9", "FC:c:9", "FC:c:9"},
         6},
        {"an object switched off hears it as an active one does",
         [this] { b->GetGameObject().SetActive(false); },
         nullptr,
         {"FC:root:1", "FC:a:1", "FC:a1:1", "FC:a2:1", "FC:b:1", "FC:b1:1", "FC:c:1"},
         7},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Built by hand and not with MakeSmallTree, whose probes would make each object need the
        // message and leave nothing to follow.
        root = MakeTransform("root");
        a = MakeTransform("a", root);
        a1 = MakeTransform("a1", a);
        a2 = MakeTransform("a2", a);
        b = MakeTransform("b", root);
        b1 = MakeTransform("b1", b);
        // Named through this, because the loop variable c is the case.
        this->c = MakeTransform("c", root);
        for (Transform* t : {root, a, a1, a2, b, b1, this->c})
            AddFollower(t, t == a ? kRotationChanged : 0);
        // A walk first: what it finds about the receivers must not outlast
        // the changes below.
        root->SendTransformChanged(kPositionChanged);
        c.arrange();
        TakeEvents();
        // The walk above and the arrangement may have followed some, and those follows do not
        // belong to the case.
        WalkFollower::s_Followed = 0;
        if (c.act)
            c.act();
        else
            root->SetLocalPosition(Vector3f(1.0f, 0.0f, 0.0f));
        // Written only when a case has switched the class off, so the other cases leave the
        // registry as it is.
        if (!GetMessageRegistry()->HasEntry(WalkFollower::kClassID, changed))
            GetMessageRegistry()->SetEntry(WalkFollower::kClassID, changed, true);
        // Cleared after the send and before the next tree is built, since that tree's first walk
        // should find followers that accept.
        WalkFollower::s_RefuseAll = false;
        std::vector<std::string> events = TakeEvents();
        events.erase(std::remove_if(events.begin(), events.end(),
                                    [](const std::string& e)
                                    { return e.rfind("TC:", 0) != 0 && e.rfind("FC:", 0) != 0; }),
                     events.end());
        EXPECT_EQ(events, c.expected);
        // The event lists match even if no follower is ever followed, so this count is the only
        // check that the shorter way was taken where it may be.
        EXPECT_EQ(WalkFollower::s_Followed, c.followed);
        DestroyObjectWithChecks(&root->GetGameObject());
        TakeEvents();
    }
}
} // namespace
