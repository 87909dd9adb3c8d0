/*
 * Loads ZELO.dll from beside the running program and has its VQDll export fill a table of entry
 * functions, through which CreateInto then makes components.
 */
#include "host/zelo_module.h"

#include "host/system.h"

ZeloModule::ZeloModule(IWHostContext& context) : m_context(context) {
    const std::filesystem::path path = ProgramPath().replace_filename(L"ZELO.dll");
    m_library = LibraryHandle(LoadLibraryW(path.c_str()));
    const auto entry = FindExport<VQDllFunction>(m_library, "VQDll");
    // The table already carries its size from the member's initializer; VQDll refuses a wrong one.
    if (!entry || FAILED(entry(&m_entries)))
        throw HostFailure{L"Could not load " + path.wstring(), L"无法加载 " + path.wstring()};
}

void ZeloModule::CreateInto(const CLSID& classId, const IID& iid, void** out) const {
    if (FAILED(m_entries.ModuleCreateInstance(&classId, &iid, nullptr, &m_context, out))) {
        throw HostFailure{L"ZELO.dll could not create one of its components.",
                          L"ZELO.dll 无法创建它的组件。"};
    }
}
