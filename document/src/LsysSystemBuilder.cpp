// A system of `.lsys` text from its key lines and rules.
#include "LsysSystemBuilder.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "LsysKeyValues.h"
#include "LsysNumbers.h"
#include "zorvik/core/Decimal.h"
#include "zorvik/core/Messages.h"
#include "zorvik/engine/Probability.h"

namespace zorvik::document::detail {

namespace {

using engine::Dialect;
using engine::RuleDefinition;
using engine::SystemDefinition;

constexpr double kAbopHeading = 90.0;
constexpr std::int64_t kFractintDepth = 4;
constexpr std::int64_t kFractintFewestTurns = 3;
constexpr std::int64_t kFractintMostTurns = 50;
constexpr char32_t kDegree = 0xB0;
constexpr std::u32string_view kFractintFixed = U"+-|!@\\/c<>[]";  // symbols without rules
constexpr std::u32string_view kFrcVariables = U"FXY";

class SystemBuilder {
public:
    SystemBuilder(const Region& own, const Region* shared, const std::string& fileName)
        : m_own(own), m_shared(shared), m_fileName(fileName) {}

    SystemDefinition Build(const std::u32string& loneName, LsysSystemPlaces& places) {
        SystemDefinition system;
        system.name = m_own.name.empty() ? Utf8(loneName) : Utf8(m_own.name);
        const Dialect dialect = m_own.dialect;
        system.dialect = dialect;
        if (const KeyValue* value = Key(LsysKey::Dialect)) {
            if (!DialectFromText(value->value)) {
                Fault(value->line, value->valueColumn,
                      LocalizedMessage("the dialect is abop, fractint or frc, not '%1'",
                                       {Quoted(value->value)}));
            }
        }
        for (std::size_t k = 0; k < kLsysKeyCount; ++k) {
            if (m_own.keys[k]) {
                places.keys[k] = m_own.keys[k]->place;
            }
        }
        places.insertAt = m_own.insertAt;
        places.insertNeedsLineEnd = m_own.insertNeedsLineEnd;
        RefuseKeys(dialect);
        ReadAxiom(system, dialect);
        ReadAngle(system, dialect);
        ReadDepth(system, dialect);
        ReadHeading(system, dialect);
        ReadSymbolKeys(system, dialect);
        ReadSeed(system);
        ReadView(system);
        ReadFrcPlace(system, dialect);
        ReadRules(system, dialect);
        return system;
    }

private:
    const KeyValue* Key(LsysKey key) const {
        const auto index = static_cast<std::size_t>(key);
        if (m_own.keys[index]) {
            return &*m_own.keys[index];
        }
        if (m_shared && m_shared->keys[index]) {
            return &*m_shared->keys[index];
        }
        return nullptr;
    }

    [[noreturn]] void Missing(LsysKey key) const {
        Fault(m_own.nameLine, m_own.nameColumn,
              LocalizedMessage("the system '%1' has no %2 line", {SystemName(), KeyName(key)}));
    }

    std::string SystemName() const { return m_own.name.empty() ? m_fileName : Utf8(m_own.name); }

    void RefuseKeys(Dialect dialect) const {
        struct Refusal {
            Dialect dialect;
            LsysKey key;
        };
        static constexpr Refusal kRefused[] = {
            {Dialect::Abop, LsysKey::Start},      {Dialect::Abop, LsysKey::Scale},
            {Dialect::Fractint, LsysKey::Start},  {Dialect::Fractint, LsysKey::Scale},
            {Dialect::Fractint, LsysKey::Ignore}, {Dialect::Frc, LsysKey::View},
            {Dialect::Frc, LsysKey::Draw},        {Dialect::Frc, LsysKey::Move},
            {Dialect::Frc, LsysKey::Ignore},      {Dialect::Frc, LsysKey::Seed},
        };
        for (const Refusal& refusal : kRefused) {
            if (refusal.dialect != dialect) {
                continue;
            }
            if (const KeyValue* value = Key(refusal.key)) {
                Fault(value->line, value->keyColumn,
                      LocalizedMessage("%1 has no meaning in the %2 dialect",
                                       {KeyName(refusal.key), DialectName(dialect)}));
            }
        }
    }

