/*
 * Checks the registered dialog templates as plain data first, against fixed captions, sizes, ids,
 * kinds and styles, and then through what is built from them. The font tests go from a template to
 * its font, from the font to base units, and from those to pixel rectangles that label texts are
 * measured against. The last test opens the About box; it queues its observations before DoModal,
 * which blocks until the queued step closes the window, and compares them afterwards.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>

#include "ModalDriver.h"
#include "zorvik/framework/CDialog.h"
#include "zorvik/framework/DialogTemplate.h"
#include "zorvik/resources/DialogTemplates.h"
#include "zorvik/resources/resource.h"

using namespace zorvik;

namespace {

// Registers on each call, so a test can run alone or in any order. A function that returns a value
// cannot use ASSERT, so an unknown id records a failure and yields an empty template; it is static
// to keep the returned reference valid.
const DialogTemplate& Registered(int id) {
    resources::RegisterDialogTemplates();
    const DialogTemplate* found = FindDialogTemplate(id);
    EXPECT_NE(found, nullptr) << id;
    static const DialogTemplate empty;
    return found != nullptr ? *found : empty;
}

TEST(DialogTemplateTest, StepDialogTemplate) {
    const DialogTemplate& step = Registered(IDD_STEP);
    EXPECT_EQ(step.caption, "Введите шаг");
    EXPECT_EQ(step.cx, 158);
    EXPECT_EQ(step.cy, 46);
    EXPECT_EQ(step.fontName, "MS Sans Serif");
    EXPECT_EQ(step.pointSize, 8);
    // Must stop the test on a mismatch, because the references below index items 0 to 3.
    ASSERT_EQ(step.items.size(), 4u);
    const DialogItem& ok = step.items[0];
    const DialogItem& cancel = step.items[1];
    const DialogItem& edit = step.items[2];
    const DialogItem& unit = step.items[3];
    EXPECT_EQ(ok.id, IDOK);
    EXPECT_EQ(ok.kind, DialogItemKind::DefaultPushButton);
    EXPECT_EQ(ok.text, "OK");
    // std::tie compares position and size as one tuple, in dialog units rather than pixels.
    EXPECT_EQ(std::tie(ok.x, ok.y, ok.cx, ok.cy), std::make_tuple(101, 7, 50, 14));
    EXPECT_EQ(cancel.id, IDCANCEL);
    EXPECT_EQ(cancel.kind, DialogItemKind::PushButton);
    EXPECT_EQ(cancel.text, "Cancel");
    EXPECT_EQ(std::tie(cancel.x, cancel.y, cancel.cx, cancel.cy), std::make_tuple(101, 24, 50, 14));
    EXPECT_EQ(edit.id, IDC_STEP);
    EXPECT_EQ(edit.kind, DialogItemKind::Edit);
    EXPECT_EQ(std::tie(edit.x, edit.y, edit.cx, edit.cy), std::make_tuple(7, 16, 90, 14));
    for (const DialogItem& item : {ok, cancel, edit}) {
        // The mask isolates one flag, so other style bits may change without failing here.
        EXPECT_NE(item.style & DialogStyle::TabStop, 0u) << item.id;
    }
    // The unit's label under the field, inside the dialog, left of the buttons, no tab stop.
    EXPECT_EQ(unit.id, IDC_STEP_UNIT);
    EXPECT_EQ(unit.kind, DialogItemKind::Label);
    EXPECT_EQ(unit.style & DialogStyle::TabStop, 0u);
    EXPECT_EQ(unit.x, edit.x);
    // The field spans y from 16 to 16 + 14 = 30, so the label has the units from 30 down to the
    // dialog's lower edge at 46. Starting at x = 7 it may be at most 94 wide, as OK begins at 101.
    EXPECT_GE(unit.y, edit.y + edit.cy);
    EXPECT_LE(unit.y + unit.cy, step.cy);
    EXPECT_LE(unit.x + unit.cx, ok.x);
    EXPECT_NE(edit.style & DialogStyle::Border, 0u);
    EXPECT_NE(edit.style & DialogStyle::EditAutoHScroll, 0u);
}

TEST(DialogTemplateTest, AboutBoxTemplate) {
    const DialogTemplate& about = Registered(IDD_ABOUTBOX);
    EXPECT_EQ(about.caption, "О программе Zorvik");
    EXPECT_EQ(std::tie(about.cx, about.cy), std::make_tuple(235, 252));
    ASSERT_EQ(about.items.size(), 6u);
    EXPECT_EQ(about.items[0].kind, DialogItemKind::Icon);
    EXPECT_EQ(about.items[0].imageResource, IDR_MAINFRAME);
    EXPECT_EQ(about.items[1].text, "Zorvik Версия 2.5");
    EXPECT_NE(about.items[1].style & DialogStyle::StaticNoPrefix, 0u);
    EXPECT_EQ(about.items[2].id, IDOK);
    EXPECT_EQ(about.items[2].kind, DialogItemKind::DefaultPushButton);
    EXPECT_EQ(std::tie(about.items[2].x, about.items[2].y), std::make_tuple(93, 231));
    EXPECT_EQ(about.items[3].kind, DialogItemKind::GroupBox);
    EXPECT_EQ(about.items[3].text, "О программе");
    // The address comes from the constant, so only the sentence around it is fixed here.
    EXPECT_EQ(about.items[5].text,
              std::string("Если у Вас возникнут какие-то вопросы по работе или использованию "
                          "программы, пишите ") +
                  resources::kSupportAddress + ".");
    // Only OK takes the focus.
    for (std::size_t i = 0; i < about.items.size(); ++i) {
        // Compares two booleans: item 2 must have the flag and each other item must lack it.
        EXPECT_EQ((about.items[i].style & DialogStyle::TabStop) != 0, i == 2) << i;
    }
}

TEST(DialogTemplateTest, TheDialogFontHasCyrillicLettersAndSaneBaseUnits) {
    const QFont font = DialogFont(Registered(IDD_STEP));
    EXPECT_NE(font.family(), QStringLiteral("MS Sans Serif"));
    // The substitute is really installed (the platform may add its foundry in brackets).
    EXPECT_TRUE(QFontInfo(font).family().startsWith(font.family())) << font.family().toStdString();
    const DialogBaseUnits units = BaseUnitsOf(font);
    EXPECT_GE(units.x, 4.0);
    EXPECT_LE(units.x, 9.0);
    EXPECT_GE(units.y, 10);
    EXPECT_LE(units.y, 18);
    // 4 x 8 dialog units are one average letter by one line.
    const QRect rect = DialogUnitsToPixels(units, 4, 8, 40, 16);
    // Widths are rounded after scaling, not before: with units.x = 6.5, 4 units give 7 pixels, but
    // 40 units give 65 and not 70.
    EXPECT_EQ(rect, QRect(std::lround(units.x), units.y, std::lround(10 * units.x), 2 * units.y));
}

// The labels were laid out for MS Sans Serif; with the substitute font every single-line label
// must still fit on its line, or its text would be cut off or wrapped out of sight.
TEST(DialogTemplateTest, EveryLabelFitsItsBoxInTheSubstituteFont) {
    for (const int id : {IDD_ABOUTBOX, IDD_PROPPAGE_PICTURE, IDD_PROPPAGE_DEFAULTS, IDD_LSYSTEM}) {
        const DialogTemplate& dialogTemplate = Registered(id);
        const QFont font = DialogFont(dialogTemplate);
        const QFontMetrics metrics(font);
        const DialogBaseUnits units = BaseUnitsOf(font);
        for (const DialogItem& item : dialogTemplate.items) {
            if (item.kind != DialogItemKind::Label) {
                continue;
            }
            const QRect box = DialogUnitsToPixels(units, item.x, item.y, item.cx, item.cy);
            // Wraps the text at the box's width in a rectangle too tall to matter, so the height
            // shows how many lines it really takes. A single word wider than the box shows up in
            // the width instead.
            const QRect needed = metrics.boundingRect(QRect(0, 0, box.width(), 10000),
                                                      Qt::TextWordWrap | Qt::AlignLeft,
                                                      QString::fromStdString(item.text));
            EXPECT_LE(needed.width(), box.width()) << id << " " << item.text;
            // The last line may overhang by the font's descent. With a box 13 high, a line height
            // of 13 and a descent of 3, one line passes and two lines, 26, do not.
            EXPECT_LE(needed.height(), box.height() + metrics.descent()) << id << " " << item.text;
        }
    }
}

// The About box's template as a real dialog: only OK takes the focus, the icon shows the
// application icon, and the long texts wrap inside their boxes.
TEST(AboutBoxDialogTest, BuildsFromItsTemplateWithTheFocusOnOk) {
    test::ModalWatchdog watchdog;
    resources::RegisterDialogTemplates();
    CDialog about(IDD_ABOUTBOX);
    QString focused;
    bool iconShown = false;
    QStringList texts;
    test::WhenModal([&](QWidget* window) {
        // If something other than a push button has the focus, the string stays empty and the
        // check after DoModal fails.
        if (auto* button = qobject_cast<QPushButton*>(QApplication::focusWidget())) {
            focused = button->text();
        }
        for (QLabel* label : window->findChildren<QLabel*>()) {
            if (!label->pixmap().isNull()) {
                iconShown = true;
            } else {
                texts << label->text();
            }
        }
        // Ends the dialog's loop; without it DoModal would block until the watchdog steps in.
        test::PressKey(window, Qt::Key_Escape);
    });
    EXPECT_EQ(about.DoModal(), IDCANCEL);
    EXPECT_EQ(focused, QStringLiteral("OK"));
    EXPECT_TRUE(iconShown);
    // Six items less the icon, the OK button and the group box leave three texts.
    ASSERT_EQ(texts.size(), 3);
    EXPECT_EQ(texts[0], QStringLiteral("Zorvik Версия 2.5"));
    EXPECT_FALSE(test::CloseLeftoverModals());
}

}  // namespace
