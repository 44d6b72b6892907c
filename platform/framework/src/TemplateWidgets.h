#pragma once

#include <functional>
#include <map>
#include <vector>

#include <QIcon>
#include <QPointer>
#include <QWidget>

#include "zorvik/framework/DialogTemplate.h"

namespace zorvik {

struct BuiltControls {
    std::map<int, QPointer<QWidget>> byId;
    std::vector<QPointer<QWidget>> tabOrder;  // the items with a tab stop, in template order
};

// Creates the widgets of a template's items as children of host, placed by the template's
// dialog units in the host's font, and sets the host's size. onButton is called with the id of
// a clicked push button.
BuiltControls BuildTemplateControls(const DialogTemplate& dialogTemplate, QWidget* host,
                                    std::function<void(int)> onButton);
QSize TemplatePixelSize(const DialogTemplate& dialogTemplate);
// The image of an icon control: the program's icon resource of that id.
QIcon LoadDialogIcon(int iconResource);

}  // namespace zorvik
