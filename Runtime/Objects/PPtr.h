#pragma once
// Persistent references between engine objects.
//
// PPtr<T> holds the target's instance identifier, never a raw pointer: it
// survives the target being unloaded and read again, it may name an object
// that is not loaded yet (dereferencing reads it from its file through the
// persistent manager), and it is written to files as (m_FileID, m_PathID).
//
// LazyObjectPtr is the one-word variant for hot links (a game object's
// components, a component's game object): 0 for null, (identifier | 1) while
// unresolved, else the pointer to the live object.
//
// Dereferencing checks the target's class: a reference whose identifier names
// an object of an unrelated class yields null, never a wrong-type pointer.
// Main thread only (other threads use InstanceIDToObjectThreadSafe).
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Serialization/SerializeTraits.h"

#include <cstdint>
#include <string>

// The object when its class is T or derives from it, else null.
template <class T> inline T* ObjectCast(Object* object)
{
    if (object == nullptr || !object->IsDerivedFrom(T::kClassID))
        return nullptr;
    return static_cast<T*>(object);
}

// "PPtr<" + the class name + ">", built once per class.
template <class T> const char* PPtrTypeString()
{
    static const std::string typeString = []
    {
        const char* name = T::GetClassStringStatic();
        std::string text;
        text.reserve(std::char_traits<char>::length(name) + 6);
        text.append("PPtr<").append(name).push_back('>');
        return text;
    }();
    return typeString.c_str();
}

// Whether a transfer stores the identifiers it hands back into the
// references it visits: reading does; remapping does when it writes back.
template <class TransferFunction> bool TransferStoresReferences(const TransferFunction& transfer)
{
    if constexpr (TransferFunction::IsReading())
        return true;
    else if constexpr (requires { transfer.WritesBack(); })
        return transfer.WritesBack();
    else
        return false;
}

template <class T> class PPtr
{
public:
    PPtr() = default;
    PPtr(const T* object) : m_InstanceID(object != nullptr ? object->GetInstanceID() : 0) {}
    static PPtr FromInstanceID(InstanceID instanceID)
    {
        PPtr pointer;
        pointer.m_InstanceID = instanceID;
        return pointer;
    }

    InstanceID GetInstanceID() const { return m_InstanceID; }
    void SetInstanceID(InstanceID instanceID) { m_InstanceID = instanceID; }
    InstanceID& GetInstanceIDRef() { return m_InstanceID; }

    // The live target: from the instance-identifier map, else read from its
    // file (positive identifiers); null for 0, for a missing object and for
    // an object whose class is not T (or derived from it).
    T* Dereference() const { return ObjectCast<T>(InstanceIDToObject(m_InstanceID)); }
    operator T*() const { return Dereference(); }
    T* operator->() const { return Dereference(); }
    T& operator*() const { return *Dereference(); }

    bool IsNull() const { return Dereference() == nullptr; }
    bool operator==(const PPtr& other) const { return m_InstanceID == other.m_InstanceID; }
    bool operator!=(const PPtr& other) const { return m_InstanceID != other.m_InstanceID; }
    bool operator<(const PPtr& other) const { return m_InstanceID < other.m_InstanceID; }

    static const char* GetTypeString() { return PPtrTypeString<T>(); }

private:
    InstanceID m_InstanceID = 0;
};

class LazyObjectPtr
{
public:
    LazyObjectPtr() = default;

    // A resolved link to the object (null clears).
    void SetObject(Object* object) { m_Word = reinterpret_cast<uintptr_t>(object); }
    // An unresolved link, resolved on first use (0 clears).
    void SetInstanceID(InstanceID instanceID)
    {
        m_Word = instanceID == 0 ? 0 : ((uintptr_t)(uint32_t)instanceID | 1u);
    }
    InstanceID GetInstanceID() const
    {
        if (m_Word == 0 || (m_Word & 1u) != 0)
            return (InstanceID)(uint32_t)(m_Word & ~(uintptr_t)1);
        return reinterpret_cast<const Object*>(m_Word)->GetInstanceID();
    }
    bool IsResolved() const { return (m_Word & 1u) == 0; }
    uintptr_t GetWord() const { return m_Word; }

