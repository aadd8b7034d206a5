// libFuzzer target: preferences files through the user defaults' reader.
// A file that reads must come back unchanged through a write and a read.
// Built only with -DVELMO_FUZZ=ON; run it with scripts/fuzz PlayerPrefs.
#include "Platform/Foundation/NSUserDefaults.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <zlib.h>

namespace
{
void Check(const uint8_t* data, size_t size)
{
    std::map<std::string, NSUserDefaultsValue> values;
    std::string error;
    if (!NSUserDefaults::Decode(data, size, values, error))
    {
        if (error.empty() || !values.empty())
            std::abort(); // a refused file must say why and yield nothing
        return;
    }
    const std::string again = NSUserDefaults::Encode(values);
    std::map<std::string, NSUserDefaultsValue> reread;
    if (!NSUserDefaults::Decode(again.data(), again.size(), reread, error) || reread != values)
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Check(data, size);
    // Again with the checksum made to match, so mutations reach the values.
    if (size >= 16)
    {
        std::string fixed(reinterpret_cast<const char*>(data), size);
        const uLong crc =
            crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(fixed.data()), (uInt)(size - 4));
        for (int i = 0; i < 4; ++i)
            fixed[size - 4 + i] = static_cast<char>((crc >> (8 * i)) & 0xFF);
        Check(reinterpret_cast<const uint8_t*>(fixed.data()), size);
    }
    return 0;
}
