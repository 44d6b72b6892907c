#pragma once

#include <functional>

#include "zorvik/core/CDocument.h"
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
    // ten fields; any other PNG is refused with a message saying so.
    bool OnOpenDocument(const std::string& path, std::string& error) override;
    // The name's extension decides what is written (DocumentFormat.h): a .frc file, or for a
    // .png name the image writer's PNG with the picture's text. Another name is refused, except
    // the document's own file read as .frc, which keeps its kind. Nothing is written on refusal.
    bool OnSaveDocument(const std::string& path, std::string& error) override;
    // A document read from an image is saved under a new .frc name unless the user chooses
    // otherwise: Save then asks, proposing the image's name with .frc.
    bool SavesInPlace() const override { return !m_readFromImage; }
    std::string ProposedSaveName() const override;
    // The .frc file whatever the name, for the command line's --save-frc.
    bool SaveFrcFile(const std::string& path, std::string& error);

    // Writes the picture as a PNG image with its text at path; false with the reason in error,
    // or with error empty when the user cancelled. The window sets it: the image is drawn at
    // the window's size. Without one a .png name is refused.
    using ImageWriter = std::function<bool(const std::string& path, std::string& error)>;
    void SetImageWriter(ImageWriter writer) { m_imageWriter = std::move(writer); }

    CLSystem m_lsystem;

private:
    ImageWriter m_imageWriter;
    bool m_readFromImage = false;  // the document's file is a PNG it was read from
};
