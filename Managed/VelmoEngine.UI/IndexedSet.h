/*
 * Keeps a list and a dictionary in step, so that access by position goes to the list while
 * membership and index lookups go to the dictionary. For an element at position i of m_List,
 * m_Dictionary maps that element to i, and the methods that change one side change the other too.
 * The elements must therefore work as dictionary keys. StaticClass describes each instantiation to
 * the runtime, passing the shared generic definition, the member table and the type argument to
 * EnsureClass.
 */
#pragma once
// VelmoEngine.UI.Collections.IndexedSet`1: a list without duplicates that
// knows each element's index, so removals move the last element into the
// freed slot instead of shifting. Its order is the order of addition as
// changed by removals and sorting, nothing more; so inserting at a position
// and enumerating are refused, and callers walk it by index and Count.
// Main thread only.
#include "Platform/Nabrix/Corlib/Dictionary.h"
#include "Platform/Nabrix/Corlib/GenericDelegates.h"
#include "Platform/Nabrix/Corlib/List.h"

namespace VelmoEngine::UI::Collections
{
namespace Detail
{
nabrix::Class* IndexedSetDefinition(); // "IndexedSet`1"
[[noreturn]] void RaiseRandomInsertion();
[[noreturn]] void RaiseNotImplemented();
[[noreturn]] void RaiseIndexOutOfRange();

// Sorts items[0, count) in place by the comparison. An insertion sort that
// never leaves the range, whatever the comparison answers, and keeps every
// element reachable from the managed array while the comparison runs (it
// may allocate, so a collection may happen).
template <class T> void SortWithComparison(T* items, int32_t count, System::Comparison<T>* comparison)
{
    // Tested before the loop, so a null comparison fails even when there is only one element and
    // nothing to compare.
    if (comparison == nullptr)
        nabrix::RaiseNamed("System", "ArgumentNullException", "comparison");
    for (int32_t i = 1; i < count; ++i)
    {
        // Each element moves left while it compares lower than its neighbour: 3, 1, 2 becomes 1,
        // 3, 2 and then 1, 2, 3. The test is strictly below zero, so elements that compare equal
        // keep their order.
        for (int32_t j = i; j > 0 && comparison->Invoke(items[j], items[j - 1]) < 0; --j)
        {
            T swapped = items[j];
            items[j] = items[j - 1];
            items[j - 1] = swapped;
        }
    }
}
} // namespace Detail

template <class T> struct IndexedSet : System::Object
{
    using List = System::Collections::Generic::List<T>;
    using Map = System::Collections::Generic::Dictionary<T, int32_t>;

    // The two members mirror each other: with A, B, C in the list, the dictionary holds A as 0, B
    // as 1 and C as 2. Changing the list alone would make IndexOf and Remove work on the wrong
    // slot.
    nabrix::Ref<List> m_List;
    nabrix::Ref<Map> m_Dictionary;

    static nabrix::Class* StaticClass();

    void Ctor()
    {
        m_List = nabrix::New<List>();
        m_Dictionary = nabrix::New<Map>();
    }

    // An item already present stays where it is.
    void Add(T item)
    {
        if (m_Dictionary->ContainsKey(item))
            return;
        m_List->Add(item);
        // The index is taken after the list has grown, so the third element added gets 2.
        m_Dictionary->Add(item, m_List->get_Count() - 1);
    }
    // Returns false for an item that isn't in the set, and changes nothing then.
    bool Remove(T item)
    {
        int32_t index = -1;
        if (!m_Dictionary->TryGetValue(item, index))
            return false;
        RemoveAt(index);
        return true;
    }
    // The last element takes the removed one's place.
    void RemoveAt(int32_t index)
    {
        // The element is read first because the dictionary entry is found by element, not by
        // index.
        T item = m_List->get_Item(index);
        m_Dictionary->Remove(item);
        const int32_t last = m_List->get_Count() - 1;
        // The last element needs no replacement. Taking the other branch for it would write the
        // entry just removed back into the dictionary.
        if (index == last)
            m_List->RemoveAt(last);
        else
        {
            T lastItem = m_List->get_Item(last);
            // Removing index 1 from A, B, C, D gives A, D, C. Only D changes its index, from 3 to
            // 1, so only one dictionary entry is rewritten.
            m_List->set_Item(index, lastItem);
            m_Dictionary->set_Item(lastItem, index);
            m_List->RemoveAt(last);
        }
    }
    // The element moved into slot i by a removal is tested next.
    void RemoveAll(System::Predicate<T>* match)
    {
        int32_t i = 0;
        // Count is read again on each pass because Remove shortens the list while the loop runs.
        while (i < m_List->get_Count())
        {
            T item = m_List->get_Item(i);
            if (nabrix::Checked(match)->Invoke(item))
                Remove(item);
            else
                ++i;
        }
    }
    void Sort(System::Comparison<T>* sortLayoutFunction)
    {
        const int32_t count = m_List->get_Count();
        // The sort works directly on the list's backing array, limited to count because the array
        // can be longer than the list. An empty set skips the call, and with it the null test of
        // the comparison.
        if (count > 0)
            Detail::SortWithComparison(m_List->_items->Items(), count, sortLayoutFunction);
        // Writing to the backing array bypasses the list's own methods, so the version is raised
        // by hand to let enumerators over the list notice the change.
        ++m_List->_version;
        // Sorting can move any element, so every stored index is written again.
        for (int32_t i = 0; i < count; ++i)
            m_Dictionary->set_Item(m_List->get_Item(i), i);
    }
    void Clear()
    {
        m_List->Clear();
        m_Dictionary = nabrix::New<Map>();
    }
    bool Contains(T item) { return m_Dictionary->ContainsKey(item); }
    // Answers -1 for an item that isn't in the set.
    int32_t IndexOf(T item)
    {
        int32_t index = -1;
        return m_Dictionary->TryGetValue(item, index) ? index : -1;
    }
    void CopyTo(nabrix::ArrayOf<T>* array, int32_t arrayIndex)
    {
        const int32_t count = m_List->get_Count();
        if (array == nullptr)
            nabrix::RaiseNamed("System", "ArgumentNullException", "array");
        // The room left is found by subtraction, which can't overflow once the first two tests
        // have passed. With length 5, arrayIndex 3 and three elements, 2 is less than 3 and the
        // copy is refused before anything is written.
        if (arrayIndex < 0 || arrayIndex > array->Length() || array->Length() - arrayIndex < count)
            Detail::RaiseIndexOutOfRange();
        for (int32_t i = 0; i < count; ++i)
            array->Items()[arrayIndex + i] = m_List->get_Item(i);
    }
    int32_t get_Count() { return m_List->get_Count(); }
    bool get_IsReadOnly() { return false; }
    T get_Item(int32_t index) { return m_List->get_Item(index); }
    void set_Item(int32_t index, T value)
    {
        T old = m_List->get_Item(index);
        // The old key leaves before the new one is entered. In this order, writing the same value
        // back into its slot still ends with an entry for it.
        m_Dictionary->Remove(old);
        m_List->set_Item(index, value);
        m_Dictionary->set_Item(value, index);
    }
    void Insert(int32_t, T) { Detail::RaiseRandomInsertion(); }
    nabrix::Ref<System::Collections::IEnumerator> GetEnumerator() { Detail::RaiseNotImplemented(); }

private:
    static void Describe(nabrix::Class* k)
    {
        nabrix::ClassBuilder<IndexedSet> b(k);
        b.template Field<&IndexedSet::m_List>("m_List",
                                              nabrix::kFieldAttrPrivate | nabrix::kFieldAttrInitOnly);
        b.template Field<&IndexedSet::m_Dictionary>("m_Dictionary",
                                                    nabrix::kFieldAttrPrivate | nabrix::kFieldAttrInitOnly);
        b.template Constructor<&IndexedSet::Ctor>();
        b.template Method<&IndexedSet::Add>("Add");
        b.template Method<&IndexedSet::Remove>("Remove");
        b.template Method<&IndexedSet::RemoveAt>("RemoveAt");
        b.template Method<&IndexedSet::RemoveAll>("RemoveAll");
        b.template Method<&IndexedSet::Sort>("Sort");
        b.template Method<&IndexedSet::Clear>("Clear");
        b.template Method<&IndexedSet::Contains>("Contains");
        b.template Method<&IndexedSet::IndexOf>("IndexOf");
        b.template Method<&IndexedSet::CopyTo>("CopyTo");
        b.template Method<&IndexedSet::get_Count>("get_Count");
        b.template Method<&IndexedSet::get_IsReadOnly>("get_IsReadOnly");
        b.template Method<&IndexedSet::get_Item>("get_Item");
        b.template Method<&IndexedSet::set_Item>("set_Item");
        b.template Method<&IndexedSet::Insert>("Insert");
        b.template Method<&IndexedSet::GetEnumerator>("GetEnumerator");
    }
    static void Arguments(std::vector<nabrix::Type*>& out) { out.push_back(nabrix::TypeOf<T>()); }
    // A static member of a template exists once per T, so each instantiation has its own class
    // slot.
    static inline nabrix::ClassSlot s_Slot{};
};

template <class T> nabrix::Class* IndexedSet<T>::StaticClass()
{
    static constexpr nabrix::ClassDescriptor descriptor = {"VelmoEngine.UI",
                                                           "VelmoEngine.UI.Collections",
                                                           "IndexedSet`1",
                                                           nabrix::ClassKind::kReference,
                                                           (int32_t)sizeof(IndexedSet),
                                                           (int32_t)alignof(IndexedSet),
                                                           &nabrix::ObjectClass,
                                                           &IndexedSet::Describe,
                                                           &Detail::IndexedSetDefinition,
                                                           &IndexedSet::Arguments};
    return nabrix::EnsureClass(s_Slot, descriptor);
}
} // namespace VelmoEngine::UI::Collections
