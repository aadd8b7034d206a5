#include "Tests/Runtime/Serialization/TransferTestClasses.h"

#include "Runtime/Serialization/TransferFunctions.h"

template <class TransferFunction> void TransferTestObject::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(3);
    TRANSFER(m_Flag);
    TRANSFER(m_Byte);
    transfer.Align();
    TRANSFER(m_Short);
    transfer.Align();
    TRANSFER(m_Int);
    TRANSFER(m_Float);
    TRANSFER(m_Double);
    TRANSFER(m_Long);
    TRANSFER(m_Name);
    TRANSFER(m_Bytes);
    TRANSFER(m_Ints);
    TRANSFER(m_Strings);
    TRANSFER(m_Inners);
    TRANSFER(m_Pair);
    TRANSFER(m_Inner);
    transfer.TransferPPtr(m_Target, "m_Target", "PPtr<EditorExtension>", kStrongReference);
    int32_t blobSize = (int32_t)m_Blob.size();
    transfer.TransferBlobSize(&blobSize, "m_Blob");
    if (transfer.IsReading())
        m_Blob.resize((size_t)blobSize);
    transfer.TransferBlobData(blobSize, m_Blob.data());
}
VELMO_IMPLEMENT_OBJECT_SERIALIZE(TransferTestObject)

template <class TransferFunction> void GoldenObject::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TRANSFER(m_Flag);
    transfer.Align();
    TRANSFER(m_Name);
    TRANSFER(m_Value);
    TRANSFER(m_Bytes);
    transfer.TransferPPtr(m_Ref, "m_Ref", "PPtr<Object>");
    int32_t blobSize = (int32_t)m_Blob.size();
    transfer.TransferBlobSize(&blobSize, "m_Blob");
    if (transfer.IsReading())
        m_Blob.resize((size_t)blobSize);
    transfer.TransferBlobData(blobSize, m_Blob.data());
}
VELMO_IMPLEMENT_OBJECT_SERIALIZE(GoldenObject)

template <class TransferFunction> void EmptyTransferObject::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}
VELMO_IMPLEMENT_OBJECT_SERIALIZE(EmptyTransferObject)

void SetUpRegistryForTransferTests()
{
    Object::CleanupAllClasses();
    Object::StaticInitialize();
    Object::PreRegister();
    EditorExtension::PreRegister();
    TransferTestObject::PreRegister();
    GoldenObject::PreRegister();
    EmptyTransferObject::PreRegister();
    Object::RegisterAllClasses();
}
