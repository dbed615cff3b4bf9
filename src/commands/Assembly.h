#pragma once
// Text assembly: editing the assembly line of a "Сборка текста" icon with the
// mouse, collecting the texts it names into the text buffer, writing them to
// the icon's output file and starting its command.
#include <QString>

#include "model/Editor.h"

namespace vlm {

class TextWindowView;

// "Сборка текста: включить редактирование": the selected assembly icon's line
// is edited; the notes are shown so that their markers can be clicked.
void StartAssemblyEdit(Editor& ed);
// A left click while the line is edited (after the click has selected and
// shown its text): the start marker makes the start current; a text already
// in the line becomes current; any other text is inserted after the current
// item and becomes current. Nothing without an edited line.
void AddAssemblyItem(Editor& ed);
// A right click while the line is edited: the current item goes, the one
// before it becomes current.
void RemoveAssemblyItem(Editor& ed);

// The text without a connector (and the blanks and line breaks before it) at
// its start and without one (and what follows it) at its end. An empty
// connector takes only the blanks and line breaks of both ends.
QString StripConnector(const QString& text, const QString& connector);

struct AssemblyText {
  QString text;
  // False when the collection stopped at its size limit (a sheet whose
  // assemblies name each other many times over).
  bool complete = true;
};
// More is never collected: the text window is no place for it.
constexpr qsizetype kMaxAssemblyChars = qsizetype(16) * 1024 * 1024;
constexpr qsizetype kMaxAssemblySteps = qsizetype(1) << 20;

// The texts the icon's items name, in line order, nested assemblies collected
// in place. An assembly already being collected (assemblies naming each other)
// and the one whose line is edited add nothing, as do items naming nothing.
AssemblyText CollectAssemblyText(const Editor& ed, const Icon* icon);

// Where the output file goes: a bare name into the program folder, an absolute
// name unchanged, a relative name with folders from the sheet file's folder
// (the program folder for a sheet without a file). "\" counts as a folder
// separator.
QString AssemblyOutputPath(const Editor& ed, const QString& name);
// Why an output name is not written to, as the message says it: a name that
// ends in a folder separator names a folder, not a file. Empty when it may be
// written.
QString AssemblyOutputRefusal(const QString& name);
// The output file's bytes: Windows-1251 like the sheets, UTF-8 when the text
// holds a character Windows-1251 lacks.
QByteArray AssemblyFileBytes(const QString& text);

// "Сборка текста: собрать ...": the selected assembly icon's texts into the
// buffer and the text window; outside the demonstration mode then into the
// output file and the command is started.
void CollectAndRunAssembly(Editor& ed, TextWindowView& textWindow);
// Starts the command without a shell: a command naming an existing file opens
// it with the program the desktop associates with it; any other is a program
// and its arguments (split at blanks, quotes group). Tried as given, then from
// the program folder; a failure of both is reported. True when started.
bool RunAssemblyCommand(Editor& ed, const QString& command);

}  // namespace vlm
