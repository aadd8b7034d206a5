/*
 * Orders shader messages for the shared set and answers whether it holds real errors, relying on
 * that order to inspect just the first entry.
 */
#include "Runtime/GfxDevice/ShaderErrors.h"

bool ShaderError::operator<(const ShaderError& other) const
{
    if (warning != other.warning)
        return !warning;
    if (line != other.line)
        return line < other.line;
    return message < other.message;
}

void ShaderErrors::AddError(const std::string& message, int line, bool warning)
{
    m_Errors.insert(ShaderError{message, line, warning});
}

bool ShaderErrors::HasErrors() const
{
    // Errors sort first, so the first entry tells.
    return !m_Errors.empty() && !m_Errors.begin()->warning;
}
