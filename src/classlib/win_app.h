// The application object of a module: its start and its stop.
#pragma once

#include <windows.h>

// The DLL or program that this code is linked into, for its resources and window classes.
HINSTANCE GetModuleInstance();

class CWinApp {
public:
    virtual ~CWinApp() = default;

    // For DllMain. No exception leaves either.
    bool Start() noexcept;
    void Stop() noexcept;

protected:
    virtual bool InitInstance() { return true; }
    virtual void ExitInstance() {}
};
