#pragma once
// Finding a loaded game object by name, and a part of a model in a loaded
// sample: the game object of that name whose hierarchy's root is the model
// (two models may have bones of the same name).
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform.h"

#include <cstring>
#include <vector>

// The first loaded game object of that name, or null.
inline Velmo::GameObject* FindLoadedGameObject(const char* name)
{
    std::vector<Object*> objects;
    Object::FindObjectsOfType(Velmo::GameObject::kClassID, &objects);
    for (Object* o : objects)
        if (std::strcmp(o->GetName(), name) == 0)
            return static_cast<Velmo::GameObject*>(o);
    return nullptr;
}

inline Velmo::GameObject* FindInModel(const char* model, const char* name)
{
    std::vector<Object*> objects;
    Object::FindObjectsOfType(Velmo::GameObject::kClassID, &objects);
    for (Object* o : objects)
    {
        auto* go = static_cast<Velmo::GameObject*>(o);
        if (std::strcmp(go->GetName(), name) != 0)
            continue;
        Transform* root = go->GetTransform();
        while (root->GetParent() != nullptr)
            root = root->GetParent();
        if (std::strcmp(root->GetGameObject().GetName(), model) == 0)
            return go;
    }
    return nullptr;
}
