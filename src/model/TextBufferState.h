#pragma once
// The text buffer part of the editor state: a text, or a text file the
// buffer is tied to, with the way that file was written.
#include <QByteArray>
#include <QString>
#include <cstdint>

namespace vlm {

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

struct TextBufferState {
  bool TextBufferIsFile = false;
  QString TextBuffer;
  QString TextBufferFile;              // the file the text buffer is tied to
  TextFileFormat TextBufferFormat;     // how that file was read or last written
};

}  // namespace vlm
