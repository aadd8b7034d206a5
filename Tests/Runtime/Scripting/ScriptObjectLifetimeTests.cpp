// Enumerating all objects of a managed type and destroying from scripts.
#include <gtest/gtest.h>

#include "Runtime/Player/DelayedCallManager.h"
#include "Runtime/Scripting/ScriptAsset.h"
#include "Runtime/Scripting/ScriptObjectLifetime.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Tests/Runtime/Scripting/ScriptObjectTestClasses.h"
#include "Tests/Support/LogCapture.h"

namespace
{
using LifetimeTest = ScriptObjectTest;

// Copies the references out so that a whole result, order included, can be compared in one
// EXPECT_EQ.
std::vector<ScriptingObjectPtr> Elements(ScriptingArrayPtr array)
{
    std::vector<ScriptingObjectPtr> out;
    for (int i = 0; i < ScriptingArrayLength(array); i++)
        out.push_back(ScriptingArrayGetRef(array, i));
    return out;
}
} // namespace

TEST_F(LifetimeTest, FindAllObjectsOfTypeByModeInIdentifierOrder)
{
    // The five objects are made in the order older, newer, hidden, fromFile, nativeOnly, and the
    // lists expected below are that order reversed, with the objects each mode leaves out removed.
    TextAsset* older = MakeTextAsset("older");
    TextAsset* newer = MakeTextAsset("newer");
    TextAsset* hidden = MakeTextAsset("hidden");
    // This flag keeps the object out of both narrower modes; of the three searches, only
    // kFindAllObjects returns it.
    hidden->SetHideFlags(kDontSave);
    TextAsset* fromFile = MakeTextAsset("from a file");
    // Being persistent is what makes this object count as an asset: the scene-only search skips it
    // and the two wider ones return it. No real file is involved.
    Object::SetIsPersistent(fromFile, true);
    // NativeOnlyText derives from the native TextAsset, so a search for the managed TextAsset has
    // to return it too, through a wrapper of that base class.
    Object* nativeOnly = Object::Produce<NativeOnlyText>(kMemBaseObjectId);

    ScriptingObjectPtr type = ScriptingClassGetSystemType(ObjectTests::TextAsset::StaticClass());
    // The lists are compared by reference, which works because an object that already has a
    // wrapper gets the same one back.
    auto wrap = [](Object* object) { return GetOrCreateScriptingWrapper(object); };

    // Run-time identifiers count down: ascending order is newest first.
    ScriptingArrayPtr scene = FindAllObjectsOfType(type, kFindSceneObjectsOnly);
    ASSERT_NE(scene, nullptr);
    // The array is typed by the class that was asked for, not by a common base class.
    EXPECT_EQ(ScriptingObjectGetClass(scene),
              ScriptingArrayClassGet(ObjectTests::TextAsset::StaticClass(), 1));
    EXPECT_EQ(Elements(scene), (std::vector<ScriptingObjectPtr>{wrap(nativeOnly), wrap(newer), wrap(older)}));
    EXPECT_EQ(Elements(FindAllObjectsOfType(type, kFindObjectsIncludingAssets)),
              (std::vector<ScriptingObjectPtr>{wrap(nativeOnly), wrap(fromFile), wrap(newer), wrap(older)}));
    EXPECT_EQ(Elements(FindAllObjectsOfType(type, kFindAllObjects)),
              (std::vector<ScriptingObjectPtr>{wrap(nativeOnly), wrap(fromFile), wrap(hidden), wrap(newer),
                                               wrap(older)}));
    Object::SetIsPersistent(fromFile, false);

    // A type with no objects gives an empty array, not null.
    ScriptingArrayPtr none =
        FindAllObjectsOfType(ScriptingClassGetSystemType(ObjectTests::RenderTexture::StaticClass()), 1);
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(ScriptingArrayLength(none), 0);
}

TEST_F(LifetimeTest, FindAllObjectsOfTypeRefusesBadTypes)
{
    LogCapture log;
    EXPECT_EQ(FindAllObjectsOfType(nullptr, 1), nullptr);
    EXPECT_TRUE(log.Contains("FindAllObjectsOfType: Invalid Type"));
    // Collision is a managed engine class that does not derive from VelmoEngine.Object. Like the
    // null type it gives a null result and a log entry, where a valid type without objects gives
    // an empty array.
    EXPECT_EQ(FindAllObjectsOfType(ScriptingClassGetSystemType(ObjectTests::Collision::StaticClass()), 1),
              nullptr);
    EXPECT_TRUE(log.Contains(
        "FindAllObjectsOfType: The type has to be derived from VelmoEngine.Object. Type is Collision."));
}

TEST_F(LifetimeTest, DestroyImmediateLeavesANullEqualWrapper)
{
    TextAsset* asset = MakeTextAsset("short lived");
    ScriptingObjectPtr wrapper = GetOrCreateScriptingWrapper(asset);
    // Destroying null is accepted and does nothing.
    DestroyObjectImmediateFromScripting(nullptr);
    DestroyObjectImmediateFromScripting(asset);
    // The wrapper pointer itself is still non-null. It compares equal to null because
    // ScriptingObjectsEqual takes the loss of the native object into account.
    EXPECT_TRUE(ScriptingObjectsEqual(wrapper, nullptr));
}

TEST_F(LifetimeTest, DestroyWaitsForTheNextDelayedCallPass)
{
    // DestroyObjectFromScripting is not handed a manager, yet its delayed work is run by this
    // one's Update, so the manager is built before the first call.
    DelayedCallManager calls;
    TextAsset* asset = MakeTextAsset("later");
    ScriptingObjectPtr wrapper = GetOrCreateScriptingWrapper(asset);
    {
        LogCapture log;
        // Destruction goes by instance identifier, not by pointer. Zero and an identifier that no
        // object has are both ignored without a log entry.
        DestroyObjectFromScripting(0, 0.0f);       // Destroy(null)
        DestroyObjectFromScripting(-987654, 0.0f); // nothing by that identifier
        EXPECT_EQ(log.Text(), "");
    }
    DestroyObjectFromScripting(asset->GetInstanceID(), 0.0f);
    EXPECT_FALSE(ScriptingObjectsEqual(wrapper, nullptr)) << "alive until the pass";
    // A delay of zero still does not mean at once. The request also outlives a pass of the wrong
    // kind: the startup pass leaves it queued and the dynamic frame-rate pass carries it out.
    calls.Update(kRunStartupFrame);
    EXPECT_FALSE(ScriptingObjectsEqual(wrapper, nullptr)) << "not a destruction point";
    calls.Update(kRunDynamicFrameRate);
    EXPECT_TRUE(ScriptingObjectsEqual(wrapper, nullptr));
}
