#pragma once
// System.Collections.Generic.Dictionary`2 and System.Collections.Hashtable,
// as far as managed code uses them. Entries are kept in insertion order
// (the order .NET enumerates a dictionary that never had a removal) and
// keys are compared with Equals; native code walks Keys()/Values().
#include "Platform/Nabrix/Corlib/Corlib.h"

#include <cstring>

namespace nabrix
{
Class* DictionaryDefinitionClass(); // the open generic definition "Dictionary`2"
[[noreturn]] void RaiseDuplicateKey();
[[noreturn]] void RaiseKeyNotFound();
bool KeysEqual(Object* a, Object* b);
} // namespace nabrix

namespace System::Collections::Generic
{
template <class K, class V> struct Dictionary : Object
{
    nabrix::Ref<nabrix::ArrayOf<K>> _keys;
    nabrix::Ref<nabrix::ArrayOf<V>> _values;
    int32_t _count;
    int32_t _version;

    static nabrix::Class* StaticClass();

    void Ctor()
    {
        _keys = nabrix::ArrayOf<K>::New(0);
        _values = nabrix::ArrayOf<V>::New(0);
    }
    int32_t get_Count() { return _count; }
    K* Keys() { return _keys->Items(); }
    V* Values() { return _values->Items(); }

    void Add(K key, V value)
    {
        if (Find(key) >= 0)
            nabrix::RaiseDuplicateKey();
        Append(key, value);
    }
    void set_Item(K key, V value)
    {
        const int32_t i = Find(key);
        if (i >= 0)
            _values->Items()[i] = value;
        else
            Append(key, value);
        ++_version;
    }
    V get_Item(K key)
    {
        const int32_t i = Find(key);
        if (i < 0)
            nabrix::RaiseKeyNotFound();
        return _values->Items()[i];
    }
    bool ContainsKey(K key) { return Find(key) >= 0; }
    bool TryGetValue(K key, V& value)
    {
        const int32_t i = Find(key);
        value = i >= 0 ? _values->Items()[i] : V{};
        return i >= 0;
    }
    bool Remove(K key)
    {
        const int32_t i = Find(key);
        if (i < 0)
            return false;
        K* keys = _keys->Items();
        V* values = _values->Items();
        memmove(static_cast<void*>(keys + i), keys + i + 1, sizeof(K) * (size_t)(_count - i - 1));
        memmove(static_cast<void*>(values + i), values + i + 1, sizeof(V) * (size_t)(_count - i - 1));
        --_count;
        keys[_count] = K{};
        values[_count] = V{};
        ++_version;
        return true;
    }

private:
    int32_t Find(K key)
    {
        if constexpr (nabrix::kIsManagedReference<K>)
            if (key == nullptr)
                nabrix::RaiseNamed("System", "ArgumentNullException", "key");
        K* keys = _keys->Items();
        for (int32_t i = 0; i < _count; ++i)
        {
            if constexpr (nabrix::kIsManagedReference<K>)
            {
                if (nabrix::KeysEqual((Object*)keys[i], (Object*)key))
                    return i;
            }
            else if (keys[i] == key)
                return i;
        }
        return -1;
    }
    void Append(K key, V value)
    {
        if (_count == _keys->Length())
        {
            const int32_t capacity = _count == 0 ? 4 : _count * 2;
            auto* keys = nabrix::ArrayOf<K>::New(capacity);
            auto* values = nabrix::ArrayOf<V>::New(capacity);
            if (_count)
            {
                memcpy(static_cast<void*>(keys->Items()), _keys->Items(), sizeof(K) * (size_t)_count);
                memcpy(static_cast<void*>(values->Items()), _values->Items(), sizeof(V) * (size_t)_count);
            }
            _keys = keys;
            _values = values;
        }
        _keys->Items()[_count] = key;
        _values->Items()[_count] = value;
        ++_count;
        ++_version;
    }

    static void Describe(nabrix::Class* k)
    {
        nabrix::ClassBuilder<Dictionary> b(k);
        b.Flags(nabrix::kTypeAttrSerializable);
        b.template Field<&Dictionary::_keys>("_keys", nabrix::kFieldAttrPrivate);
        b.template Field<&Dictionary::_values>("_values", nabrix::kFieldAttrPrivate);
        b.template Field<&Dictionary::_count>("_count", nabrix::kFieldAttrPrivate);
        b.template Field<&Dictionary::_version>("_version", nabrix::kFieldAttrPrivate);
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
