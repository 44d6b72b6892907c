/*
 * Drives the two-page property sheet through its modal loop and checks when each page's fields are
 * read into the members. Steps queued with WhenModal switch tabs, type and confirm while DoModal
 * blocks; what they see is kept in locals and checked after it returns. Leaving a page and
 * pressing OK both validate fields, so a step that expects a refusal queues the answer to the
 * message box before the click that causes it.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include "ModalDriver.h"
#include "zorvik/dialogs/CMyPropertySheet.h"
#include "zorvik/resources/resource.h"

using namespace zorvik::test;

namespace {

// Exact comparison for doubles that pass through text, where == would also accept 0.0 for -0.0.
std::uint64_t Bits(double value) {
    return std::bit_cast<std::uint64_t>(value);
}

// Gives null if the control is not a line edit. Callers do not check, so the page has to be
// created first; the second page is not until its tab is chosen.
QLineEdit* Edit(const CDialog& page, int id) {
    return qobject_cast<QLineEdit*>(page.GetDlgItem(id));
}

// Clicks the middle of the tab instead of setting the index, so the sheet handles it as a user's
// switch and can refuse it. The index must be that of an existing tab.
void ChooseTab(QWidget* window, int index) {
    QTabBar* bar = window->findChild<QTabWidget*>()->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
}

// Mixes high and control bytes, an empty string, negative numbers and fractions that are inexact
// in binary. It covers both pages, so a page that is never opened can be checked for unchanged
// values too.
void Fill(CMyPropertySheet& sheet) {
    sheet.m_page1.m_atom = CString("F++F++F");
    sheet.m_page1.m_fString = CString("F-F++F-F\x98\x01");
    sheet.m_page1.m_xString = CString();
    sheet.m_page1.m_yString = CString("\xC0\xE1 \xFF");
    sheet.m_page1.m_angle = 180.0 / 7.0;
    sheet.m_page1.m_x0 = -37000;
    sheet.m_page1.m_y0 = 21000;
    sheet.m_page1.m_scale = 133000;
    sheet.m_page1.m_startAngle = 12.3456789;
    sheet.m_page1.m_depth = 4;
    sheet.m_page2.m_moveStep = 1000;
    sheet.m_page2.m_rotateStep = 0.1;
    sheet.m_page2.m_zoomStep = -2500;
}

// Covers the members of both pages. The strings and integers use plain equality, the three doubles
// their bits.
void ExpectSame(const CMyPropertySheet& actual, const CMyPropertySheet& expected) {
    const CMyPropertyPage1& a = actual.m_page1;
    const CMyPropertyPage1& e = expected.m_page1;
    EXPECT_EQ(a.m_atom, e.m_atom);
    EXPECT_EQ(a.m_fString, e.m_fString);
    EXPECT_EQ(a.m_xString, e.m_xString);
    EXPECT_EQ(a.m_yString, e.m_yString);
    EXPECT_EQ(Bits(a.m_angle), Bits(e.m_angle));
    EXPECT_EQ(a.m_x0, e.m_x0);
    EXPECT_EQ(a.m_y0, e.m_y0);
    EXPECT_EQ(a.m_scale, e.m_scale);
    EXPECT_EQ(Bits(a.m_startAngle), Bits(e.m_startAngle));
    EXPECT_EQ(a.m_depth, e.m_depth);
    EXPECT_EQ(actual.m_page2.m_moveStep, expected.m_page2.m_moveStep);
    EXPECT_EQ(Bits(actual.m_page2.m_rotateStep), Bits(expected.m_page2.m_rotateStep));
    EXPECT_EQ(actual.m_page2.m_zoomStep, expected.m_page2.m_zoomStep);
}

// Members are built before the test body, so the watchdog covers each DoModal. TearDown runs while
// it still exists and turns a leftover window into a failure.
class PropertySheetTest : public ::testing::Test {
protected:
    void TearDown() override { EXPECT_FALSE(CloseLeftoverModals()); }
    ModalWatchdog m_watchdog;
};

TEST_F(PropertySheetTest, OpensOnThePictureTabWithOkAndCancelOnly) {
    CMyPropertySheet sheet;
    Fill(sheet);
    CMyPropertySheet before;
    Fill(before);
    QString caption;
    QStringList tabs;
    // The starting values are the opposite of what is expected, so the checks fail if the step
    // never runs: -1 is no tab, and the second page counts as created until the step finds
    // otherwise.
    int current = -1;
    QStringList buttons;
    bool focusOnAtom = false;
    bool secondPageCreated = true;
    QString angleText;
    WhenModal([&](QWidget* window) {
        caption = window->windowTitle();
        auto* tabWidget = window->findChild<QTabWidget*>();
        for (int i = 0; i < tabWidget->count(); ++i) {
            tabs << tabWidget->tabText(i);
        }
        current = tabWidget->currentIndex();
        for (QPushButton* button : window->findChildren<QPushButton*>()) {
            buttons << button->text();
        }
        focusOnAtom = QApplication::focusWidget() == Edit(sheet.m_page1, IDC_PAGE_ATOM);
        secondPageCreated = sheet.m_page2.IsCreated();
        angleText = Edit(sheet.m_page1, IDC_PAGE_ANGLE)->text();
        PressKey(window, Qt::Key_Return);
    });
    EXPECT_EQ(sheet.DoModal(), IDOK);
    EXPECT_EQ(caption, QStringLiteral("Property Sheet"));
    EXPECT_EQ(tabs, QStringList({QStringLiteral("Изображение"), QStringLiteral("Умолчания")}));
    EXPECT_EQ(current, 0);
    // Compares the whole list, so an additional button would fail as well.
    EXPECT_EQ(buttons, QStringList({"OK", "Cancel"}));
    EXPECT_TRUE(focusOnAtom);
    EXPECT_FALSE(secondPageCreated);
    EXPECT_EQ(angleText, QStringLiteral("25.714285714285715"));
    // OK without changes, the second page never opened: every value comes back bit for bit.
    ExpectSame(sheet, before);
}

TEST_F(PropertySheetTest, PagesAreReadBackWhenLeftAndOnOk) {
    CMyPropertySheet sheet;
    Fill(sheet);
    QString stepShown;
    bool stepVisible = false;
    QString atomShownAgain;
    WhenModal([&](QWidget* window) {
        TypeInto(Edit(sheet.m_page1, IDC_PAGE_ATOM), "FX");
        // Leaves the first page with a changed atom, which must be read back before the second
        // page shows.
        ChooseTab(window, 1);
        stepShown = Edit(sheet.m_page2, IDC_MOVE_STEP)->text();
        stepVisible = Edit(sheet.m_page2, IDC_MOVE_STEP)->isVisible();
        TypeInto(Edit(sheet.m_page2, IDC_MOVE_STEP), "-17");
        // Exponent notation is accepted: 2.5e1 is 25, which the check after DoModal compares
        // exactly.
        TypeInto(Edit(sheet.m_page2, IDC_ROTATE_STEP), "2.5e1");
        ChooseTab(window, 0);
        atomShownAgain = Edit(sheet.m_page1, IDC_PAGE_ATOM)->text();
        // Changed after the return to the first page, so OK has to read a page that was already
        // read once.
        TypeInto(Edit(sheet.m_page1, IDC_PAGE_DEPTH), "-2");
        Click(FindButton(window, "OK"));
    });
    EXPECT_EQ(sheet.DoModal(), IDOK);
    EXPECT_EQ(stepShown, QStringLiteral("1000"));
    EXPECT_TRUE(stepVisible);
    EXPECT_EQ(atomShownAgain, QStringLiteral("FX"));
    EXPECT_EQ(sheet.m_page1.m_atom, CString("FX"));
    EXPECT_EQ(sheet.m_page1.m_depth, -2);
    EXPECT_EQ(sheet.m_page2.m_moveStep, -17);
    EXPECT_EQ(sheet.m_page2.m_rotateStep, 25.0);
    // Never typed into, so it keeps the value from Fill although its page was opened and read.
    EXPECT_EQ(sheet.m_page2.m_zoomStep, -2500);
}

TEST_F(PropertySheetTest, ABadFieldKeepsItsPageOnTopWhenLeftOrConfirmed) {
    CMyPropertySheet sheet;
    Fill(sheet);
    QString leaveMessage;
    int pageAfterLeaving = -1;
    bool focusOnAngle = false;
    QString okMessage;
    bool openAfterOk = false;
    int pageAfterOk = -1;
    bool focusOnZoom = false;
    WhenModal([&](QWidget* window) {
        auto* tabs = window->findChild<QTabWidget*>();
        // A comma is not taken as the decimal separator, so this field is refused.
        TypeInto(Edit(sheet.m_page1, IDC_PAGE_ANGLE), "1,5");
        AnswerMessageBox(&leaveMessage);
        // The refused switch opens the message box, and the click returns only when the queued
        // answer has closed it.
        ChooseTab(window, 1);
        EXPECT_TRUE(QTest::qWaitForWindowActive(window));
        pageAfterLeaving = tabs->currentIndex();
        focusOnAngle = QApplication::focusWidget() == Edit(sheet.m_page1, IDC_PAGE_ANGLE);

        TypeInto(Edit(sheet.m_page1, IDC_PAGE_ANGLE), "1.5");
        ChooseTab(window, 1);
        // 1.5 was good for the angle on the first page but is refused here, where an integer is
        // required.
        TypeInto(Edit(sheet.m_page2, IDC_ZOOM_STEP), "1.5");
        AnswerMessageBox(&okMessage);
        Click(FindButton(window, "OK"));
        EXPECT_TRUE(QTest::qWaitForWindowActive(window));
        // Read before Escape, to show that the refused OK left the sheet open on the bad field's
        // page.
        openAfterOk = window->isVisible();
        pageAfterOk = tabs->currentIndex();
        focusOnZoom = QApplication::focusWidget() == Edit(sheet.m_page2, IDC_ZOOM_STEP);
        PressKey(window, Qt::Key_Escape);
    });
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
    EXPECT_EQ(leaveMessage, zorvik::DoubleRefusalMessage());
    EXPECT_EQ(pageAfterLeaving, 0);
    EXPECT_TRUE(focusOnAngle);
    EXPECT_EQ(okMessage, zorvik::IntegerRefusalMessage());
    EXPECT_TRUE(openAfterOk);
    EXPECT_EQ(pageAfterOk, 1);
    EXPECT_TRUE(focusOnZoom);
}

TEST_F(PropertySheetTest, CancelEscAndTheCloseBoxReturnCancel) {
    // A fresh sheet for each way out: 0 is the Cancel button, 1 is Escape and 2 closes the window.
    for (int way = 0; way < 3; ++way) {
        CMyPropertySheet sheet;
        Fill(sheet);
        WhenModal([&](QWidget* window) {
            TypeInto(Edit(sheet.m_page1, IDC_PAGE_ATOM), "X");
            // Both pages hold valid edits by the time the sheet is dismissed, so no message box
            // interferes. Only the result of DoModal is checked here, not the members.
            ChooseTab(window, 1);
            TypeInto(Edit(sheet.m_page2, IDC_MOVE_STEP), "5");
            if (way == 0) {
                Click(FindButton(window, "Cancel"));
            } else if (way == 1) {
                PressKey(window, Qt::Key_Escape);
            } else {
                window->close();
            }
        });
        EXPECT_EQ(sheet.DoModal(), IDCANCEL) << way;
    }
}

}  // namespace
