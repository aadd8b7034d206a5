/*
 * Builds a tree of entries and groups during the Layout event, sizes and places it, and hands the
 * stored rectangles back one by one in later events. Begin or BeginWindow selects the cache for an
 * id and, in Layout, recycles the old tree and starts an empty root; the group calls then push
 * groups, and the rectangle calls append entries to the group on top. The pass that follows
 * computes widths, sets widths, computes heights and sets heights, in that order, because wrapped
 * text has no height until its width is known. Outside Layout and Used, a cursor in each group
 * steps through what was recorded. The object in current shares its lists with the selected cache,
 * but root pointers must be replaced in both.
 */
#include "Managed/VelmoEngine/GUILayoutUtility.h"

#include "Managed/VelmoEngine/Event.h"
#include "Managed/VelmoEngine/GUIContent.h"
#include "Managed/VelmoEngine/GUIStyle.h"
#include "Managed/VelmoEngine/GUIUtility.h"
#include "Managed/VelmoEngine/RectOffset.h"
#include "Managed/VelmoEngine/Screen.h"
#include "Managed/VelmoEngine/WrapperlessIcall.h"
#include "Platform/Nabrix/Corlib/Formatting.h"
#include "Platform/Nabrix/Corlib/Stack.h"
#include "Runtime/Scripting/InternalCallList.h"

#include <cmath>
#include <cstdio>

using VelmoEngine::EventType;
using VelmoEngine::GUILayoutEntry;
using VelmoEngine::GUILayoutGroup;
using VelmoEngine::GUILayoutOption;
using VelmoEngine::GUILayoutOptions;
using VelmoEngine::GUILayoutUtility;
using VelmoEngine::GUIScrollGroup;
using VelmoEngine::GUIStyle;
using VelmoEngine::GUIWordWrapSizer;
using VelmoEngine::LayoutCache;
using VelmoEngine::Rect;
using VelmoEngine::RectOffset;

namespace
{
// Throws a managed null reference exception when no event is current, so callers can use the
// result without a check of their own.
VelmoEngine::Event* Current()
{
    VelmoEngine::Event* e = VelmoEngine::Event::get_current();
    if (e == nullptr)
        nabrix::Throw<System::NullReferenceException>(nullptr);
    return e;
}

// Turns a null into a managed exception at the point of use, where a plain dereference would be
// undefined in C++.
template <class T> T* NotNull(T* value)
{
    if (value == nullptr)
        nabrix::Throw<System::NullReferenceException>(nullptr);
    return value;
}

// The lower bound is tested first, so it wins when the bounds are crossed: Clamp(5, 10, 0) gives
// 10.
float Clamp(float v, float lo, float hi)
{
    if (v < lo)
        return lo;
    if (v > hi)
        return hi;
    return v;
}

// Whole pixels along the stacking axis: halves go away from zero.
float Round(float v)
{
    return std::round(v);
}

// A space is known by the identity of its style object, not by its settings. The second test keeps
// an entry without a style from matching while s_SpaceStyle is still null, as the two nulls would
// compare equal.
bool IsSpace(GUILayoutEntry* e)
{
    return e->m_Style.Get() == GUILayoutUtility::s_SpaceStyle && e->m_Style.Get() != nullptr;
}

// The result is read from the buffer as a C string, so it relies on a closing zero from
// StringToUtf8 and ends early at a zero inside the text. A null string becomes the word NULL,
// which suits the debug texts this is used for.
std::string Utf8(System::String* s)
{
    if (s == nullptr)
        return "NULL";
    std::vector<char> out;
    nabrix::StringToUtf8(s, out);
    return std::string(out.data());
}

// Boxes the number and sends it through the managed formatter, so the digits come out as that
// formatter writes them and not as printf would. Each call allocates a box and a string, which is
// acceptable for debug text but not for the layout pass.
std::string Number(float v)
{
    std::u16string text;
    nabrix::AppendFormattedObject(nabrix::Box(nabrix::ClassOfType<float>(), &v), u"", text);
    return Utf8(nabrix::StringNewUtf16(text.data(), int32_t(text.size())));
}

[[noreturn]] void ThrowArgument(const std::string& message)
{
    nabrix::Throw<System::ArgumentException>(nabrix::StringNewUtf8(message.c_str()));
}

// Boxing with the enum's own class, not with its underlying integer, lets the formatter see which
// enum the value belongs to.
std::string EventTypeName(EventType value)
{
    std::u16string text;
    nabrix::AppendFormattedObject(nabrix::Box(nabrix::ClassOf<EventType>::Get(), &value), u"", text);
    return Utf8(nabrix::StringNewUtf16(text.data(), int32_t(text.size())));
}
} // namespace

// ---------------------------------------------------------------- options

NABRIX_DEFINE_ENUM(VelmoEngine::GUILayoutOption::Type, "VelmoEngine", "VelmoEngine", "GUILayoutOption/Type")
{
    // The index of a name is its value, so fixedWidth is 0, alignStart is 8 and spacing is 13.
    // Order matters here, and the loop bound has to follow the length of the array.
    const char* names[] = {"fixedWidth", "fixedHeight",  "minWidth",      "maxWidth",   "minHeight",
                           "maxHeight",  "stretchWidth", "stretchHeight", "alignStart", "alignMiddle",
                           "alignEnd",   "alignJustify", "equalSize",     "spacing"};
    for (int32_t i = 0; i < 14; ++i)
        b.Value(names[i], i);
}

NABRIX_DEFINE_CLASS(GUILayoutOption, System::Object, "VelmoEngine", "VelmoEngine", "GUILayoutOption")
{
    b.Flags(nabrix::kTypeAttrSealed);
    b.Field<&GUILayoutOption::type>("type", 0x3);
    b.Field<&GUILayoutOption::value>("value", 0x3);
    b.Constructor<&GUILayoutOption::Ctor>();
}

void GUILayoutOption::Ctor(Type type_, System::Object* value_)
{
    type = type_;
    value = value_;
}

// The box must hold exactly a float. A boxed integer is not converted but throws an invalid cast,
// and a missing value throws a null reference. The width and height limits are read through here.
float GUILayoutOption::FloatValue()
{
    System::Object* boxed = NotNull(value.Get());
    if (boxed->klass != nabrix::ClassOfType<float>())
        nabrix::Throw<System::InvalidCastException>(nullptr);
    return *static_cast<float*>(nabrix::Unbox(boxed));
}

// Counterpart of FloatValue for stretchWidth, stretchHeight and spacing: those options must carry
// a boxed 32-bit integer, and a boxed float throws.
int32_t GUILayoutOption::IntValue()
{
    System::Object* boxed = NotNull(value.Get());
    if (boxed->klass != nabrix::ClassOfType<int32_t>())
        nabrix::Throw<System::InvalidCastException>(nullptr);
    return *static_cast<int32_t*>(nabrix::Unbox(boxed));
}

// ---------------------------------------------------------------- entries

Rect GUILayoutEntry::kDummyRect;
// Depth of the debug text in spaces, shared by the whole tree: GroupText raises it by 4 around its
// children and lowers it again afterwards.
int32_t GUILayoutEntry::indent;

NABRIX_DEFINE_CLASS(GUILayoutEntry, System::Object, "VelmoEngine", "VelmoEngine", "GUILayoutEntry")
{
    using E = GUILayoutEntry;
    b.Field<&E::minWidth>("minWidth");
    b.Field<&E::maxWidth>("maxWidth");
    b.Field<&E::minHeight>("minHeight");
    b.Field<&E::maxHeight>("maxHeight");
    b.Field<&E::rect>("rect");
    b.Field<&E::stretchWidth>("stretchWidth");
    b.Field<&E::stretchHeight>("stretchHeight");
    b.Field<&E::m_Style>("m_Style", nabrix::kFieldAttrPrivate);
    b.StaticField("kDummyRect", &E::kDummyRect, 0x3);
    b.StaticField("indent", &E::indent, 0x3);
    b.Method<&E::get_style>("get_style");
    b.Method<&E::set_style>("set_style");
    b.Method<&E::CalcWidth>("CalcWidth");
    b.Method<&E::CalcHeight>("CalcHeight");
    b.Method<&E::SetHorizontal>("SetHorizontal");
    b.Method<&E::SetVertical>("SetVertical");
    b.Override<&E::ToString>("ToString");
    b.ClassConstructor(
        []
        {
            // The rectangle handed to callers when there is no real one to give, in Layout and
            // Used events. It is one unit wide and high at the origin, so a caller must not take
            // it for a position in those events.
            GUILayoutEntry::kDummyRect.Set(0, 0, 1, 1);
            GUILayoutEntry::indent = 0;
        });
}

