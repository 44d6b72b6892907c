#pragma once

#include <string>

#include "zorvik/core/CDocument.h"
#include "zorvik/document/DocumentFormat.h"
#include "zorvik/engine/CLSystem.h"

// The program's one document: the owner of the picture and its .frc file.
class CZorvikDoc : public CDocument {
public:
    CZorvikDoc() = default;
    ~CZorvikDoc() override = default;

    // The ten fields in the file's order. Loading reads all ten into a staging record first and
    // assigns them only when all ten were read, so a file that cannot be read whole leaves the
    // picture as it was.
    void Serialize(CArchive& archive) override;
    // Keeps m_lsystem: a new document shows the picture the program already shows.
    bool OnNewDocument() override;
    // A .frc file, or a PNG file the program's image export wrote, whose text chunk holds the
    // ten fields; any other PNG is refused with a message saying so. The format is told as
    // DocumentFormat.h says: by the name, else by the content.
    bool OnOpenDocument(const std::string& path, std::string& error) override;
    // A document's bytes in the given format (read from standard input, for one); name is what
    // the messages call it. Unchanged on failure.
    bool ReadDocument(const std::string& bytes, const std::string& name, DocumentFormat format,
                      std::string& error);

    CLSystem m_lsystem;
};
