#include "zorvik/engine/Probability.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace zorvik::engine {

namespace {

// A sum of any number of probabilities, exactly (GCC's and Clang's 128-bit integer).
__extension__ typedef unsigned __int128 WideSum;

constexpr int kPlaces = 18;
constexpr std::uint64_t kTolerance = kProbabilityOne / 100;  // the format's 0.01

WideSum Sum(std::span<const std::uint64_t> units) {
    WideSum sum = 0;
    for (const std::uint64_t u : units) {
        sum += u;
    }
    return sum;
}

}  // namespace

std::optional<std::uint64_t> ProbabilityUnitsFromText(std::string_view text) {
    std::uint64_t whole = 0;
    std::uint64_t fraction = 0;
    int places = 0;
    bool point = false;
    bool digit = false;
    // Past the eighteenth place: the first dropped digit, and whether any later one is not 0.
    int dropped = -1;
    bool stickyDropped = false;
    for (const char c : text) {
        if (c == '.' && !point) {
            point = true;
            continue;
        }
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        digit = true;
        const int d = c - '0';
        if (!point) {
            if (whole > 1) {
                return std::nullopt;  // well above 1 already; no overflow either
            }
            whole = whole * 10 + static_cast<std::uint64_t>(d);
        } else if (places < kPlaces) {
            fraction = fraction * 10 + static_cast<std::uint64_t>(d);
            ++places;
        } else if (dropped < 0) {
            dropped = d;
        } else if (d != 0) {
            stickyDropped = true;
        }
    }
    if (!digit || whole > 1) {
        return std::nullopt;
    }
    for (; places < kPlaces; ++places) {
        fraction *= 10;
    }
    std::uint64_t units = whole * kProbabilityOne + fraction;
    // Half to even on the eighteenth place.
    if (dropped > 5 || (dropped == 5 && (stickyDropped || units % 2 == 1))) {
        ++units;
    }
    if (units > kProbabilityOne) {
        return std::nullopt;
    }
    return units;
}

std::optional<std::uint64_t> ProbabilityUnitsOf(double probability) {
    if (!(probability >= 0.0 && probability <= 1.0)) {
        return std::nullopt;
    }
    // Fixed notation of the shortest form: at most 1 before the point and a few hundred places
    // after it for the smallest doubles, which round to 0 units.
    char buffer[400];
    const auto [end, error] =
        std::to_chars(buffer, buffer + sizeof buffer, probability, std::chars_format::fixed);
    if (error != std::errc()) {
        return std::nullopt;
    }
    return ProbabilityUnitsFromText(
        std::string_view(buffer, static_cast<std::size_t>(end - buffer)));
}

bool ProbabilitiesAddUpToOne(std::span<const std::uint64_t> units) {
    const WideSum sum = Sum(units);
    const WideSum one = kProbabilityOne;
    return sum >= one - kTolerance && sum <= one + kTolerance;
}

std::string ProbabilitySumText(std::span<const std::uint64_t> units) {
    WideSum sum = Sum(units);
    const WideSum one = kProbabilityOne;
    auto whole = sum / one;
    auto fraction = static_cast<std::uint64_t>(sum % one);
    std::string wholeText;
    do {
        wholeText.insert(wholeText.begin(), static_cast<char>('0' + static_cast<int>(whole % 10)));
        whole /= 10;
    } while (whole != 0);
    if (fraction == 0) {
        return wholeText;
    }
    std::string places(kPlaces, '0');
    for (int i = kPlaces - 1; i >= 0; --i) {
        places[static_cast<std::size_t>(i)] = static_cast<char>('0' + fraction % 10);
        fraction /= 10;
    }
    places.erase(places.find_last_not_of('0') + 1);
    return wholeText + "." + places;
}

}  // namespace zorvik::engine
