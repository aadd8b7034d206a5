#pragma once
// The error list that a shader's parse, conversion and program builds share.
// Errors sort ahead of warnings, then by line and message; an entry equal in
// all three to one already present is kept once.
#include <set>
#include <string>

struct ShaderError
{
    std::string message;
    int line = 0; // -1 or 0 when no line applies
    bool warning = false;

    bool operator<(const ShaderError& other) const;
};

class ShaderErrors
{
public:
    void AddError(const std::string& message, int line, bool warning);
    bool HasErrors() const;
    void Clear() { m_Errors.clear(); }
    bool IsEmpty() const { return m_Errors.empty(); }

    using Container = std::set<ShaderError>;
    const Container& GetErrors() const { return m_Errors; }

private:
    Container m_Errors;
};
