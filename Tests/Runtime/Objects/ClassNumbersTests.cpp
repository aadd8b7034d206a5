// The committed list of native class numbers (docs/class-numbers.md) is the
// one the registry gives: a class added, renumbered or removed without
// running scripts/class-numbers fails here, so the list a developer picks a
// free number from is never stale.
#include "Runtime/Core/FileUtilities.h"
#include "Runtime/Platform/iOS/EntryPoints/EngineStartup.h"
#include "Tests/Support/EngineClassesForTesting.h"
#include "tools/ClassNumbers/ClassNumbers.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
TEST(ClassNumbers, TheCommittedListIsTheRegistrys)
{
    StartAllEngineClasses();
    const std::string registry = FormatClassNumbersDocument();
    CleanupEngine();
    // Every class of the class list is there, the object model's roots first.
    EXPECT_NE(registry.find("| 0 | Object |  | yes |\n"), std::string::npos) << registry;
    EXPECT_NE(registry.find("| 1 | GameObject | EditorExtension |"), std::string::npos) << registry;
    EXPECT_NE(registry.find("| 114 | ScriptBehaviour | Behaviour |"), std::string::npos) << registry;

    std::string committed;
    ASSERT_TRUE(ReadFileToString(committed, VELMO_SOURCE_DIR "/docs/class-numbers.md"));
    EXPECT_EQ(committed, registry) << "docs/class-numbers.md is out of date: run scripts/class-numbers";
}
} // namespace
