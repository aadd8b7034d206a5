// Slips a script writer makes without the compiler noticing: a member left
// out of a class description, a class without a constructor of its own, a
// null reference, a native failure in a finalizer, a GC handle freed twice.
#include <gc/gc.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "Tests/Platform/Nabrix/TestClasses.h"

using nabrix::Class;
using nabrix::ClassBuilder;
using NabrixTests::Animal;
using NabrixTests::Dog;
using NabrixTests::Mortal;

namespace
{
// A class described on its first use only (no registration at start-up), so
// a description that stops start-up can be tried inside a death test. T has
// kName and Describe(ClassBuilder<T>&).
template <class Parent, nabrix::ClassKind Kind> constexpr Class* (*ParentGetter())()
{
    // A value type passes void as Parent, as ValueBeforeDouble does. The if constexpr drops the
    // other branch for it, so ClassOf<void> is never instantiated.
    if constexpr (Kind == nabrix::ClassKind::kValueType)
        return &nabrix::ValueTypeClass;
    else
        return &nabrix::ClassOf<Parent>::Get;
}

// Each combination of T, Parent and Kind is its own instantiation with its own slot and
// descriptor. The tests therefore reach a class through its StaticClass(), which names the same
// three arguments every time; naming others would describe T a second time in a second slot.
template <class T, class Parent, nabrix::ClassKind Kind = nabrix::ClassKind::kReference>
Class* DescribeOnFirstUse()
{
    static nabrix::ClassSlot slot{};
    // The size and alignment come from the compiler, not from the description, so they also
    // reflect members that Describe leaves out. The lambda captures nothing and so converts to a
    // plain function pointer, which a constexpr descriptor can hold.
    static constexpr nabrix::ClassDescriptor descriptor = {"NabrixSlipTests",
                                                           "Slips",
                                                           T::kName,
                                                           Kind,
                                                           (int32_t)sizeof(T),
                                                           (int32_t)alignof(T),
                                                           ParentGetter<Parent, Kind>(),
                                                           [](Class* k)
                                                           { nabrix::DescribeWith<T>(k, &T::Describe); },
                                                           nullptr,
                                                           nullptr};
    return nabrix::EnsureClass(slot, descriptor);
}

// ---- descriptions that leave members out ----
struct Enemy : System::Object
{
    static constexpr const char* kName = "Enemy";
    static Class* StaticClass() { return DescribeOnFirstUse<Enemy, System::Object>(); }
    int32_t hp;
    Enemy* last; // forgotten below: the collector would not see it
    // The header takes 16 bytes, so hp lies at 16 to 19. The pointer needs 8-byte alignment and
    // starts at 24, which is why the test expects 24 and not 20: bytes 20 to 23 are real padding.
    static void Describe(ClassBuilder<Enemy>& b) { b.Field<&Enemy::hp>("hp"); }
};

struct Gauge : System::Object
{
    static constexpr const char* kName = "Gauge";
    static Class* StaticClass() { return DescribeOnFirstUse<Gauge, System::Object>(); }
    int32_t low;
    // The three members lie at 16, 20 and 24. With middle undescribed, high could have started at
    // 20, so alignment cannot account for the hole.
    int32_t middle; // forgotten
    int32_t high;
    static void Describe(ClassBuilder<Gauge>& b)
    {
        b.Field<&Gauge::low>("low");
        b.Field<&Gauge::high>("high");
    }
};

struct Squad : Animal
{
    static constexpr const char* kName = "Squad";
    static Class* StaticClass() { return DescribeOnFirstUse<Squad, Animal>(); }
    int32_t size;
    // Its offset depends on how Animal is laid out, so the test computes it with MemberOffset
    // instead of writing a number.
    nabrix::Ref<Animal> leader; // forgotten, behind described base fields
    static void Describe(ClassBuilder<Squad>& b) { b.Field<&Squad::size>("size"); }
};

// ---- members left out where offsets alone look like padding ----
// An int32 before a double: the double is where alignment puts it anyway.
struct BeforeDouble : System::Object
{
    static constexpr const char* kName = "BeforeDouble";
    static Class* StaticClass() { return DescribeOnFirstUse<BeforeDouble, System::Object>(); }
    int32_t described;
    // The members lie at 16, 20 and 24. Without this one the double would still be at 24, because
    // 20 is not a multiple of 8, so the offsets give nothing away and the number of members has
    // to.
    int32_t forgotten;
    double total;
    static void Describe(ClassBuilder<BeforeDouble>& b)
    {
        b.Field<&BeforeDouble::described>("described");
        b.Field<&BeforeDouble::total>("total");
    }
};

// The last member, inside the class's tail padding.
struct ForgottenTail : System::Object
{
    static constexpr const char* kName = "ForgottenTail";
    static Class* StaticClass() { return DescribeOnFirstUse<ForgottenTail, System::Object>(); }
    int32_t kept;
    // kept ends at 20 and the 8-byte alignment rounds the size to 24 with or without this member,
    // so neither an offset nor the size changes.
    int32_t forgotten;
    static void Describe(ClassBuilder<ForgottenTail>& b) { b.Field<&ForgottenTail::kept>("kept"); }
};

// A byte before a short.
struct SmallGap : System::Object
{
    static constexpr const char* kName = "SmallGap";
    static Class* StaticClass() { return DescribeOnFirstUse<SmallGap, System::Object>(); }
    int8_t low;
    // low is at 16, this at 17 and high at 18. A short after a single byte would be at 18 as well.
    int8_t forgotten;
    int16_t high;
    static void Describe(ClassBuilder<SmallGap>& b)
    {
        b.Field<&SmallGap::low>("low");
        b.Field<&SmallGap::high>("high");
    }
};

// A value type (no header, no base).
struct ValueBeforeDouble
{
    static constexpr const char* kName = "ValueBeforeDouble";
    static Class* StaticClass()
    {
        // There is no parent class to name, so Parent is void; the kind must be passed too, since
        // the default is a reference type.
        return DescribeOnFirstUse<ValueBeforeDouble, void, nabrix::ClassKind::kValueType>();
    }
    float x;
    // With no header, x is at 0, this at 4 and weight at 8, which is also where a double straight
    // after x would go.
    float forgotten;
    double weight;
    static void Describe(ClassBuilder<ValueBeforeDouble>& b)
    {
        b.Field<&ValueBeforeDouble::x>("x");
        b.Field<&ValueBeforeDouble::weight>("weight");
    }
};

// One member described twice makes the count come out right; the second
// description is where no field could start.
struct DescribedTwice : System::Object
{
    static constexpr const char* kName = "DescribedTwice";
    static Class* StaticClass() { return DescribeOnFirstUse<DescribedTwice, System::Object>(); }
    int32_t kept;
    int32_t forgotten;
    static void Describe(ClassBuilder<DescribedTwice>& b)
    {
        b.Field<&DescribedTwice::kept>("kept");
        // Two descriptions for two members satisfy the count. The position does not: after kept,
        // at 16 to 19, the next int32 belongs at 20, but this one reports 16 again.
        b.Field<&DescribedTwice::kept>("alias");
    }
};

// ---- attributes and where they may go ----
struct FieldTag : System::Attribute
{
    static constexpr const char* kName = "FieldTag";
    static Class* StaticClass() { return DescribeOnFirstUse<FieldTag, System::Attribute>(); }
    static void Describe(ClassBuilder<FieldTag>& b)
    {
        // Only the targets are given. The usage test expects the defaults for the rest: no repeats
        // on one member, and inherited.
        b.AttributeUsage<(int32_t)System::AttributeTargets::Field>();
    }
};

struct RepeatTag : System::Attribute
{
    static constexpr const char* kName = "RepeatTag";
    static Class* StaticClass() { return DescribeOnFirstUse<RepeatTag, System::Attribute>(); }
    static void Describe(ClassBuilder<RepeatTag>& b)
    {
        // The two flags after the targets are allow-multiple (true) and inherited (false), both
        // the opposite of the defaults FieldTag takes.
        b.AttributeUsage<(int32_t)System::AttributeTargets::Field |
                             (int32_t)System::AttributeTargets::Property,
                         true, false>();
    }
};

// Takes its usage from its base.
struct DerivedFieldTag : FieldTag
{
    static constexpr const char* kName = "DerivedFieldTag";
    static Class* StaticClass() { return DescribeOnFirstUse<DerivedFieldTag, FieldTag>(); }
    // Left empty on purpose of the case: the class carries no usage attribute itself, so the
    // Field-only rule must be found on FieldTag. Mistagged<2> depends on that lookup to be
    // refused.
    static void Describe(ClassBuilder<DerivedFieldTag>&) {}
};

// Attributes where their usage allows them.
struct Tagged : System::Object
{
    static constexpr const char* kName = "Tagged";
    static Class* StaticClass() { return DescribeOnFirstUse<Tagged, System::Object>(); }
    int32_t size;
    int32_t get_Size() { return size; }
    static void Sum(nabrix::ArrayOf<int32_t>*) {}
    static void Describe(ClassBuilder<Tagged>& b)
    {
        // RepeatTag may appear twice because its usage allows multiples, while FieldTag may appear
        // once. The test counts three attributes on this field.
        b.Field<&Tagged::size>("size").Attribute<FieldTag>().Attribute<RepeatTag>().Attribute<RepeatTag>();
        // RepeatTag allows fields and properties, not methods, yet it is accepted on this getter.
        // Mistagged<4> puts the same tag on a method named Size and is refused.
        b.Method<&Tagged::get_Size>("get_Size").Attribute<RepeatTag>();
        // Parameter indexes start at 0, and Sum has one parameter, so 0 is the sole valid index.
        // Mistagged<5> uses 1.
        b.Method<&Tagged::Sum>("Sum").ParameterAttribute<System::ParamArrayAttribute>(0);
    }
};

// One misuse each.
template <int Slip> struct Mistagged : System::Object
{
    // Every Slip value yields a separate class with its own name and slot, so the expected message
    // can tell which misuse was reported. Any value above 4 falls through to the last name, as it
    // does in Describe.
    static constexpr const char* kName = Slip == 0   ? "FieldTagOnMethod"
                                         : Slip == 1 ? "FieldTagTwice"
                                         : Slip == 2 ? "DerivedTagOnClass"
                                         : Slip == 3 ? "ParamArrayOnField"
                                         : Slip == 4 ? "RepeatTagOnPlainMethod"
                                                     : "ParameterOutOfRange";
    static Class* StaticClass() { return DescribeOnFirstUse<Mistagged, System::Object>(); }
    int32_t size;
    int32_t Size() { return size; }
    static void Sum(nabrix::ArrayOf<int32_t>*) {}
    static void Describe(ClassBuilder<Mistagged>& b)
    {
        // All members are described correctly first, so that the attribute is the one thing left
        // to refuse. Each Slip uses at most one of these three results, hence maybe_unused; the
        // template keyword is needed because the type of b depends on Slip.
        [[maybe_unused]] auto field = b.template Field<&Mistagged::size>("size");
        [[maybe_unused]] auto method = b.template Method<&Mistagged::Size>("Size");
        [[maybe_unused]] auto sum = b.template Method<&Mistagged::Sum>("Sum");
        // Exactly one branch is compiled per Slip. For 1 the target is allowed and the repetition
        // is what must be refused; for the others it is the place itself.
        if constexpr (Slip == 0)
            method.template Attribute<FieldTag>();
        else if constexpr (Slip == 1)
            field.template Attribute<FieldTag>().template Attribute<FieldTag>();
        else if constexpr (Slip == 2)
            b.template Attribute<DerivedFieldTag>();
        else if constexpr (Slip == 3)
            field.template Attribute<System::ParamArrayAttribute>();
        else if constexpr (Slip == 4)
            method.template Attribute<RepeatTag>();
        else
            sum.template ParameterAttribute<System::ParamArrayAttribute>(1);
    }
};

// ---- complete descriptions: padding between and after fields is allowed ----
struct Padded : System::Object
{
    static constexpr const char* kName = "Padded";
    static Class* StaticClass() { return DescribeOnFirstUse<Padded, System::Object>(); }
    bool flag; // 7 bytes of padding follow
    nabrix::Ref<Animal> target;
    int8_t tail; // 7 bytes of tail padding
    // The fields land at 16, 24 and 32 and the size is 40. Each gap is smaller than the alignment
    // that causes it, and the three descriptions match the three members, so this must pass.
    static void Describe(ClassBuilder<Padded>& b)
    {
        b.Field<&Padded::flag>("flag");
        b.Field<&Padded::target>("target");
        b.Field<&Padded::tail>("tail");
    }
};

// first ends at 20, but the size is rounded up to 24. The four bytes left over are what the two
// classes derived from this one can use.
struct PaddedBase : System::Object
{
    static constexpr const char* kName = "PaddedBase";
    static Class* StaticClass() { return DescribeOnFirstUse<PaddedBase, System::Object>(); }
    int32_t first;
    static void Describe(ClassBuilder<PaddedBase>& b) { b.Field<&PaddedBase::first>("first"); }
};

// The compiler may place this in its base's tail padding.
struct PaddedDerived : PaddedBase
{
    static constexpr const char* kName = "PaddedDerived";
    static Class* StaticClass() { return DescribeOnFirstUse<PaddedDerived, PaddedBase>(); }
    int32_t second;
    static void Describe(ClassBuilder<PaddedDerived>& b) { b.Field<&PaddedDerived::second>("second"); }
};

// forgotten goes into the base's tail at 20 and total to 24, where total would be without it. The
// expected message says 1 of 2 members: the inherited first is not counted.
struct TailBeforeDouble : PaddedBase
{
    static constexpr const char* kName = "TailBeforeDouble";
    static Class* StaticClass() { return DescribeOnFirstUse<TailBeforeDouble, PaddedBase>(); }
    int32_t forgotten;
    double total;
    static void Describe(ClassBuilder<TailBeforeDouble>& b) { b.Field<&TailBeforeDouble::total>("total"); }
};

// Two 4-byte fields and a double, with no pointer-sized integer or reference among them, make this
// the plain case of an instance the collector need not scan.
struct Numbers : System::Object
{
    static constexpr const char* kName = "Numbers";
    static Class* StaticClass() { return DescribeOnFirstUse<Numbers, System::Object>(); }
    int32_t count;
    float ratio;
    double total;
    static void Describe(ClassBuilder<Numbers>& b)
    {
        b.Field<&Numbers::count>("count");
        b.Field<&Numbers::ratio>("ratio");
        b.Field<&Numbers::total>("total");
    }
};

struct NativeHolder : System::Object
{
    static constexpr const char* kName = "NativeHolder";
    static Class* StaticClass() { return DescribeOnFirstUse<NativeHolder, System::Object>(); }
    int32_t id;
    void* native; // IntPtr: may point into the collector's heap
    static void Describe(ClassBuilder<NativeHolder>& b)
    {
        b.Field<&NativeHolder::id>("id");
        b.Field<&NativeHolder::native>("native");
    }
};

// ---- constructors up the chain ----
struct Hound : Dog
{
    static constexpr const char* kName = "Hound";
    static Class* StaticClass() { return DescribeOnFirstUse<Hound, Dog>(); }
    static void Describe(ClassBuilder<Hound>&) {} // no constructor of its own
};

struct QuietException : System::InvalidOperationException
{
    static constexpr const char* kName = "QuietException";
    static Class* StaticClass()
    {
        return DescribeOnFirstUse<QuietException, System::InvalidOperationException>();
    }
    // No constructor here, so an exception the runtime creates without a message must get its
    // default text from InvalidOperationException.
    static void Describe(ClassBuilder<QuietException>&) {}
};

// ---- null references ----
struct Pack : System::Object
{
    static constexpr const char* kName = "Pack";
    static Class* StaticClass() { return DescribeOnFirstUse<Pack, System::Object>(); }
    nabrix::Ref<Animal> leader;
    // The null check sits in the arrow operator of Ref, so a null leader becomes a managed
    // exception here instead of a read through a null pointer. The three methods cover a read, a
    // write and a call.
    int32_t LeaderLegs() { return leader->legs; }
    // Since C++17 the right side of an assignment is evaluated first, so the string is already
    // allocated when the null leader raises.
    void RenameLeader() { leader->name = nabrix::StringNewUtf8("rex"); }
    int32_t LeaderSpeaks() { return leader->Speak()->length; }
    static void Describe(ClassBuilder<Pack>& b)
    {
        b.Field<&Pack::leader>("leader");
        b.Method<&Pack::LeaderLegs>("LeaderLegs");
        b.Method<&Pack::RenameLeader>("RenameLeader");
        b.Method<&Pack::LeaderSpeaks>("LeaderSpeaks");
    }
};

// ---- iterator methods, described or not ----
struct Patroller : System::Object
{
    static constexpr const char* kName = "Patroller";
    static Class* StaticClass() { return DescribeOnFirstUse<Patroller, System::Object>(); }
    nabrix::Enumerator Patrol(int32_t steps) // described
    {
        // The body does not run when Patrol is called but on the first MoveNext, so the exception
        // is raised there, before any value is yielded. steps is kept in the coroutine frame until
        // then.
        co_yield nabrix::Checked(static_cast<Animal*>(nullptr))->legs + steps;
    }
    nabrix::Enumerator Wander() // left out of the description
    {
        // The trace must still name this method, with an empty parameter list, although no
        // description supplies the name.
        co_yield nabrix::Checked(static_cast<Animal*>(nullptr))->legs;
    }
    static void Describe(ClassBuilder<Patroller>& b) { b.Method<&Patroller::Patrol>("Patrol"); }
};

// ---- finalizers ----
struct Brittle : System::Object
{
    static constexpr const char* kName = "Brittle";
    static Class* StaticClass() { return DescribeOnFirstUse<Brittle, System::Object>(); }
    static inline int32_t s_Finalized = 0;
    void Finalize()
    {
        // Counted before the throw, so that a run that fails is still counted and the total can be
        // compared with the number of reports.
        ++s_Finalized;
        throw std::runtime_error("finalizer failed");
    }
    static void Describe(ClassBuilder<Brittle>& b) { b.Finalizer<&Brittle::Finalize>(); }
};

// The result is built from a C string, so it relies on the terminating zero in the buffer, and
// text after an embedded zero would be cut off.
[[maybe_unused]] std::string Utf8(const System::String* s)
{
    std::vector<char> out;
    nabrix::StringToUtf8(s, out);
    return std::string(out.data());
}

// Finds inherited fields too, such as first through PaddedDerived. A missing field gives -1, which
// no real offset equals, so the calling expectation fails instead of dereferencing null.
int32_t OffsetOf(Class* k, const char* field)
{
    nabrix::Field* f = nabrix::FindField(k, field);
    return f != nullptr ? f->offset : -1;
}

// Asks the compiler for the real position, independently of any description. No C is constructed;
// the code forms an address and subtracts the start of the buffer. C is the class that declares
// the member: &PaddedDerived::first would deduce PaddedBase.
template <class C, class M> int32_t MemberOffset(M C::*member)
{
    alignas(C) unsigned char storage[sizeof(C)];
    return (int32_t)(reinterpret_cast<unsigned char*>(&(reinterpret_cast<C*>(storage)->*member)) - storage);
}

// The collector scans thread stacks conservatively, so a stale pointer in a finished call's frame
// can keep an object alive. Zeroing 16 KiB below the caller wipes such leftovers. Inlined, the
// buffer would sit in the caller's own frame and miss them.
__attribute__((noinline)) void ClobberStack()
{
    volatile char buffer[16384];
    memset((void*)buffer, 0, sizeof(buffer));
}
} // namespace

