/*
 * Wraps a command in start-stop-daemon and timeout, runs it on a second thread because the
 * spawning call blocks, and polls until it has ended. Each poll either calls the caller's function
 * or, once the job is stopped, signals the program through its id file. The Wine functions are
 * looked up when needed, so without Wine only the conversion fails, with a HostFailure.
 */
#include "host/converter/linux_program.h"

#include <future>

#include "classlib/handles.h"
#include "host/system.h"

namespace {

constexpr std::chrono::milliseconds kPollPeriod{50};
constexpr char kTimeLimit[] = "10m";
// Wine gives no handle to a Linux process. This notes its id in a file, and can later signal it by that.
constexpr char kProcessKeeper[] = "/sbin/start-stop-daemon";

template <class Function>
Function WineExport(const wchar_t* library, const char* name) {
    const auto function = FindExport<Function>(GetModuleHandleW(library), name);
    if (!function)
        throw HostFailure{L"This host can convert it only when it runs under Wine.",
                          L"只有在 Wine 下运行时，本程序才能转换它。"};
    return function;
}

// The pointers refer to the strings in command, which outlive the blocking call. A null pointer
// ends the list.
int SpawnAndWait(const std::vector<std::string>& command) {
    std::vector<const char*> words;
    words.reserve(command.size() + 1);
    for (const std::string& word : command) words.push_back(word.c_str());
    words.push_back(nullptr);
    return WineExport<LONG(WINAPI*)(const char* const*, BOOL)>(L"ntdll.dll", "__wine_unix_spawnvp")(
        words.data(), TRUE);
}

}  // namespace

std::string LinuxPath(const std::filesystem::path& path) {
    char* name =
        WineExport<char*(__cdecl*)(const wchar_t*)>(L"kernel32.dll", "wine_get_unix_file_name")(path.c_str());
    if (!name)
        throw HostFailure{L"This path cannot be reached: " + path.wstring(),
                          L"无法访问这个路径：" + path.wstring()};
    std::string copy = name;
    // Wine allocates the name on the process heap and leaves it to the caller to free.
    HeapFree(GetProcessHeap(), 0, name);
    return copy;
}

int RunLinuxProgram(const ConversionJob& job, const std::vector<std::string>& command,
                    const std::function<void()>& meanwhile) {
    const std::filesystem::path idFile = job.scratch / L"program.pid";
    // An id left by an earlier program of the same job must not be taken for this one's.
    std::filesystem::remove(idFile);
    const std::string idPath = LinuxPath(idFile);

    // timeout passes a signal on to the program's whole process group.
    std::vector<std::string> wrapped = {kProcessKeeper, "--start",        "--quiet",   "--make-pidfile",
                                        "--pidfile",    idPath,           "--startas", "/usr/bin/timeout",
                                        "--",           "--kill-after=1", kTimeLimit};
    wrapped.insert(wrapped.end(), command.begin(), command.end());

    // The future of std::async waits in its destructor, so even if meanwhile throws, the program
    // has ended before this function is left.
    std::future<int> status = std::async(std::launch::async, SpawnAndWait, wrapped);
    while (status.wait_for(kPollPeriod) != std::future_status::ready) {
        if (job.stop.stop_requested()) {
            // Repeated at each poll, since the first signal may come before the id file is
            // written. The name check spares another process that has since been given the same
            // id.
            SpawnAndWait({kProcessKeeper, "--stop", "--quiet", "--pidfile", idPath, "--name", "timeout"});
        } else if (meanwhile) {
            meanwhile();
        }
    }
    if (job.stop.stop_requested()) throw HostFailure{L"It was stopped.", L"它已被停止。"};
    // When timeout cannot find the program it exits with 127, which callers compare with
    // kProgramNotFound.
    return status.get();
}
