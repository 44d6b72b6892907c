#pragma once

// The About box of template 100.
class CAboutDialog {
public:
    int DoModal();
};
