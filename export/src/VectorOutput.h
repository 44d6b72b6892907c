#pragma once

#include <charconv>
#include <cstdint>
#include <string>
#include <system_error>

#include "zorvik/export/BitmapFile.h"

void SetExportError(std::string* error, const std::string& message);

// The numbers of the vector files are written by std::to_chars, which knows no locale: a
// process whose locale writes a decimal comma (the window's, under a Russian session) still
// writes the '.' that SVG and PDF readers expect.
inline void AppendInteger(std::string& out, std::int64_t value) {
    char buffer[24];
    out.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
}

// The shortest text that reads back as the same double.
inline std::string ShortestNumber(double value) {
    char buffer[64];
    return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
}

// A fixed number of decimals, for PDF, whose readers take no exponent.
inline std::string FixedNumber(double value, int decimals) {
    char buffer[400];  // the widest double in fixed notation has 309 digits
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    return result.ec == std::errc() ? std::string(buffer, result.ptr) : std::string("0");
}

// The text of a vector file on its way out: gathered in a buffer that goes to `write` whenever
// it has grown past a block, with the progress asked at the same pace. After a failed write or a
// cancel nothing more is written, and the draw that still runs only fills the buffer to drop.
class VectorOutput {
public:
    VectorOutput(const BitmapWriteFunction& write, const ExportProgress& progress)
        : m_write(write), m_progress(progress) {}

    std::string& Text() { return m_text; }

    // Called after each piece of text: sends a full block.
    void Pace() {
        if (m_text.size() >= kBlockBytes) {
            Send();
        }
    }

    // Sends the rest; 1 when everything was written.
    int Finish(std::string* error) {
        Send();
        if (m_cancelled) {
            SetExportError(error, "cancelled");
        }
        return m_failed || m_cancelled ? 0 : 1;
    }

    bool Stopped() const { return m_failed || m_cancelled; }

private:
    static constexpr std::size_t kBlockBytes = std::size_t{1} << 16;

    void Send() {
        if (!Stopped() && m_progress && !m_progress(-1.0)) {
            m_cancelled = true;
        }
        if (!Stopped() && !m_text.empty()) {
            m_failed = !m_write(m_text.data(), m_text.size());
        }
        m_text.clear();
    }

    const BitmapWriteFunction& m_write;
    const ExportProgress& m_progress;
    std::string m_text;
    bool m_failed = false;
    bool m_cancelled = false;
};
