// A member's disk and time go only to the files that its boards use, whatever file entries another member
// sends: the relay, the store's file service and a member's file manager, on the loopback address.
#include <winsock2.h>

#include <cstdio>
#include <filesystem>
#include <map>

#include <gmock/gmock.h>

#include "classlib/file.h"
#include "foundation/text.h"
#include "foundation/xml.h"
#include "host/meeting/doc_message.h"
#include "host/meeting/file_service.h"
#include "host/meeting/relay.h"
#include "host/meeting/session_service.h"
#include "multiboard/file_manager.h"
#include "support/pump.h"
#include "support/raw_peer.h"
#include "support/temp_folder.h"
#include "support/test_host.h"

namespace {

using namespace std::string_literals;
using testing::Contains;
using testing::HasSubstr;
using Type = DocMessage::Type;

const std::string kJoin = "\0\x00\x15"s + std::string(26, '\0');
const std::string kGetDocument = "\0\x03\x15\0\0"s;

std::string Text(const std::string& text) {
    const size_t count = text.empty() ? 0 : text.size() + 1;
    return std::string{static_cast<char>(count), static_cast<char>(count >> 8)} +
           std::string(text.c_str(), count);
}

std::string Add(const std::string& path, const std::string& xml) {
    return "\0\x05\x15\x02\0"s + Text(path) + Text("") + Text(xml);
}

std::string Delete(const std::string& path) {
    return "\0\x07\x15"s + Text(path);
}

std::string BoardPath(BoardId board) {
    return "WBItem ID=" + std::to_string(board);
}

std::string Board(BoardId board) {
    return "<WBItem ID=\"" + std::to_string(board) +
           R"(" Name="b"><FileList /><Tool Sel="1" Zoom="-1" /><Doc Count="1" Width="800" Height="600" )"
           R"(Type="1"><Page Id="1" /></Doc></WBItem>)";
}

std::string GuidText(uint32_t number) {
    char guid[40];
    std::snprintf(guid, sizeof(guid), "{%08X-89AB-CDEF-0123-456789ABCDEF}", number);
    return guid;
}

// A picture of the group of that number, and its group's entry, as a module sends them.
std::string Picture(uint32_t number, const std::string& name) {
    return R"(<Obj ID=")" + std::to_string(number) + R"(" Type="10"><Stream Guid=")" + GuidText(number) +
           R"(" Name=")" + name +
           R"(" Pos="0" Len="0" /><Pt Id="1" X="0" Y="0" /><Pt Id="2" X="50" Y="20" />)"
           R"(</Obj>)";
}

std::string Entry(uint32_t number, const std::string& link) {
    return R"(<File Guid=")" + GuidText(number) + R"(" Link=")" + link + R"(" AppID="0" CheckCode="0" />)";
}

// A link as the store's file service makes them, 32 hexadecimal digits.
std::string LinkOf(int number) {
    const std::string digits = std::to_string(number);
    return std::string(32 - digits.size(), '0') + digits;
}

// A member on the real session service, in a meeting that it joins while the meeting is empty. Its file
// manager, on the store's file service, takes what each change that the relay passes names, as the module's
// applier hands it on: a board's pictures use their groups before its entries come, and a board that goes
// lets both go.
class FileMember : public IWMultiFileNotify {
public:
    FileMember(uint16_t port, FileService& service, size_t maxFiles = CFileManager::kMaxDownloadFiles)
        : files(maxFiles) {
        host.CaptureTrace();
        m_window.Create(L"TestFileMember", L"");
        EXPECT_TRUE(files.Init(false, this, &host, m_sessions.Get(), &service, &m_setting));
        const StatusNotifyTarget target{.kind = StatusNotifyTarget::Kind::Window,
                                        .window = m_window.GetSafeHwnd(),
                                        .message = WM_SESSION_NOTIFY};
        m_id = m_sessions->CreateSession(kLoopbackLink, 0, port, &target);
        EXPECT_TRUE(PumpUntil([this] { return m_created; }));
        Send(kJoin);
        Send(kGetDocument);
        EXPECT_TRUE(PumpUntil([this] { return m_joined; }));
    }
    FileMember(const FileMember&) = delete;
    FileMember& operator=(const FileMember&) = delete;
    ~FileMember() override {
        files.Uninit();
        m_sessions->CloseSession(m_id);
    }

