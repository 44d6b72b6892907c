#pragma once

#include <memory>

#include "TextTables.h"

class DrawContext;

namespace zorvik::engine {

// The context's text tables for one run, prepared for the system, given back when the run ends.
// A run started from inside another with the same context (a device that draws while it is
// drawn on) gets tables of its own.
class BorrowedTextTables {
public:
    BorrowedTextTables(DrawContext& context, const CompiledSystem& system);
    ~BorrowedTextTables();
    BorrowedTextTables(const BorrowedTextTables&) = delete;
    BorrowedTextTables& operator=(const BorrowedTextTables&) = delete;

    TextTables& Get() { return m_tables; }

private:
    std::unique_ptr<TextTables> m_own;
    TextTables& m_tables;
};

}  // namespace zorvik::engine
