/*
 * Follows references between objects through serialization: how they are described in type trees,
 * written and read, remapped by a functor, and used to collect reachable objects. RefHolder
 * supplies the reference fields, and its single Transfer drives all of these paths, so the order
 * of its fields fixes the byte layout, the type tree indices and the order of functor visits. The
 * fixture registers the classes and installs fake object files, whose list of loads shows whether
 * an operation pulled in a target. The file conversions are global state that one test sets and
 * TearDown clears.
 */
#include "Runtime/Core/LabeledArray.h"
#include "Runtime/Objects/ObjectSeams.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Serialization/CacheReader.h"
#include "Runtime/Serialization/FileRelativePPtr.h"
#include "Runtime/Serialization/TransferFunctions.h"
#include "Runtime/Serialization/TypeTree.h"
#include "Tests/Runtime/Serialization/TransferTestClasses.h"
#include "Tests/Support/FakeObjectFiles.h"
#include "Tests/Support/ObjectStreamHelpers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <map>
#include <set>
#include <vector>

namespace
{
// Every kind of reference field, between plain values that no remapping may
// touch.
class RefHolder : public EditorExtension
{
    VELMO_DECLARE_OBJECT(RefHolder, 185, EditorExtension)
    VELMO_DECLARE_OBJECT_SERIALIZE()
public:
    RefHolder(MemoryLabel label, ObjectCreationMode mode) : EditorExtension(label, mode) {}

    // The plain fields sit between the references so that a remap writing to the wrong place would
    // change a value the tests compare.
    int32_t m_Value = 0;
    PPtr<EditorExtension> m_Weak;
    PPtr<RefHolder> m_Strong;
    std::vector<PPtr<RefHolder>> m_List; // announced strong, elements plain
    std::string m_Name;
    LazyObjectPtr m_Lazy;
    LabeledArray<LazyObjectPtr> m_Links; // announced strong
    std::vector<int32_t> m_Numbers;
};

// The order here is relied on by number elsewhere: in the type tree m_Weak is child 1, m_Strong 2,
// m_Lazy 5 and m_Links 6. The base class adds no child of its own, since the tree has exactly
// eight, and m_Value therefore sits at byte 0 of the stream. Adding or moving a field means
// updating those indices and the byte offsets the tests patch.
template <class TransferFunction> void RefHolder::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TRANSFER(m_Value);
    TRANSFER(m_Weak);
    // The strong flag belongs to this call alone. m_Weak is transferred without it, which is the
    // only thing that makes that reference weak.
    transfer.Transfer(m_Strong, "m_Strong", kStrongReference);
    transfer.Transfer(m_List, "m_List", kStrongReference);
    TRANSFER(m_Name);
    // LazyObjectPtr carries no target type, so the type name for the tree has to be passed in by
    // hand.
    m_Lazy.Transfer(transfer, "m_Lazy", "PPtr<Object>");
    TransferLazyPtrArray(transfer, m_Links, "m_Links", "PPtr<RefHolder>", kStrongReference);
    TRANSFER(m_Numbers);
}
VELMO_IMPLEMENT_OBJECT_SERIALIZE(RefHolder)

typedef std::vector<uint8_t> Bytes;

// Steps from the first child, so the index must be below the child count. The tests assert the
// count before they ask for a child.
const TypeTree& Child(const TypeTree& node, size_t index)
{
    return *std::next(node.m_Children.begin(), (std::ptrdiff_t)index);
}

Bytes WriteObject(Object& object, uint32_t flags = 0)
{
    return WriteObjectToBytes(object, flags);
}

// Succeeds only if the read consumed exactly all the bytes and raised no failure, so leftover data
// counts as an error too. The call stands left of the && and so has set the flag before it is
// tested.
bool ReadObject(Object& object, Bytes bytes, uint32_t flags = 0)
{
    bool failed = false;
    return ReadObjectFromBytes(object, bytes, &failed, flags) == bytes.size() && !failed;
}

// One call to the functor: the identifier it was given and the meta flags in force at that moment.
struct Visit
{
    InstanceID id;
    uint32_t metaFlags;
    bool operator==(const Visit& other) const { return id == other.id && metaFlags == other.metaFlags; }
};
// Lets a failed comparison print readable visits. The stream is set back to decimal because
// std::hex would otherwise stick to whatever is printed next.
std::ostream& operator<<(std::ostream& out, const Visit& v)
{
    return out << "{" << v.id << ", 0x" << std::hex << v.metaFlags << std::dec << "}";
}

