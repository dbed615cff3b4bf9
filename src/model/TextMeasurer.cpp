#include "model/TextMeasurer.h"

#include <QFontMetrics>

namespace vlm {

QStringList TextMeasurer::WrapLines(const QStringList& lines, int width) const {
  QStringList out;
  for (const QString& line : lines) out += WrapOne(line, width);
  return out;
}

QStringList TextMeasurer::WrapOne(const QString& line, int width) const {
  QStringList out;
  QString current;   // the line being filled
  QString blanks;    // blanks met since the last word
  bool atStart = true;
  const int n = int(line.size());
  int pos = 0;
  while (pos < n) {
    if (line[pos] == QLatin1Char(' ')) {
      blanks += line[pos++];
      continue;
    }
    int end = pos;
    while (end < n && line[end] != QLatin1Char(' ')) ++end;
    QString word = line.mid(pos, end - pos);
    pos = end;
    if (atStart) {
      word = blanks + word;  // leading blanks stay with the first word
      blanks.clear();
      atStart = false;
    }
    if (!current.isEmpty()) {
      if (TextWidth(current + blanks + word) <= width) {
        current += blanks + word;
        blanks.clear();
        continue;
      }
      out << current;  // blanks at a wrap point vanish
      current.clear();
    }
    blanks.clear();
    // The word starts a line; a word wider than the line breaks between characters.
    if (TextWidth(word) > width && word.size() > 1) {
      int start = 0;
      int run = 0;
      for (int i = 0; i < word.size(); ++i) {
        const int w = TextWidth(QString(word[i]));
        if (i > start && run + w > width) {
          out << word.mid(start, i - start);
          start = i;
          run = 0;
        }
        run += w;
      }
      word = word.mid(start);
    }
    current = word;
  }
  current += blanks;
  if (!current.isEmpty() || out.isEmpty()) out << current;
  return out;
}

QtTextMeasurer::QtTextMeasurer() { SetFont(QFont()); }

void QtTextMeasurer::SetFont(const QFont& font) {
  font_ = font;
  metrics_ = QFontMetrics(font_);
  height_ = metrics_.height();
  widths_.clear();
}

int QtTextMeasurer::TextHeight() const { return height_; }

int QtTextMeasurer::TextWidth(const QString& text) const {
  // A sheet holds at most a few hundred thousand texts and their pieces; past
  // that the kept widths start over rather than grow without end.
  constexpr int kKeptWidths = 1 << 18;
  const auto found = widths_.constFind(text);
  if (found != widths_.constEnd()) return *found;
  if (widths_.size() >= kKeptWidths) widths_.clear();
  const int width = metrics_.horizontalAdvance(text);
  widths_.insert(text, width);
  return width;
}

}  // namespace vlm
