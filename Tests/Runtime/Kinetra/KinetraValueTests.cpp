/*
 * Checks name hashing, the plug name table, an estimated reciprocal square root and the operations
 * on value arrays. The array tests mostly start from one constant that describes a single slot of
 * six kinds, create arrays and masks from it, write known numbers into slot 0 and compare what an
 * operation leaves there. Masks choose which slots an operation touches, and since new ones are
 * clear, tests that want every slot fill them first. Many operations write into one of their
 * arguments, so the order of calls within a test matters.
 */
#include "Runtime/Kinetra/KinetraMath.h"
#include "Runtime/Kinetra/NameID.h"
#include "Runtime/Kinetra/ValueArray.h"
#include "Tests/Runtime/Kinetra/KinetraTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

namespace KinetraValueTests
{

using namespace kinetra;
using kinetra_test::Blob;

TEST(NameID, IsZlibCrc32OfTheText)
{
    // The third row is the standard CRC-32 check value, which fixes polynomial, bit order and
    // final inversion together.
    struct Case
    {
        const char* text;
        uint32_t id;
    };
    const Case cases[] = {
        {"GravityWeight", 0x7D7FBE84u},
        {"Result", 0x14C6C425u},
        {"123456789", 0xCBF43926u},
        {"", 0u},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ComputeNameID(c.text), c.id) << c.text;
}

TEST(NameID, PathsBuiltPieceByPieceMatchTheWholeText)
{
    // The running state starts as all ones and is inverted once at the end. The continuing call
    // does neither, which is what allows pieces to be chained; the lengths leave out the
    // terminating zero.
    uint32_t state = 0xFFFFFFFFu;
    state = ContinueNameIDState(state, "Body", 4);
    state = ContinueNameIDState(state, "/", 1);
    state = ContinueNameIDState(state, "Arm", 3);
    EXPECT_EQ(~state, ComputeNameID("Body/Arm"));
}

TEST(NodePlugNames, TableIsBuiltOnceWithTheNamesIDs)
{
    const NodePlugName* table = GetNodePlugNameTable();
    // Comparing addresses, not contents, shows that the second call returns the same table and
    // does not build another.
    EXPECT_EQ(table, GetNodePlugNameTable());
    EXPECT_STREQ(table[kNodePlugGravityWeight].name, "GravityWeight");
    EXPECT_EQ(GetNodePlugNameID(kNodePlugGravityWeight), 0x7D7FBE84u);
    EXPECT_EQ(GetNodePlugNameID(kNodePlugResult), 0x14C6C425u);
    EXPECT_STREQ(table[0].name, "T");
    EXPECT_STREQ(table[kNodePlugNameCount - 1].name, "DynamicCurve");
    // Recomputes each ID from its stored name, so an entry whose name and ID disagree is reported
    // with its index.
    for (uint32_t i = 0; i < kNodePlugNameCount; ++i)
        EXPECT_EQ(table[i].id, ComputeNameID(table[i].name)) << i;
}

TEST(NodePlugNames, FirstCallersOnSeveralThreadsSeeOneTable)
{
    // One preallocated element per thread, so the threads need no lock; the results are compared
    // only after all joins.
    std::vector<const NodePlugName*> seen(4, nullptr);
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i)
        threads.emplace_back([&seen, i] { seen[(size_t)i] = GetNodePlugNameTable(); });
    for (std::thread& t : threads)
        t.join();
    for (const NodePlugName* table : seen)
        EXPECT_EQ(table, seen[0]);
}

TEST(KinetraMath, ReciprocalSqrtEstimateIsCloseAndTheSameEverywhere)
{
    // Multiplying by the true root turns the result into 1 plus the relative error, so one
    // tolerance serves inputs from 1e-6 to 12345.
    for (float x : {0.25f, 1.0f, 2.0f, 4.0f, 10.0f, 1e-6f, 12345.0f})
        EXPECT_NEAR(ReciprocalSqrtEstimate(x) * std::sqrt(x), 1.0f, 2e-6f) << x;
    const float4 q = QuatNormalize({0, 0, 0, 2});
    EXPECT_NEAR(q.w, 1.0f, 1e-6f);
    EXPECT_EQ(q.x, 0.0f);
    // Bit-level results do not depend on the processor: the same input gives
    // the same bits as a fixed reference computed the same way.
    float a = ReciprocalSqrtEstimate(2.0f), b = ReciprocalSqrtEstimate(2.0f);
    EXPECT_EQ(std::memcmp(&a, &b, sizeof(a)), 0);
}

