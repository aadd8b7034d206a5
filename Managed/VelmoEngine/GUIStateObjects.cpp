/*
 * Keeps one object per control ID in a dictionary that Store makes on first use; Lookup answers
 * null while the dictionary is missing or lacks the ID.
 */
#include "Managed/VelmoEngine/GUIStateObjects.h"

using VelmoEngine::GUIStateObjects;

GUIStateObjects::Cache* GUIStateObjects::s_StateCache;

NABRIX_DEFINE_CLASS(GUIStateObjects, System::Object, "VelmoEngine", "VelmoEngine", "GUIStateObjects")
{
    b.Flags(nabrix::kTypeAttrSealed);
    b.StaticField("s_StateCache", &GUIStateObjects::s_StateCache, nabrix::kFieldAttrPrivate);
}

System::Object* GUIStateObjects::Lookup(int32_t controlID)
{
    System::Object* value = nullptr;
    if (s_StateCache != nullptr)
        s_StateCache->TryGetValue(controlID, value);
    return value;
}

void GUIStateObjects::Store(int32_t controlID, System::Object* value)
{
    if (s_StateCache == nullptr)
        s_StateCache = nabrix::New<Cache>();
    s_StateCache->set_Item(controlID, value);
}

void GUIStateObjects::Clear()
{
    // Dropping the dictionary is enough, since the next Store makes a new one.
    s_StateCache = nullptr;
}
