/*
 * Encodes and decodes comma lists and converts them to and from lines ended by CR LF. Both the
 * decoder and the line splitter stop at the first NUL. LinesToComma chains SplitLines into
 * EncodeCommaList, and CommaToLines runs DecodeCommaList and joins the items with CR LF.
 */
#include "model/CommaList.h"

namespace vlm {

namespace {
inline bool IsBlank(QChar c) { return c.unicode() >= 1 && c.unicode() <= 32; }
}  // namespace

QString EncodeCommaList(const QStringList& items) {
  // A lone empty item would otherwise encode as nothing, and nothing decodes to no items at all.
  if (items.size() == 1 && items[0].isEmpty()) return QStringLiteral("\"\"");
  QString out;
  for (int i = 0; i < items.size(); ++i) {
    const QString& s = items[i];
    bool quote = false;
    for (QChar c : s) {
      const ushort u = c.unicode();
      if (u == 0) break;
      // For example, the items a b and x encode as "a b",x, and an item holding a quote has that
      // quote doubled.
      if (u <= 32 || c == QLatin1Char('"') || c == QLatin1Char(',')) {
        quote = true;
        break;
      }
    }
    if (i > 0) out += QLatin1Char(',');
    if (quote) {
      out += QLatin1Char('"');
      for (QChar c : s) {
        if (c == QLatin1Char('"')) out += QLatin1Char('"');
        out += c;
      }
      out += QLatin1Char('"');
    } else {
      out += s;
    }
  }
  return out;
}

QStringList DecodeCommaList(const QString& text) {
  QStringList items;
  const int nul = int(text.indexOf(QChar(0)));
  const int n = nul >= 0 ? nul : int(text.size());
  int p = 0;
  while (p < n && IsBlank(text[p])) ++p;
  while (p < n) {
    QString item;
    if (text[p] == QLatin1Char('"')) {
      ++p;
      while (p < n) {
        if (text[p] == QLatin1Char('"')) {
          // Two quotes inside a quoted item stand for one quote, and a single quote closes it.
          // Text right after the closing quote starts a new item without a comma, so "a"b decodes
          // to a and b.
          if (p + 1 < n && text[p + 1] == QLatin1Char('"')) {
            item += QLatin1Char('"');
            p += 2;
            continue;
          }
          ++p;
          break;
        }
        item += text[p++];
      }
    } else {
      const int start = p;
      while (p < n && text[p].unicode() > 32 && text[p] != QLatin1Char(',')) ++p;
      item = text.mid(start, p - start);
    }
    items << item;
    while (p < n && IsBlank(text[p])) ++p;
    if (p < n && text[p] == QLatin1Char(',')) {
      // Only a comma that is the last character adds an empty item: a, gives a and an empty item,
      // while a comma followed by blanks adds nothing.
      if (p + 1 >= n) items << QString();
      do {
        ++p;
      } while (p < n && IsBlank(text[p]));
    }
  }
  return items;
}

QStringList SplitLines(const QString& text) {
  QStringList lines;
  const int nul = int(text.indexOf(QChar(0)));
  const int n = nul >= 0 ? nul : int(text.size());
  int start = 0;
  int p = 0;
  while (p < n) {
    const QChar c = text[p];
    if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
      lines << text.mid(start, p - start);
      // CR LF counts as one break, and a lone CR or LF also ends a line, so a CR LF LF b gives a,
      // an empty line, then b.
      if (c == QLatin1Char('\r') && p + 1 < n && text[p + 1] == QLatin1Char('\n')) ++p;
      ++p;
      start = p;
    } else {
      ++p;
    }
  }
  // A final break adds no empty trailing line: a followed by LF gives just a.
  if (start < n) lines << text.mid(start, n - start);
  return lines;
}

QString CommaToLines(const QString& comma) {
  QString out;
  for (const QString& line : DecodeCommaList(comma)) out += line + QStringLiteral("\r\n");
  return out;
}

QString LinesToComma(const QString& text) { return EncodeCommaList(SplitLines(text)); }

}  // namespace vlm
