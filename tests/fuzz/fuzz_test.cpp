// Feeds the built DLL damaged inputs, and then uses whatever it made of them. Each test tries the seeds from
// ZELO_FUZZ_SEED on, ZELO_FUZZ_COUNT of them; scripts/fuzz sets those.
#include <gtest/gtest.h>

#include <cstdio>

#include "board/objects/picture_formats/picture_formats.h"
#include "classlib/file.h"
#include "classlib/gdi.h"
#include "fuzz/input_limits.h"
#include "fuzz/inputs.h"
#include "support/hosted_whiteboard.h"
#include "support/pump.h"
#include "support/scripted_converter.h"
#include "support/stand_in_browser.h"
#include "window/commands.h"

namespace {

constexpr uint32_t kDefaultCount = 12;
constexpr int kMaxExportedPages = 3;
constexpr double kExportedPixelsPerSecond = 2e6;

uint32_t Setting(const char* name, uint32_t fallback) {
    const char* text = std::getenv(name);
    return text ? std::strtoul(text, nullptr, 10) : fallback;
}

// A whiteboard of its own for one input, so that a seed fails alone as it did in a row.
class Trial {
public:
    explicit Trial(uint32_t seed) : mutator(seed) { meeting.answers = false; }

    // Puts a file beside the DLL, and loads that again.
    void RestartWith(const std::wstring& name, const std::string& bytes) {
        board.component.Reset();
        board.module.Unload();
        ASSERT_TRUE(CFile::CreateAlways(board.module.Folder() + name).Write(bytes.data(), bytes.size()));
        board.module.Load();
        board.component =
            board.module.Create<IWMultiWhiteBoard>(CLSID_MultiWhiteBoard, IID_IWMultiWhiteBoard, board.host);
    }

    void Command(UINT command) { SendMessageW(board->GetWindowHandle(), WM_COMMAND, command, 0); }

    void DragWith(UINT tool) {
        Command(tool);
        board.Drag({AnyPoint(), AnyPoint(), AnyPoint()});
        PumpMessages();
    }

    // What a user might do with the board that is shown.
    void UseBoard() {
        Watchdog::BoundedStep("painting");
        PumpMessages();
        Watchdog::Step("selecting and dragging");
        Command(CommandId::Select);
        board.Drag({{1, 1}, {800, 600}});
        DragWith(CommandId::Select);
        SaveBoards();

        Watchdog::Step("changing the board");
        constexpr UINT kTools[] = {CommandId::Delete, CommandId::DragView, CommandId::Pen,
                                   CommandId::Ellipse};
        DragWith(mutator.Pick(kTools));
        constexpr UINT kViews[] = {CommandId::NextPage, CommandId::RotateClockwise, CommandId::Follow};
        Command(mutator.Pick(kViews));
        SendMessageW(board.BoardWindow(), WM_VSCROLL, mutator.OneIn(2) ? SB_BOTTOM : SB_LINEDOWN, 0);
        PumpMessages();
        ComPtr<IImageGetter> getter;
        board->QueryInterface(IID_IImageGetter, &getter);
        const CBitmap image(getter->GetImage());
        Watchdog::Step("closing");
    }

    Mutator mutator;
    Sandbox sandbox;
    StandInBrowser browser;
    TestMeeting meeting;
    std::optional<Watchdog> watchdog;  // From when the input is made until the DLL is unloaded.
    std::optional<ScriptedConverter> converter;
    HostedWhiteboard board{meeting};

private:
    POINT AnyPoint() {
        return {static_cast<LONG>(mutator.Below(850)), static_cast<LONG>(mutator.Below(600))};
    }

