// How far a text run has come, for the progress of a measure or a draw.
#include <algorithm>
#include <cmath>

#include "TextRun.h"
#include "zorvik/engine/DrawContext.h"

namespace zorvik::engine {

namespace {

// Frames below this many levels from the top refine the estimate by place no further.
constexpr std::size_t kProgressLevels = 12;
// A stochastic run may take more steps than expected: it stays below the end until it ends.
constexpr double kMostBeforeTheEnd = 0.99;

}  // namespace

// The share of the run's steps behind the turtle: those drawn and moved, those of the pieces
// applied whole, and the expected steps of the branches left out, over the steps the whole run
// is expected to take (exactly its steps when no choice is random). Without that expectation
// (a count past a double's range, rules too many to bound) the turtle's place in the tree of
// replacements instead.
void TextRun::ReportProgress() {
    if (!m_context || !m_reportsProgress) {
        return;  // a run inside another (one piece's effect) knows nothing of the whole
    }
    double done = -1.0;
    if (m_branches && m_expectedSteps > 0.0 && std::isfinite(m_expectedSteps)) {
        const double behind = (m_segments + m_moves).ToDouble() + m_skippedSteps;
        if (std::isfinite(behind)) {
            done = std::min(behind / m_expectedSteps, kMostBeforeTheEnd);
        }
    }
    if (done < 0.0) {
        done = 0.0;
        double share = 1.0;
        const std::size_t levels = std::min(m_frames.size(), kProgressLevels);
        for (std::size_t i = 0; i < levels; ++i) {
            const Frame& f = m_frames[i];
            const auto size = static_cast<double>(std::max<std::size_t>(f.word->size(), 1));
            // The symbol being read (index - 1) is under way: the ones before it are done.
            done += share * static_cast<double>(f.index > 0 ? f.index - 1 : 0) / size;
            share /= size;
        }
    }
    m_context->SetProgress(m_progressFrom + (m_progressTo - m_progressFrom) * done);
}

}  // namespace zorvik::engine
