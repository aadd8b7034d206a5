#pragma once
// System.Collections.Generic.Dictionary`2 and System.Collections.Hashtable,
// as far as managed code uses them. Keys are hashed with GetHashCode and
// compared with Equals (managed references), or by value (numbers, enums,
// native pointers), so a lookup costs a few comparisons whatever the size.
// Entries enumerate in insertion order: a removal leaves a hole that the
// next walk of Keys()/Values() closes up, keeping the others' order, and an
// added entry always comes last. Native code walks Keys()/Values() by index
// below get_Count().
#include "Platform/Nabrix/Corlib/Corlib.h"

#include <cstring>
#include <type_traits>

namespace nabrix
{
Class* DictionaryDefinitionClass(); // the open generic definition "Dictionary`2"
[[noreturn]] void RaiseDuplicateKey();
[[noreturn]] void RaiseKeyNotFound();
bool KeysEqual(Object* a, Object* b);
int32_t KeyHash(Object* key); // the key's GetHashCode

// The hash a dictionary files a key under, bit 31 clear.
template <class K> int32_t DictionaryHashOf(K key)
{
    uint64_t bits;
    if constexpr (kIsManagedReference<K>)
        return KeyHash((Object*)key) & 0x7FFFFFFF;
    else if constexpr (std::is_pointer_v<K>)
        bits = (uint64_t) reinterpret_cast<uintptr_t>(key);
    else if constexpr (std::is_enum_v<K> || std::is_integral_v<K>)
        bits = (uint64_t)key;
    else if constexpr (std::is_floating_point_v<K>)
    {
        // 0.0 and -0.0 are equal keys.
        const double d = key == K(0) ? 0.0 : (double)key;
        memcpy(&bits, &d, sizeof bits);
    }
    else
        static_assert(std::is_void_v<K>,
                      "dictionary keys are managed references, numbers, enums or pointers");
    return (int32_t)(bits ^ (bits >> 32)) & 0x7FFFFFFF;
}
} // namespace nabrix

