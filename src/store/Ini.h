#pragma once
// A small editor of INI files that keeps the file as it is: its lines stay in
// place, comments included; writing a key replaces only the text after its
// "=", a missing key is added at the end of its section and a missing section
// at the end of the file. Section and key names compare without regard to
// case. Files are Windows-1251 text with CR LF line ends; every line the
// program does not write keeps its bytes and its line end as they were read.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>

#include "store/SafeWrite.h"

namespace vlm {

// An integer as the settings hold it: "0x"/"0X" followed by hexadecimal digits,
// "$" followed by hexadecimal digits, or a decimal number with an optional
// sign; 32 bits (hexadecimal up to 8 digits, taken as unsigned and stored as
// the signed value of the same bits). False for anything else.
bool ParseIniInteger(const QString& text, int32_t* value);

class IniFile {
 public:
  // Files larger than this are not read at all.
  static constexpr qint64 kMaxFileSize = 1 << 20;

  // Reads the file. False, leaving the editor empty, when it is missing,
  // unreadable or larger than kMaxFileSize.
  bool Load(const QString& path);
  // Takes the lines of `text` (CR LF, LF or CR line ends).
  void SetText(const QString& text);
  // Takes the lines of a file's bytes, keeping each line's bytes and end.
  void SetBytes(const QByteArray& bytes);
  const QStringList& Lines() const { return lines_; }
  // Appends a line as it is (comments of a new file).
  void AppendLine(const QString& line);

  bool HasKey(const QString& section, const QString& key) const;
  // The value with blanks around it removed and one pair of matching quotes
  // taken off; `def` when the key is missing.
  QString ReadString(const QString& section, const QString& key, const QString& def) const;
  // `def` when the key is missing or its value is not a number.
  int32_t ReadInteger(const QString& section, const QString& key, int32_t def) const;
  // 0 is false, any other number true.
  bool ReadBool(const QString& section, const QString& key, bool def) const;

  // The value is written exactly as given, blanks included.
  void WriteString(const QString& section, const QString& key, const QString& value);
  void WriteInteger(const QString& section, const QString& key, int32_t value);
  void WriteBool(const QString& section, const QString& key, bool value);

  // The file's bytes: lines as read keep their bytes; a line written gets the
  // Windows-1251 bytes of its text and keeps the end it had (a new line takes
  // the end of the line before it, CR LF in a new file).
  QByteArray Encode() const;
  // Writes the file through the safe writer.
  WriteResult Save(const QString& path) const;

 private:
  // Index of the section's header line, or -1.
  int FindSection(const QString& section) const;
  // Index of the key's line within the section starting after `header`, or -1;
  // `end` receives the index of the next section's header (or the line count).
  int FindKey(int header, const QString& key, int* end) const;
  bool Find(const QString& section, const QString& key, QString* raw) const;

  // Replaces line i's value after its "=": the key's bytes stay.
  void SetValue(int i, const QString& value);
  // Inserts a line written by the program at index i.
  void InsertLine(int i, const QString& text);

  QStringList lines_;       // decoded lines
  QList<QByteArray> raw_;   // each line's bytes, without its end
  QList<QByteArray> ends_;  // each line's end: "\r\n", "\n", "\r", or empty for a last line without one
};

}  // namespace vlm
