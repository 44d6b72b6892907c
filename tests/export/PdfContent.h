#pragma once

#include <zlib.h>

#include <charconv>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

// The drawing of a PDF the export wrote, read back from its one content stream: what each
// stroke (S) draws, with the width and colour in force, in the coordinates of the content
// stream (the grid's pixels, under the page's matrix).
struct PdfStroke {
    double width = 0;    // grid pixels
    double rgb[3] = {};  // 0 to 1
    struct Line {
        double x1, y1, x2, y2;
    };
    std::vector<Line> lines;
    std::size_t points = 0;  // of its path: every m and l
};

struct PdfContent {
    bool ok = false;
    std::string text;  // the inflated content stream
    std::vector<PdfStroke> strokes;
    std::size_t longestLine = 0;
    double matrix[6] = {};
};

inline std::string InflatePdfStream(const std::string& file) {
    const std::size_t begin = file.find("stream\n");
    const std::size_t end = file.rfind("\nendstream");
    if (begin == std::string::npos || end == std::string::npos || end < begin) {
        return {};
    }
    const std::string packed = file.substr(begin + 7, end - begin - 7);
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK) {
        return {};
    }
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
    stream.avail_in = static_cast<uInt>(packed.size());
    std::string out;
    char buffer[1 << 15];
    int result = Z_OK;
    do {
        stream.next_out = reinterpret_cast<Bytef*>(buffer);
        stream.avail_out = sizeof buffer;
        result = inflate(&stream, Z_NO_FLUSH);
        out.append(buffer, sizeof buffer - stream.avail_out);
    } while (result == Z_OK);
    inflateEnd(&stream);
    return result == Z_STREAM_END ? out : std::string();
}

inline PdfContent ReadPdfContent(const std::string& file) {
    PdfContent content;
    content.text = InflatePdfStream(file);
    if (content.text.empty()) {
        return content;
    }
    std::istringstream lines(content.text);
    std::string line;
    while (std::getline(lines, line)) {
        content.longestLine = std::max(content.longestLine, line.size());
    }
    std::istringstream in(content.text);
    std::vector<double> operands;
    PdfStroke current;
    double x = 0, y = 0;
    std::string token;
    while (in >> token) {
        const char c = token[0];
        if ((c >= '0' && c <= '9') || c == '-' || c == '.') {
            // from_chars, not stod: the test reads numbers under a decimal-comma locale too.
            double value = 0;
            std::from_chars(token.data(), token.data() + token.size(), value);
            operands.push_back(value);
            continue;
        }
        if (token == "cm" && operands.size() == 6) {
            std::copy(operands.begin(), operands.end(), content.matrix);
        } else if (token == "w" && operands.size() == 1) {
            current.width = operands[0];
        } else if (token == "RG" && operands.size() == 3) {
            std::copy(operands.begin(), operands.end(), current.rgb);
        } else if (token == "m" && operands.size() == 2) {
            x = operands[0];
            y = operands[1];
            ++current.points;
        } else if (token == "l" && operands.size() == 2) {
            current.lines.push_back({x, y, operands[0], operands[1]});
            x = operands[0];
            y = operands[1];
            ++current.points;
        } else if (token == "S") {
            content.strokes.push_back(current);
            current.lines.clear();
            current.points = 0;
        } else if (token != "re" && token != "W" && token != "n" && token != "q" && token != "Q" &&
                   token != "J" && token != "j") {
            return content;  // an operator the export does not write
        }
        operands.clear();
    }
    content.ok = current.lines.empty();  // every path was stroked
    return content;
}
