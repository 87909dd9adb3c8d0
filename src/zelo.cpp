// The DLL itself: its start and stop, its components and its one export.
#include "zelo/zelo.h"

#include <initializer_list>

#include "foundation/module_entry.h"
#include "foundation/multi_white_board_app.h"
#include "foundation/trace.h"
#include "multiboard/multi_white_board.h"
#include "screenpaint/screen_paint.h"

namespace {

// Rows of {name, &class id, 0, creator}. A host may read them, so the whiteboard stays first.
constexpr std::initializer_list<ComponentClassEntry> ComponentClassTable = {
    {L"ZELO", &CLSID_MultiWhiteBoard, 0, CreateMultiWhiteBoard},
    {L"VQScreenPaint", &CLSID_ScreenPaint, 0, CreateScreenPaint},
};

CWMultiWhiteBoardApp g_app;

}  // namespace

extern "C" __declspec(dllexport) HRESULT __stdcall VQDll(ModuleEntryTable* table) {
    return FillModuleEntryTable(table, ComponentClassTable);
}

extern "C" BOOL WINAPI DllMain(HINSTANCE /*instance*/, DWORD reason, void* processIsEnding) {
    if (reason == DLL_PROCESS_ATTACH) return g_app.Start();
    if (reason == DLL_PROCESS_DETACH) {
        if (processIsEnding) AbandonHostTrace();
        g_app.Stop();
    }
    return TRUE;
}
