// zelo-host.exe: a stand-in for the meeting client, and the example of how to host ZELO.dll.
#include <algorithm>
#include <optional>

#include "classlib/gdi_plus.h"
#include "host/main_window.h"
#include "host/meeting/meeting.h"
#include "host/screenshot.h"
#include "host/system.h"

namespace {

// The module expects both to run for as long as it has a component.
class OleAndGdiPlus {
public:
    OleAndGdiPlus() {
        OleInitialize(nullptr);
        const Gdiplus::GdiplusStartupInput input;
        Gdiplus::GdiplusStartup(&m_token, &input, nullptr);
    }
    OleAndGdiPlus(const OleAndGdiPlus&) = delete;
    OleAndGdiPlus& operator=(const OleAndGdiPlus&) = delete;
    ~OleAndGdiPlus() {
        Gdiplus::GdiplusShutdown(m_token);
        OleUninitialize();
    }

private:
    ULONG_PTR m_token = 0;
};

bool RunMember(const Options& options) {
    std::optional<MemberFolders> folders;
    if (options.joinPort) folders.emplace(options.joinPort);

    const MainWindow window(options, folders ? folders->GetStore() : std::filesystem::path());
    std::optional<Screenshot> screenshot;
    if (!options.screenshot.empty()) {
        screenshot.emplace(options.screenshot, [&window] { return std::vector{window.GetSafeHwnd()}; });
    }
    RunMessageLoop();
    return !window.HadFailure() && (!screenshot || screenshot->WasSaved());
}

}  // namespace

int wmain(int count, wchar_t** words) {
    const std::vector<std::wstring> arguments(words + 1, words + count);
    // Known before parsing, so that what is wrong with the other options is said in Chinese too.
    const bool chinese = std::ranges::find(arguments, L"--chinese") != arguments.end();
    try {
        const Options options = ParseOptions(arguments);
        if (options.help) {
            Print(Usage());
            return 0;
        }
        const OleAndGdiPlus platform;
        return (options.meetingSize ? RunMeeting(options) : RunMember(options)) ? 0 : 1;
    } catch (const HostFailure& failure) {
        PrintError(failure.In(chinese) + L'\n');
        return 2;
    }
}
