// The way into ZELO.dll: its one export, and the entry functions that the export hands out.
//
// Start GDI+ and OLE first, and call everything from the thread that runs your message loop. The DLL
// may be unloaded once HasLiveObjects answers FALSE.
#pragma once

#include "zelo/host_context.h"

namespace FRAMEWORKSDK {

// A component's own identity and count, whoever aggregates it. Laid out like IUnknown.
struct INonDelegatingUnknown {
    virtual HRESULT __stdcall NonDelegatingQueryInterface(REFIID iid, void** out) = 0;
    virtual ULONG __stdcall NonDelegatingAddRef() = 0;
    virtual ULONG __stdcall NonDelegatingRelease() = 0;
};

}  // namespace FRAMEWORKSDK

// Makes a component with a count of 0, or answers null. `outer` may be null.
using ComponentCreator = FRAMEWORKSDK::INonDelegatingUnknown*(__stdcall*)(IUnknown* outer,
                                                                          IWHostContext* context,
                                                                          HRESULT* result);

struct ComponentClassEntry {
    const wchar_t* name;
    const CLSID* classId;
    uint32_t reserved;
    ComponentCreator create;
};
static_assert(sizeof(ComponentClassEntry) == ZeloByWordSize(16, 32) &&
              offsetof(ComponentClassEntry, classId) == ZeloByWordSize(4, 8) &&
              offsetof(ComponentClassEntry, reserved) == ZeloByWordSize(8, 16) &&
              offsetof(ComponentClassEntry, create) == ZeloByWordSize(12, 24));

struct ModuleEntryTable {
    uint32_t size;  // The host writes sizeof(ModuleEntryTable); VQDll fills in the rest.

    // Each output of these two may be null.
    HRESULT(__stdcall* GetModuleVersion)(uint32_t* version, uint32_t* count, uint32_t* reserved);
    HRESULT(__stdcall* GetComponentTable)(const ComponentClassEntry** rows, uint32_t* count);

    BOOL(__stdcall* HasLiveObjects)();

    // The component keeps `context` without a reference, so the context must outlive it. To aggregate,
    // pass `outer` and ask for IID_IUnknown.
    HRESULT(__stdcall* ModuleCreateInstance)
    (const CLSID* classId, const IID* iid, IUnknown* outer, IWHostContext* context, void** out);
};
static_assert(sizeof(ModuleEntryTable) == ZeloByWordSize(20, 40) &&
              offsetof(ModuleEntryTable, GetModuleVersion) == ZeloByWordSize(4, 8) &&
              offsetof(ModuleEntryTable, GetComponentTable) == ZeloByWordSize(8, 16) &&
              offsetof(ModuleEntryTable, HasLiveObjects) == ZeloByWordSize(12, 24) &&
              offsetof(ModuleEntryTable, ModuleCreateInstance) == ZeloByWordSize(16, 32));

// The type of the export "VQDll". E_POINTER for no table, E_FAIL for a wrong size.
using VQDllFunction = HRESULT(__stdcall*)(ModuleEntryTable* table);
