#include "Runtime/Serialization/TypeTreeBuilder.h"
#include "Tests/Runtime/Serialization/TransferTestClasses.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
class TypeTreeTest : public testing::Test
{
protected:
    void SetUp() override
    {
        SetUpRegistryForTransferTests();
        m_Object = Object::Produce<TransferTestObject>(kTestObjectLabel);
        BuildObjectTypeTree(*m_Object, m_Tree);
    }
    void TearDown() override { Object::Delete(m_Object); }

    const TypeTree& Node(const char* path)
    {
        const TypeTree* node = FindTypeTreeNodeByPath(m_Tree, path);
        EXPECT_NE(node, nullptr) << path;
        static TypeTree s_Missing;
        return node ? *node : s_Missing;
    }
    int32_t OffsetOf(const void* field) { return (int32_t)((const char*)field - (const char*)m_Object); }

    TransferTestObject* m_Object = nullptr;
    TypeTree m_Tree;
};

TEST_F(TypeTreeTest, RootAndFieldsInAnnouncedOrder)
{
    EXPECT_EQ(m_Tree.m_Name, "Base");
    EXPECT_EQ(m_Tree.m_Type, "TransferTestObject");
    EXPECT_EQ(m_Tree.m_Version, 3);
    EXPECT_EQ(m_Tree.m_Index, 0);
    EXPECT_EQ(m_Tree.m_Father, nullptr);
    EXPECT_EQ(m_Tree.m_ByteSize, -1) << "an array below makes the root variable-sized";
    std::vector<std::string> names;
    for (const TypeTree& child : m_Tree.m_Children)
        names.push_back(child.m_Name);
    EXPECT_EQ(names, (std::vector<std::string>{"m_Flag", "m_Byte", "m_Short", "m_Int", "m_Float", "m_Double",
                                               "m_Long", "m_Name", "m_Bytes", "m_Ints", "m_Strings",
                                               "m_Inners", "m_Pair", "m_Inner", "m_Target", "m_Blob"}));
}

TEST_F(TypeTreeTest, ScalarNodesCarryTypeSizeAndOffset)
{
    struct Case
    {
        const char* path;
        const char* type;
        int32_t size;
        const void* field;
    } cases[] = {
        {"m_Flag", "bool", 1, &m_Object->m_Flag},        {"m_Byte", "UInt8", 1, &m_Object->m_Byte},
        {"m_Short", "UInt16", 2, &m_Object->m_Short},    {"m_Int", "int", 4, &m_Object->m_Int},
        {"m_Float", "float", 4, &m_Object->m_Float},     {"m_Double", "double", 8, &m_Object->m_Double},
        {"m_Long", "SInt64", 8, &m_Object->m_Long},      {"m_Inner", "TestInner", 8, &m_Object->m_Inner},
        {"m_Inner.b", "float", 4, &m_Object->m_Inner.b},
    };
    for (const Case& c : cases)
    {
        const TypeTree& node = Node(c.path);
        EXPECT_EQ(node.m_Type, c.type) << c.path;
        EXPECT_EQ(node.m_ByteSize, c.size) << c.path;
        EXPECT_EQ(node.m_ByteOffset, OffsetOf(c.field)) << c.path;
        EXPECT_EQ(node.m_DirectPtr, c.field) << c.path;
        EXPECT_EQ(node.m_IsArray, 0) << c.path;
        EXPECT_EQ(node.m_Version, 1) << c.path;
    }
}

TEST_F(TypeTreeTest, IndicesNumberTheTreeInPreOrder)
{
    int32_t expected = 0;
    std::function<void(const TypeTree&, const TypeTree*)> walk =
        [&](const TypeTree& node, const TypeTree* father)
    {
        EXPECT_EQ(node.m_Index, expected++) << node.m_Name;
        EXPECT_EQ(node.m_Father, father) << node.m_Name;
        for (const TypeTree& child : node.m_Children)
            walk(child, &node);
    };
    walk(m_Tree, nullptr);
    EXPECT_GT(expected, 40);
}

