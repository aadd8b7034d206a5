#include "Runtime/Loading/PreloadData.h"

#include "Runtime/Serialization/TransferFunctions.h"

template <class TransferFunction> void PreloadData::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TRANSFER(m_Assets);
}
VELMO_IMPLEMENT_OBJECT_SERIALIZE(PreloadData)
