#include "Classes/UI/VelmoViewController.h"

#include "Runtime/Platform/iOS/EngineEntryPoints.h"

unsigned SupportedOrientationsImpl()
{
    const int requested = EngineGetRequestedOrientation();
    if (requested == 5)
    {
        unsigned mask = 0;
        if (EngineIsOrientationAllowed(1))
            mask |= 2;
        if (EngineIsOrientationAllowed(2))
            mask |= 4;
        if (EngineIsOrientationAllowed(4))
            mask |= 8;
        if (EngineIsOrientationAllowed(8))
            mask |= 16;
        return mask;
    }
    return requested >= 1 && requested <= 4 ? 1u << requested : 2u;
}

unsigned VelmoDefaultViewController::supportedInterfaceOrientations() const
{
    return SupportedOrientationsImpl();
}
