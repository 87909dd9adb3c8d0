// ZELO.dll, loaded from the program's own folder.
#pragma once

#include "classlib/handles.h"
#include "zelo/module.h"

// Every component must be released before this goes. Failures are thrown as HostFailure.
class ZeloModule {
public:
    explicit ZeloModule(IWHostContext& context);

    template <class Interface>
    ComPtr<Interface> Create(const CLSID& classId, const IID& iid) const {
        ComPtr<Interface> component;
        CreateInto(classId, iid, reinterpret_cast<void**>(component.GetAddressOf()));
        return component;
    }

private:
    void CreateInto(const CLSID& classId, const IID& iid, void** out) const;

    IWHostContext& m_context;
    LibraryHandle m_library;
    ModuleEntryTable m_entries{.size = sizeof(ModuleEntryTable)};
};