// This form accepts a null style and replaces it with the none style; the other two do not. It is
// also the base step for groups and sizers, and since set_style dispatches on the object's class,
// a group must have its margin object before it gets here.
void GUILayoutEntry::Ctor(float minWidth_, float maxWidth_, float minHeight_, float maxHeight_,
                          GUIStyle* style)
{
    m_Style = GUIStyle::get_none();
    minWidth = minWidth_;
    maxWidth = maxWidth_;
    minHeight = minHeight_;
    maxHeight = maxHeight_;
    if (style == nullptr)
        style = GUIStyle::get_none();
    set_style(style);
}

void GUILayoutEntry::Ctor(float minWidth_, float maxWidth_, float minHeight_, float maxHeight_,
                          GUIStyle* style, GUILayoutOptions* options)
{
    m_Style = GUIStyle::get_none();
    minWidth = minWidth_;
    maxWidth = maxWidth_;
    minHeight = minHeight_;
    maxHeight = maxHeight_;
    // Style first, options second: applying a style overwrites both stretch flags. With a
    // stretching style and a fixedWidth option, stretchWidth goes to 1 and then to 0; in the
    // reverse order the option's 0 would be lost.
    set_style(style);
    ApplyOptions(options);
}

void GUILayoutEntry::Ctor(float minWidth_, float maxWidth_, float minHeight_, float maxHeight_,
                          GUIStyle* style, GUILayoutOptions* options, int32_t styleFlags)
{
    // The flags passed in must come from this same style. The style is stored directly, without
    // ApplyStyleSettings, so this form does not suit a group, whose margin would not be filled in.
    m_Style = GUIStyle::get_none();
    minWidth = minWidth_;
    maxWidth = maxWidth_;
    minHeight = minHeight_;
    maxHeight = maxHeight_;
    // As set_style would for a plain entry, without reading the flags again.
    stretchWidth = (styleFlags & GUIStyle::kLayoutStretchesWidth) != 0 ? 1 : 0;
    stretchHeight = (styleFlags & GUIStyle::kLayoutStretchesHeight) != 0 ? 1 : 0;
    m_Style = style;
    ApplyOptions(options);
}

void GUILayoutEntry::set_style(GUIStyle* value)
{
    m_Style = value;
    ApplyStyleSettings(value);
}

namespace
{
// What an entry is, for the operations a group, a scroll group or a sizer
// does its own way. The layout pass asks this for every entry several times,
// so the common classes are told apart by their class pointer alone; a class
// derived from one of them is placed by walking its parents.
enum class EntryKind
{
    kEntry,
    kGroup,
    kScrollGroup,
    kWordWrapSizer,
};

struct EntryClasses
{
    nabrix::Class* entry = GUILayoutEntry::StaticClass();
    nabrix::Class* group = GUILayoutGroup::StaticClass();
    nabrix::Class* scrollGroup = GUIScrollGroup::StaticClass();
    nabrix::Class* wordWrapSizer = GUIWordWrapSizer::StaticClass();
};

[[gnu::always_inline]] inline EntryKind KindOf(const GUILayoutEntry* e)
{
    // The four class pointers are looked up on the first call and kept, so later calls cost a few
    // pointer comparisons.
    static const EntryClasses classes;
    const nabrix::Class* klass = e->klass;
    if (klass == classes.entry)
        return EntryKind::kEntry;
    if (klass == classes.group)
        return EntryKind::kGroup;
    if (klass == classes.scrollGroup)
        return EntryKind::kScrollGroup;
    if (klass == classes.wordWrapSizer)
        return EntryKind::kWordWrapSizer;
    // Derived classes are tested before their bases. A scroll group is also a group, so testing
    // for the group first would send a class derived from GUIScrollGroup to the plain group code
    // and lose its scrolling.
    if (nabrix::IsSubclassOf(klass, classes.wordWrapSizer))
        return EntryKind::kWordWrapSizer;
    if (nabrix::IsSubclassOf(klass, classes.scrollGroup))
        return EntryKind::kScrollGroup;
    if (nabrix::IsSubclassOf(klass, classes.group))
        return EntryKind::kGroup;
    return EntryKind::kEntry;
}

[[gnu::always_inline]] inline bool IsGroup(EntryKind kind)
{
    return kind == EntryKind::kGroup || kind == EntryKind::kScrollGroup;
}

// The entry's margin, as get_margin gives it, inline for the layout pass.
[[gnu::always_inline]] inline RectOffset* MarginOf(GUILayoutEntry* e)
{
    // A group answers with its own margin object, not the style's, because CalcAxis may write the
    // margins of the children into it.
    if (IsGroup(KindOf(e)))
        return static_cast<GUILayoutGroup*>(e)->m_Margin;
    return NotNull(e->m_Style.Get())->get_margin();
}
} // namespace

nabrix::Ref<RectOffset> GUILayoutEntry::get_margin()
{
    return MarginOf(this);
}

// Stands in for a virtual call by switching on the entry's kind. A plain entry has nothing to
// compute, as its range was given when it was made. Axis::Calc and Axis::Set take shortcuts for
// the simple kinds, so a change to what those kinds do here or in the two setters must be made
// there as well.
void GUILayoutEntry::CalcWidth()
{
    switch (KindOf(this))
    {
    case EntryKind::kWordWrapSizer:
        return static_cast<GUIWordWrapSizer*>(this)->SizerCalcWidth();
    case EntryKind::kScrollGroup:
        return static_cast<GUIScrollGroup*>(this)->ScrollCalcWidth();
    case EntryKind::kGroup:
        return static_cast<GUILayoutGroup*>(this)->GroupCalcWidth();
    case EntryKind::kEntry:
        return;
    }
}

void GUILayoutEntry::CalcHeight()
{
    switch (KindOf(this))
    {
    case EntryKind::kWordWrapSizer:
        return static_cast<GUIWordWrapSizer*>(this)->SizerCalcHeight();
    case EntryKind::kScrollGroup:
        return static_cast<GUIScrollGroup*>(this)->ScrollCalcHeight();
    case EntryKind::kGroup:
        return static_cast<GUILayoutGroup*>(this)->GroupCalcHeight();
    case EntryKind::kEntry:
        return;
    }
}

void GUILayoutEntry::SetHorizontal(float x, float width)
{
    switch (KindOf(this))
    {
    case EntryKind::kScrollGroup:
        return static_cast<GUIScrollGroup*>(this)->ScrollSetHorizontal(x, width);
    case EntryKind::kGroup:
        return static_cast<GUILayoutGroup*>(this)->GroupSetHorizontal(x, width);
    case EntryKind::kEntry:
    case EntryKind::kWordWrapSizer:
        rect.m_XMin = x;
        rect.m_Width = width;
        return;
    }
}

void GUILayoutEntry::SetVertical(float y, float height)
{
    switch (KindOf(this))
    {
    case EntryKind::kScrollGroup:
        return static_cast<GUIScrollGroup*>(this)->ScrollSetVertical(y, height);
    case EntryKind::kGroup:
        return static_cast<GUILayoutGroup*>(this)->GroupSetVertical(y, height);
    case EntryKind::kEntry:
    case EntryKind::kWordWrapSizer:
        rect.m_YMin = y;
        rect.m_Height = height;
        return;
    }
}

void GUILayoutEntry::ApplyStyleSettings(GUIStyle* style)
{
    if (IsGroup(KindOf(this)))
        return static_cast<GUILayoutGroup*>(this)->GroupApplyStyleSettings(style);
    EntryApplyStyleSettings(style);
}

// Overwrites both stretch flags with 0 or 1 from the style. An option can later store a larger
// number, which then acts as a weight when spare room is shared out.
void GUILayoutEntry::EntryApplyStyleSettings(GUIStyle* style)
{
    const int32_t flags = NotNull(style)->GetLayoutFlags();
    stretchWidth = (flags & GUIStyle::kLayoutStretchesWidth) != 0 ? 1 : 0;
    stretchHeight = (flags & GUIStyle::kLayoutStretchesHeight) != 0 ? 1 : 0;
    m_Style = style;
}

void GUILayoutEntry::ApplyOptions(GUILayoutOptions* options)
{
    if (IsGroup(KindOf(this)))
        return static_cast<GUILayoutGroup*>(this)->GroupApplyOptions(options);
    EntryApplyOptions(options);
}

