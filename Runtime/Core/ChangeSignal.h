#pragma once
// A stamp that moves on every Notify, and a wait until it has moved. A
// waiter reads the stamp before it looks at the state it waits on, so a
// change made between the look and the wait is never missed:
//
//     const uint64_t stamp = signal.Stamp();
//     if (!Ready())
//         signal.WaitForChange(stamp);
//
// Any thread; Notify never blocks for long.
#include <cstdint>
#include <memory>

class ChangeSignal
{
public:
    ChangeSignal();
    ~ChangeSignal();
    ChangeSignal(const ChangeSignal&) = delete;
    ChangeSignal& operator=(const ChangeSignal&) = delete;

    uint64_t Stamp() const;
    void Notify();
    // Returns at once when the stamp already differs from the given one.
    void WaitForChange(uint64_t stamp);

private:
    struct State;
    std::unique_ptr<State> m_State;
};