TEST_F(TypeTreeTest, StringVectorAndPairShapes)
{
    const TypeTree& name = Node("m_Name");
    EXPECT_EQ(name.m_Type, "string");
    EXPECT_EQ(name.m_ByteSize, -1);
    EXPECT_TRUE(name.m_MetaFlag & kHasAlignedChild);
    const TypeTree& array = Node("m_Name.Array");
    EXPECT_EQ(array.m_Type, "Array");
    EXPECT_EQ(array.m_IsArray, 1);
    EXPECT_EQ(array.m_MetaFlag, (uint32_t)(kHiddenField | kAlignAfter));
    EXPECT_EQ(Node("m_Name.Array.size").m_Type, "int");
    EXPECT_EQ(Node("m_Name.Array.size").m_ByteSize, 4);
    EXPECT_EQ(Node("m_Name.Array.size").m_MetaFlag, (uint32_t)kHiddenField) << "inherited from the array";
    EXPECT_EQ(Node("m_Name.Array.data").m_Type, "char");
    EXPECT_EQ(Node("m_Name.Array.data").m_ByteSize, 1);

    // A vector of bytes is followed by an alignment point; one of ints is not.
    EXPECT_EQ(Node("m_Bytes").m_Type, "vector");
    EXPECT_TRUE(Node("m_Bytes.Array").m_MetaFlag & kAlignAfter);
    EXPECT_EQ(Node("m_Bytes.Array").m_MetaFlag & kHiddenField, 0u);
    EXPECT_EQ(Node("m_Bytes.Array.data").m_Type, "UInt8");
    EXPECT_FALSE(Node("m_Ints.Array").m_MetaFlag & kAlignAfter);

    // Elements live outside the object: offset -1, direct pointer to a temporary.
    const TypeTree& element = Node("m_Inners.Array.data");
    EXPECT_EQ(element.m_Type, "TestInner");
    EXPECT_EQ(element.m_ByteSize, 8);
    EXPECT_EQ(element.m_ByteOffset, -1);
    EXPECT_NE(element.m_DirectPtr, nullptr);
    EXPECT_EQ(Node("m_Inners.Array.data.a").m_ByteOffset, -1);
    EXPECT_EQ(Node("m_Strings.Array.data").m_Type, "string");
    EXPECT_EQ(Node("m_Strings.Array.data.Array.data").m_Type, "char");

    EXPECT_EQ(Node("m_Pair").m_Type, "pair");
    EXPECT_EQ(Node("m_Pair.first").m_ByteSize, 4);
    EXPECT_EQ(Node("m_Pair").m_ByteSize, -1) << "-1 never turns back into a size further up";
}

TEST_F(TypeTreeTest, ReferenceAndBlobShapes)
{
    const TypeTree& target = Node("m_Target");
    EXPECT_EQ(target.m_Type, "PPtr<EditorExtension>");
    EXPECT_EQ(target.m_ByteSize, 8);
    EXPECT_EQ(target.m_MetaFlag, (uint32_t)kStrongReference);
    EXPECT_EQ(target.m_ByteOffset, OffsetOf(&m_Object->m_Target));
    for (const char* path : {"m_Target.m_FileID", "m_Target.m_PathID"})
    {
        EXPECT_EQ(Node(path).m_Type, "int");
        EXPECT_EQ(Node(path).m_ByteSize, 4);
        EXPECT_EQ(Node(path).m_MetaFlag, (uint32_t)(kHiddenField | kStrongReference))
            << "father's flags reach children";
    }

    const TypeTree& blob = Node("m_Blob");
    EXPECT_EQ(blob.m_Type, "TypelessData");
    EXPECT_EQ(blob.m_IsArray, 1);
    EXPECT_EQ(blob.m_ByteSize, -1);
    EXPECT_TRUE(blob.m_MetaFlag & kAlignAfter);
    EXPECT_EQ(Node("m_Blob.size").m_ByteSize, 4);
    EXPECT_EQ(Node("m_Blob.data").m_Type, "UInt8");
    EXPECT_EQ(Node("m_Blob.data").m_ByteSize, 1);
}

TEST_F(TypeTreeTest, AlignmentFlagsTravelOnlyUpward)
{
    EXPECT_TRUE(Node("m_Byte").m_MetaFlag & kAlignAfter);
    EXPECT_TRUE(Node("m_Short").m_MetaFlag & kAlignAfter);
    EXPECT_FALSE(Node("m_Flag").m_MetaFlag & kAlignAfter);
    EXPECT_TRUE(m_Tree.m_MetaFlag & kHasAlignedChild);
    // The root had kHasAlignedChild before these were announced; it is not inherited.
    for (const char* path : {"m_Int", "m_Inner", "m_Inner.a", "m_Target.m_FileID", "m_Bytes.Array.size"})
        EXPECT_EQ(Node(path).m_MetaFlag & kHasAlignedChild, 0u) << path;
}

TEST(TypeTreeBuilderTest, ClassAnnouncingNothingYieldsAnEmptyRootOfSizeZero)
{
    SetUpRegistryForTransferTests();
    EmptyTransferObject* object = Object::Produce<EmptyTransferObject>(kTestObjectLabel);
    TypeTree tree;
    tree.m_Name = "stale";
    tree.m_Children.emplace_back();
    BuildObjectTypeTree(*object, tree);
    EXPECT_EQ(tree.m_Name, "Base");
    EXPECT_EQ(tree.m_Type, "EmptyTransferObject");
    EXPECT_EQ(tree.m_ByteSize, 0);
    EXPECT_TRUE(tree.m_Children.empty());
    Object::Delete(object);
}

