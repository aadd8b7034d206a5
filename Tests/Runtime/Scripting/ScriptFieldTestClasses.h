#pragma once
// Script classes of "FieldTestsGame" whose fields cover every kind the script
// field serializer handles: each number type, string, enums over int and
// byte, the engine's value types, engine-object references, a nested
// serializable struct and class, and arrays and List<T> of each; plus fields
// that must not be serialized.
#include "Managed/VelmoEngine/Animation.h"
#include "Managed/VelmoEngine/Events.h"
#include "Managed/VelmoEngine/Geometry.h"
#include "Managed/VelmoEngine/Gradient.h"
#include "Managed/VelmoEngine/LayerMask.h"
#include "Managed/VelmoEngine/Mathf.h"
#include "Managed/VelmoEngine/Quaternion.h"
#include "Managed/VelmoEngine/RectOffset.h"
#include "Managed/VelmoEngine/ScriptBehaviour.h"
#include "Managed/VelmoEngine/TextAsset.h"
#include "Managed/VelmoEngine/Vectors.h"
#include "Platform/Nabrix/Corlib/Corlib.h"
#include "Platform/Nabrix/Corlib/List.h"
#include "Runtime/Objects/ObjectDefines.h"

#include <string>
#include <vector>

namespace FieldTests
{
enum class Mood : int32_t
{
    Calm = 0,
    Angry = 7,
};
enum class Tint : uint8_t
{
    None = 0,
    Red = 3,
};
// Not a supported enum base type.
enum class Wide : int64_t
{
    Narrow = 0,
    Broad = 1,
};
} // namespace FieldTests
NABRIX_DECLARE_ENUM(FieldTests::Mood);
NABRIX_DECLARE_ENUM(FieldTests::Tint);
NABRIX_DECLARE_ENUM(FieldTests::Wide);

namespace FieldTests
{
template <class T> using Array = nabrix::ArrayOf<T>;
template <class T> using List = System::Collections::Generic::List<T>;
using nabrix::Ref;
using VelmoEngine::Bounds;
using VelmoEngine::Color;
using VelmoEngine::Color32;
using VelmoEngine::LayerMask;
using VelmoEngine::Matrix4x4;
using VelmoEngine::Quaternion;
using VelmoEngine::Rect;
using VelmoEngine::RectOffset;
using VelmoEngine::Vector2;
using VelmoEngine::Vector3;
using VelmoEngine::Vector4;
typedef VelmoEngine::Object EngineObject;

// A serializable struct.
struct Inner
{
    NABRIX_CLASS_BODY(Inner);
    int32_t a;
    float b;
};

// A serializable class holding a reference.
struct Leaf : System::Object
{
    NABRIX_CLASS_BODY(Leaf);
    Ref<System::String> label;
    int32_t count;
    Ref<EngineObject> target;
    void Ctor() { count = -1; }
};

struct Holder : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(Holder);
    bool flag;
    uint8_t byteValue;
    int8_t sbyteValue;
    int32_t intValue;
    float floatValue;
    double doubleValue;
    Ref<System::String> text;
    Mood mood;
    Tint tint;
    Vector2 v2;
    Vector3 v3;
    Vector4 v4;
    Rect rect;
    Quaternion rotation;
    Matrix4x4 matrix;
    Bounds bounds;
    Color color;
    Color32 color32;
    LayerMask mask;
    Ref<EngineObject> target;
    Ref<VelmoEngine::TextAsset> asset;
    Inner inner;
    Ref<Leaf> leaf;

    Ref<Array<bool>> flags;
    Ref<Array<uint8_t>> bytes;
    Ref<Array<int8_t>> sbytes;
    Ref<Array<int32_t>> ints;
    Ref<Array<float>> floats;
    Ref<Array<double>> doubles;
    Ref<Array<System::String*>> texts;
    Ref<Array<Mood>> moods;
    Ref<Array<Tint>> tints;
    Ref<Array<Vector2>> v2s;
    Ref<Array<Vector3>> v3s;
    Ref<Array<Vector4>> v4s;
    Ref<Array<Rect>> rects;
    Ref<Array<Quaternion>> rotations;
    Ref<Array<Matrix4x4>> matrices;
    Ref<Array<Bounds>> boundses;
    Ref<Array<Color>> colors;
    Ref<Array<Color32>> color32s;
    Ref<Array<LayerMask>> masks;
    Ref<Array<EngineObject*>> targets;
    Ref<Array<Inner>> inners;
    Ref<Array<Leaf*>> leaves;

