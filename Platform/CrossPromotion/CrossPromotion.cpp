#include "Platform/CrossPromotion/CrossPromotion.h"

#include "Platform/Services/ServicesRecorder.h"

namespace CrossPromotion
{
namespace
{
const char kService[] = "CrossPromotion";
bool g_Initialised = false;
} // namespace

bool Init(const std::string& token, const std::string& secret, const std::string& pushProjectNumber)
{
    if (token.empty() || secret.empty())
        return false;
    // The token and secret are the publisher's credentials: never recorded.
    ServicesRecorder::AddSecret(token);
    ServicesRecorder::AddSecret(secret);
    ServicesRecorder::Record(kService, "Init", {pushProjectNumber});
    g_Initialised = true;
    return true;
}

bool IsInitialised()
{
    return g_Initialised;
}

bool AppOpen()
{
    if (!g_Initialised)
        return false;
    ServicesRecorder::Record(kService, "AppOpen");
    return true;
}

bool ContentRequest(const std::string& placement, bool showsImmediately, bool animated,
                    const std::string& dimensions)
{
    if (!g_Initialised)
        return false;
    ServicesRecorder::Record(kService, "ContentRequest",
                             {placement, showsImmediately ? "show" : "hold", animated ? "animated" : "still",
                              dimensions.empty() ? "none" : dimensions});
    return true;
}

void Reset()
{
    g_Initialised = false;
}
} // namespace CrossPromotion