// ---------------------------------------------------------------- described fields cover the object

TEST(NabrixSlipsDeathTest, AMemberLeftOutOfTheDescriptionStopsStartUpNamingClassAndOffset)
{
    // In this style the child process runs the test binary afresh instead of carrying on from a
    // fork, which matters in a program that may have other threads. The failing description
    // happens in the child, so the parent's slot stays untouched.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The space at the end of the pattern closes the number, so that 24 does not also match 240.
    EXPECT_DEATH(Enemy::StaticClass(), "class Slips.Enemy does not describe the member at offset 24 ");
    EXPECT_DEATH(Gauge::StaticClass(), "class Slips.Gauge does not describe the member at offset 20 ");
    // Undescribed after a base class's described fields.
    EXPECT_DEATH(Squad::StaticClass(), "class Slips.Squad does not describe the member at offset " +
                                           std::to_string(MemberOffset(&Squad::leader)) + " ");
}

TEST(NabrixSlipsDeathTest, AMemberHiddenInAnAlignmentGapStopsStartUpNamingClassAndCounts)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Each layout looks complete to an offsets-only check.
    struct Case
    {
        // A function pointer rather than a Class*, because the class must first be described
        // inside EXPECT_DEATH. Calling StaticClass() while filling the table would stop the test
        // program itself.
        Class* (*klass)();
        const char* message;
    };
    const Case cases[] = {
        {&BeforeDouble::StaticClass, "class Slips.BeforeDouble describes 2 of its 3 members"},
        {&TailBeforeDouble::StaticClass, "class Slips.TailBeforeDouble describes 1 of its 2 members"},
        {&ForgottenTail::StaticClass, "class Slips.ForgottenTail describes 1 of its 2 members"},
        {&SmallGap::StaticClass, "class Slips.SmallGap describes 2 of its 3 members"},
        {&ValueBeforeDouble::StaticClass, "class Slips.ValueBeforeDouble describes 2 of its 3 members"},
        {&DescribedTwice::StaticClass, "class Slips.DescribedTwice describes field alias at offset 16, where "
                                       "the described fields alone put "
                                       "it at 20"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.message);
        EXPECT_DEATH(c.klass(), c.message);
    }
    // If the compiler did not reuse the tail, forgotten would be at 24 and total at 32. The
    // offsets alone would then show a hole, and the case would no longer test the count.
    EXPECT_EQ(MemberOffset(&TailBeforeDouble::forgotten), 20) << "the case needs the base's tail padding";
}

