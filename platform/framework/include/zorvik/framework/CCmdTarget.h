#pragma once

#include <span>

#include "zorvik/framework/AfxTypes.h"

// Whether a command is only asked about (is there a handler?) or carried out.
enum class CmdAction { Query, Execute };

// One line of a message map: a command identifier and the member function that handles it.
template <class Target>
struct CommandEntry {
    UINT id;
    void (Target::*handler)();
};

// Looks the identifier up in a message map; true when the map has it (and, for Execute, after
// the handler ran).
template <class Target>
bool DispatchCommand(Target& target, std::span<const CommandEntry<Target>> map, UINT id,
                     CmdAction action) {
    for (const CommandEntry<Target>& entry : map) {
        if (entry.id == id) {
            if (action == CmdAction::Execute) {
                (target.*entry.handler)();
            }
            return true;
        }
    }
    return false;
}

// Anything that handles commands. A derived class looks in its own map first and then calls
// its base, so a map extends the one above it.
class CCmdTarget {
public:
    CCmdTarget() = default;
    virtual ~CCmdTarget() = default;
    CCmdTarget(const CCmdTarget&) = delete;
    CCmdTarget& operator=(const CCmdTarget&) = delete;

    virtual bool OnCmdMsg(UINT id, CmdAction action) {
        (void)id;
        (void)action;
        return false;
    }
};
