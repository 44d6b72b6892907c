#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

// What compiling a text system gives, and the bounds that refuse one: the values the grammar
// floor of the engine makes and every floor above reads (TextSystem.h's functions among them).
namespace zorvik::engine {

// The longest word that a context-sensitive system may reach at any of its rewritings, in
// symbols. Such a system is rewritten as a whole word level by level (context needs the
// neighbours): while a level is rewritten it holds both words, 4 bytes a symbol each, the
// brackets' partners (4), and with stochastic rules the ids of both words (8 each), at most 28
// bytes a symbol, 224 MiB at the bound. A longer word is refused with an error before it is
// built instead of exhausting memory.
inline constexpr std::size_t kContextWordLimit = std::size_t{1} << 23;
// The deepest rewriting a system may ask for. A draw keeps one frame per level of the
// expansion it is inside, and the exact figures of a growing system gain bits with every level
// (a doubling one has 2^4096 segments here, and the memo one entry of such figures per level):
// the bound keeps both to megabytes. No picture of any use comes near it.
inline constexpr std::int64_t kTextDepthLimit = std::int64_t{1} << 12;

// Why a system cannot be compiled, measured or drawn. The message is in the messages' language
// (zorvik::LocalizedMessage). line and column (1-based) name the place in the file when the
// fault lies in a rule that has one (RuleDefinition::line); 0 when it lies in a key or in the
// axiom, whose places the definition does not carry, or arises while expanding.
struct TextSystemError {
    enum class Kind {
        Unsupported,       // the `frc` dialect (drawn through CLSystem) or parametric modules
        BadKey,            // a key's value: an angle, `draw:`/`move:` sets, `ignore:` in fractint
        BadRule,           // a rule the dialect does not allow (contexts or rules on commands in
                           // fractint, a probability on a context-sensitive rule)
        BadProbabilities,  // a mix of rules with and without probability, or a sum not near 1
        WordTooLong,       // a context-sensitive word past kContextWordLimit
        OutOfMemory,       // memory ran out (the machine's state, not the system's fault)
        DepthTooLarge,     // a depth past kTextDepthLimit
    };
    Kind kind = Kind::Unsupported;
    std::string message;
    int line = 0;
    int column = 0;
};

// A compiled system: one symbol table and one instruction set, immutable, safe to share
// between threads and draws.
class CompiledSystem;

struct CompileResult {
    std::shared_ptr<const CompiledSystem> system;  // null exactly when error is set
    std::optional<TextSystemError> error;
};

}  // namespace zorvik::engine
