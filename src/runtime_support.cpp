// Lets the statically linked C++ runtime leave nothing behind when the DLL unloads.
//
// The runtime locks through POSIX threads, and MinGW's library for them keeps handles, memory and one of the
// process's 1,088 TLS slots for good at each load. With the few functions that the runtime calls defined
// here, that library is not linked. They are safe on any thread, but wait crudely: the module has only one.
#include <windows.h>
#include <pthread.h>

#include <atomic>
#include <cerrno>

namespace __gnu_cxx {
// Frees the memory that is set aside for throwing std::bad_alloc.
void __freeres();  // NOLINT(bugprone-reserved-identifier)
}  // namespace __gnu_cxx

namespace {

constexpr pthread_mutex_t kUnlocked = 0;
constexpr pthread_mutex_t kLocked = 1;  // None of the static initialisers.
constexpr pthread_once_t kOnceRunning = 1;
constexpr pthread_once_t kOnceDone = 2;

// The runtime makes one key, for the exceptions in flight.
DWORD g_key = TLS_OUT_OF_INDEXES;
void (*g_freeKeyValue)(void*) = nullptr;

struct RuntimeCleanup {
    ~RuntimeCleanup() {
        if (g_key != TLS_OUT_OF_INDEXES) {
            if (void* value = TlsGetValue(g_key); value && g_freeKeyValue) g_freeKeyValue(value);
            TlsFree(g_key);
        }
        __gnu_cxx::__freeres();
    }
};

// Made before every other static object, so destroyed after them.
[[gnu::init_priority(101)]] RuntimeCleanup g_cleanup;

}  // namespace

int pthread_mutex_init(pthread_mutex_t* mutex, const pthread_mutexattr_t* /*attributes*/) {
    *mutex = kUnlocked;
    return 0;
}

int pthread_mutex_destroy(pthread_mutex_t* /*mutex*/) {
    return 0;
}

int pthread_mutex_lock(pthread_mutex_t* mutex) {
    while (std::atomic_ref(*mutex).exchange(kLocked) == kLocked) Sleep(1);
    return 0;
}

int pthread_mutex_unlock(pthread_mutex_t* mutex) {
    std::atomic_ref(*mutex).store(kUnlocked);
    return 0;
}

// A wait may always end early, so nobody needs waking.
int pthread_cond_wait(pthread_cond_t* /*condition*/, pthread_mutex_t* mutex) {
    pthread_mutex_unlock(mutex);
    Sleep(1);
    return pthread_mutex_lock(mutex);
}

int pthread_cond_broadcast(pthread_cond_t* /*condition*/) {
    return 0;
}

int pthread_once(pthread_once_t* once, void (*function)()) {
    const std::atomic_ref state(*once);
    if (pthread_once_t fresh = PTHREAD_ONCE_INIT; state.compare_exchange_strong(fresh, kOnceRunning)) {
        function();
        state = kOnceDone;
    }
    while (state != kOnceDone) Sleep(1);
    return 0;
}

int pthread_key_create(pthread_key_t* key, void (*freeValue)(void*)) {
    if (g_key != TLS_OUT_OF_INDEXES) return EAGAIN;
    *key = g_key = TlsAlloc();
    g_freeKeyValue = freeValue;
    return g_key == TLS_OUT_OF_INDEXES ? EAGAIN : 0;
}

void* pthread_getspecific(pthread_key_t key) {
    return TlsGetValue(key);
}

int pthread_setspecific(pthread_key_t key, const void* value) {
    return TlsSetValue(key, const_cast<void*>(value)) ? 0 : EINVAL;
}
