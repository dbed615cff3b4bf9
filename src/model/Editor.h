#pragma once
// The editor state: everything the one window knows, as named members of one
// object, so that a test can make a fresh one.
#include <QByteArray>
#include <QFont>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "model/GraphicBuffer.h"
#include "model/Host.h"
#include "model/Model.h"
#include "model/PickCommand.h"
#include "model/TextMeasurer.h"

namespace vlm {

class CopyWriter;  // store/CopyWriter.h

// The view's scale, in percent: from a quarter to four times the field.
constexpr int ZoomMin = 25;
constexpr int ZoomMax = 400;

// Text kinds shown in the text window (SelPart).
enum SelPartKind : int {
  spNone = 0,
  spIdent = 1,
  spText1 = 2,
  spText2 = 3,
  spAlgNote = 4,
  spMgmtNote = 5,
  spCodeNote = 6,
  spAssembly = 7,
  spBuffer = 8,
  spFooters = 9,
  spCopyGoTo = 10,
  spCopyDelete = 11,
};

// Selection kinds (SelKind).
enum SelKindValue : int {
  selNone = 0,
  selSheet = 1,
  selScheme = 2,
  selNode = 3,
  selIcon = 4,
  selEntryRight = 5,
  selEntryBelow = 6,
  selMark = 7,
};

// How a text file was written, so that the text buffer's file is written
// back the way it was read: its encoding and its line breaks, and the file's
// bytes themselves, which an unedited text is written back as (they keep
// what a decoding cannot show: bytes invalid in UTF-8, mixed line breaks).
enum class TextEncoding : uint8_t { Cp1251, Utf8, Utf8Bom };
enum class LineBreaks : uint8_t { CrLf, Lf, Cr };
struct TextFileFormat {
  TextEncoding encoding = TextEncoding::Cp1251;
  LineBreaks breaks = LineBreaks::CrLf;
  QByteArray bytes;  // the file as read or last written; empty for a new file
  bool operator==(const TextFileFormat& o) const { return encoding == o.encoding && breaks == o.breaks; }
};

// The search the find dialog serves; Closed while the dialog is not open.
enum class FindDialogState : uint8_t { Closed, InField, InTextWindow };

// Working modes.
enum WorkModeValue : uint8_t { wmFull = 0, wmStudy = 1, wmDemo = 2 };

// Colours and widths of one drawing style; colours in the $BBGGRR convention,
// a high byte of $FF marks a system colour (index in the low byte).
struct DrawStyle {
  int32_t FieldBackground = int32_t(0xFF00000F);
  int32_t SheetFill = 0xFFFFFF;
  int32_t SchemeFill = 0xFFFFFF;
  int32_t SchemeText = 0x000000;
  int32_t CommentFrame = 0x00FFFF;
  int32_t IconFill = 0xFFFFFF;
  int32_t IconText = 0x000000;
  int32_t SelectionFill = 0xB0FFFF;
  int32_t SelectionText = 0x000000;
  int32_t FooterFill = 0xFFFFFF;
  int32_t FooterText = 0x000000;
  int32_t OtherFill = 0xFFFFFF;
  int32_t OtherText = 0x000000;
  int32_t IconLine = 0x000000;
  int32_t IconLineWidth = 2;
  int32_t ConnectorLine = 0x000000;
  int32_t ConnectorWidth = 1;
  int32_t AssemblyLine = 0x000000;
  int32_t AssemblyLineWidth = 1;
};

using IconPtr = std::unique_ptr<Icon>;
using SchemePtr = std::unique_ptr<Scheme>;

class Editor {
 public:
  Editor(Host* host, TextMeasurer* measurer);
  ~Editor();
  Editor(const Editor&) = delete;
  Editor& operator=(const Editor&) = delete;

  Host& host() const { return *host_; }
  TextMeasurer& measurer() const { return *measurer_; }

