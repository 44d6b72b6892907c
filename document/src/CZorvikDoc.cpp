#include "zorvik/document/CZorvikDoc.h"

#include <bit>
#include <cstdint>
#include <new>
#include <utility>

#include "zorvik/core/AtomicFileWriter.h"
#include "zorvik/core/CArchive.h"
#include "zorvik/core/FileBytes.h"
#include "zorvik/core/Messages.h"
#include "zorvik/document/DocumentFormat.h"
#include "zorvik/document/LsysDocument.h"
#include "zorvik/document/PngPictureFile.h"

namespace {

bool SameBits(double a, double b) {
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

bool WriteTextFile(const std::string& path, const std::string& text, std::string& error) {
    zorvik::AtomicFileWriter writer(path);
    if (!writer.Open() || !writer.Write(text.data(), text.size()) || !writer.Commit()) {
        error = writer.Error();
        return false;
    }
    return true;
}

std::string SaveRefusal(const std::string& path, const std::string& reason) {
    return zorvik::LocalizedMessage("cannot save '%1': %2", {path, reason});
}

}  // namespace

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
    m_text.reset();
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
                              std::optional<DocumentFormat> format, std::string& error) {
    if (!format) {
        error = NoDocumentFormatMessage(name);
        return false;
    }
    // Each format reads into its own objects and assigns them to the document only once read:
    // a failed allocation leaves the open document as it was, and the caller shows the
    // message.
    try {
        return ReadDocumentOfFormat(bytes, name, *format, error);
    } catch (const std::bad_alloc&) {
        error = zorvik::LocalizedMessage("not enough memory to read '%1'", {name});
        return false;
    }
}

bool CZorvikDoc::ReadDocumentOfFormat(const std::string& bytes, const std::string& name,
                                      DocumentFormat format, std::string& error) {
    switch (format) {
        case DocumentFormat::Frc:
            if (!LoadFromBytes(bytes, name, error)) {
                return false;
            }
            m_readFromImage = false;
            m_text.reset();
            return true;
        case DocumentFormat::Png: {
            CLSystem picture = m_lsystem;
            if (auto problem = ReadPngPicture(bytes, name, picture)) {
                error = *problem;
                return false;
            }
            m_lsystem = picture;
            m_readFromImage = true;
            m_text.reset();
            SetModifiedFlag(false);
            return true;
        }
        case DocumentFormat::LsysText:
        case DocumentFormat::LCollection: {
            zorvik::document::TypedTextDocument text;
            if (auto problem = text.Open(bytes, name, format == DocumentFormat::LCollection)) {
                error = problem->message;
                return false;
            }
            std::optional<zorvik::document::TypedTextDocument> before =
                std::exchange(m_text, std::move(text));
            try {
                TextChanged();
            } catch (const std::bad_alloc&) {
                m_text = std::move(before);
                throw;
            }
            m_readFromImage = false;
            SetModifiedFlag(false);
            return true;
        }
    }
    return false;
}

bool CZorvikDoc::OnSaveDocument(const std::string& path, std::string& error) {
    const std::optional<DocumentFormat> format = DocumentFormatFromName(path);
    if (format == DocumentFormat::LCollection) {
        error = SaveRefusal(
            path, zorvik::LocalizedMessage("a .l collection is only read; the document is saved "
                                           "as .lsys"));
        return false;
    }
    if (format == DocumentFormat::LsysText) {
        // The text as typed, also while it has an error: a save never loses what was typed.
        const std::string text =
            m_text ? m_text->TypedText() : zorvik::document::FrcPictureText(m_lsystem.Fields());
        if (!WriteTextFile(path, text, error)) {
            return false;
        }
        m_readFromImage = false;
        SetModifiedFlag(false);
        return true;
    }
    // A text system of another grammar than F/X/Y has no .frc record nor PNG text.
    if (m_text && !ShowsFrcPicture()) {
        error = SaveRefusal(path, zorvik::LocalizedMessage(
                                      "only a picture of the F, X and Y grammar is saved as %1; "
                                      "this system is saved as .lsys, and its image is written "
                                      "by \"Export image...\"",
                                      {format == DocumentFormat::Png ? ".png" : ".frc"}));
        return false;
    }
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
            {path, zorvik::LocalizedMessage("a document is saved as a .lsys text, a .frc file or, "
                                            "with its picture, as a .png image")});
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

bool CZorvikDoc::SavesAs(const std::string& extension) const {
    if (extension == "l") {
        return false;
    }
    // A text system of another grammar than F/X/Y has no .frc record nor PNG text.
    return extension == "lsys" || !m_text || ShowsFrcPicture();
}

bool CZorvikDoc::SavesInPlace() const {
    return !m_readFromImage && DocumentFormatFromName(GetPathName()) != DocumentFormat::LCollection;
}

