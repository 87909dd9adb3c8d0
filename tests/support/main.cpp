// Starts what a host would start, runs the tests, and says where a crash happened.
#include <gmock/gmock.h>

#include <cstdio>

#include "classlib/gdi_plus.h"
#include "foundation/multi_white_board_app.h"

#include <ole2.h>

namespace {

// The addresses suit addr2line, because test programs are linked at a fixed base.
LONG WINAPI ReportCrash(EXCEPTION_POINTERS* crash) {
    std::printf("Crashed with code %08lx at %p, called from:", crash->ExceptionRecord->ExceptionCode,
                crash->ExceptionRecord->ExceptionAddress);
    void* frames[48];
    const USHORT count = CaptureStackBackTrace(0, std::size(frames), frames, nullptr);
    for (USHORT i = 0; i < count; ++i) std::printf(" %p", frames[i]);
    std::printf("\n");
    TerminateProcess(GetCurrentProcess(), 3);
    return EXCEPTION_EXECUTE_HANDLER;
}

// A host starts these before it calls the module, and every test stands on them.
int RefuseToRun(const char* what, long code) {
    std::printf("%s failed with %#lx, so no test was run.\n", what, code);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    SetUnhandledExceptionFilter(ReportCrash);
    testing::InitGoogleMock(&argc, argv);

    if (const HRESULT ole = OleInitialize(nullptr); FAILED(ole)) return RefuseToRun("OleInitialize", ole);
    const Gdiplus::GdiplusStartupInput input;
    ULONG_PTR token = 0;
    if (const Gdiplus::Status gdiPlus = Gdiplus::GdiplusStartup(&token, &input, nullptr);
        gdiPlus != Gdiplus::Ok) {
        OleUninitialize();
        return RefuseToRun("GdiplusStartup", gdiPlus);
    }

    // The module's code is linked in here, with no DllMain to start it.
    CWMultiWhiteBoardApp app;
    app.Start();

    const int result = RUN_ALL_TESTS();

    app.Stop();
    Gdiplus::GdiplusShutdown(token);
    OleUninitialize();
    if (result == 0) std::printf("Every test held.\n");
    return result;
}
