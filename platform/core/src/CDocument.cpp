#include "zorvik/core/CDocument.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

#include "zorvik/core/AtomicFileWriter.h"
#include "zorvik/core/CArchive.h"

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
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open '" + path + "': " + std::strerror(errno);
        return false;
    }
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (in.bad()) {
        error = "cannot read '" + path + "': " + std::strerror(errno);
        return false;
    }
    const std::string data = bytes.str();
    CArchive archive = CArchive::ForLoading(data);
    Serialize(archive);
    if (archive.Failed()) {
        error = "cannot read '" + path + "': " + archive.Error();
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
