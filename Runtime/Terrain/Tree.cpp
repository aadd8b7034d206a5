/*
 * Feeds the wind to a tree's mesh: on each will-render message the wind at the renderer's world
 * bounds is computed and written to its property block as _Wind. InitializeClass registers the
 * handler that routes the message to OnWillRenderObject. No wind is kept on the component, and it
 * serializes nothing beyond its base class.
 */
#include "Runtime/Terrain/Tree.h"

#include "Runtime/Core/WindSources.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/PropertyBlock.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Meshes/MeshRenderer.h"
#include "Runtime/Objects/EngineClassList.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/MessageIdentifier.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Serialization/TransferFunctions.h"

namespace
{
void HandleTreeWillRender(Object* receiver, int, MessageData&)
{
    static_cast<Tree*>(receiver)->OnWillRenderObject();
}
} // namespace

Tree::Tree(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode) {}

void Tree::InitializeClass()
{
    Velmo::GameObject::InstallMessageRegistry(kClassID, kOnWillRenderObject, &HandleTreeWillRender, 0);
}

template <class TransferFunction> void Tree::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}

VELMO_IMPLEMENT_OBJECT_SERIALIZE(Tree)
VELMO_CLASS_PREREGISTRATION(Tree, Tree::PreRegister(&Tree::InitializeClass))

void Tree::OnWillRenderObject()
{
    Velmo::GameObject* go = GetGameObjectPtr();
    if (go == nullptr)
        return;
    // Only a mesh renderer itself: a skinned mesh renderer bends otherwise.
    auto* renderer = static_cast<MeshRenderer*>(go->QueryComponentByExactClassID(MeshRenderer::kClassID));
    Transform* transform = go->GetTransform();
    if (renderer == nullptr || transform == nullptr)
        return;
    TimeManager* time = GetTimeManager();
    // Without a time manager the wind is sampled at time 0.
    const Vector4f wind = ComputeWindAt(GetWindSourceList(), renderer->GetWorldAABB(),
                                        time != nullptr ? float(time->GetCurTime()) : 0);
    // Only the direction goes into the tree's space; w passes through unchanged. For a tree turned
    // 180 degrees about y, (1, 0, 0, w) becomes (-1, 0, 0, w).
    const Vector3f local = transform->InverseTransformDirection(Vector3f(wind.x, wind.y, wind.z));
    PropertyBlock& block = renderer->GetOrCreatePropertyBlock();
    // Leaves _Wind as the block's only property.
    block.Clear();
    const float value[4] = {local.x, local.y, local.z, wind.w};
    block.AddVector(FastPropertyName::FromString("_Wind").index, value);
    // Must follow the write, so that the hash covers the new wind.
    renderer->ComputeCustomPropertiesHash();
}
