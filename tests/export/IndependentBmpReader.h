#pragma once

#include <cstdio>
#include <string>
#include <vector>

// Reads a BMP file with readers this project did not write: Pillow (through the system's
// Python, which has it) and ImageMagick's identify. Each returns what it saw, so a test can
// compare it with the bitmap that was exported.
struct ReaderView {
    bool ok = false;
    int width = 0;
    int height = 0;
    std::string mode;               // Pillow's mode ("1", "P", "RGB") or ImageMagick's depth
    std::vector<std::string> rows;  // top row first; 'B' black, 'W' white, '?' anything else
    std::string failure;            // the reader's own output when it could not read the file
};

inline std::string RunAndCapture(const std::string& command, int& status) {
    std::string out;
    std::FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) {
        status = -1;
        return out;
    }
    char buffer[65536];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        out.append(buffer, got);
    }
    status = ::pclose(pipe);
    return out;
}

inline std::string ShellQuote(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) {
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

inline ReaderView ParseReaderOutput(const std::string& out, int status) {
    ReaderView view;
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < out.size()) {
        std::size_t end = out.find('\n', start);
        if (end == std::string::npos) {
            end = out.size();
        }
        lines.push_back(out.substr(start, end - start));
        start = end + 1;
    }
    if (status != 0 || lines.empty()) {
        view.failure = out;
        return view;
    }
    char mode[32] = {};
    if (std::sscanf(lines[0].c_str(), "%d %d %31s", &view.width, &view.height, mode) != 3) {
        view.failure = out;
        return view;
    }
    view.mode = mode;
    view.rows.assign(lines.begin() + 1, lines.end());
    view.ok = true;
    return view;
}

// Pillow's view of the file: its size, mode and every pixel after conversion to RGB.
inline ReaderView ReadWithPillow(const std::string& path) {
    static const char* script =
        "import sys\n"
        "from PIL import Image\n"
        "im = Image.open(sys.argv[1]); im.load()\n"
        "rgb = im.convert('RGB'); w, h = rgb.size; px = list(rgb.getdata())\n"
        "code = {(0, 0, 0): 'B', (255, 255, 255): 'W'}\n"
        "print(w, h, im.mode)\n"
        "for y in range(h):\n"
        "    print(''.join(code.get(p, '?') for p in px[y * w:(y + 1) * w]))\n";
    int status = 0;
    std::string out = RunAndCapture(
        "/usr/bin/python3 -c " + ShellQuote(script) + " " + ShellQuote(path) + " 2>&1", status);
    return ParseReaderOutput(out, status);
}

// ImageMagick's view: width, height, depth per channel, and each pixel's colour as a text
// dump turned into the same 'B'/'W'/'?' rows.
inline ReaderView ReadWithImageMagick(const std::string& path) {
    int status = 0;
    std::string header = RunAndCapture(
        "/usr/bin/identify -format '%w %h %z\\n' " + ShellQuote(path) + " 2>&1", status);
    ReaderView view = ParseReaderOutput(header, status);
    if (!view.ok) {
        return view;
    }
    // One line per pixel: "x,y: (r,g,b) ...", pixels of a row in order.
    std::string dump = RunAndCapture(
        "/usr/bin/convert " + ShellQuote(path) + " -depth 8 -colorspace sRGB txt:- 2>&1", status);
    if (status != 0) {
        view.ok = false;
        view.failure = dump;
        return view;
    }
    view.rows.assign(static_cast<std::size_t>(view.height), std::string());
    std::size_t start = dump.find('\n') + 1;  // the first line names the format
    while (start > 0 && start < dump.size()) {
        std::size_t end = dump.find('\n', start);
        std::string line =
            dump.substr(start, end == std::string::npos ? std::string::npos : end - start);
        int x = 0, y = 0;
        if (std::sscanf(line.c_str(), "%d,%d:", &x, &y) == 2 && y >= 0 && y < view.height) {
            char c = '?';
            if (line.find("#000000") != std::string::npos) {
                c = 'B';
            } else if (line.find("#FFFFFF") != std::string::npos) {
                c = 'W';
            }
            view.rows[static_cast<std::size_t>(y)] += c;
        }
        start = end == std::string::npos ? 0 : end + 1;
    }
    return view;
}