namespace System::Collections::Generic
{
template <class K, class V> struct Dictionary : Object
{
    // Entry slots in insertion order; a removed slot holds a hash of -1
    // until the slots are closed up.
    nabrix::Ref<nabrix::ArrayOf<K>> _keys;
    nabrix::Ref<nabrix::ArrayOf<V>> _values;
    nabrix::Ref<nabrix::ArrayOf<int32_t>> _hashes;
    // Per slot: the next slot of its bucket's chain, -1 at its end.
    nabrix::Ref<nabrix::ArrayOf<int32_t>> _next;
    // Per bucket (as many as slots, a power of two): the chain's first slot, -1 for none.
    nabrix::Ref<nabrix::ArrayOf<int32_t>> _buckets;
    int32_t _count; // live entries
    int32_t _version;
    int32_t _used; // slots taken, removed ones included

    static nabrix::Class* StaticClass();

    void Ctor()
    {
        _keys = nabrix::ArrayOf<K>::New(0);
        _values = nabrix::ArrayOf<V>::New(0);
        _hashes = nabrix::ArrayOf<int32_t>::New(0);
        _next = nabrix::ArrayOf<int32_t>::New(0);
        _buckets = nabrix::ArrayOf<int32_t>::New(0);
    }
    int32_t get_Count() { return _count; }
    // The live keys and values at [0, get_Count()), in enumeration order.
    K* Keys()
    {
        CloseUp();
        return _keys->Items();
    }
    V* Values()
    {
        CloseUp();
        return _values->Items();
    }

    void Add(K key, V value)
    {
        const int32_t hash = HashOf(key);
        if (Find(key, hash) >= 0)
            nabrix::RaiseDuplicateKey();
        Append(key, value, hash);
    }
    void set_Item(K key, V value)
    {
        const int32_t hash = HashOf(key);
        const int32_t i = Find(key, hash);
        if (i >= 0)
            _values->Items()[i] = value;
        else
            Append(key, value, hash);
        ++_version;
    }
    V get_Item(K key)
    {
        const int32_t i = Find(key, HashOf(key));
        if (i < 0)
            nabrix::RaiseKeyNotFound();
        return _values->Items()[i];
    }
    bool ContainsKey(K key) { return Find(key, HashOf(key)) >= 0; }
    bool TryGetValue(K key, V& value)
    {
        const int32_t i = Find(key, HashOf(key));
        value = i >= 0 ? _values->Items()[i] : V{};
        return i >= 0;
    }
    bool Remove(K key)
    {
        const int32_t hash = HashOf(key);
        if (_count == 0)
            return false;
        for (int32_t* link = &_buckets->Items()[Bucket(hash)]; *link >= 0; link = &_next->Items()[*link])
        {
            const int32_t i = *link;
            if (_hashes->Items()[i] != hash || !Same(_keys->Items()[i], key))
                continue;
            *link = _next->Items()[i];
            _next->Items()[i] = -1;
            _hashes->Items()[i] = -1;
            _keys->Items()[i] = K{};
            _values->Items()[i] = V{};
            --_count;
            // Removed slots at the end are simply given back.
            while (_used > 0 && _hashes->Items()[_used - 1] < 0)
                --_used;
            ++_version;
            return true;
        }
        return false;
    }

private:
    static int32_t HashOf(K key)
    {
        if constexpr (nabrix::kIsManagedReference<K>)
            if (key == nullptr)
                nabrix::RaiseNamed("System", "ArgumentNullException", "key");
        return nabrix::DictionaryHashOf<K>(key);
    }
    static bool Same(K stored, K key)
    {
        if constexpr (nabrix::kIsManagedReference<K>)
            return nabrix::KeysEqual((Object*)stored, (Object*)key);
        else
            return stored == key;
    }
    int32_t Bucket(int32_t hash) const
    {
        // Fibonacci hashing: the top bits of the product depend on every
        // bit of the hash (instance identifiers step by two, addresses by eight).
        const uint32_t mixed = (uint32_t)hash * 0x9E3779B9u;
        return (int32_t)(mixed >> (32 - __builtin_ctz((uint32_t)_buckets->Length())));
    }
    int32_t Find(K key, int32_t hash)
    {
        if (_count == 0)
            return -1;
        // Equals may run managed code: the arrays are read afresh each step.
        for (int32_t i = _buckets->Items()[Bucket(hash)]; i >= 0; i = _next->Items()[i])
            if (_hashes->Items()[i] == hash && Same(_keys->Items()[i], key))
                return i;
        return -1;
    }
    void Append(K key, V value, int32_t hash)
    {
        const int32_t capacity = _keys->Length();
        if (_used == capacity)
        {
            // Close up when at least half the slots were removed, else grow.
            if (_count <= capacity / 2 && capacity > 0)
                Rebuild(capacity);
            else
                Rebuild(capacity == 0 ? 4 : capacity * 2);
        }
        const int32_t i = _used++;
        _keys->Items()[i] = key;
        _values->Items()[i] = value;
        _hashes->Items()[i] = hash;
        int32_t& head = _buckets->Items()[Bucket(hash)];
        _next->Items()[i] = head;
        head = i;
        ++_count;
        ++_version;
    }
    void CloseUp()
    {
        if (_used != _count)
            Rebuild(_keys->Length());
    }
    // Moves the live entries, in order, to the front of `capacity` slots
    // and files them again.
    void Rebuild(int32_t capacity)
    {
        auto* keys = _keys.Get();
        auto* values = _values.Get();
        auto* hashes = _hashes.Get();
        if (capacity != keys->Length())
        {
            keys = nabrix::ArrayOf<K>::New(capacity);
            values = nabrix::ArrayOf<V>::New(capacity);
            hashes = nabrix::ArrayOf<int32_t>::New(capacity);
            _next = nabrix::ArrayOf<int32_t>::New(capacity);
            _buckets = nabrix::ArrayOf<int32_t>::New(capacity);
        }
        int32_t live = 0;
        for (int32_t i = 0; i < _used; ++i)
        {
            if (_hashes->Items()[i] < 0)
                continue;
            keys->Items()[live] = _keys->Items()[i];
            values->Items()[live] = _values->Items()[i];
            hashes->Items()[live] = _hashes->Items()[i];
            ++live;
        }
        for (int32_t i = live; i < _used && keys == _keys.Get(); ++i)
        {
            keys->Items()[i] = K{};
            values->Items()[i] = V{};
            hashes->Items()[i] = -1;
        }
        _keys = keys;
        _values = values;
        _hashes = hashes;
        _used = live;
        int32_t* buckets = _buckets->Items();
        int32_t* next = _next->Items();
        for (int32_t b = 0; b < capacity; ++b)
            buckets[b] = -1;
        for (int32_t i = 0; i < live; ++i)
        {
            int32_t& head = buckets[Bucket(hashes->Items()[i])];
            next[i] = head;
            head = i;
        }
    }

    static void Describe(nabrix::Class* k)
    {
        nabrix::ClassBuilder<Dictionary> b(k);
        b.Flags(nabrix::kTypeAttrSerializable);
        b.template Field<&Dictionary::_keys>("_keys", nabrix::kFieldAttrPrivate);
        b.template Field<&Dictionary::_values>("_values", nabrix::kFieldAttrPrivate);
        b.template Field<&Dictionary::_hashes>("_hashes", nabrix::kFieldAttrPrivate);
        b.template Field<&Dictionary::_next>("_next", nabrix::kFieldAttrPrivate);
        b.template Field<&Dictionary::_buckets>("_buckets", nabrix::kFieldAttrPrivate);
        b.template Field<&Dictionary::_count>("_count", nabrix::kFieldAttrPrivate);
        b.template Field<&Dictionary::_version>("_version", nabrix::kFieldAttrPrivate);
        b.template Field<&Dictionary::_used>("_used", nabrix::kFieldAttrPrivate);
        b.template Constructor<&Dictionary::Ctor>();
        b.template Method<&Dictionary::get_Count>("get_Count");
        b.template Method<&Dictionary::Add>("Add");
        b.template Method<&Dictionary::set_Item>("set_Item");
        b.template Method<&Dictionary::get_Item>("get_Item");
        b.template Method<&Dictionary::ContainsKey>("ContainsKey");
        b.template Method<&Dictionary::TryGetValue>("TryGetValue");
        b.template Method<&Dictionary::Remove>("Remove");
    }
    static void Arguments(std::vector<nabrix::Type*>& out)
    {
        out.push_back(nabrix::TypeOf<K>());
        out.push_back(nabrix::TypeOf<V>());
    }
    static inline nabrix::ClassSlot s_Slot{};
};

template <class K, class V> nabrix::Class* Dictionary<K, V>::StaticClass()
{
    static constexpr nabrix::ClassDescriptor descriptor = {"mscorlib",
                                                           "System.Collections.Generic",
                                                           "Dictionary`2",
                                                           nabrix::ClassKind::kReference,
                                                           (int32_t)sizeof(Dictionary),
                                                           (int32_t)alignof(Dictionary),
                                                           &nabrix::ObjectClass,
                                                           &Dictionary::Describe,
                                                           &nabrix::DictionaryDefinitionClass,
                                                           &Dictionary::Arguments};
    return nabrix::EnsureClass(s_Slot, descriptor);
}
} // namespace System::Collections::Generic

namespace System::Collections
{
// Keys and values of any class; null keys are refused.
struct Hashtable : Object
{
    NABRIX_CLASS_BODY(Hashtable);
    nabrix::Ref<Generic::Dictionary<Object*, Object*>> _entries;

    void Ctor();
    int32_t get_Count();
    void Add(Object* key, Object* value);
    void set_Item(Object* key, Object* value);
    // Null for a missing key.
    Object* get_Item(Object* key);
    bool ContainsKey(Object* key);
    void Remove(Object* key);
};
} // namespace System::Collections
