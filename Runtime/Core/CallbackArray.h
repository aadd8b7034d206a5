#pragma once
// A fixed list of six callbacks without arguments or result. It has no
// constructor, so a static CallbackArray is cleared before any static
// initialiser runs and may be registered into from one.

class CallbackArray
{
public:
    typedef void (*Callback)();
    enum
    {
        kMaxCallbacks = 6
    };

    // Fills the first empty slot; with all six taken the call is ignored.
    // Registering the same function twice fills two slots.
    void Register(Callback callback)
    {
        for (int i = 0; i < kMaxCallbacks; ++i)
        {
            if (m_Callbacks[i] == nullptr)
            {
                m_Callbacks[i] = callback;
                return;
            }
        }
    }

    // Clears every slot that holds the function.
    void Unregister(Callback callback)
    {
        for (int i = 0; i < kMaxCallbacks; ++i)
            if (m_Callbacks[i] == callback)
                m_Callbacks[i] = nullptr;
    }

    // Calls the non-empty slots in slot order.
    void Invoke()
    {
        for (int i = 0; i < kMaxCallbacks; ++i)
            if (m_Callbacks[i] != nullptr)
                m_Callbacks[i]();
    }

    bool Contains(Callback callback) const
    {
        for (int i = 0; i < kMaxCallbacks; ++i)
            if (m_Callbacks[i] == callback)
                return true;
        return false;
    }

    Callback Get(int slot) const { return slot >= 0 && slot < kMaxCallbacks ? m_Callbacks[slot] : nullptr; }

private:
    Callback m_Callbacks[kMaxCallbacks];
};
