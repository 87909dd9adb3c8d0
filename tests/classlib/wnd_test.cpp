/*
 * Checks the window wrapper's promises about lifetime: when dropped objects are deleted, what
 * becomes of exceptions, and how wrapper, system window and window class let go of each other. The
 * tests make real windows and compare the wrapper's view with what the system reports. The last
 * test covers the buffered device context, which shows its drawing when it is destroyed.
 */
#include "classlib/wnd.h"

#include <gmock/gmock.h>

#include <stdexcept>

#include "classlib/notify_window.h"
#include "classlib/win_app.h"
#include "support/canvas.h"

namespace {

using testing::ElementsAre;
using testing::IsEmpty;

struct Logged {
    std::vector<int>& log;
    int number;
    ~Logged() { log.push_back(number); }
};

TEST(CallScope, WhatIsDroppedInsideAMessageLastsUntilTheOutermostOneEnds) {
    // Declared before the pointers, because the destructors write to it.
    std::vector<int> deleted;
    DeferredPtr<Logged> first(new Logged{deleted, 1});
    DeferredPtr<Logged> second(new Logged{deleted, 2});
    CNotifyWindow window(WM_APP, [&](WPARAM nested, LPARAM) {
        if (nested) {
            first.reset();
        } else {
            // Sending to a window of the same thread calls its procedure at once, so the first
            // object is dropped two messages deep. The end of the inner message must not delete it
            // yet.
            window.Send(WM_APP, 1);
            second.reset();
        }
        EXPECT_THAT(deleted, IsEmpty());
        return 0;
    });
    ASSERT_TRUE(window.Create(L"TestNotify", L""));

    window.Send(WM_APP);
    EXPECT_THAT(deleted, ElementsAre(1, 2));

    // Outside any message there is nothing to wait for, so the object goes at once.
    DeferredPtr<Logged>(new Logged{deleted, 3}).reset();
    EXPECT_THAT(deleted, ElementsAre(1, 2, 3));
}

TEST(CWnd, AnExceptionStopsAtTheWindowProcedure) {
    CNotifyWindow window(WM_APP,
                         [](WPARAM fail, LPARAM) { return fail ? throw std::runtime_error("no") : 7; });
    ASSERT_TRUE(window.Create(L"TestNotify", L""));
    // An exception must not unwind through the system's frames that called the procedure. The
    // sender gets 0, and the window still answers the next message.
    EXPECT_EQ(window.Send(WM_APP, 1), 0);
    EXPECT_EQ(window.Send(WM_APP, 0), 7);
}

// Its maker has only the last error to say why there is no window.
TEST(CWnd, AWindowWhoseCreationThrowsIsNotMadeAndSaysWhy) {
    struct Failing : CWnd {
        UINT failAt;
        explicit Failing(UINT message) : failAt(message) {}
        LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
            if (message == failAt) throw std::runtime_error("no");
            return CWnd::WindowProc(message, wParam, lParam);
        }
    };
    // The two messages refuse a window differently: WM_NCCREATE with 0, WM_CREATE with -1. A plain
    // 0 after an exception would let the second one pass.
    for (const UINT message : {WM_NCCREATE, WM_CREATE}) {
        Failing window(message);
        // Cleared so that the error of the round before cannot pass for this one's.
        SetLastError(0);
        EXPECT_FALSE(window.CreateEx({L"TestFailing"}, {.style = WS_POPUP}));
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INTERNAL_ERROR)) << message;
        EXPECT_EQ(window.GetSafeHwnd(), nullptr);
    }
}

TEST(CWnd, DestroysAWindowThatAnotherProcedureMade) {
    CWnd first;
    ASSERT_TRUE(first.CreateEx({L"TestTaken"}, {.style = WS_POPUP}));
    // A new class procedure applies only to windows made later, so the first window keeps its own,
    // while the second is made without the wrapper's procedure ever seeing it.
    const LONG_PTR ours =
        SetClassLongPtrW(first.GetSafeHwnd(), GCLP_WNDPROC, reinterpret_cast<LONG_PTR>(DefWindowProcW));
    CWnd second;
    EXPECT_FALSE(second.CreateEx({L"TestTaken"}, {.style = WS_POPUP}));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
    EXPECT_EQ(second.GetSafeHwnd(), nullptr);
    // The first window is the only one of its class: the second was destroyed, not left behind
    // without an owner.
    EXPECT_EQ(FindWindowExW(nullptr, nullptr, L"TestTaken", nullptr), first.GetSafeHwnd());
    EXPECT_EQ(FindWindowExW(nullptr, first.GetSafeHwnd(), L"TestTaken", nullptr), nullptr);
    // The class is shared, so it gets its own procedure back.
    SetClassLongPtrW(first.GetSafeHwnd(), GCLP_WNDPROC, ours);
}

TEST(CWnd, LetsGoOfAWindowThatItsParentDestroys) {
    CWnd parent;
    CWnd child;
    ASSERT_TRUE(parent.CreateEx({L"TestParent"}, {.style = WS_POPUP}));
    ASSERT_TRUE(
        child.CreateControl(L"EDIT", {.title = L"白板", .style = WS_CHILD, .parent = parent.GetSafeHwnd()}));
    EXPECT_EQ(child.GetText(), L"白板");
    // Kept here because the wrapper forgets its handle below.
    const HWND window = child.GetSafeHwnd();

    parent.DestroyWindow();
    EXPECT_EQ(child.GetSafeHwnd(), nullptr);
    // The system may give the same handle to a new window, so a stale entry could lead to the
    // wrong object.
    EXPECT_EQ(CWnd::FromHandle(window), nullptr);
}

TEST(CWnd, ClassesGoWhenTheirWindowsHaveAndComeBackOnDemand) {
    CWnd window;
    WNDCLASSW description{};
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(window.CreateEx({L"TestClass"}, {.style = WS_POPUP}));
        // A class cannot be unregistered while a window of it exists, so this call must leave it
        // in place. The second round shows that a class once removed is registered again.
        CWnd::UnregisterClasses();
        EXPECT_TRUE(GetClassInfoW(GetModuleInstance(), L"TestClass", &description));
        window.DestroyWindow();
        CWnd::UnregisterClasses();
        EXPECT_FALSE(GetClassInfoW(GetModuleInstance(), L"TestClass", &description));
    }
}

TEST(CMemDC, ShowsItsRectangleOnlyWhenItEnds) {
    const Canvas canvas({200, 100});
    {
        const CMemDC memory(canvas.Dc(), {10, 20, 110, 70}, kBlue);
        // Drawing uses the canvas's coordinates, not ones that start at the buffer's corner.
        FillSolidRect(memory, {10, 20, 12, 22}, kRed);
        EXPECT_EQ(canvas.Count(kWhite), 200 * 100);
    }
    // The rectangle is 100 by 50, less the 2 by 2 red square. Right and bottom are exclusive, so
    // (109, 69) is its last pixel.
    EXPECT_EQ(canvas.Count(kBlue), 100 * 50 - 4);
    EXPECT_EQ(canvas.At(10, 20), kRed);
    EXPECT_EQ(canvas.At(109, 69), kBlue);
}

}  // namespace