// Records every reference and answers id + 1000 (0 stays 0 + 1000 too).
class RecordingFunctor : public GenerateIDFunctor
{
public:
    InstanceID RemapInstanceID(InstanceID instanceID, uint32_t metaFlags) override
    {
        // Visits are stored in call order, so comparing the whole vector also checks the order in
        // which the fields were walked.
        visits.push_back({instanceID, metaFlags});
        return instanceID + 1000;
    }
    std::vector<Visit> visits;
};

class PointerRemapTest : public testing::Test
{
protected:
    void SetUp() override
    {
        SetUpRegistryForTransferTests();
        // RefHolder exists only in this test program, so it is announced here, ahead of the call
        // that registers all classes.
        RefHolder::PreRegister();
        Object::RegisterAllClasses();
        m_Files.Install();
    }
    void TearDown() override
    {
        // The objects are gathered into a list first and deleted from that, so no deletion happens
        // during the search. This runs while the fake files are still installed.
        std::vector<Object*> alive;
        Object::FindObjectsOfType(kClassIDObject, &alive);
        for (Object* object : alive)
            Object::Delete(object);
        FakeObjectFiles::Uninstall();
        // The conversions are global. Without this reset, a test that installed the fake ones
        // would leave them active for the tests after it.
        SetFileReferenceConversions(nullptr, nullptr);
    }
    RefHolder* Make() { return Object::Produce<RefHolder>(kTestObjectLabel); }
    // A holder whose references are 2, 4, 6/8, 10 and 12/14.
    RefHolder* MakeFilled()
    {
        RefHolder* holder = Make();
        holder->m_Value = 77;
        holder->m_Weak = PPtr<EditorExtension>::FromInstanceID(2);
        holder->m_Strong = PPtr<RefHolder>::FromInstanceID(4);
        holder->m_List = {PPtr<RefHolder>::FromInstanceID(6), PPtr<RefHolder>::FromInstanceID(8)};
        holder->m_Name = "holder";
        // An unresolved link keeps its identifier with bit 0 set, so 10 is stored as the word 11.
        // The identifiers used here are even, which leaves that bit free.
        holder->m_Lazy.SetInstanceID(10);
        holder->m_Links.PushBack()->SetInstanceID(12);
        holder->m_Links.PushBack()->SetInstanceID(14);
        holder->m_Numbers = {1, 2, 3};
        return holder;
    }
    FakeObjectFiles m_Files;
};

TEST_F(PointerRemapTest, ReferenceFieldsDescribeThemselvesInTypeTrees)
{
    RefHolder* holder = MakeFilled();
    TypeTree tree;
    BuildObjectTypeTree(*holder, tree);
    ASSERT_EQ(tree.m_Children.size(), 8u);

    const TypeTree& weak = Child(tree, 1);
    EXPECT_EQ(weak.m_Name, "m_Weak");
    EXPECT_EQ(weak.m_Type, "PPtr<EditorExtension>");
    // A reference is a pair of 4-byte integers, file then path, hence 8 bytes.
    EXPECT_EQ(weak.m_ByteSize, 8);
    ASSERT_EQ(weak.m_Children.size(), 2u);
    EXPECT_EQ(Child(weak, 0).m_Name, "m_FileID");
    EXPECT_EQ(Child(weak, 1).m_Name, "m_PathID");
    for (const TypeTree& half : weak.m_Children)
    {
        EXPECT_EQ(half.m_Type, "int");
        EXPECT_EQ(half.m_ByteSize, 4);
        // Masked before comparing, so other flags on the node do not matter.
        EXPECT_EQ(half.m_MetaFlag & kHiddenField, (uint32_t)kHiddenField);
    }
    EXPECT_EQ(Child(tree, 2).m_Type, "PPtr<RefHolder>");
    EXPECT_EQ(Child(tree, 2).m_MetaFlag & kStrongReference, (uint32_t)kStrongReference);

    const TypeTree& lazy = Child(tree, 5);
    EXPECT_EQ(lazy.m_Name, "m_Lazy");
    EXPECT_EQ(lazy.m_Type, "PPtr<Object>");
    ASSERT_EQ(lazy.m_Children.size(), 2u);

    const TypeTree& links = Child(tree, 6);
    EXPECT_EQ(links.m_Name, "m_Links");
    EXPECT_EQ(links.m_Type, "vector");
    ASSERT_EQ(links.m_Children.size(), 1u);
    // A vector is described as one Array child, which holds the count and a single data node
    // standing for the type of every element.
    const TypeTree& array = Child(links, 0);
    EXPECT_EQ(array.m_Type, "Array");
    ASSERT_EQ(array.m_Children.size(), 2u);
    EXPECT_EQ(Child(array, 0).m_Name, "size");
    EXPECT_EQ(Child(array, 1).m_Name, "data");
    EXPECT_EQ(Child(array, 1).m_Type, "PPtr<RefHolder>");
    EXPECT_EQ(Child(array, 1).m_ByteSize, 8);
}

