#pragma once

#include <map>
#include <vector>

#include <QPointer>
#include <QWidget>

#include "zorvik/framework/CDataExchange.h"
#include "zorvik/framework/DialogTemplate.h"

class QDialog;
namespace zorvik {
class DialogWindow;
}

// Results of DoModal: the identifiers of the OK and Cancel buttons.
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;

// A modal dialog built from a dialog template of the registry. OK runs the data exchange that
// reads the controls back and closes with IDOK only if every field was accepted; Cancel, Esc
// and the close box close with IDCANCEL without an exchange. The dialog opens with its controls
// filled by the data exchange and the focus on the first control in tab order.
class CDialog : public CControlHost {
public:
    // No parent: the application's main window owns it (see DialogOwnerWindow).
    explicit CDialog(int templateId, QWidget* parent = nullptr);
    virtual ~CDialog();
    CDialog(const CDialog&) = delete;
    CDialog& operator=(const CDialog&) = delete;

    // IDOK or IDCANCEL; -1 when the template is not in the registry.
    virtual int DoModal();
    // Fills the controls (false) or reads them back (true). A refusal is shown in a message box,
    // the focus goes to the refused field with its text selected, and the result is false.
    bool UpdateData(bool saveAndValidate = true);
    // Closes the open dialog: DoModal returns result.
    void EndDialog(int result);

    // The control of the given id while the dialog is open, otherwise null.
    QWidget* GetDlgItem(int controlId) const override;
    int GetTemplateId() const { return m_templateId; }

protected:
    virtual void DoDataExchange(CDataExchange* pDX);
    // Fills the controls. True: the framework puts the focus on the first control in tab order;
    // false: the dialog chose its own with GotoDlgCtrl.
    virtual bool OnInitDialog();
    // Moves the focus to control (when the dialog shows, if it is not shown yet) and selects the
    // whole text of an edit, so that what is typed replaces it.
    void GotoDlgCtrl(QWidget* control);
    virtual void OnOK();
    virtual void OnCancel();
    // Called before a refusal is shown, so that the refused field can be seen.
    virtual void ShowForRefusal() {}

    // Builds the template's controls into host and wires buttons 1 and 2 to OnOK and OnCancel.
    // False when the template is not registered.
    bool CreateControls(QWidget* host);
    void DestroyControls();
    QWidget* FirstTabStop() const;

private:
    friend class zorvik::DialogWindow;
    void OnCommand(int controlId);

    int m_templateId;
    QPointer<QWidget> m_parent;
    QPointer<QDialog> m_window;
    QPointer<QWidget> m_host;
    std::map<int, QPointer<QWidget>> m_controls;
    std::vector<QPointer<QWidget>> m_tabOrder;
    QPointer<QWidget> m_initialFocus;  // GotoDlgCtrl before the dialog was shown
};

namespace zorvik {

// The window that owns dialogs created without a parent: the window registered here, else the
// application's main frame window, else the active window.
void SetDialogOwnerWindow(QWidget* window);
QWidget* DialogOwnerWindow();

// The message box of a refused field, parented to the dialog.
void ShowRefusalMessage(QWidget* parent, const QString& message);

}  // namespace zorvik
