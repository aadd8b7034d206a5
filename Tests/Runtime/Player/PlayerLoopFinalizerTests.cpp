// Managed finalizers run through the real player loop: an object dropped by
// scripts is finalized on the main thread in the frame after a collection,
// and never by the collection itself.
#include "Platform/Nabrix/Corlib/Corlib.h"
#include "Runtime/Core/MainThread.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Tests/Runtime/Player/PlayerTestFixture.h"

#include <cstring>

namespace PlayerLoopFinalizerScripts
{
struct Dropped : System::Object
{
    NABRIX_CLASS_BODY(Dropped);
    static int s_Finalized;
    static int s_FinalizedOffMainThread;
    void Finalize()
    {
        ++s_Finalized;
        if (!CurrentThreadIsMainThread())
            ++s_FinalizedOffMainThread;
    }
};
int Dropped::s_Finalized = 0;
int Dropped::s_FinalizedOffMainThread = 0;

NABRIX_DEFINE_CLASS(Dropped, System::Object, "PlayerLoopFinalizerTests", "", "Dropped")
{
    b.Finalizer<&Dropped::Finalize>();
}
} // namespace PlayerLoopFinalizerScripts

namespace
{
using PlayerLoopFinalizerScripts::Dropped;

__attribute__((noinline)) void DropObjects()
{
    for (int i = 0; i < 100; ++i)
        nabrix::New<Dropped>();
}

// The collector scans the stack conservatively: old frames must not keep
// the dropped objects' addresses.
__attribute__((noinline)) void ClobberStack()
{
    volatile char buffer[16384];
    std::memset((void*)buffer, 0, sizeof(buffer));
}

using PlayerLoopFinalizerTest = PlayerTest;

TEST_F(PlayerLoopFinalizerTest, DroppedObjectsAreFinalizedOnTheMainThreadInTheNextFrame)
{
    InitializeScriptingRuntime();
    Dropped::s_Finalized = Dropped::s_FinalizedOffMainThread = 0;
    DropObjects();
    ClobberStack();
    nabrix::Collect();
    EXPECT_EQ(Dropped::s_Finalized, 0) << "finalizers wait for the frame's fixed point";

    PlayerLoop();
    EXPECT_GT(Dropped::s_Finalized, 0);
    EXPECT_EQ(Dropped::s_FinalizedOffMainThread, 0);
}
} // namespace
