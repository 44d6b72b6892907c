#include "zorvik/app/ExampleLibrary.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace {

// index.txt holds a few dozen short lines; anything far larger is not the program's.
constexpr qint64 kLargestIndex = 64 * 1024;

}  // namespace

std::string ExamplesFolder() {
    const QDir bin(QCoreApplication::applicationDirPath());
    return QDir::cleanPath(bin.filePath(QStringLiteral("../share/zorvik/examples"))).toStdString();
}

std::vector<Example> FindExamples(const std::string& folder) {
    std::vector<Example> examples;
    const QDir dir(QString::fromStdString(folder));
    QFile index(dir.filePath(QStringLiteral("index.txt")));
    const QFileInfo info(index);
    if (!info.isFile() || info.size() > kLargestIndex || !index.open(QIODevice::ReadOnly)) {
        return examples;
    }
    const QStringList lines = QString::fromUtf8(index.readAll()).split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        const qsizetype tab = line.indexOf(QLatin1Char('\t'));
        if (tab <= 0) {
            continue;
        }
        const QString file = line.left(tab).trimmed();
        const QString title = line.mid(tab + 1).trimmed();
        const QString path = dir.filePath(file);
        // A name with a folder in it is not one of the examples.
        if (file.contains(QLatin1Char('/')) || !QFileInfo(path).isFile()) {
            continue;
        }
        examples.push_back({path.toStdString(), (title.isEmpty() ? file : title).toStdString()});
    }
    return examples;
}
