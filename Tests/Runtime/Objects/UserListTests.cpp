// Links between used objects and their users: both sides drop a link in
// constant time, and a used object's message reaches every user even when
// users unlink themselves or others while it is being sent.
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/MessageIdentifier.h"
#include "Runtime/Objects/UserList.h"
#include "Tests/Runtime/Objects/ObjectTestClasses.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace
{
// Links UserList and UserListNode objects directly, using plain objects as their owners. The tests
// build links, break some of them and check the survivors with ExpectLinked, which follows each
// entry to its partner and back. For message sending, Receive logs the receiver in g_Receivers and
// runs the callback g_OnReceive holds for it, so links can be broken in the middle of a send. Both
// globals outlive a test, so the fixture empties them in SetUp.
class UserOwner : public EditorExtension
{
    VELMO_DECLARE_OBJECT(UserOwner, 186, EditorExtension)
public:
    UserOwner(MemoryLabel label, ObjectCreationMode mode) : EditorExtension(label, mode) {}
};

std::vector<Object*> g_Receivers;
std::map<Object*, std::function<void()>> g_OnReceive;

void Receive(Object* receiver, int, MessageData&)
{
    // Logged before the callback runs, so a receiver that unlinks itself still counts as reached.
    g_Receivers.push_back(receiver);
    auto it = g_OnReceive.find(receiver);
    if (it != g_OnReceive.end())
        it->second();
}

class UserListTest : public testing::Test
{
protected:
    void SetUp() override
    {
        SetUpFreshRegistryWithTestClasses();
        UserOwner::PreRegister();
        Object::RegisterAllClasses();
        CreateMessageRegistry();
        InstallMessageHandler(UserOwner::kClassID, kOnDidModifyMesh, &Receive, 0);
        BuildMessageTable();
        g_Receivers.clear();
        g_OnReceive.clear();
    }
    void TearDown() override
    {
        g_OnReceive.clear();
        // The lists and nodes are locals of the test body, so they are already destroyed when
        // their owners are deleted here.
        for (Object* owner : m_Owners)
            Object::Delete(owner);
        DestroyMessageRegistry();
    }
    Object* MakeOwner()
    {
        m_Owners.push_back(Object::Produce<UserOwner>(kMemBaseObjectId));
        return m_Owners.back();
    }
    std::vector<Object*> m_Owners;
};

// Every entry's partner points back at it.
void ExpectLinked(const UserList& list)
{
    for (size_t i = 0; i < list.GetSize(); i++)
    {
        const UserList::Entry& entry = list.GetEntry(i);
        // backIndex tells which type partner must be cast to: -1 means a node, which stores its
        // own list and index; any other value is the slot in a partner list that must point back
        // to entry i.
        if (entry.backIndex == -1)
        {
            const UserListNode* node = static_cast<const UserListNode*>(entry.partner);
            EXPECT_EQ(node->GetList(), &list);
            EXPECT_EQ(node->GetIndex(), (int32_t)i);
        }
        else
        {
            const UserList* partner = static_cast<const UserList*>(entry.partner);
            // Asserted, not just expected, so that a bad index returns before GetEntry is called
            // with it.
            ASSERT_LT((size_t)entry.backIndex, partner->GetSize());
            EXPECT_EQ(partner->GetEntry((size_t)entry.backIndex).partner, &list);
            EXPECT_EQ(partner->GetEntry((size_t)entry.backIndex).backIndex, (int32_t)i);
        }
    }
}

TEST_F(UserListTest, LinkingANodeThatIsInAnotherListMovesIt)
{
    UserList first(MakeOwner()), second(MakeOwner());
    UserListNode a(MakeOwner()), b(MakeOwner()), c(MakeOwner());
    first.AddUser(a);
    first.AddUser(b);
    first.AddUser(c);
    second.AddUser(a);
    // The last entry of the first list moved into the hole.
    ASSERT_EQ(first.GetSize(), 2u);
    // The order was a, b, c. Taking a out of slot 0 leaves c, b, so the index stored in c must
    // change from 2 to 0.
    EXPECT_EQ(first.GetEntry(0).partner, &c);
    EXPECT_EQ(c.GetIndex(), 0);
    EXPECT_EQ(a.GetList(), &second);
    EXPECT_EQ(a.GetIndex(), 0);
    ExpectLinked(first);
    ExpectLinked(second);

    b.Clear();
    EXPECT_FALSE(b.IsConnected());
    EXPECT_EQ(b.GetIndex(), -1);
    EXPECT_EQ(first.GetSize(), 1u);
    ExpectLinked(first);
}

TEST_F(UserListTest, ListsLinkBothWaysAndRemovingKeepsTheBackIndices)
{
    UserList used(MakeOwner()), x(MakeOwner()), y(MakeOwner()), z(MakeOwner());
    x.AddUser(used);
    used.AddUser(y);
    used.AddUser(z);
    y.AddUser(z);
    EXPECT_EQ(used.GetSize(), 3u);
    // Entry 0 is the link to x. If z's entry moves from slot 2 into the hole, the back index that
    // z keeps for it must follow.
    used.RemoveEntry(0);
    EXPECT_EQ(x.GetSize(), 1u) << "only this side drops the entry";
    // x is left out because its remaining entry no longer has a counterpart in used, so
    // ExpectLinked would fail on it.
    for (const UserList* list : {&used, &y, &z})
    {
        ExpectLinked(*list);
    }
}

TEST_F(UserListTest, ClearingDetachesNodesAndDropsOneEntryFromEachPartnerList)
{
    UserList list(MakeOwner()), p(MakeOwner()), q(MakeOwner());
    UserListNode n1(MakeOwner()), n2(MakeOwner()), n3(MakeOwner());
    UserListNode other(MakeOwner());
    p.AddUser(other);
    list.AddUser(n1);
    list.AddUser(p);
    list.AddUser(n2);
    list.AddUser(q);
    list.AddUser(n3);
    q.AddUser(p);

    list.Clear();
    EXPECT_EQ(list.GetSize(), 0u);
    for (const UserListNode* node : {&n1, &n2, &n3})
    {
        EXPECT_EQ(node->GetList(), nullptr);
        EXPECT_EQ(node->GetIndex(), -1);
    }
    // p held other, list and q, and loses only the middle one. q held list and p, so p's entry may
    // move to slot 0, and the back index in p has to match.
    EXPECT_EQ(p.GetSize(), 2u);
    EXPECT_EQ(q.GetSize(), 1u);
    ExpectLinked(p);
    ExpectLinked(q);
    EXPECT_EQ(other.GetList(), &p);
}

TEST_F(UserListTest, MessagesReachEveryUserWhileReceiversUnlink)
{
    struct Case
    {
        const char* name;
        // Which user, on receiving, unlinks which (-1: none).
        int receiver, unlinks;
    };
    // Users sit in slots 0 to 3 and are reached from 3 down. If user 1 unlinks itself, user 3
    // fills slot 1, but it has already had the message, so the walk can go on at slot 0 without a
    // repeat or a gap.
    const Case cases[] = {
        {"nobody unlinks", -1, -1},
        {"the last user unlinks itself", 3, 3},
        {"a middle user unlinks itself", 1, 1},
        {"a user unlinks one already reached", 1, 3},
        {"the first user unlinks itself", 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        g_Receivers.clear();
        g_OnReceive.clear();
        UserList used(MakeOwner());
        std::vector<std::unique_ptr<UserListNode>> users;
        for (int i = 0; i < 4; i++)
        {
            users.push_back(std::make_unique<UserListNode>(MakeOwner()));
            used.AddUser(*users.back());
        }
        if (c.receiver >= 0)
        {
            UserListNode* target = users[(size_t)c.unlinks].get();
            // Keyed by the owner, since the message handler is given the owning object and not the
            // node.
            g_OnReceive[users[(size_t)c.receiver]->GetOwner()] = [target] { target->Clear(); };
        }
        used.SendMessage(kOnDidModifyMesh);
        // Last entry first, every user once, nothing read past the end.
        std::vector<Object*> expected;
        for (int i = 3; i >= 0; i--)
            expected.push_back(users[(size_t)i]->GetOwner());
        EXPECT_EQ(g_Receivers, expected);
        ExpectLinked(used);
    }
}
} // namespace
