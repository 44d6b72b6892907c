#pragma once

// The draw of a job: the engine's draw with the job's context (its tables, cancel flag and
// progress).
#include "zorvik/device/CDC.h"
#include "zorvik/engine/CLSystem.h"
#include "zorvik/engine/DrawContext.h"

inline bool DrawPicture(CLSystem& picture, CDC& dc, DrawContext& context) {
    return picture.Draw(dc, context);
}
