// Three members change everything that can be changed, at random, and a fourth comes late.
#include <random>
#include <set>

#include "foundation/text.h"
#include "multiboard/member.h"
#include "support/scripted_converter.h"

using testing::IsEmpty;

namespace {

constexpr uint32_t kSeed = 1;
constexpr int kChanges = 2000;
constexpr int kChangesPerComparison = 50;
// The comparison runs only when the count reaches a multiple of 50, so any other total would leave
// the last changes unchecked. 2000 / 50 gives 40 comparisons, the last after the final change.
static_assert(kChanges % kChangesPerComparison == 0);
constexpr int kMostBoards = 5;

// ASSERT_TRUE returns from this helper alone, so it has to be void, and the caller goes on after a
// failure. Once SetClipboardData accepts the handle the system owns it, so the callers do not free
// it.
void PutOnClipboard(UINT format, HANDLE data) {
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    SetClipboardData(format, data);
    CloseClipboard();
}

HGLOBAL GlobalText(const std::wstring& text) {
    // The copy below brings the characters without a terminator; the extra element, zeroed by
    // GMEM_ZEROINIT, supplies it. "plain" takes 6 elements, 12 bytes. Clipboard memory has to be
    // movable.
    const HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, (text.size() + 1) * sizeof(wchar_t));
    std::ranges::copy(text, static_cast<wchar_t*>(GlobalLock(memory)));
    GlobalUnlock(memory);
    return memory;
}

// Where the file groups behind all backgrounds and pictures are, or the group that has no entry. Groups
// that name one upload share its folder.
std::set<std::wstring> FoldersShown(Member& member) {
    std::set<std::wstring> folders;
    for (int index = 0; index < member->GetBoardCount(); ++index) {
        const BoardId board = member->GetBoardIdAt(index);
        for (int page = 1; page <= member->GetPageCount(board); ++page) {
            for (const CPicObject* picture : member.Page(board, page).GetPictures()) {
                const GUID& guid = picture->GetSource().guid;
                const auto record = member->GetFileManager().FindFile(guid);
                folders.insert(record ? record->folder : L"no entry for " + GuidToText(guid));
            }
        }
    }
    return folders;
}

// Makes one member's change, on the board that the meeting is looking at.
class Turn {
public:
    // The board is read once, so a Turn serves for one change only: that change may close the
    // active board or choose another. At least one board must be open, which the test sees to
    // before it makes a Turn.
    Turn(Member& member, std::mt19937& random, const TempFolder& temp)
        : m_member(member), m_random(random), m_temp(temp), m_board(member->GetActiveBoard()) {}

    void DrawShape() {
        using enum WBToolId;
        m_member->SetLineStyle(Below(5));
        m_member->SetLineWidth(1 + Below(8));
        m_member->SetLineColor(Below(1 << 24));
        m_member->SetFillMode(Below(3));
        m_member->SetBrushStyle(Below(7));
        m_member->SetBrushColor(Below(1 << 24));
        const auto tool =
            OneOf({Line, Arrow, Pen, Highlighter, Rectangle, RoundRectangle, Ellipse, HandStamp});
        m_member.Drag(m_board, tool, Path(2 + Below(6)));
    }

    void DrawLongStroke() { m_member.Drag(m_board, WBToolId::Pen, Path(2200)); }

    void PasteText() {
        m_member->SetTextColor(Below(1 << 24));
        // The second and third texts hold what is easily altered on the way to other members:
        // outer blanks, a CRLF, and the characters that XML has to escape.
        PutOnClipboard(CF_UNICODETEXT, GlobalText(OneOf({L"plain", L"  two\r\n lines ", L"<a b=\"&\">'"})));
        m_member->SetTool(m_board, WBToolId::Paste);
    }

    void PastePicture() {
        PutOnClipboard(CF_BITMAP, CreateCompatibleBitmap(CClientDC(nullptr), 20 + Below(60), 20 + Below(60)));
        m_member->SetTool(m_board, WBToolId::Paste);
    }

    void Move() {
        if (const CWBObject* object = SelectAll()) DragFrom(Centre(object->GetBoundRect()), *object);
    }

    void Resize() {
        if (const CWBObject* object = SelectAll()) DragFrom(object->GetPoints().back(), *object);
    }

    void Erase() { m_member.Drag(m_board, WBToolId::Delete, Path(2)); }

    void DeleteWithTheKey() {
        m_member.Drag(m_board, WBToolId::Select, Path(2));
        m_member->OnKeyDown(m_board, KeyPress::FromMessage(VK_DELETE, 0));
    }

    void TurnPage() { m_member->GotoPage(m_board, 1 + Below(m_member->GetPageCount(m_board))); }

