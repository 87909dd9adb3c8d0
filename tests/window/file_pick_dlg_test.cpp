/*
 * Drives the file dialog in open and save mode over a temporary folder and checks what it lists,
 * accepts and returns. DoModal does not return until the dialog ends, so Pick hands the test's
 * steps to WhenPumping, which runs them from the dialog's own message loop once its window is
 * visible. Those steps reach the dialog through the handles that Pick has just stored, so the
 * helpers that send messages or read controls work only inside such a callback. An empty path
 * stands for a dialog that was cancelled.
 */
#include "window/base/file_pick_dlg.h"

#include <commctrl.h>
#include <commdlg.h>
#include <gmock/gmock.h>

#include "foundation/text.h"
#include "resources/resource_ids.h"
#include "support/pump.h"
#include "support/temp_folder.h"

namespace {

using testing::ElementsAre;

// Label and pattern alternate between bars, and semicolons join several patterns under one label.
// Type 0 therefore shows .txt and .doc files, type 1 every file.
const FileDialogOptions kOpen = {.filter = L"Documents|*.txt;*.doc;|All Files(*.*)|*.*||"};
const FileDialogOptions kSave = {.open = false,
                                 .defaultExtension = L"tiff",
                                 .fileName = L"Board",
                                 .filter = L"TIFF|*.tiff|BMP|*.bmp|All Files(*.*)|*.*||"};

class FilePickDlg : public testing::Test {
protected:
    // Plays the user, and cancels if the dialog is still open after that. Empty for no choice.
    std::wstring Pick(const FileDialogOptions& options, const std::function<void()>& user) {
        CFilePickDlg dialog(options);
        dialog.SetFolder(m_temp.Path(L"start"));
        const WhenPumping shown([&] { return IsWindowVisible(dialog.GetSafeHwnd()); },
                                [&] {
                                    m_dialog = dialog.GetSafeHwnd();
                                    m_list = GetDlgItem(m_dialog, IDC_FILE_LIST);
                                    user();
                                    // A refused name leaves the path empty and the dialog open;
                                    // without this DoModal would wait for ever.
                                    if (dialog.GetPathName().empty()) Press(IDCANCEL);
                                });
        return dialog.DoModal(nullptr) == IDOK ? dialog.GetPathName() : L"";
    }

    std::vector<std::wstring> Items() const {
        std::vector<std::wstring> items;
        for (int i = 0; i < ListView_GetItemCount(m_list); ++i) {
            wchar_t text[MAX_PATH]{};
            ListView_GetItemText(m_list, i, 0, text, MAX_PATH);
            items.emplace_back(text);
        }
        return items;
    }

    std::wstring NameBox() const {
        wchar_t text[MAX_PATH]{};
        GetDlgItemTextW(m_dialog, IDC_FILE_NAME, text, MAX_PATH);
        return text;
    }

    void Select(int item) const { ListView_SetItemState(m_list, item, LVIS_SELECTED, LVIS_SELECTED); }
    void Press(int button) const { SendMessageW(m_dialog, WM_COMMAND, button, 0); }

    void DoubleClick(int item) const {
        Select(item);
        RECT label;
        ListView_GetItemRect(m_list, item, &label, LVIR_LABEL);
        SendMessageW(m_list, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(label.left + 4, label.top + 4));
    }

    void ChooseType(int index) const {
        SendDlgItemMessageW(m_dialog, IDC_FILE_TYPE, CB_SETCURSEL, index, 0);
        // CB_SETCURSEL does not notify the parent, so the change that a user's choice would report
        // is sent by hand.
        SendMessageW(m_dialog, WM_COMMAND, MAKEWPARAM(IDC_FILE_TYPE, CBN_SELCHANGE), 0);
    }

    void SaveAs(const std::wstring& name) const {
        SetDlgItemTextW(m_dialog, IDC_FILE_NAME, name.c_str());
        Press(IDC_FILE_SAVE);
    }

    void SetUp() override {
        for (const wchar_t* file : {L"start\\REPORT.DOC", L"start\\my notes.TXT", L"start\\Old.tiff",
                                    L"start\\zoo\\inner.txt", L"start\\.git\\hidden.txt", L"outside.txt"}) {
            m_temp.Write(file, "x");
        }
    }