// Applies options one after another, keeping the minimum at or below the maximum as it goes; where
// they conflict, the later option wins. From 0 to 0, minWidth 100 and then maxWidth 50 gives 50 to
// 50, while maxWidth 50 and then minWidth 100 gives 100 to 100. A null element throws. The
// alignment, equalSize and spacing types have no effect here; a group picks up spacing itself.
void GUILayoutEntry::EntryApplyOptions(GUILayoutOptions* options)
{
    if (options == nullptr)
        return;
    using T = GUILayoutOption::Type;
    for (int32_t i = 0; i < options->Length(); ++i)
    {
        GUILayoutOption* o = NotNull(options->Items()[i]);
        switch (o->type)
        {
        case T::fixedWidth:
            minWidth = maxWidth = o->FloatValue();
            stretchWidth = 0;
            break;
        case T::fixedHeight:
            minHeight = maxHeight = o->FloatValue();
            stretchHeight = 0;
            break;
        // A minimum leaves the stretch flag as it was, so a control whose style stretches can
        // still grow. Fixed sizes and maximums clear the flag.
        case T::minWidth:
            minWidth = o->FloatValue();
            if (maxWidth < minWidth)
                maxWidth = minWidth;
            break;
        case T::maxWidth:
            maxWidth = o->FloatValue();
            if (minWidth > maxWidth)
                minWidth = maxWidth;
            stretchWidth = 0;
            break;
        case T::minHeight:
            minHeight = o->FloatValue();
            if (maxHeight < minHeight)
                maxHeight = minHeight;
            break;
        case T::maxHeight:
            maxHeight = o->FloatValue();
            if (minHeight > maxHeight)
                minHeight = maxHeight;
            stretchHeight = 0;
            break;
        case T::stretchWidth:
            stretchWidth = o->IntValue();
            break;
        case T::stretchHeight:
            stretchHeight = o->IntValue();
            break;
        default:
            break;
        }
    }
    // A maximum of 0 means not set: CalcAxis and SizerCalcWidth fill such a value in later.
    // Raising it to the minimum here would make it look like a limit that had been asked for.
    if (maxWidth != 0 && maxWidth < minWidth)
        maxWidth = minWidth;
    if (maxHeight != 0 && maxHeight < minHeight)
        maxHeight = minHeight;
}

std::string GUILayoutEntry::EntryText()
{
    std::string text(size_t(indent > 0 ? indent : 0), ' ');
    const std::string styleName = m_Style.Get() != nullptr ? Utf8(m_Style->get_name()) : "NULL";
    const nabrix::Class* klass = this->klass;
    std::string className = klass->nameSpace != nullptr && *klass->nameSpace != 0
                                ? std::string(klass->nameSpace) + "." + klass->name
                                : std::string(klass->name);
    // Ranges are written as start and end, so x 10 with width 50 reads 10-60. A plus sign after
    // the size range marks an entry that stretches.
    text += className + "-" + styleName + " (x:" + Number(rect.m_XMin) + "-" +
            Number(rect.m_XMin + rect.m_Width) + ", y:" + Number(rect.m_YMin) + "-" +
            Number(rect.m_YMin + rect.m_Height) + ")";
    text += "   -   W: " + Number(minWidth) + "-" + Number(maxWidth) + (stretchWidth != 0 ? "+" : "");
    text += ", H: " + Number(minHeight) + "-" + Number(maxHeight) + (stretchHeight != 0 ? "+" : "");
    return text;
}

System::String* GUILayoutEntry::ToString()
{
    if (IsGroup(KindOf(this)))
        return nabrix::StringNewUtf8(static_cast<GUILayoutGroup*>(this)->GroupText().c_str());
    return nabrix::StringNewUtf8(EntryText().c_str());
}

// ---------------------------------------------------------------- groups

NABRIX_DEFINE_CLASS(GUILayoutGroup, VelmoEngine::GUILayoutEntry, "VelmoEngine", "VelmoEngine",
                    "GUILayoutGroup")
{
    using G = GUILayoutGroup;
    b.Field<&G::entries>("entries");
    b.Field<&G::isVertical>("isVertical");
    b.Field<&G::resetCoords>("resetCoords");
    b.Field<&G::spacing>("spacing");
    b.Field<&G::sameSize>("sameSize");
    b.Field<&G::isWindow>("isWindow");
    b.Field<&G::windowID>("windowID");
    b.Field<&G::cursor>("cursor", nabrix::kFieldAttrPrivate);
    b.Field<&G::stretchableCountX>("stretchableCountX", 0x3);
    b.Field<&G::stretchableCountY>("stretchableCountY", 0x3);
    b.Field<&G::userSpecifiedWidth>("userSpecifiedWidth", 0x3);
    b.Field<&G::userSpecifiedHeight>("userSpecifiedHeight", 0x3);
    b.Field<&G::childMinWidth>("childMinWidth", 0x3);
    b.Field<&G::childMaxWidth>("childMaxWidth", 0x3);
    b.Field<&G::childMinHeight>("childMinHeight", 0x3);
    b.Field<&G::childMaxHeight>("childMaxHeight", 0x3);
    b.Field<&G::m_Margin>("m_Margin", nabrix::kFieldAttrPrivate);
    b.Constructor<&G::Ctor>();
    b.Method<&G::ResetCursor>("ResetCursor");
    b.Method<&G::Add>("Add");
    b.Method<&G::GetNext>("GetNext");
}

void GUILayoutGroup::Ctor()
{
    // A reused group keeps its list and margin objects.
    if (entries != nullptr)
        entries->Clear();
    else
        entries = nabrix::New<Entries>();
    isVertical = true;
    resetCoords = false;
    spacing = 0;
    sameSize = true;
    isWindow = false;
    // Layout tells a script's root from a window's by this value: -1 means no window.
    windowID = -1;
    cursor = 0;
    // Starting values for the totals. CalcAxis replaces them while sizing, except in a group
    // without entries, where it returns before it reaches them.
    stretchableCountX = stretchableCountY = 100;
    userSpecifiedWidth = userSpecifiedHeight = false;
    childMinWidth = childMaxWidth = childMinHeight = childMaxHeight = 100;
    if (m_Margin != nullptr)
    {
        m_Margin->set_left(0);
        m_Margin->set_right(0);
        m_Margin->set_top(0);
        m_Margin->set_bottom(0);
    }
    else
        m_Margin = nabrix::New<RectOffset>();
    // Has to come after the margin object exists: the base constructor applies the none style, and
    // for a group that writes into m_Margin.
    GUILayoutEntry::Ctor(0, 0, 0, 0, GUIStyle::get_none());
}

void GUILayoutGroup::Add(GUILayoutEntry* e)
{
    entries->Add(e);
}

// Each successful call moves the cursor one entry on, which is why later events must repeat the
// calls made in Layout. With three entries recorded, a fourth call finds the cursor at 3 and
// throws, naming control 3 in a group with 3 controls. The cursor stays where it is on failure.
GUILayoutEntry* GUILayoutGroup::GetNext()
{
    if (cursor < entries->get_Count())
        return entries->get_Item(cursor++);
    ThrowArgument("Getting control " + std::to_string(cursor) + "'s position in a group with only " +
                  std::to_string(entries->get_Count()) + " controls when doing " +
                  EventTypeName(Current()->get_rawType()) + "\nAborting");
}

void GUILayoutGroup::GroupApplyStyleSettings(GUIStyle* style)
{
    EntryApplyStyleSettings(style);
    // The four numbers are copied, not the margin object itself. CalcAxis writes to m_Margin of an
    // unstyled group, and with a shared object that would change the none style for everything
    // that uses it.
    nabrix::Ref<RectOffset> margin = style->get_margin();
    m_Margin->set_left(margin->get_left());
    m_Margin->set_right(margin->get_right());
    m_Margin->set_top(margin->get_top());
    m_Margin->set_bottom(margin->get_bottom());
}

void GUILayoutGroup::GroupApplyOptions(GUILayoutOptions* options)
{
    if (options == nullptr)
        return;
    // Runs first for the common options, and also throws on a null element, so the loop below can
    // read the items without checking them again.
    EntryApplyOptions(options);
    using T = GUILayoutOption::Type;
    for (int32_t i = 0; i < options->Length(); ++i)
    {
        GUILayoutOption* o = options->Items()[i];
        switch (o->type)
        {
        case T::fixedWidth:
        case T::minWidth:
        case T::maxWidth:
            userSpecifiedHeight = true;
            break;
        case T::fixedHeight:
        case T::minHeight:
        case T::maxHeight:
            userSpecifiedWidth = true;
            break;
        // Spacing arrives as an integer option but is kept as a float, because it is added to
        // positions and sizes.
        case T::spacing:
            spacing = float(o->IntValue());
            break;
        default:
            break;
        }
    }
}

