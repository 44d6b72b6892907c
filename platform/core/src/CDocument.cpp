#include "zorvik/core/CDocument.h"

#include "zorvik/core/AtomicFileWriter.h"
#include "zorvik/core/CArchive.h"
#include "zorvik/core/FileBytes.h"
#include "zorvik/core/Messages.h"

bool CDocument::OnNewDocument() {
    m_pathName.clear();
    m_title = kUntitled;
    m_modified = false;
    return true;
}

void CDocument::SetPathName(const std::string& path) {
    m_pathName = path;
    std::size_t slash = path.rfind('/');
    m_title = slash == std::string::npos ? path : path.substr(slash + 1);
}

bool CDocument::OnOpenDocument(const std::string& path, std::string& error) {
    std::string data;
    if (!zorvik::ReadFileBytes(path, data, error)) {
        return false;
    }
    return LoadFromBytes(data, path, error);
}

bool CDocument::LoadFromBytes(const std::string& data, const std::string& name,
                              std::string& error) {
    CArchive archive = CArchive::ForLoading(data);
    Serialize(archive);
    if (archive.Failed()) {
        error = zorvik::LocalizedMessage("cannot read '%1': %2", {name, archive.Error()});
        return false;
    }
    m_modified = false;
    return true;
}

bool CDocument::OnSaveDocument(const std::string& path, std::string& error) {
    CArchive archive = CArchive::ForStoring();
    Serialize(archive);
    zorvik::AtomicFileWriter writer(path);
    if (!writer.Open() ||
        !writer.Write(archive.StoredBytes().data(), archive.StoredBytes().size()) ||
        !writer.Commit()) {
        error = writer.Error();
        return false;
    }
    m_modified = false;
    return true;
}
