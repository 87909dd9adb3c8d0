/*
 * Serves a host through a table of functions that share one list of component rows.
 * FillModuleEntryTable stores that list and has to run first; until then the list is empty and
 * creating a component ends in E_FAIL. Creation finds the row by class id, calls its factory and
 * asks the new component for the wanted interface.
 */
#include "foundation/module_entry.h"

#include <algorithm>

#include "foundation/frame_unknown.h"
#include "foundation/paths.h"
#include "foundation/trace.h"

namespace {

constexpr uint32_t kModuleVersion = 0x01000001;
// What these two select is up to the host.
constexpr uint32_t kTraceLevel = 3;
constexpr uint32_t kTraceOutput = 2;

// A view, not a copy: the rows stay in the storage of whoever called FillModuleEntryTable.
std::span<const ComponentClassEntry> g_components;

HRESULT __stdcall GetModuleVersion(uint32_t* version, uint32_t* count, uint32_t* reserved) {
    if (version) *version = kModuleVersion;
    if (count) *count = 1;
    if (reserved) *reserved = 0;
    return S_OK;
}

HRESULT __stdcall GetComponentTable(const ComponentClassEntry** rows, uint32_t* count) {
    if (rows) *rows = g_components.data();
    if (count) *count = static_cast<uint32_t>(g_components.size());
    return S_OK;
}

BOOL __stdcall HasLiveObjects() {
    return FRAMEWORKSDK::HasModuleObjects();
}

std::wstring ModuleBaseName() {
    return StemOf(GetModulePath());
}

HRESULT CreateComponentInstance(const CLSID* classId, const IID* iid, IUnknown* outer, IWHostContext* context,
                                void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!classId || !iid) return E_POINTER;

    const auto row = std::ranges::find_if(g_components, [&](const ComponentClassEntry& entry) {
        // A row without a class id or a factory is passed over, so neither pointer is followed
        // when null.
        return entry.classId && entry.create && *entry.classId == *classId;
    });
    if (row == g_components.end()) return E_FAIL;

    HRESULT result = E_FAIL;
    FRAMEWORKSDK::INonDelegatingUnknown* component = row->create(outer, context, &result);
    // A factory that returns null yet leaves a success code must not look like success to the
    // host.
    if (!component) return FAILED(result) ? result : E_OUTOFMEMORY;

    // Unless the query adds a reference, dropping this one deletes the component.
    component->NonDelegatingAddRef();
    // The non-delegating query reaches the component itself; under aggregation the ordinary one
    // would go to `outer`. A component that came with a failure code skips it and is just
    // released.
    if (SUCCEEDED(result)) result = component->NonDelegatingQueryInterface(*iid, out);
    component->NonDelegatingRelease();
    return result;
}

HRESULT __stdcall ModuleCreateInstance(const CLSID* classId, const IID* iid, IUnknown* outer,
                                       IWHostContext* context, void** out) {
    return FRAMEWORKSDK::RunOperation([&] {
        // A host need not offer a trace.
        AcquireHostTrace(context, ModuleBaseName().c_str(), kTraceLevel, kTraceOutput);
        return CreateComponentInstance(classId, iid, outer, context, out);
    });
}

}  // namespace

HRESULT FillModuleEntryTable(ModuleEntryTable* table, std::span<const ComponentClassEntry> components) {
    if (!table) return E_POINTER;
    // The caller sets `size` beforehand. On a mismatch neither the table nor g_components changes.
    if (table->size != sizeof(ModuleEntryTable)) return E_FAIL;
    g_components = components;
    *table = {table->size, GetModuleVersion, GetComponentTable, HasLiveObjects, ModuleCreateInstance};
    return S_OK;
}