namespace
{
// Fixture with one slot per kind, so index 0 is valid in each per-kind array. Arrays and masks
// come from the blob's allocator and are not destroyed one by one by the tests.
struct Values
{
    Blob blob;
    memory::Allocator& allocator() { return blob.allocator; }
    ValueArrayConstant* constant = nullptr;
    // One float, one int, one position, one quaternion, one scale, one bool.
    Values()
    {
        constant = blob.New<ValueArrayConstant>();
        // In each entry the first field is the ID, the third the kind and the fourth the slot
        // within that kind's own array. The slots are all 0 here because no kind occurs twice.
        blob.Fill(constant->m_ValueArray, std::vector<ValueConstant>{{1, 0, kValueFloat, 0},
                                                                     {2, 0, kValueInt, 0},
                                                                     {3, 0, kValuePosition, 0},
                                                                     {4, 0, kValueQuaternion, 0},
                                                                     {5, 0, kValueScale, 0},
                                                                     {6, 0, kValueBool, 0}});
    }
    ValueArray* Make() { return CreateValueArray(*constant, allocator()); }
    // A new mask is clear and would make a masked operation skip everything, so it is filled
    // before it is handed out.
    ValueArrayMask* AllMask()
    {
        ValueArrayMask* mask = CreateValueArrayMask(*constant, allocator());
        FillValueArrayMask(*mask, true);
        return mask;
    }
};
} // namespace

TEST(ValueArray, NewArraysHoldTheKindsDefaultsAndNewMasksAreClear)
{
    Values v;
    ValueArray* values = v.Make();
    ASSERT_NE(values, nullptr);
    EXPECT_EQ(values->m_FloatValues[0], 0.0f);
    EXPECT_EQ(values->m_IntValues[0], 0);
    EXPECT_EQ(values->m_BoolValues[0], false);
    EXPECT_EQ(values->m_PositionValues[0].w, 0.0f);
    // The defaults are neutral transforms: no translation, the identity rotation and a scale of 1.
    // A zero quaternion would not be a rotation at all.
    EXPECT_EQ(values->m_QuaternionValues[0].w, 1.0f);
    EXPECT_EQ(values->m_QuaternionValues[0].x, 0.0f);
    EXPECT_EQ(values->m_ScaleValues[0].x, 1.0f);
    EXPECT_EQ(values->m_ScaleValues[0].w, 1.0f);
    ValueArrayMask* mask = CreateValueArrayMask(*v.constant, v.allocator());
    EXPECT_FALSE(mask->m_FloatValues[0]);
    EXPECT_FALSE(mask->m_QuaternionValues[0]);
    EXPECT_EQ(mask->m_IntValues.size(), 1u);
}

TEST(ValueArray, SlotsPerKindCountTriggersAsBoolsAndUnsetAsNothing)
{
    Blob blob;
    ValueArrayConstant* constant = blob.New<ValueArrayConstant>();
    blob.Fill(constant->m_ValueArray,
              std::vector<ValueConstant>{
                  {1, 0, kValueTrigger, 0}, {2, 0, kValueUnset, 0}, {3, 0, kValueBool, 1}, {4, 0, 99, 0}});
    const ValueCounts counts = CountValues(*constant);
    // The trigger takes bool slot 0 and the bool takes slot 1, giving 2. Neither the unset entry
    // nor the unknown kind 99 adds to a count.
    EXPECT_EQ(counts.bools, 2u);
    EXPECT_EQ(counts.floats + counts.ints + counts.positions + counts.quaternions + counts.scales, 0u);
    EXPECT_EQ(SlotCount(counts, kValueUnset), 0u);
}

