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
