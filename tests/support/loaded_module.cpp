/*
 * Copies the DLL and its language files into a new folder with a GUID for its name, loads that
 * copy and fills the entry table through VQDll. Unloading checks for live objects before it frees
 * the library, and the destructor deletes the folder only after that.
 */
#include "support/loaded_module.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "foundation/paths.h"
#include "foundation/text.h"

namespace fs = std::filesystem;

namespace {

// Taken before any TempFolder, whose listings the copies must stay out of.
const std::wstring kCopiesFolder = GetUserTempFolder();

void CopyBuiltFile(const std::wstring& relative, const std::wstring& folder) {
    if (!CopyFileW((GetModuleFolder() + relative).c_str(), (folder + relative).c_str(), TRUE)) {
        throw std::runtime_error("Cannot copy " + ToUtf8(relative));
    }
}

}  // namespace

LoadedModule::LoadedModule() : m_folder(kCopiesFolder + GuidToText(NewGuid()) + L'\\') {
    fs::create_directories(m_folder + L"lan");
    CopyBuiltFile(L"ZELO.dll", m_folder);
    for (const auto& language : fs::directory_iterator(GetModuleFolder() + L"lan")) {
        CopyBuiltFile(L"lan\\" + language.path().filename().wstring(), m_folder);
    }
    Load();
}

LoadedModule::~LoadedModule() {
    Unload();
    std::error_code ignored;
    fs::remove_all(m_folder, ignored);
}

void LoadedModule::Load() {
    m_library = LibraryHandle(LoadLibraryW(DllPath().c_str()));
    m_entry = {.size = sizeof(m_entry)};
    const auto vqDll = FindExport<VQDllFunction>(m_library, "VQDll");
    if (!vqDll || FAILED(vqDll(&m_entry))) throw std::runtime_error("ZELO.dll does not load");
}

void LoadedModule::Unload() {
    // An empty table means nothing is loaded, so the destructor may follow an explicit Unload.
    if (!m_entry.HasLiveObjects) return;
    EXPECT_FALSE(m_entry.HasLiveObjects());
    // The table's pointers lead into the DLL, so they go first.
    m_entry = {};
    m_library.Reset();
    EXPECT_EQ(GetModuleHandleW(DllPath().c_str()), nullptr);
}
