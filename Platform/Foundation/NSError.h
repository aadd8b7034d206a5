#pragma once
// An error the platform hands the application (a failed remote
// registration, for one), and the byte buffers it hands data in.
#include <cstdint>
#include <string>
#include <vector>

struct NSError
{
    std::string domain;
    long code = 0;
    // Empty when the error has no description.
    std::string localizedDescription;
};

using NSData = std::vector<uint8_t>;
