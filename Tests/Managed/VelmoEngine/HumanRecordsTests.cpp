// VelmoEngine.HumanBone, HumanLimit and SkeletonBone: value records whose
// fields come in the order and with the types the native side writes them,
// found by name in the engine's assembly, and HumanBone's name properties.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Managed/VelmoEngine/Animator.h"
#include "Tests/Managed/VelmoEngine/ValueTypeTestHelpers.h"

namespace HumanRecordsTests
{

using namespace VelmoEngine;
using namespace ValueTypeTests;

// Checks each record against a table written by hand. Adding, removing, renaming or retyping a
// field of one of these records has to be matched here and wherever native code writes the record.
TEST(ManagedHumanRecords, FieldsInTheNativeOrderWithTheirTypes)
{
    struct Expected
    {
        const char* name;
        uint8_t code;
        // Null for strings and numbers, whose type code says enough; the class is then not
        // compared.
        nabrix::Class* klass; // for value-type fields
    };
    struct Case
    {
        const char* record;
        nabrix::Class* klass;
        std::vector<Expected> fields;
    };
    const Case cases[] = {
        {"HumanLimit",
         HumanLimit::StaticClass(),
         {{"m_Min", nabrix::kTypeValueType, Vector3::StaticClass()},
          {"m_Max", nabrix::kTypeValueType, Vector3::StaticClass()},
          {"m_Center", nabrix::kTypeValueType, Vector3::StaticClass()},
          {"m_AxisLength", nabrix::kTypeR4, nullptr},
          {"m_UseDefaultValues", nabrix::kTypeI4, nullptr}}},
        {"HumanBone",
         HumanBone::StaticClass(),
         {{"m_BoneName", nabrix::kTypeString, nullptr},
          {"m_HumanName", nabrix::kTypeString, nullptr},
          {"limit", nabrix::kTypeValueType, HumanLimit::StaticClass()}}},
        {"SkeletonBone",
         SkeletonBone::StaticClass(),
         {{"name", nabrix::kTypeString, nullptr},
          {"position", nabrix::kTypeValueType, Vector3::StaticClass()},
          {"rotation", nabrix::kTypeValueType, Quaternion::StaticClass()},
          {"scale", nabrix::kTypeValueType, Vector3::StaticClass()},
          {"transformModified", nabrix::kTypeI4, nullptr}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.record);
        // Pointers are compared, so the lookup by name must give the very class object that
        // StaticClass() returns.
        EXPECT_EQ(nabrix::ClassFromName(nabrix::GetImage("VelmoEngine"), "VelmoEngine", c.record), c.klass);
        // Must stop the test on a mismatch, since the loop indexes the class's fields with the
        // table's count.
        ASSERT_EQ(c.klass->fields.size(), c.fields.size());
        // Below any valid offset, so that a first field at offset 0 passes.
        int32_t previous = -1;
        for (size_t i = 0; i < c.fields.size(); ++i)
        {
            const nabrix::Field* f = c.klass->fields[i];
            SCOPED_TRACE(f->name);
            // Wrapped in a string so that the characters are compared and not the pointers.
            EXPECT_EQ(std::string(f->name), c.fields[i].name);
            EXPECT_EQ(f->type->code, c.fields[i].code);
            if (c.fields[i].klass != nullptr)
            {
                EXPECT_EQ(f->type->klass, c.fields[i].klass);
            }
            // Offsets must rise strictly, so two fields may not share one. The offsets themselves
            // are not pinned, and padding between fields is allowed.
            EXPECT_GT(f->offset, previous) << "in order";
            previous = f->offset;
        }
    }
}

TEST(ManagedHumanRecords, ABonesNamesAreItsProperties)
{
    // Zeroed, so the name starts out as a null string, which the getter passes on rather than
    // turning it into an empty one.
    HumanBone bone{};
    EXPECT_EQ(bone.get_boneName().Get(), nullptr);
    bone.set_boneName(nabrix::StringNewUtf8("mixamorig:LeftHand"));
    bone.set_humanName(nabrix::StringNewUtf8("LeftHand"));
    EXPECT_EQ(Text(bone.get_boneName().Get()), "mixamorig:LeftHand");
    EXPECT_EQ(Text(bone.get_humanName().Get()), "LeftHand");
    // The property has no storage of its own: the setter's value is found in the field that the
    // first test lists by name.
    EXPECT_EQ(Text(bone.m_BoneName.Get()), "mixamorig:LeftHand");
}
} // namespace HumanRecordsTests
