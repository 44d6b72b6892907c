#include "zorvik/dialogs/CMyPropertySheet.h"

// The caption is the text of string 102 of the string table.
CMyPropertySheet::CMyPropertySheet(QWidget* parent)
    : CPropertySheet(QStringLiteral("Property Sheet"), parent, 0) {
    AddPage(&m_page1);
    AddPage(&m_page2);
}