namespace
{
// One axis of a group's sizing: the names of its fields and offsets for
// widths, or for heights.
struct Axis
{
    bool horizontal;
    float& Min(GUILayoutEntry* e) const { return horizontal ? e->minWidth : e->minHeight; }
    float& Max(GUILayoutEntry* e) const { return horizontal ? e->maxWidth : e->maxHeight; }
    int32_t& Stretch(GUILayoutEntry* e) const { return horizontal ? e->stretchWidth : e->stretchHeight; }
    float& ChildMin(GUILayoutGroup* g) const { return horizontal ? g->childMinWidth : g->childMinHeight; }
    float& ChildMax(GUILayoutGroup* g) const { return horizontal ? g->childMaxWidth : g->childMaxHeight; }
    int32_t& Count(GUILayoutGroup* g) const
    {
        return horizontal ? g->stretchableCountX : g->stretchableCountY;
    }
    int32_t Lead(RectOffset* o) const { return horizontal ? o->get_left() : o->get_top(); }
    int32_t Trail(RectOffset* o) const { return horizontal ? o->get_right() : o->get_bottom(); }
    bool UserSpecified(GUILayoutGroup* g) const
    {
        return horizontal ? g->userSpecifiedWidth : g->userSpecifiedHeight;
    }
    bool StyleStretch(GUIStyle* s) const
    {
        return horizontal ? s->get_stretchWidth() : s->get_stretchHeight();
    }
    float StyleFixed(GUIStyle* s) const { return horizontal ? s->get_fixedWidth() : s->get_fixedHeight(); }
    // A plain entry sizes itself to nothing and only takes its rectangle:
    // done here, without the call, for the many controls of a panel.
    void Calc(GUILayoutEntry* e) const
    {
        // Recursion into nested groups starts here: CalcWidth or CalcHeight on a child group comes
        // back to CalcAxis for that child.
        if (KindOf(e) != EntryKind::kEntry)
            horizontal ? e->CalcWidth() : e->CalcHeight();
    }
    void Set(GUILayoutEntry* e, float at, float size) const
    {
        const EntryKind kind = KindOf(e);
        if (kind == EntryKind::kEntry || kind == EntryKind::kWordWrapSizer)
        {
            At(e->rect) = at;
            Size(e->rect) = size;
            return;
        }
        horizontal ? e->SetHorizontal(at, size) : e->SetVertical(at, size);
    }
    float& At(Rect& r) const { return horizontal ? r.m_XMin : r.m_YMin; }
    float& Size(Rect& r) const { return horizontal ? r.m_Width : r.m_Height; }
    void SetLead(RectOffset* o, int32_t v) const { horizontal ? o->set_left(v) : o->set_top(v); }
    void SetTrail(RectOffset* o, int32_t v) const { horizontal ? o->set_right(v) : o->set_bottom(v); }
};

// Made once per axis, so the axis choices fold away.
template <bool kHorizontal> void CalcAxis(GUILayoutGroup* g)
{
    // Works from the leaves up: children are sized first, then their minimums and maximums are
    // combined into those of the group. Along the stacking axis the sizes are added; across it the
    // largest one counts.
    constexpr Axis a{kHorizontal};
    GUIStyle* style = g->m_Style;
    nabrix::Ref<RectOffset> padding = style->get_padding();
    const int32_t count = g->entries->get_Count();
    // An empty group is as large as its padding. It returns before the steps below, so its
    // stretch, its margins and a fixed size in its style play no part.
    if (count == 0)
    {
        a.Min(g) = a.Max(g) = float(a.Lead(padding) + a.Trail(padding));
        return;
    }
    a.ChildMin(g) = a.ChildMax(g) = 0;
    a.Count(g) = 0;
    int32_t leadMarginMin = 0, trailMarginMin = 0;
    // True when the children follow one another along this axis: in the height pass for a vertical
    // group, in the width pass for a horizontal one.
    const bool stacking = a.horizontal ? !g->isVertical : g->isVertical;
    if (!stacking)
    {
        bool first = true;
        for (int32_t i = 0; i < count; ++i)
        {
            GUILayoutEntry* child = g->entries->get_Item(i);
            // Must come before the margin is read, since an unstyled child group rewrites its own
            // margins while it is being sized.
            a.Calc(child);
            nabrix::Ref<RectOffset> m = MarginOf(child);
            // Spaces add neither size nor margin across the stacking axis, but their stretch is
            // still counted below.
            if (!IsSpace(child))
            {
                const int32_t lead = a.Lead(m), trail = a.Trail(m);
                if (first)
                {
                    leadMarginMin = lead;
                    trailMarginMin = trail;
                }
                else
                {
                    leadMarginMin = std::min(leadMarginMin, lead);
                    trailMarginMin = std::min(trailMarginMin, trail);
                }
                // Heights in a row are taken without their vertical margins.
                const float across = a.horizontal ? float(lead + trail) : 0.0f;
                a.ChildMin(g) = std::max(a.ChildMin(g), a.Min(child) + across);
                a.ChildMax(g) = std::max(a.ChildMax(g), a.Max(child) + across);
                first = false;
            }
            a.Count(g) += a.Stretch(child);
        }
        if (a.horizontal)
        {
            // The smallest margins come off again because they are handed outwards, as padding or
            // as the group's own margin. A child of 100 with margins 4 and 4 needs 108, and one of
            // 80 with margins 10 and 10 needs 100. The larger is 108, and less 4 and 4 it leaves a
            // content width of 100.
            a.ChildMin(g) -= float(leadMarginMin + trailMarginMin);
            a.ChildMax(g) -= float(leadMarginMin + trailMarginMin);
        }
    }
    else
    {
        int32_t lastMargin = 0;
        bool first = true;
        for (int32_t i = 0; i < count; ++i)
        {
            GUILayoutEntry* child = g->entries->get_Item(i);
            a.Calc(child);
            nabrix::Ref<RectOffset> m = MarginOf(child);
            if (!IsSpace(child))
            {
                // Neighbouring margins overlap instead of adding up: a trailing margin of 4
                // followed by a leading margin of 6 leaves a gap of 6, not 10. The leading margin
                // of the first child is left out because it becomes the group's outer margin
                // further down.
                const int32_t gap = first ? 0 : std::max(lastMargin, a.Lead(m));
                a.ChildMin(g) += a.Min(child) + g->spacing + float(gap);
                a.ChildMax(g) += a.Max(child) + g->spacing + float(gap);
                lastMargin = a.Trail(m);
                first = false;
            }
            else
            {
                // A space adds its bare size and leaves lastMargin alone, so the margins of the
                // controls on either side still merge into one gap. With margins 4 and 6 around a
                // space of 20, the distance is 26.
                a.ChildMin(g) += a.Min(child);
                a.ChildMax(g) += a.Max(child);
            }
            a.Count(g) += a.Stretch(child);
        }
        // Spacing was added once per control but belongs between them, so one is taken back: three
        // controls with spacing 5 have 10 in gaps, not 15.
        a.ChildMin(g) -= g->spacing;
        a.ChildMax(g) -= g->spacing;
        leadMarginMin = a.Lead(MarginOf(g->entries->get_Item(0)));
        trailMarginMin = lastMargin;
    }
    float leadPadding = 0, trailPadding = 0;
    // A group with a style of its own absorbs its children's margins into its padding, the larger
    // of the two counting on each side. An unstyled group passes them on as its own margin, so its
    // parent spaces it as it would space the children themselves.
    if (style != GUIStyle::get_none().Get() || a.UserSpecified(g))
    {
        leadPadding = float(std::max(a.Lead(padding), leadMarginMin));
        trailPadding = float(std::max(a.Trail(padding), trailMarginMin));
    }
    else
    {
        a.SetLead(g->m_Margin, leadMarginMin);
        a.SetTrail(g->m_Margin, trailMarginMin);
    }
    a.Min(g) = std::max(a.Min(g), a.ChildMin(g) + leadPadding + trailPadding);
    // A maximum of 0 means that no limit was given: the group takes its children's maximum and
    // gathers their stretch. With a limit it does not stretch. As the result goes into the same
    // field, a second sizing of the same group finds a limit there, which is why a scroll group
    // zeroes the field first.
    if (a.Max(g) == 0)
    {
        a.Stretch(g) += a.Count(g) + (a.StyleStretch(style) ? 1 : 0);
        a.Max(g) = a.ChildMax(g) + leadPadding + trailPadding;
    }
    else
        a.Stretch(g) = 0;
    a.Max(g) = std::max(a.Max(g), a.Min(g));
    // A fixed size in the style comes last and so overrides children, padding and options alike.
    if (a.StyleFixed(style) != 0)
    {
        a.Min(g) = a.Max(g) = a.StyleFixed(style);
        a.Stretch(g) = 0;
    }
}

template <bool kHorizontal> void SetAxis(GUILayoutGroup* g, float at, float size)
{
    // Works from the root down: the group's own rectangle is stored, then each child gets its
    // share, and a child group repeats this for its own entries. It reads the ranges and stretch
    // counts that CalcAxis left for the same axis, so sizing must come first.
    constexpr Axis a{kHorizontal};
    a.At(g->rect) = at;
    a.Size(g->rect) = size;
    const int32_t count = g->entries->get_Count();
    if (!a.horizontal && count == 0)
        return;
    // With resetCoords the children are placed relative to the group itself: in a group at 50 they
    // start from 0, not from 50.
    float pos = g->resetCoords ? 0 : at;
    GUIStyle* style = g->m_Style;
    GUIStyle* none = GUIStyle::get_none();
    nabrix::Ref<RectOffset> padding = style->get_padding();
    const bool stacking = a.horizontal ? !g->isVertical : g->isVertical;
    if (!stacking)
    {
        // Nothing in this pass writes paddings, or the margins a group keeps
        // (those are set while sizing): both are read once.
        const bool padded = style != none;
        const int32_t leadOuter = padded ? a.Lead(padding) : a.Lead(g->m_Margin);
        const int32_t trailOuter = padded ? a.Trail(padding) : a.Trail(g->m_Margin);
        for (int32_t i = 0; i < count; ++i)
        {
            GUILayoutEntry* child = g->entries->get_Item(i);
            nabrix::Ref<RectOffset> m = MarginOf(child);
            const int32_t leadMargin = a.Lead(m), trailMargin = a.Trail(m);
            float childAt, childSize;
            if (padded)
            {
                // Padding and margin overlap here as they do in sizing. In a group 200 wide at 0,
                // with padding 10 on both sides, a child with margins of 4 starts at 10 and is
                // offered 180.
                const float lead = float(std::max(leadMargin, leadOuter));
                childAt = pos + lead;
                childSize = size - float(std::max(trailMargin, trailOuter)) - lead;
            }
            else
            {
                // An unstyled group's margin lies outside its rectangle, so it is added back
                // before the child's own margin is taken off. For a group at 20, 100 wide, with
                // margins 4 and 4, a child with margins 4 and 4 gets 20 and 100, and one with 10
                // and 10 gets 26 and 88.
                const float pos2 = pos - float(leadOuter);
                const float size2 = size + float(leadOuter + trailOuter);
                childAt = pos2 + float(leadMargin);
                childSize = size2 - float(leadMargin + trailMargin);
            }
            // A child that does not stretch keeps within its own range even when more room is
            // offered; one that stretches takes the offer as it stands.
            if (a.Stretch(child) == 0)
                childSize = Clamp(childSize, a.Min(child), a.Max(child));
            a.Set(child, childAt, childSize);
        }
        return;
    }
    if (style != none)
    {
        float leadPad = float(a.Lead(padding)), trailPad = float(a.Trail(padding));
        if (count > 0)
        {
            // Only the outermost entries touch the group's edges, so their margins alone are
            // weighed against the padding.
            leadPad = std::max(leadPad, float(a.Lead(MarginOf(g->entries->get_Item(0)))));
            trailPad = std::max(trailPad, float(a.Trail(MarginOf(g->entries->get_Item(count - 1)))));
        }
        pos += leadPad;
        size -= leadPad + trailPad;
    }
    const float available = size - g->spacing * float(count - 1);
    // How far the children grow from minimum towards maximum, from 0 to 1. With totals of 100 and
    // 300 and 200 available it is 0.5, so a child ranging from 40 to 120 gets 80. Equal totals
    // leave it at 0, which also avoids dividing by zero.
    float t = 0;
    if (a.ChildMin(g) != a.ChildMax(g))
        t = Clamp((available - a.ChildMin(g)) / (a.ChildMax(g) - a.ChildMin(g)), 0, 1);
    // Room beyond the children's maximums is shared by stretch value, and Count is the sum of
    // those values. With 100 to spare and children stretching by 1 and 3, extra is 25, so they
    // gain 25 and 75. Without stretching children the room stays empty.
    float extra = 0;
    if (available > a.ChildMax(g) && a.Count(g) >= 1)
        extra = (available - a.ChildMax(g)) / float(a.Count(g));
    int32_t lastMargin = 0;
    bool first = true;
    for (int32_t i = 0; i < count; ++i)
    {
        GUILayoutEntry* child = g->entries->get_Item(i);
        const float w = a.Min(child) + (a.Max(child) - a.Min(child)) * t + extra * float(a.Stretch(child));
        if (!IsSpace(child))
        {
            nabrix::Ref<RectOffset> m = MarginOf(child);
            pos += float(std::max(lastMargin, first ? 0 : a.Lead(m)));
            lastMargin = a.Trail(m);
            first = false;
        }
        // Rounding applies to the stored rectangle, while pos goes on with the exact size, so
        // errors do not build up. Three children of 33.4 without gaps start at 0, 33 and 67, each
        // 33 wide.
        a.Set(child, Round(pos), Round(w));
        pos += w + g->spacing;
    }
}
} // namespace

