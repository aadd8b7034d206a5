/*
 * Modules are collected in a fixed table and initialised in the order they were added. Built-in
 * ones arrive through a second array of registration functions, which start-up must fill before
 * RunRuntimeModuleInits.
 */
#include "Runtime/Core/RuntimeModules.h"

#include "Runtime/Core/Logging.h"

namespace
{
// Zero-initialised: modules may register from static initialisers.
RuntimeModuleTable g_RuntimeModules;
void (*g_BuiltinModules[int(BuiltinModule::kCount)])() = {};
} // namespace

void RuntimeModuleTable::Register(const RuntimeModuleRecord& record)
{
    if (m_Count >= kMaxModules)
    {
        ErrorString("Too many runtime modules registered; the module is ignored");
        return;
    }
    // The class never sets m_Count to 0 itself, so a table needs static storage or
    // value-initialisation.
    m_Records[m_Count++] = record;
}

void RuntimeModuleTable::RunInitializers() const
{
    // The count is read again at each step, so a module added by an initialiser is initialised in
    // the same pass.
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

void SetBuiltinModuleRegistration(BuiltinModule module, void (*registration)())
{
    g_BuiltinModules[int(module)] = registration;
}

bool HasBuiltinModuleRegistration(BuiltinModule module)
{
    return g_BuiltinModules[int(module)] != nullptr;
}

void RegisterBuiltinModules()
{
    for (auto registration : g_BuiltinModules)
        if (registration != nullptr)
            registration();
}

void RunRuntimeModuleInits()
{
    // A single module registered earlier is enough to keep the built-in ones from being added
    // here.
    if (g_RuntimeModules.GetCount() == 0)
        RegisterBuiltinModules();
    g_RuntimeModules.RunInitializers();
}