    // The bytes of the files that its downloads wrote.
    uint64_t BytesOnDisk(const TempFolder& temp) const {
        uint64_t bytes = 0;
        std::error_code error;
        for (const auto& file :
             std::filesystem::recursive_directory_iterator(temp.Path(L"~zelo.tmp"), error)) {
            if (file.is_regular_file(error)) bytes += file.file_size(error);
        }
        return bytes;
    }

    bool Holds(uint32_t number, const std::wstring& name) const {
        const auto path = files.GetFilePath(*GuidFromText(FromUtf8(GuidText(number))), name);
        return path && Exists(*path);
    }

    std::wstring Trace() const {
        std::wstring text;
        for (const std::wstring& line : host.trace.lines) text += line;
        return text;
    }

    void OnSubFileReady(BoardId, const GUID&, uint32_t, const SubFileInfo&) override { ++subFilesTold; }
    void OnFileFailed(BoardId, const GUID&, bool) override { ++failuresTold; }
    void OnFileFinished(BoardId, const GUID&, bool) override { ++endsTold; }
    void OnFileProgress(BoardId, const GUID&, bool, uint32_t, uint32_t) override {}
    void OnFileLinkReady(BoardId, const GUID&, const FileLink&) override {}

    TestHost host;
    CFileManager files;
    size_t changes = 0;  // Taken from the relay.
    // The records that the file manager walked for each change of entries.
    std::vector<size_t> walkedForEntries;
    size_t subFilesTold = 0;
    size_t failuresTold = 0;
    size_t endsTold = 0;

private:
    void Send(const std::string& frame) {
        m_sessions->Send(m_id, reinterpret_cast<const uint8_t*>(frame.data()),
                         static_cast<uint32_t>(frame.size()));
    }

    LRESULT Fetch(uint16_t id) {
        while (SessionEvent* event = m_sessions->GetNextEvent(id)) {
            if (event->type == SessionEventType::Created) m_created = true;
            if (event->type == SessionEventType::Data)
                Take({reinterpret_cast<const char*>(event->data), event->length});
            m_sessions->FreeEvent(id, event);
        }
        return 0;
    }

    void Take(std::string_view frame) {
        const std::optional<DocMessage> message = DocMessage::Parse(frame);
        if (!message) return;
        if (message->type == Type::DocumentPart) m_joined = true;
        BoardId board = 0;
        int read = 0;
        if (message->type == Type::Add && message->path.empty()) {
            TiXmlElement item("");
            ParseXmlElement(message->xml.c_str(), item);
            board = static_cast<BoardId>(ReadInt(item, "ID").value_or(0));
        } else if (std::sscanf(message->path.c_str(), "WBItem ID=%u%n", &board, &read) != 1) {
            return;
        }
        const std::string rest = message->path.substr(static_cast<size_t>(read));
        ++changes;
        if (message->type == Type::Delete && rest.empty()) {
            for (const GUID& group : m_users[board]) files.RemoveFileUser(group);
            m_users.erase(board);
            files.RemoveBoardFiles(board);
        } else if (message->type == Type::Add && rest == "/Doc/Page Id=1") {
            ForEach(message->xml, [&](const TiXmlElement& picture) {
                if (const auto group = ReadGuid(*picture.FirstChildElement("Stream"), "Guid")) {
                    files.AddFileUser(*group);
                    m_users[board].push_back(*group);
                }
            });
        } else if (message->type == Type::Add && rest == "/FileList") {
            const size_t walked = files.GetRecordsWalked();
            ForEach(message->xml, [&](const TiXmlElement& entry) {
                const FileLink link{entry.Attribute("Link"), 0, 0};
                files.AddRemoteFile(board, *ReadGuid(entry, "Guid"), false, 1, link);
            });
            walkedForEntries.push_back(files.GetRecordsWalked() - walked);
        }
    }

