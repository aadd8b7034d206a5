#pragma once
// The ad stand-ins answer their delegates on a later turn of the main run
// loop, as the real service would; an ad destroyed before that turn tells
// nobody.

#include "Platform/Foundation/NSRunLoop.h"

#include <memory>

template <class Ad>
void PerformOnALaterTurnWhileAlive(Ad* ad, const std::shared_ptr<bool>& alive, void (Ad::*step)())
{
    NSRunLoop::mainRunLoop()->performAfterDelay(
        [ad, alive, step]
        {
            if (*alive)
                (ad->*step)();
        },
        0);
}