std::string CZorvikDoc::ProposedSaveName() const {
    if (m_readFromImage) {
        return WithFrcExtension(GetPathName());
    }
    if (DocumentFormatFromName(GetPathName()) == DocumentFormat::LCollection) {
        return WithLsysExtension(GetPathName());
    }
    // An unnamed text document is proposed as text.
    if (m_text && GetPathName().empty()) {
        return WithLsysExtension(GetTitle());
    }
    return CDocument::ProposedSaveName();
}

const zorvik::engine::SystemDefinition* CZorvikDoc::ChosenSystem() const {
    return m_text ? m_text->ChosenSystem() : nullptr;
}

CZorvikDoc::State CZorvikDoc::CurrentState() const {
    State state;
    state.fields = m_lsystem.Fields();
    if (m_text) {
        state.text = m_text->TypedText();
        state.chosen = m_text->Chosen();
    }
    return state;
}

void CZorvikDoc::Restore(const State& state) {
    m_lsystem.SetFields(state.fields);
    if (m_text) {
        m_text->SetTypedText(state.text);
        m_text->Choose(state.chosen);
        // A system of the `frc` dialect puts its fields into the record again.
        TextChanged();
    }
}

CZorvikDoc::Step CZorvikDoc::Step::Between(const State& before, const State& after) {
    Step step;
    step.fieldsBefore = before.fields;
    step.fieldsAfter = after.fields;
    step.chosenBefore = before.chosen;
    step.chosenAfter = after.chosen;
    step.text = zorvik::document::EditBetween(before.text, after.text);
    return step;
}

bool CZorvikDoc::Step::Empty() const {
    return fieldsBefore == fieldsAfter && chosenBefore == chosenAfter && text.Empty();
}

bool CZorvikDoc::Step::Absorb(const Step& next) {
    std::optional<zorvik::document::TextEdit> both = text;
    if (!next.text.Empty()) {
        both = text.Empty() ? next.text : zorvik::document::ComposeEdits(text, next.text);
    }
    if (!both) {
        return false;
    }
    text = std::move(*both);
    fieldsAfter = next.fieldsAfter;
    chosenAfter = next.chosenAfter;
    return true;
}

bool CZorvikDoc::Replay(const Step& step, bool forward) {
    State state;
    state.fields = forward ? step.fieldsAfter : step.fieldsBefore;
    state.chosen = forward ? step.chosenAfter : step.chosenBefore;
    if (m_text) {
        state.text = m_text->TypedText();
        const bool applied = forward ? zorvik::document::ApplyEdit(state.text, step.text)
                                     : zorvik::document::RevertEdit(state.text, step.text);
        if (!applied) {
            return false;
        }
    }
    Restore(state);
    return true;
}

bool CZorvikDoc::ShowsFrcPicture() const {
    const zorvik::engine::SystemDefinition* system = ChosenSystem();
    return system && system->dialect == zorvik::engine::Dialect::Frc;
}

bool CZorvikDoc::StartTextDocument(const std::string& text, const std::string& name,
                                   std::string& error) {
    zorvik::document::TypedTextDocument document;
    if (auto problem = document.Open(text, name, false)) {
        error = problem->message;
        return false;
    }
    m_text = std::move(document);
    m_readFromImage = false;
    TextChanged();
    return true;
}

void CZorvikDoc::TextChanged() {
    if (!ShowsFrcPicture()) {
        return;
    }
    PictureFields fields;
    if (zorvik::document::PictureFieldsFromSystem(*ChosenSystem(), fields)) {
        m_lsystem.SetFields(fields);
    }
}

bool CZorvikDoc::WriteFieldsToText(std::string& error) {
    if (!m_text || !ShowsFrcPicture()) {
        return true;
    }
    const PictureFields fields = m_lsystem.Fields();
    const std::optional<std::string> problem =
        m_text->EditChosen([&fields](zorvik::document::LsysDocument& text, std::size_t system) {
            // A copy: each edit reads the text anew and replaces the systems.
            const zorvik::engine::SystemDefinition now = text.Systems()[system];
            std::optional<std::string> fault;
            if (now.depth != fields.m_depth) {
                fault = text.SetDepth(system, fields.m_depth);
            }
            if (!fault && (now.startX != fields.m_x0 || now.startY != fields.m_y0)) {
                fault = text.SetStart(system, fields.m_x0, fields.m_y0);
            }
            if (!fault && now.scale != fields.m_scale) {
                fault = text.SetScale(system, fields.m_scale);
            }
            if (!fault && !SameBits(now.heading, fields.m_startAngle)) {
                fault = text.SetHeading(system, fields.m_startAngle);
            }
            return fault;
        });
    // What the text could not take is not shown either: the picture is the text's.
    TextChanged();
    if (problem) {
        error = *problem;
        return false;
    }
    return true;
}