    // A zoom that leaves the scale as it is stays with its member, so fitted ones alternate with odd ones.
    void Zoom() {
        const int zoom = m_member->GetZoom(m_board);
        // Below(3) is drawn only for a positive zoom other than 100, so the later draws depend on
        // the zoom too. From 97 a fitted zoom comes one time in three; from 100, or from a fitted
        // one, an odd one follows.
        const bool fit = zoom > 0 && zoom != 100 && Below(3) == 0;
        m_member->SetZoom(m_board, fit ? OneOf<int>({ZoomFitWidth, ZoomFitPage}) : OneOf({61, 97, 143}));
    }

    void Rotate() {
        m_member->Rotate90(m_board, OneOf({RotateDirection::Clockwise, RotateDirection::CounterClockwise}));
    }

    void Colour() { m_member->SetBkColor(m_board, Below(6)); }
    void Scroll() { m_member->SetScroll(m_board, {Below(100), Below(100)}); }
    void Step() { m_member->NextAnimation(m_board); }
    void Choose() { m_member->SetActiveBoard(AnyBoard(), true); }
    void Close() { m_member->CloseBoard(AnyBoard()); }
    void OpenBlank() { m_member.NewBoard(); }

    void OpenPicture() {
        const std::wstring path = m_temp.Path(L"图 " + std::to_wstring(m_random()) + L".png");
        Canvas({400, 300}).Save(path);
        m_member.NewBoard(path.c_str());
    }

    void OpenConverted() {
        ScriptedConverter converter(m_member.host);
        // The converter has to exist before the board is opened, and the pages have to be on disk
        // before ReportDone names them. Without a board there is nothing to report on, so the turn
        // ends here.
        if (!m_member.NewBoard(L"C:\\minutes.doc")) return;
        for (const wchar_t* page : {L"1.png", L"2.png"}) Canvas({400, 300}).Save(converter.PathOf(page));
        converter.ReportDone({L"1.png", L"2.png"});
    }

    void OpenHostDocument() {
        SharedFileInfo info{.groupGuid = NewGuid(),
                            .documentName = L"Report",
                            .width = 640,
                            .height = 480,
                            .fileCount = 3,
                            .link = "held"};
        m_member->OpenSharedDoc(info);
    }

    void OpenSavedCopy() {
        const std::wstring path = m_temp.Path(std::to_wstring(m_random()) + L".qrb");
        if (m_member->SaveBoard(m_board, BoardSaveFormat::Qrb, path)) m_member.NewBoard(path.c_str());
    }

private:
    // The standard distributions differ between libraries, and a seed has to mean one meeting everywhere.
    int Below(int limit) { return static_cast<int>(m_random() % limit); }

    template <class T>
    T OneOf(std::initializer_list<T> choices) {
        return choices.begin()[Below(static_cast<int>(choices.size()))];
    }

    std::vector<POINT> Path(int length) {
        std::vector<POINT> path(length);
        // Braced initialisers are evaluated left to right, so x takes the earlier draw with every
        // compiler.
        for (POINT& point : path) point = {Below(600), Below(450)};
        return path;
    }

    static POINT Centre(const RECT& rect) {
        return {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    }

    // Boards are counted in the order they came, since their ids differ from run to run.
    BoardId AnyBoard() { return m_member.view.boards[Below(m_member->GetBoardCount())]; }

    // Answers one of the objects, or null for an empty page.
    const CWBObject* SelectAll() {
        const CWBPage::ObjectList& objects =
            m_member.Page(m_board, m_member->GetCurPage(m_board)).GetObjects();
        if (objects.empty()) return nullptr;
        m_member.Drag(m_board, WBToolId::Select, {{-9000, -9000}, {9000, 9000}});
        return objects[Below(static_cast<int>(objects.size()))].get();
    }

    void DragFrom(POINT onPage, const CWBObject& object) {
        const CWBControler& board = m_member.Board(m_board);
        // The point is turned to where a rotated board shows it; text is left out of this. The
        // turn comes before the scaling because it uses the document's own size.
        if (!object.IsText()) onPage = RotatePoint(board.GetRotation(), board.GetDoc().GetSize(), onPage);
        // On a fitted page this is near enough to hit now and then.
        const POINT from = Scaled(onPage, Scale{board.GetZoom() > 0 ? board.GetZoom() : 100, 100});
        m_member.Drag(m_board, WBToolId::Select,
                      {from, {from.x + Below(201) - 100, from.y + Below(201) - 100}});
    }

    Member& m_member;
    std::mt19937& m_random;
    const TempFolder& m_temp;
    BoardId m_board;
};

struct Kind {
    const char* name;
    int weight;
    void (Turn::*make)();
};

// The weights add up to 255, so about 100 turns in 255 draw a shape and one in 255 is a long
// stroke, some 8 in 2000 turns. Each name must differ from the others, since the test counts by
// name.
constexpr Kind kKinds[] = {
    {"shape", 100, &Turn::DrawShape},
    {"long stroke", 1, &Turn::DrawLongStroke},
    {"text", 12, &Turn::PasteText},
    {"picture", 8, &Turn::PastePicture},
    {"move", 20, &Turn::Move},
    {"resize", 20, &Turn::Resize},
    {"erase", 12, &Turn::Erase},
    {"delete key", 8, &Turn::DeleteWithTheKey},
    {"page", 16, &Turn::TurnPage},
    {"zoom", 8, &Turn::Zoom},
    {"rotation", 8, &Turn::Rotate},
    {"colour", 6, &Turn::Colour},
    {"scroll", 4, &Turn::Scroll},
    {"step", 4, &Turn::Step},
    {"choice of board", 12, &Turn::Choose},
    {"close", 4, &Turn::Close},
    {"blank board", 2, &Turn::OpenBlank},
    {"picture board", 2, &Turn::OpenPicture},
    {"converted board", 2, &Turn::OpenConverted},
    {"host's document", 2, &Turn::OpenHostDocument},
    {"saved copy", 4, &Turn::OpenSavedCopy},
};

class BusyMeeting : public MeetingTest {
protected:
    BusyMeeting() {
        for (Member* member : members) {
            member->Join();
            (*member)->SetMaxBoardCount(kMostBoards);
        }
    }

