/*
 * Registers the fields of InternalDrawTextureArguments as a value type for the Nabrix runtime,
 * with no methods.
 */
#include "Managed/VelmoEngine/InternalDrawTextureArguments.h"

#include "Managed/VelmoEngine/Material.h"

using VelmoEngine::InternalDrawTextureArguments;

NABRIX_DEFINE_VALUETYPE(InternalDrawTextureArguments, "VelmoEngine", "VelmoEngine",
                        "InternalDrawTextureArguments")
{
    using A = InternalDrawTextureArguments;
    // The fields follow the order of the struct in the header; keep the two lists in step when
    // adding or moving one.
    b.Field<&A::screenRect>("screenRect");
    b.Field<&A::texture>("texture");
    b.Field<&A::sourceRect>("sourceRect");
    b.Field<&A::leftBorder>("leftBorder");
    b.Field<&A::rightBorder>("rightBorder");
    b.Field<&A::topBorder>("topBorder");
    b.Field<&A::bottomBorder>("bottomBorder");
    b.Field<&A::color>("color");
    b.Field<&A::mat>("mat");
}
