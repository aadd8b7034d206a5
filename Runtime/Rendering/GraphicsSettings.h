#pragma once
// GraphicsSettings: the global manager (slot 6) of project-wide graphics
// settings: the shaders always included in a build, carried and written back
// unchanged. Its class hooks own the camera registry's lifetime, so the
// registry exists from start-up to shut-down whatever objects come and go.
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/PPtr.h"

#include <vector>

class Shader;

class GraphicsSettings : public GlobalGameManager
{
    VELMO_DECLARE_OBJECT(GraphicsSettings, 30, GlobalGameManager)
    VELMO_DECLARE_OBJECT_SERIALIZE()
public:
    GraphicsSettings(MemoryLabel label, ObjectCreationMode mode);
    ~GraphicsSettings() override = default;
    static void InitializeClass();
    static void CleanupClass();

    // Keeps the list.
    void Reset() override;

    std::vector<PPtr<Shader>>& GetAlwaysIncludedShaders() { return m_AlwaysIncludedShaders; }

private:
    std::vector<PPtr<Shader>> m_AlwaysIncludedShaders;
};

// The loaded graphics settings (manager slot 6), or null.
GraphicsSettings* GetGraphicsSettings();
