#include "host/connect_flood.h"

#include <cstdio>

#include "support/linux_program.h"

namespace {

// Connects without waiting, as a flood does: when the door's queue is full, the connection never gets in,
// and is closed in its turn all the same. It is reset rather than closed, so that the machine is left with
// no ports waiting to be reused. What a connection says, given in hexadecimal, it says once it is
// connected, and then it falls silent; one still connecting is tried again a little later.
constexpr const char* kScript = R"(
    use Socket; use Fcntl; use Errno; use Time::HiRes qw(time sleep);
    $SIG{PIPE} = "IGNORE";
    my ($port, $rate, $started, $stop, $said, $life) = @ARGV;
    $said = pack("H*", $said);
    my $door = sockaddr_in($port, INADDR_LOOPBACK);
    my ($made, @open, @unsaid) = (0);
    my $start = time;
    while ((my $now = time - $start) < 120) {
        last if $made % 100 == 0 && -e $stop;
        close((shift @open)->[0]) while @open && $open[0][1] <= $now;
        while (@unsaid && $unsaid[0][1] <= $now) {
            my $waiting = shift @unsaid;
            next if defined send($waiting->[0], $said, 0) || !($!{EAGAIN} || $!{ENOTCONN});
            push @unsaid, [$waiting->[0], $now + 0.1];
        }
        if ($made >= $now * $rate) { sleep 0.0002; next }
        socket(my $connection, PF_INET, SOCK_STREAM, 0) or next;
        fcntl($connection, F_SETFL, O_NONBLOCK);
        setsockopt($connection, SOL_SOCKET, SO_LINGER, pack("ii", 1, 0));
        connect($connection, $door);
        push @open, [$connection, $now + $life];
        push @unsaid, [$connection, $now] if length $said;
        if (++$made == 100) { open(my $file, '>', $started); close $file }
    }
    close $_->[0] for @open;
    printf "%d %.3f", $made, time - $start;
)";

}  // namespace

namespace {

std::string Hex(const std::string& bytes) {
    constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    for (const char byte : bytes) {
        hex += kDigits[static_cast<unsigned char>(byte) >> 4];
        hex += kDigits[byte & 0xf];
    }
    return hex;
}

}  // namespace

ConnectFlood::ConnectFlood(uint16_t port, int perSecond, std::string said, int lifeSeconds)
    : m_thread([this, port, perSecond, said = Hex(said), lifeSeconds] {
          m_output = RunLinuxProgram({"perl", "-e", kScript, std::to_string(port), std::to_string(perSecond),
                                      LinuxPath(m_startedFile), LinuxPath(m_stopFile), said,
                                      std::to_string(lifeSeconds)});
      }) {}

int ConnectFlood::Stop() {
    if (m_thread.joinable()) {
        m_folder.Write(L"stop", "");
        m_thread.join();
    }
    int made = 0;
    double seconds = 0;
    if (std::sscanf(m_output.c_str(), "%d %lf", &made, &seconds) != 2 || seconds <= 0) return 0;
    return static_cast<int>(made / seconds);
}
