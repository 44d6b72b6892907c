#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <string>

class QWidget;

// How a file dialog is set up. The open and save prompts of the document template and
// CFileDialog both show their dialog through RunFileDialog, so the program has one file dialog.
struct FileDialogSetup {
    bool open = true;
    QStringList nameFilters;  // in Qt's form, "Text (*.ext)"; empty: every file
    QString defaultSuffix;    // without its dot; added to a name typed without one
    QString initialFile;      // empty: none
    QString title;            // empty: Qt's title
    bool confirmOverwrite = true;
};

// The extension of a filter of one pattern, "png" for "Images (*.png)"; empty for any other.
QString SingleSuffixOfFilter(const QString& filter);

// Shows Qt's own (non-native) file dialog, modal over parent or else over the main window, so
// that it looks and behaves the same everywhere and tests can drive it. The chosen path, or
// nothing when the user cancelled.
std::optional<std::string> RunFileDialog(const FileDialogSetup& setup, QWidget* parent);
