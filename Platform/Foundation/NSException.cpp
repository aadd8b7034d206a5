#include "Platform/Foundation/NSException.h"

#include "Platform/Foundation/NSLog.h"

#include <cstdlib>
#include <execinfo.h>

const char* const NSInternalInconsistencyException = "NSInternalInconsistencyException";

namespace
{
NSUncaughtExceptionHandler* g_UncaughtHandler = nullptr;
std::terminate_handler g_PreviousTerminate = nullptr;
bool g_TerminateInstalled = false;

void TerminateWithUncaughtHandler()
{
    if (std::exception_ptr current = std::current_exception())
    {
        try
        {
            std::rethrow_exception(current);
        }
        catch (const NSException& e)
        {
            if (g_UncaughtHandler)
                g_UncaughtHandler(e);
            NSLog("*** Terminating app due to uncaught exception '%s', reason: '%s'", e.name().c_str(),
                  e.reason().c_str());
        }
        catch (...)
        {
        }
    }
    if (g_PreviousTerminate)
        g_PreviousTerminate();
    std::abort();
}
} // namespace

NSException::NSException(std::string name, std::string reason)
    : m_Name(std::move(name)), m_Reason(std::move(reason))
{
    void* frames[64];
    const int count = backtrace(frames, 64);
    if (char** symbols = backtrace_symbols(frames, count))
    {
        for (int i = 0; i < count; ++i)
            m_Stack.emplace_back(symbols[i]);
        std::free(symbols);
    }
}

NSUncaughtExceptionHandler* NSGetUncaughtExceptionHandler()
{
    return g_UncaughtHandler;
}

void NSSetUncaughtExceptionHandler(NSUncaughtExceptionHandler* handler)
{
    g_UncaughtHandler = handler;
    if (!g_TerminateInstalled)
    {
        g_TerminateInstalled = true;
        g_PreviousTerminate = std::set_terminate(TerminateWithUncaughtHandler);
    }
}

void NSAssertionHandler::handleFailure(const char* unit, int line, const std::string& description)
{
    NSLog("*** Assertion failure in %s:%d", unit, line);
    throw NSException(NSInternalInconsistencyException, description);
}
