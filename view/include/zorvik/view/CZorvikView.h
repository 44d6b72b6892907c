#pragma once

#include <QPointer>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "zorvik/view/CTextPane.h"

#include "zorvik/core/Geometry.h"
#include "zorvik/document/CZorvikDoc.h"
#include "zorvik/document/TypedTextDocument.h"
#include "zorvik/engine/Picture.h"
#include "zorvik/engine/PictureMapping.h"
#include "zorvik/engine/TextSystem.h"
#include "zorvik/export/ImageExport.h"
#include "zorvik/framework/CView.h"
#include "zorvik/view/CScreenDraw.h"
#include "zorvik/view/DrawSnapshot.h"

class CZorvikDoc;
class CHistory;
class CTextReadJob;
enum class PictureChange : int;
struct PictureFields;
struct SettingsValues;

// The program's one view: paints the document's picture, prints it, and turns keys, the step
// commands and the mouse into changes of the picture.
//
// Its message map lives in ZorvikView.cpp, one line per command; the handlers of each area
// live in their own file (ZorvikViewNavigation.cpp, ZorvikViewMouse.cpp, ...).
class CZorvikView : public CView {
public:
    // Mouse modes.
    static constexpr std::int32_t MODE_MOVE = 11;
    static constexpr std::int32_t MODE_ZOOM_IN = 22;
    static constexpr std::int32_t MODE_ZOOM_OUT = 33;
    static constexpr std::int32_t MODE_NONE = 4;
    // How long a paint after a change waits for its draw: a draw this quick shows at once, as
    // if it had run in the paint, without a frame of the old picture in between.
    static constexpr int kSynchronousWaitMs = 50;

    CZorvikView();
    ~CZorvikView() override;

    CZorvikDoc* GetDocument() const;
    bool OnCmdMsg(UINT id, CmdAction action) override;
    // A document was opened or created: its history starts empty and clean.
    void OnInitialUpdate() override;
    // The picture on screen is the saved one: undoing back to it clears the modified mark.
    void OnDocumentSaved() override;

