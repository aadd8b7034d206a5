/*
 * Logs the stored values of one script object, then copies the object and lets the copy log its
 * own, so the two sets of lines can be compared. Start turns field values into text through
 * Format, Join, JoinList or the value's own ToString, and Show writes each line with a prefix
 * chosen by isCopy. The same flag keeps the copy from making a further copy. The small types
 * registered first are marked serializable so that the fields holding them can be stored as well.
 */
#include "Game/Sample/SampleStoredFields.h"
#include "Game/Sample/SampleLog.h"

#include "Managed/VelmoEngine/Animation.h"
#include "Managed/VelmoEngine/Debug.h"
#include "Managed/VelmoEngine/Events.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/Gradient.h"
#include "Managed/VelmoEngine/Object.h"
#include "Managed/VelmoEngine/RectOffset.h"
#include "Managed/VelmoEngine/Time.h"
#include "Managed/VelmoEngine/Transform.h"
#include "Platform/Nabrix/Corlib/Formatting.h"

#include <vector>

using Sample::SampleStoredFields;
using Sample::ShelfLabel;
using Sample::ShelfSlot;

NABRIX_DEFINE_ENUM(Sample::ShelfLight, "Game", "Sample", "ShelfLight")
{
    // These names and numbers repeat the header's enum by hand and must stay equal to it,
    // including the gap before 4: Start prints both the name and the number.
    b.Value("Off", 0);
    b.Value("Dim", 1);
    b.Value("Bright", 4);
}
NABRIX_DEFINE_ENUM(Sample::ShelfFinish, "Game", "Sample", "ShelfFinish")
{
    b.Value("Bare", 0);
    b.Value("Painted", 2);
}

// A value type: assigning or boxing a slot copies its row and width, which SlotsAlike relies on.
NABRIX_DEFINE_VALUETYPE(ShelfSlot, "Game", "Sample", "ShelfSlot")
{
    b.Flags(nabrix::kTypeAttrSerializable);
    b.Field<&ShelfSlot::row>("row");
    b.Field<&ShelfSlot::width>("width");
}

NABRIX_DEFINE_CLASS(Sample::ShelfBracket, System::Object, "Game", "Sample", "ShelfBracket")
{
    b.Flags(nabrix::kTypeAttrSerializable);
    b.Field<&Sample::ShelfBracket::name>("name");
    b.Field<&Sample::ShelfBracket::brace>("brace");
    b.Constructor<&Sample::ShelfBracket::Ctor>();
}

NABRIX_DEFINE_CLASS(Sample::ShelfBrace, System::Object, "Game", "Sample", "ShelfBrace")
{
    b.Flags(nabrix::kTypeAttrSerializable);
    b.Field<&Sample::ShelfBrace::bracket>("bracket");
    b.Constructor<&Sample::ShelfBrace::Ctor>();
}

NABRIX_DEFINE_CLASS(ShelfLabel, System::Object, "Game", "Sample", "ShelfLabel")
{
    b.Flags(nabrix::kTypeAttrSerializable);
    // The interface marks the class as one that wants the two serialization callbacks, registered
    // below as virtuals.
    b.Implements<VelmoEngine::ISerializationCallbackReceiver>();
    b.Field<&ShelfLabel::text>("text");
    // Counted in this run only: not stored.
    b.Field<&ShelfLabel::written>("written", nabrix::kFieldAttrPrivate);
    b.Field<&ShelfLabel::read>("read", nabrix::kFieldAttrPrivate);
    b.Constructor<&ShelfLabel::Ctor>();
    b.Virtual<&ShelfLabel::OnBeforeSerialize>("OnBeforeSerialize");
    b.Virtual<&ShelfLabel::OnAfterDeserialize>("OnAfterDeserialize");
}

// The count belongs to this one object: a copied label does not take over the counts of the label
// it came from, because they are not stored.
void ShelfLabel::OnBeforeSerialize()
{
    written++;
}

void ShelfLabel::OnAfterDeserialize()
{
    read++;
}

