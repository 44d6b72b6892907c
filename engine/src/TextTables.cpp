#include "TextTables.h"

namespace zorvik::engine {

void TextTables::Prepare(const CompiledSystem& system) {
    if (serial == system.serial && turtle) {
        return;
    }
    turtle = std::make_unique<TextTurtle>(system);
    profiles = std::make_unique<BracketProfiles>(system);
    memo = std::make_unique<TextEffectMemo>();
    serial = system.serial;
}

}  // namespace zorvik::engine
