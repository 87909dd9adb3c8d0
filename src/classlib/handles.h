// Owners for system handles and COM references.
#pragma once

#include <windows.h>

#include <wrl/client.h>

#include <cstddef>
#include <span>
#include <utility>

using Microsoft::WRL::ComPtr;

// Owns a handle that `Close` gives back. Null and INVALID_HANDLE_VALUE both mean none.
template <class Handle, auto Close>
class UniqueHandle {
public:
    UniqueHandle() = default;
    explicit UniqueHandle(Handle handle) : m_handle(handle == INVALID_HANDLE_VALUE ? nullptr : handle) {}
    UniqueHandle(UniqueHandle&& other) noexcept : m_handle(other.Detach()) {}
    UniqueHandle& operator=(UniqueHandle&& other) noexcept {
        UniqueHandle taken(std::move(other));
        std::swap(m_handle, taken.m_handle);
        return *this;
    }
    ~UniqueHandle() { Reset(); }

    operator Handle() const { return m_handle; }
    Handle Get() const { return m_handle; }
    [[nodiscard]] Handle Detach() { return std::exchange(m_handle, nullptr); }
    void Reset() {
        if (m_handle) Close(Detach());
    }

private:
    Handle m_handle = nullptr;
};

using KernelHandle = UniqueHandle<HANDLE, CloseHandle>;
using FindHandle = UniqueHandle<HANDLE, FindClose>;
using GlobalMemory = UniqueHandle<HGLOBAL, GlobalFree>;
using MenuHandle = UniqueHandle<HMENU, DestroyMenu>;
using LibraryHandle = UniqueHandle<HMODULE, FreeLibrary>;

// The bytes of a global memory block, for as long as this lives. Empty when it cannot be locked.
class LockedGlobal {
public:
    explicit LockedGlobal(HGLOBAL memory)
        : m_memory(memory), m_data(memory ? static_cast<std::byte*>(GlobalLock(memory)) : nullptr) {}
    LockedGlobal(const LockedGlobal&) = delete;
    LockedGlobal& operator=(const LockedGlobal&) = delete;
    ~LockedGlobal() {
        if (m_data) GlobalUnlock(m_memory);
    }

    template <class T = std::byte>
    std::span<T> Span() const {
        return {reinterpret_cast<T*>(m_data), m_data ? GlobalSize(m_memory) / sizeof(T) : 0};
    }

private:
    HGLOBAL m_memory;
    std::byte* m_data;
};

// An export of a loaded library as the function pointer that it is; null when either is missing.
template <class Function>
Function FindExport(HMODULE library, const char* name) {
    if (!library) return nullptr;
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(library, name)));
}
