/*
 * Hands out material copies prepared for one stencil value and shares them by counting uses. Add
 * searches a static list for a matching entry and raises its count, or builds a copy and lists it;
 * Remove finds the entry by its copy and destroys that copy when the count reaches zero. Each
 * successful Add therefore needs one matching Remove. Misc chooses between immediate and deferred
 * destruction from the state of the application.
 */
#include "Managed/VelmoEngine.UI/StencilMaterial.h"

#include "Managed/VelmoEngine/Application.h"
#include "Managed/VelmoEngine/Debug.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/Material.h"
#include "Managed/VelmoEngine/Transform.h"
#include "Platform/Nabrix/Corlib/Formatting.h"

using VelmoEngine::UI::MatEntry;
using VelmoEngine::UI::Misc;
using VelmoEngine::UI::StencilMaterial;
using EngineObject = VelmoEngine::Object;
using VelmoEngine::Material;

namespace
{
bool Alive(EngineObject* o)
{
    return EngineObject::op_Implicit(o);
}

System::String* Text(const char* utf8)
{
    return nabrix::StringNewUtf8(utf8);
}

System::String* Join(std::initializer_list<System::String*> parts)
{
    System::String* result = Text("");
    for (System::String* part : parts)
        result = System::String::Concat(result, part);
    return result;
}

// HideFlags.HideAndDontSave: the copies are never saved nor shown.
constexpr int32_t kHideAndDontSave = 13;
// The engine's compare-function number of "equal".
constexpr int32_t kCompareEqual = 3;
} // namespace

NABRIX_DEFINE_CLASS(MatEntry, System::Object, "VelmoEngine.UI", "VelmoEngine.UI", "StencilMaterial/MatEntry")
{
    b.Field<&MatEntry::baseMat>("baseMat");
    b.Field<&MatEntry::customMat>("customMat");
    b.Field<&MatEntry::count>("count");
    b.Field<&MatEntry::stencilID>("stencilID");
}

StencilMaterial::EntryList* StencilMaterial::m_List;

NABRIX_DEFINE_CLASS(StencilMaterial, System::Object, "VelmoEngine.UI", "VelmoEngine.UI", "StencilMaterial")
{
    b.Flags(nabrix::kTypeAttrAbstract | nabrix::kTypeAttrSealed);
    b.StaticField("m_List", &StencilMaterial::m_List, nabrix::kFieldAttrPrivate);
    b.Method<&StencilMaterial::Add>("Add");
    b.Method<&StencilMaterial::Remove>("Remove");
    // Add and Remove use the list without a null check and depend on this having run first.
    b.ClassConstructor([] { StencilMaterial::m_List = nabrix::New<StencilMaterial::EntryList>(); });
}

nabrix::Ref<Material> StencilMaterial::Add(Material* baseMat, int32_t stencilID)
{
    if (stencilID <= 0 || !Alive(baseMat))
        return nullptr;
    if (!baseMat->HasProperty(Text("_Stencil")))
    {
        VelmoEngine::Debug::LogWarning(
            Join({Text("Material "), baseMat->get_name(), Text(" doesn't have stencil properties")}),
            baseMat);
        return nullptr;
    }
    for (int32_t i = 0; i < m_List->get_Count(); ++i)
    {
        MatEntry* entry = m_List->get_Item(i);
        // Both parts have to match, so one material used at stencil values 1 and 2 has two entries
        // and two copies.
        if (EngineObject::op_Equality(entry->baseMat, baseMat) && entry->stencilID == stencilID)
        {
            // The copy is returned as it was made: later changes to baseMat are not carried over
            // to it.
            ++entry->count;
            return entry->customMat;
        }
    }
    MatEntry* entry = nabrix::New<MatEntry>();
    entry->count = 1;
    entry->baseMat = baseMat;
    // The stencil settings below are written to this copy, so baseMat keeps its own.
    Material* copy = nabrix::New<Material>(baseMat);
    entry->customMat = copy;
    // For a material called Wood and a stencil value of 3 the name is "Stencil 3 (Wood)".
    copy->set_name(Join({Text("Stencil "), nabrix::Int32ToString(stencilID, nullptr), Text(" ("),
                         baseMat->get_name(), Text(")")}));
    copy->set_hideFlags(VelmoEngine::HideFlags(kHideAndDontSave));
    entry->stencilID = stencilID;
    // Unlike _Stencil, which was required above, this property is optional and is written only if
    // the material has it.
    if (baseMat->HasProperty(Text("_StencilComp")))
        copy->SetInt(Text("_StencilComp"), kCompareEqual);
    copy->SetInt(Text("_Stencil"), stencilID);
    m_List->Add(entry);
    return copy;
}

void StencilMaterial::Remove(Material* customMat)
{
    if (!Alive(customMat))
        return;
    for (int32_t i = 0; i < m_List->get_Count(); ++i)
    {
        MatEntry* entry = m_List->get_Item(i);
        if (!EngineObject::op_Equality(entry->customMat, customMat))
            continue;
        // After three Adds for the same pair, two Removes only lower the count and the third
        // destroys the copy.
        if (--entry->count == 0)
        {
            Misc::DestroyImmediate(entry->customMat);
            entry->baseMat = nullptr;
            // Later entries move down by one, which does not upset the loop because it ends with
            // the return below.
            m_List->RemoveAt(i);
        }
        return;
    }
}

NABRIX_DEFINE_CLASS(Misc, System::Object, "VelmoEngine.UI", "VelmoEngine.UI", "Misc")
{
    b.Flags(nabrix::kTypeAttrAbstract | nabrix::kTypeAttrSealed);
    b.Method<&Misc::Destroy>("Destroy");
    b.Method<&Misc::DestroyImmediate>("DestroyImmediate");
}

void Misc::Destroy(EngineObject* obj)
{
    if (!Alive(obj))
        return;
    if (!VelmoEngine::Application::get_isPlaying())
    {
        EngineObject::DestroyImmediate(obj);
        return;
    }
    // Destruction is deferred on this path, so without detaching it the object would still count
    // among its parent's children until then.
    if (auto* go = nabrix::As<VelmoEngine::GameObject>(obj))
        go->get_transform()->set_parent(nullptr);
    EngineObject::Destroy(obj);
}

void Misc::DestroyImmediate(EngineObject* obj)
{
    if (!Alive(obj))
        return;
    // The test is for the editor, not for play mode, so an object is also destroyed at once while
    // playing inside the editor.
    if (VelmoEngine::Application::get_isEditor())
        EngineObject::DestroyImmediate(obj);
    else
        EngineObject::Destroy(obj);
}
