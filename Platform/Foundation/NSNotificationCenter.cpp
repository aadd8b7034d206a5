#include "Platform/Foundation/NSNotificationCenter.h"

#include <algorithm>

NSNotificationCenter& NSNotificationCenter::defaultCenter()
{
    static NSNotificationCenter center;
    return center;
}

void NSNotificationCenter::addObserver(const void* observer, Handler handler, const std::string& name,
                                       const void* object)
{
    m_Entries.push_back(Entry{observer, std::move(handler), name, object, m_NextSerial++});
}

void NSNotificationCenter::removeObserver(const void* observer)
{
    std::erase_if(m_Entries, [&](const Entry& e) { return e.observer == observer; });
}

void NSNotificationCenter::removeObserver(const void* observer, const std::string& name, const void* object)
{
    std::erase_if(m_Entries,
                  [&](const Entry& e)
                  {
                      return e.observer == observer && (name.empty() || e.name == name) &&
                             (object == nullptr || e.object == object);
                  });
}

void NSNotificationCenter::postNotificationName(const std::string& name, const void* object,
                                                const void* userInfo)
{
    NSNotification note{name, object, userInfo};
    // Observers may subscribe or unsubscribe while being called: walk a
    // snapshot of serials and skip the ones removed meanwhile.
    std::vector<unsigned> serials;
    for (const Entry& e : m_Entries)
        if ((e.name.empty() || e.name == name) && (e.object == nullptr || e.object == object))
            serials.push_back(e.serial);
    for (unsigned serial : serials)
    {
        auto it = std::find_if(m_Entries.begin(), m_Entries.end(),
                               [&](const Entry& e) { return e.serial == serial; });
        if (it == m_Entries.end())
            continue;
        Handler handler = it->handler;
        handler(note);
    }
}
