#include "FarMemo.h"

#include <algorithm>
#include <cstring>

namespace zorvik::engine {

namespace {

// A node of a map or set: its links, its hash and the allocation's own overhead.
constexpr std::size_t kNodeOverhead = 4 * sizeof(void*);
// Room for the effects of a first view without growing the map step by step.
constexpr std::size_t kFirstBuckets = 4096;
// Numbers are shared once the memo holds this many bytes (the snowflake from about depth 200).
constexpr std::size_t kShareFromBytes = std::size_t{8} << 20;
// Limbs are stored in blocks of this many (256 KiB); a larger number gets a block of its own.
constexpr std::size_t kLimbBlock = std::size_t{1} << 15;

}  // namespace

FarMemo::Numbers::Numbers() : m_index(kFirstBuckets, Hash{this}, Equal{this}) {
    Clear();
}

std::size_t FarMemo::Numbers::Hash::operator()(std::uint32_t id) const {
    // The lowest and highest limbs and the signed size: numbers that differ almost always
    // differ there, and the hash takes no time that grows with the number.
    const mpz_srcptr v = numbers->Resolve(id);
    const std::size_t size = mpz_size(v);
    if (size == 0) {
        return 0;
    }
    constexpr std::uint64_t kMix = 0x9e3779b97f4a7c15ull;
    std::uint64_t h = static_cast<std::uint64_t>(v->_mp_size) * kMix;
    h = (h ^ v->_mp_d[0]) * kMix;
    h = (h ^ v->_mp_d[size - 1]) * kMix;
    return static_cast<std::size_t>(h ^ (h >> 32));
}

bool FarMemo::Numbers::Equal::operator()(std::uint32_t a, std::uint32_t b) const {
    return mpz_cmp(numbers->Resolve(a), numbers->Resolve(b)) == 0;
}

const mp_limb_t* FarMemo::Numbers::Store(const mp_limb_t* limbs, std::size_t count) {
    if (count > kLimbBlock) {
        m_blocks.push_back(std::make_unique_for_overwrite<mp_limb_t[]>(count));
        std::copy_n(limbs, count, m_blocks.back().get());
        m_bytes += count * sizeof(mp_limb_t);
        // The open block stays the last but one; keep filling it.
        if (m_blocks.size() >= 2 && m_blockSize != 0) {
            std::swap(m_blocks[m_blocks.size() - 1], m_blocks[m_blocks.size() - 2]);
            return m_blocks[m_blocks.size() - 2].get();
        }
        m_blockSize = 0;  // no open block: the next small number opens one
        return m_blocks.back().get();
    }
    if (m_blockSize == 0 || m_blockUsed + count > m_blockSize) {
        m_blocks.push_back(std::make_unique_for_overwrite<mp_limb_t[]>(kLimbBlock));
        m_blockSize = kLimbBlock;
        m_blockUsed = 0;
        m_bytes += kLimbBlock * sizeof(mp_limb_t);
    }
    mp_limb_t* where = m_blocks.back().get() + m_blockUsed;
    std::copy_n(limbs, count, where);
    m_blockUsed += count;
    return where;
}

std::uint32_t FarMemo::Numbers::Intern(const mpz_class& v, bool share) {
    if (sgn(v) == 0) {
        return 0;
    }
    if (share) {
        m_probe = v.get_mpz_t();
        const auto found = m_index.find(kProbe);
        m_probe = nullptr;
        if (found != m_index.end()) {
            return *found;
        }
    }
    const std::size_t count = mpz_size(v.get_mpz_t());
    const mp_limb_t* limbs = Store(mpz_limbs_read(v.get_mpz_t()), count);
    const auto signedCount = static_cast<mp_size_t>(count);
    __mpz_struct number;
    mpz_roinit_n(&number, limbs, sgn(v) < 0 ? -signedCount : signedCount);
    const auto id = static_cast<std::uint32_t>(m_numbers.size());
    m_numbers.push_back(number);
    m_bytes += sizeof(__mpz_struct);
    if (share) {
        m_index.insert(id);
        m_bytes += kNodeOverhead + sizeof(void*);  // and its bucket
    }
    return id;
}

void FarMemo::Numbers::Clear() {
    m_index.clear();
    std::deque<__mpz_struct>().swap(m_numbers);
    m_blocks.clear();
    m_blocks.shrink_to_fit();
    m_blockSize = 0;
    m_blockUsed = 0;
    __mpz_struct zero;
    mpz_roinit_n(&zero, nullptr, 0);
    m_numbers.push_back(zero);
    m_bytes = sizeof(__mpz_struct);
}

FarEffectView FarMemo::Generation::ViewOf(const Entry& e) const {
    FarEffectView view;
    view.tx = m_numbers.Get(e.number[kTx]);
    view.ty = m_numbers.Get(e.number[kTy]);
    view.minX = m_numbers.Get(e.number[kMinX]);
    view.maxX = m_numbers.Get(e.number[kMaxX]);
    view.minY = m_numbers.Get(e.number[kMinY]);
    view.maxY = m_numbers.Get(e.number[kMaxY]);
    view.lastX = m_numbers.Get(e.number[kLastX]);
    view.lastY = m_numbers.Get(e.number[kLastY]);
    view.endHeading = e.endHeading;
    view.hasStep = e.hasStep;
    return view;
}

bool FarMemo::Generation::Find(std::uint64_t key, FarEffectView& out) const {
    const auto found = m_effects.find(key);
    if (found == m_effects.end()) {
        return false;
    }
    out = ViewOf(found->second);
    return true;
}

std::size_t FarMemo::Generation::MostBytes(const FarEffect& effect) {
    // A number takes at most its limbs, its descriptor and its node.
    std::size_t most = sizeof(Entry) + sizeof(std::uint64_t) + kNodeOverhead;
    for (const mpz_class* v : {&effect.tx, &effect.ty, &effect.minX, &effect.maxX, &effect.minY,
                               &effect.maxY, &effect.lastX, &effect.lastY}) {
        most += mpz_size(v->get_mpz_t()) * sizeof(mp_limb_t) + sizeof(__mpz_struct) +
                kNodeOverhead + sizeof(void*);
    }
    return most + kLimbBlock * sizeof(mp_limb_t);  // a new block may open
}

FarEffectView FarMemo::Generation::Insert(std::uint64_t key, const FarEffect& effect) {
    if (m_effects.empty()) {
        m_effects.reserve(kFirstBuckets);
    }
    // A small memo is not worth the lookups: sharing starts where the numbers begin to count.
    const bool share = Bytes() >= kShareFromBytes;
    Entry entry{};
    entry.number[kTx] = m_numbers.Intern(effect.tx, share);
    entry.number[kTy] = m_numbers.Intern(effect.ty, share);
    entry.number[kMinX] = m_numbers.Intern(effect.minX, share);
    entry.number[kMaxX] = m_numbers.Intern(effect.maxX, share);
    entry.number[kMinY] = m_numbers.Intern(effect.minY, share);
    entry.number[kMaxY] = m_numbers.Intern(effect.maxY, share);
    entry.number[kLastX] =
        effect.lastIsEnd ? entry.number[kTx] : m_numbers.Intern(effect.lastX, share);
    entry.number[kLastY] =
        effect.lastIsEnd ? entry.number[kTy] : m_numbers.Intern(effect.lastY, share);
    entry.endHeading = effect.endHeading;
    entry.hasStep = effect.hasStep;
    auto [where, added] = m_effects.insert_or_assign(key, entry);
    if (added) {
        m_bytes += sizeof(Entry) + sizeof(key) + kNodeOverhead;
    }
    return ViewOf(where->second);
}

void FarMemo::Generation::Clear() {
    // A new map, so that the buckets go too.
    std::unordered_map<std::uint64_t, Entry>().swap(m_effects);
    m_numbers.Clear();
    m_bytes = 0;
}

bool FarMemo::Find(std::uint64_t key, FarEffectView& out) {
    if (m_young->Find(key, out)) {
        return true;
    }
    FarEffectView old;
    if (!m_old->Find(key, old)) {
        return false;
    }
    // Copied out first: the turn of the generations drops the old one.
    FarEffect effect;
    effect.tx = mpz_class(old.tx);
    effect.ty = mpz_class(old.ty);
    effect.minX = mpz_class(old.minX);
    effect.maxX = mpz_class(old.maxX);
    effect.minY = mpz_class(old.minY);
    effect.maxY = mpz_class(old.maxY);
    effect.hasStep = old.hasStep;
    // The same numbers for the last step's end and the piece's end stay the same numbers, so
    // that a composition tells such an effect alike from either generation.
    effect.lastIsEnd = old.lastX == old.tx && old.lastY == old.ty;
    if (!effect.lastIsEnd) {
        effect.lastX = mpz_class(old.lastX);
        effect.lastY = mpz_class(old.lastY);
    }
    effect.endHeading = old.endHeading;
    out = Insert(key, effect);
    return true;
}

FarEffectView FarMemo::Insert(std::uint64_t key, const FarEffect& effect) {
    // The bound is checked before any of the effect's numbers go in, so that no view of them is
    // lost halfway.
    if (m_young->Bytes() + Generation::MostBytes(effect) > m_bound / 2 && m_young->Size() != 0) {
        MarkDropped(*m_old);
        m_old->Clear();
        std::swap(m_young, m_old);
        ++m_restarts;
    }
    return m_young->Insert(key, effect);
}

std::size_t FarMemo::DroppedIndex(std::uint64_t key) {
    const auto symbol = static_cast<std::size_t>(key & 3u);
    const auto depth = static_cast<std::size_t>((key >> 2) & 0x3fffffffu);
    const auto heading = static_cast<std::size_t>(key >> 32);
    if (symbol >= 3 || depth > static_cast<std::size_t>(kMaxFarDepth) ||
        heading >= static_cast<std::size_t>(kMaxFarHeadings)) {
        return static_cast<std::size_t>(-1);  // no effect has such a key
    }
    return (heading * (kMaxFarDepth + 1) + depth) * 3 + symbol;
}

void FarMemo::MarkDropped(const Generation& dropped) {
    if (dropped.Size() == 0) {
        return;
    }
    if (m_dropped.empty()) {
        constexpr std::size_t kBits =
            std::size_t{kMaxFarHeadings} * (std::size_t{kMaxFarDepth} + 1) * 3;
        m_dropped.assign((kBits + 63) / 64, 0);
    }
    dropped.ForEachKey([this](std::uint64_t key) {
        const std::size_t index = DroppedIndex(key);
        if (index != static_cast<std::size_t>(-1)) {
            m_dropped[index / 64] |= std::uint64_t{1} << (index % 64);
        }
    });
    m_anyDropped = true;
}

bool FarMemo::Dropped(std::uint64_t key) const {
    if (!m_anyDropped) {
        return false;
    }
    const std::size_t index = DroppedIndex(key);
    return index != static_cast<std::size_t>(-1) &&
           (m_dropped[index / 64] >> (index % 64) & 1u) != 0;
}

void FarMemo::ForgetDropped() {
    if (m_anyDropped) {
        std::fill(m_dropped.begin(), m_dropped.end(), 0);
        m_anyDropped = false;
    }
}

void FarMemo::Clear() {
    m_young->Clear();
    m_old->Clear();
    std::vector<std::uint64_t>().swap(m_dropped);
    m_anyDropped = false;
}

}  // namespace zorvik::engine
