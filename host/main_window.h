// One member's window: a menu, a tab for each board, and the whiteboard below them.
#pragma once

#include "host/board_tabs.h"
#include "host/host_context.h"
#include "host/main_menu.h"
#include "host/meeting/file_service.h"
#include "host/meeting/session_service.h"
#include "host/options.h"
#include "host/skin.h"
#include "host/zelo_module.h"
#include "zelo/zelo.h"

inline constexpr wchar_t kMainWindowClass[] = L"ZeloHost";

class MainWindow : public CWnd {
public:
    // Shows the window, or throws HostFailure. Closing it ends the message loop.
    MainWindow(const Options& options, const std::filesystem::path& store);
    ~MainWindow() override;

    // Whether something went wrong that nobody was there to be told of.
    bool HadFailure() const { return m_hadFailure; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void CreateWhiteboard(const std::filesystem::path& store);
    void CloseComponents();
    void Layout() const;

    void OnCommand(HostCommand command);
    void OnTabMessage(const NMHDR& header) const;
    void OnWhiteboardNotice(HostNotification code, LPARAM datum);
    void OnSessionStatus(SessionStatusCode code);
    void OnConversionEnded(const std::wstring& failure);
    void TellConversionFailures();
    LRESULT AnswerSettled() const;

    void OpenFirstBoards();
    void Open(const std::wstring& path);
    void AskAndOpen();
    void PaintScreen();
    void SetLanguage(bool chinese);
    void SetRights(uint32_t rights);
    std::wstring InLanguage(const std::wstring& english, const std::wstring& chinese) const;
    int Tell(const std::wstring& text, const wchar_t* caption = L"ZELO", UINT type = MB_ICONWARNING);

    bool InMeeting() const { return m_options.joinPort != 0; }

    const Options m_options;
    ComPtr<HostContext> m_context = MakeCom<HostContext>();
    ComPtr<SessionService> m_sessions;
    ComPtr<FileService> m_files;
    ZeloModule m_module{*m_context.Get()};
    Skin m_skin;
    ComPtr<IWMultiWhiteBoard> m_whiteboard;
    ComPtr<IScreenPaint> m_screenPaint;
    BoardTabs m_tabs;

    bool m_chinese = false;
    uint32_t m_rights = BoardRights::None;
    bool m_started = false;  // The first boards are open, or never will be.
    bool m_refused = false;  // The meeting turned the join away, and then closes the session.
    int m_runningConversions = 0;
    int m_messagesFromTheModule = 0;
    std::wstring m_conversionFailures;  // Not told yet.
    bool m_hadFailure = false;
};