TEST(TypeTreeBuilderTest, ClassesWithoutFieldsStillGetANamedRoot)
{
    SetUpRegistryForTransferTests();
    Object* object = Object::Produce(kClassIDEditorExtension, 0, kTestObjectLabel, kCreateObjectDefault);
    TypeTree tree;
    BuildObjectTypeTree(*object, tree);
    EXPECT_EQ(tree.m_Name, "Base");
    EXPECT_EQ(tree.m_Type, "EditorExtension");
    EXPECT_EQ(tree.m_ByteSize, 0);
    EXPECT_EQ(tree.m_Index, 0);
    Object::Delete(object);
}

TEST(TypeTreeBuilderTest, AlignWithoutChildrenMarksNothing)
{
    TypeTree tree;
    TypeTreeBuilder builder(tree, 0);
    int value = 0;
    builder.BeginField("Base", "Thing", nullptr, 0);
    builder.Align();
    EXPECT_EQ(tree.m_MetaFlag, 0u);
    builder.Transfer(value, "m_Value", 0x10);
    builder.EndField();
    EXPECT_EQ(tree.m_ByteSize, 4);
    EXPECT_EQ(tree.m_Children.front().m_ByteOffset, -1) << "no object address given";
}

TEST(TypeTreeBuilderTest, DefaultNodeAndDeepCopy)
{
    TypeTree node;
    EXPECT_EQ(node.m_ByteSize, -1);
    EXPECT_EQ(node.m_Index, -1);
    EXPECT_EQ(node.m_Version, 1);
    EXPECT_EQ(node.m_ByteOffset, -1);
    EXPECT_EQ(node.m_DirectPtr, nullptr);

    TypeTree tree;
    TypeTreeBuilder builder(tree, 0);
    std::pair<int32_t, std::string> pair;
    builder.Transfer(pair, "m_Pair");
    TypeTree copy(tree);
    EXPECT_EQ(copy.m_Father, nullptr);
    const TypeTree* copiedArray = FindTypeTreeNodeByPath(copy, "second.Array");
    ASSERT_NE(copiedArray, nullptr);
    EXPECT_EQ(copiedArray->m_Father, FindTypeTreeNodeByPath(copy, "second")) << "fathers point into the copy";
    EXPECT_EQ(copiedArray->m_Father->m_Father, &copy);
    EXPECT_EQ(copiedArray->m_MetaFlag, FindTypeTreeNodeByPath(tree, "second.Array")->m_MetaFlag);
    TypeTree assigned;
    assigned = copy;
    EXPECT_EQ(FindTypeTreeNodeByPath(assigned, "second.Array.size")->m_Father->m_Father->m_Father, &assigned);
}

TEST_F(TypeTreeTest, PathLookupMatchesWholeComponentsOnly)
{
    struct Case
    {
        const char* path;
        bool found;
    } cases[] = {
        {"m_Inner.b", true},         {"m_Inner.c", false}, {"m_Inn", false}, {"m_Inner.b.x", false},
        {"m_Name.Array.size", true}, {"m_Inner.", false},  {"", false},      {"Base", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FindTypeTreeNodeByPath(m_Tree, c.path) != nullptr, c.found) << c.path;
    EXPECT_EQ(FindTypeTreeNodeByPath(m_Tree, "m_Inner.b")->m_Name, "b");
}

TEST(RenamedFieldsTest, FormerNamesAreKeptOncePerClassAndField)
{
    CleanupRenamedFields();
    EXPECT_EQ(FindFormerFieldNames("Camera", "orthographic"), nullptr);
    RegisterRenamedField("Camera", "is ortho graphic", "orthographic");
    RegisterRenamedField("Camera", "is ortho graphic", "orthographic");
    RegisterRenamedField("Animation", "m_PlayFixedFrameRate", "m_AnimatePhysics");
    RegisterRenamedField("Animation", "m_OlderName", "m_AnimatePhysics");
    std::string sameTextOtherPointer = "Camera";
    const FormerFieldNames* camera = FindFormerFieldNames(sameTextOtherPointer.c_str(), "orthographic");
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->size(), 1u);
    EXPECT_STREQ(*camera->begin(), "is ortho graphic");
    const FormerFieldNames* animation = FindFormerFieldNames("Animation", "m_AnimatePhysics");
    ASSERT_NE(animation, nullptr);
    ASSERT_EQ(animation->size(), 2u);
    EXPECT_STREQ(*animation->begin(), "m_OlderName") << "ordered by byte value";
    EXPECT_EQ(FindFormerFieldNames("Animation", "orthographic"), nullptr);
    CleanupRenamedFields();
    EXPECT_EQ(FindFormerFieldNames("Camera", "orthographic"), nullptr);
}
} // namespace
