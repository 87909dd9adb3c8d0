// What a host hears from the whiteboard, and what it does about it.
#pragma once

#include <functional>
#include <map>
#include <ostream>
#include <utility>
#include <vector>

#include "zelo/whiteboard.h"

struct Notice {
    HostNotification code;
    uint32_t datum = 0;  // A board, the follow flag or a message box's type.
    bool operator==(const Notice&) const = default;
};

inline void PrintTo(const Notice& notice, std::ostream* out) {
    *out << "code " << static_cast<int>(notice.code) << " with " << notice.datum;
}

inline Notice Added(BoardId board) {
    return {HostNotification::BoardAdded, board};
}
inline Notice Removed(BoardId board) {
    return {HostNotification::BoardRemoved, board};
}
inline Notice Activated(BoardId board) {
    return {HostNotification::BoardActivated, board};
}

class NoticeLog {
public:
    std::vector<Notice> TakeNotices() { return std::exchange(notices, {}); }
    // Runs once, inside the next notice with this code.
    void OnNext(HostNotification code, std::function<void(BoardId)> action) {
        m_actions[code] = std::move(action);
    }

    std::vector<Notice> notices;

protected:
    void Notify(Notice notice) {
        notices.push_back(notice);
        if (const auto action = m_actions.extract(notice.code)) action.mapped()(notice.datum);
    }

private:
    std::map<HostNotification, std::function<void(BoardId)>> m_actions;
};