    template <class Each>
    static void ForEach(const std::string& xml, Each each) {
        for (const char* next = xml.c_str(); next && *next;) {
            TiXmlElement element("");
            next = ParseXmlElement(next, element);
            if (next) each(element);
        }
    }

    ConversionSetting m_setting;
    CNotifyWindow m_window{WM_SESSION_NOTIFY, [this](WPARAM, LPARAM id) { return Fetch(id); }};
    ComPtr<SessionService> m_sessions = MakeCom<SessionService>([] {});
    uint16_t m_id = 0;
    bool m_created = false;
    bool m_joined = false;
    std::map<BoardId, std::vector<GUID>> m_users;
};

class FileEntries : public testing::Test {
protected:
    // A whole upload in the store, as the service would have made it.
    void Upload(int link, const std::vector<std::pair<std::wstring, std::string>>& contents) const {
        const std::wstring folder = store + FromUtf8(LinkOf(link)) + L"\\";
        CreateDirectoryW(store.c_str(), nullptr);
        CreateDirectoryW(folder.c_str(), nullptr);
        for (const auto& [name, bytes] : contents) {
            CFile file = CFile::CreateAlways(folder + name);
            ASSERT_TRUE(bytes.empty() || file.Write(bytes.data(), bytes.size()));
        }
    }