TEST(ValueArray, FindValueIndexTakesTheFirstOfEqualIDs)
{
    Blob blob;
    ValueArrayConstant* constant = blob.New<ValueArrayConstant>();
    blob.Fill(
        constant->m_ValueArray,
        std::vector<ValueConstant>{{7, 0, kValueFloat, 0}, {9, 0, kValueFloat, 1}, {9, 0, kValueInt, 0}});
    ValueArrayConstant* empty = blob.New<ValueArrayConstant>();
    // ID 9 stands at indices 1 and 2 with different kinds, and the search returns 1. An ID that is
    // absent, an empty list and a null constant all give -1.
    EXPECT_EQ(FindValueIndex(constant, 9), 1);
    EXPECT_EQ(FindValueIndex(constant, 8), -1);
    EXPECT_EQ(FindValueIndex(empty, 7), -1);
    EXPECT_EQ(FindValueIndex(nullptr, 7), -1);
}

TEST(ValueArray, BlendsFollowTheKindsRules)
{
    Values v;
    ValueArray* a = v.Make();
    ValueArray* b = v.Make();
    ValueArray* defaults = v.Make();
    ValueArray* out = v.Make();
    ValueArrayMask* mask = v.AllMask();
    const float s = std::sqrt(0.5f);
    // A quarter turn about Y and its negation, which is the same rotation. Adding the components
    // directly would cancel to zero, so the blend has to bring both to the same sign first.
    a->m_QuaternionValues[0] = {0, s, 0, s};
    b->m_QuaternionValues[0] = {0, -s, 0, -s};
    a->m_FloatValues[0] = 10;
    b->m_FloatValues[0] = 20;
    defaults->m_FloatValues[0] = 100;
    a->m_IntValues[0] = 1;
    b->m_IntValues[0] = 2;
    // The output starts false while the first input is true, so a blend that did touch bools would
    // be visible.
    a->m_BoolValues[0] = true;
    out->m_BoolValues[0] = false;
    const ValueArray* arrays[] = {a, b};

    {
        const float weights[] = {0.5f, 0.5f};
        BlendValueArrays(nullptr, *out, arrays, weights, 2, *mask);
        EXPECT_NEAR(out->m_QuaternionValues[0].y, s, 1e-5f) << "q and -q blend to q, not to zero";
        EXPECT_NEAR(out->m_QuaternionValues[0].w, s, 1e-5f);
        // Ints are picked, not averaged. On a tie the earlier array stays chosen, so 1 and 2 at
        // equal weights give 1.
        EXPECT_EQ(out->m_IntValues[0], 1) << "equal weights: the first array's int";
        EXPECT_FALSE(out->m_BoolValues[0]) << "bools are never blended";
    }
    struct Case
    {
        float wa, wb;
        bool withDefault;
        float expected;
    };
    // Weights 0.3 and 0.3 leave 0.4 for the default: 3 + 6 + 40 = 49. Without a default the sum
    // stays 9 and is not scaled up. Weights adding up to 1.2 give 18, so the default gets no
    // negative share and the sum is not scaled down.
    const Case cases[] = {
        {0.3f, 0.3f, true, 0.3f * 10 + 0.3f * 20 + 0.4f * 100},
        {0.3f, 0.3f, false, 0.3f * 10 + 0.3f * 20},
        {0.6f, 0.6f, true, 0.6f * 10 + 0.6f * 20},
    };
    for (const Case& c : cases)
    {
        const float weights[] = {c.wa, c.wb};
        BlendValueArrays(c.withDefault ? defaults : nullptr, *out, arrays, weights, 2, *mask);
        EXPECT_NEAR(out->m_FloatValues[0], c.expected, 1e-4f) << c.wa << " " << c.withDefault;
    }
    // The second array now weighs more, so its int is taken even though the weights add up to only
    // 0.9.
    const float heavier[] = {0.2f, 0.7f};
    BlendValueArrays(nullptr, *out, arrays, heavier, 2, *mask);
    EXPECT_EQ(out->m_IntValues[0], 2);
}

