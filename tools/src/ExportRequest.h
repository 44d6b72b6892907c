#pragma once

#include <string>

#include "RenderOptions.h"
#include "zorvik/export/ImageExport.h"

// What every export of the command line asks of the image writer, whatever the document: the
// format, the size and bits, the page, the PDF's title from the document's name and a PNG's
// stated density. The caller adds the picture: how it maps and draws.
ImageExportRequest CommandLineExportRequest(const RenderOptions& options,
                                            const std::string& documentPath);
