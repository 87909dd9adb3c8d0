#include <gmock/gmock.h>

#include <filesystem>

#include "board/document/ppt_mht_file.h"
#include "classlib/notify_window.h"
#include "host/converter/conversion_job.h"
#include "host/converter/document_converter.h"
#include "support/canvas.h"
#include "support/pump.h"
#include "support/sample_pdf.h"
#include "support/stand_in_browser.h"
#include "support/temp_folder.h"

namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using testing::SizeIs;

class Converter : public testing::Test {
protected:
    void Start(std::wstring_view name, std::string_view bytes, uint32_t mode = 2) {
        state = ConversionState::Running;
        window.Create(L"TestConvert", L"");
        const StatusNotifyTarget target{.kind = StatusNotifyTarget::Kind::Window,
                                        .window = window.GetSafeHwnd(),
                                        .message = WM_CONVERT_NOTIFY};
        output = temp.Path(L"out" + std::to_wstring(++runs));
        converter = MakeCom<DocumentConverter>([this](const std::wstring& told) { failure = told; });
        ASSERT_EQ(converter->Start(temp.Write(name, bytes).c_str(), output.c_str(), mode, &target), S_OK);
    }

    // The full paths of what was made, in order.
    std::vector<std::wstring> Convert(std::wstring_view name, std::string_view bytes, uint32_t mode = 2) {
        Start(name, bytes, mode);
        EXPECT_TRUE(PumpUntil([this] { return state != ConversionState::Running; }, 120000));
        std::vector<ConvertedFileEntry> entries(count);
        converter->GetFiles(entries.data(), &count);
        converter.Reset();
        std::vector<std::wstring> paths;
        for (const ConvertedFileEntry& entry : entries) paths.push_back(output + L'\\' + entry.name);
        return paths;
    }

    TempFolder temp;
    std::wstring output;
    int runs = 0;
    std::wstring failure;
    ConversionState state{};
    uint32_t percent = 0;
    uint32_t count = 0;
    ComPtr<DocumentConverter> converter;
    CNotifyWindow window{WM_CONVERT_NOTIFY, [this](WPARAM, LPARAM) {
                             return converter ? converter->GetStatus(&state, &percent, &count) : 0;
                         }};
};

TEST_F(Converter, APdfBecomesItsPagesInOrderWhateverItsName) {
    const std::vector<std::wstring> pages =
        Convert(L"-文件 $(exit 1); 'x.PDF", SamplePdf({kRed, kGreen, kBlue}));
    std::vector<COLORREF> colors;
    for (const std::wstring& page : pages) colors.push_back(Canvas::OfFile(page).At(100, 100));
    EXPECT_THAT(colors, ElementsAre(kRed, kGreen, kBlue));
    EXPECT_THAT(temp.AllFiles(), SizeIs(4));
    EXPECT_EQ(failure, L"");
}

TEST_F(Converter, ATextIsWrappedOntoPagesAlikeInEveryEncoding) {
    const std::wstring utf16 = L"\uFEFF白板 one\r\ntwo";
    const Canvas first = Canvas::OfFile(Convert(L"a.txt", "白板 one\ntwo").at(0));
    const Canvas second = Canvas::OfFile(
        Convert(L"b.txt", {reinterpret_cast<const char*>(utf16.data()), utf16.size() * 2}).at(0));
    EXPECT_GT(first.CountDifferences(Canvas(first.Size())), 200);
    EXPECT_EQ(first.CountDifferences(second), 0);

    EXPECT_THAT(Convert(L"empty.txt", ""), SizeIs(1));
    EXPECT_THAT(Convert(L"lines.txt", std::string(100, '\n')), SizeIs(3));
    EXPECT_GT(Convert(L"one line.txt", std::string(5000, 'W')).size(), 1u);
}

TEST_F(Converter, ADocumentOfTooManyPagesIsRefusedBeforeAPageIsDrawn) {
    // Words without a line end, as many as the file may hold.
    std::string words;
    while (words.size() < (7 << 20)) words += "whiteboard page ";
    const struct {
        const wchar_t* name;
        std::string bytes;
    } documents[] = {
        {L"one line.txt", words},
        // A few bytes a page.
        {L"many.pdf", SamplePdf(std::vector(kMaxConvertedPages + 1, kRed))},
    };
    for (const auto& [name, bytes] : documents) {
        SCOPED_TRACE(name);
        Start(name, bytes);
        uint32_t highest = 0;
        ASSERT_TRUE(PumpUntil(
            [&] {
                highest = std::max(highest, percent);
                return state != ConversionState::Running;
            },
            240000));
        converter.Reset();
        EXPECT_EQ(failure, L"Could not convert " + std::wstring(name) + L". It has too many pages.");
        EXPECT_EQ(highest, 0u) << "pages were drawn before the refusal";
        EXPECT_THAT(temp.AllFiles(), ElementsAre(name));
        DeleteFileW(temp.Path(name).c_str());
    }
}

