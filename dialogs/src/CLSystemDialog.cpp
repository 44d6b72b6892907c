#include "zorvik/dialogs/CLSystemDialog.h"

#include <QLabel>
#include <QLineEdit>

#include "zorvik/dialogs/RuleExplanation.h"
#include "zorvik/framework/Cp1251.h"

#include "zorvik/resources/DialogTemplates.h"
#include "zorvik/resources/resource.h"

CLSystemDialog::CLSystemDialog(QWidget* parent) : CDialog(IDD_LSYSTEM, parent) {
    zorvik::resources::RegisterDialogTemplates();
}

// This order, not the order on screen, decides which of several bad fields is reported.
void CLSystemDialog::DoDataExchange(CDataExchange* pDX) {
    DDX_Text(pDX, IDC_ANGLE, m_angle);
    DDX_Text(pDX, IDC_ATOM, m_atom);
    DDX_Text(pDX, IDC_START_ANGLE, m_startAngle);
    DDX_Text(pDX, IDC_FSTRING, m_fString);
    DDX_Text(pDX, IDC_DEPTH, m_depth);
    DDX_Text(pDX, IDC_SCALE, m_scale);
    DDX_Text(pDX, IDC_X0, m_x0);
    DDX_Text(pDX, IDC_XSTRING, m_xString);
    DDX_Text(pDX, IDC_Y0, m_y0);
    DDX_Text(pDX, IDC_YSTRING, m_yString);
}

bool CLSystemDialog::OnInitDialog() {
    const bool focusFirst = CDialog::OnInitDialog();
    for (int id : {IDC_ATOM, IDC_FSTRING, IDC_XSTRING, IDC_YSTRING, IDC_DEPTH}) {
        if (auto* edit = qobject_cast<QLineEdit*>(GetDlgItem(id))) {
            QObject::connect(edit, &QLineEdit::textChanged, edit,
                             [this](const QString&) { UpdateExplanation(); });
        }
    }
    UpdateExplanation();
    // The atom first, its text selected, as the step dialog's amount: typing starts the edit.
    if (QWidget* atom = GetDlgItem(IDC_ATOM)) {
        GotoDlgCtrl(atom);
        return false;
    }
    return focusFirst;
}

// Reads the fields as they stand, without the data exchange: nothing is refused while typing.
void CLSystemDialog::UpdateExplanation() {
    auto text = [this](int id) {
        auto* edit = qobject_cast<QLineEdit*>(GetDlgItem(id));
        return edit ? edit->text() : QString();
    };
    PictureFields typed;
    typed.m_atom = zorvik::QStringToCp1251(text(IDC_ATOM));
    typed.m_fString = zorvik::QStringToCp1251(text(IDC_FSTRING));
    typed.m_xString = zorvik::QStringToCp1251(text(IDC_XSTRING));
    typed.m_yString = zorvik::QStringToCp1251(text(IDC_YSTRING));
    const RuleExplanation explanation =
        ExplainRules(typed, zorvik::ParseDialogInteger(text(IDC_DEPTH)));
    if (auto* count = qobject_cast<QLabel*>(GetDlgItem(IDC_SEGMENT_COUNT))) {
        count->setText(explanation.count);
    }
    if (auto* warning = qobject_cast<QLabel*>(GetDlgItem(IDC_RULE_WARNING))) {
        warning->setText(explanation.warning);
    }
}