    // Resolves an unresolved link once (an identifier that resolves to no
    // object leaves the link null for good); null also when the object's
    // class is not T (or derived from it). Such a link stays an identifier:
    // the holders of a link keep it true when its target of the right class
    // is deleted, but nothing watches an object of another class, and a
    // pointer kept to it would dangle once it goes.
    template <class T> T* Resolve() const
    {
        if ((m_Word & 1u) != 0)
        {
            Object* object = InstanceIDToObject(GetInstanceID());
            T* typed = ObjectCast<T>(object);
            if (object == nullptr || typed != nullptr)
                m_Word = reinterpret_cast<uintptr_t>(object);
            return typed;
        }
        return ObjectCast<T>(reinterpret_cast<Object*>(m_Word));
    }
    Object* Resolve() const { return Resolve<Object>(); }

    bool operator==(const LazyObjectPtr& other) const { return GetInstanceID() == other.GetInstanceID(); }
    bool operator!=(const LazyObjectPtr& other) const { return !(*this == other); }

    // Transfers the link as a reference field of the given type
    // ("PPtr<Transform>"); reading and remapping leave it unresolved.
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer, const char* name, const char* typeName, uint32_t metaFlags = 0)
    {
        InstanceID instanceID = GetInstanceID();
        transfer.TransferPPtr(instanceID, name, typeName, metaFlags);
        if (TransferStoresReferences(transfer))
            SetInstanceID(instanceID);
    }

private:
    mutable uintptr_t m_Word = 0;
};

// A growable array of links (LabeledArray or std::vector of LazyObjectPtr),
// serialized as a "vector" of references of typeName.
template <class TransferFunction, class Array>
void TransferLazyPtrArray(TransferFunction& transfer, Array& array, const char* name, const char* typeName,
                          uint32_t metaFlags = 0)
{
    if constexpr (TransferFunction::IsBuildingTypeTree())
    {
        int32_t count = 0;
        InstanceID element = 0;
        transfer.BeginField(name, "vector", &array, metaFlags);
        transfer.BeginArray("Array", "Array", &count, kNoTransferFlags);
        transfer.TransferPPtr(element, "data", typeName, kNoTransferFlags);
        transfer.EndArray();
        transfer.EndField();
    }
    else if constexpr (TransferFunction::IsReading())
    {
        int32_t count = 0;
        transfer.TransferBasicData(count);
        // Each reference takes 8 bytes of the stream.
        if (!transfer.GetCachedReader().CheckCount(count, 8))
            count = 0;
        if constexpr (requires { array.resize((size_t)count); })
            array.resize((size_t)count);
        else
            array.Resize((size_t)count, LazyObjectPtr(), false);
        if (array.size() != (size_t)count)
            return;
        for (size_t i = 0; i < (size_t)count; i++)
            array[i].Transfer(transfer, "data", typeName);
    }
    else if constexpr (TransferFunction::IsWriting())
    {
        int32_t count = (int32_t)array.size();
        transfer.TransferBasicData(count);
        for (size_t i = 0; i < array.size(); i++)
            array[i].Transfer(transfer, "data", typeName);
    }
    else
    {
        // Remapping: the array's flags are in force for every element.
        transfer.PushMetaFlags(metaFlags);
        for (size_t i = 0; i < array.size(); i++)
            array[i].Transfer(transfer, "data", typeName);
        transfer.PopMetaFlags();
    }
}

// PPtr<T> fields: TRANSFER(m_Target) writes a node "PPtr<T>" holding
// m_FileID and m_PathID.
template <class T> struct SerializeTraits<PPtr<T>>
{
    static const char* GetTypeString() { return PPtrTypeString<T>(); }
    static constexpr size_t kMinStreamSize = 8;
    static constexpr bool kIsBasicType = false;
    template <class TransferFunction> static void Transfer(PPtr<T>& data, TransferFunction& transfer)
    {
        if constexpr (TransferFunction::IsBuildingTypeTree())
        {
            int32_t fileID = 0;
            int32_t pathID = 0;
            transfer.Transfer(fileID, "m_FileID", kHiddenField);
            transfer.Transfer(pathID, "m_PathID", kHiddenField);
        }
        else
        {
            // The field's node and flags are already in place.
            transfer.TransferPPtr(data.GetInstanceIDRef(), "", GetTypeString(), kNoTransferFlags);
        }
    }
};
