#include "zorvik/framework/CDataExchange.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include <QLineEdit>

#include "zorvik/framework/Cp1251.h"

void CDataExchange::Fail(QWidget* control, QString message) {
    if (m_failed) {
        return;
    }
    m_failed = true;
    m_failedControl = control;
    m_failureMessage = std::move(message);
}

namespace zorvik {
namespace {

// The number's text without surrounding blanks and without a leading '+', which from_chars
// does not take; empty when nothing is left.
std::string NumberText(const QString& text) {
    std::string trimmed = text.trimmed().toStdString();
    if (!trimmed.empty() && trimmed.front() == '+') {
        trimmed.erase(0, 1);
        if (!trimmed.empty() && (trimmed.front() == '+' || trimmed.front() == '-')) {
            return {};
        }
    }
    return trimmed;
}

QLineEdit* EditOf(CDataExchange* pDX, int controlId) {
    return qobject_cast<QLineEdit*>(pDX->m_pDlgWnd->GetDlgItem(controlId));
}

}  // namespace

std::optional<std::int32_t> ParseDialogInteger(const QString& text) {
    const std::string digits = NumberText(text);
    if (digits.empty()) {
        return std::nullopt;
    }
    std::int32_t value = 0;
    const char* end = digits.data() + digits.size();
    const auto [stop, error] = std::from_chars(digits.data(), end, value);
    if (error != std::errc() || stop != end) {
        return std::nullopt;
    }
    return value;
}

std::optional<double> ParseDialogDouble(const QString& text) {
    const std::string number = NumberText(text);
    if (number.empty()) {
        return std::nullopt;
    }
    double value = 0.0;
    const char* end = number.data() + number.size();
    const auto [stop, error] =
        std::from_chars(number.data(), end, value, std::chars_format::general);
    if (error != std::errc() || stop != end || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

QString FormatDialogDouble(double value) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return QString::fromLatin1(buffer, result.ptr - buffer);
}

QString FormatDialogInteger(std::int32_t value) {
    return QString::number(value);
}

QString IntegerRefusalMessage() {
    return QStringLiteral("Введите целое число от %1 до %2.")
        .arg(std::numeric_limits<std::int32_t>::min())
        .arg(std::numeric_limits<std::int32_t>::max());
}

QString DoubleRefusalMessage() {
    return QStringLiteral(
        "Введите число. Дробная часть отделяется точкой, например 25.5, -0.75 или 1e-05.");
}

}  // namespace zorvik

namespace {

// The numeric forms differ only in how the number is shown, read and refused.
template <typename Number, typename Format, typename Parse>
void ExchangeNumber(CDataExchange* pDX, int controlId, Number& value, Format format, Parse parse,
                    const QString& refusal) {
    if (pDX->Failed()) {
        return;
    }
    QLineEdit* edit = zorvik::EditOf(pDX, controlId);
    if (edit == nullptr) {
        return;
    }
    if (!pDX->m_bSaveAndValidate) {
        edit->setText(format(value));
        return;
    }
    if (const auto parsed = parse(edit->text())) {
        value = *parsed;
    } else {
        pDX->Fail(edit, refusal);
    }
}

}  // namespace

void DDX_Text(CDataExchange* pDX, int controlId, std::int32_t& value) {
    ExchangeNumber(pDX, controlId, value, zorvik::FormatDialogInteger, zorvik::ParseDialogInteger,
                   zorvik::IntegerRefusalMessage());
}

void DDX_Text(CDataExchange* pDX, int controlId, double& value) {
    ExchangeNumber(pDX, controlId, value, zorvik::FormatDialogDouble, zorvik::ParseDialogDouble,
                   zorvik::DoubleRefusalMessage());
}

void DDX_Text(CDataExchange* pDX, int controlId, CString& value) {
    if (pDX->Failed()) {
        return;
    }
    QLineEdit* edit = zorvik::EditOf(pDX, controlId);
    if (edit == nullptr) {
        return;
    }
    if (!pDX->m_bSaveAndValidate) {
        edit->setText(zorvik::Cp1251ToQString(value));
        return;
    }
    value = zorvik::QStringToCp1251(edit->text());
}