    TempFolder m_temp;
    HWND m_dialog = nullptr;
    HWND m_list = nullptr;
};

TEST_F(FilePickDlg, WalksDownAndBackButNotAboveTheStartFolder) {
    const std::wstring path = Pick(kOpen, [&] {
        // The folder comes first, and names are shown with capitals of their own: REPORT.DOC
        // becomes Report.doc. Old.tiff is missing because type 0 has no pattern for it.
        EXPECT_THAT(Items(), ElementsAre(L"Zoo", L"My Notes.txt", L"Report.doc"));
        EXPECT_FALSE(IsWindowVisible(GetDlgItem(m_dialog, IDC_FILE_SAVE)));
        DoubleClick(0);
        EXPECT_THAT(Items(), ElementsAre(L"..", L"Inner.txt"));
        DoubleClick(0);
        ChooseType(1);
        EXPECT_THAT(Items(), ElementsAre(L"Zoo", L"My Notes.txt", L"Old.tiff", L"Report.doc"));
        DoubleClick(0);
        Select(1);
        EXPECT_EQ(NameBox(), L"Inner.txt");
        Press(IDOK);
    });
    EXPECT_EQ(path, m_temp.Path(L"start\\Zoo\\Inner.txt"));
}

TEST_F(FilePickDlg, OpensOnlyASelectedFile) {
    EXPECT_EQ(Pick(kOpen,
                   [&] {
                       SetDlgItemTextW(m_dialog, IDC_FILE_NAME, L"report.doc");
                       Press(IDOK);
                       // Row 0 is the folder zoo, so neither a typed name nor a selected folder
                       // may end the dialog with a path.
                       Select(0);
                       Press(IDOK);
                   }),
              L"");
}

TEST_F(FilePickDlg, QuotesSeveralSelectedFiles) {
    FileDialogOptions options = kOpen;
    options.flags |= OFN_ALLOWMULTISELECT;
    Pick(options, [&] {
        for (int item : {0, 1, 2}) Select(item);
        EXPECT_EQ(NameBox(), L"\"My Notes.txt\" \"Report.doc\" ");
    });
}

TEST_F(FilePickDlg, GivesASavedNameTheExtensionOfItsType) {
    // The extension is added unless the name already ends in it, dot included and in any case:
    // x.TIFF gets no second one, while a.mybmp does not count as .bmp. Type 2 has no extension of
    // its own and falls back on the default, tiff.
    const struct {
        int type;
        const wchar_t* typed;
        const wchar_t* saved;
    } cases[] = {
        {0, L"My.Board", L"my.board.tiff"}, {0, L"x.TIFF", L"x.tiff"}, {1, L"a.b", L"a.b.bmp"},
        {1, L"a.mybmp", L"a.mybmp.bmp"},    {2, L"a.b", L"a.b.tiff"},  {0, L"zoo\\a.b", L"zoo\\a.b.tiff"}};
    for (const auto& each : cases) {
        const std::wstring path = Pick(kSave, [&] {
            // Type 1 comes first, so that even the cases with type 0 are a real change of type.
            ChooseType(1);
            ChooseType(each.type);
            EXPECT_EQ(NameBox(), L"Board");
            SaveAs(each.typed);
        });
        EXPECT_EQ(path, ToLower(m_temp.Path(L"start\\")) + each.saved);
    }
    const std::wstring path = Pick(kSave, [&] { Press(IDOK); });
    EXPECT_EQ(ToLower(path), ToLower(m_temp.Path(L"start\\board.tiff")));
}

TEST_F(FilePickDlg, RefusesTypedNamesThatLeaveTheStartFolder) {
    // The name with start2 matters because its full path begins with the same characters as the
    // start folder. The names all go to one dialog, so each refusal must also leave it open for
    // the next.
    const std::wstring names[] = {
        L"",         L"..\\x", L"../x", L"zoo\\..\\..\\x",       L"..\\start2\\x", L"C:\\x",
        L"x:stream", L"NUL",   L"*",    std::wstring(1100, L'x')};
    EXPECT_EQ(Pick(kSave,
                   [&] {
                       for (const std::wstring& name : names) SaveAs(name);
                   }),
              L"");
}

TEST_F(FilePickDlg, AsksBeforeSavingOverAFile) {
    for (const int answer : {IDNO, IDYES}) {
        const std::wstring path = Pick(kSave, [&] {
            const auto question = [&] { return GetLastActivePopup(m_dialog); };
            // GetLastActivePopup returns the window itself while it has no popup, so a different
            // handle means that the question is open.
            const WhenPumping asked([&] { return question() != m_dialog && IsWindowVisible(question()); },
                                    [&] { PostMessageW(question(), WM_COMMAND, answer, 0); });
            SaveAs(L"old");
            EXPECT_TRUE(asked.HasRun());
        });
        EXPECT_EQ(path.empty(), answer == IDNO);
    }
}

}  // namespace
