// The built ZELO.dll, loaded as a host loads it.
#pragma once

#include <string>

#include "classlib/handles.h"
#include "zelo/zelo.h"

// Each one loads a copy from a folder of its own, so it shares neither its globals nor the configuration
// file beside it with another. The trace sink is held until the unload: declare the host first.
class LoadedModule {
public:
    LoadedModule();
    LoadedModule(const LoadedModule&) = delete;
    LoadedModule& operator=(const LoadedModule&) = delete;
    ~LoadedModule();

    // For a second run in the same folder. Load throws when the DLL cannot be used; Unload fails the test
    // when objects are still alive or the DLL stays in memory.
    void Load();
    void Unload();

    // Ends with a backslash.
    const std::wstring& Folder() const { return m_folder; }
    HMODULE Handle() const { return m_library; }
    const ModuleEntryTable& Entry() const { return m_entry; }

    // Null when the module refuses.
    template <class Interface>
    ComPtr<Interface> Create(const CLSID& classId, const IID& iid, IWHostContext& context) const {
        ComPtr<Interface> component;
        m_entry.ModuleCreateInstance(&classId, &iid, nullptr, &context,
                                     reinterpret_cast<void**>(component.GetAddressOf()));
        return component;
    }

private:
    std::wstring DllPath() const { return m_folder + L"ZELO.dll"; }

    std::wstring m_folder;
    LibraryHandle m_library;
    ModuleEntryTable m_entry{};
};