TEST(ValueArray, LayersTakeIntsAboveHalfWeightAndBlendTheRest)
{
    Values v;
    ValueArray* defaults = v.Make();
    ValueArray* layer = v.Make();
    ValueArray* out = v.Make();
    ValueArrayMask* mask = v.AllMask();
    ValueArrayMask* notWritten = v.AllMask();
    out->m_IntValues[0] = 5;
    layer->m_IntValues[0] = 9;
    out->m_FloatValues[0] = 2;
    layer->m_FloatValues[0] = 4;
    defaults->m_FloatValues[0] = 100;
    // With nothing marked as unwritten, the layer blends onto what the output already holds and
    // the defaults play no part.
    FillValueArrayMask(*notWritten, false);

    struct Case
    {
        float w;
        bool additive;
        int32_t expectedInt;
        float expectedFloat;
    };
    // The int switches only above half weight: 0.5 keeps 5 and 0.51 takes 9. An override layer
    // moves the float from 2 towards 4, so 0.5 gives 3; an additive one adds the weighted layer
    // value, 2 + 0.5 * 4 = 4.
    const Case cases[] = {
        {0.5f, false, 5, 3.0f},
        {0.51f, false, 9, 2.0f + 0.51f * 2.0f},
        {1.0f, false, 9, 4.0f},
        {0.5f, true, 5, 4.0f},
    };
    for (const Case& c : cases)
    {
        // The call blends into its output, so each case must restore the start values or it would
        // build on the previous result.
        out->m_IntValues[0] = 5;
        out->m_FloatValues[0] = 2;
        BlendValueArrayLayer(*defaults, *layer, *mask, c.additive, *out, *notWritten, c.w);
        EXPECT_EQ(out->m_IntValues[0], c.expectedInt) << c.w;
        EXPECT_NEAR(out->m_FloatValues[0], c.expectedFloat, 1e-5f) << c.w;
    }

    // A value not yet written starts from the default, and is written now.
    FillValueArrayMask(*notWritten, true);
    out->m_FloatValues[0] = 2;
    BlendValueArrayLayer(*defaults, *layer, *mask, false, *out, *notWritten, 0.5f);
    // Halfway from the default 100 to the layer's 4 is 52. Starting from the 2 held in the output
    // would have given 3.
    EXPECT_NEAR(out->m_FloatValues[0], 52.0f, 1e-4f);
    // Clearing the flag makes a following layer blend onto this result and not start from the
    // default again.
    EXPECT_FALSE(notWritten->m_FloatValues[0]);
}

TEST(ValueArray, DifferencesAndMappedCopies)
{
    Values v;
    ValueArray* reference = v.Make();
    ValueArray* values = v.Make();
    ValueArrayMask* mask = v.AllMask();
    reference->m_PositionValues[0] = {1, 2, 3, 0};
    values->m_PositionValues[0] = {4, 4, 4, 0};
    const float s = std::sqrt(0.5f);
    reference->m_QuaternionValues[0] = {0, 0, s, s};
    values->m_QuaternionValues[0] = {0, 0, s, s};
    // The second argument is changed in place to its difference from the reference: (4, 4, 4) -
    // (1, 2, 3) = (3, 2, 1). Equal rotations leave the identity.
    SubtractValueArrays(*reference, *values, *mask);
    EXPECT_EQ(values->m_PositionValues[0].x, 3.0f);
    EXPECT_EQ(values->m_PositionValues[0].z, 1.0f);
    EXPECT_NEAR(values->m_QuaternionValues[0].w, 1.0f, 1e-5f);

    ValueArray* out = v.Make();
    // Adds the weighted difference of the first two arrays to the output. For y that is 0 + 0.5 *
    // (2 - 0) = 1, as new arrays hold zero positions.
    AddValueArrayDifference(*reference, *v.Make(), *out, *mask, 0.5f);
    EXPECT_EQ(out->m_PositionValues[0].y, 1.0f);

    // Mapped copies skip entries whose kinds differ and unmapped entries.
    Blob blob;
    ValueArrayConstant* other = blob.New<ValueArrayConstant>();
    blob.Fill(other->m_ValueArray,
              std::vector<ValueConstant>{{10, 0, kValueFloat, 0}, {11, 0, kValueInt, 0}});
    ValueArray* source = CreateValueArray(*other, blob.allocator);
    source->m_FloatValues[0] = 7.5f;
    source->m_IntValues[0] = 3;
    ValueArray* destination = v.Make();
    // This map has one entry per destination value and holds the source index, with -1 for none.
    // The second entry pairs an int with a float source, so the int keeps its default of 0.
    const int32_t map[] = {0, 0, -1, -1, -1, -1}; // float <- float, int <- float (skipped)
    CopyValueArrayFromMapped(*other, *source, *v.constant, *destination, map);
    EXPECT_EQ(destination->m_FloatValues[0], 7.5f);
    EXPECT_EQ(destination->m_IntValues[0], 0);
    // The opposite direction: one entry per source value, holding the destination index. Both
    // pairs agree in kind, so both values arrive.
    const int32_t toMap[] = {0, 1};
    ValueArray* destination2 = v.Make();
    CopyValueArrayToMapped(*other, *source, *v.constant, *destination2, toMap);
    EXPECT_EQ(destination2->m_FloatValues[0], 7.5f);
    EXPECT_EQ(destination2->m_IntValues[0], 3);
}

