/*
 * Draws the program's two icons as text, one character per pixel and one string per row, and
 * registers them. The four images are constants, and RegisterIconResources pairs the large and the
 * small drawing of each icon under one number. Width and height are written out before the rows
 * and must agree with them: a 32 by 32 image needs 32 strings of 32 characters.
 */
#include "zorvik/framework/Resources.h"
#include "zorvik/resources/ZorvikResources.h"
#include "zorvik/resources/resource.h"

// Icon 128, the program (a white six-armed snowflake), and icon 129, the .frc document (the
// letters FRC in dark blue), each 32 by 32 and 16 by 16 pixels.
namespace {

// The rows stand two to a source line and are read left string first, then the right one, so a row
// cannot be moved without regard to its neighbour. W fills the flake, B outlines it, and dots are
// the ground around it.
const PixelImage kAppIcon32{
    32,
    32,
    {
        ".............BWWB...............", ".............BWWB...............",
        "............WBWWB...............", "...........WWWWWBW..............",
        "..........BBWWWWWWWB............", "...B.......BBWWWWWB.............",
        "..WBBB.B....BWWWWB.........B....", ".WWWWWWB....BBWWWB....BWWBBWB...",
        ".BBWWWWBB....BWWB.....BWBWWWW...", "...BWWWWBB...BWWB....BWWWWWBBB..",
        "...BBBWWWBBB.BWWB....BWWWWBB....", "...WWWWWWWWBBBWWB..BBWWWBBBB....",
        "...WBBBBBWWWWBWWBBBWWWWWWWWW....", "...B.....BBWWWWWBWWWWBBBBBBW....",
        "...........BWWWWWWWBBB.....B....", "...........BBWWWWWBB............",
        "...B.....BBBWWWWWWWB............", "...WBBBBBBWWWWBWWWWWBB.....B....",
        "...WWWWWWWWWBBBWWBWWWWBBBBBW....", "...BBBBWWWBB..BWWBBBWWWWWWWW....",
        "...BBWWWWB....BWWB.BBBWWWBBB....", ".BBBWWWWWB....BWWB...BBWWWWB....",
        "..WWWWBWB.....BWWB....BBWWWWBB..", "..BWBBWWB....BWWWBB....BWWWWWW..",
        "...B.........BWWWWB....B.BBBW...", "............BWWWWWBB.......B....",
        "...........BWWWWWWWBB...........", ".............WBWWWWW............",
        "..............BWWBW.............", "..............BWWB..............",
        "..............BWWB..............", "................................",
    }};
// A drawing of its own and not the large one reduced: the white stem is one pixel wide, in column
// 7 counted from 0. The arms mirror about that column and about row 7, so column 15 stays empty
// and the last row only lengthens the stem.
const PixelImage kAppIcon16{16,
                            16,
                            {
                                "......BWB.......",
                                "......BWB.......",
                                "B.....BWB.....B.",
                                "WBB...BWB...BBW.",
                                "BWWB..BWB..BWWB.",
                                "..BWWBBWBBWWB...",
                                "....BWWWWWB.....",
                                ".....BBWBB......",
                                "....BWWWWWB.....",
                                "..BWWBBWBBWWB...",
                                "BWWB..BWB..BWWB.",
                                "WBB...BWB...BBW.",
                                "B.....BWB.....B.",
                                "......BWB.......",
                                "......BWB.......",
                                "......BWB.......",
                            }};
// G draws the frame, W the paper and B the letters. Three columns stay empty on either side and
// one row above and below; the letters take six rows, 13 to 18 counted from 0.
const PixelImage kDocIcon32{
    32,
    32,
    {
        "................................", "...GGGGGGGGGGGGGGGGGGGGGGGGGG...",
        "...GWWWWWWWWWWWWWWWWWWWWWWWWG...", "...GWWWWWWWWWWWWWWWWWWWWWWWWG...",
        "...GWWWWWWWWWWWWWWWWWWWWWWWWG...", "...GWWWWWWWWWWWWWWWWWWWWWWWWG...",
        "...GWWWWWWWWWWWWWWWWWWWWWWWWG...", "...GWWWWWWWWWWWWWWWWWWWWWWWWG...",
        "...GWWWWWWWWWWWWWWWWWWWWWWWWG...", "...GWWWWWWWWWWWWWWWWWWWWWWWWG...",
        "...GWWWWWWWWWWWWWWWWWWWWWWWWG...", "...GWWWWWWWWWWWWWWWWWWWWWWWWG...",
        "...GWWWWWWWWWWWWWWWWWWWWWWWWG...", "...GWWWBBBBBBBBBBWWWBBBBWWWWG...",
        "...GWWWBBWWWWBBWBBWBBWBBWWWWG...", "...GWWWBBBBWWBBWBBWBBWWWWWWWG...",
        "...GWWWBBWWWWBBBBWWBBWWWWWWWG...", "...GWWWBBWWWWBBWBBWBBWBBWWWWG...",
        "...GWWWBBBWWBBBBWBBWBBBWWWWWG...", "...GWWWWWWWWWWWWWWWWWWWWWWWWG...",
        "...GWWWWWWWWWWWWWWWWWWWWWWWWG...", "...GWWWWWWWWWWWWWWWWWWWWWWWWG...",
        "...GWWWWWWWWWWWWWWWWWWWWWWWWG...", "...GWWWWWWWWWWWWWWWWWWWWWWWWG...",
        "...GWWWWWWWWWWWWWWWWWWWWWWWWG...", "...GWWWWWWWWWWWWWWWWWWWWWWWWG...",
        "...GWWWWWWWWWWWWWWWWWWWWWWWWG...", "...GWWWWWWWWWWWWWWWWWWWWWWWWG...",
        "...GWWWWWWWWWWWWWWWWWWWWWWWWG...", "...GWWWWWWWWWWWWWWWWWWWWWWWWG...",
        "...GGGGGGGGGGGGGGGGGGGGGGGGGG...", "................................",
    }};
// The frame uses the full width here, which leaves room for letters five rows high. Two rows stay
// empty above and below the paper.
const PixelImage kDocIcon16{16,
                            16,
                            {
                                "................",
                                "................",
                                "GGGGGGGGGGGGGGGG",
                                "GWWWWWWWWWWWWWWG",
                                "GWWWWWWWWWWWWWWG",
                                "GWBBBWBBWWWBBWWG",
                                "GWBWWWBWBWBWWWWG",
                                "GWBBWWBBWWBWWWWG",
                                "GWBWWWBWBWBWWWWG",
                                "GWBWWWBWBWWBBWWG",
                                "GWWWWWWWWWWWWWWG",
                                "GWWWWWWWWWWWWWWG",
                                "GWWWWWWWWWWWWWWG",
                                "GGGGGGGGGGGGGGGG",
                                "................",
                                "................",
                            }};

}  // namespace

// The large image comes first in both pairs. IDR_MAINFRAME also numbers the menu and the document
// string; each kind has its own registration call, so one number can serve them all.
void RegisterIconResources() {
    AfxRegisterIcon(IDR_MAINFRAME, IconResource{{kAppIcon32, kAppIcon16}});
    AfxRegisterIcon(IDR_ZORVIKTYPE, IconResource{{kDocIcon32, kDocIcon16}});
}
