#pragma once

#include <string>

#include "zorvik/framework/AfxTypes.h"

class QWidget;

// Flags of the file dialog, with the platform's numbers.
constexpr DWORD OFN_READONLY = 0x0001;
constexpr DWORD OFN_OVERWRITEPROMPT = 0x0002;  // ask before an existing file is chosen
constexpr DWORD OFN_HIDEREADONLY = 0x0004;     // no read-only check box

// The settings block of a file dialog, filled by the constructor and open to change before
// DoModal, as the program's handlers do.
struct OPENFILENAME {
    DWORD Flags = 0;
    // Pairs of display text and pattern, each ended by a NUL character, the list ended by one
    // more NUL. Null: no filter.
    const char* lpstrFilter = nullptr;
    const char* lpstrDefExt = nullptr;  // added, without its dot, to a name typed without one
    const char* lpstrTitle = nullptr;   // null: the platform's title
};

// The platform's file dialog, open or save form, on Qt's own (non-native) file dialog so that
// it looks and behaves the same everywhere and tests can drive it.
class CFileDialog {
public:
    // lpszFilter, when given, is the framework's short form "Text|pattern|...|".
    explicit CFileDialog(bool bOpenFileDialog, const char* lpszDefExt = nullptr,
                         const char* lpszFileName = nullptr,
                         DWORD dwFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                         const char* lpszFilter = nullptr, QWidget* pParentWnd = nullptr);
    virtual ~CFileDialog();
    CFileDialog(const CFileDialog&) = delete;
    CFileDialog& operator=(const CFileDialog&) = delete;

    // Shows the dialog over the main window; IDOK when a file was chosen, IDCANCEL otherwise.
    virtual int DoModal();
    // The chosen file: its full path, and its name with extension without the folder.
    std::string GetPathName() const { return m_pathName; }
    std::string GetFileName() const;

    OPENFILENAME m_ofn;

private:
    bool m_openFileDialog;
    std::string m_initialFileName;
    std::string m_defaultExtension;
    std::string m_filterList;  // lpstrFilter's form of the constructor's filter
    QWidget* m_parent;
    std::string m_pathName;
};
