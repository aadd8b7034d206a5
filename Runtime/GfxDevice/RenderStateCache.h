#pragma once
// One device-owned state object per distinct description, matched bytewise
// over the whole record; the objects live as long as the cache (the device).
#include <cstring>
#include <memory>
#include <vector>

template <class Description, class StateObject> class RenderStateCache
{
public:
    // The existing object for an equal description, or a new one made by
    // make(description) (which returns a heap object derived from StateObject).
    template <class Make> const StateObject* FindOrCreate(const Description& description, Make make)
    {
        for (const auto& object : m_Objects)
        {
            if (std::memcmp(&object->sourceState, &description, sizeof(Description)) == 0)
                return object.get();
        }
        m_Objects.emplace_back(make(description));
        return m_Objects.back().get();
    }
    size_t Size() const { return m_Objects.size(); }

private:
    std::vector<std::unique_ptr<StateObject>> m_Objects;
};
