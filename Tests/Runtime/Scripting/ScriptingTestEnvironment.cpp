// Starts the scripting runtime once, on the main thread, before any test runs.
#include <gtest/gtest.h>

#include "Runtime/Scripting/ScriptingRuntime.h"

namespace
{
struct ScriptingEnvironment : testing::Environment
{
    void SetUp() override { InitializeScriptingRuntime(); }
};

const testing::Environment* const g_environment = testing::AddGlobalTestEnvironment(new ScriptingEnvironment);
} // namespace