TEST(NabrixSlipsDeathTest, AnAttributeWhereItsUsageDoesNotAllowItStopsStartUp)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case
    {
        Class* (*klass)();
        const char* message;
    };
    // The death patterns are searched for within the output, so a message may be cut short, as
    // those ending in "where" are.
    const Case cases[] = {
        {&Mistagged<0>::StaticClass,
         "class Slips.FieldTagOnMethod puts attribute Slips.FieldTag on method Size "
         "where its usage does not allow it"},
        {&Mistagged<1>::StaticClass,
         "class Slips.FieldTagTwice puts attribute Slips.FieldTag on field size more "
         "than once"},
        {&Mistagged<2>::StaticClass,
         "class Slips.DerivedTagOnClass puts attribute Slips.DerivedFieldTag on the class where"},
        {&Mistagged<3>::StaticClass,
         "class Slips.ParamArrayOnField puts attribute System.ParamArrayAttribute on field size where"},
        {&Mistagged<4>::StaticClass,
         "class Slips.RepeatTagOnPlainMethod puts attribute Slips.RepeatTag on method Size where"},
        {&Mistagged<5>::StaticClass,
         "class Slips.ParameterOutOfRange puts an attribute on a parameter its method does not have: Sum"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.message);
        EXPECT_DEATH(c.klass(), c.message);
    }
}

