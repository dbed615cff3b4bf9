#pragma once
// Plain text files of the text buffer. A file is read whole, as UTF-8 when it
// starts with the UTF-8 byte-order mark or is valid UTF-8 holding non-ASCII
// bytes, and as Windows-1251 (the code page of the sheets) otherwise; every
// line break becomes CR LF. The format found is kept so that the file can be
// written back byte for byte as it was read. Files that are not regular files
// or are too big to be a text are refused, never loaded.
#include <QByteArray>
#include <QString>

#include "model/Editor.h"
#include "store/SafeWrite.h"

namespace vlm {

// Larger files are refused: the text window is no place for them (one of
// 60 MB takes it some ten seconds to show).
constexpr qint64 kMaxTextFileSize = qint64(16) * 1024 * 1024;

struct TextFileContent {
  enum class Status { Ok, Missing, Refused };
  Status status = Status::Ok;
  QString reason;  // why a file was refused, for the message
  QString text;    // with CR LF line breaks
  TextFileFormat format;
  bool ok() const { return status == Status::Ok; }
};

TextFileContent ReadTextFile(const QString& path, qint64 maxSize = kMaxTextFileSize);

// The bytes of a file as text with CR LF line breaks, and the format found.
QString DecodeTextFile(const QByteArray& bytes, TextFileFormat* format);
// The text (CR LF line breaks) as the bytes of a file of that format; a text
// that is just what the format's bytes read as is those bytes themselves.
QByteArray EncodeTextFile(const QString& text, const TextFileFormat& format);

// Whether every character of the text has a byte in Windows-1251.
bool FitsCp1251(const QString& text);
// The format of a file written for the first time: Windows-1251 with the
// text's own line breaks, or UTF-8 when Windows-1251 cannot hold the text.
TextFileFormat NewTextFileFormat(const QString& text);

// Writes through the safe writer.
WriteResult WriteTextFile(const QString& path, const QString& text, const TextFileFormat& format);

}  // namespace vlm
