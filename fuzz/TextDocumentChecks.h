// What the `.lsys` and `.l` fuzzers check of a read: a failed read names a place and keeps
// nothing; a successful one reads the same systems again, compiles each, takes the window's
// edit of a depth, and a system of the frc dialect written as text again reads back to the
// same picture.
#pragma once

#include <cstdlib>
#include <string>

#include "zorvik/document/LsysDocument.h"
#include "zorvik/engine/TextSystem.h"

namespace {

using zorvik::document::LsysDocument;
using zorvik::document::LsysReadResult;

void Check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

void CheckFailure(const LsysReadResult& result) {
    Check(result.error->line >= 1);
    Check(result.error->column >= 1);
    Check(!result.error->message.empty());
    Check(result.error->message.find('\n') == std::string::npos);
    Check(result.systems.empty());
}

void CheckDocument(const LsysReadResult& result) {
    Check(!result.systems.empty());
    Check(result.systems.size() == result.places.size());
    LsysDocument document;
    Check(!document.Read(result.text, "fuzz.lsys"));
    Check(document.Systems().size() == result.systems.size());
    for (std::size_t i = 0; i < result.systems.size(); ++i) {
        const auto& system = result.systems[i];
        Check(document.FindSystem(system.name).has_value());
        PictureFields picture;
        if (zorvik::document::PictureFieldsFromSystem(system, picture)) {
            const LsysReadResult again =
                zorvik::document::ReadLsysText(zorvik::document::FrcPictureText(picture), "f");
            Check(!again.error);
            PictureFields back;
            Check(zorvik::document::PictureFieldsFromSystem(again.systems[0], back));
            Check(back == picture);
        }
    }
    // The compiler takes every system read: a compiled system or an error with its message,
    // never an abort (the memory limit of scripts/fuzz turns a runaway allocation into a
    // finding).
    for (const auto& system : result.systems) {
        if (system.dialect == zorvik::engine::Dialect::Frc) {
            continue;  // drawn by CLSystem, refused by the compiler
        }
        const zorvik::engine::CompileResult compiled = zorvik::engine::CompileSystem(system);
        Check((compiled.system != nullptr) != compiled.error.has_value());
        Check(!compiled.error || !compiled.error->message.empty());
    }
    // The window's edit of a depth to the value it has always succeeds and changes only it.
    const std::int64_t depth = document.Systems()[0].depth;
    const std::size_t count = document.Systems().size();
    Check(!document.SetDepth(0, depth));
    Check(document.Systems().size() == count);
    Check(document.Systems()[0].depth == depth);
}

}  // namespace