    // Paint and print. OnDraw asks for a draw of what the window shows now (a job on a worker
    // thread, waited for briefly) and shows the last picture a draw finished.
    void OnDraw(CDC* pDC) override;
    bool OnPreparePrinting(CPrintInfo* pInfo) override;
    void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo) override;
    void OnPrint(CDC* pDC, CPrintInfo* pInfo) override;
    void OnEndPrinting(CDC* pDC, CPrintInfo* pInfo) override;
    // A print whose draw was cancelled is aborted; a preview page says it shows a part.
    void EndPrint(const DrawOutcome& outcome, CPrintInfo* pInfo);

    // The settings file fract.ini: all of it applied, or nothing (and the reason in the
    // status bar, unless there is no file at all). At the first paint of a document that was read
    // from a file, only the three steps are taken from it and the document keeps its picture.
    void LoadSettings();
    bool SaveSettings(const SettingsValues& values, std::string& error) const;

    // Keyboard and step commands.
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnMoveUp();
    void OnMoveDown();
    void OnMoveRight();
    void OnMoveLeft();
    void OnZoomIn();
    void OnZoomOut();
    void OnDepthUp();
    void OnDepthDown();
    void OnRotateLeft();
    void OnRotateRight();

    // Mouse modes.
    void OnModeMove();
    void OnModeZoomIn();
    void OnModeZoomOut();
    void OnModeOff();
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    // Each notch zooms by kZoomFactor about the point under the pointer, which stays there;
    // the notches of a turn in a row are one step of the history.
    bool OnMouseWheel(UINT nFlags, short zDelta, CPoint point) override;

    // The L-system editor and the Properties sheet.
    void OnCreateLSystem();
    void OnProperties();

    // BMP export (ZorvikViewExport.cpp): the save dialog, then ExportToFile; the caption shows
    // the file's name after a successful export, a failure is shown with its reason.
    void OnExportBmp();
    // Writes the picture as the window shows it, at the client area's size and the screen's
    // bits per pixel, as a BMP file at path. False on failure, with the reason in *error; false
    // with no reason when the user cancelled the drawing (no file is then written).
    bool ExportToFile(const std::string& path, std::string* error = nullptr);

    // Image export (ZorvikViewImageExport.cpp): a save dialog with one filter per format, the
    // size (the client area's at first), the fit and the PDF's line width, then
    // ExportImageToFile.
    void OnExportImage();
    // Writes the picture as a PNG, SVG, PDF or BMP of width by height pixels (a PDF: the page
    // of the page setup, lines pdfLineWidthPt points wide), fitted to its box when fit is set,
    // as a job under a progress dialog. False on failure with the reason in *error, or on
    // cancel with *error empty; no file is written then.
    bool ExportImageToFile(const std::string& path, ImageFormat format, int width, int height,
                           bool fit, std::string* error = nullptr,
                           double pdfLineWidthPt = PdfPage{}.lineWidthPt);

    // Gives the document the writer of a save under a .png name: the image export's PNG with
    // the picture's text, at the client area's size, under the same progress dialog.
    void InstallImageWriter();

    // Help: the program's manual in its help window.
    void OnShowHelp();

    // The window's draws, and what a draw of the picture as it stands would need.
    CScreenDraw& ScreenDraw() { return m_screenDraw; }
    DrawSnapshot TakeSnapshot(DrawSnapshot::Ground ground) const;
    // The picture the window shows, whatever its grammar: the one place the view turns its
    // document into a picture (through ChoosePicture for a text system). picture is null when
    // the text has no system that compiles. fitted: the window shows it fitted to its area
    // (as a page of another shape does too); unplaced: and no draw has placed it yet.
    struct Shown {
        std::shared_ptr<const zorvik::engine::Picture> picture;
        bool fitted = false;
        bool unplaced = false;
    };
    Shown ShownPicture() const;
    // The document's picture as the screen draws it, through ChoosePicture for a text system
    // (the one place the view turns its document into a picture); fitted: every draw fits it
    // to the window. Its picture is null when there is none.
    zorvik::engine::PictureChoice DocumentPicture(bool& fitted) const;
    // Fit to the window (ZorvikViewFit.cpp): the whole picture fills the client area, centred,
    // with a small margin; the status bar says when it cannot fit whole at this depth. With
    // "Держать по размеру окна" on, every change of the depth, the heading, the angle or the
    // strings, and every new window size, fits it again.
    void OnFitToWindow();
    void OnKeepFitToWindow();
    void OnSize(UINT nType, int cx, int cy) override;
    // Fits the picture's fields to the client area, without a step of the history of its own.
    // False when there was nothing to fit.
    bool FitFields();
    bool m_keepFitted = false;

    // The history of the picture (ZorvikViewHistory.cpp). Every change of the ten fields is a
    // step; the document is modified exactly while the history is away from its clean step.
    void OnEditUndo();
    void OnEditRedo();
    CHistory& GetUndoStack() { return *m_undoStack; }
    // Records the change from before to the fields as they are now as one step; nothing when
    // they did not change. Called by every handler that changes the picture, after the change.
    void RecordChange(PictureChange kind, const PictureFields& before);
    // Puts the document at the step's end (forward) or start and repaints: what redo and
    // undo do.
    void ShowStep(const CZorvikDoc::Step& step, bool forward);

    // Text documents (ZorvikViewText.cpp). The pane beside the picture shows the text, and
    // the list of a collection's systems; typing and the picture commands on a text system
    // edit the text, each a step of the one history.
    CTextPane* TextPane() const { return m_textPane; }
    // The reads of the text as typed, off the GUI thread: a key is echoed at once, and the
    // status bar, the error mark and the picture follow when the newest read is applied.
    CTextReadJob& TextReads() { return *m_textReads; }
    // A document was opened or started: the pane shows its text, or hides for a picture.
    void ShowDocumentText();
    // The pane shows for a text document and hides for a picture.
    void UpdateTextPaneVisibility();
    // "Текст L-системы" in the view menu: hides the pane or shows it again (also after its own
    // close button); ticked while it shows.
    void OnViewTextPane();
    // "Другой случай": a new seed for a stochastic system, written into its `seed:` line.
    void OnNewSeed();
    bool CanTakeNewSeed() const;

    // View state.
    std::int32_t m_settingsLoaded = 0;  // 0 or 1
    std::int32_t m_zoomStep = 1000;     // logical units
    double m_rotateStep = 10.0;         // degrees
    std::int32_t m_moveStep = 1000;     // logical units
    CPoint m_lastMouse;                 // client-area pixels
    std::int32_t m_mouseMode = MODE_NONE;
    std::int32_t m_dragging = 0;  // 0 or 1

