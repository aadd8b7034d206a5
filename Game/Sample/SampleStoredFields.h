#pragma once
// Sample.SampleStoredFields: the second level's shelf of stored values, one
// field of each kind a script can keep in a level (numbers, text, enums, the
// engine's value types, offsets, gradients, curves, references, a nested
// class and struct, arrays and lists of them). When it starts it logs each
// value as its own ToString (or String.Format) writes it, "stored <field>:
// <value>"; the one the level holds then makes one copy of its object, whose
// copied fields log the same lines as "copied <field>: <value>". Its nested
// Label counts, through its serialization callbacks, how often it was
// written and read back.
#include "Managed/VelmoEngine/Geometry.h"
#include "Managed/VelmoEngine/LayerMask.h"
#include "Managed/VelmoEngine/Mathf.h"
#include "Managed/VelmoEngine/Quaternion.h"
#include "Managed/VelmoEngine/ScriptBehaviour.h"
#include "Managed/VelmoEngine/Vectors.h"
#include "Platform/Nabrix/Corlib/List.h"

#include <string>

namespace VelmoEngine
{
struct AnimationCurve;
struct Gradient;
struct RectOffset;
struct Transform;
} // namespace VelmoEngine

namespace Sample
{
// How the shelf is lit: an enum stored as an int.
enum class ShelfLight : int32_t
{
    Off = 0,
    Dim = 1,
    Bright = 4,
};
// Its finish: an enum stored as a byte.
enum class ShelfFinish : uint8_t
{
    Bare = 0,
    Painted = 2,
};
} // namespace Sample
NABRIX_DECLARE_ENUM(Sample::ShelfLight);
NABRIX_DECLARE_ENUM(Sample::ShelfFinish);

namespace Sample
{
// A stored struct: a slot of the shelf.
struct ShelfSlot
{
    NABRIX_CLASS_BODY(ShelfSlot);
    int32_t row;
    float width;
};

// A stored class with serialization callbacks: a label, and how often this
// object's fields were written out and read back in this run (not stored).
struct ShelfLabel : System::Object
{
    NABRIX_CLASS_BODY(ShelfLabel);
    nabrix::Ref<System::String> text;
    int32_t written;
    int32_t read;
    void Ctor() {}
    void OnBeforeSerialize();
    void OnAfterDeserialize();
};

// A bracket holds a brace that holds a bracket again: a composition cycle
// a script writer may slip into. The engine stores it to its depth limit,
// names the class where it stopped, and the shelf loads all the same.
struct ShelfBrace;
struct ShelfBracket : System::Object
{
    NABRIX_CLASS_BODY(ShelfBracket);
    nabrix::Ref<System::String> name;
    nabrix::Ref<ShelfBrace> brace;
    void Ctor() {}
};
struct ShelfBrace : System::Object
{
    NABRIX_CLASS_BODY(ShelfBrace);
    nabrix::Ref<ShelfBracket> bracket;
    void Ctor() {}
};

struct SampleStoredFields : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(SampleStoredFields);

    bool lit;
    uint8_t stars;
    int8_t tilt;
    int32_t count;
    float speed;
    double share;
    nabrix::Ref<System::String> title;
    ShelfLight light;
    ShelfFinish finish;
    VelmoEngine::Vector2 size;
    VelmoEngine::Vector3 spot;
    VelmoEngine::Vector4 weights;
    VelmoEngine::Rect area;
    VelmoEngine::Quaternion turn;
    VelmoEngine::Matrix4x4 place;
    VelmoEngine::Bounds box;
    VelmoEngine::Color tint;
    VelmoEngine::Color32 paint;
    VelmoEngine::LayerMask layers;
    nabrix::Ref<VelmoEngine::RectOffset> margin;
    nabrix::Ref<VelmoEngine::Gradient> fade;
    nabrix::Ref<VelmoEngine::AnimationCurve> ramp;
    nabrix::Ref<VelmoEngine::Transform> anchor;
    nabrix::Ref<ShelfLabel> label;
    ShelfSlot slot;
    nabrix::Ref<nabrix::ArrayOf<int32_t>> steps;
    nabrix::Ref<nabrix::ArrayOf<System::String*>> names;
    nabrix::Ref<nabrix::ArrayOf<VelmoEngine::Vector3>> path;
    nabrix::Ref<nabrix::ArrayOf<VelmoEngine::Color>> palette;
    nabrix::Ref<nabrix::ArrayOf<VelmoEngine::Transform*>> marks;
    nabrix::Ref<nabrix::ArrayOf<ShelfSlot>> slots;
    nabrix::Ref<nabrix::ArrayOf<ShelfLabel*>> labels;
    nabrix::Ref<System::Collections::Generic::List<float>> heights;
    nabrix::Ref<System::Collections::Generic::List<System::String*>> tags;
    nabrix::Ref<System::Collections::Generic::List<ShelfLabel*>> notes;
    // Whether this object is the copy the level's shelf made.
    bool isCopy;

    nabrix::Ref<ShelfBracket> bracket;
    std::string SlotsAlike();
    void Start();
    // Every 25 frames the shelf's lamp: its tint's alpha, which the shelf's
    // clip flickers (the copy keeps quiet).
    void Update();

private:
    void Show(const char* field, const std::string& value);
};
} // namespace Sample
