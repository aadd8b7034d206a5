#pragma once
// Blend shapes mixed into a skinning record's vertices (weighted frame
// deltas, cross-faded between frames), and the animation binding of the
// "blendShape.<channel>" curves to a SkinnedMeshRenderer's weights.
#include <cstdint>
#include <string>

struct BlendShapeData;
struct SkinningJobRecord;
class Object;

// Copies the record's source vertices to out and adds its active channels.
void BlendShapesIntoVertices(const SkinningJobRecord& record, void* out);
// Adds one frame's deltas scaled by weight (capped at 1) to out.
void ApplyBlendShapeFrame(int frame, const BlendShapeData& data, const SkinningJobRecord& record, void* out,
                          float weight);

// The curve binding: attribute text -> name hash, bound channel index,
// property paths. Values as the animation system's binding uses them.
namespace BlendShapeBinding
{
constexpr int kCustomBindingType = 20;
constexpr int kBoundFloat = 100002;
// False for object-reference curves (flags bit 0) and texts without the
// "blendShape." prefix; else the CRC-32 of the channel name.
bool ParseAttribute(const char* attribute, int flags, uint32_t& outAttribute);
// The channel index whose name hash is attribute, or -1 (written to
// outChannel); kBoundFloat on success.
int Bind(Object* target, uint32_t attribute, int& outChannel);
float ReadFloat(Object* target, int channel);
void WriteFloat(Object* target, int channel, float value);
std::string AttributeFromPropertyPath(Object* target, const char* path);
std::string PropertyPathFromBinding(int channel);
} // namespace BlendShapeBinding
