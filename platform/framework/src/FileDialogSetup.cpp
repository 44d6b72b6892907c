#include "FileDialogSetup.h"

#include <QFileDialog>

#include "zorvik/framework/CAppContext.h"

std::optional<std::string> RunFileDialog(const FileDialogSetup& setup, QWidget* parent) {
    if (!parent && CAppContext::Current()) {
        parent = CAppContext::Current()->GetMainWidget();
    }
    QFileDialog dialog(parent);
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
    if (!setup.initialFile.isEmpty()) {
        dialog.selectFile(setup.initialFile);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return dialog.selectedFiles().front().toStdString();
}
