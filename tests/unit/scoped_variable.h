// An environment variable that a test sets for its own scope.
#pragma once
#include <windows.h>

#include <string>

// An environment variable set for the scope of a test, then removed.
class ScopedVariable {
public:
    ScopedVariable(const wchar_t* name, const std::wstring& value) : m_name(name) {
        SetEnvironmentVariableW(name, value.c_str());
    }
    ~ScopedVariable() { SetEnvironmentVariableW(m_name, nullptr); }

private:
    const wchar_t* m_name;
};
