#pragma once
// Platform exceptions and the assertion handler. A failed platform assertion
// raises an NSException ("NSInternalInconsistencyException"); one that nobody
// catches reaches the uncaught-exception handler, then the process aborts.
#include <exception>
#include <string>
#include <vector>

class NSException : public std::exception
{
public:
    NSException(std::string name, std::string reason);
    const std::string& name() const { return m_Name; }
    const std::string& reason() const { return m_Reason; }
    // The stack where the exception was made, one frame per line.
    const std::vector<std::string>& callStackSymbols() const { return m_Stack; }
    const char* what() const noexcept override { return m_Reason.c_str(); }

private:
    std::string m_Name;
    std::string m_Reason;
    std::vector<std::string> m_Stack;
};

extern const char* const NSInternalInconsistencyException;

typedef void NSUncaughtExceptionHandler(const NSException& exception);
NSUncaughtExceptionHandler* NSGetUncaughtExceptionHandler();
// Also makes sure that an NSException escaping to the top reaches the handler.
void NSSetUncaughtExceptionHandler(NSUncaughtExceptionHandler* handler);

class NSAssertionHandler
{
public:
    // Raises NSInternalInconsistencyException with the text; unit names the
    // source the assertion is in.
    [[noreturn]] static void handleFailure(const char* unit, int line, const std::string& description);
};

// NSAssert: raise through the assertion handler when the condition is false.
#define NSAssert(condition, description)                                                                     \
    do                                                                                                       \
    {                                                                                                        \
        if (!(condition))                                                                                    \
            NSAssertionHandler::handleFailure(kAssertUnit, __LINE__, (description));                         \
    } while (0)