  // --- Model -------------------------------------------------------------
  std::unique_ptr<Sheet> CurrentSheet;   // nullptr when no sheet is open
  std::vector<SchemePtr> SchemeList;   // creation order = file order
  std::vector<IconPtr> IconList;       // creation order = file order
  QFont DefaultFont;                   // Arial 13 px, Russian character set
  QFont GraphicsFont;                  // the sheet's graphics font
  // Stored with the graphics font in the sheet file; Qt fonts carry neither.
  int GraphicsCharset = 204;           // character set number (204 Russian)
  int GraphicsPitch = 0;               // 0 default, 1 variable, 2 fixed

  // --- Size units ----------------------------------------------------------
  int UnitSize = 21;
  int HalfUnit = 11;
  int TextPadding = 3;

  // --- Selection -----------------------------------------------------------
  int SelKind = selNone;
  int SelPart = spNone;
  Icon* SelIcon = nullptr;
  Scheme* SelScheme = nullptr;
  int ClickX = 0;
  int ClickY = 0;

  // --- Graphics field and pointer ------------------------------------------
  int FieldImageWidth = 0;   // size of the field as last painted
  int FieldImageHeight = 0;
  bool Panning = false;  // the field is being dragged
  int PanLeft = 0;       // its position during the drag
  int PanTop = 0;
  // The view's scale in percent (ZoomSteps); clicks are mapped back to field
  // coordinates, so every rule keeps its pixel meaning at 100 %.
  int ZoomPercent = 100;  // ZoomMin .. ZoomMax
  int PanFromX = 0;  // where a drag began, in the view's pixels
  int PanFromY = 0;

  // --- Copy history --------------------------------------------------------
  int32_t FirstCopy = 0;
  int32_t LastCopy = 0;
  int32_t CurrentCopy = 1;
  QString ProgramDir;  // the program folder ("TMP" and the settings live here)
  // The folder of the user manual ("manual" beside the executable, where it is
  // installed with the program); empty: beside this process's executable.
  QString ManualDir;
  // The bytes of the sheet as last committed or read: what an abandoned edit
  // returns to, without reading the disk. Empty without a sheet.
  QByteArray CommittedSheet;
  // The number of the copy this editor wrote last; only that copy may be
  // rewritten in place (other editors share the folder). 0 for none.
  int32_t OwnCopy = 0;
  // The sheet in memory holds changes that are stored in no copy and no sheet
  // file (their writes failed).
  bool Unstored = false;
  // While Unstored: what the user can do so that copies are written again,
  // as the failed write's reason tells it ("освободите место на диске",
  // "разрешите запись в каталог ..."); the exit question says it.
  QString UnstoredRemedy;
  // The thread that writes the copies when the window started it
  // (StartCopyWriter in store/Copies.h); empty: every commit writes at once.
  // While writes are in flight the counters above already count them.
  std::shared_ptr<CopyWriter> CopyWrites;

  // --- Edit state ----------------------------------------------------------
  bool EditFailed = false;
  // The last layout stopped at one of its step limits before the chart
  // settled: the picture may still hold overlapping lines.
  bool LayoutLimitReached = false;
  PickCommand PendingPick = PickCommand::None;  // the two-click command waiting for its pick
  Icon* PickOrigin = nullptr;          // the icon the pending command started from;
                                       // during a liana pick, the liana's loose end
  Icon* LianaStart = nullptr;          // the loose end made when the liana was cut
  // The icon whose assembly line stays shown while "+ Линия сборки текста" is
  // ticked (KeepShownAssemblyLine, ForgetUnshownAssemblyLine).
  Icon* ShownAssemblyIcon = nullptr;
  Icon* AssemblyEditIcon = nullptr;     // icon whose assembly line is edited
  int AssemblyCursor = 0;               // its current item; 0 the start (the icon)
  // The graphic buffer: lives for the whole run, across sheets; overwritten
  // only by the next cut or copy.
  int BufferContent = bufEmpty;        // a BufferContentKind
  BufferSchemeRecord BufferScheme;     // the scheme of a scheme copy
  std::vector<BufferIconRecord> BufferIcons;
  int BlockFirst = 0;                  // index of the block's top icon in BufferIcons
  int BlockLast = 0;                   // index of its bottom icon
  // The next picture of the field highlights the buffer's icons once: set by
  // the buffer commands, ended by FieldPictureShown.
  bool ShowBufferMarks = false;
  bool TextBufferIsFile = false;
  QString TextBuffer;
  QString TextBufferFile;              // the file the text buffer is tied to
  TextFileFormat TextBufferFormat;     // how that file was read or last written

