#include "zorvik/document/CZorvikDoc.h"

#include "zorvik/core/CArchive.h"
#include "zorvik/core/FileBytes.h"
#include "zorvik/core/Messages.h"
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
            return LoadFromBytes(bytes, name, error);
        case DocumentFormat::Png: {
            CLSystem picture = m_lsystem;
            if (auto problem = ReadPngPicture(bytes, name, picture)) {
                error = *problem;
                return false;
            }
            m_lsystem = picture;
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
