#pragma once

#include "zorvik/dialogs/CMyPropertyPage1.h"
#include "zorvik/dialogs/CMyPropertyPage2.h"
#include "zorvik/framework/CPropertySheet.h"

// The Properties sheet: the start picture and the default steps, written to the settings file
// by its caller after OK.
class CMyPropertySheet : public CPropertySheet {
public:
    explicit CMyPropertySheet(QWidget* parent = nullptr);
    ~CMyPropertySheet() override = default;

    CMyPropertyPage1 m_page1;
    CMyPropertyPage2 m_page2;
};