  // --- Search --------------------------------------------------------------
  QString SearchPattern;               // the pattern of the last search
  int SearchStart = 1;                 // ordinal of the first field the next field search tries
  FindDialogState FindDialog = FindDialogState::Closed;
  bool LastSearchInField = true;       // the search F3 repeats while the dialog is closed

  // --- Modes and view toggles ----------------------------------------------
  uint8_t WorkMode = wmFull;
  bool ChangeChecked = false;       // "Изменение"
  bool MarksChecked = false;        // "Изменение меток"
  bool PosterStyle = false;         // "Плакат <--> Чертеж" ticked: style "Plakat"
  bool IdentChecked = true;         // "Идентификатор <--> номер"
  bool NotesChecked = false;        // "+ Примечания"
  bool AssemblyLineChecked = false; // "+ Линия сборки текста"

  // --- Settings ------------------------------------------------------------
  DrawStyle Style;
  QString CodeNoteConnector = QStringLiteral(">>");
  QString AssemblyOutputFile = QStringLiteral("Sborka.txt");
  QString AssemblyCommand = QStringLiteral("Sborka.txt");
  // The sheets opened or saved last, absolute paths, newest first (at most
  // ten; section "Recent" of the settings file).
  QStringList RecentSheets;
  bool RecentWriteFailed = false;  // the list could not be written once this run; said once

  // --- Window state kept in the settings (the window applies and reports it)
  bool TextWindowVisible = false;  // the text window under the field is shown
  int WindowLeft = 200;            // "Form1.Left" .. "Form1.Width"
  int WindowTop = 200;
  int WindowHeight = 500;
  int WindowWidth = 700;
  QFont TextWindowFont;                  // the text window's font (DefaultFont until set)

  // Index of a scheme in its list, or -1.
  int SchemeIndex(const Scheme* s) const;
  // The icons of a scheme, in IconList order.
  std::vector<Icon*> SchemeIcons(const Scheme* s) const;

  // Whatever adds icons to IconList, takes them out or reorders it says so.
  void IconListChanged() { ++iconListGeneration_; }
  // While a layout runs over the whole sheet, SchemeIcons answers from the
  // icons of every scheme gathered in one walk, made again whenever the
  // list changed, instead of walking the whole list for every scheme.
  class SchemeIconsIndexHold {
   public:
    explicit SchemeIconsIndexHold(Editor& ed) : ed_(ed), was_(ed.indexHeld_) { ed.indexHeld_ = true; }
    ~SchemeIconsIndexHold() {
      ed_.indexHeld_ = was_;
      if (!was_) {
        ed_.schemeIconsIndex_.clear();
        ed_.indexMade_ = false;
      }
    }
    SchemeIconsIndexHold(const SchemeIconsIndexHold&) = delete;
    SchemeIconsIndexHold& operator=(const SchemeIconsIndexHold&) = delete;

   private:
    Editor& ed_;
    bool was_;
  };

 private:
  Host* host_;
  TextMeasurer* measurer_;
  uint64_t iconListGeneration_ = 0;
  bool indexHeld_ = false;
  mutable bool indexMade_ = false;
  mutable uint64_t indexGeneration_ = 0;
  mutable size_t indexSize_ = 0;
  mutable std::unordered_map<const Scheme*, std::vector<Icon*>> schemeIconsIndex_;
};

// Editing is allowed: "Изменение" is ticked and the newest copy is shown.
// Menus, the context menu, the keys, the pointer and the script runner all
// ask here; nothing stores the answer.
inline bool EditAllowed(const Editor& ed) { return ed.ChangeChecked && ed.CurrentCopy == ed.LastCopy; }

// No two-click command waits for its pick and no assembly line is edited:
// the menus may open.
inline bool NoCommandPending(const Editor& ed) { return ed.PendingPick == PickCommand::None && !ed.AssemblyEditIcon; }

}  // namespace vlm
