#include "BorrowedTables.h"

#include "DrawContextAccess.h"

namespace zorvik::engine {

BorrowedTables::BorrowedTables(DrawContext& context, const PictureFields& picture)
    : m_own(DrawContextAccess::Tables(context).inUse ? std::make_unique<DrawTables>() : nullptr),
      m_tables(m_own ? *m_own : DrawContextAccess::Tables(context)) {
    m_tables.Prepare(picture);
    m_tables.inUse = true;
}

BorrowedTables::~BorrowedTables() {
    m_tables.inUse = false;
}

}  // namespace zorvik::engine
