#pragma once

#include "zorvik/framework/CDialog.h"

// The About box of template 100: no members, no handlers, an empty data exchange.
class CAboutDialog : public CDialog {
public:
    CAboutDialog();
};
