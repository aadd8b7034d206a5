/*
 * SignIn here only records the request; isLoggedIn starts out false.
 */
#include "Game/Online/ZNGameCenter.h"
#include "Platform/Services/ServiceRecorder.h"

bool ZN::ZNGameCenter::isLoggedIn = false;

void ZN::ZNGameCenter::SignIn()
{
    ServiceRecorder::Record("GameCenter", "SignIn");
}
