// libFuzzer target: preferences files through the user defaults' reader.
// A file that reads must come back unchanged through a write and a read.
// Built only with -DVELMO_FUZZ=ON; run it with scripts/fuzz PlayerPrefs.
#include "Platform/Foundation/NSUserDefaults.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::map<std::string, NSUserDefaultsValue> values;
    std::string error;
    if (!NSUserDefaults::Decode(data, size, values, error))
    {
        if (error.empty() || !values.empty())
            std::abort(); // a refused file must say why and yield nothing
        return 0;
    }
    const std::string again = NSUserDefaults::Encode(values);
    std::map<std::string, NSUserDefaultsValue> reread;
    if (!NSUserDefaults::Decode(again.data(), again.size(), reread, error) || reread != values)
        std::abort();
    return 0;
}
