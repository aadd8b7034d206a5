// Creating scriptable objects by name: what is refused.
#include <gtest/gtest.h>

#include "Runtime/Scripting/ScriptAsset.h"
#include "Runtime/Scripting/ScriptObjectLifetime.h"
#include "Tests/Runtime/Scripting/ScriptObjectTestClasses.h"
#include "Tests/Support/LogCapture.h"

using ScriptableCreationTest = ScriptObjectTest;

TEST_F(ScriptableCreationTest, CreateInstanceByNameRefusals)
{
    ScriptAsset* notScriptable = Object::Produce<ScriptAsset>(kMemBaseObjectId);
    // Makes "Mover" a name that the search can find, so the second case is refused for its class
    // and not for a missing script.
    notScriptable->Init("", "Mover", "", "ObjectTestsGame.dll", false);
    notScriptable->AwakeAfterLoad(0);

    struct Case
    {
        const char* name;
        const char* message;
    };
    const Case cases[] = {
        {"NoSuchScript",
         "Instance of NoSuchScript couldn't be created because there is no script with that name."},
        {"Mover", "Instance of Mover couldn't be created. The the script class needs to derive from "
                  "ScriptableObject."},
    };
    for (const Case& c : cases)
    {
        // A fresh capture for each case keeps the first message from satisfying the second check.
        LogCapture log;
        // A refusal is a null result plus a log entry; no exception reaches the caller.
        EXPECT_EQ(CreateScriptableObjectByName(c.name), nullptr);
        EXPECT_TRUE(log.Contains(c.message)) << log.Text();
    }
}
