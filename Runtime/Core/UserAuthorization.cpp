/*
 * Grants or drops a requested permission in one process-wide record, then finishes the operation
 * waiting for the answer.
 */
#include "Runtime/Core/UserAuthorization.h"

void UserAuthorizationRecord::Reply(bool grantedByUser)
{
    if (grantedByUser)
        granted |= requested;
    requested = 0;
    if (PendingUserAuthorizationOperation* operation = pending)
    {
        // Detached before Complete runs, so a new operation set from there is kept.
        pending = nullptr;
        operation->Complete();
        operation->Release();
    }
}

UserAuthorizationRecord& GetUserAuthorization()
{
    static UserAuthorizationRecord record;
    return record;
}
