// The replacement-shader loop (see ReplacementRenderLoop.h).
#include "Runtime/Rendering/ReplacementRenderLoop.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Meshes/BaseRenderer.h"
#include "Runtime/Meshes/CustomPropertiesOnMaterial.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Rendering/Camera.h"
#include "Runtime/Rendering/CameraRegistry.h"
#include "Runtime/Rendering/CullingOutput.h"
#include "Runtime/Rendering/RenderPathLoop.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ParsedShader.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderTags.h"

#include <algorithm>

namespace
{
// Without a current camera the view is the identity, so the depth computed in
// CollectReplacementNodes becomes the plain world z of each box centre.
Matrix4x4f CurrentViewMatrix()
{
    Camera* camera = GetCameraRegistry().GetCurrentCamera();
    if (camera == nullptr)
    {
        Matrix4x4f identity;
        identity.SetIdentity();
        return identity;
    }
    return camera->GetWorldToCameraMatrix();
}

// Appends at most one record for a material slot. The record keeps the address of the node, not a
// copy, so the caller's node storage must stay in place until the records have been drawn.
void AddObject(Material* material, Shader* shader, int tag, bool tagGiven, const VisibleNode& node, int slot,
               float depthKey, std::vector<ReplacementRenderObject>& out)
{
    // A slot without a live material is still drawn, using the default material; the slot is
    // dropped only if that is missing too.
    if (material == nullptr)
        material = Material::GetDefaultMaterialHidden();
    if (material == nullptr)
        return;
    // With no tag given, no matching takes place and each slot uses subshader 0 of the replacement
    // shader.
    int subshader = 0;
    if (tagGiven)
    {
        subshader = shader->FindReplacementSubShader(material->GetShader(), tag);
        if (subshader == -1)
            return;
    }
    BaseRenderer* renderer = node.renderer;
    out.push_back({depthKey, subshader, material, &node, shader, slot, int32_t(renderer->GetSortKey()),
                   int32_t(renderer->GetDistanceSortingOrder())});
}

// Sorting comes before the device check, so the list ends up ordered even when there is no device
// to draw with. The view matrix is set once here, while the world matrix follows per object and
// pass.
void DrawSorted(std::vector<ReplacementRenderObject>& objects, const Matrix4x4f& view)
{
    SortReplacementObjects(objects);
    if (!IsGfxDevice())
        return;
    GfxDevice& device = GetGfxDevice();
    device.SetViewMatrix(view.GetPtr());
    for (const ReplacementRenderObject& object : objects)
    {
        device.SetLODFadeW(1.0f);
        Vexil::ParsedShader* parsed = object.shader->GetParsedShader();
        // The subshader index was chosen when the record was collected, so it is checked against
        // the parsed shader's count before being used.
        if (parsed == nullptr || object.subshaderIndex >= parsed->GetSubShaderCount())
            continue;
        const int passes = parsed->GetSubShader(object.subshaderIndex).GetTotalPassCount();
        BaseRenderer* renderer = object.node->renderer;
        // Built once per object, outside the pass loop, so the same instance stays alive across
        // all of that object's passes.
        const CustomPropertiesOnMaterial customProperties(*renderer, object.material, object.shader,
                                                          object.subshaderIndex);
        for (int j = 0; j < passes; ++j)
        {
            const VertexChannelBindings* channels =
                object.material->SetPassOfShader(object.shader, j, object.subshaderIndex);
            // A pass that yields no channels is skipped on its own; the object's remaining passes
            // are still tried.
            if (channels == nullptr)
                continue;
            device.SetWorldMatrixAndType(object.node->worldMatrix.GetPtr(), object.node->transformType);
            renderer->Render(renderer->GetSubsetIndexForScene(object.materialIndex), *channels);
        }
    }
}

// The cast back to a signed 16-bit value lets layers be negative: 0x0003FFFF gives layer -1 and
// order 3.
int16_t Layer(int32_t sorting)
{
    return int16_t(sorting & 0xFFFF);
}

// Shifting as unsigned brings the high half down without sign bits, and the cast then restores its
// sign: 0xFFFE0001 gives order -2 and layer 1.
int16_t Order(int32_t sorting)
{
    return int16_t(uint32_t(sorting) >> 16);
}
} // namespace

