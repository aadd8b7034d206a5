#include "Runtime/Objects/EngineClassList.h"

#include "Runtime/Objects/EditorExtension.h"

// The class has no source file of its own.
VELMO_CLASS_PREREGISTRATION(EditorExtension, EditorExtension::PreRegister())

namespace
{
void (*g_ExtraClassPreRegistration)() = nullptr;
}

void SetExtraClassPreRegistration(void (*preRegister)())
{
    g_ExtraClassPreRegistration = preRegister;
}

void PreRegisterBuildClasses()
{
#define VELMO_CALL_CLASS_PREREGISTRATION(Id) PreRegisterEngineClass_##Id();
    VELMO_ENGINE_CLASSES(VELMO_CALL_CLASS_PREREGISTRATION)
#undef VELMO_CALL_CLASS_PREREGISTRATION
    if (g_ExtraClassPreRegistration != nullptr)
        g_ExtraClassPreRegistration();
}
