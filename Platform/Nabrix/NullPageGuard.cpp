// A script that reaches a member through a null plain pointer (`T* e =
// GetComponent<T>(); e->hp`) touches the null page. Managed code is
// compiled so that a faulting load or store may throw (gcc's
// -fnon-call-exceptions, see cmake/VelmoTargets.cmake), and this handler
// turns a fault on the null page, taken while the thread runs managed code,
// into System.NullReferenceException at the faulting instruction: the
// invoke entry catches it and logs it as it does every other managed
// exception. Any other fault goes on to the handler that was there before
// (the default: the process dies with its signal, as before).
#include "Platform/Nabrix/Runtime.h"

#include <csignal>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <signal.h>

namespace nabrix
{
namespace
{
// Faults below this address are a null reference plus a member offset.
constexpr uintptr_t kNullPageEnd = 64 * 1024;

struct sigaction g_previousSegv;
struct sigaction g_previousBus;

void PassOn(int signal, siginfo_t* info, void* context)
{
    const struct sigaction& previous = signal == SIGBUS ? g_previousBus : g_previousSegv;
    if (previous.sa_flags & SA_SIGINFO)
    {
        if (previous.sa_sigaction != nullptr)
        {
            previous.sa_sigaction(signal, info, context);
            return;
        }
    }
    else if (previous.sa_handler != SIG_DFL && previous.sa_handler != SIG_IGN &&
             previous.sa_handler != nullptr)
    {
        previous.sa_handler(signal);
        return;
    }
    // The default action: returning re-runs the faulting instruction, which
    // now ends the process with the signal.
    struct sigaction fallback = {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    sigaction(signal, &fallback, nullptr);
}

// (Not installed in thread sanitizer builds, see below.)
[[maybe_unused]] void OnFault(int signal, siginfo_t* info, void* context)
{
    const uintptr_t address = reinterpret_cast<uintptr_t>(info->si_addr);
    if (address >= kNullPageEnd || detail::t_managedDepth <= 0)
    {
        PassOn(signal, info, context);
        return;
    }
    // Leaving the handler by an exception skips the kernel's restore of
    // the signal mask: unblock the signal for the next null reference.
    sigset_t faults;
    sigemptyset(&faults);
    sigaddset(&faults, signal);
    pthread_sigmask(SIG_UNBLOCK, &faults, nullptr);
    RaiseNullReference();
}
} // namespace

void InstallNullPageGuard()
{
#if defined(__SANITIZE_THREAD__)
    // The thread sanitizer delivers signals itself, later than they come:
    // an exception thrown from its handler has no frame to unwind to.
    return;
#else
    static std::once_flag once;
    std::call_once(once,
                   []
                   {
                       struct sigaction action = {};
                       action.sa_sigaction = &OnFault;
                       action.sa_flags = SA_SIGINFO | SA_NODEFER;
                       sigemptyset(&action.sa_mask);
                       sigaction(SIGSEGV, &action, &g_previousSegv);
                       sigaction(SIGBUS, &action, &g_previousBus);
                   });
#endif
}
} // namespace nabrix