// std::sort is not stable, so records equal in all five keys may come out in either order.
void SortReplacementObjects(std::vector<ReplacementRenderObject>& objects)
{
    std::sort(objects.begin(), objects.end(),
              [](const ReplacementRenderObject& a, const ReplacementRenderObject& b)
              {
                  if (Layer(a.sorting) != Layer(b.sorting))
                      return Layer(a.sorting) < Layer(b.sorting);
                  if (Order(a.sorting) != Order(b.sorting))
                      return Order(a.sorting) < Order(b.sorting);
                  if (a.subshaderIndex != b.subshaderIndex)
                      return a.subshaderIndex < b.subshaderIndex;
                  // The greater-than puts nearer objects first: a key of -2 is drawn before a key
                  // of -10.
                  if (a.depthKey != b.depthKey)
                      return a.depthKey > b.depthKey;
                  // Only the low 16 bits count, compared as unsigned with larger values first, so
                  // -1 reads as 65535 and comes before 5.
                  return uint16_t(a.distanceSortingOrder) > uint16_t(b.distanceSortingOrder);
              });
}

// Appends to out without clearing it, so several node lists can be gathered into one. A null
// shader adds nothing.
void CollectReplacementNodes(const std::vector<VisibleNode>& nodes, Shader* shader, const std::string& tag,
                             std::vector<ReplacementRenderObject>& out)
{
    if (shader == nullptr)
        return;
    const Matrix4x4f view = CurrentViewMatrix();
    const bool tagGiven = !tag.empty();
    const int tagID = tagGiven ? ShaderTagNameToID(tag.c_str()) : -1;
    // Reserves room for a quarter of the nodes as a starting guess; the vector still grows if more
    // slots match.
    out.reserve(out.size() + nodes.size() / 4);
    for (const VisibleNode& node : nodes)
    {
        const Vector3f c = node.worldAABB.m_Center;
        // The third row of the view matrix times the box centre gives its view-space z. It is
        // computed once per node, so all material slots of a node share one depth key.
        const float depth =
            view.Get(2, 0) * c.x + view.Get(2, 1) * c.y + view.Get(2, 2) * c.z + view.Get(2, 3);
        BaseRenderer* renderer = node.renderer;
        const int count = renderer->GetMaterialCountForScene();
        for (int slot = 0; slot < count; ++slot)
        {
            Material* material =
                PPtr<Material>::FromInstanceID(renderer->GetMaterialForScene(slot)).Dereference();
            AddObject(material, shader, tagID, tagGiven, node, slot, depth, out);
        }
    }
}

void RenderReplacementNodes(const std::vector<VisibleNode>& nodes, Shader* shader, const std::string& tag)
{
    std::vector<ReplacementRenderObject> objects;
    CollectReplacementNodes(nodes, shader, tag, objects);
    // A null shader leaves the list empty, but DrawSorted still runs and sets the device's view
    // matrix.
    DrawSorted(objects, CurrentViewMatrix());
}

// Unlike the node variant, each item stands for a single material slot, and a null shader returns
// before the device is touched.
void RenderReplacementItems(const std::vector<RenderQueueItem>& items, Shader* shader, const std::string& tag)
{
    if (shader == nullptr)
        return;
    const bool tagGiven = !tag.empty();
    const int tagID = tagGiven ? ShaderTagNameToID(tag.c_str()) : -1;
    std::vector<ReplacementRenderObject> objects;
    objects.reserve(items.size() / 4);
    for (const RenderQueueItem& item : items)
    {
        BaseRenderer* renderer = item.node->renderer;
        Material* material =
            PPtr<Material>::FromInstanceID(renderer->GetMaterialForScene(item.materialIndex)).Dereference();
        AddObject(material, shader, tagID, tagGiven, *item.node, item.materialIndex, item.sortKey, objects);
    }
    DrawSorted(objects, CurrentViewMatrix());
}
