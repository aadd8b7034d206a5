// Text assets: their serialized form and what scripts read through `text`
// and `bytes`.
#include <gtest/gtest.h>

#include <string>

#include "Runtime/Scripting/InternalCallList.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Serialization/CacheReader.h"
#include "Runtime/Serialization/TransferFunctions.h"
#include "Runtime/Serialization/TypeTree.h"
#include "Tests/Runtime/Scripting/ScriptObjectTestClasses.h"

namespace
{
using TextAssetTest = ScriptObjectTest;

// The length is given because a plain literal would end at the zero byte: 8 characters, the zero
// and 10 more make 19.
const std::string kWithZero("line one\0after zero", 19);

// The wrapper is created on first use. The cast is unchecked, so the asset's wrapper must really
// be of the managed TextAsset class.
ObjectTests::TextAsset* ManagedOf(TextAsset* asset)
{
    return static_cast<ObjectTests::TextAsset*>(GetOrCreateScriptingWrapper(asset));
}

// Writes each node before its children, as name:type and a space, so the nesting shows only
// through the order.
void DumpTypeTree(const TypeTree& node, std::string& out)
{
    out += node.m_Name + ":" + node.m_Type + " ";
    for (const TypeTree& child : node.m_Children)
        DumpTypeTree(child, out);
}

// Writes the object and returns the stream bytes.
std::string WriteObject(Object& object, BlockMemoryCacheWriter& writer)
{
    StreamWriteTransfer write(0);
    write.SetupWrite(writer);
    object.VirtualWrite(write);
    // Writing is completed before the size is taken, because the size decides how much is read
    // back. The writer belongs to the caller, who can read the same blocks again afterwards.
    write.CompleteWriting();
    std::string bytes(writer.GetFileSize(), '\0');
    MemoryCacherReadBlocks reader(writer.GetBlocks(), (int32_t)writer.GetFileSize(), writer.GetCacheSize());
    reader.DirectRead(bytes.data(), 0, bytes.size());
    return bytes;
}
} // namespace

TEST_F(TextAssetTest, StartsEmptyAndStoresText)
{
    TextAsset* asset = Object::Produce<TextAsset>(kMemTextAssetId);
    // A fresh asset gives empty strings, never null, even for the name.
    EXPECT_EQ(asset->GetScriptText(), "");
    EXPECT_EQ(asset->GetPathName(), "");
    EXPECT_STREQ(asset->GetName(), "");
    EXPECT_EQ(asset->GetScriptClassName(), "");
    EXPECT_TRUE(asset->StoreScriptText(kWithZero, true));
    // Compared as a whole string, so the ten characters after the zero byte have to be kept as
    // well.
    EXPECT_EQ(asset->GetScriptText(), kWithZero);
    asset->SetScriptText("replaced");
    EXPECT_EQ(asset->GetScriptText(), "replaced");
    EXPECT_TRUE(asset->QueryAssetTrait() == false);
}

TEST_F(TextAssetTest, SerializedFormRoundTrips)
{
    TextAsset* asset = MakeTextAsset(kWithZero, "Dialog");
    asset->SetPathName("Assets/Dialog.txt");

    TypeTree tree;
    TypeTreeBuilder builder(tree, 0);
    asset->VirtualTypeTree(builder);
    std::string dump;
    DumpTypeTree(tree, dump);
    // Each of the three strings shows up as four nodes: the string, its array, the size and the
    // character data. The order here is also the order in the byte stream.
    EXPECT_EQ(dump, "Base:TextAsset m_Name:string Array:Array size:int data:char "
                    "m_Script:string Array:Array size:int data:char "
                    "m_PathName:string Array:Array size:int data:char ");

    BlockMemoryCacheWriter writer(kMemTempAllocId);
    std::string bytes = WriteObject(*asset, writer);
    // Name, content (zero byte kept) and path, each an int32 length then the
    // bytes, padded to 4.
    std::string expected;
    // Builds the expected bytes by hand. "Dialog" takes 4 + 6 = 10, padded to 12; the content
    // takes 4 + 19 = 23, padded to 24; the path takes 4 + 17 = 21, padded to 24. The stream is 60
    // bytes long in all.
    auto put = [&](const std::string& text)
    {
        int32_t length = (int32_t)text.size();
        expected.append(reinterpret_cast<const char*>(&length), 4);
        expected += text;
        while (expected.size() % 4 != 0)
            expected += '\0';
    };
    put("Dialog");
    put(kWithZero);
    put("Assets/Dialog.txt");
    EXPECT_EQ(bytes, expected);

    MemoryCacherReadBlocks reader(writer.GetBlocks(), (int32_t)writer.GetFileSize(), writer.GetCacheSize());
    StreamReadTransfer read(0);
    read.SetupRead(reader, 0, writer.GetFileSize());
    TextAsset* copy = Object::Produce<TextAsset>(kMemTextAssetId);
    copy->VirtualRead(read);
    // Reading must stop exactly at the end of the data; any other position means that reading and
    // writing disagree on a field or its padding.
    EXPECT_EQ(read.EndRead(), writer.GetFileSize());
    EXPECT_STREQ(copy->GetName(), "Dialog");
    EXPECT_EQ(copy->GetScriptText(), kWithZero);
    EXPECT_EQ(copy->GetPathName(), "Assets/Dialog.txt");
}

