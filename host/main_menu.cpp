#include "host/main_menu.h"

#include <span>

#include "zelo/types.h"

namespace {

struct Entry {
    const wchar_t* english;  // Null is a separator.
    const wchar_t* chinese;
    HostCommand command;
};

constexpr Entry kBoardEntries[] = {
    {L"&New", L"新建(&N)", HostCommand::NewBoard},
    {L"&Open...", L"打开(&O)...", HostCommand::Open},
    {L"Share a &presentation...", L"共享演示文稿(&P)...", HostCommand::SharePresentation},
    {},
    {L"&Save...", L"保存(&S)...", HostCommand::Save},
    {L"&Close", L"关闭(&C)", HostCommand::CloseBoard},
    {},
    {L"E&xit", L"退出(&X)", HostCommand::Exit},
};
constexpr Entry kScreenEntries[] = {
    {L"&Paint on the screen (Esc ends it)", L"屏幕标注(&P)，按 Esc 结束", HostCommand::PaintScreen},
};
constexpr Entry kRightsEntries[] = {
    {L"&Draw", L"绘图(&D)", HostCommand::ToggleDrawRight},
    {L"&Present", L"主讲(&P)", HostCommand::ToggleControlRight},
    {L"&Save", L"保存(&S)", HostCommand::ToggleSaveRight},
};
constexpr Entry kLanguageEntries[] = {
    {L"&English", L"&English", HostCommand::English},
    {L"中文(&C)", L"中文(&C)", HostCommand::Chinese},
};

void AppendPopup(HMENU bar, const wchar_t* title, std::span<const Entry> entries, bool chinese) {
    // The bar takes the popup over.
    const HMENU popup = CreatePopupMenu();
    AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(popup), title);
    for (const Entry& entry : entries) {
        AppendMenuW(popup, entry.english ? MF_STRING : MF_SEPARATOR, static_cast<UINT>(entry.command),
                    chinese ? entry.chinese : entry.english);
    }
}

}  // namespace

MenuHandle BuildMainMenu(bool chinese, bool inMeeting) {
    MenuHandle bar(CreateMenu());
    AppendPopup(bar, chinese ? L"白板(&B)" : L"&Board", kBoardEntries, chinese);
    AppendPopup(bar, chinese ? L"屏幕(&S)" : L"&Screen", kScreenEntries, chinese);
    if (inMeeting) AppendPopup(bar, chinese ? L"权限(&R)" : L"&Rights", kRightsEntries, chinese);
    AppendPopup(bar, chinese ? L"语言(&L)" : L"&Language", kLanguageEntries, chinese);
    return bar;
}

void UpdateMainMenu(HMENU menu, bool chinese, uint32_t rights, bool hasBoard) {
    const auto enable = [menu](HostCommand command, bool on) {
        EnableMenuItem(menu, static_cast<UINT>(command), on ? MF_ENABLED : MF_GRAYED);
    };
    const auto tick = [menu](HostCommand command, bool on) {
        CheckMenuItem(menu, static_cast<UINT>(command), on ? MF_CHECKED : MF_UNCHECKED);
    };
    const bool control = rights & BoardRights::Control;
    const bool save = rights & BoardRights::Save;

    enable(HostCommand::NewBoard, control);
    enable(HostCommand::Open, control);
    enable(HostCommand::SharePresentation, control);
    enable(HostCommand::Save, hasBoard && (control || save));
    enable(HostCommand::CloseBoard, hasBoard && control);
    tick(HostCommand::ToggleDrawRight, rights & BoardRights::Draw);
    tick(HostCommand::ToggleControlRight, control);
    tick(HostCommand::ToggleSaveRight, save);
    tick(HostCommand::English, !chinese);
    tick(HostCommand::Chinese, chinese);
}
