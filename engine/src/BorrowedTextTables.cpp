#include "BorrowedTextTables.h"

#include "DrawContextAccess.h"
#include "DrawTables.h"

namespace zorvik::engine {

BorrowedTextTables::BorrowedTextTables(DrawContext& context, const CompiledSystem& system)
    : m_own(DrawContextAccess::Tables(context).text.inUse ? std::make_unique<TextTables>()
                                                          : nullptr),
      m_tables(m_own ? *m_own : DrawContextAccess::Tables(context).text) {
    m_tables.Prepare(system);
    m_tables.inUse = true;
}

BorrowedTextTables::~BorrowedTextTables() {
    m_tables.inUse = false;
}

}  // namespace zorvik::engine
