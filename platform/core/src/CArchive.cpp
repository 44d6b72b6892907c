#include "zorvik/core/CArchive.h"

#include <bit>

#include "zorvik/core/Messages.h"

namespace {
constexpr std::uint8_t kLongPrefix = 0xFF;
constexpr std::uint16_t kVeryLongPrefix = 0xFFFF;
constexpr std::size_t kShortLimit = 255;     // lengths below this take one byte
constexpr std::size_t kMediumLimit = 65534;  // lengths below this take 0xFF and 16 bits

}  // namespace

void CArchive::PutLittleEndian(std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        m_stored.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    }
}

bool CArchive::Fail(const char* what, std::size_t needed) {
    if (!m_failed) {
        m_failed = true;
        using zorvik::CountOfBytes;
        using zorvik::LocalizedMessage;
        const std::string kind = LocalizedMessage(what);
        const std::string inside =
            m_fieldName.empty()
                ? kind
                : LocalizedMessage("%1 (%2)", {LocalizedMessage(m_fieldName), kind});
        m_error = LocalizedMessage(
            "the data ends after %1, inside %2, which needs %3 from byte %4",
            {CountOfBytes(m_input.size()), inside, CountOfBytes(needed), std::to_string(m_offset)});
    }
    return false;
}

bool CArchive::TakeLittleEndian(std::uint64_t& value, int bytes, const char* what) {
    if (m_failed) {
        return false;
    }
    if (m_input.size() - m_offset < static_cast<std::size_t>(bytes)) {
        return Fail(what, static_cast<std::size_t>(bytes));
    }
    value = 0;
    for (int i = 0; i < bytes; ++i) {
        value |= static_cast<std::uint64_t>(static_cast<unsigned char>(m_input[m_offset + i]))
                 << (8 * i);
    }
    m_offset += static_cast<std::size_t>(bytes);
    return true;
}

CArchive& CArchive::operator<<(const CString& value) {
    const std::size_t n = value.Size();
    if (n < kShortLimit) {
        PutLittleEndian(n, 1);
    } else if (n < kMediumLimit) {
        PutLittleEndian(kLongPrefix, 1);
        PutLittleEndian(n, 2);
    } else {
        PutLittleEndian(kLongPrefix, 1);
        PutLittleEndian(kVeryLongPrefix, 2);
        PutLittleEndian(n, 4);
    }
    m_stored.append(value.Data(), n);
    return *this;
}

CArchive& CArchive::operator<<(std::int32_t value) {
    PutLittleEndian(static_cast<std::uint32_t>(value), 4);
    return *this;
}

CArchive& CArchive::operator<<(double value) {
    PutLittleEndian(std::bit_cast<std::uint64_t>(value), 8);
    return *this;
}

CArchive& CArchive::operator>>(CString& value) {
    std::uint64_t length = 0;
    if (!TakeLittleEndian(length, 1, "a string's length")) {
        return *this;
    }
    if (length == kLongPrefix) {
        if (!TakeLittleEndian(length, 2, "a string's length")) {
            return *this;
        }
        if (length == kVeryLongPrefix && !TakeLittleEndian(length, 4, "a string's length")) {
            return *this;
        }
    }
    // The length is checked against what is there before anything is allocated, so a prefix
    // that claims more than the data holds costs nothing.
    if (m_input.size() - m_offset < length) {
        Fail("a string's characters", static_cast<std::size_t>(length));
        return *this;
    }
    value = CString(m_input.data() + m_offset, static_cast<std::size_t>(length));
    m_offset += static_cast<std::size_t>(length);
    return *this;
}

CArchive& CArchive::operator>>(std::int32_t& value) {
    std::uint64_t bits = 0;
    if (TakeLittleEndian(bits, 4, "an integer")) {
        value = static_cast<std::int32_t>(static_cast<std::uint32_t>(bits));
    }
    return *this;
}

CArchive& CArchive::operator>>(double& value) {
    std::uint64_t bits = 0;
    if (TakeLittleEndian(bits, 8, "a number")) {
        value = std::bit_cast<double>(bits);
    }
    return *this;
}
