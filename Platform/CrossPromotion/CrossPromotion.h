#pragma once
// The cross-promotion SDK's stand-in: its initialisation with the
// publisher's token and secret, the app-open request and content requests
// for a placement (the page of more games). Nothing is fetched here; each
// call is kept in the services recorder (service "CrossPromotion") without
// the token or the secret. Until it is initialised with both, the SDK is
// idle: app-open and content requests are refused and not recorded.
// Main thread only.
#include <string>

namespace CrossPromotion
{
// Recorded as ("Init", [push project number]); false (nothing recorded)
// when the token or the secret is empty.
bool Init(const std::string& token, const std::string& secret, const std::string& pushProjectNumber);
bool IsInitialised();
// Recorded as ("AppOpen").
bool AppOpen();
// Recorded as ("ContentRequest", [placement, "show" or "hold", "animated" or
// "still", dimensions or "none"]).
bool ContentRequest(const std::string& placement, bool showsImmediately, bool animated,
                    const std::string& dimensions = "");
// Back to idle (a new run in one process).
void Reset();
} // namespace CrossPromotion
