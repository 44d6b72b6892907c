#pragma once

#include <optional>
#include <string>

#include "zorvik/engine/PictureFields.h"

class CLSystem;

// The ten fields of a picture as text, for the tEXt chunk of the PNG files the program writes,
// so that such a file can be opened again as a document. The text is plain ASCII (every byte
// from 0x20 to 0x7E, lines ended by LF), which the chunk's Latin-1 text holds unchanged:
//
//   Zorvik picture 1
//   atom=F++F++F
//   angle=60
//   fString=F-F++F-F
//   scale=133000
//   xString=
//   depth=4
//   yString=
//   x0=-37000
//   startAngle=0
//   y0=21000
//
// The first line names the layout; the ten fields follow in the order of the .frc file, one
// per line, as name=value. Strings are their bytes, where a byte from 0x20 to 0x7E other than
// the backslash stands for itself, the backslash is written "\\" and every other byte is "\xHH"
// (two upper-case hex digits), so every byte of the Windows-1251 strings comes back as it was.
// Integers are decimal; doubles are the shortest decimal that reads back to the same value
// ("25.714285714285715", "1e-05", "-0", "inf", "-inf"), and a NaN, whose payload a decimal
// cannot carry, is "nan:" and the 16 hex digits of its bits.
std::string EncodePictureText(const PictureFields& picture);

// Reads a text written by EncodePictureText into picture: all ten fields or, on any fault,
// none, with the reason (the line and what is wrong with it).
std::optional<std::string> DecodePictureText(const std::string& text, CLSystem& picture);

// The keyword of the PNG text chunk that holds the text is kPictureTextKeyword, beside the
// table of the fields (PictureFields.h), where the image export finds it too.
