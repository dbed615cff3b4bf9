#include "store/TextFile.h"

#include "store/SystemErrors.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include "store/Cp1251.h"

namespace vlm {

namespace {

const char kBom[] = "\xEF\xBB\xBF";

// Windows-1251 as text files read it: the one byte the code page leaves
// undefined reads as the control character of its own number, as browsers
// read it, and is written back as that byte.
QString FromCp1251Text(const QByteArray& bytes) { return FromCp1251(bytes).replace(QChar(0xFFFD), QChar(0x98)); }

bool HasHighBytes(const QByteArray& bytes) {
  for (char c : bytes)
    if (static_cast<unsigned char>(c) >= 0x80) return true;
  return false;
}

// Every line break (CR LF, a lone CR, a lone LF) as CR LF; which kinds the
// text had decides the line breaks it is written back with.
QString ToCrLf(const QString& text, LineBreaks* found) {
  int crlf = 0, cr = 0, lf = 0;
  QString out;
  out.reserve(text.size() + text.size() / 16);
  const qsizetype n = text.size();
  for (qsizetype i = 0; i < n; ++i) {
    const QChar c = text[i];
    if (c == u'\r') {
      if (i + 1 < n && text[i + 1] == u'\n') {
        ++crlf;
        ++i;
      } else {
        ++cr;
      }
      out += QStringLiteral("\r\n");
    } else if (c == u'\n') {
      ++lf;
      out += QStringLiteral("\r\n");
    } else {
      out += c;
    }
  }
  // Only a file with one kind of break throughout keeps it; a mixed one is
  // written back with CR LF.
  *found = LineBreaks::CrLf;
  if (crlf == 0 && cr == 0 && lf > 0) *found = LineBreaks::Lf;
  if (crlf == 0 && lf == 0 && cr > 0) *found = LineBreaks::Cr;
  return out;
}

}  // namespace

QString DecodeTextFile(const QByteArray& bytes, TextFileFormat* format) {
  TextFileFormat f;
  QString text;
  if (bytes.startsWith(kBom)) {
    f.encoding = TextEncoding::Utf8Bom;
    QStringDecoder dec(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    text = dec(bytes.mid(3));
  } else {
    bool utf8 = false;
    if (HasHighBytes(bytes)) {
      QStringDecoder dec(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
      text = dec(bytes);
      utf8 = !dec.hasError();
    }
    if (utf8) {
      f.encoding = TextEncoding::Utf8;
    } else {
      // Every byte survives, edited text around it too.
      text = FromCp1251Text(bytes);
    }
  }
  text = ToCrLf(text, &f.breaks);
  f.bytes = bytes;
  if (format) *format = f;
  return text;
}

QByteArray EncodeTextFile(const QString& text, const TextFileFormat& format) {
  // A text as it was read goes back as the very bytes it was read from.
  if (!format.bytes.isEmpty()) {
    TextFileFormat read;
    if (DecodeTextFile(format.bytes, &read) == text && read == format) return format.bytes;
  }
  QString t = text;
  if (format.breaks == LineBreaks::Lf)
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  else if (format.breaks == LineBreaks::Cr)
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\r"));
  switch (format.encoding) {
    case TextEncoding::Cp1251: return ToCp1251(t);
    case TextEncoding::Utf8: return t.toUtf8();
    case TextEncoding::Utf8Bom: return QByteArray(kBom) + t.toUtf8();
  }
  return ToCp1251(t);
}

bool FitsCp1251(const QString& text) { return FromCp1251Text(ToCp1251(text)) == text; }

TextFileFormat NewTextFileFormat(const QString& text) {
  TextFileFormat f;
  f.encoding = FitsCp1251(text) ? TextEncoding::Cp1251 : TextEncoding::Utf8;
  return f;
}

TextFileContent ReadTextFile(const QString& path, qint64 maxSize) {
  TextFileContent r;
  const QFileInfo info(path);
  if (!info.exists()) {
    r.status = TextFileContent::Status::Missing;
    return r;
  }
  r.status = TextFileContent::Status::Refused;
  // A folder, a device or a pipe is no text file; a pipe would also block.
  if (!info.isFile()) {
    r.reason = QStringLiteral("Это не обычный файл.");
    return r;
  }
  const QString tooBig = QStringLiteral("Файл больше %1 МБ: это не текст для окна текста.").arg(maxSize / (1024 * 1024));
  if (info.size() > maxSize) {
    r.reason = tooBig;
    return r;
  }
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) {
    r.reason = InOurWords(f.errorString());
    return r;
  }
  // The size may have changed since it was asked: never more than the limit.
  const QByteArray bytes = f.read(maxSize + 1);
  if (f.error() != QFileDevice::NoError) {
    r.reason = InOurWords(f.errorString());
    return r;
  }
  if (bytes.size() > maxSize) {
    r.reason = tooBig;
    return r;
  }
  r.status = TextFileContent::Status::Ok;
  r.text = DecodeTextFile(bytes, &r.format);
  return r;
}

WriteResult WriteTextFile(const QString& path, const QString& text, const TextFileFormat& format) {
  return SafeWriteFile(path, EncodeTextFile(text, format));
}

}  // namespace vlm
