#include "zorvik/document/CZorvikDoc.h"

#include "zorvik/core/CArchive.h"
#include "zorvik/core/FileBytes.h"
#include "zorvik/core/Messages.h"
#include "zorvik/document/DocumentFormat.h"
#include "zorvik/document/PngPictureFile.h"

// The ten fields in the .frc file's order, the order of the field table.
void CZorvikDoc::Serialize(CArchive& archive) {
    if (archive.IsStoring()) {
        const PictureFields& fields = m_lsystem.Fields();
        for (const PictureFieldInfo& field : kPictureFields) {
            VisitPictureField(field, fields, [&archive](const auto& value) { archive << value; });
        }
        return;
    }
    PictureFields staged;
    for (const PictureFieldInfo& field : kPictureFields) {
        archive.SetFieldName(field.frcLabel);
        VisitPictureField(field, staged, [&archive](auto& value) { archive >> value; });
    }
    archive.SetFieldName({});
    if (archive.Failed()) {
        return;
    }
    m_lsystem.SetFields(staged);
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
    return ReadDocument(bytes, path, DocumentFormatOf(path, bytes), error);
}

bool CZorvikDoc::ReadDocument(const std::string& bytes, const std::string& name,
                              DocumentFormat format, std::string& error) {
    switch (format) {
        case DocumentFormat::Frc:
            if (!LoadFromBytes(bytes, name, error)) {
                return false;
            }
            m_readFromImage = false;
            return true;
        case DocumentFormat::Png: {
            CLSystem picture = m_lsystem;
            if (auto problem = ReadPngPicture(bytes, name, picture)) {
                error = *problem;
                return false;
            }
            m_lsystem = picture;
            m_readFromImage = true;
            SetModifiedFlag(false);
            return true;
        }
        case DocumentFormat::LsysText:
            // The reader of L-system text documents takes this place.
            error = zorvik::LocalizedMessage(
                "cannot open '%1': L-system text documents (.lsys, .l) cannot be read yet", {name});
            return false;
    }
    return false;
}

bool CZorvikDoc::OnSaveDocument(const std::string& path, std::string& error) {
    const std::optional<DocumentFormat> format = DocumentFormatFromName(path);
    if (format == DocumentFormat::Png) {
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
