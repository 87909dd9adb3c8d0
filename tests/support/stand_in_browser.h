// Takes the place of the WebBrowser control, for systems that have no HTML engine. A page is only its
// script, which runs in the real JScript engine.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

// One at a time. While it lives, it is what this process gets for CLSID_WebBrowser.
class StandInBrowser {
public:
    static constexpr COLORREF kPageColor = RGB(10, 20, 200);

    StandInBrowser();
    StandInBrowser(const StandInBrowser&) = delete;
    StandInBrowser& operator=(const StandInBrowser&) = delete;
    ~StandInBrowser();

    // From here on there is a document. Fires DocumentComplete.
    void LoadPage(const std::wstring& script);
    // The value of an expression in the page, as text.
    std::wstring Evaluate(const std::wstring& expression);
    // Fires NewWindow2, and answers whether the window may open.
    bool AskForNewWindow();

    std::vector<std::wstring> addresses;
    bool silent = false;
    bool hasParentWindow = true;
    HWND pageWindow = nullptr;  // Two levels below the container, as in the real control.
    int inputSeen = 0;          // Buttons and keys that reached the page.
    int references = 0;
};
