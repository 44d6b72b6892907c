#pragma once

#include <memory>

#include "DrawTables.h"

class DrawContext;
struct PictureFields;

namespace zorvik::engine {

// The context's tables for one run, prepared for the picture, given back when the run ends. A
// run started from inside another with the same context (a device that draws while it is drawn
// on) gets tables of its own.
class BorrowedTables {
public:
    BorrowedTables(DrawContext& context, const PictureFields& picture);
    ~BorrowedTables();
    BorrowedTables(const BorrowedTables&) = delete;
    BorrowedTables& operator=(const BorrowedTables&) = delete;

    DrawTables& Get() { return m_tables; }

private:
    std::unique_ptr<DrawTables> m_own;
    DrawTables& m_tables;
};

}  // namespace zorvik::engine