    void ReadAxiom(SystemDefinition& system, Dialect dialect) const {
        const KeyValue* value = Key(LsysKey::Axiom);
        if (!value) {
            Missing(LsysKey::Axiom);
        }
        if (dialect == Dialect::Frc) {
            system.axiom = ParseQuotedBytes(value->value, value->line, value->valueColumn);
            return;
        }
        system.axiom = ParseSymbolValue(*value, dialect);
        // A `.l` collection's empty axiom draws nothing, as in the programs it comes from.
        if (system.axiom.empty() && dialect != Dialect::Fractint) {
            Fault(value->line, value->valueColumn,
                  LocalizedMessage("the axiom is empty: the system would draw nothing"));
        }
    }

    void ReadAngle(SystemDefinition& system, Dialect dialect) const {
        const KeyValue* value = Key(LsysKey::Angle);
        if (!value) {
            Missing(LsysKey::Angle);
        }
        std::u32string text = value->value;
        if (dialect == Dialect::Frc) {
            const std::optional<double> angle = ParseFrcDouble(text);
            if (!angle) {
                Fault(value->line, value->valueColumn,
                      LocalizedMessage("'%1' is not a number", {Quoted(text)}));
            }
            system.angle = *angle;
            return;
        }
        if (dialect == Dialect::Fractint) {
            const std::optional<std::int64_t> turns = ParseWhole(text);
            if (!turns || *turns < kFractintFewestTurns || *turns > kFractintMostTurns) {
                Fault(value->line, value->valueColumn,
                      LocalizedMessage("in the fractint dialect the angle is the whole number "
                                       "of turns in a circle, from 3 to 50, not '%1'",
                                       {Quoted(text)}));
            }
            system.angle = static_cast<double>(*turns);
            return;
        }
        system.angle = ParseDegrees(*value);
    }

    static double ParseDegrees(const KeyValue& value) {
        std::u32string text = value.value;
        if (!text.empty() && text.back() == kDegree) {
            text.pop_back();
        }
        if (text.find(U',') != std::u32string::npos) {
            Fault(value.line, value.valueColumn + static_cast<int>(text.find(U',')),
                  LocalizedMessage("'%1': a decimal is written with '.', not ','",
                                   {Quoted(value.value)}));
        }
        const std::optional<double> degrees = ParseDecimal(text);
        if (!degrees) {
            Fault(value.line, value.valueColumn,
                  LocalizedMessage("'%1' is not a number of degrees", {Quoted(value.value)}));
        }
        return *degrees;
    }

    void ReadDepth(SystemDefinition& system, Dialect dialect) const {
        const KeyValue* value = Key(LsysKey::Depth);
        if (!value) {
            if (dialect != Dialect::Fractint) {
                Missing(LsysKey::Depth);
            }
            system.depth = kFractintDepth;
            return;
        }
        if (dialect == Dialect::Frc) {
            system.depth = ParseInt32Value(*value, value->value, value->valueColumn);
            return;
        }
        const std::optional<std::int64_t> depth = ParseWhole(value->value);
        if (!depth || *depth < 0 || *depth > std::numeric_limits<std::int32_t>::max()) {
            Fault(value->line, value->valueColumn,
                  LocalizedMessage("the depth is a whole number from 0 to 2147483647, not '%1'",
                                   {Quoted(value->value)}));
        }
        system.depth = *depth;
    }

    void ReadHeading(SystemDefinition& system, Dialect dialect) const {
        system.heading = dialect == Dialect::Abop ? kAbopHeading : 0.0;
        const KeyValue* value = Key(LsysKey::Heading);
        if (!value) {
            return;
        }
        if (dialect == Dialect::Frc) {
            const std::optional<double> heading = ParseFrcDouble(value->value);
            if (!heading) {
                Fault(value->line, value->valueColumn,
                      LocalizedMessage("'%1' is not a number", {Quoted(value->value)}));
            }
            system.heading = *heading;
            return;
        }
        system.heading = ParseDegrees(*value);
    }

