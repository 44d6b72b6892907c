#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "zorvik/core/CDocument.h"
#include "zorvik/document/DocumentFormat.h"
#include "zorvik/document/TextEdit.h"
#include "zorvik/document/TypedTextDocument.h"
#include "zorvik/engine/CLSystem.h"

class DrawCache;

// The program's one document: the owner of the picture and its file. A picture of the .frc
// record, or a text document (`.lsys`, `.l`) of one or more L-systems: then m_text holds it,
// and when the chosen system is of the F/X/Y grammar (dialect `frc`) m_lsystem holds its
// picture, so that the picture commands work on it as on a .frc file.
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
    // A .frc file, a PNG file the program's image export wrote, whose text chunk holds the
    // ten fields (any other PNG is refused with a message saying so), or a text document. The
    // format is told as DocumentFormat.h says: by the name, else by the content.
    bool OnOpenDocument(const std::string& path, std::string& error) override;
    // A document's bytes in the given format (read from standard input, for one); name is what
    // the messages call it. Unchanged on failure, a failed allocation's too (the memory
    // message). No format (the bytes are none of them) is refused with the message that says so.
    bool ReadDocument(const std::string& bytes, const std::string& name,
                      std::optional<DocumentFormat> format, std::string& error);
    // The name's extension decides what is written (DocumentFormat.h): a .frc file, or for a
    // .png name the image writer's PNG with the picture's text, or for a .lsys name the text
    // (a picture's as a system of dialect `frc`). A text system of another grammar is refused
    // as .frc and .png, a .l name always (a collection is only read). Another name is refused,
    // except the document's own file read as .frc, which keeps its kind. Nothing is written on
    // refusal.
    bool OnSaveDocument(const std::string& path, std::string& error) override;
    // A document read from an image is saved under a new .frc name unless the user chooses
    // otherwise: Save then asks, proposing the image's name with .frc.
    // A document read from a .l collection is saved under its name with .lsys the same way,
    // and an unnamed text document is proposed as its title with .lsys.
    bool SavesInPlace() const override;
    std::string ProposedSaveName() const override;
    // A text system of another grammar than F/X/Y saves only as .lsys; a picture also as .frc
    // and .png. A .l collection is only read.
    bool SavesAs(const std::string& extension) const override;
    // The .frc file whatever the name, for the command line's --save-frc.
    bool SaveFrcFile(const std::string& path, std::string& error);

    // Writes the picture as a PNG image with its text at path; false with the reason in error,
    // or with error empty when the user cancelled. The window sets it: the image is drawn at
    // the window's size. Without one a .png name is refused.
    using ImageWriter = std::function<bool(const std::string& path, std::string& error)>;
    void SetImageWriter(ImageWriter writer) { m_imageWriter = std::move(writer); }

    CLSystem m_lsystem;

    // Text documents.
    bool IsTextDocument() const { return m_text.has_value(); }
    zorvik::document::TypedTextDocument* Text() { return m_text ? &*m_text : nullptr; }
    const zorvik::document::TypedTextDocument* Text() const { return m_text ? &*m_text : nullptr; }
    // The chosen system of a text document; null for a picture.
    const zorvik::engine::SystemDefinition* ChosenSystem() const;
    // The chosen system is a picture of the F/X/Y grammar, held in m_lsystem.
    bool ShowsFrcPicture() const;
    // Makes the document a text document of this text (a new one: unnamed), or, with error,
    // leaves it as it was.
    bool StartTextDocument(const std::string& text, const std::string& name, std::string& error);
    // Back to a picture document (a new document of the built-in picture).
    void DropText() { m_text.reset(); }
    // After the text or the chosen system changed: the picture of a system of dialect `frc`
    // goes into m_lsystem.
    void TextChanged();
    // Writes the picture's fields as the typed text's key lines (depth, heading, start and
    // scale of a system of dialect `frc`). False with the reason when the text cannot take
    // them; the fields then go back to the text's.
    bool WriteFieldsToText(std::string& error);

    // What the document is at one step of the history, whatever its picture's grammar: the
    // record's ten fields and, for a text document, the text as typed and the system shown.
    struct State {
        PictureFields fields;
        std::string text;
        std::size_t chosen = 0;
        friend bool operator==(const State&, const State&) = default;
    };
    State CurrentState() const;
    // Puts the document back as it was in state.
    void Restore(const State& state);

    // The tables the draws of this document's picture share, used by one job at a time: the
    // screen's draw takes them (none left here while it runs) and keeps them here again when it
    // completes; a job beside it (an export, a print) takes an empty cache of its own.
    std::shared_ptr<DrawCache> TakeDrawCache() { return std::move(m_drawCache); }
    void KeepDrawCache(std::shared_ptr<DrawCache> cache) { m_drawCache = std::move(cache); }

    // What the history keeps of a step from one state to the next: the fields and the chosen
    // system of both, and of the text only the edit between them, so that a step of a large
    // document costs the bytes it changed.
    struct Step {
        PictureFields fieldsBefore;
        PictureFields fieldsAfter;
        std::size_t chosenBefore = 0;
        std::size_t chosenAfter = 0;
        zorvik::document::TextEdit text;

        static Step Between(const State& before, const State& after);
        // The step brings the document back to where it began.
        bool Empty() const;
        // Takes next, which begins where this one ends, into this step; false (and this step
        // unchanged) when the two text edits leave unchanged bytes between them.
        bool Absorb(const Step& next);
        std::size_t Bytes() const { return sizeof(Step) + text.Bytes(); }
    };
    // Puts the document at the step's end (forward) or its start (backward): what redo and
    // undo do. False, with the document unchanged, when its text is not the one the step
    // was made on.
    bool Replay(const Step& step, bool forward);

private:
    bool ReadDocumentOfFormat(const std::string& bytes, const std::string& name,
                              DocumentFormat format, std::string& error);
    ImageWriter m_imageWriter;
    bool m_readFromImage = false;  // the document's file is a PNG it was read from
    std::optional<zorvik::document::TypedTextDocument> m_text;
    std::shared_ptr<DrawCache> m_drawCache;  // none: the next draw builds its tables
};