private:
    void CreateHistory();
    void OnCleanChanged(bool clean);
    void UpdateFrameCommands();

    std::unique_ptr<CHistory> m_undoStack;
    std::uint64_t m_dragGesture = 0;     // counts the drags, so that each is a step of its own
    DragCarry m_dragCarry;               // the drag's movement not yet taken by whole units
    bool m_settingsAppliedOnce = false;  // LoadSettings has run since the view was made

    // One zoom step by kZoomFactor about pixel, recorded as kind; false when the scale cannot
    // move further.
    bool ZoomAbout(CPoint pixel, bool zoomIn, PictureChange kind);
    // The keys with Ctrl held; false for a key that has no Ctrl form.
    bool OnControlKey(UINT nChar);
    // Esc on the main window, wherever its focus is (the picture, the text, the list of
    // systems), stops the draw under way; offered only while one runs, so that Esc keeps its
    // other uses otherwise. Once per window.
    void InstallStopKey(QWidget* window);
    // Ctrl with an arrow: the picture moves by a tenth of the window's side, to the pixel.
    void MoveByTenth(int columns, int rows);
    int m_wheelRest = 0;  // the part of a notch the wheel turned, not yet zoomed

    // Asks for an amount in the step dialog pre-filled with preset, its unit beside the field;
    // false on Cancel.
    bool AskStep(std::int32_t preset, const char* unit, std::int32_t& step);
    // A step command: the amount asked for, the change the picture makes of it (of the picture
    // placed first when placed), one step of the history.
    using StepChange = std::function<std::optional<zorvik::engine::PictureEdit>(
        const zorvik::engine::Picture&, std::int32_t)>;
    void StepCommand(std::int32_t preset, const char* unit, bool placed, const StepChange& change);

    // The changes of the picture, whatever its grammar (ZorvikViewChanges.cpp).
    zorvik::engine::PictureArea ClientArea() const;
    // Puts the document values a change gave into the document, a step of the history of
    // kind (a drag's of its gesture), and repaints; nothing for no edit.
    void ApplyEdit(const std::optional<zorvik::engine::PictureEdit>& edit, PictureChange kind);
    // The picture fitted to the window, as a job under the progress dialog; nothing (with the
    // reason in the status bar) when cancelled, stopped or with nothing to fit.
    std::optional<zorvik::engine::PictureFitResult> FitShownPicture(
        const std::shared_ptr<const zorvik::engine::Picture>& picture);
    // The picture shown, fitted first when no draw has placed it yet: what a move or a zoom
    // changes. Null when there is none or the fit did not end.
    std::shared_ptr<const zorvik::engine::Picture> PlacedPicture();
    void RepaintNow();
    // A message about the picture shown (it does not fit whole, the collection's entries left
    // out) in the status bar; it ends with that picture: EndPictureMessage takes it off when
    // another document opens or the picture fits again, unless another message replaced it.
    void ShowPictureMessage(const std::string& text);
    void EndPictureMessage();
    std::string m_pictureMessage;
    // The status bar's state pane: the depth, the segment count and the draw's progress.
    void ShowDrawState();

    // Text documents (ZorvikViewText.cpp).
    void EnsureTextPane();
    void RefreshText();
    void ShowTextFault();
    // What the pane warns of under the text: the collection's entries left out, one a line,
    // and the words of the chosen system whose brackets do not balance.
    std::string TextWarning() const;
    void OnTextEdited(int position, int added, bool endsRun);
    void OnSystemChosen(int index);
    bool EditText(const zorvik::document::TypedTextDocument::KeyEdit& edit, int kind,
                  std::uint64_t gesture);
    // The status bar's depth and counts of the picture shown.
    std::string DescribeDrawCost() const;

    QPointer<CTextPane> m_textPane;  // owned by the frame's window, which may go first
    std::shared_ptr<const zorvik::engine::CompiledSystem> m_compiled;  // the chosen system
    std::shared_ptr<zorvik::engine::PictureCache> m_pictureCache;      // what its draws share
    // The chosen system as it was compiled: a change that leaves it as it was (a comment,
    // another system) neither compiles nor draws it again.
    std::optional<zorvik::engine::SystemDefinition> m_compiledDefinition;
    std::vector<std::string> m_shownNames;  // the systems' names in the pane's list
    std::unique_ptr<CTextReadJob> m_textReads;
    // Takes the reading of the text as typed, when it is the newest; false otherwise.
    bool ApplyTextReading(zorvik::document::TypedTextDocument::TextReading&& reading);
    std::size_t m_compiledChosen = 0;
    std::optional<DrawOutcome> m_compileError;  // the chosen system does not compile (Failed)
    std::string m_shownFault;                   // the fault the pane shows
    std::string m_shownWarning;                 // and its warning

    CScreenDraw m_screenDraw;
    bool m_drawStopped = false;   // the last draw was stopped with Esc
    bool m_drawTooLarge = false;  // the last draw stopped at the engine's memory bound
};