TEST(NabrixSlips, AttributeUsageIsReadableAndAllowedAttributesAreKept)
{
    Class* tagged = Tagged::StaticClass();
    EXPECT_EQ(nabrix::FindField(tagged, "size")->attributes.size(), 3u);
    nabrix::Method* sum = nabrix::FindMethod(tagged, "Sum", 1);
    ASSERT_NE(sum, nullptr);
    ASSERT_EQ(sum->parameterAttributes.size(), 1u);
    std::vector<System::Object*> parameter;
    nabrix::GetCustomAttributes(sum->parameterAttributes[0], parameter);
    ASSERT_EQ(parameter.size(), 1u);
    EXPECT_EQ(parameter[0]->klass, System::ParamArrayAttribute::StaticClass());

    // The usage an attribute class declares is an attribute of that class.
    struct Case
    {
        Class* klass;
        int32_t targets;
        bool allowMultiple;
        bool inherited;
    };
    // The targets are written as numbers, so a changed enum value fails here too. FieldTag's Field
    // is 256, and RepeatTag's Field and Property combine to 256 | 128 = 384.
    const Case cases[] = {
        {FieldTag::StaticClass(), 256, false, true},
        {RepeatTag::StaticClass(), 256 | 128, true, false},
        {System::ParamArrayAttribute::StaticClass(), 2048, false, true},
        {System::AttributeUsageAttribute::StaticClass(), 4, false, true},
        {System::Attribute::StaticClass(), 32767, false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.klass->name);
        std::vector<System::Object*> attributes;
        nabrix::GetCustomAttributes(c.klass->attributes, attributes);
        System::AttributeUsageAttribute* usage = nullptr;
        // A class may carry other attributes as well; As filters by type, and usage stays null
        // when none matches, which the assertion below catches.
        for (System::Object* attribute : attributes)
            if (auto* found = nabrix::As<System::AttributeUsageAttribute>(attribute))
                usage = found;
        ASSERT_NE(usage, nullptr);
        EXPECT_EQ((int32_t)usage->get_ValidOn(), c.targets);
        EXPECT_EQ(usage->get_AllowMultiple(), c.allowMultiple);
        EXPECT_EQ(usage->get_Inherited(), c.inherited);
    }
    EXPECT_TRUE(DerivedFieldTag::StaticClass()->attributes.empty()) << "its usage is its base's";
}

