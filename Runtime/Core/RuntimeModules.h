#pragma once
// The table of runtime modules walked once at start-up, after the scripting
// API's internal calls are registered. Main thread only.
//
// Built-in modules: each module's subsystem registration
// (Register<Subsystem>, EngineStartup.h) names its module registration here
// (which calls RegisterRuntimeModule and sets what it must, e.g. the audio
// module its services); RegisterBuiltinModules calls them in the order of
// BuiltinModule. Start-up names a module whose registration nothing set.

struct RuntimeModuleRecord
{
    void (*registerClasses)();
    void (*initialize)();
};

class RuntimeModuleTable
{
public:
    enum
    {
        kMaxModules = 10
    };

    // Copies the record into the next entry; an eleventh registration is
    // refused with an error.
    void Register(const RuntimeModuleRecord& record);
    // Calls every record's initialize in table order, skipping null ones.
    void RunInitializers() const;
    int GetCount() const { return m_Count; }
    const RuntimeModuleRecord& Get(int index) const { return m_Records[index]; }

private:
    int m_Count;
    RuntimeModuleRecord m_Records[kMaxModules];
};

RuntimeModuleTable& GetRuntimeModuleTable();
void RegisterRuntimeModule(const RuntimeModuleRecord& record);
enum class BuiltinModule
{
    kNavigation,
    kLegacyAnimation,
    kPhysics,
    kTerrain,
    kPhysics2D,
    kAudio,
    kUI,
    kCount
};
// Replaces the module's registration (null removes it).
void SetBuiltinModuleRegistration(BuiltinModule module, void (*registration)());
bool HasBuiltinModuleRegistration(BuiltinModule module);

// Calls the built-in modules' registrations that are set, in the order of
// BuiltinModule.
void RegisterBuiltinModules();
// Registers the built-in modules when the table is empty, then runs every
// module's initialize. The modules' classes are registered through the
// start-up registration lists, not from here.
void RunRuntimeModuleInits();
