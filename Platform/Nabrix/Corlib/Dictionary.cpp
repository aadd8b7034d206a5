/*
 * Holds the parts of the dictionary that do not depend on the key and value types: the class of
 * the open definition, the raising helpers, and hashing and equality through the keys' own virtual
 * methods. Hashtable is a thin wrapper that forwards each call to a Dictionary of objects.
 */
#include "Platform/Nabrix/Corlib/Dictionary.h"

namespace
{
// Stands for the open definition Dictionary`2 (no type arguments).
struct DictionaryDefinition : System::Object
{
    NABRIX_CLASS_BODY(DictionaryDefinition);
};
} // namespace

NABRIX_DEFINE_CLASS(DictionaryDefinition, System::Object, "mscorlib", "System.Collections.Generic",
                    "Dictionary`2")
{
    b.Flags(nabrix::kTypeAttrSerializable);
    b.Get()->genericDefinition = true;
}

namespace nabrix
{
Class* DictionaryDefinitionClass()
{
    return DictionaryDefinition::StaticClass();
}

void RaiseDuplicateKey()
{
    RaiseNamed("System", "ArgumentException", "An item with the same key has already been added.");
}

void RaiseKeyNotFound()
{
    RaiseNamed("System.Collections.Generic", "KeyNotFoundException",
               "The given key was not present in the dictionary.");
}

bool KeysEqual(Object* a, Object* b)
{
    // Identity is tried first, which saves the virtual call and makes two nulls equal. Otherwise
    // the first argument's Equals decides; the dictionary passes its stored key there.
    return a == b || (a != nullptr && CallVirtual<&Object::Equals>(a, b));
}

int32_t KeyHash(Object* key)
{
    // The key must not be null; the dictionary raises ArgumentNullException before it gets here.
    return CallVirtual<&Object::GetHashCode>(key);
}
} // namespace nabrix

using System::Collections::Hashtable;

NABRIX_DEFINE_CLASS(Hashtable, System::Object, "mscorlib", "System.Collections", "Hashtable")
{
    b.Flags(nabrix::kTypeAttrSerializable);
    b.Field<&Hashtable::_entries>("_entries", nabrix::kFieldAttrPrivate);
    b.Constructor<&Hashtable::Ctor>();
    b.Method<&Hashtable::get_Count>("get_Count");
    b.Method<&Hashtable::Add>("Add");
    b.Method<&Hashtable::set_Item>("set_Item");
    b.Method<&Hashtable::get_Item>("get_Item");
    b.Method<&Hashtable::ContainsKey>("ContainsKey");
    b.Method<&Hashtable::Remove>("Remove");
}

void Hashtable::Ctor()
{
    // The other members use _entries without a check, so this must run before them.
    _entries = nabrix::New<System::Collections::Generic::Dictionary<Object*, Object*>>();
}

int32_t Hashtable::get_Count()
{
    return _entries->get_Count();
}

void Hashtable::Add(Object* key, Object* value)
{
    _entries->Add(key, value);
}

void Hashtable::set_Item(Object* key, Object* value)
{
    _entries->set_Item(key, value);
}

System::Object* Hashtable::get_Item(Object* key)
{
    Object* value = nullptr;
    // TryGetValue rather than get_Item, since a missing key must give null and not
    // KeyNotFoundException.
    _entries->TryGetValue(key, value);
    return value;
}

bool Hashtable::ContainsKey(Object* key)
{
    return _entries->ContainsKey(key);
}

void Hashtable::Remove(Object* key)
{
    _entries->Remove(key);
}
