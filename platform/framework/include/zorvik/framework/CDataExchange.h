#pragma once

#include <cstdint>
#include <optional>

#include <QPointer>
#include <QString>
#include <QWidget>

#include "zorvik/core/CString.h"

// The window whose controls an exchange fills and reads back: a dialog or a property page.
// The exchange knows it only through this, so the dialog's code depends on the exchange's and
// not the other way round.
class CControlHost {
public:
    virtual QWidget* GetDlgItem(int controlId) const = 0;

protected:
    ~CControlHost() = default;
};

// One data exchange between a dialog's members and its controls: filling the controls
// (m_bSaveAndValidate false) or reading them back (true). The first text that does not parse
// is recorded as the refusal; the exchanges after it do nothing, so the refusal names the first
// bad field in the dialog's exchange order and no member after it changes.
class CDataExchange {
public:
    CDataExchange(CControlHost* dialog, bool saveAndValidate)
        : m_bSaveAndValidate(saveAndValidate), m_pDlgWnd(dialog) {}

    const bool m_bSaveAndValidate;
    CControlHost* const m_pDlgWnd;

    void Fail(QWidget* control, QString message);
    bool Failed() const { return m_failed; }
    QWidget* FailedControl() const { return m_failedControl; }
    const QString& FailureMessage() const { return m_failureMessage; }

private:
    bool m_failed = false;
    QPointer<QWidget> m_failedControl;
    QString m_failureMessage;
};

// Binds a member to the edit control of the given id. Integers must be a whole number of the
// 32-bit signed range; doubles are read in the classic locale and shown in the shortest form
// that reads back to the same value; strings go through the Windows-1251 conversion.
void DDX_Text(CDataExchange* pDX, int controlId, std::int32_t& value);
void DDX_Text(CDataExchange* pDX, int controlId, double& value);
void DDX_Text(CDataExchange* pDX, int controlId, CString& value);

namespace zorvik {

// The text forms DDX_Text uses. Leading and trailing blanks are ignored when reading; a sign
// '+' or '-' may lead.
std::optional<std::int32_t> ParseDialogInteger(const QString& text);
// Decimal or exponent form with '.' as the decimal point; infinities, NaN and values beyond
// the range of a double are refused.
std::optional<double> ParseDialogDouble(const QString& text);
// The shortest text that reads back to exactly the same double.
QString FormatDialogDouble(double value);
QString FormatDialogInteger(std::int32_t value);

// The refusal messages, in the program's language.
QString IntegerRefusalMessage();
QString DoubleRefusalMessage();

}  // namespace zorvik
