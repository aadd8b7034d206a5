/*
 * Keeps a registry of frameworks, one replaceable main bundle and a cache of the bundles opened by
 * path. bundleWithPath decides from the registry, or from the file system for a path not
 * registered, whether a bundle exists. Once a bundle is loaded, its classes are looked up in the
 * registry under the bundle's own path, so both sides must spell that path alike.
 */
#include "Platform/Foundation/NSBundle.h"

#include "Platform/Host/ProgramLibraries.h"

#include <climits>
#include <cstdlib>
#include <map>
#include <memory>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
std::string ExecutableFolder()
{
    char buffer[PATH_MAX];
    // readlink adds no closing 0, so the length it returns sets the end of the string.
    const ssize_t n = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
    if (n <= 0)
        return ".";
    std::string path(buffer, static_cast<size_t>(n));
    const size_t slash = path.rfind('/');
    // "/opt/game/run" gives "/opt/game", while "/run" keeps its slash and gives "/".
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash == 0 ? 1 : slash);
}

struct Framework
{
    bool present = true;
    std::map<std::string, const void*> classes;
};

std::map<std::string, Framework>& Frameworks()
{
    static std::map<std::string, Framework> frameworks;
    return frameworks;
}

std::unique_ptr<NSBundle>& MainBundleSlot()
{
    static std::unique_ptr<NSBundle> bundle;
    return bundle;
}
} // namespace

NSBundle* NSBundle::mainBundle()
{
    std::unique_ptr<NSBundle>& slot = MainBundleSlot();
    if (!slot)
        slot.reset(new NSBundle(ExecutableFolder()));
    return slot.get();
}

void NSBundle::setMainBundlePath(const std::string& path)
{
    // Deletes the former main bundle with its entries, so pointers from earlier mainBundle calls
    // must not be used afterwards.
    MainBundleSlot().reset(new NSBundle(path));
}

NSBundle* NSBundle::bundleWithPath(const std::string& path)
{
    // The frameworks are among what the program's libraries register.
    RegisterProgramLibraries();
    static std::map<std::string, std::unique_ptr<NSBundle>> bundles;
    // Checked on each call, before the cache: a framework marked absent gives null even if its
    // bundle was handed out earlier, and that bundle lives on in the cache.
    const auto framework = Frameworks().find(path);
    if (framework != Frameworks().end())
    {
        if (!framework->second.present)
            return nullptr;
    }
    else if (struct stat st; stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return nullptr;
    // Repeated calls for one path give the same object, which keeps its loaded state and entries.
    std::unique_ptr<NSBundle>& slot = bundles[path];
    if (!slot)
        slot.reset(new NSBundle(path));
    return slot.get();
}

const std::string* NSBundle::objectForInfoDictionaryKey(const std::string& key) const
{
    const auto found = m_InfoDictionary.find(key);
    return found != m_InfoDictionary.end() ? &found->second : nullptr;
}

void NSBundle::setInfoDictionaryValue(const std::string& key, const char* value)
{
    if (value == nullptr)
        m_InfoDictionary.erase(key);
    else
        m_InfoDictionary[key] = value;
}

const std::vector<std::string>* NSBundle::arrayForInfoDictionaryKey(const std::string& key) const
{
    const auto found = m_InfoArrays.find(key);
    return found != m_InfoArrays.end() ? &found->second : nullptr;
}

void NSBundle::setInfoDictionaryArray(const std::string& key, const std::vector<std::string>* values)
{
    if (values == nullptr)
        m_InfoArrays.erase(key);
    else
        m_InfoArrays[key] = *values;
}

std::string NSBundle::pathForResource(const std::string& name, const std::string& type) const
{
    if (name.empty() || name.find('/') != std::string::npos)
        return std::string();
    std::string path = m_Path + "/" + name;
    if (!type.empty())
        path += "." + type;
    struct stat st;
    // Only a regular file counts; a folder of that name gives the empty string.
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) ? path : std::string();
}

const void* NSBundle::classNamed(const std::string& name) const
{
    if (!m_Loaded)
        return nullptr;
    const auto framework = Frameworks().find(m_Path);
    if (framework == Frameworks().end() || !framework->second.present)
        return nullptr;
    const auto found = framework->second.classes.find(name);
    return found != framework->second.classes.end() ? found->second : nullptr;
}

void NSBundle::registerFrameworkClass(const std::string& frameworkPath, const std::string& className,
                                      const void* classObject)
{
    Frameworks()[frameworkPath].classes[className] = classObject;
}

void NSBundle::setFrameworkPresent(const std::string& frameworkPath, bool present)
{
    // Also creates the entry for an unknown path, so a framework can be marked absent before its
    // classes are registered. Registering does not change the mark.
    Frameworks()[frameworkPath].present = present;
}

std::string NSHomeDirectory()
{
    if (const char* home = std::getenv("HOME"); home && *home)
        return home;
    // Reached when HOME is unset or empty.
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir)
        return pw->pw_dir;
    return "/";
}
