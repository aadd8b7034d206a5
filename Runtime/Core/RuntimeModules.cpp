#include "Runtime/Core/RuntimeModules.h"

#include "Runtime/Core/Logging.h"

namespace
{
// Zero-initialised: modules may register from static initialisers.
RuntimeModuleTable g_RuntimeModules;
} // namespace

void RuntimeModuleTable::Register(const RuntimeModuleRecord& record)
{
    if (m_Count >= kMaxModules)
    {
        ErrorString("Too many runtime modules registered; the module is ignored");
        return;
    }
    m_Records[m_Count++] = record;
}

void RuntimeModuleTable::RunInitializers() const
{
    for (int i = 0; i < m_Count; ++i)
        if (m_Records[i].initialize != nullptr)
            m_Records[i].initialize();
}

RuntimeModuleTable& GetRuntimeModuleTable()
{
    return g_RuntimeModules;
}

void RegisterRuntimeModule(const RuntimeModuleRecord& record)
{
    g_RuntimeModules.Register(record);
}

void RegisterBuiltinModules()
{
    void (*const modules[])() = {
        RegisterNavigationRuntimeModule, RegisterLegacyAnimationRuntimeModule, RegisterPhysicsRuntimeModule,
        RegisterTerrainRuntimeModule,    RegisterPhysics2DRuntimeModule,       RegisterAudioRuntimeModule,
        RegisterUIRuntimeModule,
    };
    for (auto module : modules)
        if (module != nullptr)
            module();
}

void RunRuntimeModuleInits()
{
    if (g_RuntimeModules.GetCount() == 0)
        RegisterBuiltinModules();
    g_RuntimeModules.RunInitializers();
}
