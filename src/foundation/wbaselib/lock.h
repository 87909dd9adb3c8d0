// A lock that its holder may take again, and its holder for one scope.
#pragma once

#include <windows.h>

namespace WBASELIB {

class WLock {
public:
    WLock() { InitializeCriticalSection(&m_section); }
    WLock(const WLock&) = delete;
    WLock& operator=(const WLock&) = delete;
    virtual ~WLock() { DeleteCriticalSection(&m_section); }

    void Lock() { EnterCriticalSection(&m_section); }
    void Unlock() { LeaveCriticalSection(&m_section); }
    // False while another thread holds it.
    [[nodiscard]] bool TryLock() { return TryEnterCriticalSection(&m_section); }

private:
    CRITICAL_SECTION m_section{};
};

class WAutoLock {
public:
    // Does nothing for a null lock.
    explicit WAutoLock(WLock* lock) : m_lock(lock) {
        if (m_lock) m_lock->Lock();
    }
    WAutoLock(const WAutoLock&) = delete;
    WAutoLock& operator=(const WAutoLock&) = delete;
    virtual ~WAutoLock() {
        if (m_lock) m_lock->Unlock();
    }

private:
    WLock* m_lock;
};

}  // namespace WBASELIB
