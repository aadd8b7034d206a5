#include "Runtime/Objects/NamedObject.h"
#include "Runtime/Serialization/TypeTree.h"
#include "Tests/Runtime/Objects/ObjectTestClasses.h"
#include "Tests/Support/ObjectStreamHelpers.h"

#include <gtest/gtest.h>

#include <iterator>

namespace
{
// An asset with no fields of its own: it uses NamedObject's transfers.
class TestAsset : public NamedObject
{
    VELMO_DECLARE_OBJECT(TestAsset, 186, NamedObject)
public:
    TestAsset(MemoryLabel label, ObjectCreationMode mode) : NamedObject(label, mode) {}
};

class NamedObjectTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Has to run before a name such as "TextMesh" is set, because that text is expected to be
        // found among the common ones and used without a copy.
        InitializeCommonStringTable();
        SetUpFreshRegistryWithTestClasses();
        TestAsset::PreRegister();
        Object::RegisterAllClasses();
    }
    void TearDown() override
    {
        std::vector<Object*> alive;
        Object::FindObjectsOfType(kClassIDObject, &alive);
        for (Object* object : alive)
            Object::Delete(object);
    }
    TestAsset* Make() { return Object::Produce<TestAsset>(kTestObjectLabel); }
};

TEST_F(NamedObjectTest, NamedObjectIsAnAbstractAssetBase)
{
    const ClassInfo* info = Object::FindClassInfo(130);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->className, "NamedObject");
    EXPECT_TRUE(info->isAbstract);
    EXPECT_EQ(Object::GetSuperClassID(130), kClassIDEditorExtension);
    // Asking for an abstract class by identifier gives null instead of an object, so callers of
    // this form of Produce need to check the result.
    EXPECT_EQ(Object::Produce(130, 0, kTestObjectLabel, kCreateObjectDefault), nullptr);
}

TEST_F(NamedObjectTest, NamesStartEmptyAndSettingTheSameTextKeepsTheStorage)
{
    TestAsset* asset = Make();
    ASSERT_NE(asset->GetName(), nullptr);
    EXPECT_STREQ(asset->GetName(), "");

    asset->SetName("Crate 07");
    EXPECT_STREQ(asset->GetName(), "Crate 07");
    EXPECT_TRUE(asset->GetNameStorage().IsOwned());
    EXPECT_EQ(asset->GetNameStorage().GetOwnedLabel(), kTestObjectLabel) << "copied under the object's label";
    const char* stored = asset->GetName();
    // A separate buffer with equal characters. SetName therefore has to compare the text, as
    // comparing addresses would lead to a new copy and move the stored pointer.
    std::string sameText = "Crate 07";
    asset->SetName(sameText.c_str());
    EXPECT_EQ(asset->GetName(), stored) << "no new copy for the same text";

    asset->SetName("TextMesh");
    EXPECT_FALSE(asset->GetNameStorage().IsOwned()) << "common texts are used in place";
    // Null is taken as the empty text, so GetName still returns a readable string afterwards.
    asset->SetName(nullptr);
    EXPECT_STREQ(asset->GetName(), "");
}

TEST_F(NamedObjectTest, TheNameIsAnAlignedStringInEveryTransfer)
{
    TestAsset* asset = Make();
    asset->SetName("abc");
    // The length 3 takes four bytes, lowest byte first, then come three characters. That makes 7
    // bytes, and one zero pads the stream to 8.
    EXPECT_EQ(WriteObjectToBytes(*asset), (StreamBytes{3, 0, 0, 0, 'a', 'b', 'c', 0}));

    TypeTree tree;
    BuildObjectTypeTree(*asset, tree);
    EXPECT_EQ(tree.m_Name, "Base");
    EXPECT_EQ(tree.m_Type, "NamedObject");
    ASSERT_EQ(tree.m_Children.size(), 1u);
    const TypeTree& name = tree.m_Children.front();
    EXPECT_EQ(name.m_Name, "m_Name");
    EXPECT_EQ(name.m_Type, "string");
    EXPECT_EQ(name.m_MetaFlag & kHiddenField, (uint32_t)kHiddenField);
    EXPECT_NE(name.m_MetaFlag & kHasAlignedChild, 0u);
    ASSERT_EQ(name.m_Children.size(), 1u);
    const TypeTree& array = name.m_Children.front();
    EXPECT_EQ(array.m_Type, "Array");
    // The alignment flag sits on the inner array, while the string node above only notes that it
    // has an aligned child.
    EXPECT_NE(array.m_MetaFlag & kAlignAfter, 0u) << "the stream aligns after the characters";
    ASSERT_EQ(array.m_Children.size(), 2u);
    EXPECT_EQ(std::next(array.m_Children.begin())->m_Type, "char");

    TestAsset* copy = Make();
    // Starts as true, so the check below proves that the helper really reported success.
    bool failed = true;
    EXPECT_EQ(ReadObjectFromBytes(*copy, WriteObjectToBytes(*asset), &failed), 8u);
    EXPECT_FALSE(failed);
    EXPECT_STREQ(copy->GetName(), "abc");
    EXPECT_EQ(copy->GetNameStorage().GetOwnedLabel(), kTestObjectLabel);
}

TEST_F(NamedObjectTest, AnEmptyStoredNameTakesFourBytes)
{
    TestAsset* asset = Make();
    // A name is set beforehand, so the empty result at the end shows that reading replaced it.
    asset->SetName("old");
    StreamBytes bytes;
    AppendInt32(bytes, 0);
    AppendInt32(bytes, 0x55555555); // whatever follows the name
    bool failed = true;
    uint8_t* block = bytes.data();
    // The stream is handed over as a list with a single block covering all 8 bytes. The transfer
    // is set up by hand because the test must go on reading from the same cursor after the object
    // is done.
    MemoryCacherReadBlocks reader(&block, (int32_t)bytes.size(), bytes.size());
    StreamReadTransfer transfer;
    transfer.SetupRead(reader, 0, bytes.size());
    asset->VirtualRead(transfer);
    // Taken before the next value is read, so it reflects the reading of the name only.
    failed = transfer.GetCachedReader().HasFailed();
    int32_t next = 0;
    transfer.TransferBasicData(next);
    EXPECT_FALSE(failed);
    EXPECT_EQ(next, 0x55555555) << "the cursor moved by 4 bytes";
    EXPECT_STREQ(asset->GetName(), "");
}

TEST_F(NamedObjectTest, ATruncatedNameLeavesTheNameEmptyAndTheReadFailed)
{
    TestAsset* asset = Make();
    StreamBytes bytes;
    // The prefix promises 1000 characters but only four follow. The read must fail, and the four
    // that are present must not end up as a partial name.
    AppendInt32(bytes, 1000);
    bytes.insert(bytes.end(), {'a', 'b', 'c', 'd'});
    bool failed = false;
    ReadObjectFromBytes(*asset, bytes, &failed);
    EXPECT_TRUE(failed);
    EXPECT_STREQ(asset->GetName(), "");
}
} // namespace
