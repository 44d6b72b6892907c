#include "zorvik/engine/DrawContext.h"

#include "DrawTables.h"

DrawContext::DrawContext() : m_tables(std::make_unique<zorvik::engine::DrawTables>()) {}

DrawContext::~DrawContext() = default;

void DrawContext::ForgetTables() {
    if (!m_tables->inUse) {
        // Fresh tables, so that their memory too starts from nothing.
        m_tables = std::make_unique<zorvik::engine::DrawTables>();
    } else {
        m_tables->Forget();
    }
}