// The two properties differ once a zero byte is stored: for the 19-byte content the text has 8
// characters, while the byte array still has all 19. The accented case checks that UTF-8 survives
// the way through the managed string.
TEST_F(TextAssetTest, ScriptsReadTextAndBytes)
{
    struct Case
    {
        std::string content;
        std::string text; // up to the first zero byte
    };
    const Case cases[] = {
        {"plain text", "plain text"},
        {kWithZero, "line one"},
        {"\xC3\xA9t\xC3\xA9", "\xC3\xA9t\xC3\xA9"},
        {"", ""},
    };
    for (const Case& c : cases)
    {
        ObjectTests::TextAsset* managed = ManagedOf(MakeTextAsset(c.content));
        ASSERT_NE(managed, nullptr);
        EXPECT_EQ(ScriptingStringToUtf8(managed->get_text()), c.text);
        // Goes through the virtual call, so it is the override in the text asset class that has to
        // answer with the same text.
        EXPECT_EQ(ScriptingStringToUtf8(nabrix::CallVirtual<&System::Object::ToString>(managed)), c.text);
        nabrix::ArrayOf<uint8_t>* bytes = managed->get_bytes();
        ASSERT_NE(bytes, nullptr) << "an empty asset gives an empty array, not null";
        EXPECT_EQ(bytes->klass, ScriptingArrayClassGet(System::Byte::StaticClass(), 1));
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes->Data()), (size_t)bytes->Length()),
                  c.content);
    }
}

TEST_F(TextAssetTest, DestroyedOrForeignAssetRaisesNullReference)
{
    TextAsset* asset = MakeTextAsset("gone");
    ObjectTests::TextAsset* managed = ManagedOf(asset);
    // Only the native asset goes away. The managed object stays and now refers to nothing, which
    // is the first of the three targets below.
    Object::Delete(asset);

    // A wrapper whose object is not a text asset at all.
    ScriptingObjectPtr foreign = ScriptingObjectNew(ObjectTests::TextAsset::StaticClass());
    // The managed side is a TextAsset but the native side is not, so a test for a missing native
    // object alone would not catch this case.
    Object* notText = Object::Produce<EditorExtension>(kMemBaseObjectId);
    BindScriptingWrapper(foreign, notText);

    // The adapters themselves, also for a null `this`.
    using Adapter = System::Object* (*)(System::Object*);
    // Both getters are fetched from the internal call table and called directly, because a null
    // instance can't be passed through the member functions used above.
    const Adapter adapters[] = {
        reinterpret_cast<Adapter>(
            const_cast<void*>(ResolveInternalCall(kInternalCallLookup_TextAsset_get_text))),
        reinterpret_cast<Adapter>(
            const_cast<void*>(ResolveInternalCall(kInternalCallLookup_TextAsset_get_bytes))),
    };
    ASSERT_NE(adapters[0], nullptr);
    ASSERT_NE(adapters[1], nullptr);
    for (System::Object* target :
         {(System::Object*)managed, (System::Object*)foreign, (System::Object*)nullptr})
    {
        for (Adapter adapter : adapters)
        {
            // Three targets and two adapters make six calls, and each must raise a
            // NullReferenceException with an empty message.
            System::Object* raised = RaisedBy([&] { adapter(target); });
            ASSERT_NE(raised, nullptr);
            EXPECT_EQ(raised->klass, System::NullReferenceException::StaticClass());
            EXPECT_EQ(ScriptingStringToUtf8(static_cast<System::Exception*>(raised)->get_Message()), "");
        }
    }
}
