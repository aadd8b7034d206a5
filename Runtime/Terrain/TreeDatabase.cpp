// The run-time records of a terrain's tree kinds: each made from its
// prefab's mesh filter and renderer, with hidden copies of the renderer's
// materials for the mesh trees and, with the shader's "BillboardShader"
// dependency, for the imposter images.
#include "Runtime/Core/Logging.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/MeshRenderer.h"
#include "Runtime/Meshes/Renderer.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Terrain/TerrainData.h"

#include <algorithm>
#include <cmath>
#include <string>

TreeDatabase::~TreeDatabase()
{
    DestroyPrototypes();
}

// Slots are nulled and the lists keep their length, so a second call finds nothing to delete and
// the lists still match by material index.
void TreeDatabase::Prototype::DeleteMaterials()
{
    for (std::vector<Material*>* list : {&meshMaterials, &billboardMaterials})
    {
        for (Material*& material : *list)
        {
            if (material != nullptr)
                Object::Delete(material);
            material = nullptr;
        }
    }
}

// False means that the shader names no "BillboardShader"; the copies exist even then. An index
// outside the lists changes nothing and returns true, so it raises no warning in Setup.
bool TreeDatabase::Prototype::SetupMaterial(int index, Material& source)
{
    if (index < 0 || index >= int(meshMaterials.size()))
        return true;
    const size_t i = size_t(index);
    const FastPropertyName kColor = FastPropertyName::FromString("_Color");
    const FastPropertyName kCutoff = FastPropertyName::FromString("_Cutoff");
    materialColors[i] = source.HasProperty(kColor) ? source.GetColor(kColor) : ColorRGBAf(1, 1, 1, 1);
    halfOverCutoff[i] = 1.0f;
    if (source.HasProperty(kCutoff))
    {
        // A cutoff of 0 (or a stored NaN) would make the factor infinite.
        const float cutoff = source.GetFloat(kCutoff);
        // A cutoff of 0.25 is stored as 2; ApplyMeshTreeProperties divides 0.5 by it to get 0.25
        // back.
        halfOverCutoff[i] = cutoff > 0.0f ? 0.5f / cutoff : 1.0f;
    }
    if (meshMaterials[i] != nullptr)
        Object::Delete(meshMaterials[i]);
    meshMaterials[i] = Material::CreateWithMaterial(&source, kHideAndDontSave);
    if (billboardMaterials[i] != nullptr)
        Object::Delete(billboardMaterials[i]);
    // The imposter needs a copy of its own, because the shader change below must not reach the
    // material of the mesh trees.
    billboardMaterials[i] = Material::CreateWithMaterial(&source, kHideAndDontSave);
    Shader* shader = billboardMaterials[i]->GetShader();
    Shader* billboard = shader != nullptr ? shader->GetDependency("BillboardShader") : nullptr;
    if (billboard == nullptr)
        return false;
    billboardMaterials[i]->SetShader(billboard);
    return true;
}

// Each early return leaves the material lists empty, which the renderer and the imposter take as
// nothing to draw for this kind. The record keeps its place, so the indices of the others stay
// right.
void TreeDatabase::Prototype::Setup(const TreePrototype& source, TerrainData& owner)
{
    prefab = source.prefab.GetInstanceID();
    Velmo::GameObject* object = source.prefab.Dereference();
    if (object == nullptr)
    {
        ErrorStringObject(
            ("A tree couldn't be loaded because the prefab is missing.\nPlease select any instance "
             "of the " +
             std::string(owner.GetName()) +
             " asset in a scene and make it reference only tree prefabs that exist.")
                .c_str(),
            owner.GetInstanceID());
        return;
    }
    const std::string name = object->GetName();
    MeshFilter* filter = static_cast<MeshFilter*>(object->QueryComponentByClassID(MeshFilter::kClassID));
    Renderer* renderer = static_cast<Renderer*>(object->QueryComponentByClassID(Renderer::kClassID));
    if (filter == nullptr || filter->GetSharedMeshPtr() == nullptr || renderer == nullptr)
    {
        WarningStringObject(
            ("The tree " + name + " couldn't be instanced because the prefab contains no valid mesh renderer")
                .c_str(),
            object->GetInstanceID());
        return;
    }
    mesh = filter->GetSharedMesh();
    const int count = renderer->GetMaterialCount();
    // The materials are checked before any list is sized, so a missing one cannot leave a
    // half-filled record.
    for (int i = 0; i < count; ++i)
        if (PPtr<Material>::FromInstanceID(renderer->GetMaterial(i)).Dereference() == nullptr)
        {
            WarningStringObject(
                ("The tree " + name + " couldn't be instanced because one of the materials is missing")
                    .c_str(),
                object->GetInstanceID());
            return;
        }
    // These four lists run parallel by material index. They must have their size before
    // SetupMaterial, which ignores an index outside them.
    halfOverCutoff.resize(size_t(count), 0.0f);
    meshMaterials.resize(size_t(count), nullptr);
    materialColors.resize(size_t(count), ColorRGBAf(1, 1, 1, 1));
    billboardMaterials.resize(size_t(count), nullptr);
    for (int i = 0; i < count; ++i)
    {
        Material* material = PPtr<Material>::FromInstanceID(renderer->GetMaterial(i)).Dereference();
        // A shader without a billboard version brings a warning, but the tree kind stays in use.
        if (!SetupMaterial(i, *material))
            WarningStringObject(
                ("The tree " + name +
                 " must use the Nature/Soft Occlusion shader. Otherwise billboarding/lighting "
                 "will not work correctly.")
                    .c_str(),
                object->GetInstanceID());
    }
    Mesh* resolved = filter->GetSharedMeshPtr();
    localBounds = resolved->GetBounds();
    const Vector3f c = localBounds.m_Center, e = localBounds.m_Extent;
    // Top is measured from the root, height is the full size: centre 4 and extent 5 give top 9 and
    // height 10.
    top = c.y + e.y;
    height = 2.0f * e.y;
    // The image turns about the root, not the centre of the mesh, so the farthest side counts.
    // Centre 1 and extent 3 in x reach from -2 to 4, so r is at least 4 and the width at least
    // 7.6.
    const float r =
        std::max({std::fabs(c.x - e.x), std::fabs(c.x + e.x), std::fabs(c.z - e.z), std::fabs(c.z + e.z)});
    width = 1.9f * r;
    // A flat mesh (or stored NaN bounds) has no sensible ratio: a square
    // image keeps the imposter's layout finite.
    widthOverHeight = height > 0.0f && std::isfinite(width / height) ? width / height : 1.0f;
    bendFactor = source.bendFactor;
}

// Records hold plain pointers to their materials, so clearing the list without this loop would
// leak the copies.
void TreeDatabase::DestroyPrototypes()
{
    for (Prototype& record : m_Records)
        record.DeleteMaterials();
    m_Records.clear();
}

// Record i belongs to prototype i, the number that instances store, so a kind that fails to load
// still takes its slot. Users are told last, when the new records are complete.
void TreeDatabase::RebuildPrototypes()
{
    DestroyPrototypes();
    m_Records.resize(m_Prototypes.size());
    for (size_t i = 0; i < m_Prototypes.size(); ++i)
        m_Records[i].Setup(m_Prototypes[i], m_Owner);
    m_Owner.NotifyUsers(kTerrainFlushEverythingImmediately);
}