TEST_F(PointerRemapTest, InMemoryCopiesKeepIdentifiersAndLeaveLazyLinksUnresolved)
{
    RefHolder* source = MakeFilled();
    RefHolder* target = Object::Produce<RefHolder>(kTestObjectLabel);
    source->m_Lazy.SetObject(target); // resolved links write their object's identifier
    Bytes bytes = WriteObject(*source);

    RefHolder* copy = Make();
    ASSERT_TRUE(ReadObject(*copy, bytes));
    EXPECT_EQ(copy->m_Value, 77);
    EXPECT_EQ(copy->m_Weak.GetInstanceID(), 2);
    EXPECT_EQ(copy->m_Strong.GetInstanceID(), 4);
    ASSERT_EQ(copy->m_List.size(), 2u);
    EXPECT_EQ(copy->m_List[1].GetInstanceID(), 8);
    EXPECT_EQ(copy->m_Name, "holder");
    // The cast to uint32_t comes first so that a negative identifier is not sign-extended into the
    // upper half of a 64-bit word. The set low bit shows that the link was read but not yet
    // resolved.
    EXPECT_EQ(copy->m_Lazy.GetWord(), (uintptr_t)(uint32_t)target->GetInstanceID() | 1u);
    EXPECT_EQ(copy->m_Lazy.Resolve<RefHolder>(), target);
    ASSERT_EQ(copy->m_Links.size(), 2u);
    // The identifier 12 with bit 0 set gives 13, so this link is still unresolved as well.
    EXPECT_EQ(copy->m_Links[0].GetWord(), 13u);
    EXPECT_EQ(copy->m_Links[1].GetInstanceID(), 14);
    EXPECT_EQ(copy->m_Numbers, (std::vector<int32_t>{1, 2, 3}));
    EXPECT_TRUE(m_Files.loads.empty()) << "reading a reference loads nothing";
}

// A stand-in for the persistent manager's conversions: file 1 holds the
// identifiers 100 + local identifier, and the file being written is file 0.
void FakeToFileReference(InstanceID id, int32_t& fileID, int32_t& pathID)
{
    // Identifiers below 100 leave both outputs as the caller set them. For -20 the test expects
    // the pair (0, 0) in the stream, so the caller has to start from zeros.
    if (id >= 100)
    {
        fileID = 1;
        pathID = id - 100;
    }
}
InstanceID FakeToInstanceID(int32_t fileID, int32_t pathID)
{
    // The inverse for file 1: 104 is written as (1, 4) and read back as 100 + 4.
    return fileID == 1 ? 100 + pathID : 0; // unknown external files: no object
}

