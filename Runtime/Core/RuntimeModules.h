#pragma once
// The table of runtime modules walked once at start-up, after the scripting
// API's internal calls are registered. Main thread only.
//
// Built-in modules: each module that exists in the build defines its
// registration function below (it calls RegisterRuntimeModule and sets what
// it must, e.g. the audio module its IAudio); RegisterBuiltinModules calls the
// ones that are linked in, in this order. A module not yet in the build is
// simply not registered.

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
// Navigation, legacy animation, 3D physics, terrain, 2D physics, audio, UI.
void RegisterBuiltinModules();
// Registers the built-in modules when the table is empty, then runs every
// module's initialize. The modules' classes are registered through the
// start-up registration lists, not from here.
void RunRuntimeModuleInits();

// Defined by each built-in module's own source file when it is in the build.
void RegisterNavigationRuntimeModule() __attribute__((weak));
void RegisterLegacyAnimationRuntimeModule() __attribute__((weak));
void RegisterPhysicsRuntimeModule() __attribute__((weak));
void RegisterTerrainRuntimeModule() __attribute__((weak));
void RegisterPhysics2DRuntimeModule() __attribute__((weak));
void RegisterAudioRuntimeModule() __attribute__((weak));
void RegisterUIRuntimeModule() __attribute__((weak));