void GUILayoutGroup::GroupCalcWidth()
{
    CalcAxis<true>(this);
}

void GUILayoutGroup::GroupCalcHeight()
{
    CalcAxis<false>(this);
}

void GUILayoutGroup::GroupSetHorizontal(float x, float width)
{
    SetAxis<true>(this, x, width);
}

void GUILayoutGroup::GroupSetVertical(float y, float height)
{
    SetAxis<false>(this, y, height);
}

std::string GUILayoutGroup::GroupText()
{
    // Taken before indent grows, so the closing brace lines up with the group's own line while the
    // children sit 4 deeper.
    const std::string pad(size_t(indent > 0 ? indent : 0), ' ');
    std::string text = EntryText() + " Margins: " + Number(childMinHeight) + " {\n";
    indent += 4;
    for (int32_t i = 0; i < entries->get_Count(); ++i)
        text += Utf8(entries->get_Item(i)->ToString()) + "\n";
    text += pad + "}";
    indent -= 4;
    return text;
}

// ---------------------------------------------------------------- scroll groups

NABRIX_DEFINE_CLASS(GUIScrollGroup, VelmoEngine::GUILayoutGroup, "VelmoEngine", "VelmoEngine",
                    "GUIScrollGroup")
{
    using S = GUIScrollGroup;
    b.Field<&S::calcMinWidth>("calcMinWidth");
    b.Field<&S::calcMaxWidth>("calcMaxWidth");
    b.Field<&S::calcMinHeight>("calcMinHeight");
    b.Field<&S::calcMaxHeight>("calcMaxHeight");
    b.Field<&S::clientWidth>("clientWidth");
    b.Field<&S::clientHeight>("clientHeight");
    b.Field<&S::allowHorizontalScroll>("allowHorizontalScroll");
    b.Field<&S::allowVerticalScroll>("allowVerticalScroll");
    b.Field<&S::needsHorizontalScrollbar>("needsHorizontalScrollbar");
    b.Field<&S::needsVerticalScrollbar>("needsVerticalScrollbar");
    b.Field<&S::horizontalScrollbar>("horizontalScrollbar");
    b.Field<&S::verticalScrollbar>("verticalScrollbar");
    b.Constructor<&S::Ctor>();
}

NABRIX_DEFINE_CLASS(GUIWordWrapSizer, VelmoEngine::GUILayoutEntry, "VelmoEngine", "VelmoEngine",
                    "GUIWordWrapSizer")
{
    using W = GUIWordWrapSizer;
    b.Field<&W::content>("content", nabrix::kFieldAttrPrivate);
    b.Field<&W::forcedMinHeight>("forcedMinHeight", nabrix::kFieldAttrPrivate);
    b.Field<&W::forcedMaxHeight>("forcedMaxHeight", nabrix::kFieldAttrPrivate);
    b.Constructor<&W::Ctor>();
}

void GUIWordWrapSizer::Ctor(GUIStyle* style, GUIContent* source, GUILayoutOptions* options)
{
    // Sizes start at 0, meaning not set, so whatever is still 0 after the options is measured from
    // the text later.
    GUILayoutEntry::Ctor(0, 0, 0, 0, style);
    // The caller's content may be a shared temporary: keep a copy.
    content = nabrix::New<GUIContent>(NotNull(source));
    EntryApplyOptions(options);
    // The height limits from the options are kept apart because SizerCalcHeight overwrites
    // minHeight and maxHeight. Without these copies, a second pass would take a measured height
    // for a requested one.
    forcedMinHeight = minHeight;
    forcedMaxHeight = maxHeight;
}

// Fills in just those widths the options left at 0. Measured values are stored in the same fields,
// so a later call with both non-zero returns at once.
void GUIWordWrapSizer::SizerCalcWidth()
{
    if (minWidth != 0 && maxWidth != 0)
        return;
    float min = 0, max = 0;
    NotNull(get_style().Get())->CalcMinMaxWidth(content, min, max);
    if (minWidth == 0)
        minWidth = min;
    if (maxWidth == 0)
        maxWidth = max;
}

void GUIWordWrapSizer::SizerCalcHeight()
{
    if (forcedMinHeight != 0 && forcedMaxHeight != 0)
        return;
    // Reads the width that SetHorizontal stored in rect, so the height pass has to follow the
    // horizontal one; run earlier, it would wrap the text at a stale or zero width.
    const float h = NotNull(get_style().Get())->CalcHeight(content, rect.m_Width);
    minHeight = forcedMinHeight != 0 ? forcedMinHeight : h;
    maxHeight = forcedMaxHeight != 0 ? forcedMaxHeight : h;
}

void GUIScrollGroup::Ctor()
{
    allowHorizontalScroll = allowVerticalScroll = true;
    GUILayoutGroup::Ctor();
}

