#pragma once
// What the download tests share: running the main thread's side of the URL
// connections until a condition holds, and a download's body as text.
#include "Platform/Foundation/NSURLConnection.h"
#include "Runtime/Loading/Downloads/WWW.h"

#include <string>

// Delivers the connections' events until done() holds; false when nothing
// arrives for a long while (a hang guard, not a measure).
template <class Done> bool PumpUntil(Done done, void (*eachTurn)() = nullptr)
{
    for (long turn = 0; turn < 2000000; ++turn)
    {
        NSURLConnection::deliverPendingEvents();
        if (eachTurn != nullptr)
            eachTurn();
        if (done())
            return true;
        if (eachTurn == nullptr && !NSURLConnection::waitForPendingEvents(20.0))
            return done();
    }
    return false;
}

inline std::string BodyOf(WWW& download)
{
    const uint8_t* data = download.GetData();
    return data != nullptr ? std::string(reinterpret_cast<const char*>(data), download.GetSize())
                           : std::string();
}