    // Lists, including the number types single fields leave out.
    Ref<List<int16_t>> shortList;
    Ref<List<uint16_t>> ushortList;
    Ref<List<char16_t>> charList;
    Ref<List<uint32_t>> uintList;
    Ref<List<int64_t>> longList;
    Ref<List<uint64_t>> ulongList;
    Ref<List<bool>> flagList;
    Ref<List<int32_t>> intList;
    Ref<List<float>> floatList;
    Ref<List<System::String*>> textList;
    Ref<List<Vector3>> v3List;
    Ref<List<Color>> colorList;
    Ref<List<EngineObject*>> targetList;
    Ref<List<Leaf*>> leafList;
    Ref<List<Inner>> innerList;

    // Offsets: a wrapper of a native record, stored as its four ints.
    Ref<RectOffset> padding;
    Ref<Array<RectOffset*>> paddings;
    Ref<List<RectOffset*>> paddingList;

    // Never serialized.
    int64_t longValue;
    int16_t shortValue;
    Ref<Array<int16_t>> shortArray;
    int32_t privateValue;
    Wide wide;
    // Private, but marked SerializeField.
    int32_t keptPrivate;

    void Awake();
};

// A few fields of each stream shape, for damaged files.
struct Sparse : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(Sparse);
    int32_t before;
    Ref<Array<int32_t>> ints;
    Ref<System::String> text;
    Ref<Array<Leaf*>> leaves;
    Ref<List<int32_t>> list;
    Ref<Array<Inner>> inners;
    Ref<EngineObject> target;
    Ref<Array<System::String*>> texts;
    int32_t after;
};

// An offset between two ints, and an array of offsets, for damaged files.
struct Framed : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(Framed);
    int32_t before;
    Ref<RectOffset> padding;
    Ref<Array<RectOffset*>> paddings;
    int32_t after;
};

// Two serializable classes holding each other: a composition cycle that
// only the depth limit ends.
struct Pong;
struct Ping : System::Object
{
    NABRIX_CLASS_BODY(Ping);
    Ref<Pong> pong;
    int32_t value;
};
struct Pong : System::Object
{
    NABRIX_CLASS_BODY(Pong);
    Ref<Ping> ping;
};
struct Chain : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(Chain);
    Ref<Ping> ping;
    int32_t tail;
};

// Gradients between two ints, and an array of gradients.
struct Shaded : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(Shaded);
    int32_t before;
    Ref<VelmoEngine::Gradient> tint;
    Ref<Array<VelmoEngine::Gradient*>> tints;
    int32_t after;
};

// Curves between two ints, and an array of curves.
struct Curved : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(Curved);
    int32_t before;
    Ref<VelmoEngine::AnimationCurve> curve;
    Ref<Array<VelmoEngine::AnimationCurve*>> curves;
    int32_t after;
};

// Serialization callbacks: the calls each object saw (not serialized), a
// serialized value, and a nested serializable part with callbacks of its own.
// The callbacks record the value they saw; a value of -1 makes them throw.
struct Heeded : System::Object
{
    NABRIX_CLASS_BODY(Heeded);
    int32_t value;
    Ref<System::String> seen;
    void Ctor() {}
    void OnBeforeSerialize();
    void OnAfterDeserialize();
};
struct HeededBase : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(HeededBase);
    int32_t baseValue;
};
struct Heeding : HeededBase
{
    NABRIX_CLASS_BODY(Heeding);
    int32_t value;
    Ref<Heeded> part;
    Ref<System::String> seen;
    void OnBeforeSerialize();
    void OnAfterDeserialize();
};

// What the last Holder's Awake saw: its intValue and text.
extern std::vector<std::string> g_AwakeSeen;
} // namespace FieldTests

#include "Tests/Support/ScriptTestFixture.h"

class ScriptBehaviour;
class ScriptAsset;
class SerializedFileWriter;

// A scripting engine with "FieldTestsGame" and a persistent manager over a
// temporary data folder.
class ScriptFieldTest : public ScriptTestFixture
{
protected:
    ScriptFieldTest() : ScriptTestFixture("FieldTestsGame.dll") {}
    void SetUp() override;
    void TearDown() override;

    // A game object named name holding a Holder script (whose script asset is
    // made first, so the behaviour refers to it).
    ::ScriptBehaviour* MakeHolder(const char* name, ScriptAsset** script = nullptr);
    static FieldTests::Holder* HolderOf(::ScriptBehaviour* behaviour);
    void Write(SerializedFileWriter& writer, const std::string& name);
    InstanceID IDOf(const std::string& path, int32_t localIdentifier);
    // Reads the whole file as a level (scene objects, not assets) on a
    // loading thread and integrates it on this one, as level loading does.
    void LoadAsLevel(const std::string& path);

    std::string m_Folder;
};
