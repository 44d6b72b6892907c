#pragma once

#include <QCursor>
#include <QIcon>
#include <QImage>

#include "zorvik/framework/Resources.h"

// The Qt forms of the pixel resources.
QImage MakeImage(const PixelImage& image);
QIcon AfxLoadIcon(UINT id);
// The program's cursor resource id, or the standard arrow when there is none.
QCursor AfxLoadCursor(UINT id);
// The system's standard arrow (IDC_ARROW).
QCursor AfxStandardArrow();
