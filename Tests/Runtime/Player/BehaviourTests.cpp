// Behaviours and their managers: registration by enabled and active state,
// the order of a pass and changes made from inside a pass.
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Player/Behaviour.h"
#include "Runtime/Player/BehaviourManager.h"
#include "Runtime/Serialization/TypeTree.h"
#include "Runtime/Serialization/TypeTreeBuilder.h"
#include "Tests/Runtime/Player/PlayerTestFixture.h"

#include <string>
#include <vector>

namespace
{
// Tests how behaviours enter, leave and are ordered in their managers by comparing the calls a
// pass records with an expected trace. Most tests build behaviours by name and queue index, run a
// pass through the fixture and read the trace, which is emptied by the reading. Changes from
// inside a pass are scripted with onUpdate, which runs as part of that behaviour's own update. Two
// rules shape the expected traces: a removal takes effect at once, while an addition waits for the
// next pass. The last tests check bare list nodes against a manager's lifetime, and the serialized
// form of the enabled flag.
typedef std::vector<std::string> Trace;

class BehaviourTest : public PlayerTest
{
protected:
    // Taking the trace empties it, so each result holds the calls of this pass only, provided
    // nothing was left recorded before it.
    Trace UpdatePass()
    {
        GetBehaviourManager()->Update();
        return TakeTrace();
    }
};

TEST_F(BehaviourTest, RegisteredWhileEnabledAndActive)
{
    TraceBehaviour* b = MakeBehaviour("b");
    EXPECT_TRUE(b->IsAddedToManager());
    EXPECT_EQ(b->m_AddCount, 1);
    EXPECT_EQ(UpdatePass(), Trace{"Update:b"});

    b->SetEnabled(false);
    EXPECT_FALSE(b->IsAddedToManager());
    EXPECT_EQ(b->m_RemoveCount, 1);
    EXPECT_EQ(UpdatePass(), Trace{});

    // Setting the current value again does nothing.
    b->SetEnabled(false);
    EXPECT_EQ(b->m_RemoveCount, 1);
    b->SetEnabled(true);
    b->SetEnabled(true);
    // Of the two enabling calls just the first registers, so the count goes from 1 to 2 and not to
    // 3.
    EXPECT_EQ(b->m_AddCount, 2);
    EXPECT_EQ(UpdatePass(), Trace{"Update:b"});

    // Deactivating the game object unregisters; activating registers again.
    b->GetGameObject().SetActive(false);
    EXPECT_FALSE(b->IsAddedToManager());
    // The enabled flag is kept apart from registration: deactivation leaves it set, which is why
    // activation alone brings the behaviour back.
    EXPECT_TRUE(b->GetEnabled());
    EXPECT_EQ(UpdatePass(), Trace{});
    b->GetGameObject().SetActive(true);
    EXPECT_TRUE(b->IsAddedToManager());
    EXPECT_EQ(b->m_AddCount, 3);
    EXPECT_EQ(UpdatePass(), Trace{"Update:b"});
}

TEST_F(BehaviourTest, EnablingOnAnInactiveGameObjectWaitsForActivation)
{
    // The last argument leaves the game object inactive, so the enabled behaviour starts out
    // unregistered.
    TraceBehaviour* b = MakeBehaviour("b", 0, false);
    b->SetEnabled(false);
    b->SetEnabled(true);
    EXPECT_TRUE(b->GetEnabled());
    EXPECT_FALSE(b->IsAddedToManager());
    EXPECT_EQ(b->m_AddCount, 0);
    EXPECT_EQ(UpdatePass(), Trace{});
    b->GetGameObject().SetActive(true);
    EXPECT_TRUE(b->IsAddedToManager());
    EXPECT_EQ(UpdatePass(), Trace{"Update:b"});
}

TEST_F(BehaviourTest, QueueIndexesRunInAscendingOrderEveryPass)
{
    MakeBehaviour("ten", 10);
    MakeBehaviour("minus5", -5);
    MakeBehaviour("zero", 0);
    MakeBehaviour("zero2", 0);
    // Ascending index decides first (-5, 0, 10), whatever the order of creation; the two at index
    // 0 keep the order in which they were made.
    const Trace expected{"Update:minus5", "Update:zero", "Update:zero2", "Update:ten"};
    EXPECT_EQ(UpdatePass(), expected);
    EXPECT_EQ(UpdatePass(), expected);
}

TEST_F(BehaviourTest, AddedDuringAPassRunsFromTheNextPassAfterTheOthers)
{
    TraceBehaviour* a = MakeBehaviour("a");
    MakeBehaviour("c");
    TraceBehaviour* added = nullptr;
    a->onUpdate = [&](TraceBehaviour&)
    {
        // The callback runs in both passes; without this guard the second would create another
        // behaviour.
        if (added == nullptr)
            added = MakeBehaviour("added", -100); // even at a lower index
    };
    EXPECT_EQ(UpdatePass(), (Trace{"Update:a", "Update:c"}));
    // Once integrated, the index decides again: -100 puts the newcomer ahead of the two that were
    // there first.
    EXPECT_EQ(UpdatePass(), (Trace{"Update:added", "Update:a", "Update:c"}));
}

TEST_F(BehaviourTest, NewQueueIndexDuringAPassWaitsForTheNextPass)
{
    TraceBehaviour* a = MakeBehaviour("a", 0);
    MakeBehaviour("z", 20);
    bool made = false;
    a->onUpdate = [&](TraceBehaviour&)
    {
        if (!made)
        {
            made = true;
            // Index 10 lies between the running 0 and the coming 20, so the walk has yet to pass
            // its place and could pick it up too early.
            MakeBehaviour("new10", 10);
        }
    };
    EXPECT_EQ(UpdatePass(), (Trace{"Update:a", "Update:z"}));
    EXPECT_EQ(UpdatePass(), (Trace{"Update:a", "Update:new10", "Update:z"}));
}

TEST_F(BehaviourTest, RemovedBeforeItsTurnIsNotCalled)
{
    struct Case
    {
        const char* name;
        std::function<void(TraceBehaviour&)> removeLater;
    };
    const Case cases[] = {
        {"disable", [](TraceBehaviour& later) { later.SetEnabled(false); }},
        {"deactivate", [](TraceBehaviour& later) { later.GetGameObject().SetActive(false); }},
        {"destroy component", [](TraceBehaviour& later) { DestroyObjectWithChecks(&later); }},
        {"destroy game object",
         [](TraceBehaviour& later) { DestroyObjectWithChecks(&later.GetGameObject()); }},
    };
    for (const Case& c : cases)
    {
        TraceBehaviour* first = MakeBehaviour("first");
        // Made second at the same index, so its turn is still to come when the callback of "first"
        // removes it.
        TraceBehaviour* later = MakeBehaviour("later");
        // The removal may destroy "later": find its game object by identifier afterwards.
        const int laterObjectID = later->GetGameObject().GetInstanceID();
        first->onUpdate = [&, fn = c.removeLater](TraceBehaviour&) { fn(*later); };
        EXPECT_EQ(UpdatePass(), Trace{"Update:first"}) << c.name;
        // The callback refers to "later", which may be destroyed by now, so it must be cleared
        // before another pass runs.
        first->onUpdate = nullptr;
        EXPECT_EQ(UpdatePass(), Trace{"Update:first"}) << c.name;
        DestroyObjectWithChecks(&first->GetGameObject());
        // Disabling, deactivating or destroying the component leaves the game object loaded; in
        // the last case the lookup gives null and there is nothing more to destroy.
        if (Object* laterObject = Object::FindLoadedObject(laterObjectID))
            DestroyObjectWithChecks(laterObject);
        TakeTrace();
    }
}

TEST_F(BehaviourTest, RemovedAfterItsTurnLeavesTheList)
{
    TraceBehaviour* first = MakeBehaviour("first");
    TraceBehaviour* second = MakeBehaviour("second");
    // "first" has already been called when this runs, so the removal shows only in the following
    // pass.
    second->onUpdate = [&](TraceBehaviour&) { first->SetEnabled(false); };
    EXPECT_EQ(UpdatePass(), (Trace{"Update:first", "Update:second"}));
    EXPECT_EQ(UpdatePass(), Trace{"Update:second"});
}

TEST_F(BehaviourTest, DestroyingItselfDuringItsCall)
{
    TraceBehaviour* self = MakeBehaviour("self");
    MakeBehaviour("next");
    // The behaviour's list node goes away while the manager is still at it, so the walk must not
    // need that node to reach "next".
    self->onUpdate = [](TraceBehaviour& b) { DestroyObjectWithChecks(&b.GetGameObject()); };
    EXPECT_EQ(UpdatePass(), (Trace{"Update:self", "Update:next"}));
    EXPECT_EQ(UpdatePass(), Trace{"Update:next"});
}

TEST_F(BehaviourTest, ReAddingItselfMovesToTheNextPassOnly)
{
    TraceBehaviour* a = MakeBehaviour("a");
    MakeBehaviour("b");
    int calls = 0;
    a->onUpdate = [&](TraceBehaviour& self)
    {
        if (calls++ == 0)
        {
            self.SetEnabled(false);
            self.SetEnabled(true);
        }
    };
    // Leaving and coming back within its own call must not earn a second turn in this pass,
    // although the new registration lies behind "b".
    EXPECT_EQ(UpdatePass(), (Trace{"Update:a", "Update:b"}));
    // Now registered after b.
    EXPECT_EQ(UpdatePass(), (Trace{"Update:b", "Update:a"}));
}

// Behaviours that leave between passes and during them leave gaps in the
// manager's order that later passes close without reordering anyone, and
// those that come back join at the end.
TEST_F(BehaviourTest, OrderHoldsThroughLeavingAndComingBack)
{
    TraceBehaviour* a = MakeBehaviour("a");
    TraceBehaviour* b = MakeBehaviour("b");
    TraceBehaviour* c = MakeBehaviour("c");
    TraceBehaviour* d = MakeBehaviour("d");
    TraceBehaviour* e = MakeBehaviour("e");
    EXPECT_EQ(UpdatePass(), (Trace{"Update:a", "Update:b", "Update:c", "Update:d", "Update:e"}));

    b->SetEnabled(false);
    d->SetEnabled(false);
    // Joins behind "e" and does not fill the places left by "b" and "d".
    MakeBehaviour("f");
    EXPECT_EQ(UpdatePass(), (Trace{"Update:a", "Update:c", "Update:e", "Update:f"}));

    // During c's call: one called before it leaves, one after it leaves,
    // and two come back.
    c->onUpdate = [&](TraceBehaviour&)
    {
        a->SetEnabled(false);
        e->SetEnabled(false);
        // "d" is enabled before "b", so they return in that order, the reverse of their first one.
        d->SetEnabled(true);
        b->SetEnabled(true);
    };
    // "a" had its turn before "c" disabled it, "e" lost its turn, and "d" and "b" wait for the
    // next pass.
    EXPECT_EQ(UpdatePass(), (Trace{"Update:a", "Update:c", "Update:f"}));
    // Left in place, the callback would switch the same four behaviours again in every later pass.
    c->onUpdate = nullptr;
    EXPECT_EQ(UpdatePass(), (Trace{"Update:c", "Update:f", "Update:d", "Update:b"}));
    e->SetEnabled(true);
    a->SetEnabled(true);
    EXPECT_EQ(UpdatePass(), (Trace{"Update:c", "Update:f", "Update:d", "Update:b", "Update:e", "Update:a"}));
}

TEST_F(BehaviourTest, EachManagerCallsItsOwnOperation)
{
    MakeBehaviour("b");
    GetFixedBehaviourManager()->Update();
    GetLateBehaviourManager()->Update();
    GetBehaviourManager()->Update();
    // One behaviour is registered with all three managers, and the trace follows the order in
    // which they were run above.
    EXPECT_EQ(TakeTrace(), (Trace{"FixedUpdate:b", "LateUpdate:b", "Update:b"}));
    // Nothing registers with the update manager here.
    GetUpdateManager()->Update();
    EXPECT_EQ(TakeTrace(), Trace{});
}

TEST_F(BehaviourTest, ListNodesLeaveTheirListsWhenDestroyed)
{
    BehaviourManager manager;
    {
        BehaviourListNode node;
        manager.AddBehaviour(node, 3);
        EXPECT_TRUE(node.IsInList());
        manager.IntegrateAddedBehaviours();
        // A node counts as being in a list both while it waits to be integrated and afterwards.
        EXPECT_TRUE(node.IsInList());
    }
    {
        // Destroyed while it still waits for its first pass.
        BehaviourListNode node;
        manager.AddBehaviour(node, 3);
    }
    // The destroyed nodes are gone: a pass touches no dangling link.
    manager.Update();
    BehaviourListNode node;
    manager.RemoveBehaviour(node); // in no list: nothing
    EXPECT_FALSE(node.IsInList());

    // A manager that goes first lets go of its nodes, which then leave
    // nothing behind when they go.
    BehaviourListNode member;
    // Both nodes are declared outside the block so that they outlive the manager: one is
    // integrated, the other still waiting when it goes.
    BehaviourListNode waiting;
    {
        BehaviourManager shortLived;
        shortLived.AddBehaviour(member, 0);
        shortLived.IntegrateAddedBehaviours();
        shortLived.AddBehaviour(waiting, 0);
    }
    EXPECT_FALSE(member.IsInList());
    EXPECT_FALSE(waiting.IsInList());
}

TEST_F(BehaviourTest, SerializedAfterTheComponentAsAnAlignedByte)
{
    TraceBehaviour* b = MakeBehaviour("b");
    TypeTree tree;
    BuildObjectTypeTree(*b, tree);
    // With at least two children, the front and back entries checked below are different fields.
    ASSERT_GE(tree.m_Children.size(), 2u);
    EXPECT_EQ(tree.m_Children.front().m_Name, "m_GameObject");
    const TypeTree& enabled = tree.m_Children.back();
    EXPECT_EQ(enabled.m_Name, "m_Enabled");
    EXPECT_EQ(enabled.m_Type, "UInt8");
    EXPECT_EQ(enabled.m_ByteSize, 1);
    // 257 announced; the builder adds its align-after bit (0x4000).
    EXPECT_EQ(enabled.m_MetaFlag & 0x3FFF, 257u);
    // The mask 0x3FFF above keeps bits 0 to 13, where 257 (0x101) fits whole; the align bit is bit
    // 14 and is therefore tested by itself.
    EXPECT_NE(enabled.m_MetaFlag & 0x4000, 0u);
}
} // namespace
