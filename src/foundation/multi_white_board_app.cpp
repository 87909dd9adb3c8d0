#include "foundation/multi_white_board_app.h"

#include <tinyxml.h>

#include "foundation/file_group_claim.h"
#include "foundation/lan_manager.h"
#include "foundation/paths.h"
#include "foundation/trace.h"
#include "foundation/wbaselib/folders.h"

namespace {

constexpr int kDaysToKeepTempFiles = 5;

}  // namespace

bool CWMultiWhiteBoardApp::InitInstance() {
    // A language text may be wrapped and indented in its source. On a board, every blank is the user's.
    TiXmlBase::SetCondenseWhiteSpace(true);
    if (const std::wstring folder = GetModuleFolder(); !folder.empty())
        CLanManager::LoadLanguages(folder + L"lan");
    CLanManager::SelectLanguage(kCodePageWestern);
    TiXmlBase::SetCondenseWhiteSpace(false);
    return CWinApp::InitInstance();
}

void CWMultiWhiteBoardApp::ExitInstance() {
    CLanManager::FreeLanguages();
    ReleaseHostTrace();
    // Another whiteboard may still use an old folder.
    WBASELIB::DeleteOldEntries(GetModuleTempFolder(), kDaysToKeepTempFiles,
                               FileGroupClaim::RemoveUnclaimedFolder);
    CWinApp::ExitInstance();
}
