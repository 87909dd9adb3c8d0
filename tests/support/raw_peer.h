// A member at the other end of a loopback connection that writes with plain blocking calls, for tests that
// play a misbehaving member.
#pragma once

#include <winsock2.h>

#include <cstdint>
#include <string>

#include <gtest/gtest.h>

// Writes whatever it is told to, and never reads.
class RawPeer {
public:
    // A machine crowded with connections can fail one, as it can a real member's, which tries again.
    explicit RawPeer(uint16_t port) {
        sockaddr_in address{.sin_family = AF_INET, .sin_port = htons(port)};
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        const auto* name = reinterpret_cast<const sockaddr*>(&address);
        int error = 0;
        for (int attempt = 0; attempt < kConnectAttempts; ++attempt) {
            if (connect(m_socket, name, sizeof(address)) == 0) return;
            error = WSAGetLastError();
            closesocket(m_socket);
            Sleep(kRetryPauseMs);
            m_socket = socket(AF_INET, SOCK_STREAM, 0);
        }
        ADD_FAILURE() << "connect failed " << kConnectAttempts << " times, last with " << error;
    }
    ~RawPeer() { closesocket(m_socket); }

    void Write(const std::string& bytes) const {
        send(m_socket, bytes.data(), static_cast<int>(bytes.size()), 0);
    }
    void WriteFrame(const std::string& frame) const {
        const auto size = static_cast<uint32_t>(frame.size());
        Write(std::string(reinterpret_cast<const char*>(&size), 4) + frame);
    }

    // Ends a write that is waiting, in another thread, and all later ones.
    void Shut() const { shutdown(m_socket, SD_BOTH); }
    // So that a write waits no longer than that for a relay that has stopped reading.
    void GiveUpWritingAfter(DWORD ms) const {
        setsockopt(m_socket, SOL_SOCKET, SO_SNDTIMEO, reinterpret_cast<const char*>(&ms), sizeof(ms));
    }

    // Bytes that have come and not been read.
    size_t Arrived() const {
        u_long count = 0;
        ioctlsocket(m_socket, FIONREAD, &count);
        return count;
    }

    // True once the relay has closed its end. Reads and drops whatever came before.
    bool WasClosed() const {
        u_long waiting = 1;
        ioctlsocket(m_socket, FIONBIO, &waiting);
        char chunk[4096];
        int received = 0;
        while ((received = recv(m_socket, chunk, sizeof(chunk), 0)) > 0) {
        }
        return received == 0 || WSAGetLastError() != WSAEWOULDBLOCK;
    }

private:
    static constexpr int kConnectAttempts = 20;
    static constexpr DWORD kRetryPauseMs = 250;

    SOCKET m_socket = socket(AF_INET, SOCK_STREAM, 0);
};
