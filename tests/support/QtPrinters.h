#pragma once

#include <QString>
#include <ostream>

// GoogleTest prints a QString in a failed check as its text, not as the bytes of its parts.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}