    // Boards from `first` on, each with its share of `count` pictures of groups of their own numbers and
    // the entries of those groups, which all name the upload of that link. The member has taken them.
    void SendPictures(const RawPeer& sender, BoardId first, uint32_t count, int link,
                      const std::string& name = "a.png") {
        constexpr uint32_t kPerBoard = 500;  // As many entries as a board takes.
        constexpr uint32_t kPicturesPerFrame = 200;
        const size_t changes = watched->changes;
        size_t sent = 0;
        const auto send = [&](const std::string& frame) {
            sender.WriteFrame(frame);
            ++sent;
        };
        for (uint32_t done = 0; done < count; done += kPerBoard) {
            const BoardId board = first + done / kPerBoard;
            send(Add("", Board(board)));
            const uint32_t end = std::min(done + kPerBoard, count);
            std::string pictures;
            for (uint32_t number = done; number < end; ++number) {
                pictures += Picture(number + first * 100'000, name);
                if ((number + 1 - done) % kPicturesPerFrame == 0 || number + 1 == end)
                    send(Add(BoardPath(board) + "/Doc/Page Id=1", std::exchange(pictures, {})));
            }
            std::string entries;
            for (uint32_t number = done; number < end; ++number)
                entries += Entry(number + first * 100'000, LinkOf(link));
            send(Add(BoardPath(board) + "/FileList", entries));
            // The sender's writes wait for the relay, which runs on this thread.
            ASSERT_TRUE(PumpUntil([&] { return watched->changes == changes + sent; }))
                << watched->changes - changes << " of " << sent;
        }
    }

    // Joined and asked for the document, so that the relay keeps it; it never reads.
    std::unique_ptr<RawPeer> JoinedPeer() const {
        auto peer = std::make_unique<RawPeer>(port);
        peer->WriteFrame(kJoin);
        peer->WriteFrame(kGetDocument);
        return peer;
    }

    TempFolder temp;
    const std::wstring store = temp.Path(L"store\\");
    ComPtr<FileService> service = MakeCom<FileService>(store);
    Relay relay;
    uint16_t port = relay.Listen(0);
    FileMember member{port, *service.Get()};
    FileMember* watched = &member;  // The member whose taking of the pictures is waited for.
    std::unique_ptr<RawPeer> mallory = JoinedPeer();
};

// Before, each entry downloaded its own copy: 300 of them made each member write 49.5 MB. And each entry
// and each notice walked the whole list of records, so that 10,000 entries took minutes.
TEST_F(FileEntries, EntriesThatNameOneUploadMakeTheMemberWriteItOnceAtTheSameCostEach) {
    constexpr uint32_t kEntries = 10'000;
    const std::string picture(100'000, 'p');
    Upload(1, {{L"a.png", picture}});
    SendPictures(*mallory, 1, kEntries, 1);
    // The entries that come after the download are told of its file as they come.
    ASSERT_TRUE(PumpUntil([&] { return member.subFilesTold == kEntries && !service->IsBusy(); }))
        << member.subFilesTold;

    std::printf(
        "%u entries naming one upload of %zu bytes: the member wrote %llu bytes; their frames of 500 "
        "walked %zu records first and %zu last\n",
        kEntries, picture.size(), static_cast<unsigned long long>(member.BytesOnDisk(temp)),
        member.walkedForEntries.front(), member.walkedForEntries.back());
    EXPECT_EQ(member.BytesOnDisk(temp), picture.size());
    EXPECT_TRUE(member.Holds(100'000 + kEntries - 1, L"a.png"));
    // A look through the list for each entry walks 9,500 records for each of the last frame's.
    EXPECT_LE(member.walkedForEntries.back(), member.walkedForEntries.front() + 500);
}

// Before, an upload of empty files had no bound: each added nothing to the meeting's bytes, and each kept a
// record of 532 bytes here.
// A folder of many files costs its system a walk of it for each file made there, so this member's bound is
// lower than the module's.
TEST_F(FileEntries, AnUploadOfManyEmptyFilesStopsAtTheBound) {
    constexpr size_t kBound = 500;
    constexpr size_t kFiles = kBound + 50;
    std::vector<std::pair<std::wstring, std::string>> contents;
    for (size_t file = 0; file < kFiles; ++file) contents.emplace_back(std::to_wstring(file) + L".png", "");
    Upload(1, contents);
    FileMember bounded(port, *service.Get(), kBound);
    watched = &bounded;
    SendPictures(*mallory, 1, 1, 1, "0.png");
    ASSERT_TRUE(PumpUntil([&] { return bounded.failuresTold + bounded.endsTold > 0; }));

    const auto first = bounded.files.GetFilePath(*GuidFromText(FromUtf8(GuidText(100'000))), L"0.png");
    ASSERT_TRUE(first);
    const size_t written = static_cast<size_t>(std::ranges::distance(
        std::filesystem::directory_iterator(std::filesystem::path(*first).parent_path())));
    std::printf("an upload of %zu empty files: %zu were told, %zu written\n", kFiles, bounded.subFilesTold,
                written);
    EXPECT_EQ(bounded.subFilesTold, kBound);
    EXPECT_EQ(bounded.failuresTold, 1U);
    // The one that the service wrote before the member heard of it stays until the download goes.
    EXPECT_LE(written, kBound + 1);
    EXPECT_THAT(bounded.Trace(), HasSubstr(L"files here"));
}

// Before, a picture's entry that came while the meeting's downloads held their most entries was refused and
// forgotten: the member never showed the picture, while the relay kept the entry for the late joiners.
TEST_F(FileEntries, AnHonestPictureThatFindsNoRoomGetsItsFileOnceRoomFrees) {
    Upload(1, {{L"a.png", "a"}});
    Upload(2, {{L"b.png", "b"}});
    SendPictures(*mallory, 1, CFileManager::kMaxDownloadingEntries, 1);
    const std::unique_ptr<RawPeer> alice = JoinedPeer();
    SendPictures(*alice, 100, 1, 2, "b.png");
    EXPECT_FALSE(member.Holds(100 * 100'000, L"b.png"));

    const size_t changes = member.changes;
    mallory->WriteFrame(Delete(BoardPath(1)));
    ASSERT_TRUE(PumpUntil([&] { return member.changes > changes; }));
    EXPECT_TRUE(PumpUntil([&] { return member.Holds(100 * 100'000, L"b.png"); }));
    EXPECT_THAT(member.Trace(), HasSubstr(L"A download waits"));
}

}  // namespace