void GUIScrollGroup::ScrollCalcWidth()
{
    // Limits set by options are put aside and the fields zeroed, so that the group code measures
    // the content's natural size. That size goes to calcMinWidth and calcMaxWidth, and the limits
    // return afterwards. Without horizontal scrolling the group is sized like an ordinary one.
    const float minBefore = minWidth, maxBefore = maxWidth;
    if (allowHorizontalScroll)
        minWidth = maxWidth = 0;
    GroupCalcWidth();
    calcMinWidth = minWidth;
    calcMaxWidth = maxWidth;
    if (allowHorizontalScroll)
    {
        // A view that scrolls may be smaller than its content, so the parent sees a minimum of at
        // most 32. Content needing 500 keeps 500 in calcMinWidth and reports 32, while a width of
        // 200 set by an option makes the reported range 200 to 200.
        if (minWidth > 32)
            minWidth = 32;
        if (minBefore != 0)
            minWidth = minBefore;
        if (maxBefore != 0)
        {
            maxWidth = maxBefore;
            stretchWidth = 0;
        }
    }
}

// Decides whether the content fits and records it in needsHorizontalScrollbar, which both height
// steps read; that is one more reason the widths must be settled first.
void GUIScrollGroup::ScrollSetHorizontal(float x, float width)
{
    float w = width;
    if (needsVerticalScrollbar)
        w -= NotNull(verticalScrollbar.Get())->get_fixedWidth() +
             float(verticalScrollbar->get_margin()->get_left());
    if (allowHorizontalScroll && w < calcMinWidth)
    {
        needsHorizontalScrollbar = true;
        minWidth = calcMinWidth;
        maxWidth = calcMaxWidth;
        // Content that does not fit is laid out at its full minimum width, beyond the visible
        // part. In a view 200 wide with content needing 500, the children are spread over 500 and
        // clientWidth is 500.
        GroupSetHorizontal(x, calcMinWidth);
        // The group code has just stored the content's width in rect; the visible width goes back,
        // as that is what the surrounding layout gave this entry.
        rect.m_Width = width;
        clientWidth = calcMinWidth;
        return;
    }
    needsHorizontalScrollbar = false;
    if (allowHorizontalScroll)
    {
        minWidth = calcMinWidth;
        maxWidth = calcMaxWidth;
    }
    GroupSetHorizontal(x, w);
    rect.m_Width = width;
    clientWidth = w;
}

void GUIScrollGroup::ScrollCalcHeight()
{
    const float minBefore = minHeight, maxBefore = maxHeight;
    if (allowVerticalScroll)
        minHeight = maxHeight = 0;
    GroupCalcHeight();
    calcMinHeight = minHeight;
    calcMaxHeight = maxHeight;
    // Room for the horizontal bar is added after calcMinHeight has been saved, so that field
    // describes the content alone while the reported height covers the bar as well.
    if (needsHorizontalScrollbar)
    {
        const float room = NotNull(horizontalScrollbar.Get())->get_fixedHeight() +
                           float(horizontalScrollbar->get_margin()->get_top());
        minHeight += room;
        maxHeight += room;
    }
    if (allowVerticalScroll)
    {
        // The cap applies after the bar's room has been added, so content of 25 with a bar needing
        // 15 reports 32, not 40.
        if (minHeight > 32)
            minHeight = 32;
        if (minBefore != 0)
            minHeight = minBefore;
        if (maxBefore != 0)
        {
            maxHeight = maxBefore;
            stretchHeight = 0;
        }
    }
}

void GUIScrollGroup::ScrollSetVertical(float y, float height)
{
    float h = height;
    // The horizontal bar takes its height and top margin from the view, so content is compared
    // with what remains, not with the full height.
    if (needsHorizontalScrollbar)
        h -= NotNull(horizontalScrollbar.Get())->get_fixedHeight() +
             float(horizontalScrollbar->get_margin()->get_top());
    if (allowVerticalScroll && h < calcMinHeight)
    {
        // Content too tall for the view calls for a vertical bar, which takes width the horizontal
        // pass had already given away. The children are therefore set again in the narrower width
        // and their heights recomputed, since narrower text can wrap onto more lines. With a view
        // of 200, a bar of 15 and a margin of 1, they get 184, but not less than calcMinWidth.
        if (!needsHorizontalScrollbar && !needsVerticalScrollbar)
        {
            GUIStyle* bar = NotNull(verticalScrollbar.Get());
            clientWidth = std::max(
                rect.m_Width - bar->get_fixedWidth() - float(bar->get_margin()->get_left()), calcMinWidth);
            const float widthBefore = rect.m_Width;
            SetHorizontal(rect.m_XMin, clientWidth);
            CalcHeight();
            // SetHorizontal stored the narrowed width as the view's own; the view still covers its
            // full width, bar included.
            rect.m_Width = widthBefore;
        }
        const float minSaved = minHeight, maxSaved = maxHeight;
        minHeight = calcMinHeight;
        maxHeight = calcMaxHeight;
        GroupSetVertical(y, calcMinHeight);
        minHeight = minSaved;
        maxHeight = maxSaved;
        rect.m_Height = height;
        clientHeight = calcMinHeight;
        return;
    }
    if (allowVerticalScroll)
    {
        minHeight = calcMinHeight;
        maxHeight = calcMaxHeight;
    }
    GroupSetVertical(y, h);
    // As with the width, rect keeps the full height given by the parent while clientHeight holds
    // the part used for content.
    rect.m_Height = height;
    clientHeight = h;
}

// ---------------------------------------------------------------- caches and passes

NABRIX_DEFINE_CLASS(LayoutCache, System::Object, "VelmoEngine", "VelmoEngine", "LayoutCache")
{
    b.Field<&LayoutCache::topLevel>("topLevel", 0x3);
    b.Field<&LayoutCache::layoutGroups>("layoutGroups", 0x3);
    b.Field<&LayoutCache::windows>("windows", 0x3);
    b.Field<&LayoutCache::spareEntries>("spareEntries", nabrix::kFieldAttrPrivate);
    b.Field<&LayoutCache::spareGroups>("spareGroups", nabrix::kFieldAttrPrivate);
    b.Constructor<&LayoutCache::Ctor>();
}

void LayoutCache::Ctor()
{
    topLevel = nabrix::New<GUILayoutGroup>();
    layoutGroups = nabrix::New<Stack>();
    windows = nabrix::New<GUILayoutGroup>();
    // The root is also the bottom of the group stack, so that closing the outermost group finds
    // something to return to.
    layoutGroups->Add(topLevel);
    spareEntries = nabrix::New<Entries>();
    spareGroups = nabrix::New<Stack>();
}

namespace
{
// Clears every field after the object header, as a fresh allocation has it.
template <class T> void ZeroFields(T* object)
{
    // Keeps the header, and with it the object's class. The size comes from T, so the object must
    // be exactly a T and not something derived from it; Recycle ensures this by comparing class
    // pointers for equality.
    std::memset(reinterpret_cast<char*>(object) + sizeof(System::Object), 0,
                sizeof(T) - sizeof(System::Object));
}
} // namespace

// Takes the previous tree apart and keeps its objects for the next one. Nothing may go on using
// the old tree afterwards, since its entries will be wiped and handed out again.
void LayoutCache::Recycle(GUILayoutGroup* root, GUILayoutGroup* freeGroups)
{
    // Only plain entries and groups are reused; scroll groups and word-wrap
    // sizers carry more state and are made afresh.
    nabrix::Class* const entryClass = GUILayoutEntry::StaticClass();
    nabrix::Class* const groupClass = GUILayoutGroup::StaticClass();
    nabrix::Ref<Stack> pending = spareGroups; // groups still to walk sit at the end
    // The spare list doubles as the work list: what lies before this index is already spare and is
    // not walked, what is added after it still has to be. This avoids both recursion and a second
    // list.
    const int32_t firstPending = pending->get_Count();
    if (root != nullptr)
        pending->Add(root);
    // The comparison keeps one group from landing among the spares twice, where it would later be
    // given out as two different groups.
    if (freeGroups != nullptr && freeGroups != root)
        pending->Add(freeGroups);
    // Walks the groups added above; each one's children are moved out before
    // the group itself stays among the spares (or is dropped, for a scroll
    // group).
    for (int32_t i = firstPending; i < pending->get_Count();)
    {
        GUILayoutGroup* g = pending->get_Item(i);
        Entries* children = g->entries;
        const int32_t count = children != nullptr ? children->get_Count() : 0;
        for (int32_t c = 0; c < count; ++c)
        {
            GUILayoutEntry* e = children->get_Item(c);
            if (e == nullptr)
                continue;
            if (IsGroup(KindOf(e)))
                pending->Add(static_cast<GUILayoutGroup*>(e));
            else if (e->klass == entryClass)
                spareEntries->Add(e);
        }
        // The list is emptied but stays with its group, because NewGroup reuses it.
        if (children != nullptr)
            children->Clear();
        // Removal moves the next pending group into this index, so the index stays put. The
        // children of the dropped group were already added or stored above.
        if (g->klass != groupClass)
            pending->RemoveAt(i);
        else
            ++i;
    }
}

