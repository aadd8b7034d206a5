#pragma once
// What the download tests share: running the main thread's side of the URL
// connections until a condition holds, and a download's body as text.
#include "Platform/Foundation/NSURLConnection.h"
#include "Runtime/Loading/Downloads/WWW.h"

#include <string>

// Delivers the connections' events (and runs turn() after each delivery)
// until done() holds. While transfers run it waits for their next event
// rather than spinning; false when nothing arrives for a long while (a hang
// guard, not a measure).
template <class Done, class Turn> bool PumpFramesUntil(Done done, Turn turn)
{
    for (long i = 0; i < 100000; ++i)
    {
        NSURLConnection::deliverPendingEvents();
        turn();
        if (done())
            return true;
        if (NSURLConnection::activeConnectionCount() > 0 && !NSURLConnection::waitForPendingEvents(20.0))
            return done();
    }
    return false;
}

template <class Done> bool PumpUntil(Done done)
{
    return PumpFramesUntil(done, [] {});
}

inline std::string BodyOf(WWW& download)
{
    const uint8_t* data = download.GetData();
    return data != nullptr ? std::string(reinterpret_cast<const char*>(data), download.GetSize())
                           : std::string();
}
