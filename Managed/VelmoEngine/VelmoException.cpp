#include "Managed/VelmoEngine/VelmoException.h"

using VelmoEngine::VelmoException;

NABRIX_DEFINE_CLASS(VelmoException, System::Exception, "VelmoEngine", "VelmoEngine", "VelmoException")
{
    b.Flags(nabrix::kTypeAttrSerializable);
    b.Constant<int32_t>("Result", VelmoException::Result, nabrix::kFieldAttrPrivate);
    b.Field<&VelmoException::velmoStackTrace>("velmoStackTrace", nabrix::kFieldAttrPrivate);
    b.Constructor<static_cast<void (VelmoException::*)()>(&VelmoException::Ctor)>();
    b.Constructor<static_cast<void (VelmoException::*)(System::String*)>(&VelmoException::Ctor)>();
    b.Constructor<static_cast<void (VelmoException::*)(System::String*, System::Exception*)>(
        &VelmoException::Ctor)>();
}

void VelmoException::Ctor()
{
    System::Exception::Ctor(nabrix::StringNewUtf8("A Velmo Runtime error occurred!"));
    set_HResult(Result);
}

void VelmoException::Ctor(System::String* message)
{
    System::Exception::Ctor(message);
    set_HResult(Result);
}

void VelmoException::Ctor(System::String* message, System::Exception* innerException)
{
    System::Exception::Ctor(message, innerException);
    set_HResult(Result);
}
