#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "RenderOptions.h"
#include "zorvik/engine/Picture.h"

// What zorvik-render draws of one document, whatever the grammar behind its picture: the
// picture, and what the document does with it. Each kind of document file (a `.frc` record, a
// text document) makes one; the fit, the files, the image, the segments and the statistics
// are then the same path for every picture.
struct RenderSubject {
    std::shared_ptr<const zorvik::engine::Picture> picture;
    std::string documentPath;  // names what is drawn; empty for the built-in picture
    std::string systemName;    // the system a text document's statistics name; empty: none
    // The system a PDF is titled with (a collection's entry is not the collection); empty: the
    // document's name. A text document's chosen system, also when it is a .frc picture in text.
    std::string titleSystemName;
    // The system a draw's failure names beside the document, in a document of several
    // systems (or entries); empty: the document alone.
    std::string failureSystemName;
    // Stores where --fit put the picture in the document, so that the files written keep it.
    // The message on failure.
    std::function<std::optional<std::string>(const zorvik::engine::PictureEdit&)> storeFit;
    // Writes the document's files the command line asks for (--save-frc, --save-ini,
    // --save-lsys), after the fit. The message on failure.
    std::function<std::optional<std::string>()> saveFiles;
};

// Fits the picture (--fit, or a picture that stands nowhere until it is fitted and is drawn),
// writes the document's files, then the image (-o), the segments (--segments) and the
// statistics (--stats). The exit status.
int DrawSubject(const RenderOptions& options, const RenderSubject& subject);