TEST_F(Converter, AFailureSaysWhichFileAndLeavesNothingBehind) {
    EXPECT_THAT(Convert(L"broken.pdf", "no PDF"), IsEmpty());
    EXPECT_EQ(state, ConversionState::Failed);
    EXPECT_EQ(failure, L"Could not convert broken.pdf. It is not a PDF file that can be read.");
    EXPECT_THAT(temp.AllFiles(), ElementsAre(L"broken.pdf"));
}

TEST_F(Converter, ProgressCountsThePagesMadeOutOfAllOfThem) {
    constexpr size_t kPages = 120;
    Start(L"long.pdf", SamplePdf(std::vector(kPages, kRed)));
    // Each figure as it was told, with the pages there were by then.
    std::vector<std::pair<uint32_t, size_t>> told;
    ASSERT_TRUE(PumpUntil(
        [&] {
            if (percent != (told.empty() ? 0 : told.back().first)) {
                std::error_code error;
                const auto files = std::filesystem::directory_iterator(output, error);
                told.emplace_back(percent, std::distance(begin(files), end(files)));
            }
            return state != ConversionState::Running;
        },
        120000));
    EXPECT_EQ(count, kPages);
    for (const auto& [figure, pages] : told) EXPECT_LE(figure, pages * 100 / kPages + 1) << pages;
    EXPECT_TRUE(
        std::ranges::any_of(told, [](const auto& step) { return step.first >= 25 && step.first <= 75; }));
}

// The first percent comes once a hundredth of the pages is drawn: of the longest document, 20 pages, which a
// busy machine may take longer to draw than the wait allows. One page of a hundred is enough to stop it in.
TEST_F(Converter, StoppingEndsTheProgramHalfWayAndIsNoFailure) {
    const ULONGLONG start = GetTickCount64();
    Start(L"long.pdf", SamplePdf(std::vector(size_t{100}, kRed)));
    ASSERT_TRUE(PumpUntil([this] { return percent > 0; }));
    std::printf("the first percent came after %llu ms\n", GetTickCount64() - start);
    converter->Stop();
    converter->GetStatus(&state, &percent, &count);
    converter.Reset();
    EXPECT_EQ(state, ConversionState::Running);
    EXPECT_EQ(failure, L"");
    EXPECT_THAT(temp.AllFiles(), ElementsAre(L"long.pdf"));
}

TEST_F(Converter, APresentationBecomesASlideShowThatTheModuleCanCountAndDrive) {
    const std::vector<std::wstring> files = Convert(L"talk.pdf", SamplePdf({kRed, kGreen, kBlue}), 10);
    ASSERT_THAT(files, ElementsAre(output + L"\\slides.mht"));
    CPPTMHTFile counter;
    ASSERT_TRUE(counter.PatchAndCountSlides(files[0]));
    EXPECT_EQ(counter.GetSlideCount(), 3);

    const std::string text = ReadBytes(files[0]);
    const size_t start = text.find("<script>", text.find("/slides.files/fullscreen.htm\r\n")) + 8;
    StandInBrowser browser;
    browser.LoadPage(L"var image = {}, document = {getElementById: function() { return image; }};" +
                     std::wstring(text.begin() + start, text.begin() + text.find("</script>")));
    EXPECT_EQ(browser.Evaluate(L"[GetNumSlds(), GetCurSldNum()]"), L"3,1");
    EXPECT_EQ(browser.Evaluate(L"(GoToSldNum('2'), PPTSld.document.body.pptNext(), image.src)"),
              L"slide3.png");
    EXPECT_THAT(text, testing::HasSubstr("/slides.files/slide3.png\r\nContent-Type: image/png\r\n"
                                         "Content-Transfer-Encoding: base64\r\n\r\niVBORw0KGgo"));
}

}  // namespace
