#include "Managed/VelmoEngine/AttributeHelperEngine.h"

#include <vector>

#include "Managed/VelmoEngine/Attributes.h"
#include "Managed/VelmoEngine/ScriptBehaviour.h"

using VelmoEngine::AttributeHelperEngine;

NABRIX_DEFINE_CLASS(AttributeHelperEngine, System::Object, "VelmoEngine", "VelmoEngine",
                    "AttributeHelperEngine")
{
    b.Flags(nabrix::kTypeAttrAbstract | nabrix::kTypeAttrSealed); // a static class
    b.Method<&AttributeHelperEngine::GetParentTypeDisallowingMultipleInclusion>(
        "GetParentTypeDisallowingMultipleInclusion");
    b.Method<&AttributeHelperEngine::GetRequiredComponents>("GetRequiredComponents");
    b.Method<&AttributeHelperEngine::CheckIsEditorScript>("CheckIsEditorScript");
}

namespace
{
// The classes from klass up the chain, stopping before ScriptBehaviour (or
// at the end of the chain), klass first.
std::vector<nabrix::Class*> ClassesBelowScriptBehaviour(System::Type* klass)
{
    std::vector<nabrix::Class*> chain;
    nabrix::Class* stop = VelmoEngine::ScriptBehaviour::StaticClass();
    for (nabrix::Class* k = klass != nullptr ? klass->Class() : nullptr; k != nullptr && k != stop;
         k = k->parent)
        chain.push_back(k);
    return chain;
}

// A class's own attributes of class A (inherited ones not counted).
template <class A> std::vector<A*> OwnAttributes(nabrix::Class* klass)
{
    std::vector<System::Object*> all;
    nabrix::GetCustomAttributes(klass->attributes, all);
    std::vector<A*> found;
    for (System::Object* attribute : all)
        if (A* a = nabrix::As<A>(attribute))
            found.push_back(a);
    return found;
}
} // namespace

nabrix::Ref<System::Type> AttributeHelperEngine::GetParentTypeDisallowingMultipleInclusion(System::Type* type)
{
    // The class nearest to ScriptBehaviour wins: walk the chain from the top.
    std::vector<nabrix::Class*> chain = ClassesBelowScriptBehaviour(type);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        if (!OwnAttributes<DisallowMultipleComponent>(*it).empty())
            return static_cast<System::Type*>(nabrix::GetSystemType(*it));
    return nullptr;
}

nabrix::Ref<nabrix::ArrayOf<System::Type*>> AttributeHelperEngine::GetRequiredComponents(System::Type* klass)
{
    std::vector<System::Type*> list;
    bool listMade = false;
    nabrix::Class* scriptBehaviour = VelmoEngine::ScriptBehaviour::StaticClass();
    for (nabrix::Class* k : ClassesBelowScriptBehaviour(klass))
    {
        std::vector<RequireComponent*> attributes = OwnAttributes<RequireComponent>(k);
        // One attribute directly below ScriptBehaviour: its three slots as
        // they are, unset ones null.
        if (!listMade && attributes.size() == 1 && k->parent == scriptBehaviour)
        {
            auto* types = nabrix::ArrayOf<System::Type*>::New(3);
            (*types)[0] = attributes[0]->m_Type0;
            (*types)[1] = attributes[0]->m_Type1;
            (*types)[2] = attributes[0]->m_Type2;
            return types;
        }
        for (RequireComponent* attribute : attributes)
        {
            listMade = true;
            for (System::Type* type : {attribute->m_Type0, attribute->m_Type1, attribute->m_Type2})
                if (type != nullptr)
                    list.push_back(type);
        }
    }
    if (!listMade)
        return nullptr;
    auto* types = nabrix::ArrayOf<System::Type*>::New((int32_t)list.size());
    for (size_t i = 0; i < list.size(); i++)
        (*types)[(int32_t)i] = list[i];
    return types;
}

bool AttributeHelperEngine::CheckIsEditorScript(System::Type* klass)
{
    for (nabrix::Class* k : ClassesBelowScriptBehaviour(klass))
        if (!OwnAttributes<ExecuteInEditMode>(k).empty())
            return true;
    return false;
}
