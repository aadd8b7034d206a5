// Starts the managed runtime once, on the main thread, before any test runs.
#include <gtest/gtest.h>

#include "Platform/Nabrix/Runtime.h"

namespace
{
struct NabrixEnvironment : testing::Environment
{
    void SetUp() override { nabrix::Initialize("Nabrix Root Domain", "v2.0.50727"); }
};

const testing::Environment* const g_environment = testing::AddGlobalTestEnvironment(new NabrixEnvironment);
} // namespace
