// The math types name their serialized fields through a Transfer member that
// any transfer function can drive. A recording transfer function checks the
// names and their order, and that reading repairs what it must.
#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Gradient.h"
#include "Runtime/Math/Intersection.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector4.h"
#include "Tests/Runtime/Math/MathTestUtils.h"

#include <string>
#include <type_traits>
#include <vector>

namespace
{
// Records "name=value" for leaf fields, descending into members' Transfer.
// Reading replays values from a list instead of recording them.
class RecordingTransfer
{
public:
    explicit RecordingTransfer(bool reading = false) : m_Reading(reading) {}

    bool IsReading() const { return m_Reading; }
    // Recorded like a field, so that a test can check where in the stream the alignment falls.
    void Align() { fields.push_back("<align>"); }

    // Numbers are leaves, a keyframe vector is walked key by key, and other types are opened with
    // braces and asked to transfer themselves. Non-zero flags show up as a "!", which tells that
    // flags were passed but not which.
    template <class T> void Transfer(T& value, const char* name, int flags = 0)
    {
        if constexpr (std::is_arithmetic_v<T>)
        {
            // Values are used up in the order of the calls. Once they run out, a field keeps what
            // it held and is still recorded.
            if (m_Reading && next < values.size())
                value = static_cast<T>(values[next++]);
            fields.push_back(std::string(name) + "=" + Format(value) + (flags ? "!" : ""));
        }
        else if constexpr (std::is_same_v<T, std::vector<Keyframe>>)
        {
            // The size is recorded but never read, so a curve must already hold the right number
            // of keys before it is read into.
            fields.push_back(std::string(name) + "[" + std::to_string(value.size()) + "]");
            for (Keyframe& k : value)
                k.Transfer(*this);
        }
        else
        {
            fields.push_back(std::string(name) + "{" + (flags ? "!" : ""));
            value.Transfer(*this);
            fields.push_back("}");
        }
    }

    std::vector<std::string> fields;
    // Doubles hold any 32-bit integer exactly, which packed colours such as 0x40302010 need; a
    // float would round them.
    std::vector<double> values;
    size_t next = 0;

private:
    template <class T> static std::string Format(T v)
    {
        // std::to_string writes six decimals: "0.500000" becomes "0.5", and "10.000000" becomes
        // "10." and then "10". The point stops the trimming, so zeros of the whole part survive.
        std::string s = std::to_string(static_cast<double>(v));
        s.erase(s.find_last_not_of('0') + 1);
        if (!s.empty() && s.back() == '.')
            s.pop_back();
        return s;
    }
    bool m_Reading;
};

std::string Join(const std::vector<std::string>& fields)
{
    std::string s;
    for (const std::string& f : fields)
        s += (s.empty() ? "" : " ") + f;
    return s;
}

// Takes a copy because Transfer needs a modifiable object, while callers pass temporaries.
template <class T> std::string Record(T value)
{
    RecordingTransfer t;
    value.Transfer(t);
    return Join(t.fields);
}
} // namespace

TEST(MathTransfer, ValueTypeFieldNames)
{
    EXPECT_EQ(Record(Vector2f(1, 2)), "x=1 y=2");
    EXPECT_EQ(Record(Vector3f(1, 2, 3)), "x=1 y=2 z=3");
    EXPECT_EQ(Record(Vector4f(1, 2, 3, 4)), "x=1 y=2 z=3 w=4");
    EXPECT_EQ(Record(Quaternionf(1, 2, 3, 4)), "x=1 y=2 z=3 w=4");
    EXPECT_EQ(Record(Rectf(1, 2, 3, 4)), "x=1 y=2 width=3 height=4");
    EXPECT_EQ(Record(ColorRGBAf(0.5f, 0.25f, 1, 0)), "r=0.5 g=0.25 b=1 a=0");
    // Four bytes travel as one number with red lowest: 1, 2, 3, 4 pack to 0x04030201.
    EXPECT_EQ(Record(ColorRGBA32(1, 2, 3, 4)), "rgba=" + std::to_string(0x04030201));
    EXPECT_EQ(Record(AABB(Vector3f(1, 2, 3), Vector3f(4, 5, 6))),
              "m_Center{ x=1 y=2 z=3 } m_Extent{ x=4 y=5 z=6 }");

    EXPECT_STREQ(Vector3f::kTypeName, "Vector3f");
    // Both colour types go by the same name, and the gradient's differs from its class name, so
    // the strings are pinned here.
    EXPECT_STREQ(ColorRGBAf::kTypeName, "ColorRGBA");
    EXPECT_STREQ(ColorRGBA32::kTypeName, "ColorRGBA");
    EXPECT_STREQ(Matrix4x4f::kTypeName, "Matrix4x4f");
    EXPECT_STREQ(Gradient::kTypeName, "GradientNEW");
}

