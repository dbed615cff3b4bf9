/*
 * Keeps an INI file as three parallel lists per line: decoded text, raw bytes and line end. Lines
 * never written therefore keep their exact bytes. Lookups walk the decoded text: FindSection finds
 * the header, FindKey scans up to the next header and takes the first matching key, and Find
 * returns the text after the "=". Writes change one line's text and bytes together (SetValue) or
 * insert into all three lists (InsertLine). Encode joins bytes and ends back into a file.
 */
#include "store/Ini.h"

#include <QFile>
#include <QFileInfo>

#include "store/Cp1251.h"

namespace vlm {

namespace {

// "[name]" (or "[name" without its bracket): the name; otherwise a null string.
QString SectionName(const QString& line) {
  const QString t = line.trimmed();
  if (!t.startsWith(QLatin1Char('['))) return QString();
  int close = int(t.indexOf(QLatin1Char(']')));
  if (close < 0) close = int(t.size());
  // For "  [ Main ] ; x" the name is "Main".
  return t.mid(1, close - 1).trimmed();
}

bool IsComment(const QString& line) { return line.trimmed().startsWith(QLatin1Char(';')); }

bool SameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

bool ParseHex(const QString& digits, int32_t* value) {
  // More than eight hex digits would not fit in 32 bits.
  if (digits.isEmpty() || digits.size() > 8) return false;
  bool ok = false;
  const uint v = digits.toUInt(&ok, 16);
  if (!ok) return false;
  for (QChar ch : digits)  // toUInt would accept a sign or blanks
    if (!ch.isDigit() && !(ch.toLower() >= QLatin1Char('a') && ch.toLower() <= QLatin1Char('f'))) return false;
  *value = int32_t(v);
  return true;
}

}  // namespace

bool ParseIniInteger(const QString& text, int32_t* value) {
  // "0x" alone fails the size test and then fails the decimal check on the "x".
  if ((text.startsWith(QLatin1String("0x")) || text.startsWith(QLatin1String("0X"))) && text.size() > 2)
    return ParseHex(text.mid(2), value);
  if (text.startsWith(QLatin1Char('$'))) return ParseHex(text.mid(1), value);
  if (text.isEmpty()) return false;
  for (int i = 0; i < text.size(); ++i) {
    const QChar ch = text[i];
    // The ASCII test matters because QChar::isDigit also accepts digits of other scripts.
    if (ch.isDigit() && ch.unicode() < 128) continue;
    // A sign is allowed only first and only with digits after it, so a lone "+" or "-" is
    // rejected.
    if (i == 0 && (ch == QLatin1Char('+') || ch == QLatin1Char('-')) && text.size() > 1) continue;
    return false;
  }
  bool ok = false;
  const qlonglong v = text.toLongLong(&ok, 10);
  // For example, "3000000000" fits in a long long but exceeds INT32_MAX, so it is rejected.
  if (!ok || v < INT32_MIN || v > INT32_MAX) return false;
  *value = int32_t(v);
  return true;
}

bool IniFile::Load(const QString& path) {
  lines_.clear();
  QFile f(path);
  // The size is checked before opening and again after reading one byte more than allowed, in case
  // the file grew in between.
  if (!QFileInfo(path).isFile() || QFileInfo(path).size() > kMaxFileSize) return false;
  if (!f.open(QIODevice::ReadOnly)) return false;
  const QByteArray bytes = f.read(kMaxFileSize + 1);
  if (bytes.size() > kMaxFileSize) return false;
  SetBytes(bytes);
  return true;
}

void IniFile::SetText(const QString& text) { SetBytes(ToCp1251(text)); }

void IniFile::SetBytes(const QByteArray& bytes) {
  lines_.clear();
  raw_.clear();
  ends_.clear();
  const char* p = bytes.constData();
  const char* end = p + bytes.size();
  while (p < end) {
    const char* start = p;
    while (p < end && *p != '\r' && *p != '\n') ++p;
    raw_ << QByteArray(start, p - start);
    const char* eol = p;
    if (p < end) {
      // CR LF counts as one end; a lone CR or LF is an end of its own. For example, "a\r\nb\nc"
      // gives the lines a, b and c with the ends "\r\n", "\n" and empty. Empty input gives no
      // lines.
      if (*p == '\r' && p + 1 < end && p[1] == '\n') ++p;
      ++p;
    }
    ends_ << QByteArray(eol, p - eol);
    lines_ << FromCp1251(raw_.last());
  }
}

void IniFile::AppendLine(const QString& line) { InsertLine(int(lines_.size()), line); }

void IniFile::InsertLine(int i, const QString& text) {
  // A new line copies the end of the line before it, or CR LF at index 0 or after a line with no
  // end.
  QByteArray eol = i > 0 && !ends_[i - 1].isEmpty() ? ends_[i - 1] : QByteArray("\r\n");
  lines_.insert(i, text);
  raw_.insert(i, ToCp1251(text));
  ends_.insert(i, eol);
}

void IniFile::SetValue(int i, const QString& value) {
  QString& line = lines_[i];
  // One byte per character: the "=" is at the same index in both.
  const qsizetype eq = line.indexOf(QLatin1Char('='));
  line = line.left(eq + 1) + value;
  raw_[i] = raw_[i].left(eq + 1) + ToCp1251(value);
}

int IniFile::FindSection(const QString& section) const {
  for (int i = 0; i < lines_.size(); ++i) {
    const QString name = SectionName(lines_[i]);
    // The first matching header wins; a repeated section is never searched.
    if (!name.isNull() && SameName(name, section)) return i;
  }
  return -1;
}

int IniFile::FindKey(int header, const QString& key, int* end) const {
  int found = -1;
  int i = header + 1;
  for (; i < lines_.size(); ++i) {
    const QString& line = lines_[i];
    if (!SectionName(line).isNull()) break;
    // After a match the scan keeps going only to find the section's end, so the first matching key
    // wins. A line starting with "=" has no key and never matches.
    if (found >= 0 || IsComment(line)) continue;
    const int eq = int(line.indexOf(QLatin1Char('=')));
    if (eq > 0 && SameName(line.left(eq).trimmed(), key)) found = i;
  }
  if (end) *end = i;
  return found;
}

bool IniFile::Find(const QString& section, const QString& key, QString* raw) const {
  const int header = FindSection(section);
  if (header < 0) return false;
  const int at = FindKey(header, key, nullptr);
  if (at < 0) return false;
  const QString& line = lines_[at];
  *raw = line.mid(line.indexOf(QLatin1Char('=')) + 1);
  return true;
}

bool IniFile::HasKey(const QString& section, const QString& key) const {
  QString raw;
  return Find(section, key, &raw);
}

QString IniFile::ReadString(const QString& section, const QString& key, const QString& def) const {
  QString raw;
  if (!Find(section, key, &raw)) return def;
  QString v = raw.trimmed();
  // For example, 'abc' becomes abc, while a value opening with a double quote and closing with a
  // single one keeps both quotes.
  if (v.size() >= 2 && (v.front() == QLatin1Char('"') || v.front() == QLatin1Char('\'')) && v.back() == v.front())
    v = v.mid(1, v.size() - 2);
  return v;
}

int32_t IniFile::ReadInteger(const QString& section, const QString& key, int32_t def) const {
  QString raw;
  if (!Find(section, key, &raw)) return def;
  int32_t v = 0;
  // Going through ReadString strips quotes, so a quoted "12" reads as 12.
  return ParseIniInteger(ReadString(section, key, QString()), &v) ? v : def;
}

bool IniFile::ReadBool(const QString& section, const QString& key, bool def) const {
  return ReadInteger(section, key, def ? 1 : 0) != 0;
}

void IniFile::WriteString(const QString& section, const QString& key, const QString& value) {
  const int header = FindSection(section);
  if (header < 0) {
    // A new section goes at the end of the file, with its key right after the header.
    AppendLine(QLatin1Char('[') + section + QLatin1Char(']'));
    AppendLine(key + QLatin1Char('=') + value);
    return;
  }
  int end = 0;
  const int at = FindKey(header, key, &end);
  if (at >= 0) {
    SetValue(at, value);
    return;
  }
  // After the section's last line that is not blank.
  int insert = end;
  while (insert > header + 1 && lines_[insert - 1].trimmed().isEmpty()) --insert;
  InsertLine(insert, key + QLatin1Char('=') + value);
}

void IniFile::WriteInteger(const QString& section, const QString& key, int32_t value) {
  WriteString(section, key, QString::number(value));
}

void IniFile::WriteBool(const QString& section, const QString& key, bool value) {
  WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

QByteArray IniFile::Encode() const {
  QByteArray out;
  for (qsizetype i = 0; i < raw_.size(); ++i) {
    out += raw_[i];
    // A last line read without an end gets one when lines follow it.
    out += !ends_[i].isEmpty() ? ends_[i] : i + 1 < raw_.size() ? QByteArray("\r\n") : QByteArray();
  }
  return out;
}

// The write goes through SafeWriteFile.
WriteResult IniFile::Save(const QString& path) const { return SafeWriteFile(path, Encode()); }

}  // namespace vlm
