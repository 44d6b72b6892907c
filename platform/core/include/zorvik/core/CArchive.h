#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "zorvik/core/CString.h"

// The serialisation archive: 8-bit strings with the 1-, 3- or 7-byte length prefix, 32-bit
// integers and doubles little-endian and bit for bit, on any host byte order.
//
// A storing archive appends to its own buffer. A loading archive reads from bytes it is given;
// a read past the end does not throw: the archive goes into its failed state, the value read
// into is left unchanged, every later read fails too, and Error() says where the data ended.
class CArchive {
public:
    enum class Mode { Store, Load };

    static CArchive ForStoring() { return CArchive(Mode::Store, {}); }
    // The archive reads the bytes in place: they must outlive it, so a temporary is refused.
    static CArchive ForLoading(std::string_view bytes) { return CArchive(Mode::Load, bytes); }
    static CArchive ForLoading(std::string&& bytes) = delete;

    bool IsStoring() const { return m_mode == Mode::Store; }

    CArchive& operator<<(const CString& value);
    CArchive& operator<<(std::int32_t value);
    CArchive& operator<<(double value);

    CArchive& operator>>(CString& value);
    CArchive& operator>>(std::int32_t& value);
    CArchive& operator>>(double& value);

    // Storing: everything written so far.
    const std::string& StoredBytes() const { return m_stored; }
    // Loading: bytes consumed so far.
    std::size_t Offset() const { return m_offset; }
    bool Failed() const { return m_failed; }
    const std::string& Error() const { return m_error; }
    // Loading: names what the next reads belong to ("field 7, the Y string"), so that Error()
    // can say which field the data ended in.
    void SetFieldName(std::string name) { m_fieldName = std::move(name); }

private:
    CArchive(Mode mode, std::string_view bytes) : m_mode(mode), m_input(bytes) {}

    void PutLittleEndian(std::uint64_t value, int bytes);
    bool TakeLittleEndian(std::uint64_t& value, int bytes, const char* what);
    bool Fail(const char* what, std::size_t needed);

    Mode m_mode;
    std::string m_stored;
    std::string_view m_input;
    std::size_t m_offset = 0;
    bool m_failed = false;
    std::string m_error;
    std::string m_fieldName;
};
