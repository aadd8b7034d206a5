#pragma once
// Bundles: the main bundle is the folder the program runs from. A bundle at
// a path exists only when that folder exists, or when it is a platform
// framework: those are no folders on this machine, so a framework's stand-in
// registers its bundle path and the classes that loading it makes known by
// name (the run-time class lookup). Tests remove a framework to act as a
// device without it.
#include <map>
#include <string>
#include <vector>

class NSBundle
{
public:
    static NSBundle* mainBundle();
    // Null when there is no folder at the path.
    static NSBundle* bundleWithPath(const std::string& path);

    const std::string& bundlePath() const { return m_Path; }
    bool load() { return m_Loaded = true; }
    void unload() { m_Loaded = false; }
    bool isLoaded() const { return m_Loaded; }

    // The class of a loaded bundle with that name; null when the bundle is
    // not loaded or has no such class.
    const void* classNamed(const std::string& name) const;

    // The text entries of the bundle's information dictionary; null for a key
    // it has no entry for. A bundle made here starts with none; the shell's
    // packaging or a test sets them (a null value removes the entry).
    const std::string* objectForInfoDictionaryKey(const std::string& key) const;
    void setInfoDictionaryValue(const std::string& key, const char* value);
    // The array entries of the dictionary (lists of texts), kept apart from
    // the text entries; null for a key without one.
    const std::vector<std::string>* arrayForInfoDictionaryKey(const std::string& key) const;
    void setInfoDictionaryArray(const std::string& key, const std::vector<std::string>* values);
    // The path of the bundle's resource file "name.type"; empty when the
    // bundle has no such file.
    std::string pathForResource(const std::string& name, const std::string& type) const;

    // Tests point the main bundle at a folder of their own.
    static void setMainBundlePath(const std::string& path);

    // A framework's stand-in makes its bundle and a class known (present
    // until a test removes it).
    static void registerFrameworkClass(const std::string& frameworkPath, const std::string& className,
                                       const void* classObject);
    static void setFrameworkPresent(const std::string& frameworkPath, bool present);

private:
    explicit NSBundle(std::string path) : m_Path(std::move(path)) {}
    std::string m_Path;
    bool m_Loaded = false;
    std::map<std::string, std::string> m_InfoDictionary;
    std::map<std::string, std::vector<std::string>> m_InfoArrays;
};

// The user's home folder ($HOME, else the password database's entry).
std::string NSHomeDirectory();
