#pragma once

#include <compare>
#include <cstddef>
#include <string>
#include <string_view>

// An 8-bit byte string. Every byte value, NUL included, is kept as it is: the strings of a
// picture are bytes of the Windows-1251 code page of the files the program exchanges, and they
// are never interpreted, trimmed or converted here.
class CString {
public:
    CString() = default;
    CString(const char* text) : m_bytes(text ? text : "") {}
    CString(std::string_view bytes) : m_bytes(bytes) {}
    CString(std::string bytes) : m_bytes(std::move(bytes)) {}
    CString(const char* data, std::size_t length) : m_bytes(data, length) {}

    int GetLength() const { return static_cast<int>(m_bytes.size()); }
    std::size_t Size() const { return m_bytes.size(); }
    bool IsEmpty() const { return m_bytes.empty(); }

    // Bytes as unsigned values, so that a byte from 128 up never compares as negative.
    unsigned char operator[](std::size_t index) const {
        return static_cast<unsigned char>(m_bytes[index]);
    }
    const char* Data() const { return m_bytes.data(); }
    const std::string& Bytes() const { return m_bytes; }
    std::string_view View() const { return m_bytes; }

    CString& operator+=(const CString& other) {
        m_bytes += other.m_bytes;
        return *this;
    }
    CString& operator+=(char byte) {
        m_bytes += byte;
        return *this;
    }

    friend bool operator==(const CString&, const CString&) = default;
    friend auto operator<=>(const CString&, const CString&) = default;

private:
    std::string m_bytes;
};

CString operator+(const CString& left, const CString& right);
