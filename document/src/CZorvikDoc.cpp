#include "zorvik/document/CZorvikDoc.h"

#include "zorvik/core/CArchive.h"
#include "zorvik/core/FileBytes.h"
#include "zorvik/core/Messages.h"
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
