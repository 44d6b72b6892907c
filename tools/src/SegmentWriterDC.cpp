#include "SegmentWriterDC.h"

#include "zorvik/engine/DrawContext.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>

namespace {
constexpr std::size_t kBufferSize = 1 << 16;
constexpr std::size_t kLineMax = 4 * 21;  // four 64-bit numbers with sign and separator
}  // namespace

SegmentWriterDC::SegmentWriterDC(std::FILE* out, DrawContext* stopOnFailure)
    : m_out(out), m_stopOnFailure(stopOnFailure) {
    if (m_out) {
        m_buffer.resize(kBufferSize);
    }
}

SegmentWriterDC::~SegmentWriterDC() {
    Flush();
}

void SegmentWriterDC::Include(std::int64_t x, std::int64_t y) {
    if (!m_hasPoints) {
        m_bounds = {x, y, x, y};
        m_hasPoints = true;
        return;
    }
    m_bounds.left = std::min(m_bounds.left, x);
    m_bounds.right = std::max(m_bounds.right, x);
    m_bounds.top = std::min(m_bounds.top, y);
    m_bounds.bottom = std::max(m_bounds.bottom, y);
}

CPoint64 SegmentWriterDC::MoveTo(std::int64_t x, std::int64_t y) {
    Include(x, y);
    return CDC::MoveTo(x, y);
}

bool SegmentWriterDC::LineTo(std::int64_t x, std::int64_t y) {
    Include(x, y);
    ++m_segments;
    if (m_out && !m_failed) {
        if (m_used + kLineMax > m_buffer.size() && !Flush()) {
            if (m_stopOnFailure) {
                m_stopOnFailure->RequestCancel();
            }
            return CDC::LineTo(x, y);
        }
        const CPoint64 from = GetCurrentPosition();
        char* p = m_buffer.data() + m_used;
        char* end = m_buffer.data() + m_buffer.size();
        const std::int64_t values[4] = {from.x, from.y, x, y};
        for (int i = 0; i < 4; ++i) {
            p = std::to_chars(p, end, values[i]).ptr;
            *p++ = i == 3 ? '\n' : ' ';
        }
        m_used = static_cast<std::size_t>(p - m_buffer.data());
    }
    return CDC::LineTo(x, y);
}

int SegmentWriterDC::GetClipBox64(CRect64* logical) const {
    if (logical) {
        *logical = CRect64{};
    }
    return NULLREGION;
}

bool SegmentWriterDC::Flush() {
    // The first failure's reason is the one to give: later writes fail because of it.
    auto fail = [this] {
        if (!m_failed) {
            m_error = errno;
        }
        m_failed = true;
    };
    if (m_out && m_used > 0) {
        errno = 0;
        if (std::fwrite(m_buffer.data(), 1, m_used, m_out) != m_used) {
            fail();
        }
        m_used = 0;
    }
    errno = 0;
    if (m_out && std::fflush(m_out) != 0) {
        fail();
    }
    return !m_failed;
}

std::string SegmentWriterDC::FailureMessage() const {
    std::string message = "could not write the segments to standard output";
    if (m_error != 0) {
        message += ": ";
        message += std::strerror(m_error);
    }
    return message;
}
