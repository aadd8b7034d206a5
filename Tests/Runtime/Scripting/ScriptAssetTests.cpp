// Script assets: resolving their class, sharing its method cache, reporting
// a missing class, their serialized form and the searches of the script set.
#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include "Runtime/Scripting/ScriptAsset.h"
#include "Runtime/Scripting/ScriptAssetCache.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Serialization/CacheReader.h"
#include "Runtime/Serialization/TransferFunctions.h"
#include "Runtime/Serialization/TypeTree.h"
#include "Tests/Runtime/Scripting/ScriptObjectTestClasses.h"
#include "Tests/Support/LogCapture.h"

namespace ScriptAssetTests
{

namespace AssetTests
{
// Lies in the empty namespace, so its full name is the bare class name. Its Update shows that a
// resolved asset really reaches a filled method table.
struct Door : ObjectTests::ScriptBehaviour
{
    NABRIX_CLASS_BODY(Door);
    void Update() {}
};
// The dotted namespace gives the full-name, key and serialization tests a middle part to check.
struct Level : ObjectTests::ScriptableObject
{
    NABRIX_CLASS_BODY(Level);
};
} // namespace AssetTests

using namespace AssetTests;

NABRIX_DEFINE_CLASS(Door, ObjectTests::ScriptBehaviour, "ObjectTestsGame", "", "Door")
{
    b.Method<&Door::Update>("Update");
}
NABRIX_DEFINE_CLASS(Level, ObjectTests::ScriptableObject, "ObjectTestsGame", "Game.Data", "Level") {}

namespace
{
class ScriptAssetTest : public ScriptObjectTest
{
protected:
    // Gives an asset that knows its names but has not been woken: its class stays null and its
    // type uninitialised until a test calls AwakeAfterLoad or ThreadAwake.
    ScriptAsset* MakeScript(const std::string& className, const std::string& nameSpace,
                            const std::string& assemblyName = "ObjectTestsGame.dll")
    {
        ScriptAsset* script = Object::Produce<ScriptAsset>(kMemBaseObjectId);
        script->Reset();
        script->Init("", className, nameSpace, assemblyName, false);
        return script;
    }
};

// Writes each node as name:type and a space, parents before their children, so a whole layout can
// be compared as one string.
void DumpTypeTree(const TypeTree& node, std::string& out)
{
    out += node.m_Name + ":" + node.m_Type + " ";
    for (const TypeTree& child : node.m_Children)
        DumpTypeTree(child, out);
}
} // namespace

TEST_F(ScriptAssetTest, ResolvesItsClassWhenWoken)
{
    ScriptAsset* script = MakeScript("Door", "");
    EXPECT_EQ(script->GetScriptClass(), nullptr);
    EXPECT_EQ(script->GetScriptType(), kScriptTypeNotInitialized);
    EXPECT_EQ(script->GetScriptClassName(), "Door");

    // Mode 2 does not resolve; the loading thread's awake does.
    script->AwakeAfterLoad(2);
    EXPECT_EQ(script->GetScriptClass(), nullptr);
    // Enough by itself to find the class and take a reference on its record, with no main-thread
    // awake needed first.
    script->ThreadAwake();
    EXPECT_EQ(script->GetScriptClass(), Door::StaticClass());
    EXPECT_EQ(script->GetScriptType(), kScriptTypeBehaviour);
    ASSERT_NE(script->GetScriptCache(), nullptr);
    EXPECT_EQ(script->GetScriptCache()->GetMethod(kScriptMethodUpdate),
              ScriptingClassFindMethod(Door::StaticClass(), "Update", 0));

    // Resolving again keeps one reference (the registry's and the asset's).
    script->AwakeAfterLoad(0);
    // ThreadAwake had already taken the asset's reference. Waking again must not add to it; a
    // count of 3 would show a hold that is never given back.
    EXPECT_EQ(script->GetScriptCache()->GetReferenceCount(), 2);

    ScriptAsset* level = MakeScript("Level", "Game.Data");
    level->AwakeAfterLoad(0);
    EXPECT_EQ(level->GetScriptType(), kScriptTypeScriptableObject);
}

TEST_F(ScriptAssetTest, MissingClassIsReported)
{
    ScriptAsset* script = MakeScript("Gone", "Nowhere");
    script->AwakeAfterLoad(0);
    EXPECT_EQ(script->GetScriptClass(), nullptr);
    EXPECT_EQ(script->GetScriptType(), kScriptTypeScriptMissing);
    // A failed search still leaves the asset with a record, the one shared by all missing classes,
    // so the type can be read without a special case.
    ASSERT_NE(script->GetScriptCache(), nullptr);
    EXPECT_EQ(script->GetScriptCache()->key, GetScriptAssetCacheKeyHash(nullptr))
        << "the ClassNotFound record";
    EXPECT_EQ(GetScriptCacheErrorMessage(script->GetScriptType(), script->GetScriptClassName().c_str()),
              "The referenced script on this Behaviour is missing!");
}

TEST_F(ScriptAssetTest, TwoAssetsOfOneClassShareItsCache)
{
    ScriptAsset* a = MakeScript("Door", "");
    // Names another assembly but still resolves to Door. The record is keyed by the class that was
    // found and not by the names in the asset, so both share one.
    ScriptAsset* b = MakeScript("Door", "", "Other.dll");
    a->AwakeAfterLoad(0);
    b->AwakeAfterLoad(0);
    ASSERT_NE(a->GetScriptCache(), nullptr);
    EXPECT_EQ(a->GetScriptCache(), b->GetScriptCache());
    // The registry's reference and one for each asset.
    EXPECT_EQ(a->GetScriptCache()->GetReferenceCount(), 3);

    // Destroying one keeps the other's record; destroying both drops it.
    uint32_t key = a->GetScriptCache()->key;
    // Destroying an asset gives back its hold on the record, with no separate release by the test.
    Object::Delete(a);
    EXPECT_EQ(b->GetScriptCache()->GetReferenceCount(), 2);
    EXPECT_EQ(m_Manager->FindScriptCache(key), b->GetScriptCache());
    Object::Delete(b);
    EXPECT_EQ(m_Manager->FindScriptCache(key), nullptr);
}

TEST_F(ScriptAssetTest, FullClassName)
{
    // An empty namespace adds no leading dot.
    EXPECT_EQ(MakeScript("Door", "")->GetScriptFullClassName(), "Door");
    EXPECT_EQ(MakeScript("Level", "Game.Data")->GetScriptFullClassName(), "Game.Data.Level");
    EXPECT_EQ(GetScriptClassKey(Level::StaticClass()), "ObjectTestsGame.dll:Game.Data:Level");
}

TEST_F(ScriptAssetTest, CreatedForAClassWithoutAsset)
{
    ScriptAsset* script = CreateScriptAssetForClass(Door::StaticClass());
    ASSERT_NE(script, nullptr);
    EXPECT_LT(script->GetInstanceID(), 0) << "a run-time identifier";
    EXPECT_EQ(script->GetScriptClassName(), "Door");
    EXPECT_EQ(script->GetNameSpace(), "");
    EXPECT_EQ(script->GetAssemblyName(),
              std::string(ScriptingClassGetAssemblyName(Door::StaticClass())) + ".dll");
    EXPECT_EQ(script->GetAssemblyName(), "ObjectTestsGame.dll.dll");
    EXPECT_EQ(script->GetScriptText(), "");
    EXPECT_EQ(script->GetScriptClass(), Door::StaticClass()) << "woken with mode 4";
    // The new asset joins the script set at once, so a later search for the class finds it.
    EXPECT_EQ(FindScriptByClass(Door::StaticClass()), script);
}

TEST_F(ScriptAssetTest, SearchesOfTheScriptSet)
{
    ScriptAsset* first = MakeScript("Door", "");
    ScriptAsset* second = MakeScript("Door", "Game");
    ScriptAsset* level = MakeScript("Level", "Game.Data");
    level->AwakeAfterLoad(0);
    // All three are counted although only one was woken: an asset joins the set before its class
    // is resolved.
    EXPECT_EQ(m_Manager->GetScripts().size(), 3u);

    // Ascending identifier: run-time identifiers count down, so the newer one.
    ASSERT_LT(second->GetInstanceID(), first->GetInstanceID());
    EXPECT_EQ(FindScriptByClassName("Door"), second);
    EXPECT_EQ(FindScriptByClassName("Doo"), nullptr) << "whole names only";
    // Compares the names stored in the asset, so it finds one that has not been woken; the search
    // by class needs a resolved class.
    EXPECT_EQ(FindScriptByFullName("Door", "Game", "ObjectTestsGame.dll"), second);
    EXPECT_EQ(FindScriptByFullName("Door", "Game", "Other.dll"), nullptr);
    EXPECT_EQ(FindScriptByClass(Level::StaticClass()), level);
    EXPECT_EQ(FindScriptByClass(Door::StaticClass()), nullptr) << "not resolved yet";

    // A destroyed asset is dropped on the way and the search goes on.
    Object::Delete(second);
    EXPECT_EQ(FindScriptByClassName("Door"), first);
    EXPECT_EQ(m_Manager->GetScripts().size(), 2u);
}

TEST_F(ScriptAssetTest, SerializedForm)
{
    ScriptAsset* script = MakeScript("Level", "Game.Data");
    script->SetName("Level");
    script->SetExecutionOrder(-5);
    // Given a value so that it would show if it were written: no field of the layout holds it, and
    // the copy reads back an empty text.
    script->SetScriptText("not part of a script asset");

    TypeTree tree;
    TypeTreeBuilder builder(tree, 0);
    script->VirtualTypeTree(builder);
    std::string dump;
    DumpTypeTree(tree, dump);
    EXPECT_EQ(dump, "Base:ScriptAsset m_Name:string Array:Array size:int data:char "
                    "m_ExecutionOrder:int m_PropertiesHash:unsigned int "
                    "m_ClassName:string Array:Array size:int data:char "
                    "m_Namespace:string Array:Array size:int data:char "
                    "m_AssemblyName:string Array:Array size:int data:char m_IsEditorScript:bool ");
    EXPECT_EQ(tree.m_Version, 4);
    // Counts direct children only; the Array, size and data nodes in the dump are nested inside
    // the four strings.
    ASSERT_EQ(tree.m_Children.size(), 7u);
    EXPECT_EQ(std::next(tree.m_Children.begin(), 1)->m_MetaFlag & 0x10, 0x10u);
    EXPECT_EQ(std::next(tree.m_Children.begin(), 6)->m_ByteSize, 1);

    BlockMemoryCacheWriter writer(kMemTempAllocId);
    StreamWriteTransfer write(0);
    write.SetupWrite(writer);
    script->VirtualWrite(write);
    write.CompleteWriting();
    // name(4+8) order(4) hash(4) class(4+8) namespace(4+12) assembly(4+20) flag(1)
    EXPECT_EQ(writer.GetFileSize(), 12u + 4 + 4 + 12 + 16 + 24 + 1);

    MemoryCacherReadBlocks reader(writer.GetBlocks(), (int32_t)writer.GetFileSize(), writer.GetCacheSize());
    StreamReadTransfer read(0);
    read.SetupRead(reader, 0, writer.GetFileSize());
    ScriptAsset* copy = Object::Produce<ScriptAsset>(kMemBaseObjectId);
    copy->VirtualRead(read);
    // Reading has to end exactly where writing did; a field read in another size or order would
    // shift the end.
    EXPECT_EQ(read.EndRead(), writer.GetFileSize());
    EXPECT_STREQ(copy->GetName(), "Level");
    EXPECT_EQ(copy->GetExecutionOrder(), -5);
    EXPECT_EQ(copy->GetPropertiesHash(), 0u);
    EXPECT_EQ(copy->GetScriptClassName(), "Level");
    EXPECT_EQ(copy->GetNameSpace(), "Game.Data");
    EXPECT_EQ(copy->GetAssemblyName(), "ObjectTestsGame.dll");
    EXPECT_FALSE(copy->IsEditorScript());
    EXPECT_EQ(copy->GetScriptText(), "");
    EXPECT_TRUE(copy->QueryAssetTrait());
    // The class is not in the stream. The copy finds it again from the names it read, and only
    // once it is woken.
    copy->AwakeAfterLoad(0);
    EXPECT_EQ(copy->GetScriptClass(), Level::StaticClass());
}
} // namespace ScriptAssetTests
