#pragma once

#include <string>

#include "RenderOptions.h"
#include "zorvik/export/ImageExport.h"

// What every export of the command line asks of the image writer, whatever the document: the
// format, the size and bits, the page, the PDF's title and a PNG's stated density. The title is
// the system's name when one is given (a text document's system: a collection's entry is not
// the collection), else the document's name. The caller adds the picture: how it maps and draws.
ImageExportRequest CommandLineExportRequest(const RenderOptions& options,
                                            const std::string& documentPath,
                                            const std::string& systemName = {});

// Writes the request's image to path, or to standard output for "-": the file only when the
// picture was drawn whole.
ImageExportOutcome WriteRequestedImage(const ImageExportRequest& request, const std::string& path);

// The one line and status of an export that wrote nothing. A draw that stopped names what was
// drawn (named: a file's name in quotes, or empty for the picture), a write that failed its
// reason; a stop at the memory bound is the document's line of memoryLine.
int ExportFailure(const ImageExportOutcome& exported, const std::string& path,
                  const std::string& named);