TEST(NabrixSlips, CompleteDescriptionsPassWithPaddingAndTailPaddingReuse)
{
    Class* padded = Padded::StaticClass();
    // 16 bytes of header, one for flag and 7 of padding make 24.
    EXPECT_EQ(OffsetOf(padded, "target"), 24);
    Class* derived = PaddedDerived::StaticClass();
    EXPECT_EQ(OffsetOf(derived, "first"), 16);
    // Compared with the compiler's own answer because the place depends on the ABI: 20 if the
    // base's tail is reused, 24 if not.
    EXPECT_EQ(OffsetOf(derived, "second"), MemberOffset(&PaddedDerived::second));
    // Every class in the tree passed the same check at start-up.
    EXPECT_NE(Animal::StaticClass(), nullptr);
}

TEST(NabrixSlips, OnlyProvablyPointerFreeInstancesAreAllocatedPointerFree)
{
    struct Case
    {
        Class* klass;
        bool scanned;
    };
    // A false here means the collector does not look inside the instance. Saying so wrongly for a
    // class with a pointer would let a live object be reclaimed, so NativeHolder must be true
    // although it has no described reference.
    const Case cases[] = {
        {Numbers::StaticClass(), false},
        {NativeHolder::StaticClass(), true}, // an IntPtr may hold collector memory
        {Padded::StaticClass(), true},
        {PaddedDerived::StaticClass(), false},
        {nabrix::Iterator::StaticClass(), true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.klass->hasReferences, c.scanned) << c.klass->name;

    // An object reachable only through an IntPtr field survives collection.
    auto* holder = static_cast<NativeHolder*>(nabrix::ObjectNew(NativeHolder::StaticClass()));
    // The Animal is created in a call of its own, so that its address does not linger in this
    // test's frame. Otherwise the stack could keep it alive and the field would prove nothing.
    [holder]
    {
        auto* kept = nabrix::New<Animal>();
        kept->legs = 31;
        holder->native = kept;
    }();
    for (int i = 0; i < 3; ++i)
    {
        ClobberStack();
        GC_gcollect();
    }
    // If the object had been reclaimed, these allocations would probably reuse its memory. A new
    // Animal has 4 legs, so the 31 set above tells the two apart.
    for (int i = 0; i < 2000; ++i)
        nabrix::New<Animal>();
    EXPECT_EQ(static_cast<Animal*>(holder->native)->legs, 31);
}

// ---------------------------------------------------------------- the nearest constructor runs

TEST(NabrixSlips, AClassWithoutItsOwnConstructorRunsItsNearestBasesOnEveryPath)
{
    // Looking up .ctor by name must not return an inherited constructor; FindDefaultConstructor is
    // the lookup that climbs, and it stops at Dog.
    EXPECT_EQ(nabrix::FindMethod(Hound::StaticClass(), ".ctor", 0), nullptr);
    nabrix::Method* ctor = nabrix::FindDefaultConstructor(Hound::StaticClass());
    ASSERT_NE(ctor, nullptr);
    EXPECT_EQ(ctor->klass, Dog::StaticClass());

    auto* hound = static_cast<Hound*>(nabrix::ObjectNew(Hound::StaticClass()));
    System::Object* exception = nullptr;
    nabrix::RuntimeInvoke(ctor, hound, nullptr, &exception);
    EXPECT_EQ(exception, nullptr);
    EXPECT_EQ(hound->legs, 4);
    EXPECT_EQ(hound->mood, NabrixTests::Mood::Angry);
    EXPECT_EQ(nabrix::New<Hound>()->legs, hound->legs); // the C++ path agrees

    // Exceptions made by the runtime: the base's default message.
    auto* quiet =
        static_cast<System::Exception*>(nabrix::CreateException(QuietException::StaticClass(), nullptr));
    auto* plain = static_cast<System::Exception*>(
        nabrix::CreateException(System::InvalidOperationException::StaticClass(), nullptr));
    // Comparing the two messages leaves their wording free to change, and the check for empty text
    // below stops two blank messages from passing as equal.
    EXPECT_EQ(Utf8(quiet->message), Utf8(plain->message));
    EXPECT_FALSE(Utf8(quiet->message).empty());

    EXPECT_EQ(nabrix::FindDefaultConstructor(NabrixTests::Vec2::StaticClass()),
              nullptr); // value types have none
}

// ---------------------------------------------------------------- null references raise

TEST(NabrixSlips, ANullReferenceFieldRaisesNullReferenceExceptionWithItsFrame)
{
    // The loop depends on leader being null in a fresh object; it is not assigned until the
    // raising cases are done.
    Pack* pack = static_cast<Pack*>(nabrix::ObjectNew(Pack::StaticClass()));
    for (const char* method : {"LeaderLegs", "RenameLeader", "LeaderSpeaks"})
    {
        System::Object* exception = nullptr;
        nabrix::RuntimeInvoke(nabrix::FindMethod(Pack::StaticClass(), method, 0), pack, nullptr, &exception);
        ASSERT_NE(exception, nullptr) << method;
        EXPECT_EQ(exception->klass, System::NullReferenceException::StaticClass()) << method;
        EXPECT_NE(Utf8(static_cast<System::Exception*>(exception)->stackTrace)
                      .find(std::string("Slips.Pack.") + method),
                  std::string::npos)
            << method;
    }
    // Called directly from C++, the failure arrives as a ManagedException; through RuntimeInvoke
    // it came back in the out parameter. Checked gives a raw pointer the same behaviour as Ref.
    EXPECT_THROW(*pack->leader, nabrix::ManagedException);
    EXPECT_THROW(nabrix::Checked(static_cast<Animal*>(nullptr))->legs++, nabrix::ManagedException);

    pack->leader = nabrix::New<Animal>();
    System::Object* exception = nullptr;
    System::Object* legs = nabrix::RuntimeInvoke(nabrix::FindMethod(Pack::StaticClass(), "LeaderLegs", 0),
                                                 pack, nullptr, &exception);
    EXPECT_EQ(exception, nullptr);
    // RuntimeInvoke returns the int32 boxed as an object, so it has to be unboxed before the
    // comparison.
    EXPECT_EQ(*static_cast<int32_t*>(nabrix::Unbox(legs)), 4);
    EXPECT_TRUE(pack->leader != nullptr);
    // Reflection must show the field as an Animal, not as the Ref wrapper.
    EXPECT_EQ(nabrix::FindField(Pack::StaticClass(), "leader")->type->klass, Animal::StaticClass());
    // Ref has to stay exchangeable with a raw pointer: the same size keeps field offsets
    // unchanged, and trivial copying allows instances to be copied byte by byte.
    static_assert(sizeof(nabrix::Ref<Animal>) == sizeof(Animal*) &&
                  std::is_trivially_copyable_v<nabrix::Ref<Animal>>);
}

TEST(NabrixSlips, AnIteratorStepsExceptionTraceNamesTheClassAndTheMethodDescribedOrNot)
{
    struct Case
    {
        const char* method;
        nabrix::Enumerator (*start)(Patroller*);
        const char* frame;
    };
    const Case cases[] = {
        {"described", [](Patroller* p) { return p->Patrol(2); }, "at Slips.Patroller.Patrol (System.Int32)"},
        {"undescribed", [](Patroller* p) { return p->Wander(); }, "at Slips.Patroller.Wander ()"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.method);
        auto* patroller = static_cast<Patroller*>(nabrix::ObjectNew(Patroller::StaticClass()));
        // This creates the iterator without running the method's body, so nothing is raised yet.
        System::Object* iterator = c.start(patroller);
        System::Object* exception = nullptr;
        // MoveNext is looked up on the interface, so the call must also be dispatched to the
        // iterator's own step.
        nabrix::RuntimeInvoke(
            nabrix::FindMethod(System::Collections::IEnumerator::StaticClass(), "MoveNext", 0), iterator,
            nullptr, &exception);
        ASSERT_NE(exception, nullptr);
        EXPECT_EQ(exception->klass, System::NullReferenceException::StaticClass());
        const std::string trace = Utf8(static_cast<System::Exception*>(exception)->stackTrace);
        EXPECT_NE(trace.find(c.frame), std::string::npos) << trace;
    }
}

// ---------------------------------------------------------------- finalizers

namespace
{
// The handler is a plain function pointer and cannot capture anything, so its reports go into a
// global that the test clears before use.
std::vector<std::string> g_Reported;
void RecordUnhandled(System::Object* exception)
{
    g_Reported.push_back(std::string(exception->klass->name) + ": " +
                         Utf8(static_cast<System::Exception*>(exception)->message));
}
} // namespace

TEST(NabrixSlips, ANativeExceptionInAFinalizerIsReportedAndTheOthersStillRun)
{
    // These counters are static and survive from one test to the next, while the comparison with
    // the reports needs them to start at zero.
    Brittle::s_Finalized = 0;
    Mortal::s_Finalized = 0;
    g_Reported.clear();
    nabrix::SetUnhandledExceptionHandler(&RecordUnhandled);
    // As with the holder above, a separate call keeps the addresses of the 100 objects out of this
    // frame, so that they can become garbage.
    []
    {
        for (int i = 0; i < 50; ++i)
        {
            nabrix::ObjectNew(Brittle::StaticClass());
            nabrix::ObjectNew(Mortal::StaticClass());
        }
    }();
    // The order matters: wipe stale pointers, collect to find the dead objects, then run the
    // finalizers that have become due. Repeating it gives objects missed in one round another
    // chance.
    for (int i = 0; i < 3; ++i)
    {
        ClobberStack();
        GC_gcollect();
        nabrix::RunPendingFinalizers();
    }
    nabrix::SetUnhandledExceptionHandler(nullptr);
    // Not an exact 50, since a conservative collector may keep some object because of a stray
    // word. More than one is enough to show that a throw did not end the run.
    EXPECT_GT(Brittle::s_Finalized, 1);
    EXPECT_GT(Mortal::s_Finalized, 0);
    ASSERT_EQ(g_Reported.size(), (size_t)Brittle::s_Finalized);
    // A native exception reaches the handler as a managed one of class Exception, with the text of
    // what() as its message.
    EXPECT_EQ(g_Reported[0], "Exception: finalizer failed");
}

// ---------------------------------------------------------------- GC handles freed twice

TEST(NabrixSlips, AHandleFreedTwiceNeverHandsItsSlotToTwoHandles)
{
    using NewHandle = uint32_t (*)(System::Object*);
    // Every kind is tried with the same steps. Strong and pinned share GCHandleNew and differ in
    // its second argument.
    const struct
    {
        const char* kind;
        NewHandle make;
    } kinds[] = {
        {"weak", [](System::Object* o) { return nabrix::GCHandleNewWeak(o); }},
        {"strong", [](System::Object* o) { return nabrix::GCHandleNew(o); }},
        {"pinned", [](System::Object* o) { return nabrix::GCHandleNew(o, true); }},
    };
    for (const auto& kind : kinds)
    {
        Animal* first = nabrix::New<Animal>();
        Animal* second = nabrix::New<Animal>();
        Animal* third = nabrix::New<Animal>();
        uint32_t handle = kind.make(first);
        nabrix::GCHandleFree(handle);
        // If this second free put the slot on a free list again, the next two handles would both
        // receive it: a would equal b, and looking up a would give third.
        nabrix::GCHandleFree(handle);
        uint32_t a = kind.make(second);
        uint32_t b = kind.make(third);
        EXPECT_NE(a, b) << kind.kind;
        // second and third are still used here, which keeps them reachable; a weak handle alone
        // would not.
        EXPECT_EQ(nabrix::GCHandleGetTarget(a), second) << kind.kind;
        EXPECT_EQ(nabrix::GCHandleGetTarget(b), third) << kind.kind;
        nabrix::GCHandleFree(a);
        nabrix::GCHandleFree(b);
    }
}

// ---------------------------------------------------------------- threads

#if defined(__SANITIZE_THREAD__)
#define NABRIX_TESTS_UNDER_TSAN 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
// GCC defines __SANITIZE_THREAD__, Clang answers through __has_feature. The check is nested
// because a compiler without __has_feature could not parse the call in a combined condition.
#define NABRIX_TESTS_UNDER_TSAN 1
#endif
#endif

TEST(NabrixSlips, OneThreadAllocatesWhileAnotherCollects)
{
#ifdef NABRIX_TESTS_UNDER_TSAN
    // The collector stops the world with signals; ThreadSanitizer holds a
    // signal back while its thread waits on the collector's allocation lock,
    // so the collector never hears back and aborts (see docs/managed-code.md,
    // "Threads and ThreadSanitizer").
    GTEST_SKIP()
        << "the collector's stop-the-world signals cannot reach a thread blocked on its lock under TSan";
#endif
    constexpr int kWorkers = 2;
    constexpr int kRounds = 200;
    // Set to the full count before any thread starts, so the loop below cannot see zero and finish
    // early.
    std::atomic<int> running{kWorkers};
    std::atomic<bool> intact{true};
    std::atomic<int> rounds{0};
    std::vector<std::thread> workers;
    for (int w = 0; w < kWorkers; ++w)
        workers.emplace_back(
            [&, w]
            {
                // The worker's stack holds the sole reference to its array, so the collector must
                // know the thread before its first allocation. Detaching comes after the last use.
                nabrix::Thread* thread = nabrix::AttachCurrentThread();
                for (int round = 0; round < kRounds; ++round)
                {
                    auto* animals = nabrix::ArrayOf<Animal*>::New(32);
                    for (int i = 0; i < 32; ++i)
                    {
                        Animal* a = nabrix::New<Animal>();
                        // The value encodes worker and index: worker 1, item 5 gives 1005. An
                        // object reclaimed and reused by the other worker would show up as a wrong
                        // number.
                        a->legs = w * 1000 + i;
                        a->name = nabrix::StringNewUtf8("kept");
                        animals->Items()[i] = a;
                    }
                    for (int i = 0; i < 32; ++i)
                        if (animals->Items()[i]->legs != w * 1000 + i ||
                            Utf8(animals->Items()[i]->name) != "kept")
                            intact = false;
                    ++rounds;
                }
                nabrix::DetachThread(thread);
                --running;
            });
    // Collections run while the workers allocate, but at most one per round
    // they finish: back to back, each stopping the world, they would starve
    // the workers on a busy machine (minutes instead of a second).
    while (running.load() > 0)
    {
        // Read before collecting, so that a round finished during the collection counts as
        // progress and the next one may start at once. With 2 * 200 rounds, there are at most 401
        // collections.
        const int seen = rounds.load();
        nabrix::Collect();
        // running is tested here as well, because after the last round the counter stops changing
        // and waiting on it alone would not end.
        while (running.load() > 0 && rounds.load() == seen)
            std::this_thread::yield();
    }
    // The workers hold references to this function's locals, so they must be joined before it
    // returns. The join also means that intact has its final value when it is read.
    for (std::thread& t : workers)
        t.join();
    EXPECT_TRUE(intact.load());
}
