#pragma once
// A stand-in for the persistent manager in object tests: objects "in files"
// by identifier, produced under their identifier when a pointer loads them;
// every load asked for is recorded.
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Objects/ObjectSeams.h"

#include <map>
#include <vector>

struct FakeObjectFiles
{
    std::map<InstanceID, int32_t> classByID;
    std::vector<InstanceID> loads;

    // Answers object loads from these files until Uninstall.
    void Install()
    {
        s_Installed = this;
        PersistentObjectHooks hooks;
        hooks.loadObject = &Load;
        SetPersistentObjectHooks(hooks);
    }
    static void Uninstall()
    {
        SetPersistentObjectHooks(PersistentObjectHooks());
        s_Installed = nullptr;
    }

private:
    static Object* Load(InstanceID instanceID)
    {
        s_Installed->loads.push_back(instanceID);
        auto it = s_Installed->classByID.find(instanceID);
        if (it == s_Installed->classByID.end())
            return nullptr;
        return Object::Produce(it->second, instanceID, kMemBaseObjectId, kCreateObjectDefault);
    }
    static inline FakeObjectFiles* s_Installed = nullptr;
};
