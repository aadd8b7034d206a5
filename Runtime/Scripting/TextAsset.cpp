/*
 * Stores a text asset's bytes and serializes them after the base class's data. Setting the text
 * goes through two virtual methods, SetScriptText and then StoreScriptText, so a subclass can step
 * in at either.
 */
#include "Runtime/Scripting/TextAsset.h"

#include "Runtime/Objects/EngineClassList.h"
#include "Runtime/Serialization/TransferFunctions.h"

TextAsset::TextAsset(MemoryLabel memoryLabel, ObjectCreationMode mode) : NamedObject(memoryLabel, mode) {}

TextAsset::~TextAsset() = default;

bool TextAsset::StoreScriptText(const std::string& text, bool flag)
{
    (void)flag;
    m_Script = text;
    return true;
}

void TextAsset::SetScriptText(const std::string& text)
{
    StoreScriptText(text, false);
}

const std::string& TextAsset::GetScriptClassName() const
{
    // Static because the method returns a reference, which must outlive the call.
    static const std::string empty;
    return empty;
}

template <class TransferFunction> void TextAsset::Transfer(TransferFunction& transfer)
{
    // Base data, content, then path: the order defines the serialized layout.
    Super::Transfer(transfer);
    // Strings carry their own alignment point after the bytes.
    transfer.Transfer(m_Script, "m_Script");
    transfer.Transfer(m_PathName, "m_PathName");
}

VELMO_IMPLEMENT_OBJECT_SERIALIZE(TextAsset)

VELMO_CLASS_PREREGISTRATION(TextAsset, TextAsset::PreRegister())
