// The shell's way to open a URL for the engine (Application.OpenURL): the
// system opens it.
#include "Runtime/Platform/AppShellInterface.h"
#include "Runtime/Platform/iOS/WebViewPage.h"

void AppShellOpenURL(const char* url)
{
    OpenURLInSystem(url);
}