    // Only the first, since a small input can make hundreds.
    void SaveBoards() {
        if (board.titles.empty()) return;
        const BoardId id = board.titles.begin()->first;
        const std::wstring path = sandbox.Path(L"saved.qrb");
        Watchdog::Step("saving");
        if (board->SaveBoard(id, BoardSaveFormat::Qrb, path.c_str()) != S_OK) return;

        const std::string saved = ReadBytes(path);
        const auto attribute = [&](const std::string& name) {
            return std::atof(&saved.at(saved.find(name + "=\"") + name.size() + 2));
        };
        if (attribute("Count") > kMaxExportedPages) return;
        // An honest poster takes as long as a hostile one, so the time goes by the pixels that are written.
        const double pixels = attribute("Width") * attribute("Height");
        if (pixels <= kMaxPicturePixels)
            watchdog->Grant(attribute("Count") * pixels / kExportedPixelsPerSecond);
        Watchdog::Step("exporting");
        const auto format = mutator.OneIn(2) ? BoardSaveFormat::Bmp : BoardSaveFormat::Tiff;
        board->SaveBoard(id, format, sandbox.Path(L"exported.out").c_str());
    }
};

void ForEachSeed(void (*run)(Trial&)) {
    const uint32_t first = Setting("ZELO_FUZZ_SEED", 1);
    for (uint32_t i = 0; i < Setting("ZELO_FUZZ_COUNT", kDefaultCount) && !testing::Test::HasFailure(); ++i) {
        std::printf("Trying %s %u\n", testing::UnitTest::GetInstance()->current_test_info()->name(),
                    first + i);
        Trial trial(first + i);
        run(trial);
    }
}

TEST(Fuzz, session) {
    ForEachSeed([](Trial& trial) {
        const SessionInput input = MakeSession(trial.mutator);
        HostedWhiteboard& board = trial.board;
        trial.watchdog.emplace();
        board.Start(WBMode::Meeting);
        // A listener is shown the pointer.
        if (trial.mutator.OneIn(2)) board->SetRights(BoardRights::Draw | BoardRights::Save);

        Watchdog::Step("receiving");
        uint32_t served = 0;
        for (const std::string& frame : input.frames) {
            board.session.Deliver(frame);
            for (; served < std::min<size_t>(board.files.transfers.size(), 4); ++served) {
                const uint32_t id = served + 1;
                if (board.files.At(id).closeCount > 0) continue;
                uint32_t index = 0;
                for (const auto& [name, bytes] : input.files) {
                    Watchdog::BoundedStep("receiving a picture");
                    board.files.Deliver(id, index++, name, bytes);
                }
                Watchdog::BoundedStep("taking in a peer's pictures");
                board.files.Report(id, FileEventCode::Finished);
                Watchdog::Step("receiving");
            }
        }
        board->SetRights(BoardRights::All);
        trial.UseBoard();
    });
}

TEST(Fuzz, qrb) {
    ForEachSeed([](Trial& trial) {
        const std::wstring path = trial.sandbox.Write(L"input.qrb", MakeQrb(trial.mutator));
        trial.watchdog.emplace();
        trial.board.Start();
        Watchdog::Step("opening");
        if (trial.board->OpenDocument(path.c_str())) trial.UseBoard();
    });
}

TEST(Fuzz, picture) {
    ForEachSeed([](Trial& trial) {
        const NamedFile input = MakePictureFile(trial.mutator);
        const std::wstring path = trial.sandbox.Write(input.name, input.bytes);
        trial.watchdog.emplace();
        trial.board.Start();
        Watchdog::BoundedStep("opening");
        if (trial.board->OpenDocument(path.c_str())) trial.UseBoard();
    });
}

TEST(Fuzz, language) {
    ForEachSeed([](Trial& trial) {
        const bool chinese = trial.mutator.OneIn(2);
        const std::wstring name = chinese ? L"lan\\chinese.lan" : L"lan\\english.lan";
        const std::string file = MakeLanguage(trial.mutator, trial.board.module.Folder() + name);
        trial.watchdog.emplace();
        trial.RestartWith(name, file);
        trial.board.Start();
        trial.board->SetLanguage(chinese ? 936 : 1252);
        trial.board->SetMaxBoardCount(1);
        for (int i = 0; i < 2; ++i) trial.board->NewBoard();
        trial.board->GetFileFilter();
        trial.UseBoard();
    });
}

TEST(Fuzz, presentation) {
    ForEachSeed([](Trial& trial) {
        const std::string page = MakePresentation(trial.mutator);
        ScriptedConverter& converter = trial.converter.emplace(trial.board.host);
        trial.watchdog.emplace();
        trial.board.Start();
        Watchdog::Step("opening");
        ASSERT_TRUE(trial.board->OpenDocument(trial.sandbox.Write(L"slides.ppt", "").c_str()));
        ASSERT_TRUE(CFile::CreateAlways(converter.PathOf(L"slides.mht")).Write(page.data(), page.size()));
        converter.ReportDone({L"slides.mht"});
        trial.UseBoard();
    });
}

TEST(Fuzz, config) {
    ForEachSeed([](Trial& trial) {
        const std::string file = MakeConfig(trial.mutator);
        trial.watchdog.emplace();
        trial.RestartWith(L"wbconfig.ini", file);
        trial.board.Start();
        trial.board->NewBoard();
        Watchdog::Step("drawing");
        for (UINT tool = CommandId::Line; tool <= CommandId::Text; ++tool) trial.DragWith(tool);
        const HWND box = GetWindow(trial.board.BoardWindow(), GW_CHILD);
        for (const wchar_t typed : std::wstring_view(L"白板\rab")) SendMessageW(box, WM_CHAR, typed, 0);
        trial.board.Drag({{1, 1}});
        trial.UseBoard();
    });
}

}  // namespace
