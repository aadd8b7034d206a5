// The worked example of docs/managed-code.md; keep the two in step.
#include <gtest/gtest.h>

#include "Platform/Nabrix/Coroutine.h"

// ---- the header part: the C++ layout of the managed class ----
namespace Example
{
struct Color
{
    // Registers no data of its own in the layout: four floats follow one another, so a Color takes
    // 16 bytes wherever it is embedded.
    NABRIX_CLASS_BODY(Color);
    float r, g, b, a;
};

// The order and types of the fields fix the offsets that the test computes by hand, so moving or
// adding a field means changing that sum too.
struct Lamp : System::Object
{
    NABRIX_CLASS_BODY(Lamp);

    // Fields, in managed declaration order.
    float brightness;
    nabrix::Ref<System::String> label;
    Color color;
    bool on;

    void Ctor();
    void Toggle() { on = !on; }
    void SetBrightness(float value);
    System::String* ToString();              // overrides System.Object.ToString
    nabrix::Enumerator Blink(int32_t times); // an iterator method
    bool get_isPowered();                    // implemented natively (internal call)
};
} // namespace Example

// ---- the source part: the one description of each class ----
NABRIX_DEFINE_VALUETYPE(Example::Color, "Example", "Example", "Color")
{
    b.Field<&Example::Color::r>("r");
    b.Field<&Example::Color::g>("g");
    b.Field<&Example::Color::b>("b");
    b.Field<&Example::Color::a>("a");
}

// The member pointers supply offsets and signatures, while the strings supply the names that
// lookups use. A member renamed in C++ therefore stays reachable under its old string until that
// changes as well.
NABRIX_DEFINE_CLASS(Example::Lamp, System::Object, "Example", "Example", "Lamp")
{
    using Lamp = Example::Lamp;
    b.Field<&Lamp::brightness>("brightness");
    b.Field<&Lamp::label>("label", nabrix::kFieldAttrPrivate);
    b.Field<&Lamp::color>("color");
    b.Field<&Lamp::on>("on");
    b.Constructor<&Lamp::Ctor>();
    b.Method<&Lamp::Toggle>("Toggle");
    b.Method<&Lamp::SetBrightness>("SetBrightness");
    b.Override<&Lamp::ToString>("ToString");
    b.Method<&Lamp::Blink>("Blink");
    b.Method<&Lamp::get_isPowered>("get_isPowered");
}

void Example::Lamp::Ctor()
{
    // The base constructor runs first. The field `on` is not assigned here and relies on new
    // objects being zeroed, which is why a fresh lamp reads "(off)".
    System::Object::Ctor();
    brightness = 1.0f;
    label = nabrix::StringNewUtf8("lamp");
    color = Color{1, 1, 1, 1};
}

void Example::Lamp::SetBrightness(float value)
{
    // The check comes before the assignment, so a rejected value leaves the old brightness in
    // place. Zero is accepted.
    if (value < 0)
        nabrix::Throw<System::ArgumentOutOfRangeException>(nabrix::StringNewUtf8("value"));
    brightness = value;
}

System::String* Example::Lamp::ToString()
{
    return System::String::Concat(label, nabrix::StringNewUtf8(on ? " (on)" : " (off)"));
}

// Yields two values per round, null and then the brightness. The second Toggle undoes the first,
// so `on` is back to its earlier value when a round ends, and a count of zero or less yields
// nothing.
nabrix::Enumerator Example::Lamp::Blink(int32_t times)
{
    for (int32_t i = 0; i < times; ++i)
    {
        Toggle();
        co_yield nullptr; // yield return null;
        Toggle();
        co_yield brightness; // boxed float
    }
}

bool Example::Lamp::get_isPowered()
{
    // A function-local static is built on the first call and shared by every Lamp. The name
    // carries "()" although the test registers it without.
    static nabrix::InternalCall<bool(Lamp*)> icall("Example.Lamp::get_isPowered()");
    return icall(this);
}

// ---- the native side of the internal call ----
namespace
{
bool Lamp_get_isPowered(Example::Lamp* self)
{
    // The native side receives a bare pointer, so it checks for null itself before reading the
    // field.
    if (self == nullptr)
        nabrix::RaiseNullReference();
    return self->brightness > 0;
}
} // namespace

TEST(ManagedCodeExample, DescribedOnceUsedEverywhere)
{
    nabrix::AddInternalCall("Example.Lamp::get_isPowered",
                            reinterpret_cast<const void*>(&Lamp_get_isPowered));

    Example::Lamp* lamp = nabrix::New<Example::Lamp>();
    nabrix::Class* k = nabrix::ClassFromName(nabrix::GetImage("Example"), "Example", "Lamp");
    ASSERT_EQ(k, Example::Lamp::StaticClass());
    EXPECT_EQ(nabrix::FindField(k, "color")->type->klass, Example::Color::StaticClass());
    // Adds up to 48: the 16-byte header, 4 for brightness, 4 of padding to align the pointer, 8
    // for label and 16 for the embedded color.
    EXPECT_EQ(nabrix::FindField(k, "on")->offset, 16 + 4 + 4 + 8 + 16);

    // The override wins for a virtual call through System.Object.
    std::vector<char> text;
    nabrix::StringToUtf8(nabrix::CallVirtual<&System::Object::ToString>(lamp), text);
    EXPECT_STREQ(text.data(), "lamp (off)");

    // By name, as the engine calls scripts.
    System::Object* exception = nullptr;
    float minus = -1;
    void* args[] = {&minus};
    // The float is passed by address, and the -1 makes SetBrightness throw; the exception arrives
    // in the slot instead of propagating.
    nabrix::RuntimeInvoke(nabrix::FindMethod(k, "SetBrightness", 1), lamp, args, &exception);
    ASSERT_NE(exception, nullptr);
    EXPECT_EQ(exception->klass, System::ArgumentOutOfRangeException::StaticClass());

    // Still powered because the refused -1 left the constructor's brightness of 1.
    EXPECT_TRUE(lamp->get_isPowered());

    auto* blink = static_cast<System::Collections::IEnumerator*>(lamp->Blink(1));
    EXPECT_TRUE(blink->MoveNext());
    EXPECT_TRUE(lamp->on);
    EXPECT_EQ(blink->get_Current(), nullptr);
    EXPECT_TRUE(blink->MoveNext());
    EXPECT_FALSE(lamp->on);
    EXPECT_EQ(*static_cast<float*>(nabrix::Unbox(blink->get_Current())), 1.0f);
    EXPECT_FALSE(blink->MoveNext());
}