GUILayoutEntry* LayoutCache::NewEntry(float minWidth, float maxWidth, float minHeight, float maxHeight,
                                      GUIStyle* style, GUILayoutOptions* options)
{
    const int32_t count = spareEntries->get_Count();
    if (count == 0)
        return nabrix::New<GUILayoutEntry>(minWidth, maxWidth, minHeight, maxHeight, style, options);
    // Taking the last spare means that its removal moves no other element.
    GUILayoutEntry* e = spareEntries->get_Item(count - 1);
    spareEntries->RemoveAt(count - 1);
    // The constructor does not write every field, rect for one, so without this an entry would
    // begin with the rectangle of its earlier use.
    ZeroFields(e);
    e->Ctor(minWidth, maxWidth, minHeight, maxHeight, style, options);
    return e;
}

GUILayoutEntry* LayoutCache::NewEntry(float minWidth, float maxWidth, float minHeight, float maxHeight,
                                      GUIStyle* style, GUILayoutOptions* options, int32_t styleFlags)
{
    // Without a spare, a new entry reads the flags from the style itself, with the same result;
    // passing them in saves that reading when an entry is reused.
    const int32_t count = spareEntries->get_Count();
    if (count == 0)
        return nabrix::New<GUILayoutEntry>(minWidth, maxWidth, minHeight, maxHeight, style, options);
    GUILayoutEntry* e = spareEntries->get_Item(count - 1);
    spareEntries->RemoveAt(count - 1);
    ZeroFields(e);
    e->Ctor(minWidth, maxWidth, minHeight, maxHeight, style, options, styleFlags);
    return e;
}

GUILayoutGroup* LayoutCache::NewGroup()
{
    const int32_t count = spareGroups->get_Count();
    if (count == 0)
        return nabrix::New<GUILayoutGroup>();
    GUILayoutGroup* g = spareGroups->get_Item(count - 1);
    spareGroups->RemoveAt(count - 1);
    // The list and the margin are held across the wipe and put back, because the constructor
    // clears them when present and allocates new ones when not.
    nabrix::Ref<GUILayoutGroup::Entries> list = g->entries;
    nabrix::Ref<RectOffset> margin = g->m_Margin;
    // A margin whose native record is gone (everything still reachable is
    // finalized when the scripting runtime stops, so a later start finds
    // spares from the earlier one) is made anew.
    if (margin != nullptr && margin->m_Ptr == nullptr)
        margin = nullptr;
    ZeroFields(g);
    g->entries = list;
    g->m_Margin = margin;
    g->Ctor();
    return g;
}

GUILayoutUtility::Caches* GUILayoutUtility::storedLayouts;
GUILayoutUtility::Caches* GUILayoutUtility::storedWindows;
LayoutCache* GUILayoutUtility::current;
GUIStyle* GUILayoutUtility::s_SpaceStyle;

NABRIX_DEFINE_CLASS(GUILayoutUtility, System::Object, "VelmoEngine", "VelmoEngine", "GUILayoutUtility")
{
    using U = GUILayoutUtility;
    b.StaticField("storedLayouts", &U::storedLayouts, nabrix::kFieldAttrPrivate);
    b.StaticField("storedWindows", &U::storedWindows, nabrix::kFieldAttrPrivate);
    b.StaticField("current", &U::current, 0x3);
    b.StaticField("s_SpaceStyle", &U::s_SpaceStyle, nabrix::kFieldAttrPrivate);
    b.Method<&U::Begin>("Begin", 0x3);
    b.Method<&U::BeginWindow>("BeginWindow", 0x3);
    b.Method<&U::Internal_GetWindowRect>("Internal_GetWindowRect", nabrix::kMethodAttrPrivate)
        .Attribute<VelmoEngine::WrapperlessIcall>();
    b.Method<&U::Internal_MoveWindow>("Internal_MoveWindow", nabrix::kMethodAttrPrivate);
    b.Method<&U::INTERNAL_CALL_Internal_MoveWindow>("INTERNAL_CALL_Internal_MoveWindow",
                                                    nabrix::kMethodAttrPrivate)
        .Attribute<VelmoEngine::WrapperlessIcall>();
    b.Method<&U::Layout>("Layout", 0x3);
    b.Method<&U::EndLayoutGroup>("EndLayoutGroup", 0x3);
    b.Method<&U::get_spaceStyle>("get_spaceStyle", 0x3);
    b.Method<static_cast<Rect (*)(float, float)>(&U::GetRect)>("GetRect");
}

// Drops the stored trees and the spares held with them. SelectIDList makes new ones when it is
// next called.
void GUILayoutUtility::Reset()
{
    storedLayouts = nullptr;
    storedWindows = nullptr;
    current = nullptr;
}

// Scripts and windows have separate maps, so a window and a script with the same number do not
// share a tree. A cache is made the first time its id is seen.
LayoutCache* GUILayoutUtility::SelectIDList(int32_t instanceID, bool isWindow)
{
    Caches*& map = isWindow ? storedWindows : storedLayouts;
    if (map == nullptr)
        map = nabrix::New<Caches>();
    LayoutCache* cache = nullptr;
    if (!map->TryGetValue(instanceID, cache))
    {
        cache = nabrix::New<LayoutCache>();
        map->set_Item(instanceID, cache);
    }
    if (current == nullptr)
        current = nabrix::New<LayoutCache>();
    // Only the references are copied, so additions to the stack or the spare lists show in both
    // objects. Assigning a new root to one of them does not reach the other.
    current->topLevel = cache->topLevel;
    current->layoutGroups = cache->layoutGroups;
    current->windows = cache->windows;
    current->spareEntries = cache->spareEntries;
    current->spareGroups = cache->spareGroups;
    return cache;
}

namespace
{
// The tree the owner's last Layout event built: its root is the bottom of the
// group stack (a script that left a group open leaves an inner group on top).
void RecycleTree(LayoutCache* cache)
{
    GUILayoutGroup* root =
        cache->layoutGroups->get_Count() > 0 ? cache->layoutGroups->get_Item(0) : cache->topLevel.Get();
    cache->Recycle(root, cache->windows);
}
} // namespace

void GUILayoutUtility::Begin(int32_t instanceID)
{
    LayoutCache* cache = SelectIDList(instanceID, false);
    if (Current()->get_type() != EventType::Layout)
        return;
    // Recycling comes before NewGroup, so the old root can serve again at once, and before the
    // stack is cleared, because the old root is found at its bottom.
    RecycleTree(cache);
    GUILayoutGroup* root = cache->NewGroup();
    // Set in both objects: current serves the calls of this event, and the cache is what
    // SelectIDList copies from at the next one. Had the cache kept the old root, later events
    // would read a recycled group.
    cache->topLevel = current->topLevel = root;
    cache->layoutGroups->Clear();
    cache->layoutGroups->Add(root);
    cache->windows = current->windows = cache->NewGroup();
}

void GUILayoutUtility::BeginWindow(int32_t windowID, GUIStyle* style, GUILayoutOptions* options)
{
    LayoutCache* cache = SelectIDList(windowID, true);
    if (Current()->get_type() != EventType::Layout)
        return;
    RecycleTree(cache);
    GUILayoutGroup* root = cache->NewGroup();
    root->set_style(style);
    // A value other than -1 makes Layout size this root by its own limits instead of by the
    // screen.
    root->windowID = windowID;
    if (options != nullptr)
        root->ApplyOptions(options);
    cache->topLevel = current->topLevel = root;
    cache->layoutGroups->Clear();
    cache->layoutGroups->Add(root);
    cache->windows = current->windows = cache->NewGroup();
}

