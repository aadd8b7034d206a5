#include "Runtime/Scripting/ScriptingFinalPass.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    // A test program ends like the player: the collector's final pass frees
    // what managed objects still own before the process exits.
    ScriptingRunFinalPass();
    return result;
}