NABRIX_DEFINE_CLASS(SampleStoredFields, VelmoEngine::ScriptBehaviour, "Game", "Sample", "SampleStoredFields")
{
    using S = SampleStoredFields;
    b.Field<&S::lit>("lit");
    b.Field<&S::stars>("stars");
    b.Field<&S::tilt>("tilt");
    b.Field<&S::count>("count");
    b.Field<&S::speed>("speed");
    b.Field<&S::share>("share");
    b.Field<&S::title>("title");
    b.Field<&S::light>("light");
    b.Field<&S::finish>("finish");
    b.Field<&S::size>("size");
    b.Field<&S::spot>("spot");
    b.Field<&S::weights>("weights");
    b.Field<&S::area>("area");
    b.Field<&S::turn>("turn");
    b.Field<&S::place>("place");
    b.Field<&S::box>("box");
    b.Field<&S::tint>("tint");
    b.Field<&S::paint>("paint");
    b.Field<&S::layers>("layers");
    b.Field<&S::margin>("margin");
    b.Field<&S::fade>("fade");
    b.Field<&S::ramp>("ramp");
    b.Field<&S::anchor>("anchor");
    b.Field<&S::label>("label");
    b.Field<&S::slot>("slot");
    b.Field<&S::steps>("steps");
    b.Field<&S::names>("names");
    b.Field<&S::path>("path");
    b.Field<&S::palette>("palette");
    b.Field<&S::marks>("marks");
    b.Field<&S::slots>("slots");
    b.Field<&S::labels>("labels");
    b.Field<&S::heights>("heights");
    b.Field<&S::tags>("tags");
    b.Field<&S::notes>("notes");
    b.Field<&S::bracket>("bracket");
    // Registered like the stored fields, so a fresh copy first receives the original's false;
    // Start has to set it on the copy afterwards.
    b.Field<&S::isCopy>("isCopy");
    b.Method<&S::Start>("Start");
    b.Method<&S::Update>("Update");
}

namespace
{
// Wraps a copy of a plain value as an object, the form Format needs for its arguments; later
// changes to the field do not reach the box.
template <class T> System::Object* Boxed(T value)
{
    return nabrix::BoxResult(T(value));
}

// String.Format over the values given.
std::string Format(const char* format, std::initializer_list<System::Object*> values)
{
    // The values keep their order, so the first fills {0}, the second {1} and so on. A format may
    // use one value twice, as the light line does.
    auto* args = nabrix::ArrayOf<System::Object*>::New((int32_t)values.size());
    int32_t i = 0;
    for (System::Object* value : values)
        args->Items()[i++] = value;
    return Sample::LogText(nabrix::StringFormat(nabrix::StringNewUtf8(format), args));
}

// Accepts a null label, so Join and JoinList can pass it empty elements of an array or list.
std::string LabelText(ShelfLabel* label)
{
    if (label == nullptr)
        return "none";
    return Format("'{0}' written {1} read {2}",
                  {label->text.Get(), Boxed(label->written), Boxed(label->read)});
}

// Turns each element into text with the given function and puts "; " between them: 3 and 5 give
// "3; 5". A null array gives "none" but an empty one gives empty text, so the log tells the two
// apart.
template <class T, class F> std::string Join(nabrix::ArrayOf<T>* items, F text)
{
    if (items == nullptr)
        return "none";
    std::string out;
    for (int32_t i = 0; i < items->Length(); i++)
        out += (i > 0 ? "; " : "") + text((*items)[i]);
    return out;
}

// The same rules as Join, for a List, which is read through get_Count and get_Item.
template <class T, class F> std::string JoinList(System::Collections::Generic::List<T>* items, F text)
{
    if (items == nullptr)
        return "none";
    std::string out;
    for (int32_t i = 0; i < items->get_Count(); i++)
        out += (i > 0 ? "; " : "") + text(items->get_Item(i));
    return out;
}
} // namespace

