#pragma once
// The default notification centre: observers subscribe to a name (and
// optionally one sender); posting calls them synchronously, in the order they
// subscribed. The centre does not own observers: they unsubscribe themselves.
#include <functional>
#include <string>
#include <vector>

struct NSNotification
{
    std::string name;
    const void* object = nullptr;
    // What the poster attaches; its type is part of each notification's contract.
    const void* userInfo = nullptr;
};

class NSNotificationCenter
{
public:
    using Handler = std::function<void(const NSNotification&)>;

    static NSNotificationCenter& defaultCenter();

    // An empty name observes every name; a null object observes every sender.
    void addObserver(const void* observer, Handler handler, const std::string& name, const void* object);
    void removeObserver(const void* observer);
    void removeObserver(const void* observer, const std::string& name, const void* object);
    void postNotificationName(const std::string& name, const void* object, const void* userInfo = nullptr);

    size_t observerCount() const { return m_Entries.size(); }

private:
    struct Entry
    {
        const void* observer;
        Handler handler;
        std::string name;
        const void* object;
        unsigned serial;
    };
    std::vector<Entry> m_Entries;
    unsigned m_NextSerial = 0;
};