TEST_F(PointerRemapTest, FileRelativeReferencesGoThroughThePersistentManagersConversions)
{
    // Must be installed before the write, since kFileRelativePPtrs makes both directions go
    // through these functions.
    SetFileReferenceConversions(&FakeToFileReference, &FakeToInstanceID);
    RefHolder* source = Make();
    source->m_Strong = PPtr<RefHolder>::FromInstanceID(104);
    source->m_Lazy.SetInstanceID(106);
    source->m_Weak = PPtr<EditorExtension>::FromInstanceID(-20); // owned by no file
    Bytes bytes = WriteObject(*source, kFileRelativePPtrs);
    // m_Value, then m_Weak (0, 0), then m_Strong (1, 4).
    Bytes expectedStart;
    // Five 4-byte integers make up the 20 bytes compared below.
    for (int32_t v : {0, 0, 0, 1, 4})
    {
        uint8_t raw[4];
        std::memcpy(raw, &v, 4);
        expectedStart.insert(expectedStart.end(), raw, raw + 4);
    }
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 20), expectedStart);

    RefHolder* copy = Make();
    ASSERT_TRUE(ReadObject(*copy, bytes, kFileRelativePPtrs));
    EXPECT_EQ(copy->m_Strong.GetInstanceID(), 104);
    EXPECT_EQ(copy->m_Lazy.GetWord(), 107u) << "read unresolved";
    // The identifier -20 was written as a null pair, so it does not survive the round trip.
    EXPECT_EQ(copy->m_Weak.GetInstanceID(), 0);

    // A reference to a file the conversions do not know reads as null; so
    // does a local identifier 0 whatever its file.
    Bytes unknownFile = bytes;
    // Byte 12 is the file half of m_Strong: 4 bytes of m_Value and 8 of m_Weak come before it. Its
    // path half follows at byte 16.
    int32_t seven = 7;
    std::memcpy(&unknownFile[12], &seven, 4);
    // An unknown file is not a damaged stream: the read still succeeds and only the reference
    // becomes null.
    ASSERT_TRUE(ReadObject(*copy, unknownFile, kFileRelativePPtrs));
    EXPECT_EQ(copy->m_Strong.GetInstanceID(), 0);
    Bytes nullPath = bytes;
    // The file half stays 1 here. FakeToInstanceID would answer 100 for (1, 0), so the null
    // expected below has to come from the reading side and not from the conversion.
    std::memset(&nullPath[16], 0, 4);
    ASSERT_TRUE(ReadObject(*copy, nullPath, kFileRelativePPtrs));
    EXPECT_EQ(copy->m_Strong.GetInstanceID(), 0);
    EXPECT_TRUE(m_Files.loads.empty()) << "reading a reference loads nothing";
}

TEST_F(PointerRemapTest, AnOversizedLinkCountLeavesTheArrayEmpty)
{
    RefHolder* source = MakeFilled();
    Bytes bytes = WriteObject(*source);
    // m_Links' count follows m_Lazy; find it by its value 2 after the lazy
    // pair (10, 0).
    size_t at = 0;
    // Steps of 4 find the triple because the fields start at 4-byte boundaries, even after the 6
    // characters of the name. The bound keeps the 12-byte copy inside the buffer.
    for (; at + 12 <= bytes.size(); at += 4)
    {
        int32_t v[3];
        std::memcpy(v, &bytes[at], 12);
        if (v[0] == 10 && v[1] == 0 && v[2] == 2)
            break;
    }
    // If the search ran off the end, at + 12 exceeds the size and the test stops here, before it
    // patches an unrelated place.
    ASSERT_LT(at + 12, bytes.size());
    // At 8 bytes an element this count asks for 0x80000000 bytes, far more than the stream holds.
    int32_t huge = 0x10000000;
    std::memcpy(&bytes[at + 8], &huge, 4);

    RefHolder* copy = Make();
    // An entry is put in first, so that an empty array afterwards shows the old contents were
    // dropped and not merely that nothing was added.
    copy->m_Links.PushBack()->SetInstanceID(99);
    EXPECT_FALSE(ReadObject(*copy, bytes));
    EXPECT_EQ(copy->m_Links.size(), 0u);
}

TEST_F(PointerRemapTest, EveryReferenceReachesTheFunctorWithTheFlagsInForce)
{
    RefHolder* holder = MakeFilled();
    RecordingFunctor functor;
    // The second argument decides whether the functor's answers are stored in the object. With
    // false the references are only visited.
    PointerRemapTransfer transfer(kNoTransferInstructionFlags, true);
    transfer.SetGenerateIDFunctor(&functor);
    holder->VirtualRemap(transfer);

    // The visits follow the field order of Transfer. The elements of m_List and m_Links carry the
    // strong flag of their container, while m_Weak and m_Lazy arrive with none.
    const std::vector<Visit> expected = {
        {2, 0},  {4, kStrongReference},  {6, kStrongReference},  {8, kStrongReference},
        {10, 0}, {12, kStrongReference}, {14, kStrongReference},
    };
    EXPECT_EQ(functor.visits, expected);
    EXPECT_EQ(transfer.GetMetaFlags(), 0u) << "every push is popped";

    // Written back; links stay unresolved; values untouched.
    EXPECT_EQ(holder->m_Weak.GetInstanceID(), 1002);
    EXPECT_EQ(holder->m_Strong.GetInstanceID(), 1004);
    EXPECT_EQ(holder->m_List[0].GetInstanceID(), 1006);
    EXPECT_EQ(holder->m_List[1].GetInstanceID(), 1008);
    // The answer 1010 is stored with bit 0 set, which keeps the link unresolved.
    EXPECT_EQ(holder->m_Lazy.GetWord(), 1011u);
    EXPECT_EQ(holder->m_Links[0].GetWord(), 1013u);
    EXPECT_EQ(holder->m_Links[1].GetWord(), 1015u);
    EXPECT_EQ(holder->m_Value, 77);
    EXPECT_EQ(holder->m_Name, "holder");
    EXPECT_EQ(holder->m_Numbers, (std::vector<int32_t>{1, 2, 3}));
}

