#include "zorvik/framework/DialogTemplate.h"

#include <cmath>
#include <map>

#include <QFontDatabase>
#include <QFontMetrics>
#include <QStringList>

namespace zorvik {
namespace {

std::map<int, DialogTemplate>& Registry() {
    static std::map<int, DialogTemplate> registry;
    return registry;
}

bool UsableFamily(const QString& family) {
    return QFontDatabase::hasFamily(family) &&
           QFontDatabase::writingSystems(family).contains(QFontDatabase::Cyrillic);
}

QString SubstituteFamily(const QString& requested) {
    if (UsableFamily(requested)) {
        return requested;
    }
    static const QStringList substitutes = {"Microsoft Sans Serif", "Liberation Sans", "Arial",
                                            "Nimbus Sans",          "DejaVu Sans",     "Noto Sans"};
    for (const QString& family : substitutes) {
        if (UsableFamily(family)) {
            return family;
        }
    }
    return requested;  // the platform's own fallback
}

int Round(double value) {
    return static_cast<int>(std::lround(value));
}

}  // namespace

void RegisterDialogTemplate(DialogTemplate dialogTemplate) {
    const int id = dialogTemplate.id;
    Registry().insert_or_assign(id, std::move(dialogTemplate));
}

const DialogTemplate* FindDialogTemplate(int id) {
    const auto found = Registry().find(id);
    return found == Registry().end() ? nullptr : &found->second;
}

QFont DialogFont(const DialogTemplate& dialogTemplate) {
    QFont font(SubstituteFamily(QString::fromStdString(dialogTemplate.fontName)));
    font.setPointSize(dialogTemplate.pointSize);
    return font;
}

DialogBaseUnits BaseUnitsOf(const QFont& font) {
    static const QString letters =
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    const QFontMetricsF metrics(font);
    return DialogBaseUnits{metrics.horizontalAdvance(letters) / 52.0, QFontMetrics(font).height()};
}

QRect DialogUnitsToPixels(const DialogBaseUnits& units, int x, int y, int cx, int cy) {
    const auto horizontal = [&](int dialogUnits) { return Round(dialogUnits * units.x / 4.0); };
    const auto vertical = [&](int dialogUnits) { return Round(dialogUnits * units.y / 8.0); };
    return QRect(horizontal(x), vertical(y), horizontal(cx), vertical(cy));
}

}  // namespace zorvik
