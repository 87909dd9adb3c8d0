/*
 * Turns the command line into Options, word by word. A cursor hands out each word, and an option
 * that wants values takes them from the same cursor before the next word is read. Rules between
 * options are checked after the last word, so the order of the options does not matter.
 */
#include "host/options.h"

#include <algorithm>

#include "host/system.h"

namespace {

constexpr int kDefaultMeetingSize = 2;
constexpr int kMaxMeetingSize = 8;
// The most that the uint16_t ports in Options can hold, so storing TakeNumber's int there loses
// nothing.
constexpr int kMaxPort = 65535;

// A view of the caller's strings, which must outlive it. A taken word therefore stays valid while
// its values are taken.
class Arguments {
public:
    explicit Arguments(std::span<const std::wstring> all) : m_rest(all) {}

    bool Empty() const { return m_rest.empty(); }

    // Digits only, so a sign or a file name is no number: "--meeting 3 a" takes the 3, while
    // "--meeting a" leaves the word for the next turn.
    bool NumberFollows() const {
        return !Empty() && !m_rest[0].empty() &&
               m_rest[0].find_first_not_of(L"0123456789") == std::wstring::npos;
    }

    // Call this only when Empty() is false.
    const std::wstring& Take() {
        const std::wstring& first = m_rest.front();
        m_rest = m_rest.subspan(1);
        return first;
    }

    const std::wstring& TakeValue(const std::wstring& option) {
        if (Empty()) throw HostFailure{option + L" needs a value.", option + L" 需要一个值。"};
        return Take();
    }

    int TakeNumber(const std::wstring& option, int max) {
        // A missing or non-numeric word becomes 0 and fails the check below. Too many digits make
        // wcstol return LONG_MAX, which is above either maximum.
        const long number = NumberFollows() ? wcstol(Take().c_str(), nullptr, 10) : 0;
        if (number < 1 || number > max)
            throw HostFailure{option + L" needs a number from 1 to " + std::to_wstring(max) + L'.',
                              option + L" 需要一个 1 到 " + std::to_wstring(max) + L" 之间的数字。"};
        return number;
    }

private:
    std::span<const std::wstring> m_rest;
};

// The module cuts paths at backslashes, so it gets them in full and in Windows form.
std::wstring FullPath(const std::wstring& path) {
    wchar_t full[MAX_PATH]{};
    const DWORD length = GetFullPathNameW(path.c_str(), MAX_PATH, full, nullptr);
    // On success the length excludes the final null, so 259 still fits. If the buffer is too
    // small, the call returns the size it needs, which is at least MAX_PATH.
    if (length == 0 || length >= MAX_PATH)
        throw HostFailure{L"This path cannot be used: " + path, L"无法使用此路径：" + path};
    return full;
}

void TakeArgument(Arguments& arguments, Options& options) {
    const std::wstring& word = arguments.Take();
    if (word == L"--help") {
        options.help = true;
    } else if (word == L"--chinese") {
        options.chinese = true;
    } else if (word == L"--screenshot") {
        options.screenshot = FullPath(arguments.TakeValue(word));
        options.unattended = true;
    } else if (word == L"--meeting") {
        options.meetingSize =
            arguments.NumberFollows() ? arguments.TakeNumber(word, kMaxMeetingSize) : kDefaultMeetingSize;
    } else if (word == L"--port") {
        options.port = arguments.TakeNumber(word, kMaxPort);
    } else if (word == L"--join") {
        options.joinPort = arguments.TakeNumber(word, kMaxPort);
    } else if (word == L"--presenter") {
        options.presenter = true;
    } else if (word == L"--seat") {
        // Takes two numbers in this order: "--seat 2 3" is seat 2 of 3.
        options.seat = arguments.TakeNumber(word, kMaxMeetingSize);
        options.seatCount = arguments.TakeNumber(word, kMaxMeetingSize);
    } else if (word == L"--unattended") {
        options.unattended = true;
    } else if (word.starts_with(L"--")) {
        throw HostFailure{L"There is no option " + word + L"; try --help.",
                          L"没有选项 " + word + L"；请试试 --help。"};
    } else {
        options.files.push_back(FullPath(word));
    }
}

}  // namespace

std::wstring Usage() {
    const HRSRC found = FindResourceW(nullptr, L"USAGE", RT_RCDATA);
    const HGLOBAL loaded = found ? LoadResource(nullptr, found) : nullptr;
    if (!loaded) return {};
    const auto* bytes = static_cast<const char*>(LockResource(loaded));
    const int size = static_cast<int>(SizeofResource(nullptr, found));
    // UTF-16 never needs more units than UTF-8 has bytes, so this is room enough: a Chinese
    // character of three bytes becomes one unit. The resize then cuts the rest.
    std::wstring text(size, L'\0');
    text.resize(MultiByteToWideChar(CP_UTF8, 0, bytes, size, text.data(), size));
    return text;
}

Options ParseOptions(std::span<const std::wstring> all) {
    Options options;
    for (Arguments arguments(all); !arguments.Empty();) TakeArgument(arguments, options);
    if (options.meetingSize && options.joinPort) {
        throw HostFailure{L"Give --meeting or --join, not both.",
                          L"请给出 --meeting 或 --join，不要两者都给。"};
    }
    if (options.joinPort && !options.presenter && !options.files.empty()) {
        throw HostFailure{L"Only a presenter can open files: add --presenter.",
                          L"只有主讲人可以打开文件：请加上 --presenter。"};
    }
    return options;
}