TEST_F(PointerRemapTest, NullReferencesReachTheFunctorAsZero)
{
    RefHolder* holder = Make();
    holder->m_Links.PushBack(LazyObjectPtr()); // a null link
    RecordingFunctor functor;
    PointerRemapTransfer transfer(kNoTransferInstructionFlags, true);
    transfer.SetGenerateIDFunctor(&functor);
    holder->VirtualRemap(transfer);
    // One visit each for m_Weak, m_Strong, m_Lazy and the single link. The empty m_List adds none.
    ASSERT_EQ(functor.visits.size(), 4u);
    for (const Visit& visit : functor.visits)
        EXPECT_EQ(visit.id, 0);
    EXPECT_EQ(holder->m_Weak.GetInstanceID(), 1000) << "stored back as the functor answers";
    EXPECT_EQ(holder->m_Links[0].GetInstanceID(), 1000);
}

TEST_F(PointerRemapTest, WithoutWriteBackTheObjectStaysBitForBit)
{
    RefHolder* holder = MakeFilled();
    RefHolder* target = Make();
    holder->m_Lazy.SetObject(target); // a resolved link must stay resolved
    holder->m_Links[0].SetObject(target);
    // The raw words are kept because comparing identifiers would miss a resolved link that had
    // turned back into an unresolved one with the same identifier.
    const uintptr_t lazyWord = holder->m_Lazy.GetWord();
    const uintptr_t linkWords[2] = {holder->m_Links[0].GetWord(), holder->m_Links[1].GetWord()};
    const Bytes before = WriteObject(*holder);

    RecordingFunctor functor;
    PointerRemapTransfer transfer(kNoTransferInstructionFlags, false);
    transfer.SetGenerateIDFunctor(&functor);
    holder->VirtualRemap(transfer);
    // One visit each for m_Weak, m_Strong and m_Lazy, plus two for m_List and two for m_Links.
    // Index 4 is therefore m_Lazy.
    EXPECT_EQ(functor.visits.size(), 7u);
    EXPECT_EQ(functor.visits[4].id, target->GetInstanceID());
    EXPECT_EQ(holder->m_Lazy.GetWord(), lazyWord);
    EXPECT_EQ(holder->m_Links[0].GetWord(), linkWords[0]);
    EXPECT_EQ(holder->m_Links[1].GetWord(), linkWords[1]);
    EXPECT_EQ(WriteObject(*holder), before);
}

TEST_F(PointerRemapTest, RemapTablesReplaceOnlyTheIdentifiersTheyHold)
{
    RefHolder* holder = MakeFilled();
    // Three of the seven identifiers are listed. The other four have to come back as they were.
    RemapFunctorTempRemapTable::Table table = {{4, -40}, {8, -80}, {12, -120}};
    RemapFunctorTempRemapTable functor(table);
    PointerRemapTransfer transfer(kSkipGameObjectLinks, true);
    transfer.SetGenerateIDFunctor(&functor);
    holder->VirtualRemap(transfer);
    EXPECT_EQ(transfer.GetFlags(), (uint32_t)kSkipGameObjectLinks);
    EXPECT_EQ(holder->m_Weak.GetInstanceID(), 2);
    EXPECT_EQ(holder->m_Strong.GetInstanceID(), -40);
    EXPECT_EQ(holder->m_List[0].GetInstanceID(), 6);
    EXPECT_EQ(holder->m_List[1].GetInstanceID(), -80);
    EXPECT_EQ(holder->m_Lazy.GetInstanceID(), 10);
    EXPECT_EQ(holder->m_Links[0].GetInstanceID(), -120);
    EXPECT_EQ(holder->m_Links[1].GetInstanceID(), 14);
    EXPECT_EQ(functor.RemapInstanceID(0, 0), 0);
    EXPECT_EQ(functor.RemapInstanceID(100, 0), 100) << "beyond the last entry";
}