// The prefix is read from isCopy at the moment of the call, so the flag must be set before the
// copy's Start runs.
void SampleStoredFields::Show(const char* field, const std::string& value)
{
    VelmoEngine::Debug::Log(nabrix::StringNewUtf8(
        ((isCopy ? "copied " : "stored ") + std::string(field) + ": " + value).c_str()));
}

// Slots are values: a slot and its copy are alike (and hash alike), two
// slots of other rows are not; labels are objects: each is alike only to
// itself, whatever its text.
std::string SampleStoredFields::SlotsAlike()
{
    // The comparison reads elements 0 and 1 of both arrays, so each needs at least two.
    if (slots.Get() == nullptr || slots->Length() < 2 || labels.Get() == nullptr || labels->Length() < 2)
        return "too few to compare";
    const auto yes = [](bool value) { return std::string(value ? "yes" : "no"); };
    ShelfSlot first = (*slots)[0];
    ShelfSlot copy = first;
    ShelfSlot second = (*slots)[1];
    // Three separate boxes: a comparison by reference would call the first and its copy different,
    // so a "yes" for them shows that Equals looks at the values.
    System::Object* boxed = Boxed(first);
    System::Object* boxedCopy = Boxed(copy);
    System::Object* boxedSecond = Boxed(second);
    // As a script calls them: the object's own override, if it has one.
    const auto alike = [](System::Object* a, System::Object* b)
    { return nabrix::CallVirtual<&System::Object::Equals>(a, b); };
    const auto hash = [](System::Object* a) { return nabrix::CallVirtual<&System::Object::GetHashCode>(a); };
    const bool sameHash = hash(boxed) == hash(boxedCopy);
    ShelfLabel* left = (*labels)[0];
    ShelfLabel* right = (*labels)[1];
    // Asks the same label twice, which checks that an object's hash stays the same between calls.
    const bool labelHash = hash(left) == hash(left);
    // The first and second slot count as different only while the level gives them different
    // contents; two slots with equal row and width would be logged as alike.
    return "the first and its copy " + yes(alike(boxed, boxedCopy)) + " (hashed alike " + yes(sameHash) +
           "), the first and the second " + yes(alike(boxed, boxedSecond)) + ", a slot and nothing " +
           yes(alike(boxed, nullptr)) + "; a label and itself " + yes(alike(left, left)) + " (hashed alike " +
           yes(labelHash) + "), the two labels " + yes(alike(left, right));
}

void SampleStoredFields::Update()
{
    const int32_t frame = VelmoEngine::Time::get_frameCount();
    // This is the engine's own frame count, not one counted from Start, so the lines fall on
    // frames 25, 50, 75 and so on.
    if (isCopy || frame % 25 != 0)
        return;
    LogAtFrame(Format("shelf lamp at {0:F2}", {Boxed(tint.a)}));
}

