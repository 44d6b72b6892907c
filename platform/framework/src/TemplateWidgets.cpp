/*
 * Turns a dialog template into live Qt widgets inside a host. The work runs in two passes: the
 * first creates the controls in the dialog's font, then FitTemplate measures them, and the second
 * places them and applies the style flags. The widgets, the template's items and the computed
 * rectangles share one index, so their order must stay the same throughout. The host owns the
 * widgets, and the returned BuiltControls merely refers to them.
 */
#include "TemplateWidgets.h"

#include <limits>

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "TemplateLayout.h"
#include "zorvik/framework/ResourceImages.h"

namespace zorvik {
namespace {

QWidget* CreateItem(const DialogItem& item, QWidget* host,
                    const std::function<void(int)>& onButton) {
    const QString text = QString::fromStdString(item.text);
    switch (item.kind) {
        case DialogItemKind::DefaultPushButton:
        case DialogItemKind::PushButton: {
            auto* button = new QPushButton(text, host);
            button->setDefault(item.kind == DialogItemKind::DefaultPushButton);
            const int id = item.id;
            // The id and the callback are captured by value, since the click comes long after this
            // call and the item's reference may be gone by then. With host as context, the
            // connection ends when host is destroyed.
            QObject::connect(button, &QPushButton::clicked, host, [onButton, id] { onButton(id); });
            return button;
        }
        case DialogItemKind::Edit: {
            auto* edit = new QLineEdit(host);
            edit->setFrame((item.style & DialogStyle::Border) != 0);
            // The fields hold any length: the strings of a picture have no limit.
            edit->setMaxLength(std::numeric_limits<int>::max());
            return edit;
        }
        case DialogItemKind::Label: {
            auto* label = new QLabel(host);
            label->setTextFormat(Qt::PlainText);
            label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            label->setWordWrap(true);
            label->setText(text);
            return label;
        }
        case DialogItemKind::GroupBox:
            return new QGroupBox(text, host);
        // The label starts without a picture, which BuildTemplateControls adds once the icon's
        // rectangle is known.
        case DialogItemKind::Icon: {
            auto* label = new QLabel(host);
            label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            return label;
        }
    }
    return nullptr;
}

}  // namespace

QSize TemplatePixelSize(const DialogTemplate& dialogTemplate) {
    // The size depends on what the texts need in the style's widgets, so it is measured on
    // controls built for the purpose and thrown away.
    QWidget probe;
    // The probe goes through the same build as a real dialog, so both get the same size. Its
    // buttons are never clicked, hence the empty handler, and its children are deleted with it.
    BuildTemplateControls(dialogTemplate, &probe, [](int) {});
    return probe.size();
}

BuiltControls BuildTemplateControls(const DialogTemplate& dialogTemplate, QWidget* host,
                                    std::function<void(int)> onButton) {
    const QFont font = DialogFont(dialogTemplate);
    // Set before the children exist, so that they inherit it and are measured in the font they
    // will be shown in.
    host->setFont(font);

    std::vector<QWidget*> widgets;
    for (const DialogItem& item : dialogTemplate.items) {
        QWidget* widget = CreateItem(item, host, onButton);
        // Applies the style and the final font now instead of at first show, because FitTemplate
        // reads margins and size hints from the widget.
        widget->ensurePolished();
        widgets.push_back(widget);
    }
    const TemplateGeometry geometry = FitTemplate(dialogTemplate, widgets, BaseUnitsOf(font));
    host->setFixedSize(geometry.size);

    BuiltControls built;
    for (std::size_t i = 0; i < widgets.size(); ++i) {
        const DialogItem& item = dialogTemplate.items[i];
        QWidget* widget = widgets[i];
        widget->setGeometry(geometry.items[i]);
        if (item.kind == DialogItemKind::Icon) {
            // The pixmap is requested at the size of the fitted rectangle, so this must follow the
            // layout.
            static_cast<QLabel*>(widget)->setPixmap(
                LoadDialogIcon(item.imageResource).pixmap(geometry.items[i].size()));
        }
        if (item.kind == DialogItemKind::GroupBox) {
            widget->lower();  // a frame behind the controls it surrounds
        }
        widget->setFocusPolicy((item.style & DialogStyle::TabStop) != 0 ? Qt::StrongFocus
                                                                        : Qt::NoFocus);
        widget->setEnabled((item.style & DialogStyle::Disabled) == 0);
        // Explicitly, because a page's controls are created after the sheet is shown.
        widget->setVisible((item.style & DialogStyle::Visible) != 0);
        if ((item.style & DialogStyle::TabStop) != 0) {
            built.tabOrder.emplace_back(widget);
        }
        // Items with the static id are left out of the lookup, as that id does not single out a
        // control. If another id occurs twice, the later item replaces the earlier one in byId.
        if (item.id != kStaticControlId) {
            built.byId.insert_or_assign(item.id, widget);
        }
    }
    // Links neighbours in pairs: for A, B, C it sets A before B, then B before C. Starting at 1
    // leaves an empty or single-item list alone.
    for (std::size_t i = 1; i < built.tabOrder.size(); ++i) {
        QWidget::setTabOrder(built.tabOrder[i - 1], built.tabOrder[i]);
    }
    return built;
}

// The program's icon resource, or the application's window icon when it has none.
QIcon LoadDialogIcon(int iconResource) {
    const QIcon icon = AfxLoadIcon(static_cast<UINT>(iconResource));
    return icon.isNull() ? QApplication::windowIcon() : icon;
}

}  // namespace zorvik
