#pragma once
// NamedObject: the base of every asset, an object that carries a name. The
// name is the first field of every asset's serialized form.
#include "Runtime/Core/InternedName.h"
#include "Runtime/Objects/EditorExtension.h"
#include "Runtime/Serialization/TransferFlags.h"

#include <string>

class NamedObject : public EditorExtension
{
    VELMO_DECLARE_ABSTRACT_OBJECT(NamedObject, 130, EditorExtension)
    VELMO_DECLARE_OBJECT_SERIALIZE()
public:
    NamedObject(MemoryLabel label, ObjectCreationMode mode);
    ~NamedObject() override;

    // Never null; "" when unnamed.
    const char* GetName() const override { return m_Name.c_str(); }
    // Setting the current text again changes nothing (no allocation).
    void SetName(const char* name) override;
    const InternedName& GetNameStorage() const { return m_Name; }

protected:
    InternedName m_Name;
};

// Every asset class transfers this part first: the name is the first field of
// an asset's serialized form.
template <class TransferFunction> void NamedObject::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    if constexpr (requires { TransferFunction::IsRemapPPtrTransfer(); })
    {
        // A name holds no references.
    }
    else if constexpr (TransferFunction::IsReading())
    {
        std::string name;
        transfer.Transfer(name, "m_Name", kHiddenField);
        m_Name.AssignText(name.c_str(), GetMemoryLabel(this));
    }
    else
    {
        std::string name(m_Name.c_str());
        transfer.Transfer(name, "m_Name", kHiddenField);
    }
}