// Logs first and copies last, so whatever the copying adds to the label's counts is not in this
// object's lines. The first line tries number formats: X2 writes 10 as 0A, D4 writes 7 as 0007,
// and {2,4} pads -3 to four characters, with the bar showing where the field ends. The count is
// multiplied as a double, so a large one cannot overflow an int.
void SampleStoredFields::Start()
{
    // The numbers through String.Format's standard formats and alignment.
    Show("numbers", Format("lit {0}, stars {1:X2}, tilt {2,4}|, count {3:D4}, speed {4:F2}, share {5:P1} "
                           "({5:E3}), {6:N0} in all",
                           {Boxed(lit), Boxed(stars), Boxed(tilt), Boxed(count), Boxed(speed), Boxed(share),
                            Boxed(double(count) * 1000.0)}));
    Show("title", Sample::LogText(title));
    // The same boxed enum is written twice, by name and with D by number: "Bright (4)".
    Show("light", Format("{0} ({0:D}), finish {1}", {Boxed(light), Boxed(finish)}));
    Show("size", Sample::LogText(size.ToString()));
    Show("spot", Sample::LogText(spot.ToString()) + " " +
                     Sample::LogText(spot.ToString(nabrix::StringNewUtf8("F2"))));
    Show("weights", Sample::LogText(weights.ToString()));
    Show("area", Sample::LogText(area.ToString()));
    Show("turn", Sample::LogText(turn.ToString()));
    // A matrix is shown by its effect on one point: a pure shift by (2, 0, 0) would move (1, 1, 1)
    // to (3, 1, 1).
    Show("place", "moves (1, 1, 1) to " +
                      Sample::LogText(place.MultiplyPoint(VelmoEngine::Vector3{1, 1, 1}).ToString()));
    Show("box", Sample::LogText(box.ToString()));
    Show("tint", Sample::LogText(tint.ToString()));
    Show("paint", Sample::LogText(paint.ToString()));
    // The number is the whole mask, one bit a layer: layers 0 and 5 together give 1 + 32 = 33. The
    // two names are those of layers 0 and 5 whatever the mask holds.
    Show("layers",
         Format("{0} ({1} and {2})", {Boxed(layers.get_value()), VelmoEngine::LayerMask::LayerToName(0).Get(),
                                      VelmoEngine::LayerMask::LayerToName(5).Get()}));
    Show("margin", margin.Get() != nullptr ? Sample::LogText(margin->ToString()) : "none");
    // Only whether a gradient is there is logged, not its keys.
    Show("fade", fade.Get() != nullptr ? "a gradient" : "none");
    // The curve is read at time 0.5, which is its middle when its keys run from 0 to 1.
    Show("ramp", ramp.Get() != nullptr ? Format("{0} keys, {1:F2} at the middle",
                                                {Boxed(ramp->get_length()), Boxed(ramp->Evaluate(0.5f))})
                                       : "none");
    Show("anchor", anchor.Get() != nullptr ? ObjectName(anchor.Get()) : "none");
    Show("label", LabelText(label.Get()));
    Show("slot", Format("row {0} width {1}", {Boxed(slot.row), Boxed(slot.width)}));
    Show("steps", Join(steps.Get(), [](int32_t v) { return std::to_string(v); }));
    Show("names", Join(names.Get(), [](System::String* v) { return Sample::LogText(v); }));
    Show("path", Join(path.Get(), [](VelmoEngine::Vector3 v) { return Sample::LogText(v.ToString()); }));
    Show("palette", Join(palette.Get(), [](VelmoEngine::Color v) { return Sample::LogText(v.ToString()); }));
    Show("marks", Join(marks.Get(), [](VelmoEngine::Transform* v) { return ObjectName(v); }));
    Show("slots", Join(slots.Get(),
                       [](ShelfSlot v) {
                           return Format("{0}/{1}", {Boxed(v.row), Boxed(v.width)});
                       }));
    Show("slots alike", SlotsAlike());
    Show("labels", Join(labels.Get(), [](ShelfLabel* v) { return LabelText(v); }));
    Show("heights", JoinList(heights.Get(), [](float v) { return Format("{0:G}", {Boxed(v)}); }));
    Show("tags", JoinList(tags.Get(), [](System::String* v) { return Sample::LogText(v); }));
    Show("notes", JoinList(notes.Get(), [](ShelfLabel* v) { return LabelText(v); }));
    // Without this return each copy would make another copy in its own Start, without end.
    if (isCopy)
        return;
    // The copy takes every stored field through the same serialization.
    nabrix::Ref<VelmoEngine::Object> copy = VelmoEngine::Object::Instantiate(get_gameObject().Get());
    // Instantiate returns a plain Object, so the result is cast before its components can be asked
    // for.
    auto* copied = nabrix::As<VelmoEngine::GameObject>(copy.Get());
    if (copied == nullptr)
        return;
    nabrix::Ref<SampleStoredFields> shelf = copied->GetComponent<SampleStoredFields>();
    // Instantiate returns before the copy's Start is called, so the flag set here is in place when
    // the copy begins to log. Setting it later would give "stored" lines from the copy and a
    // second copy.
    if (VelmoEngine::Object::op_Implicit(shelf))
        shelf->isCopy = true;
}
