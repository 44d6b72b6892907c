#include "zorvik/engine/DrawCache.h"

#include "DrawTables.h"

DrawCache::DrawCache() : m_tables(std::make_unique<zorvik::engine::DrawTables>()) {}

DrawCache::~DrawCache() = default;

void DrawCache::Forget() {
    if (!m_tables->inUse && !m_tables->text.inUse) {
        // Fresh tables, so that their memory too starts from nothing.
        m_tables = std::make_unique<zorvik::engine::DrawTables>();
    } else {
        m_tables->Forget();
    }
}
