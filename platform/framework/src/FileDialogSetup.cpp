/*
 * Turns a FileDialogSetup into a modal Qt dialog and hands back the accepted path. RunFileDialog
 * applies the settings, ties the default suffix to the filter in use when saving, preselects the
 * proposed file and then blocks in exec until the dialog closes. SingleSuffixOfFilter serves both
 * the user's change of filter and the choice of the starting one.
 */
#include "FileDialogSetup.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QRegularExpression>

#include "zorvik/framework/CAppContext.h"

QString SingleSuffixOfFilter(const QString& filter) {
    // One extension must fill the closing parentheses: "Images (*.png)" gives "png", while "Images
    // (*.png *.jpg)", "All (*)" and "Archives (*.tar.gz)" do not match and give an empty string.
    static const QRegularExpression kOnePattern(QStringLiteral("\\(\\*\\.([A-Za-z0-9]+)\\)$"));
    const QRegularExpressionMatch match = kOnePattern.match(filter.trimmed());
    return match.hasMatch() ? match.captured(1) : QString();
}

std::optional<std::string> RunFileDialog(const FileDialogSetup& setup, QWidget* parent) {
    if (!parent && CAppContext::Current()) {
        parent = CAppContext::Current()->GetMainWidget();
    }
    QFileDialog dialog(parent);
    // Comes before the other properties, as Qt asks, because it decides which kind of dialog they
    // are applied to.
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setAcceptMode(setup.open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    dialog.setFileMode(setup.open ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !setup.confirmOverwrite);
    if (!setup.title.isEmpty()) {
        dialog.setWindowTitle(setup.title);
    }
    if (!setup.nameFilters.isEmpty()) {
        dialog.setNameFilters(setup.nameFilters);
    }
    if (!setup.defaultSuffix.isEmpty()) {
        dialog.setDefaultSuffix(setup.defaultSuffix);
    }
    // A name typed without extension takes the one of the filter chosen ("Images (*.png)"),
    // so that the kind the user picked is the kind written.
    if (!setup.open && !setup.defaultSuffix.isEmpty()) {
        QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                         [&dialog](const QString& filter) {
                             const QString suffix = SingleSuffixOfFilter(filter);
                             // A filter without a single extension leaves the last suffix in
                             // force: going from "Images (*.png)" to "All (*)" still adds "png".
                             if (!suffix.isEmpty()) {
                                 dialog.setDefaultSuffix(suffix);
                             }
                         });
    }
    if (!setup.initialFile.isEmpty()) {
        dialog.selectFile(setup.initialFile);
        // A proposal of a kind the list has ("plant.lsys") starts with that kind's filter, so
        // that the name retyped without extension keeps it.
        const QString suffix = QFileInfo(setup.initialFile).suffix();
        for (const QString& filter : setup.nameFilters) {
            if (!setup.open && !suffix.isEmpty() &&
                SingleSuffixOfFilter(filter).compare(suffix, Qt::CaseInsensitive) == 0) {
                dialog.selectNameFilter(filter);
                // Set directly, because filterSelected reports the user's choices and not a filter
                // selected in code.
                dialog.setDefaultSuffix(SingleSuffixOfFilter(filter));
                break;
            }
        }
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return dialog.selectedFiles().front().toStdString();
}