TEST_F(PointerRemapTest, MetaFlagsStackOrsEachPushIntoTheCurrentFlags)
{
    PointerRemapTransfer transfer(kNoTransferInstructionFlags, false);
    EXPECT_EQ(transfer.GetMetaFlags(), 0u);
    transfer.PushMetaFlags(kStrongReference);
    transfer.PushMetaFlags(kHiddenField);
    EXPECT_EQ(transfer.GetMetaFlags(), (uint32_t)(kStrongReference | kHiddenField));
    for (int i = 0; i < 10; i++)
        transfer.PushMetaFlags(0x10000u << i); // beyond the first 4 entries
    transfer.PopMetaFlags();
    // The last push added 0x10000 << 9 = 0x2000000. Popping returns to the entry below, which
    // never had that bit.
    EXPECT_EQ(transfer.GetMetaFlags() & 0x2000000u, 0u);
    // Nine more pops undo the rest of the ten pushes and uncover the two flags from before the
    // loop.
    for (int i = 0; i < 9; i++)
        transfer.PopMetaFlags();
    EXPECT_EQ(transfer.GetMetaFlags(), (uint32_t)(kStrongReference | kHiddenField));
    transfer.PopMetaFlags();
    EXPECT_EQ(transfer.GetMetaFlags(), (uint32_t)kStrongReference);
    transfer.PopMetaFlags();
    transfer.PopMetaFlags(); // one pop too many keeps the bottom entry
    EXPECT_EQ(transfer.GetMetaFlags(), 0u);
}

TEST_F(PointerRemapTest, CollectingFollowsStrongReferencesOnceEach)
{
    // a -strong-> b -strong-> a (cycle); a -weak-> c; a -list-> d (elements
    // plain inside a strong container); b -links-> e (from a file); a -lazy->
    // f (plain); a -strong-> a dangling identifier.
    RefHolder* a = Make();
    RefHolder* b = Make();
    RefHolder* c = Make();
    RefHolder* d = Make();
    RefHolder* f = Make();
    // Identifier 500 has no object yet. This entry gives the fake files a class for it when the
    // collector asks for it.
    m_Files.classByID[500] = RefHolder::kClassID;
    a->m_Strong = b;
    b->m_Strong = a;
    a->m_Weak = PPtr<EditorExtension>(c);
    // The identifier -9998 belongs to no object, so it must not appear in the collected set.
    a->m_List = {PPtr<RefHolder>(d), PPtr<RefHolder>::FromInstanceID(-9998)};
    b->m_Links.PushBack()->SetInstanceID(500);
    a->m_Lazy.SetObject(f);
    c->m_Strong = d; // not reached: c is only weakly referenced

    std::set<InstanceID> collected;
    CollectReachableObjects(a, collected);
    // The root counts as collected. The weakly held c, the lazily held f and the dangling
    // identifier are absent, and d is present only through the list of a.
    EXPECT_EQ(collected,
              (std::set<InstanceID>{a->GetInstanceID(), b->GetInstanceID(), d->GetInstanceID(), 500}));
    EXPECT_EQ(m_Files.loads, std::vector<InstanceID>{500}) << "unloaded targets are read to follow them";
    EXPECT_NE(Object::FindLoadedObject(500), nullptr);

    // The collector only reads: no reference changed.
    EXPECT_EQ(a->m_Strong.GetInstanceID(), b->GetInstanceID());
    EXPECT_EQ(b->m_Links[0].GetInstanceID(), 500);

    // Called directly with no flags, the functor hands the identifier back and leaves the set
    // unchanged.
    IDCollectorFunctor collector(collected);
    EXPECT_EQ(collector.RemapInstanceID(c->GetInstanceID(), 0), c->GetInstanceID());
    EXPECT_EQ(collected.count(c->GetInstanceID()), 0u) << "plain references are not followed";
}

TEST_F(PointerRemapTest, LongStrongChainsAreCollectedWithoutDeepRecursion)
{
    // One nested call for each link could exhaust the stack at this length, so the collector has
    // to keep its pending objects elsewhere.
    const int kLength = 20000;
    std::vector<RefHolder*> chain;
    for (int i = 0; i < kLength; i++)
        chain.push_back(Make());
    // Stops one short because the last holder has no successor. Its null reference ends the chain.
    for (int i = 0; i + 1 < kLength; i++)
        chain[(size_t)i]->m_Strong = chain[(size_t)i + 1];
    std::set<InstanceID> collected;
    CollectReachableObjects(chain[0], collected);
    EXPECT_EQ(collected.size(), (size_t)kLength);
}
} // namespace
