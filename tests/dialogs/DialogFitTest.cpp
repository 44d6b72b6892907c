#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include "zorvik/framework/CDialog.h"
#include "zorvik/framework/DialogTemplate.h"
#include "zorvik/resources/DialogTemplates.h"
#include "zorvik/resources/resource.h"

using namespace zorvik;

namespace {

// Far more than any dialog's height: the room a wrapped text may take when it is measured.
constexpr int kUnboundedHeight = 100000;

// Every template the program shows, dialogs and property pages.
const int kTemplates[] = {IDD_ABOUTBOX, IDD_PROPPAGE_PICTURE, IDD_PROPPAGE_DEFAULTS, IDD_LSYSTEM,
                          IDD_STEP};

// A dialog's controls built into a plain widget, as a dialog window or a sheet's page gets them.
class BuiltTemplate : public CDialog {
public:
    explicit BuiltTemplate(int id) : CDialog(id) {
        resources::RegisterDialogTemplates();
        m_template = FindDialogTemplate(id);
        created = m_template != nullptr && CreateControls(&host);
    }
    ~BuiltTemplate() override { DestroyControls(); }

    const DialogTemplate& Template() const { return *m_template; }

    // The control of the template's item at index: by its id, else by its kind and text. A
    // static text may repeat (two measures in the same unit), so the n-th item of a text is the
    // n-th control showing it: controls are children in the template's order (only group boxes
    // are lowered behind the others, and no two of them share a title).
    QWidget* WidgetOf(std::size_t index) const {
        const std::vector<DialogItem>& items = m_template->items;
        const DialogItem& item = items[index];
        if (item.id != kStaticControlId) {
            return GetDlgItem(item.id);
        }
        const auto sameStatic = [&item](const DialogItem& other) {
            return other.id == kStaticControlId && other.kind == item.kind &&
                   other.text == item.text;
        };
        auto earlier = std::count_if(
            items.begin(), items.begin() + static_cast<std::ptrdiff_t>(index), sameStatic);
        const QString text = QString::fromStdString(item.text);
        for (QWidget* child : host.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            const auto* label = qobject_cast<QLabel*>(child);
            const auto* box = qobject_cast<QGroupBox*>(child);
            const bool shows =
                (item.kind == DialogItemKind::Label && label != nullptr && label->text() == text &&
                 label->pixmap().isNull() && !HasId(child)) ||
                (item.kind == DialogItemKind::Icon && label != nullptr &&
                 !label->pixmap().isNull()) ||
                (item.kind == DialogItemKind::GroupBox && box != nullptr && box->title() == text);
            if (shows && earlier-- == 0) {
                return child;
            }
        }
        return nullptr;
    }

    QWidget host;
    bool created = false;

private:
    // Whether the control belongs to an item with an id, which is never a static text's.
    bool HasId(const QWidget* control) const {
        return std::any_of(m_template->items.begin(), m_template->items.end(),
                           [this, control](const DialogItem& item) {
                               return item.id != kStaticControlId && GetDlgItem(item.id) == control;
                           });
    }

    const DialogTemplate* m_template = nullptr;
};

// The family the dialogs must be shown in, when the test runs with one family of fonts
// installed (ctest runs it once for each).
TEST(DialogFitTest, TheDialogFontIsTheInstalledFamily) {
    const char* expected = std::getenv("ZORVIK_TEST_DIALOG_FAMILY");
    BuiltTemplate step(IDD_STEP);
    ASSERT_TRUE(step.created);
    const QString family = QFontInfo(step.host.font()).family();
    if (expected != nullptr) {
        EXPECT_EQ(family.toStdString(), expected);
    }
    EXPECT_TRUE(QFontDatabase::writingSystems(family).contains(QFontDatabase::Cyrillic))
        << family.toStdString();
}

// The templates were made for MS Sans Serif; in whatever font is installed every text must be
// whole on screen: a label's text, wrapped as the label paints it, inside its box; a button's
// caption and a group box's title inside their frames; the boxes inside a group box clear of
// its frame and title; everything inside the dialog.
TEST(DialogFitTest, EveryTextFitsItsBoxInTheDialogFont) {
    for (const int id : kTemplates) {
        BuiltTemplate built(id);
        ASSERT_TRUE(built.created) << id;
        const QRect client = built.host.rect();
        for (QWidget* child : built.host.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            const QRect box = child->geometry();
            const QFontMetrics metrics(child->font());
            EXPECT_TRUE(client.contains(box)) << id;
            if (auto* label = qobject_cast<QLabel*>(child); label != nullptr) {
                const QRect needed =
                    metrics.boundingRect(QRect(0, 0, box.width(), kUnboundedHeight),
                                         Qt::TextWordWrap | Qt::AlignLeft, label->text());
                EXPECT_LE(needed.width(), box.width()) << id << " " << label->text().toStdString();
                EXPECT_LE(needed.height(), box.height())
                    << id << " " << label->text().toStdString();
            } else if (auto* button = qobject_cast<QPushButton*>(child); button != nullptr) {
                EXPECT_LT(metrics.horizontalAdvance(button->text()), box.width()) << id;
                EXPECT_LT(metrics.height(), box.height()) << id;
            } else if (auto* group = qobject_cast<QGroupBox*>(child); group != nullptr) {
                EXPECT_LT(metrics.horizontalAdvance(group->title()), box.width()) << id;
                const QRect inside = group->contentsRect().translated(box.topLeft());
                for (QWidget* other :
                     built.host.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
                    if (other != group && box.contains(other->geometry().center())) {
                        EXPECT_TRUE(inside.contains(other->geometry()))
                            << id << " " << group->title().toStdString();
                    }
                }
            }
        }
    }
}

// Growing boxes for their texts moves no item past another: an edge left of another in the
// template is never right of it on screen (rounding may bring two close edges together), and
// edges level in the template stay level, on both axes.
TEST(DialogFitTest, GrowingKeepsTheTemplatesOrderAndAlignment) {
    const auto consistent = [](int units, int pixels) {
        return units == 0 ? pixels == 0
                          : (units > 0) == (pixels >= 0) && (units < 0) == (pixels <= 0);
    };
    for (const int id : kTemplates) {
        BuiltTemplate built(id);
        ASSERT_TRUE(built.created) << id;
        const std::vector<DialogItem>& items = built.Template().items;
        std::vector<QRect> placed;
        for (std::size_t i = 0; i < items.size(); ++i) {
            QWidget* widget = built.WidgetOf(i);
            ASSERT_NE(widget, nullptr) << id << " " << items[i].text;
            placed.push_back(widget->geometry());
        }
        for (std::size_t a = 0; a < items.size(); ++a) {
            for (std::size_t b = 0; b < items.size(); ++b) {
                const DialogItem& p = items[a];
                const DialogItem& q = items[b];
                // QRect's right() and bottom() are the last pixel inside the box.
                const int pixelRight = placed[a].right() + 1;
                const int pixelBottom = placed[a].bottom() + 1;
                EXPECT_TRUE(consistent(p.x + p.cx - q.x, pixelRight - placed[b].left()))
                    << id << " " << p.text << " / " << q.text;
                EXPECT_TRUE(consistent(p.x - q.x, placed[a].left() - placed[b].left()))
                    << id << " " << p.text << " / " << q.text;
                EXPECT_TRUE(consistent(p.y + p.cy - q.y, pixelBottom - placed[b].top()))
                    << id << " " << p.text << " / " << q.text;
                EXPECT_TRUE(consistent(p.y - q.y, placed[a].top() - placed[b].top()))
                    << id << " " << p.text << " / " << q.text;
            }
        }
    }
}

}  // namespace
