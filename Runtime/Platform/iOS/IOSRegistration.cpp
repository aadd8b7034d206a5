#include "Runtime/Platform/iOS/IOSRegistration.h"

#include "Runtime/Platform/iOS/iPhoneWWW.h"

void RegisterIOSPlatform(PlayerServices&)
{
    InstallIPhoneWWWRequests();
}