    void ReadSymbolKeys(SystemDefinition& system, Dialect dialect) const {
        if (const KeyValue* value = Key(LsysKey::Draw)) {
            system.drawSymbols = ParseSymbolSet(*value, dialect, true);
        }
        if (const KeyValue* value = Key(LsysKey::Move)) {
            system.moveSymbols = ParseSymbolSet(*value, dialect, true);
            for (std::size_t i = 0; i < value->value.size(); ++i) {
                const char32_t c = value->value[i];
                for (const char32_t drawn : system.drawSymbols) {
                    if (!IsBlank(c) && SameSymbol(c, drawn, dialect)) {
                        Fault(value->line, value->valueColumn + static_cast<int>(i),
                              LocalizedMessage("'%1' is in both draw: and move:",
                                               {Quoted(std::u32string(1, c))}));
                    }
                }
            }
        }
        if (const KeyValue* value = Key(LsysKey::Ignore)) {
            system.ignoreSymbols = ParseSymbolSet(*value, dialect, false);
        }
    }

    void ReadSeed(SystemDefinition& system) const {
        const KeyValue* value = Key(LsysKey::Seed);
        if (!value) {
            return;
        }
        const std::optional<std::int64_t> seed = ParseWhole(value->value);
        if (!seed || *seed < 0 || *seed > std::numeric_limits<std::uint32_t>::max()) {
            Fault(value->line, value->valueColumn,
                  LocalizedMessage("the seed is a whole number from 0 to 4294967295, not '%1'",
                                   {Quoted(value->value)}));
        }
        system.seed = static_cast<std::uint32_t>(*seed);
    }

    void ReadView(SystemDefinition& system) const {
        const KeyValue* value = Key(LsysKey::View);
        if (!value) {
            return;
        }
        const auto parts = SplitValue(*value);
        std::optional<double> numbers[3];
        if (parts.size() == 3) {
            for (std::size_t i = 0; i < 3; ++i) {
                numbers[i] = ParseDecimal(parts[i].first);
            }
        }
        if (parts.size() != 3 || !numbers[0] || !numbers[1] || !numbers[2] || *numbers[2] <= 0) {
            Fault(value->line, value->valueColumn,
                  LocalizedMessage("the view is three numbers, the centre's x and y and a "
                                   "width above 0, in steps"));
        }
        system.view = engine::ViewDefinition{*numbers[0], *numbers[1], *numbers[2]};
    }

    void ReadFrcPlace(SystemDefinition& system, Dialect dialect) const {
        if (dialect != Dialect::Frc) {
            return;
        }
        const KeyValue* start = Key(LsysKey::Start);
        if (!start) {
            Missing(LsysKey::Start);
        }
        const auto parts = SplitValue(*start);
        if (parts.size() != 2) {
            Fault(start->line, start->valueColumn,
                  LocalizedMessage("the start is two whole numbers, x and y"));
        }
        system.startX = ParseInt32Value(*start, parts[0].first, parts[0].second);
        system.startY = ParseInt32Value(*start, parts[1].first, parts[1].second);
        const KeyValue* scale = Key(LsysKey::Scale);
        if (!scale) {
            Missing(LsysKey::Scale);
        }
        system.scale = ParseInt32Value(*scale, scale->value, scale->valueColumn);
    }

    void ReadRules(SystemDefinition& system, Dialect dialect) const {
        switch (dialect) {
            case Dialect::Abop:
                ReadAbopRules(system);
                return;
            case Dialect::Fractint:
                ReadFractintRules(system);
                return;
            case Dialect::Frc:
                ReadFrcRules(system);
                return;
        }
    }

    void ReadAbopRules(SystemDefinition& system) const {
        for (const ParsedRule& parsed : m_own.rules) {
            const RuleDefinition& rule = parsed.rule;
            const bool contextual = rule.leftContext || rule.rightContext;
            if (contextual && rule.probability) {
                Fault(rule.line, parsed.probabilityColumn,
                      LocalizedMessage("a rule with a context cannot have a probability"));
            }
            system.rules.push_back(rule);
        }
        // The context-free rules of each predecessor: one without a probability, or several
        // that all have one and add up to 1.
        for (std::size_t i = 0; i < system.rules.size(); ++i) {
            const RuleDefinition& rule = system.rules[i];
            if (rule.leftContext || rule.rightContext) {
                continue;
            }
            bool seenBefore = false;
            for (std::size_t k = 0; k < i; ++k) {
                const RuleDefinition& earlier = system.rules[k];
                seenBefore = seenBefore || (!earlier.leftContext && !earlier.rightContext &&
                                            earlier.predecessor == rule.predecessor);
            }
            if (seenBefore) {
                continue;
            }
            std::vector<const RuleDefinition*> group;
            for (std::size_t k = i; k < system.rules.size(); ++k) {
                const RuleDefinition& other = system.rules[k];
                if (!other.leftContext && !other.rightContext &&
                    other.predecessor == rule.predecessor) {
                    group.push_back(&other);
                }
            }
            CheckGroup(group);
        }
    }