TEST(MathTransfer, MatrixIsStreamedRowByRow)
{
    Matrix4x4f m;
    // The translation sits in the last column, so row by row it lands at fields 3, 7 and 11.
    m.SetTranslate(Vector3f(1, 2, 3));
    RecordingTransfer t;
    m.Transfer(t);
    ASSERT_EQ(t.fields.size(), 16u);
    EXPECT_EQ(t.fields[0], "e00=1");
    EXPECT_EQ(t.fields[1], "e01=0");
    EXPECT_EQ(t.fields[3], "e03=1");
    EXPECT_EQ(t.fields[7], "e13=2");
    EXPECT_EQ(t.fields[11], "e23=3");
    EXPECT_EQ(t.fields[15], "e33=1");

    // Reading fills memory column by column from the row-by-row stream.
    RecordingTransfer reader(true);
    for (int i = 0; i < 16; ++i)
        reader.values.push_back(i);
    Matrix4x4f read;
    read.Transfer(reader);
    EXPECT_EQ(read.Get(0, 1), 1.0f);
    // Stream value 4 opens the second row; in memory, stored by columns, that element is at index
    // 1.
    EXPECT_EQ(read.Get(1, 0), 4.0f);
    EXPECT_EQ(read[1], 4.0f);
}

TEST(MathTransfer, AnimationCurveFields)
{
    AnimationCurve curve;
    Keyframe k(1, 2);
    k.inSlope = 3;
    k.outSlope = 4;
    curve.AddKey(k);
    curve.SetPreInfinity(kCurveWrapRepeat);
    RecordingTransfer t;
    curve.Transfer(t);
    EXPECT_EQ(Join(t.fields),
              "m_Curve[1] time=1 value=2 inSlope=3 outSlope=4 m_PreInfinity=1 m_PostInfinity=2");

    // Reading invalidates the caches: a value cached before is not reused.
    AnimationCurve read;
    const Keyframe keys[2] = {Keyframe(0, 0), Keyframe(1, 1)};
    // Two keys are needed up front, since the reader does not resize the vector.
    read.Assign(keys, keys + 2);
    // Evaluates once so that a cached segment exists before the read.
    EXPECT_EQ(read.Evaluate(0.5f), 0.5f);
    RecordingTransfer reader(true);
    // Time, value, inSlope and outSlope for each key, then the two wrap modes. Both keys are flat
    // at 10, so a stale cache would show as 0.5.
    reader.values = {0, 10, 0, 0, 1, 10, 0, 0, 2, 2};
    read.Transfer(reader);
    EXPECT_EQ(read.Evaluate(0.5f), 10.0f);
}

TEST(MathTransfer, GradientFieldsAndRepair)
{
    Gradient g;
    RecordingTransfer t;
    g.Transfer(t);
    // Eight keys of three entries (open, rgba, close), eight colour times, eight alpha times, two
    // counts and the alignment: 43.
    ASSERT_EQ(t.fields.size(), 8u * 3 + 8 + 8 + 2 + 1);
    EXPECT_EQ(t.fields[0], "key0{!");
    EXPECT_EQ(t.fields[1], "rgba=" + std::to_string(0xFFFFFFFFu));
    EXPECT_EQ(t.fields[2], "}");
    EXPECT_EQ(t.fields[24], "ctime0=0!");
    EXPECT_EQ(t.fields[25], "ctime1=65535!");
    EXPECT_EQ(t.fields[32], "atime0=0!");
    EXPECT_EQ(t.fields[40], "m_NumColorKeys=2!");
    EXPECT_EQ(t.fields[41], "m_NumAlphaKeys=2!");
    EXPECT_EQ(t.fields[42], "<align>");

    // Reading a gradient with one colour key repairs it.
    RecordingTransfer reader(true);
    // The values follow the recorded order: eight keys, eight colour times, eight alpha times, two
    // counts.
    reader.values.push_back(0x40302010); // key0
    reader.values.push_back(0x63000000); // key1: alpha 99
    for (int i = 2; i < 8; ++i)
        reader.values.push_back(0);
    reader.values.push_back(5000); // ctime0
    for (int i = 1; i < 8; ++i)
        reader.values.push_back(0);
    reader.values.push_back(0); // atime0
    reader.values.push_back(65535);
    for (int i = 2; i < 8; ++i)
        reader.values.push_back(0);
    reader.values.push_back(1); // m_NumColorKeys
    reader.values.push_back(2); // m_NumAlphaKeys
    Gradient read;
    read.Transfer(reader);
    // The single key is doubled to span the range: key 1 takes red, green and blue from key 0 but
    // keeps its own alpha of 99, and the stored time 5000 gives way to 0 and 65535.
    EXPECT_EQ(read.m_NumColorKeys, 2);
    EXPECT_EQ(read.m_Keys[1], ColorRGBA32(0x10, 0x20, 0x30, 99));
    EXPECT_EQ(read.m_ColorTimes[0], 0);
    EXPECT_EQ(read.m_ColorTimes[1], 65535);
}
