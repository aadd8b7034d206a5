// Scripts see wheel and terrain colliders as their own managed classes, both
// colliders.
#include <gtest/gtest.h>

#include "Managed/VelmoEngine/Physics.h"
#include "Runtime/Objects/ComponentRequirement.h"
#include "Runtime/Objects/EngineClassList.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Physics/WheelCollider.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Terrain/TerrainCollider.h"
#include "Tests/Support/ScriptTestFixture.h"

#include <string>

namespace
{
class ColliderWrapperTest : public ScriptTestFixture
{
protected:
    ColliderWrapperTest()
    {
        m_PreRegisterMoreClasses = []
        {
            PreRegisterEngineClass_Rigidbody();
            PreRegisterEngineClass_Collider();
            PreRegisterEngineClass_WheelCollider();
            PreRegisterEngineClass_TerrainData();
            PreRegisterEngineClass_TerrainCollider();
        };
    }
};
} // namespace

TEST_F(ColliderWrapperTest, WheelAndTerrainCollidersWrapAsTheirOwnClasses)
{
    Velmo::GameObject* go = MakeGameObject("Ground");
    struct Case
    {
        // The class identifier picks the native component to add; the name and the class are what
        // its wrapper must report.
        int classID;
        const char* name;
        nabrix::Class* klass;
    } cases[] = {
        {::WheelCollider::kClassID, "WheelCollider", VelmoEngine::WheelCollider::StaticClass()},
        {::TerrainCollider::kClassID, "TerrainCollider", VelmoEngine::TerrainCollider::StaticClass()},
    };
    // Both components go on the same game object, so the second pass runs with the wheel collider
    // already there.
    for (const Case& k : cases)
    {
        std::string error;
        ::Object* component = AddComponent(*go, k.classID, nullptr, &error);
        // The wrapper call needs a component, so the test stops here and prints the error string
        // that AddComponent was given.
        ASSERT_NE(component, nullptr) << error;
        ScriptingObjectPtr wrapper = GetOrCreateScriptingWrapper(component);
        ASSERT_NE(wrapper, nullptr) << k.name;
        ScriptingClassPtr klass = ScriptingObjectGetClass(wrapper);
        // Compared by pointer: a wrapper of the plain Collider class would fail here, although it
        // too is a collider.
        EXPECT_EQ(klass, k.klass);
        EXPECT_STREQ(ScriptingClassGetName(klass), k.name);
        // Collider has to be the direct parent; a class placed between the two would fail.
        EXPECT_STREQ(ScriptingClassGetName(ScriptingClassGetParent(klass)), "Collider");
    }
}
