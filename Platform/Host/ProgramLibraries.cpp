/*
 * Runs registration callbacks once per name and remembers which ones a test held back. Everything
 * shares one record behind a mutex. A name has to be held back before its registration is reached,
 * because a name already seen is skipped.
 */
#include "Platform/Host/ProgramLibraries.h"

#include <algorithm>
#include <mutex>
#include <set>

namespace
{
struct LibraryRegistrations
{
    std::mutex mutex;
    std::set<std::string> done;
    std::set<std::string> leftOutForTesting;
    std::vector<std::string> leftOut;
};

// Allocated on first use and never deleted, so it stays usable while other statics are destroyed
// at exit.
LibraryRegistrations& Registrations()
{
    static LibraryRegistrations* registrations = new LibraryRegistrations;
    return *registrations;
}
} // namespace

void RegisterLibraries(const ProgramLibrary* libraries, size_t count)
{
    LibraryRegistrations& r = Registrations();
    for (size_t i = 0; i < count; ++i)
    {
        const std::string name = libraries[i].name;
        {
            std::lock_guard<std::mutex> lock(r.mutex);
            // The name is marked before its callback runs, so a nested call that reaches the same
            // name skips it instead of recursing. A held-back name is marked too, and is therefore
            // listed once.
            if (!r.done.insert(name).second)
                continue;
            if (r.leftOutForTesting.count(name) != 0)
            {
                r.leftOut.push_back(name);
                continue;
            }
        }
        // Not under the lock: a registration takes the class registry's,
        // whose lookups come here.
        libraries[i].registration();
    }
}

void LeaveLibraryOutForTesting(const char* name)
{
    LibraryRegistrations& r = Registrations();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.leftOutForTesting.insert(name);
}

std::vector<std::string> GetLibrariesLeftOut()
{
    LibraryRegistrations& r = Registrations();
    std::lock_guard<std::mutex> lock(r.mutex);
    return r.leftOut;
}

std::string DescribeLibrariesLeftOut(const std::vector<std::string>& names)
{
    if (names.empty())
        return std::string();
    // For the names A and B the text ends "left 2 registrations out, which register what is found
    // by name: A, B".
    std::string text =
        "the player's start-up left " + std::to_string(names.size()) +
        (names.size() == 1 ? " registration out, which registers" : " registrations out, which register") +
        " what is found by name: ";
    for (size_t i = 0; i < names.size(); ++i)
        text += (i == 0 ? "" : ", ") + names[i];
    return text;
}
