// libFuzzer target: the first byte chooses what the rest is (Physics3DFuzzer):
// 3D physics objects loaded from a serialized file, the main scene stepped,
// then unloaded; a hostile mesh under a mesh collider, cast at; or cooked
// mesh data read by the kit; a hostile mesh under interactive or skinned
// cloth, pulled, torn and stepped; or cooked cloth mesh data.
// Built only with -DVELMO_FUZZ=ON; run it with scripts/fuzz Physics3D.
#include "Tests/Support/Physics3DFuzzing.h"

#include "Runtime/Core/Logging.h"
#include "Tests/Support/FuzzLog.h"

#include <cstdarg>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Physics3DFuzzer* fuzzer = []
    {
        // Damaged files are logged at length; the fuzzer only wants crashes.
        SetLogRedirectCallback(&DiscardFuzzLogText);
        return new Physics3DFuzzer();
    }();
    if (size == 0)
        return 0;
    switch (data[0] % 5)
    {
    case 3:
        fuzzer->RunCloth(data + 1, size - 1);
        break;
    case 4:
        fuzzer->RunCookedClothStream(data + 1, size - 1);
        break;
    case 0:
        fuzzer->Run(data + 1, size - 1);
        break;
    case 1:
        fuzzer->RunMesh(data + 1, size - 1);
        break;
    default:
        fuzzer->RunCookedStream(data + 1, size - 1);
        break;
    }
    return 0;
}
