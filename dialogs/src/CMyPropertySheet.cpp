/*
 * Assembles the sheet from its two member pages, picture page first.
 */
#include "zorvik/dialogs/CMyPropertySheet.h"

#include "zorvik/resources/resource.h"

CMyPropertySheet::CMyPropertySheet(QWidget* parent)
    : CPropertySheet(IDS_PROPSHT_CAPTION, parent, 0) {
    AddPage(&m_page1);
    AddPage(&m_page2);
}
