#pragma once
// Sheet files (".vlm") and copy files: Windows-1251 text with CR LF lines.
#include <QFont>
#include <QString>

#include <memory>

#include "model/Editor.h"
#include "store/FileResult.h"
#include "store/SafeWrite.h"

namespace vlm {

// The bytes of the current sheet as a sheet file; empty without a sheet.
QByteArray EncodeSheet(const SheetDocument& doc);
// What a sheet file holds, taken from the document in one quick walk (the
// texts shared with the document, not copied) and never changed afterwards:
// it may be encoded on another thread while the document changes. A commit
// hands one to the copy writer instead of the encoded bytes.
struct SheetSnapshot;
// nullptr without a sheet.
std::shared_ptr<const SheetSnapshot> TakeSheetSnapshot(const SheetDocument& doc);
// The same bytes as EncodeSheet gave for the document when it was taken
// (EncodeSheet is TakeSheetSnapshot and this).
QByteArray EncodeSheetSnapshot(const SheetSnapshot& snapshot);
// What a read of a sheet did.
struct [[nodiscard]] SheetRead {
  enum Outcome {
    Read,        // the sheet is the current one
    NotSheet,    // the first line is wrong (" - файл не VELMOR"); the open sheet stays
    Unreadable,  // "Не прочитан файл: ...": the old sheet is gone, there is no sheet
  };
  Outcome outcome = Read;
  // The message for NotSheet and Unreadable; empty for Read.
  QString message;
  explicit operator bool() const { return outcome == Read; }
};

// Writes the current sheet; not ok without a sheet or when it could not be
// written. A file written whose folder could not be synced counts as written,
// with a message.
FileResult WriteSheet(const SheetDocument& doc, const QString& fileName);
// The result of a write of a sheet or copy file; ok when the file holds the
// new content. `existed`: a file of that name was there before the write.
FileResult SheetWriteResult(const QString& fileName, const WriteResult& r, bool existed);
// Replaces the current sheet by the one in the file; `changeNote` receives the
// tail of the first line.
//
// Every file may be damaged. Beyond a wrong first line (NotSheet, the open
// sheet stays) the reader refuses as unreadable ("Не прочитан файл: ",
// with the reason where it is more than damage; no sheet afterwards): anything
// but a regular file, a file over 256 MB; a
// count, number or position that is not a plain decimal in range; more schemes
// than 10 000 or icons than 200 000, schemes times icons over 100 000 000, or
// more than the lines present (all checked before anything is made); an icon kind outside 3..32, a scheme kind outside
// 0..2; an identifier of 0 or one used twice; a position or extent beyond
// 16 777 216 pixels; a missing item of a packed tail or of the font; and links
// no edit can make: an icon linked to itself or twice to the same icon, two
// icons naming the same Right or Down neighbour, a Right or Down link into
// another scheme, a row or column closed into a ring. A Jump may name any icon.
// A sheet read sets CommittedSheet to its bytes.
SheetRead ReadSheet(Editor& ed, const QString& fileName, QString* changeNote = nullptr);
// The same from bytes in memory; `fileName` names them in messages. `data`
// must not be CommittedSheet itself (the sheet is freed before it is read).
SheetRead DecodeSheet(Editor& ed, const QByteArray& data, const QString& fileName, QString* changeNote = nullptr);

// The first line of a sheet file split into the sheet file name (between the
// first "[" and the next "]") and the change note (the rest after that "]").
void SplitFirstLine(QString line, QString* fileName, QString* changeNote);

// The font as the comma list "name,charset,size,style,pitch": size in points
// at 96 dots per inch (13 px is 10 pt), style bits 1 bold, 2 italic,
// 4 underline, 8 strike-out; pitch 0 default, 1 variable, 2 fixed (a negative
// pitch takes 2 for a fixed-pitch font and 0 otherwise).
QString FontToText(const QFont& font, int charset = 204, int pitch = -1);
// Applies such a list to the font (points back to pixels: 10 pt is 13 px) and
// hands out character set and pitch; returns false, leaving everything as it
// was, when the text is not a font list.
bool TextToFont(const QString& text, QFont& font, int* charset = nullptr, int* pitch = nullptr);

}  // namespace vlm
