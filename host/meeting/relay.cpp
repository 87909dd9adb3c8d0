#include "host/meeting/relay.h"

#include <algorithm>
#include <vector>

namespace {

constexpr size_t kPartBytes = 60000;

}  // namespace

size_t Relay::GetMemberCount() const {
    return std::ranges::count_if(m_members,
                                 [](const auto& entry) { return entry.second.stage != Stage::Connected; });
}

void Relay::Accept(UINT_PTR socket) {
    const int id = ++m_lastMember;
    m_members[id].socket = MakeDeferred<FrameSocket>(
        FrameSocket::Handlers{.onFrame = [this, id](std::string_view frame) { OnFrame(id, frame); },
                              .onClosed = [this, id] { Drop(id); }},
        socket);
}

void Relay::OnFrame(int sender, std::string_view frame) {
    Member& member = m_members.at(sender);
    const std::optional<DocMessage> message = DocMessage::Parse(frame);
    if (!message) return;

    if (message->type == DocMessage::Type::Leave) {
        Drop(sender);
    } else if (member.stage == Stage::Connected) {
        if (message->type != DocMessage::Type::Join) return;
        member.stage = Stage::Joined;
        member.socket->Send(MakeJoinAcceptedFrame());
    } else if (message->type == DocMessage::Type::GetDocument) {
        if (std::exchange(member.stage, Stage::HasDocument) == Stage::Joined) SendDocument(*member.socket);
    } else if (m_document.Apply(*message)) {
        Forward(sender, frame);
    }
}

void Relay::SendDocument(FrameSocket& socket) const {
    const std::string text = m_document.Print();
    for (size_t at = 0; at < text.size(); at += kPartBytes) {
        socket.Send(MakeDocumentPartFrame(text.size(), at / kPartBytes,
                                          std::string_view(text).substr(at, kPartBytes)));
    }
}

void Relay::Forward(int sender, std::string_view frame) {
    // A send drops a member that has stalled, so the map cannot be walked meanwhile.
    std::vector<FrameSocket*> receivers;
    for (const auto& [id, member] : m_members) {
        // The others will find this change in the document when they ask for it.
        if (id != sender && member.stage == Stage::HasDocument) receivers.push_back(member.socket.get());
    }
    for (FrameSocket* receiver : receivers) receiver->Send(frame);
}

void Relay::Drop(int member) {
    m_members.at(member).socket->Close();
    m_members.erase(member);
}
