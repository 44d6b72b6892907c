#pragma once

class QPrinter;

// One print job or preview: whether the print dialog is skipped, whether it is the preview, and
// the printer it goes to once DoPreparePrinting has made it ready. The page count is not set
// by the program, so a job is one page.
struct CPrintInfo {
    bool m_bDirect = false;
    bool m_bPreview = false;
    unsigned m_nCurPage = 1;
    QPrinter* m_pPrinter = nullptr;
    // Cleared by OnPrint when the page was not drawn to its end (the user cancelled): the
    // framework then aborts the print job, and an output file it began is removed.
    bool m_bContinuePrinting = true;
};
