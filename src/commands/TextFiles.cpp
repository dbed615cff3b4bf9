/*
 * Moves text between the editor's text buffer, files on disk and the text window. Loading asks for
 * a name, reads the file and, only after a good read, stores any pending window edit and replaces
 * the buffer's text, file name and format before showing the buffer. Writing takes whatever the
 * window shows, picks an encoding, records the name, text and written bytes as the buffer's state,
 * and then writes. StoreTextWindowEdit has to run before the window's text is replaced, or typed
 * changes are lost.
 */
#include "commands/TextFiles.h"

#include <QFileInfo>

#include "commands/TextWindow.h"
#include "store/TextFile.h"

namespace vlm {

namespace {

// Two names are one file only when both are non-empty and their absolute paths are equal as
// strings, so an empty buffer file name never matches.
bool SameFile(const QString& a, const QString& b) {
  if (a.isEmpty() || b.isEmpty()) return false;
  return QFileInfo(a).absoluteFilePath() == QFileInfo(b).absoluteFilePath();
}

QString WithTxtExtension(const QString& fileName) {
  if (fileName.isEmpty()) return {};
  const QFileInfo info(fileName);
  // The last suffix is replaced, or ".txt" is appended when there is none: "b.vlm" gives "b.txt",
  // "b.tar.gz" gives "b.tar.txt", "readme" gives "readme.txt".
  const QString base = info.suffix().isEmpty() ? info.fileName() : info.completeBaseName();
  const QString dir = info.path();
  const QString name = base + QStringLiteral(".txt");
  // A bare name stays bare; a name with any separator gets its directory back in front, so
  // "C:/a/b.vlm" gives "C:/a/b.txt".
  return fileName.contains(QLatin1Char('/')) || fileName.contains(QLatin1Char('\\')) ? dir + QLatin1Char('/') + name
                                                                                     : name;
}

}  // namespace

QString TextFileFilter() { return QStringLiteral("Текстовый файл *.*|*.*"); }

void StoreTextWindowEdit(Editor& ed, TextWindowView& textWindow) {
  // The copy lists act when they are left; they hold no edit to store.
  if (!textWindow.Visible() || !textWindow.Modified() || ed.selection.SelPart == spCopyGoTo || ed.selection.SelPart == spCopyDelete) return;
  // LeaveTextWindow stores the text into whatever SelPart names, so this must run while SelPart
  // still names the text the window shows.
  LeaveTextWindow(ed, textWindow);
}

void BufferToTextWindow(Editor& ed, TextWindowView& textWindow) {
  StoreTextWindowEdit(ed, textWindow);
  // SelPart is set before ShowTexts because ShowTexts chooses the text, the caption and
  // editability from it.
  ed.selection.SelPart = spBuffer;
  ShowTexts(ed, textWindow);
}

void LoadTextFileToBuffer(Editor& ed, TextWindowView& textWindow) {
  const QString name = ed.host().OpenFileDialog(QStringLiteral("Загрузить текстовый файл ... в буфер"),
                                                TextFileFilter(), ed.text.TextBufferFile);
  if (name.isEmpty()) return;
  const TextFileContent file = ReadTextFile(name);
  // A missing file returns silently; any other failure shows the reason. In both cases the buffer
  // is left untouched.
  if (file.status == TextFileContent::Status::Missing) return;
  if (!file.ok()) {
    ed.host().ShowMessage(QStringLiteral("Текстовый файл не загружен: ") + name + QStringLiteral("\r\n") +
                          file.reason);
    return;
  }
  // The pending edit goes to its owner first; if the window showed the buffer, that edit is
  // overwritten just below by the file's text.
  StoreTextWindowEdit(ed, textWindow);
  ed.text.TextBufferFile = name;
  ed.text.TextBufferIsFile = true;
  ed.text.TextBuffer = file.text;
  ed.text.TextBufferFormat = file.format;
  BufferToTextWindow(ed, textWindow);
}

void TextWindowToFile(Editor& ed, TextWindowView& textWindow) {
  QString proposed;
  // Suggested name: the buffer's file while the buffer is shown, else the sheet's file name with
  // ".txt", else empty.
  if (ed.selection.SelPart == spBuffer)
    proposed = ed.text.TextBufferFile;
  else if (ed.doc.CurrentSheet)
    proposed = WithTxtExtension(ed.doc.CurrentSheet->FileName);
  const QString name =
      ed.host().SaveFileDialog(QStringLiteral("Текст окна (буфера) в файл ..."), TextFileFilter(), proposed);
  if (name.isEmpty()) return;
  const QString text = textWindow.Text();
  // Any file other than the buffer's own gets a fresh format chosen for the text.
  TextFileFormat format = NewTextFileFormat(text);
  if (ed.text.TextBufferIsFile && SameFile(name, ed.text.TextBufferFile)) {
    format = ed.text.TextBufferFormat;
    // Never a "?" for a character the code page lacks.
    if (format.encoding == TextEncoding::Cp1251 && !FitsCp1251(text)) format.encoding = TextEncoding::Utf8;
  }
  // Unedited text goes back as the bytes it was read from; from now on the
  // bytes written are what the file holds.
  const QByteArray bytes = EncodeTextFile(text, format);
  format.bytes = bytes;
  // The buffer takes the new name, text and format before the write, and keeps them even when the
  // write below fails.
  ed.text.TextBufferFile = name;
  ed.text.TextBuffer = text;
  ed.text.TextBufferIsFile = true;
  ed.text.TextBufferFormat = format;
  const WriteResult r = SafeWriteFile(name, bytes);
  if (!r.ok()) {
    ed.host().ShowMessage(QStringLiteral("Текстовый файл не сохранен в файле: ") + name + SpecialFileNote(r));
    return;
  }
  // Success is reported in status panel 1; a failure shows a message instead and leaves the status
  // unchanged.
  ed.host().SetStatus(1, QStringLiteral(" Записан файл: ") + name);
}

}  // namespace vlm
