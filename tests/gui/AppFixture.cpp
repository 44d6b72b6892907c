#include "AppFixture.h"

#include <fstream>

#include "zorvik/core/CArchive.h"

void AppFixture::WriteFile(const std::string& name, const std::string& bytes) const {
    std::ofstream out(WorkPath(name), std::ios::binary);
    out << bytes;
    ASSERT_TRUE(out.good()) << name;
}

std::string SettingsText(const SettingsValues& values) {
    return FormatSettingsText(values);
}

std::string FrcBytes(const CLSystem& picture) {
    CZorvikDoc document;
    document.m_lsystem = picture;
    CArchive archive = CArchive::ForStoring();
    document.Serialize(archive);
    return archive.StoredBytes();
}
