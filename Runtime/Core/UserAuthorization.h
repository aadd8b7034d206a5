#pragma once
// Which capture permissions (camera, microphone) scripts requested and hold.
// One process-wide record; nothing in this system raises a request, so it
// keeps its starting values (both granted, none requested) throughout a run.
// Main thread only.
#include <cstdint>

enum UserAuthorizationMode : uint32_t
{
    kUserAuthorizationWebCam = 1,
    kUserAuthorizationMicrophone = 2,
};

// An asynchronous operation waiting for the reply: completing it resumes the
// coroutine waiting on it; the record holds one reference until the reply.
class PendingUserAuthorizationOperation
{
public:
    virtual void Complete() = 0;
    virtual void Release() = 0;

protected:
    ~PendingUserAuthorizationOperation() = default;
};

struct UserAuthorizationRecord
{
    uint32_t granted = kUserAuthorizationWebCam | kUserAuthorizationMicrophone;
    uint32_t requested = 0;
    PendingUserAuthorizationOperation* pending = nullptr;

    // granted: the requested modes join the granted ones. Either way the
    // request is cleared and a pending operation completed and released.
    void Reply(bool granted);
};

UserAuthorizationRecord& GetUserAuthorization();