// Defines a static call object inside the function that uses it, so it is set up on the first call
// and reused afterwards. The name is pasted into the lookup constant and must match an entry in
// the internal call list.
#define VELMO_GUILAYOUTUTILITY_ICALL(name, signature)                                                        \
    static nabrix::InternalCall<signature> icall(kInternalCallLookup_GUILayoutUtility_##name)

Rect GUILayoutUtility::Internal_GetWindowRect(int32_t windowID)
{
    VELMO_GUILAYOUTUTILITY_ICALL(Internal_GetWindowRect, Rect(int32_t));
    return icall(windowID);
}

void GUILayoutUtility::Internal_MoveWindow(int32_t windowID, Rect r)
{
    // The rectangle goes on by reference, but to this function's own copy, so a change made by the
    // native side does not reach the caller.
    INTERNAL_CALL_Internal_MoveWindow(windowID, r);
}

void GUILayoutUtility::INTERNAL_CALL_Internal_MoveWindow(int32_t windowID, Rect& r)
{
    VELMO_GUILAYOUTUTILITY_ICALL(INTERNAL_CALL_Internal_MoveWindow, void(int32_t, Rect&));
    icall(windowID, r);
}

void GUILayoutUtility::Layout()
{
    GUILayoutGroup* root = current->topLevel;
    if (root->windowID == -1)
    {
        root->CalcWidth();
        // The root gets the width its content can use, up to that of the screen: a maximum of 300
        // on a screen of 1280 gives 300, and one of 2000 gives 1280.
        root->SetHorizontal(0, std::min(float(Screen::get_width()), root->maxWidth));
        root->CalcHeight();
        root->SetVertical(0, std::min(float(Screen::get_height()), root->maxHeight));
    }
    else
        LayoutSingleGroup(root);
    // Areas are laid out after the main tree and independently of it, as they hang under windows
    // and not under the root.
    LayoutFreeGroup(current->windows);
}

void GUILayoutUtility::LayoutFreeGroup(GUILayoutGroup* toplevel)
{
    for (int32_t i = 0; i < toplevel->entries->get_Count(); ++i)
    {
        GUILayoutGroup* group = nabrix::As<GUILayoutGroup>(toplevel->entries->get_Item(i));
        if (group == nullptr)
            nabrix::Throw<System::InvalidCastException>(nullptr);
        LayoutSingleGroup(group);
    }
    // Reading starts again at the first area, so the next event's BeginLayoutArea calls meet the
    // areas in the order they were recorded.
    toplevel->ResetCursor();
}

void GUILayoutUtility::LayoutSingleGroup(GUILayoutGroup* i)
{
    // The limits are saved before sizing, because CalcWidth can raise them to fit the content. A
    // group preset to 200 whose children need 300 comes out of sizing at 300, and the clamp to the
    // saved 200 to 200 brings it back to 200.
    const float minW = i->minWidth, maxW = i->maxWidth;
    i->CalcWidth();
    i->SetHorizontal(i->rect.m_XMin, Clamp(i->maxWidth, minW, maxW));
    const float minH = i->minHeight, maxH = i->maxHeight;
    i->CalcHeight();
    i->SetVertical(i->rect.m_YMin, Clamp(i->maxHeight, minH, maxH));
}

GUILayoutGroup* GUILayoutUtility::BeginLayoutGroup(GUIStyle* style, GUILayoutOptions* options, bool vertical)
{
    const EventType type = Current()->get_type();
    GUILayoutGroup* g = nullptr;
    if (type == EventType::Layout || type == EventType::Used)
    {
        g = current->NewGroup();
        g->isVertical = vertical;
        // Applied before the options for the same reason as in the entry constructor: the style
        // resets the stretch flags that options may change.
        g->set_style(style);
        if (options != nullptr)
            g->ApplyOptions(options);
        current->topLevel->Add(g);
    }
    else
    {
        // The recorded child at this position must be a group. If the script now opens a group
        // where Layout recorded a plain control, the cast gives null and the mismatch is reported.
        g = nabrix::As<GUILayoutGroup>(current->topLevel->GetNext());
        if (g == nullptr)
            ThrowArgument("GUILayout: Mismatched LayoutGroup." + EventTypeName(type));
        // The group is about to be read from its first entry, whatever an earlier event left in
        // the cursor.
        g->ResetCursor();
    }
    // Both steps belong together: the stack remembers what to return to, and topLevel is where the
    // following controls are added or read.
    current->layoutGroups->Add(g);
    current->topLevel = g;
    return g;
}

void GUILayoutUtility::EndLayoutGroup()
{
    (void)Current()->get_type();
    LayoutCache::Stack* stack = current->layoutGroups;
    const int32_t count = stack->get_Count();
    // With three groups on the stack, the last is removed and index 1 becomes the current group.
    // The root should stay at the bottom, so one End too many runs into the empty-stack error
    // instead of leaving topLevel on a closed group.
    if (count == 0)
        nabrix::RaiseEmptyStack();
    stack->RemoveAt(count - 1);
    if (count - 1 == 0)
        nabrix::RaiseEmptyStack();
    current->topLevel = stack->get_Item(count - 2);
}

GUIScrollGroup* GUILayoutUtility::BeginScrollGroup(GUIStyle* style)
{
    const EventType type = Current()->get_type();
    GUIScrollGroup* g = nullptr;
    if (type == EventType::Layout || type == EventType::Used)
    {
        // Made new each time, since the spares hold no scroll groups. The caller gets the group
        // back and can still set its scrollbars and limits before the layout pass runs.
        g = nabrix::New<GUIScrollGroup>();
        g->set_style(style);
        current->topLevel->Add(g);
    }
    else
    {
        g = nabrix::As<GUIScrollGroup>(current->topLevel->GetNext());
        if (g == nullptr)
            ThrowArgument("GUILayout: Mismatched LayoutGroup." + EventTypeName(type));
        g->ResetCursor();
    }
    current->layoutGroups->Add(g);
    current->topLevel = g;
    return g;
}

// Like BeginLayoutGroup, but the group is recorded under windows, so it takes no room among the
// surrounding controls. It still goes on the common stack, so EndLayoutGroup closes it and returns
// to the group that was open before.
GUILayoutGroup* GUILayoutUtility::BeginLayoutArea(GUIStyle* style)
{
    const EventType type = Current()->get_type();
    GUILayoutGroup* g = nullptr;
    if (type == EventType::Layout || type == EventType::Used)
    {
        g = current->NewGroup();
        g->set_style(style);
        current->windows->Add(g);
    }
    else
    {
        g = nabrix::As<GUILayoutGroup>(current->windows->GetNext());
        if (g == nullptr)
            ThrowArgument("GUILayout: Mismatched LayoutGroup." + EventTypeName(type));
        g->ResetCursor();
    }
    current->layoutGroups->Add(g);
    current->topLevel = g;
    return g;
}

Rect GUILayoutUtility::GetRect(GUIContent* content, GUIStyle* style, GUILayoutOptions* options)
{
    return DoGetRect(content, style, options);
}

Rect GUILayoutUtility::GetRect(float width, float height)
{
    // Equal minimum and maximum ask for exactly this size, and the none style adds no look of its
    // own.
    return DoGetRect(width, width, height, height, GUIStyle::get_none(), nullptr);
}

Rect GUILayoutUtility::GetRect(float width, float height, GUIStyle* style, GUILayoutOptions* options)
{
    return DoGetRect(width, width, height, height, style, options);
}

Rect GUILayoutUtility::DoGetRect(GUIContent* content, GUIStyle* style, GUILayoutOptions* options)
{
    GUIUtility::CheckOnGUI();
    switch (Current()->get_type())
    {
    case EventType::Layout:
    {
        // Wrapping text is measured at the width the pass gives it. The
        // style's flags are read once, for this and for the entry.
        const int32_t flags = NotNull(style)->GetLayoutFlags();
        if ((flags & GUIStyle::kLayoutHeightFollowsWidth) != 0)
        {
            current->topLevel->Add(nabrix::New<GUIWordWrapSizer>(style, content, options));
            return GUILayoutEntry::kDummyRect;
        }
        // Text that does not wrap has one size whatever the width, so it is measured now and
        // serves as both minimum and maximum until the options change it.
        const Vector2 size = style->CalcSize(content);
        GUILayoutEntry* e = current->NewEntry(size.x, size.x, size.y, size.y, style, options, flags);
        current->topLevel->Add(e);
        return GUILayoutEntry::kDummyRect;
    }
    case EventType::Used:
        return GUILayoutEntry::kDummyRect;
    default:
        return current->topLevel->GetNext()->rect;
    }
}

// For callers that know their size range, so nothing is measured. One call adds one entry in
// Layout and takes one entry in the events handled by default, which keeps the cursor in step.
// Used does neither and gives the dummy rectangle.
Rect GUILayoutUtility::DoGetRect(float minWidth, float maxWidth, float minHeight, float maxHeight,
                                 GUIStyle* style, GUILayoutOptions* options)
{
    switch (Current()->get_type())
    {
    case EventType::Layout:
        current->topLevel->Add(current->NewEntry(minWidth, maxWidth, minHeight, maxHeight, style, options));
        return GUILayoutEntry::kDummyRect;
    case EventType::Used:
        return GUILayoutEntry::kDummyRect;
    default:
        return current->topLevel->GetNext()->rect;
    }
}

GUIStyle* GUILayoutUtility::get_spaceStyle()
{
    // Made on first use, and again when its native record is gone. IsSpace compares against this
    // very object, so entries still holding an earlier one no longer count as spaces once it has
    // been replaced.
    if (s_SpaceStyle == nullptr || s_SpaceStyle->m_Ptr == nullptr)
        s_SpaceStyle = nabrix::New<GUIStyle>();
    // Set again at each call because the object is shared, and a change made through an earlier
    // result would otherwise carry over to later spaces.
    s_SpaceStyle->set_stretchWidth(false);
    return s_SpaceStyle;
}
