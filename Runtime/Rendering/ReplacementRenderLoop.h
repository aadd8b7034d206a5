#pragma once
// Drawing a list of objects with a replacement shader chosen per object by a
// tag of its own shader (almost always "RenderType"): each material slot is
// drawn with the replacement shader's subshader whose tag value equals the
// slot's shader's, and skipped when there is none. Plain geometry only: no
// lights, lightmaps, shadows or batching. The camera's depth textures are
// made this way. The caller binds the target and the projection.
#include <cstdint>
#include <string>
#include <vector>

class Material;
class Shader;
struct RenderQueueItem;
struct VisibleNode;

struct ReplacementRenderObject
{
    // Larger is nearer the camera.
    float depthKey;
    int32_t subshaderIndex;
    Material* material;
    const VisibleNode* node;
    Shader* shader;
    int32_t materialIndex;
    // Sorting layer value in the low 16 bits, sorting order in the high.
    int32_t sorting;
    int32_t distanceSortingOrder;
};

// Layer, order, subshader, nearest first, distance sorting order.
void SortReplacementObjects(std::vector<ReplacementRenderObject>& objects);
// Every material slot of every node.
void RenderReplacementNodes(const std::vector<VisibleNode>& nodes, Shader* shader, const std::string& tag);
// The items' renderers and material slots, keyed by the items' sort keys.
void RenderReplacementItems(const std::vector<RenderQueueItem>& items, Shader* shader,
                            const std::string& tag);
// The records a list of nodes makes (for tests and the drawing above).
void CollectReplacementNodes(const std::vector<VisibleNode>& nodes, Shader* shader, const std::string& tag,
                             std::vector<ReplacementRenderObject>& out);
