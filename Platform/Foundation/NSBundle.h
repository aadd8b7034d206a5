#pragma once
// Bundles: the main bundle is the folder the program runs from. A bundle at
// a path exists only when that folder exists.
#include <string>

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

    // Tests point the main bundle at a folder of their own.
    static void setMainBundlePath(const std::string& path);

private:
    explicit NSBundle(std::string path) : m_Path(std::move(path)) {}
    std::string m_Path;
    bool m_Loaded = false;
};

// The user's home folder ($HOME, else the password database's entry).
std::string NSHomeDirectory();
