#pragma once
// A property name kept across frames (a function-local or file-scope cache):
// resolved on first use and again after every release of the name map, since
// an engine restart hands out new identifiers. Main thread.
#include "Runtime/GfxDevice/FastPropertyName.h"

// Changes with every FastPropertyName::ReleaseNameMap.
int GetPropertyNameMapGeneration();

class CachedPropertyName
{
public:
    constexpr explicit CachedPropertyName(const char* name) : m_Name(name) {}
    FastPropertyName Get()
    {
        const int generation = GetPropertyNameMapGeneration();
        if (m_Generation != generation)
        {
            m_ID = FastPropertyName::FromString(m_Name);
            m_Generation = generation;
        }
        return m_ID;
    }

private:
    const char* m_Name;
    FastPropertyName m_ID;
    int m_Generation = -1;
};
