#pragma once

#include <string>

class CArchive;

// The document half that needs no window: path, title, the modified flag, and opening and
// saving through Serialize. Dialogs and messages around open and save belong to the
// framework's document commands.
class CDocument {
public:
    CDocument() = default;
    virtual ~CDocument() = default;
    CDocument(const CDocument&) = delete;
    CDocument& operator=(const CDocument&) = delete;

    // Writes the document to a storing archive or reads it from a loading one. A loading
    // Serialize must leave the document as it was when the archive fails.
    virtual void Serialize(CArchive& archive) = 0;

    // A fresh, unnamed document. Keeps whatever the derived document holds.
    virtual bool OnNewDocument();
    // Reads the file whole through Serialize. On failure returns false with a message that
    // names the file and what is wrong, and the document is unchanged.
    virtual bool OnOpenDocument(const std::string& path, std::string& error);
    // Writes through Serialize to a temporary file renamed over the target when complete. On
    // failure returns false with a message, and the old file is intact.
    virtual bool OnSaveDocument(const std::string& path, std::string& error);
    // Whether Save may write the document back to its own file without asking. A document read
    // from a file of another kind than it is saved in says no, so that Save asks for a name.
    virtual bool SavesInPlace() const { return true; }
    // Whether the document can be written as a file of extension (without its dot, "png"):
    // the save dialog offers only the kinds it can.
    virtual bool SavesAs(const std::string& extension) const {
        (void)extension;
        return true;
    }
    // The name the save dialog starts from: the document's file, or its title when unnamed.
    virtual std::string ProposedSaveName() const {
        return m_pathName.empty() ? m_title : m_pathName;
    }

    const std::string& GetPathName() const { return m_pathName; }
    // Sets the path and the title: the file's name with its extension, without its folder.
    void SetPathName(const std::string& path);
    const std::string& GetTitle() const { return m_title; }
    void SetTitle(const std::string& title) { m_title = title; }
    bool IsModified() const { return m_modified; }
    void SetModifiedFlag(bool modified = true) { m_modified = modified; }

    static constexpr const char* kUntitled = "Untitled";

protected:
    // Reads bytes already in memory through Serialize, as OnOpenDocument reads a file's; name
    // is what the message calls them.
    bool LoadFromBytes(const std::string& data, const std::string& name, std::string& error);

private:
    std::string m_pathName;
    std::string m_title = kUntitled;
    bool m_modified = false;
};