    static void CheckGroup(const std::vector<const RuleDefinition*>& group) {
        const std::string symbol = Utf8(std::u32string(1, group[0]->predecessor));
        std::vector<std::uint64_t> units;
        for (const RuleDefinition* rule : group) {
            if (!rule->probability && group.size() > 1) {
                // The second rule is the one too many when the first has no probability.
                const RuleDefinition* extra = rule == group[0] ? group[1] : rule;
                Fault(extra->line, extra->column,
                      LocalizedMessage("'%1' has several rules without a context: each of them "
                                       "needs a probability, or only one may stay",
                                       {symbol}));
            }
            units.push_back(rule->probabilityUnits.value_or(0));
        }
        // The decimals as written, summed exactly: 3 x 0.33 is 0.99, within the tolerance.
        if (group[0]->probability && !engine::ProbabilitiesAddUpToOne(units)) {
            Fault(group[0]->line, group[0]->column,
                  LocalizedMessage("the probabilities of the rules of '%1' add up to %2, not 1",
                                   {symbol, engine::ProbabilitySumText(units)}));
        }
    }

    void ReadFractintRules(SystemDefinition& system) const {
        for (const ParsedRule& parsed : m_own.rules) {
            const RuleDefinition& rule = parsed.rule;
            if (parsed.writtenContext) {
                Fault(rule.line, rule.column,
                      LocalizedMessage("the fractint dialect has no contexts"));
            }
            if (rule.probability) {
                Fault(rule.line, parsed.probabilityColumn,
                      LocalizedMessage("the fractint dialect has no probabilities"));
            }
            if (kFractintFixed.find(AsciiLower(rule.predecessor)) != std::u32string_view::npos) {
                Fault(rule.line, rule.column,
                      LocalizedMessage("'%1' is a command of the fractint dialect that cannot "
                                       "have a rule",
                                       {Utf8(std::u32string(1, rule.predecessor))}));
            }
            // Several rules of one symbol are one rule, their successors joined in file order.
            auto joined = std::find_if(
                system.rules.begin(), system.rules.end(), [&rule](const RuleDefinition& earlier) {
                    return SameSymbol(earlier.predecessor, rule.predecessor, Dialect::Fractint);
                });
            if (joined != system.rules.end()) {
                joined->successor += rule.successor;
            } else {
                system.rules.push_back(rule);
            }
        }
    }

    void ReadFrcRules(SystemDefinition& system) const {
        for (const ParsedRule& parsed : m_own.rules) {
            const RuleDefinition& rule = parsed.rule;
            if (parsed.writtenContext || rule.probability) {
                Fault(rule.line, rule.column,
                      LocalizedMessage("the frc dialect has neither contexts nor probabilities"));
            }
            if (kFrcVariables.find(rule.predecessor) == std::u32string_view::npos) {
                Fault(rule.line, rule.column,
                      LocalizedMessage("the frc dialect has rules for F, X and Y only"));
            }
            for (const RuleDefinition& earlier : system.rules) {
                if (earlier.predecessor == rule.predecessor) {
                    Fault(rule.line, rule.column,
                          LocalizedMessage("a second rule for '%1'",
                                           {Utf8(std::u32string(1, rule.predecessor))}));
                }
            }
            system.rules.push_back(rule);
        }
        // The record always has its three strings: a rule left out is an empty one.
        std::vector<RuleDefinition> ordered;
        for (const char32_t variable : kFrcVariables) {
            RuleDefinition rule;
            rule.predecessor = variable;
            for (const RuleDefinition& given : system.rules) {
                if (given.predecessor == variable) {
                    rule = given;
                }
            }
            ordered.push_back(rule);
        }
        system.rules = std::move(ordered);
    }

    const Region& m_own;
    const Region* m_shared;
    const std::string& m_fileName;
};

}  // namespace

SystemDefinition BuildSystem(const Region& own, const Region* shared, const std::string& fileName,
                             const std::u32string& loneName, LsysSystemPlaces& places) {
    return SystemBuilder(own, shared, fileName).Build(loneName, places);
}

}  // namespace zorvik::document::detail
