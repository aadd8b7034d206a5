// Starts the scripting runtime once, on the main thread, before any test runs.
#include <gtest/gtest.h>

#include "Runtime/Core/MainThread.h"
#include "Runtime/Scripting/ScriptingRuntime.h"

namespace
{
struct GameEnvironment : testing::Environment
{
    void SetUp() override
    {
        SetCurrentThreadAsMainThread();
        InitializeScriptingRuntime();
    }
};

const testing::Environment* const g_environment = testing::AddGlobalTestEnvironment(new GameEnvironment);
} // namespace
