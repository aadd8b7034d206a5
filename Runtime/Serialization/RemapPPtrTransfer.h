#pragma once
// The transfer kind that visits only persistent references: every reference
// an object holds is handed, with the meta flags in force at its field, to a
// functor that answers an identifier; with write back on, that identifier is
// stored into the field. Cloning maps references to the clones with it, the
// asset collector inspects references, and the identifier collector gathers
// everything an object reaches through strong references.
#include "Runtime/Core/LabeledArray.h"
#include "Runtime/Objects/ObjectDefines.h"
#include "Runtime/Serialization/SerializeTraits.h"
#include "Runtime/Serialization/TransferFlags.h"

#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

class Object;

class GenerateIDFunctor
{
public:
    // Answers the identifier to store for a reference to instanceID;
    // metaFlags are the flags in force at the reference.
    virtual InstanceID RemapInstanceID(InstanceID instanceID, uint32_t metaFlags) = 0;
    virtual ~GenerateIDFunctor() = default;
};

class PointerRemapTransfer
{
public:
    PointerRemapTransfer(uint32_t flags, bool writeBack);
    PointerRemapTransfer(const PointerRemapTransfer&) = delete;
    PointerRemapTransfer& operator=(const PointerRemapTransfer&) = delete;

    static constexpr bool IsReading() { return false; }
    static constexpr bool IsWriting() { return false; }
    static constexpr bool IsBuildingTypeTree() { return false; }
    static constexpr bool IsRemapPPtrTransfer() { return true; }
    // Whether the functor's answers are stored into the references.
    bool WritesBack() const { return m_WriteBack; }
    uint32_t GetFlags() const { return m_Flags; }
    bool NeedsInstanceIDRemapping() const { return false; }
    void* GetUserData() const { return m_UserData; }
    void SetUserData(void* userData) { m_UserData = userData; }

    void SetGenerateIDFunctor(GenerateIDFunctor* functor) { m_Functor = functor; }
    GenerateIDFunctor* GetGenerateIDFunctor() const { return m_Functor; }

    // Pushes (flags OR the current flags) and makes them current.
    void PushMetaFlags(uint32_t flags);
    void PopMetaFlags();
    uint32_t GetMetaFlags() const { return m_CurrentMetaFlags; }

    void SetVersion(int32_t) {}
    void Align() {}

    template <class T> void Transfer(T& data, const char*, uint32_t metaFlags = kNoTransferFlags)
    {
        if (metaFlags != 0)
            PushMetaFlags(metaFlags);
        SerializeTraits<T>::Transfer(data, *this);
        if (metaFlags != 0)
            PopMetaFlags();
    }
    template <class T>
    void TransferWithTypeString(T& data, const char* name, const char*, uint32_t metaFlags = kNoTransferFlags)
    {
        Transfer(data, name, metaFlags);
    }
    // Values other than references are not touched.
    template <class T> void TransferBasicData(T&) {}
    void TransferSTLStyleArray(std::string&, uint32_t = kNoTransferFlags) {}
    // Elements are visited with meta flags 0; the container's own flags,
    // pushed by Transfer, stay in force for all of them.
    template <class T, class Allocator>
    void TransferSTLStyleArray(std::vector<T, Allocator>& data, uint32_t = kNoTransferFlags)
    {
        if constexpr (!SerializeTraits<T>::kIsBasicType)
            for (T& element : data)
                Transfer(element, "data");
    }
    void TransferBlobSize(int32_t*, const char*, uint32_t = kNoTransferFlags) {}
    void TransferBlobData(int32_t, void*) {}

    // One reference: its identifier goes to the functor; with write back the
    // answer is stored.
    void TransferPPtr(InstanceID& instanceID, const char* name, const char* typeName,
                      uint32_t metaFlags = kNoTransferFlags);

private:
    uint32_t m_Flags;
    void* m_UserData;
    GenerateIDFunctor* m_Functor;
    LabeledArray<uint32_t> m_MetaFlagStack;
    uint32_t m_CurrentMetaFlags;
    bool m_WriteBack;
};

// Replaces identifiers found in a table of (source, replacement) pairs and
// leaves all others unchanged (cloning: references among the cloned objects
// move to the clones).
class RemapFunctorTempRemapTable : public GenerateIDFunctor
{
public:
    typedef std::vector<std::pair<InstanceID, InstanceID>> Table;
    // The table must be sorted by source identifier.
    explicit RemapFunctorTempRemapTable(const Table& table) : m_Table(table) {}
    InstanceID RemapInstanceID(InstanceID instanceID, uint32_t metaFlags) override;

private:
    const Table& m_Table;
};

// Gathers every object reachable through strong references (loading objects
// from their files as needed). Identifiers that resolve to no object are not
// collected; each object is visited once, so cycles end.
class IDCollectorFunctor : public GenerateIDFunctor
{
public:
    explicit IDCollectorFunctor(std::set<InstanceID>& collected) : m_Collected(collected) {}
    InstanceID RemapInstanceID(InstanceID instanceID, uint32_t metaFlags) override;

private:
    std::set<InstanceID>& m_Collected;
    // Objects collected but not yet visited. Visiting from a work list
    // rather than by recursion keeps deep reference chains off the stack.
    std::vector<InstanceID> m_Pending;
    bool m_Visiting = false;
};

// The object itself and everything it reaches through strong references.
void CollectReachableObjects(Object* object, std::set<InstanceID>& collected);
