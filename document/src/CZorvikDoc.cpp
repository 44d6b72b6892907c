#include "zorvik/document/CZorvikDoc.h"

#include "zorvik/core/CArchive.h"
#include "zorvik/core/FileBytes.h"
#include "zorvik/document/PngPictureFile.h"

namespace {

struct Fields {
    CString atom, fString, xString, yString;
    double angle = 0, startAngle = 0;
    std::int32_t scale = 0, depth = 0, x0 = 0, y0 = 0;
};

}  // namespace

void CZorvikDoc::Serialize(CArchive& archive) {
    if (archive.IsStoring()) {
        archive << m_lsystem.GetAtom() << m_lsystem.m_angle << m_lsystem.GetFString()
                << m_lsystem.m_scale << m_lsystem.GetXString() << m_lsystem.m_depth
                << m_lsystem.GetYString() << m_lsystem.m_x0 << m_lsystem.m_startAngle
                << m_lsystem.m_y0;
        return;
    }
    Fields f;
    auto read = [&archive](const char* name, auto& value) {
        archive.SetFieldName(name);
        archive >> value;
    };
    read("field 1, the atom", f.atom);
    read("field 2, the turn angle", f.angle);
    read("field 3, the F string", f.fString);
    read("field 4, the scale", f.scale);
    read("field 5, the X string", f.xString);
    read("field 6, the depth", f.depth);
    read("field 7, the Y string", f.yString);
    read("field 8, the start X", f.x0);
    read("field 9, the start heading", f.startAngle);
    read("field 10, the start Y", f.y0);
    archive.SetFieldName({});
    if (archive.Failed()) {
        return;
    }
    m_lsystem.SetAtom(f.atom);
    m_lsystem.m_angle = f.angle;
    m_lsystem.SetFString(f.fString);
    m_lsystem.m_scale = f.scale;
    m_lsystem.SetXString(f.xString);
    m_lsystem.m_depth = f.depth;
    m_lsystem.SetYString(f.yString);
    m_lsystem.m_x0 = f.x0;
    m_lsystem.m_startAngle = f.startAngle;
    m_lsystem.m_y0 = f.y0;
}

bool CZorvikDoc::OnNewDocument() {
    return CDocument::OnNewDocument();
}

bool CZorvikDoc::OnOpenDocument(const std::string& path, std::string& error) {
    std::string bytes;
    if (!zorvik::ReadFileBytes(path, bytes, error)) {
        return false;
    }
    // A .frc file whose atom begins with the eight bytes of the PNG signature is still a .frc
    // file: the name decides for that one name.
    const bool frcName = path.size() >= 4 && (path.substr(path.size() - 4) == ".frc" ||
                                              path.substr(path.size() - 4) == ".FRC");
    if (frcName || !HasPngSignature(bytes)) {
        return CDocument::OnOpenDocument(path, error);
    }
    CLSystem picture = m_lsystem;
    if (auto problem = ReadPngPicture(bytes, path, picture)) {
        error = *problem;
        return false;
    }
    m_lsystem = picture;
    SetModifiedFlag(false);
    return true;
}
