#include "zorvik/framework/CFileDialog.h"

#include <QStringList>
#include <string>

#include "FileDialogSetup.h"
#include "zorvik/framework/CDialog.h"

namespace {

QString Utf8(const char* text) {
    return QString::fromUtf8(text);
}

// The list form (text NUL pattern NUL ... NUL) as Qt's name filters. Qt takes the patterns
// from the parentheses of the text, so a text that does not already end with its pattern in
// parentheses gets it added.
QStringList NameFilters(const char* list) {
    QStringList filters;
    while (list && *list) {
        const char* text = list;
        const char* pattern = text + std::char_traits<char>::length(text) + 1;
        if (!*pattern) {
            break;
        }
        QString filter = Utf8(text);
        const QString patterns = QStringLiteral("(%1)").arg(Utf8(pattern).replace(';', ' '));
        if (!filter.endsWith(patterns)) {
            filter += QStringLiteral(" ") + patterns;
        }
        filters << filter;
        list = pattern + std::char_traits<char>::length(pattern) + 1;
    }
    return filters;
}

}  // namespace

CFileDialog::CFileDialog(bool bOpenFileDialog, const char* lpszDefExt, const char* lpszFileName,
                         DWORD dwFlags, const char* lpszFilter, QWidget* pParentWnd)
    : m_openFileDialog(bOpenFileDialog),
      m_initialFileName(lpszFileName ? lpszFileName : ""),
      m_defaultExtension(lpszDefExt ? lpszDefExt : ""),
      m_parent(pParentWnd) {
    m_ofn.Flags = dwFlags;
    if (!m_defaultExtension.empty()) {
        m_ofn.lpstrDefExt = m_defaultExtension.c_str();
    }
    if (lpszFilter) {
        m_filterList = lpszFilter;
        for (char& c : m_filterList) {
            if (c == '|') {
                c = '\0';
            }
        }
        m_filterList.push_back('\0');
        m_ofn.lpstrFilter = m_filterList.c_str();
    }
}

CFileDialog::~CFileDialog() = default;

int CFileDialog::DoModal() {
    FileDialogSetup setup;
    setup.open = m_openFileDialog;
    // Qt's dialog has no read-only check box, so OFN_HIDEREADONLY asks for what it already is.
    setup.confirmOverwrite = (m_ofn.Flags & OFN_OVERWRITEPROMPT) != 0;
    if (m_ofn.lpstrTitle) {
        setup.title = Utf8(m_ofn.lpstrTitle);
    }
    setup.nameFilters = NameFilters(m_ofn.lpstrFilter);
    if (m_ofn.lpstrDefExt) {
        setup.defaultSuffix = Utf8(m_ofn.lpstrDefExt);
    }
    setup.initialFile = QString::fromStdString(m_initialFileName);
    const std::optional<std::string> chosen = RunFileDialog(setup, m_parent);
    if (!chosen) {
        return IDCANCEL;
    }
    m_pathName = *chosen;
    return IDOK;
}

std::string CFileDialog::GetFileName() const {
    const std::size_t slash = m_pathName.rfind('/');
    return slash == std::string::npos ? m_pathName : m_pathName.substr(slash + 1);
}
