#pragma once
// The sheet as indented text and back. The writer walks every scheme along
// its lines (one line of text per icon, the children of a fork, loop, switch
// or Branch indented under it); the reader builds a sheet from such text with
// the editor's own commands: the templates, the splicing at entry points, the
// attaching, the texts and the pick of a Branch for an Address, and lays every
// scheme out once at the end. The grammar is described in docs/outline.md.
#include <QString>

#include "model/Editor.h"

namespace vlm {

// Everything of the sheet's schemes as outline text (UTF-8 when written),
// schemes in sheet order, icons in the order of the walk. With `notes` the
// identifiers and notes of schemes and icons are written too. False with
// *why when a scheme holds a shape the outline has no words for (the text is
// then not to be used).
bool WriteOutline(const Editor& ed, bool notes, QString* text, QString* why);

struct OutlineError {
  int line = 0;    // 1-based; 0: not a line of the text
  int column = 0;  // 1-based
  QString what;
  // "line 3, column 5: expected ..."
  QString Text() const;
};

// Builds the schemes of the outline into the open sheet (appended after its
// schemes). False with *error at the first fault; the sheet may then hold a
// part of the schemes and is not to be stored.
bool BuildFromOutline(Editor& ed, const QString& text, OutlineError* error);

// The outline file beside a sheet: plan.vlm gives plan.txt.
QString OutlineFileName(const QString& sheetPath);

// "Файл" -> "Лист как текст ...": the outline of the open sheet written beside
// it (the name of OutlineFileName) through the safe writer; the status line
// tells the file, a message box a failure.
bool SaveSheetOutline(Editor& ed);

}  // namespace vlm
