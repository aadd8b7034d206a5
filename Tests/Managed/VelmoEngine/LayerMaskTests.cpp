// VelmoEngine.LayerMask, TrackedReference, VelmoString and the reflection-only
// attributes.
#include <gtest/gtest.h>

#include <vector>

#include "Managed/VelmoEngine/LayerMask.h"
#include "Managed/VelmoEngine/ScriptAttributes.h"
#include "Managed/VelmoEngine/Vectors.h"
#include "Platform/Nabrix/Corlib/Reflection.h"
#include "Runtime/Objects/TagManager.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Tests/Managed/VelmoEngine/ValueTypeTestHelpers.h"
#include "Tests/Support/LogCapture.h"

namespace LayerMaskTests
{

using namespace VelmoEngine;
using namespace ValueTypeTests;

namespace
{
// The tag tables are shared static state, so each test builds them afresh and removes them
// afterwards. The tables must exist before names are registered. The defaults bring the names
// Default (0) and Water (4) used below; layer 31 is added to reach the highest bit of a mask.
struct LayerNames : testing::Test
{
    void SetUp() override
    {
        TagManager::InitializeTagTables();
        TagManager::RegisterDefaultTagsAndLayers();
        TagManager::RegisterLayer(8, "Enemies");
        TagManager::RegisterLayer(31, "Last");
    }
    void TearDown() override { TagManager::CleanupTagTables(); }
};

// Builds a managed string array from C strings; a null pointer becomes a null element.
nabrix::ArrayOf<System::String*>* Names(std::initializer_list<const char*> names)
{
    auto* array = nabrix::ArrayOf<System::String*>::New((int32_t)names.size());
    int32_t i = 0;
    for (const char* name : names)
        array->Items()[i++] = name ? nabrix::StringNewUtf8(name) : nullptr;
    return array;
}
} // namespace

TEST_F(LayerNames, NamesAndNumbersThroughTheTagManager)
{
    EXPECT_EQ(Text(LayerMask::LayerToName(0)), "Default");
    EXPECT_EQ(Text(LayerMask::LayerToName(8)), "Enemies");
    EXPECT_EQ(Text(LayerMask::LayerToName(31)), "Last");
    // In range but never registered: the result is an empty string, and not null.
    EXPECT_EQ(Text(LayerMask::LayerToName(30)), "");
    EXPECT_EQ(LayerMask::NameToLayer(nabrix::StringNewUtf8("Enemies")), 8);
    EXPECT_EQ(LayerMask::NameToLayer(nabrix::StringNewUtf8("Water")), 4);
    // Names are matched with their case, and -1 means no such layer.
    EXPECT_EQ(LayerMask::NameToLayer(nabrix::StringNewUtf8("enemies")), -1);
    EXPECT_EQ(LayerMask::NameToLayer(nabrix::StringNewUtf8("Nobody")), -1);

    // The values on either side of the valid range 0 to 31, and the most negative integer. They
    // are reported in the log and give an empty string.
    for (int32_t layer : {-1, 32, INT32_MIN})
    {
        // A new capture for each value, so that a message logged for an earlier one cannot satisfy
        // the check.
        LogCapture log;
        System::String* name = LayerMask::LayerToName(layer);
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(name->length, 0);
        EXPECT_TRUE(log.Contains("Layer index out of bounds")) << layer;
    }
}

TEST_F(LayerNames, GetMaskSetsTheNamedLayers)
{
    const struct
    {
        nabrix::ArrayOf<System::String*>* names;
        // One bit for each layer found. An unknown name adds nothing, so its -1 must not be used
        // as a shift. Layer 31 sets the sign bit, which reads as INT32_MIN. A repeated name leaves
        // its bit set once: Water twice is 16 and not 32.
        int32_t mask;
    } cases[] = {
        {Names({}), 0},
        {Names({"Default"}), 1},
        {Names({"Nobody"}), 0},
        {Names({"Enemies", "Water", "Nobody"}), (1 << 8) | (1 << 4)},
        {Names({"Last"}), INT32_MIN},
        {Names({"Water", "Water"}), 1 << 4},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LayerMask::GetMask(c.names), c.mask);
    // Searching backwards from position 0 can match only at the start, so this tests that the text
    // begins with the exception's name.
    EXPECT_EQ(Raised([] { LayerMask::GetMask(nullptr); }).rfind("NullReferenceException", 0), 0u);
}

TEST(ManagedLayerMask, ConvertsToAndFromIntegers)
{
    for (int32_t value : {0, 1, -1, INT32_MIN, INT32_MAX, 0x00F0F0F0})
    {
        // The argument type selects the direction: an integer gives a mask, a mask gives an
        // integer.
        LayerMask mask = LayerMask::op_Implicit(value);
        EXPECT_EQ(LayerMask::op_Implicit(mask), value);
        EXPECT_EQ(mask.get_value(), value);
        // The complement differs from the old value in each bit, so a setter that drops part of
        // the value is caught.
        mask.set_value(~value);
        EXPECT_EQ(mask.m_Mask, ~value);
    }
}

TEST(ManagedTrackedReference, ComparesByNativeRecord)
{
    // Never read; they only supply two distinct addresses.
    int recordA = 0, recordB = 0;
    auto make = [](void* ptr)
    {
        auto* reference = static_cast<TrackedReference*>(nabrix::ObjectNew(TrackedReference::StaticClass()));
        reference->m_Ptr = ptr;
        return reference;
    };
    TrackedReference* a1 = make(&recordA);
    TrackedReference* a2 = make(&recordA);
    TrackedReference* b = make(&recordB);
    TrackedReference* gone = make(nullptr);
    const struct
    {
        TrackedReference *x, *y;
        // Two wrappers are equal when they hold the same pointer. One with a null pointer equals
        // null from either side, as a destroyed object should, but does not equal a live one.
        bool equal;
    } cases[] = {
        {nullptr, nullptr, true}, {a1, a2, true},       {a1, b, false},      {gone, nullptr, true},
        {nullptr, gone, true},    {a1, nullptr, false}, {nullptr, b, false}, {gone, a1, false},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(TrackedReference::op_Equality(c.x, c.y), c.equal);
        // Equals needs a receiver, so rows with a null left side can go through the operator only.
        if (c.x != nullptr)
        {
            // Called through the virtual slot, as library code holding a plain Object would, to
            // show that the override is reached.
            EXPECT_EQ(nabrix::CallVirtual<&System::Object::Equals>(c.x, c.y), c.equal);
        }
    }
    EXPECT_TRUE(gone->Equals(nabrix::StringNewUtf8("not a reference"))); // another type counts as null
    EXPECT_FALSE(a1->Equals(nabrix::StringNewUtf8("not a reference")));
    // Different objects that compare equal must have equal hashes.
    EXPECT_EQ(nabrix::CallVirtual<&System::Object::GetHashCode>(a1),
              nabrix::CallVirtual<&System::Object::GetHashCode>(a2));
    // The hash is the address cut to its low 32 bits, so a null pointer gives 0.
    EXPECT_EQ(a1->GetHashCode(), (int32_t)(uint32_t) reinterpret_cast<uintptr_t>(&recordA));
    EXPECT_EQ(gone->GetHashCode(), 0);
}

TEST(ManagedTrackedReference, AWrapperWhoseRecordIsGoneEqualsNull)
{
    TrackedReferenceBase record;
    auto* wrapper = static_cast<TrackedReference*>(
        GetOrCreateTrackedReferenceWrapper(&record, TrackedReference::StaticClass()));
    ASSERT_NE(wrapper, nullptr);
    EXPECT_EQ(wrapper->m_Ptr, &record);
    EXPECT_FALSE(TrackedReference::op_Equality(wrapper, nullptr));
    // The managed object outlives its record. From here on it must compare equal to null, in both
    // operand orders, although the C++ pointer to it is not null.
    ReleaseTrackedReferenceWrapper(&record);
    EXPECT_TRUE(TrackedReference::op_Equality(wrapper, nullptr));
    EXPECT_TRUE(TrackedReference::op_Equality(nullptr, wrapper));
}

TEST(ManagedEngineStrings, FormatBoxesThroughTheClassLibrary)
{
    auto* args = nabrix::ArrayOf<System::Object*>::New(3);
    args->Items()[0] = BoxValue(0.25f);
    args->Items()[1] = BoxValue(Vector3{1.0f, 2.0f, 3.0f}); // formatted by its ToString()
    args->Items()[2] = nabrix::StringNewUtf8("x");
    // 0.25 with one decimal rounds the half up to 0.3. The vector ignores F3 and prints its usual
    // single decimal. A width of 3 pads x on the left.
    EXPECT_EQ(Text(VelmoString::Format(nabrix::StringNewUtf8("{0:F1}|{1:F3}|{2,3}"), args)),
              "0.3|(1.0, 2.0, 3.0)|  x");
    // There are three arguments, so the highest valid index is 2.
    EXPECT_EQ(
        Raised([&] { VelmoString::Format(nabrix::StringNewUtf8("{3}"), args); }).rfind("FormatException", 0),
        0u);
}

TEST(ManagedScriptAttributes, ReadThroughReflection)
{
    auto* a = nabrix::New<Internal::DefaultValueAttribute>(nabrix::StringNewUtf8("Mathf.Infinity"));
    auto* same = nabrix::New<Internal::DefaultValueAttribute>(nabrix::StringNewUtf8("Mathf.Infinity"));
    auto* other = nabrix::New<Internal::DefaultValueAttribute>(nabrix::StringNewUtf8("Time.deltaTime"));
    // Two separate objects without a value, so that their equality below comes from comparing the
    // values and not from identity.
    auto* null1 = nabrix::New<Internal::DefaultValueAttribute>(nullptr);
    auto* null2 = nabrix::New<Internal::DefaultValueAttribute>(nullptr);
    EXPECT_EQ(Text(static_cast<System::String*>(a->get_Value())), "Mathf.Infinity");
    EXPECT_TRUE(nabrix::CallVirtual<&System::Object::Equals>(a, same));
    EXPECT_FALSE(a->Equals(other));
    // The argument must itself be an attribute of this kind; a string with the same text is not
    // equal.
    EXPECT_FALSE(a->Equals(nabrix::StringNewUtf8("Mathf.Infinity")));
    EXPECT_FALSE(a->Equals(null1));
    EXPECT_FALSE(null1->Equals(a));
    EXPECT_TRUE(null1->Equals(null2));
    EXPECT_EQ(a->GetHashCode(),
              nabrix::CallVirtual<&System::Object::GetHashCode>(nabrix::StringNewUtf8("Mathf.Infinity")));
    // Without a value to hash, the attribute falls back to the base class. The qualified call
    // bypasses the override to get that number.
    EXPECT_EQ(null1->GetHashCode(), null1->System::Object::GetHashCode());

    // The engine's own uses: TrackedReference.m_Ptr is NotRenamed; the vector
    // types name "Item" as their default member.
    nabrix::Field* ptr = nabrix::FindField(TrackedReference::StaticClass(), "m_Ptr");
    ASSERT_NE(ptr, nullptr);
    std::vector<System::Object*> fieldAttributes;
    // Appends to an empty vector, so the size check shows that there is exactly one attribute and
    // makes reading element 0 valid.
    nabrix::GetCustomAttributes(ptr->attributes, fieldAttributes);
    ASSERT_EQ(fieldAttributes.size(), 1u);
    EXPECT_EQ(fieldAttributes[0]->klass, NotRenamedAttribute::StaticClass());
    std::vector<System::Object*> classAttributes;
    nabrix::GetCustomAttributes(Vector3::StaticClass()->attributes, classAttributes);
    ASSERT_EQ(classAttributes.size(), 1u);
    auto* member = nabrix::Cast<System::Reflection::DefaultMemberAttribute>(classAttributes[0]);
    EXPECT_EQ(Text(member->get_MemberName()), "Item");
}
} // namespace LayerMaskTests
