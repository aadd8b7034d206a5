#include "Tests/Support/TestTemporary.h"

#include <cstdlib>

std::string TestTemporaryPath(const std::string& name)
{
    const char* folder = std::getenv("TMPDIR");
    return std::string(folder != nullptr && folder[0] == '/' ? folder : "/tmp") + "/" + name;
}
