// Little-endian fields out of bytes from outside, and into bytes of our own.
#pragma once

#include <guiddef.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

static_assert(std::endian::native == std::endian::little);

using ByteSpan = std::span<const uint8_t>;

inline ByteSpan AsBytes(std::string_view text) {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

inline std::string_view AsText(ByteSpan bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// A read past the end gives zero or nothing, as does every read after it. So read all, then ask Ok.
class ByteReader {
public:
    explicit ByteReader(ByteSpan bytes) : m_rest(bytes) {}

    bool Ok() const { return m_ok; }
    size_t Remaining() const { return m_rest.size(); }

    uint8_t U8() { return Read<uint8_t>(); }
    uint16_t U16() { return Read<uint16_t>(); }
    uint32_t U32() { return Read<uint32_t>(); }
    int32_t I32() { return Read<int32_t>(); }
    GUID Guid() { return Read<GUID>(); }

    // Both point into the bytes being read.
    ByteSpan Bytes(uint64_t count) {
        if (count > m_rest.size()) {
            m_ok = false;
            m_rest = {};
            return {};
        }
        const ByteSpan run = m_rest.first(static_cast<size_t>(count));
        m_rest = m_rest.subspan(run.size());
        return run;
    }

    // A 16-bit count that includes the terminator, then the bytes. Nothing for a count of 0. The text
    // ends at its first zero, or before its last byte whatever that holds.
    std::optional<std::string> Text() {
        const std::string_view field = AsText(Bytes(U16()));
        if (field.empty()) return std::nullopt;
        return std::string(field.substr(0, std::min(field.find('\0'), field.size() - 1)));
    }

private:
    template <class T>
    T Read() {
        T value{};
        if (const ByteSpan run = Bytes(sizeof(T)); !run.empty()) std::memcpy(&value, run.data(), sizeof(T));
        return value;
    }

    ByteSpan m_rest;
    bool m_ok = true;
};

class ByteWriter {
public:
    // False once a text was too long for its count.
    bool Ok() const { return m_ok; }
    const std::vector<uint8_t>& Data() const { return m_data; }

    ByteWriter& U8(uint8_t value) { return Write(value); }
    ByteWriter& U16(uint16_t value) { return Write(value); }
    ByteWriter& U32(uint32_t value) { return Write(value); }
    ByteWriter& I32(int32_t value) { return Write(value); }
    ByteWriter& Guid(const GUID& value) { return Write(value); }

    ByteWriter& Bytes(ByteSpan bytes) {
        const size_t end = m_data.size();
        m_data.resize(end + bytes.size());
        std::ranges::copy(bytes, m_data.data() + end);
        return *this;
    }

    // As ByteReader::Text reads it.
    ByteWriter& Text(std::optional<std::string_view> text) {
        if (!text) return U16(0);
        m_ok = m_ok && text->size() < UINT16_MAX;
        return U16(static_cast<uint16_t>(text->size() + 1)).Bytes(AsBytes(*text)).U8(0);
    }

private:
    template <class T>
    ByteWriter& Write(const T& value) {
        return Bytes({reinterpret_cast<const uint8_t*>(&value), sizeof(T)});
    }

    std::vector<uint8_t> m_data;
    bool m_ok = true;
};
