#include "zorvik/engine/RuleCheck.h"

namespace {

bool IsTurtleCommand(char c) {
    switch (c) {
        case 'F':
        case 'X':
        case 'Y':
        case '+':
        case '-':
        case '[':
        case ']':
            return true;
        default:
            return false;
    }
}

StringCheck CheckString(const CString& text) {
    StringCheck check;
    int open = 0;
    for (char c : text.Bytes()) {
        if (c == '[') {
            ++open;
        } else if (c == ']') {
            if (open > 0) {
                --open;
            } else {
                ++check.unmatchedClose;
            }
        } else if (!IsTurtleCommand(c) && check.ignored.find(c) == std::string::npos) {
            check.ignored += c;
        }
    }
    check.unclosedOpen = open;
    return check;
}

}  // namespace

bool RuleCheck::Clean() const {
    for (const StringCheck& check : strings) {
        if (!check.Clean()) {
            return false;
        }
    }
    return true;
}

RuleCheck CheckRules(const PictureFields& fields) {
    RuleCheck result;
    result.strings[kAtomString] = CheckString(fields.m_atom);
    result.strings[kFString] = CheckString(fields.m_fString);
    result.strings[kXString] = CheckString(fields.m_xString);
    result.strings[kYString] = CheckString(fields.m_yString);
    return result;
}
