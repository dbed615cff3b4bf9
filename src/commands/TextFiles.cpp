#include "commands/TextFiles.h"

#include <QFileInfo>

#include "commands/TextWindow.h"
#include "store/TextFile.h"

namespace vlm {

namespace {

bool SameFile(const QString& a, const QString& b) {
  if (a.isEmpty() || b.isEmpty()) return false;
  return QFileInfo(a).absoluteFilePath() == QFileInfo(b).absoluteFilePath();
}

QString WithTxtExtension(const QString& fileName) {
  if (fileName.isEmpty()) return {};
  const QFileInfo info(fileName);
  const QString base = info.suffix().isEmpty() ? info.fileName() : info.completeBaseName();
  const QString dir = info.path();
  const QString name = base + QStringLiteral(".txt");
  return fileName.contains(QLatin1Char('/')) || fileName.contains(QLatin1Char('\\')) ? dir + QLatin1Char('/') + name
                                                                                     : name;
}

}  // namespace

QString TextFileFilter() { return QStringLiteral("Текстовый файл *.*|*.*"); }

void StoreTextWindowEdit(Editor& ed, TextWindowView& textWindow) {
  // The copy lists act when they are left; they hold no edit to store.
  if (!textWindow.Visible() || !textWindow.Modified() || ed.SelPart == spCopyGoTo || ed.SelPart == spCopyDelete) return;
  LeaveTextWindow(ed, textWindow);
}

void BufferToTextWindow(Editor& ed, TextWindowView& textWindow) {
  StoreTextWindowEdit(ed, textWindow);
  ed.SelPart = spBuffer;
  ShowTexts(ed, textWindow);
}

void LoadTextFileToBuffer(Editor& ed, TextWindowView& textWindow) {
  const QString name = ed.host().OpenFileDialog(QStringLiteral("Загрузить текстовый файл ... в буфер"),
                                                TextFileFilter(), ed.TextBufferFile);
  if (name.isEmpty()) return;
  const TextFileContent file = ReadTextFile(name);
  if (file.status == TextFileContent::Status::Missing) return;
  if (!file.ok()) {
    ed.host().ShowMessage(QStringLiteral("Текстовый файл не загружен: ") + name + QStringLiteral("\r\n") +
                          file.reason);
    return;
  }
  StoreTextWindowEdit(ed, textWindow);
  ed.TextBufferFile = name;
  ed.TextBufferIsFile = true;
  ed.TextBuffer = file.text;
  ed.TextBufferFormat = file.format;
  BufferToTextWindow(ed, textWindow);
}

void TextWindowToFile(Editor& ed, TextWindowView& textWindow) {
  QString proposed;
  if (ed.SelPart == spBuffer)
    proposed = ed.TextBufferFile;
  else if (ed.CurrentSheet)
    proposed = WithTxtExtension(ed.CurrentSheet->FileName);
  const QString name =
      ed.host().SaveFileDialog(QStringLiteral("Текст окна (буфера) в файл ..."), TextFileFilter(), proposed);
  if (name.isEmpty()) return;
  const QString text = textWindow.Text();
  TextFileFormat format = NewTextFileFormat(text);
  if (ed.TextBufferIsFile && SameFile(name, ed.TextBufferFile)) {
    format = ed.TextBufferFormat;
    // Never a "?" for a character the code page lacks.
    if (format.encoding == TextEncoding::Cp1251 && !FitsCp1251(text)) format.encoding = TextEncoding::Utf8;
  }
  // Unedited text goes back as the bytes it was read from; from now on the
  // bytes written are what the file holds.
  const QByteArray bytes = EncodeTextFile(text, format);
  format.bytes = bytes;
  ed.TextBufferFile = name;
  ed.TextBuffer = text;
  ed.TextBufferIsFile = true;
  ed.TextBufferFormat = format;
  const WriteResult r = SafeWriteFile(name, bytes);
  if (!r.ok()) {
    ed.host().ShowMessage(QStringLiteral("Текстовый файл не сохранен в файле: ") + name + SpecialFileNote(r));
    return;
  }
  ed.host().SetStatus(1, QStringLiteral(" Записан файл: ") + name);
}

}  // namespace vlm