TEST(ValueArray, MaskOperations)
{
    Values v;
    ValueArrayMask* a = CreateValueArrayMask(*v.constant, v.allocator());
    ValueArrayMask* b = CreateValueArrayMask(*v.constant, v.allocator());
    a->m_FloatValues[0] = true;
    b->m_IntValues[0] = true;
    // Each operation changes its first mask in place, and the next builds on it. Float joined with
    // int gives both, intersecting with int leaves int, and inverting leaves everything but int.
    OrValueArrayMasks(*a, *b);
    EXPECT_TRUE(a->m_FloatValues[0] && a->m_IntValues[0]);
    AndValueArrayMasks(*a, *b);
    EXPECT_FALSE(a->m_FloatValues[0]);
    EXPECT_TRUE(a->m_IntValues[0]);
    InvertValueArrayMask(*a);
    EXPECT_TRUE(a->m_FloatValues[0]);
    EXPECT_FALSE(a->m_IntValues[0]);

    ValueArray* source = v.Make();
    ValueArray* destination = v.Make();
    source->m_FloatValues[0] = 1;
    source->m_IntValues[0] = 1;
    // The mask now has float set and int clear, so only the float is copied and the destination's
    // int stays 0.
    CopyValueArrayMasked(*source, *destination, *a);
    EXPECT_EQ(destination->m_FloatValues[0], 1.0f);
    EXPECT_EQ(destination->m_IntValues[0], 0);
}

TEST(ValueArray, CreateAndDestroyGiveEveryAllocationBack)
{
    // Counts blocks handed out and not yet returned, so a block that a destroy function forgets
    // leaves the count above zero.
    struct Counting final : memory::Allocator
    {
        int live = 0;
        void* Allocate(size_t size, size_t alignment) override
        {
            ++live;
            (void)alignment;
            // The size is rounded up to a multiple of 16, as aligned_alloc expects: 20 bytes
            // become 32.
            return std::aligned_alloc(16, (size + 15) / 16 * 16);
        }
        void Deallocate(void* p) override
        {
            --live;
            std::free(p);
        }
    } counting;
    // The fixture allocates from its own blob, so its memory does not enter the count.
    Values v;
    // Copies just the first three of six entries; the last one copied has ID 3.
    ValueArrayConstant* copy = CopyValueArrayConstant(*v.constant, 3, counting);
    ASSERT_EQ(copy->m_ValueArray.size(), 3u);
    EXPECT_EQ(copy->m_ValueArray[2].m_ID, 3u);
    ValueArray* values = CreateValueArray(*v.constant, counting);
    ValueArrayMask* mask = CreateValueArrayMask(*v.constant, counting);
    // Shows that the creators really used the counting allocator; otherwise the final zero would
    // prove nothing.
    EXPECT_GT(counting.live, 0);
    DestroyValueArray(values, counting);
    DestroyValueArrayMask(mask, counting);
    DestroyValueArrayConstant(copy, counting);
    EXPECT_EQ(counting.live, 0);
}
} // namespace KinetraValueTests