    // As the file service would, a moment after an upload has begun.
    void ReportLinks(Member& member) {
        // The reference keeps the count in the map, so each transfer is handled once over all
        // turns. With 4 handled and 6 there, this call takes ids 5 and 6. A member seen for the
        // first time starts at 0.
        for (uint32_t& id = m_lastTransfer[&member]; id < member.files.transfers.size();) {
            if (member.files.At(++id).upload) member.files.Report(id, FileEventCode::LinkReady);
        }
    }

    void CompareWithALateMember() {
        Member late(meeting);
        late.Join();
        const std::string state = late.State();
        for (Member* member : members) ASSERT_EQ(member->State(), state);

        // Only a few downloads run at once: as each ends, as the file service's would, the next starts.
        for (uint32_t id = 1; id <= late.files.transfers.size(); ++id) {
            // The list's size is read again on each pass, so downloads that this report starts are
            // ended in turn.
            if (!late.files.At(id).upload) late.files.Report(id, FileEventCode::Finished);
        }
        std::set<std::wstring> fetched;
        for (const auto& transfer : late.files.transfers) fetched.insert(transfer.path);
        ASSERT_THAT(fetched, testing::IsSupersetOf(FoldersShown(late)));
    }

    Member bob{meeting};
    Member cai{meeting};
    const std::array<Member*, 3> members{&ann, &bob, &cai};

private:
    std::map<Member*, uint32_t> m_lastTransfer;
};

// Pointer moves come with every gesture, and change no document.
bool ChangedAnything(const std::vector<wire::Message>& sent) {
    return std::ranges::any_of(sent,
                               [](const auto& message) { return !message.path.ends_with("/Indicator"); });
}

TEST_F(BusyMeeting, KeepsEqualDocumentsForAllAndForWhoeverComesLate) {
    std::mt19937 random(kSeed);
    std::vector<const Kind*> lots;
    // Puts a kind in as many times as its weight, so an even draw from lots is a weighted one.
    // Binding by reference makes &kind point into kKinds, not at a loop copy that would be gone.
    for (const Kind& kind : kKinds) lots.insert(lots.end(), kind.weight, &kind);

    std::map<std::string, int> made;
    for (int changes = 0, turns = 0; changes < kChanges; ++turns) {
        // Turns that send nothing are not counted as changes, so this bound of 6000 turns keeps
        // the loop from running on for ever.
        ASSERT_LT(turns, 3 * kChanges) << "too many turns change nothing";
        Member& member = *members[random() % members.size()];
        if (member->GetBoardCount() == 0) member.NewBoard();
        const Kind& kind = *lots[random() % lots.size()];
        SCOPED_TRACE(testing::Message() << "change " << changes << ": " << kind.name);

        (Turn(member, random, temp).*kind.make)();
        ReportLinks(member);
        PumpMessages();
        const bool changed = ChangedAnything(member.session.TakeSent());
        // The member that acted is checked as well: TakeSent has just emptied its list, so a
        // message in any list now is an echo of a change received.
        for (Member* other : members) ASSERT_THAT(other->session.TakeSent(), IsEmpty()) << "it was sent back";
        if (!changed) continue;

        ++made[kind.name];
        // Not only at the end, since a difference may be erased or closed before then.
        if (++changes % kChangesPerComparison == 0) {
            // A fatal failure leaves only the function it is in; the macro makes it end the test
            // at the first comparison that differs.
            ASSERT_NO_FATAL_FAILURE(CompareWithALateMember());
        }
    }
    for (const Kind& kind : kKinds) EXPECT_GT(made[kind.name], 0) << kind.name;
}

}  // namespace
