#pragma once
// A test of a script in a few lines: a fresh engine (class registry, message
// registry, behaviour managers, a scripting manager loaded with the engine's
// own managed classes, "VelmoEngine.dll", and the test's game assembly), a
// time manager on a fake clock and the real player loop. Programs that use
// it link velmo_managed whole (Tests/Runtime/Scripting does so through its
// LINKS file; Managed and Classes tests always do).
//
//   struct Blinker : VelmoEngine::ScriptBehaviour { ... };   // in "Game"
//   NABRIX_DEFINE_CLASS(Blinker, VelmoEngine::ScriptBehaviour, "Game", "", "Blinker") { ... }
//
//   using BlinkerTest = ScriptTestFixture;
//   TEST_F(BlinkerTest, BlinksEverySecond)
//   {
//       Blinker* blinker = AddScript<Blinker>(*MakeGameObject("Lamp"));
//       RunFrames(50, 0.02); // one second
//       EXPECT_EQ(blinker->blinks, 1);
//   }
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Core/ScriptingTypes.h"

class TimeManager;
class DelayedCallManager;
class ScriptRuntimeManager;
class ScriptBehaviour;
namespace Velmo
{
class GameObject;
}

class ScriptTestFixture : public testing::Test
{
public:
    // The fake host clock the time manager reads (seconds).
    static double s_Now;

protected:
    // The game assembly's file name ("Game.dll" for classes described with
    // the assembly "Game").
    explicit ScriptTestFixture(const char* gameAssembly = "Game.dll") : m_GameAssembly(gameAssembly) {}

    void SetUp() override;
    void TearDown() override;

    // A game object with a Transform, active or not.
    Velmo::GameObject* MakeGameObject(const char* name, bool active = true);
    // A game-assembly class by name (global namespace unless given).
    ScriptingClassPtr GameClass(const char* className, const char* nameSpace = "");
    // Adds a script component of the class through the object model's add
    // path (as AddComponent from code does); fails the test when refused.
    ::ScriptBehaviour* AddScript(Velmo::GameObject& go, ScriptingClassPtr klass);
    ::ScriptBehaviour* AddScript(Velmo::GameObject& go, const char* className)
    {
        return AddScript(go, GameClass(className));
    }
    // The same, giving the script's managed instance.
    template <class T> T* AddScript(Velmo::GameObject& go)
    {
        return static_cast<T*>(ManagedInstanceOf(AddScript(go, T::StaticClass())));
    }
    // One player-loop frame after moving the clock by seconds.
    virtual void RunFrame(double seconds = 0.02);
    void RunFrames(int count, double seconds = 0.02);

    // Classes the test registers on top of the scripting ones (set before
    // SetUp).
    void (*m_PreRegisterMoreClasses)() = nullptr;
    ScriptRuntimeManager* m_Manager = nullptr;
    TimeManager* m_Time = nullptr;
    DelayedCallManager* m_DelayedCalls = nullptr;

private:
    static ScriptingObjectPtr ManagedInstanceOf(::ScriptBehaviour* behaviour);

    std::string m_GameAssembly;
    std::vector<ScriptingImagePtr> m_PreviousImages;
};
