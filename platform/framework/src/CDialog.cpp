#include "zorvik/framework/CDialog.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>

#include "TemplateWidgets.h"
#include "zorvik/framework/CAppContext.h"

namespace zorvik {
namespace {

QPointer<QWidget>& RegisteredOwner() {
    static QPointer<QWidget> owner;
    return owner;
}

Qt::WindowFlags DialogWindowFlags(std::uint32_t style) {
    Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint;
    if ((style & DialogStyle::Caption) == DialogStyle::Caption) {
        flags |= Qt::WindowTitleHint;
    }
    if ((style & DialogStyle::SysMenu) != 0) {
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    }
    return flags;
}

}  // namespace

void SetDialogOwnerWindow(QWidget* window) {
    RegisteredOwner() = window;
}

QWidget* DialogOwnerWindow() {
    if (QWidget* owner = RegisteredOwner()) {
        return owner;
    }
    if (CAppContext* app = CAppContext::Current()) {
        if (QWidget* main = app->GetMainWidget()) {
            return main;
        }
    }
    return QApplication::activeWindow();
}

void ShowRefusalMessage(QWidget* parent, const QString& message) {
    // The application's title, as on the framework's other message boxes.
    CAppContext* app = CAppContext::Current();
    QString title = app != nullptr ? QString::fromStdString(app->GetAppName())
                                   : QApplication::applicationDisplayName();
    if (title.isEmpty()) {
        title = QStringLiteral("Zorvik");
    }
    QMessageBox box(QMessageBox::Warning, title, message, QMessageBox::Ok, parent);
    box.exec();
}

// The window of one modal run: Esc and the close box go to the dialog's OnCancel, and the
// focus starts on the first control in tab order.
class DialogWindow : public QDialog {
public:
    DialogWindow(CDialog* dialog, QWidget* parent, Qt::WindowFlags flags)
        : QDialog(parent, flags), m_dialog(dialog) {}

    void reject() override { m_dialog->OnCancel(); }
    void CloseWith(int result) { QDialog::done(result); }

    bool m_focusFirst = true;

protected:
    void showEvent(QShowEvent* event) override {
        QDialog::showEvent(event);
        if (m_focusFirst) {
            if (QWidget* first = m_dialog->FirstTabStop()) {
                first->setFocus(Qt::TabFocusReason);
            }
        } else if (QWidget* chosen = m_dialog->m_initialFocus) {
            m_dialog->GotoDlgCtrl(chosen);
        }
    }

private:
    CDialog* m_dialog;
};

}  // namespace zorvik

CDialog::CDialog(int templateId, QWidget* parent) : m_templateId(templateId), m_parent(parent) {}

CDialog::~CDialog() {
    delete m_window.data();
}

int CDialog::DoModal() {
    const zorvik::DialogTemplate* dialogTemplate = zorvik::FindDialogTemplate(m_templateId);
    if (dialogTemplate == nullptr) {
        return -1;
    }
    QWidget* parent = m_parent ? m_parent.data() : zorvik::DialogOwnerWindow();
    auto* window =
        new zorvik::DialogWindow(this, parent, zorvik::DialogWindowFlags(dialogTemplate->style));
    m_window = window;
    window->setWindowTitle(QString::fromStdString(dialogTemplate->caption));
    window->setModal(true);
    CreateControls(window);
    window->m_focusFirst = OnInitDialog();
    const int result = window->exec();
    DestroyControls();
    delete m_window.data();
    return result;
}

bool CDialog::CreateControls(QWidget* host) {
    const zorvik::DialogTemplate* dialogTemplate = zorvik::FindDialogTemplate(m_templateId);
    if (dialogTemplate == nullptr) {
        return false;
    }
    m_host = host;
    zorvik::BuiltControls built = zorvik::BuildTemplateControls(
        *dialogTemplate, host, [this](int controlId) { OnCommand(controlId); });
    m_controls = std::move(built.byId);
    m_tabOrder = std::move(built.tabOrder);
    return true;
}

void CDialog::DestroyControls() {
    m_initialFocus = nullptr;
    m_controls.clear();
    m_tabOrder.clear();
    m_host = nullptr;
}

QWidget* CDialog::FirstTabStop() const {
    for (const QPointer<QWidget>& widget : m_tabOrder) {
        if (widget && widget->isEnabled()) {
            return widget;
        }
    }
    return nullptr;
}

QWidget* CDialog::GetDlgItem(int controlId) const {
    const auto found = m_controls.find(controlId);
    return found == m_controls.end() ? nullptr : found->second.data();
}

bool CDialog::UpdateData(bool saveAndValidate) {
    CDataExchange exchange(this, saveAndValidate);
    DoDataExchange(&exchange);
    if (!exchange.Failed()) {
        return true;
    }
    ShowForRefusal();
    QWidget* window = m_host ? m_host->window() : nullptr;
    zorvik::ShowRefusalMessage(window, exchange.FailureMessage());
    if (window != nullptr) {
        window->activateWindow();  // back from the message box, as the platform's owner does
    }
    if (QWidget* control = exchange.FailedControl()) {
        control->setFocus(Qt::OtherFocusReason);
        if (auto* edit = qobject_cast<QLineEdit*>(control)) {
            edit->selectAll();
        }
    }
    return false;
}

void CDialog::GotoDlgCtrl(QWidget* control) {
    if (control == nullptr) {
        return;
    }
    m_initialFocus = control;
    if (!control->isVisible()) {
        return;  // the dialog's show puts it there
    }
    control->setFocus(Qt::TabFocusReason);
    if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        edit->selectAll();
    }
}

void CDialog::EndDialog(int result) {
    if (auto* window = dynamic_cast<zorvik::DialogWindow*>(m_window.data())) {
        window->CloseWith(result);
    }
}

void CDialog::DoDataExchange(CDataExchange*) {}

bool CDialog::OnInitDialog() {
    UpdateData(false);
    return true;
}

void CDialog::OnOK() {
    if (UpdateData(true)) {
        EndDialog(IDOK);
    }
}

void CDialog::OnCancel() {
    EndDialog(IDCANCEL);
}

void CDialog::OnCommand(int controlId) {
    if (controlId == IDOK) {
        OnOK();
    } else if (controlId == IDCANCEL) {
        OnCancel();
    }
}
