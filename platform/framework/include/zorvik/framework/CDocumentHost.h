#pragma once

#include <string>

#include "zorvik/framework/CCmdTarget.h"

class CDocument;

// What a frame asks of the document template that made it: the document it shows, the
// document's strings for the caption, the route of commands to the document, and whether the
// window may close. The template implements it; the frame knows only this, so the template's
// code depends on the frame's and not the other way round.
class CDocumentHost {
public:
    virtual CDocument* GetDocument() const = 0;
    virtual std::string GetDocString(int field) const = 0;
    virtual bool OnDocumentCmdMsg(UINT id, CmdAction action) = 0;
    // False when the user chose to keep an unsaved document open.
    virtual bool SaveModified() = 0;

protected:
    ~CDocumentHost() = default;
};
