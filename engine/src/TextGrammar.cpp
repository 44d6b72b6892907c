#include "TextGrammar.h"

#include <atomic>

namespace zorvik::engine {

std::uint64_t NextSystemSerial() {
    static std::atomic<std::uint64_t> last{0};
    return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

std::uint64_t MixBits(std::uint64_t x) {
    std::uint64_t z = x + 0x9E3779B97F4A7C15ULL;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

std::uint64_t AxiomSymbolId(std::uint32_t seed, std::uint64_t i) {
    return MixBits(MixBits(seed) + i);
}

std::uint64_t SuccessorSymbolId(std::uint64_t p, std::uint64_t j) {
    return MixBits(p + j + 1);
}

const Word& ChooseSuccessor(const CompiledSymbol& symbol, std::uint64_t id) {
    if (symbol.successors.size() == 1) {
        return symbol.successors.front();
    }
    constexpr int kMantissaShift = 11;
    constexpr double kUnit = 1.0 / 9007199254740992.0;  // 2^-53
    constexpr std::uint64_t kChoiceSalt = 0x5851F42D4C957F2DULL;
    const double u = static_cast<double>(MixBits(id ^ kChoiceSalt) >> kMantissaShift) * kUnit;
    for (std::size_t i = 0; i < symbol.cumulative.size(); ++i) {
        if (symbol.cumulative[i] > u) {
            return symbol.successors[i];
        }
    }
    return symbol.successors.back();
}

}  // namespace zorvik::engine
