#include "zorvik/document/CZorvikDoc.h"

#include "zorvik/core/CArchive.h"
#include "zorvik/core/FileBytes.h"
#include "zorvik/core/Messages.h"
#include "zorvik/document/DocumentFormat.h"
#include "zorvik/document/PngPictureFile.h"

// The one place that knows the .frc order of the ten fields.
void CZorvikDoc::Serialize(CArchive& archive) {
    if (archive.IsStoring()) {
        const PictureFields& f = m_lsystem.Fields();
        archive << f.m_atom << f.m_angle << f.m_fString << f.m_scale << f.m_xString << f.m_depth
                << f.m_yString << f.m_x0 << f.m_startAngle << f.m_y0;
        return;
    }
    PictureFields f;
    auto read = [&archive](const char* name, auto& value) {
        archive.SetFieldName(name);
        archive >> value;
    };
    read("field 1, the atom", f.m_atom);
    read("field 2, the turn angle", f.m_angle);
    read("field 3, the F string", f.m_fString);
    read("field 4, the scale", f.m_scale);
    read("field 5, the X string", f.m_xString);
    read("field 6, the depth", f.m_depth);
    read("field 7, the Y string", f.m_yString);
    read("field 8, the start X", f.m_x0);
    read("field 9, the start heading", f.m_startAngle);
    read("field 10, the start Y", f.m_y0);
    archive.SetFieldName({});
    if (archive.Failed()) {
        return;
    }
    m_lsystem.SetFields(f);
}

bool CZorvikDoc::OnNewDocument() {
    m_readFromImage = false;
    return CDocument::OnNewDocument();
}

bool CZorvikDoc::OnOpenDocument(const std::string& path, std::string& error) {
    std::string bytes;
    if (!zorvik::ReadFileBytes(path, bytes, error)) {
        return false;
    }
    // A .frc file whose atom begins with the eight bytes of the PNG signature is still a .frc
    // file: the name decides for that one name.
    const bool frcName = DocumentFormatOfName(path) == DocumentFormat::Frc;
    if (frcName || !HasPngSignature(bytes)) {
        if (!CDocument::OnOpenDocument(path, error)) {
            return false;
        }
        m_readFromImage = false;
        return true;
    }
    CLSystem picture = m_lsystem;
    if (auto problem = ReadPngPicture(bytes, path, picture)) {
        error = *problem;
        return false;
    }
    m_lsystem = picture;
    m_readFromImage = true;
    SetModifiedFlag(false);
    return true;
}

bool CZorvikDoc::OnSaveDocument(const std::string& path, std::string& error) {
    const std::optional<DocumentFormat> format = DocumentFormatOfName(path);
    if (format == DocumentFormat::PngPicture) {
        if (!m_imageWriter) {
            error = zorvik::LocalizedMessage(
                "cannot save '%1': %2",
                {path, zorvik::LocalizedMessage("no window draws the image")});
            return false;
        }
        if (!m_imageWriter(path, error)) {
            return false;
        }
        m_readFromImage = false;
        SetModifiedFlag(false);
        return true;
    }
    // A name of no known kind is written only when it is the document's own .frc file (one
    // opened under such a name), which then keeps the bytes of its kind.
    const bool ownFrcFile = path == GetPathName() && !m_readFromImage;
    if (!format && !ownFrcFile) {
        error = zorvik::LocalizedMessage(
            "cannot save '%1': %2",
            {path, zorvik::LocalizedMessage("a document is saved as a .frc file or, with its "
                                            "picture, as a .png image")});
        return false;
    }
    return SaveFrcFile(path, error);
}

bool CZorvikDoc::SaveFrcFile(const std::string& path, std::string& error) {
    if (!CDocument::OnSaveDocument(path, error)) {
        return false;
    }
    m_readFromImage = false;
    return true;
}

std::string CZorvikDoc::ProposedSaveName() const {
    return m_readFromImage ? WithFrcExtension(GetPathName()) : CDocument::ProposedSaveName();
}
