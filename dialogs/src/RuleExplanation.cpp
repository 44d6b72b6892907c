#include "zorvik/dialogs/RuleExplanation.h"

#include <QStringList>

#include "zorvik/core/DigitGrouping.h"
#include "zorvik/engine/CLSystem.h"
#include "zorvik/engine/RuleCheck.h"
#include "zorvik/engine/SegmentCount.h"
#include "zorvik/framework/Cp1251.h"

namespace {

// A long list of skipped symbols says no more than its start.
constexpr int kMostSymbolsShown = 12;

// "в атоме", "в F-строке": the strings as the messages name them.
const char* const kWhere[kRuleStringCount] = {"В атоме", "В F-строке", "В X-строке", "В Y-строке"};

// Digits in groups of three, as Russian text writes large numbers.
QString Grouped(std::uint64_t value) {
    return QString::fromStdString(zorvik::GroupDigits(std::to_string(value), "\u00A0"));
}

QString Symbol(char byte) {
    if (byte == ' ') {
        return QStringLiteral("пробел");
    }
    return QStringLiteral("«") + zorvik::Cp1251ToQString(CString(&byte, 1)) + QStringLiteral("»");
}

QString Quoted(const char* text) {
    return QString::fromUtf8(text);
}

}  // namespace

RuleExplanation ExplainRules(const PictureFields& fields, std::optional<std::int32_t> depth) {
    RuleExplanation result;
    if (depth) {
        CLSystem picture;
        picture.SetFields(fields);
        picture.m_depth = *depth;
        const SegmentCount count = CountSegments(picture);
        result.count =
            QStringLiteral("Отрезков при глубине %1: %2")
                .arg(*depth)
                .arg(count.saturated ? QStringLiteral("более 10^18") : Grouped(count.value));
    } else {
        result.count = QStringLiteral("Глубина не целое число: отрезки не сосчитаны");
    }

    QStringList lines;
    const RuleCheck check = CheckRules(fields);
    for (int s = 0; s < kRuleStringCount; ++s) {
        const StringCheck& string = check.strings[static_cast<std::size_t>(s)];
        const QString where = Quoted(kWhere[s]);
        if (string.unmatchedClose > 0) {
            lines << QStringLiteral("%1 %2 «]» без «[»: скобки не сбалансированы.")
                         .arg(where)
                         .arg(string.unmatchedClose);
        }
        if (string.unclosedOpen > 0) {
            lines << QStringLiteral("%1 %2 «[» без «]»: скобки не сбалансированы.")
                         .arg(where)
                         .arg(string.unclosedOpen);
        }
        if (!string.ignored.empty()) {
            QStringList symbols;
            for (std::size_t i = 0; i < string.ignored.size() && i < kMostSymbolsShown; ++i) {
                symbols << Symbol(string.ignored[i]);
            }
            const bool more = string.ignored.size() > kMostSymbolsShown;
            lines << QStringLiteral("%1 черепаха пропускает %2%3.")
                         .arg(where, symbols.join(QStringLiteral(", ")),
                              more ? QStringLiteral(" и другие") : QString());
        }
    }
    result.warning = lines.join(QLatin1Char('\n'));
    return result;
}
