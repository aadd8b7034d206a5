// Coroutines that yield a download wait on it through here.
#include "Runtime/Loading/Downloads/WWW.h"
#include "Runtime/Loading/LoadingRegistration.h"
#include "Runtime/Scripting/Coroutine.h"

namespace
{
void CallWhenDownloadDone(void* download, WWW::DoneCallback done, Object* behaviour, void* userData,
                          WWW::CleanupCallback cleanup)
{
    static_cast<WWW*>(download)->CallWhenDone(done, behaviour, userData, cleanup);
}
} // namespace

void InstallCoroutineDownloadWaits()
{
    CoroutineDownloadWaits waits;
    waits.callWhenDone = &CallWhenDownloadDone;
    waits.cancelWaits = &CancelCallWhenDone;
    SetCoroutineDownloadWaits(waits);
}
