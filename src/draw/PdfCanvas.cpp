/*
 * Writes a one-page PDF to a device while the field is drawn onto it. Each drawing call appends
 * content operators to page_; page_ is deflated in pieces of about 256 KiB into file_, and file_
 * is written to the device in pieces of about 1 MiB, with written_ counting the bytes already
 * sent. Objects with fixed numbers are reserved at the start, and Begin records every object's
 * offset for the cross-reference table. Text is laid out by a quick one-glyph-per-character path
 * or through QTextLayout, and every glyph drawn is marked used in its Font. The file is complete
 * only after Finish, which closes the content stream and writes its length, the fonts, the
 * resources, the page tree, the info and the cross-reference table.
 */
#include "draw/PdfCanvas.h"

#include <QDateTime>
#include <QGlyphRun>
#include <QPainterPath>
#include <QTextLayout>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <zlib.h>

namespace vlm {

namespace {

// Once file_ holds 1 << 20 bytes (1 MiB), Flush sends it to the device.
constexpr qsizetype kFlushAt = 1 << 20;
// Once page_ holds 1 << 18 bytes (256 KiB), FlushPage feeds it to the deflater.
constexpr qsizetype kDeflateAt = 1 << 18;
// At 96 pixels per inch and 72 points per inch, one field pixel is 0.75 point at scale 1.
constexpr int kFieldDpi = 96;
// The page's drawing is deflated at the fastest level: most of it is the
// same few operators again, which even that level packs tightly.
constexpr int kPageLevel = 1;
// The texts of one font kept laid out; beyond it the memo starts again.
constexpr size_t kShapedKept = 1 << 12;
// The Bezier control distance of a quarter ellipse, as a share of its radius.
constexpr double kKappa = 0.5522847498;

// The objects whose numbers are known from the start.
enum : int { kCatalog = 1, kPages, kPage, kContents, kContentsLength, kResources, kInfo, kFirstFree };

// Writes a number the way PDF content expects it. Values within 0.0005 of a whole number are
// printed as integers; anything else gets three decimals with trailing zeros removed. For example,
// 2.5 becomes "2.500" and then "2.5"; 3.0004 becomes "3"; and -0.0002 becomes "0".
void AppendNum(QByteArray& out, double v) {
  // Far beyond any page, and within what every reader takes.
  v = std::isfinite(v) ? std::clamp(v, -1e9, 1e9) : 0.0;
  // Big enough for a fixed-format value of up to 1e9 with three decimals.
  char b[48];
  const double r = std::round(v);
  std::to_chars_result res;
  if (std::abs(v - r) < 0.0005) {
    res = std::to_chars(b, b + sizeof b, static_cast<long long>(r));
  } else {
    res = std::to_chars(b, b + sizeof b, v, std::chars_format::fixed, 3);
    // No trailing zeros (a PDF number has no exponent, so never "general").
    while (res.ptr[-1] == '0') --res.ptr;
    // When all three decimals were zero, only the point is left, and it is removed as well.
    if (res.ptr[-1] == '.') --res.ptr;
  }
  out.append(b, res.ptr - b);
}

// Writes the low 16 bits as four uppercase hex digits. For example, 0x41 becomes "0041".
void AppendHex4(QByteArray& out, uint v) {
  static const char kHex[] = "0123456789ABCDEF";
  const char s[4] = {kHex[(v >> 12) & 15], kHex[(v >> 8) & 15], kHex[(v >> 4) & 15], kHex[v & 15]};
  out.append(s, 4);
}

// Writes the low 8 bits as two uppercase hex digits. This is used for one-byte codes.
void AppendHex2(QByteArray& out, uint v) {
  static const char kHex[] = "0123456789ABCDEF";
  const char s[2] = {kHex[(v >> 4) & 15], kHex[v & 15]};
  out.append(s, 2);
}

// The map from the codes of a font to the characters they stand for, codes
// of `bytes` bytes.
QByteArray UnicodeMap(const std::vector<std::pair<quint32, QString>>& pairs, int bytes) {
  // Builds a ToUnicode CMap. Its code space is one byte for Type 3 fonts and two bytes for
  // Identity-H fonts, and each pair maps a code to its characters.
  QByteArray map(
      "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
      "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
      "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n1 begincodespacerange\n");
  map += bytes == 1 ? "<00> <FF>\n" : "<0000> <FFFF>\n";
  map += "endcodespacerange\n";
  // A bfchar block holds at most 100 entries, so 250 pairs are written as blocks of 100, 100 and
  // 50.
  for (size_t k = 0; k < pairs.size(); k += 100) {
    const size_t n = std::min<size_t>(100, pairs.size() - k);
    AppendNum(map, double(n));
    map += " beginbfchar\n";
    for (size_t m = k; m < k + n; ++m) {
      map += '<';
      if (bytes == 1) AppendHex2(map, pairs[m].first);
      else AppendHex4(map, pairs[m].first);
      map += "> <";
      // A character outside the BMP is held as two surrogates, each written as four digits, which
      // gives the UTF-16 form the map takes.
      for (QChar ch : pairs[m].second) AppendHex4(map, ch.unicode());
      map += ">\n";
    }
    map += "endbfchar\n";
  }
  map += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
  return map;
}

// A text as a PDF text string: UTF-16 with its byte order mark, in hex.
QByteArray TextString(const QString& text) {
  // For example, "Ab" becomes <FEFF00410062>.
  QByteArray out("<FEFF");
  for (QChar ch : text) AppendHex4(out, ch.unicode());
  out += '>';
  return out;
}

// --- TrueType tables -------------------------------------------------------

uint Get16(const QByteArray& t, qsizetype at) {
  // A read past either end of the table gives 0, so a short or missing table reads as zeros
  // instead of overrunning. Values are big-endian.
  if (at < 0 || at + 2 > t.size()) return 0;
  return (uint(uchar(t[at])) << 8) | uchar(t[at + 1]);
}
quint32 Get32(const QByteArray& t, qsizetype at) {
  if (at < 0 || at + 4 > t.size()) return 0;
  // Two big-endian halves; a partial read gives 0.
  return (quint32(Get16(t, at)) << 16) | Get16(t, at + 2);
}
// Has no bounds check. Callers write only inside head, which the trueType test guarantees to be at
// least 54 bytes long.
void Set16(QByteArray& t, qsizetype at, uint v) {
  t[at] = char(v >> 8);
  t[at + 1] = char(v);
}
void Set32(QByteArray& t, qsizetype at, quint32 v) {
  Set16(t, at, v >> 16);
  Set16(t, at + 2, v & 0xFFFF);
}
// Appends the value big-endian, as every TrueType field is stored.
void Append32(QByteArray& t, quint32 v) {
  const char b[4] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
  t.append(b, 4);
}
// Adds up big-endian 32-bit words, wrapping modulo 2^32. A last partial word is padded with zeros,
// so the bytes 01 02 03 count as 0x01020300.
quint32 TableSum(const QByteArray& t) {
  quint32 sum = 0;
  for (qsizetype i = 0; i < t.size(); i += 4) {
    quint32 word = 0;
    for (int k = 0; k < 4; ++k) word = (word << 8) | (i + k < t.size() ? uchar(t[i + k]) : 0);
    sum += word;
  }
  return sum;
}

// Deflates a whole small piece (a font, a map) at the usual level.
QByteArray DeflateAll(const QByteArray& in) {
  // compressBound gives the worst-case size. The buffer is then cut down to what compress2
  // actually produced.
  uLongf size = compressBound(uLong(in.size()));
  QByteArray out(qsizetype(size), Qt::Uninitialized);
  if (compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(in.constData()),
                uLong(in.size()), Z_DEFAULT_COMPRESSION) != Z_OK)
    return QByteArray();
  // An empty result signals failure, and callers turn it into failed_.
  out.resize(qsizetype(size));
  return out;
}

}  // namespace

// A font of the page: its TrueType tables when it has them, the glyphs drawn
// and the characters they stand for.
struct PdfCanvas::Font {
  // The face as Qt gives it, at the size of the first run that used it.
  QRawFont raw;
  // The face without its size. FontIndex matches on this, so one face drawn at two sizes shares
  // one font program.
  QString key;
  // True only when the tables needed for subsetting are present and large enough for every offset
  // read later.
  bool trueType = false;
  QByteArray head, hhea, maxp, loca, glyf, hmtx;
  int unitsPerEm = 1000;
  int glyphCount = 0;
  int metricsCount = 0;
  bool longLoca = false;
  // One flag per glyph number, with at least one entry. It is set by layout and by AddComponents,
  // and read by Subset, the W array and the ToUnicode map.
  std::vector<bool> used;
  std::map<quint32, QString> unicode;  // glyph -> the characters it stands for
  // Memo of GlyphOf. It also stores 0 for characters the font does not map, so each lookup happens
  // once.
  std::unordered_map<char32_t, quint32> cmap;

  // Joins family, style name, weight and style with '|'. The pixel size is not part of the key.
  static QString KeyOf(const QRawFont& r) {
    return r.familyName() + QLatin1Char('|') + r.styleName() + QLatin1Char('|') + QString::number(r.weight()) +
           QLatin1Char('|') + QString::number(int(r.style()));
  }

  // Copies the tables once and reads the glyph count, units per em, number of long metrics and
  // loca format from them. Missing tables are empty, so those reads give 0 and the trueType test
  // fails.
  explicit Font(const QRawFont& r) : raw(r), key(KeyOf(r)) {
    head = r.fontTable("head");
    hhea = r.fontTable("hhea");
    maxp = r.fontTable("maxp");
    loca = r.fontTable("loca");
    glyf = r.fontTable("glyf");
    hmtx = r.fontTable("hmtx");
    glyphCount = int(Get16(maxp, 4));
    unitsPerEm = int(Get16(head, 18));
    metricsCount = int(Get16(hhea, 34));
    longLoca = Get16(head, 50) == 1;
    // These sizes keep every later Get and Set in range. For example, 300 glyphs with short loca
    // need at least 602 bytes of loca, and hmtx needs four bytes for each long metric.
    trueType = head.size() >= 54 && hhea.size() >= 36 && maxp.size() >= 6 && !glyf.isEmpty() && glyphCount > 0 &&
               unitsPerEm > 0 && metricsCount > 0 && hmtx.size() >= qsizetype(metricsCount) * 4 &&
               loca.size() >= qsizetype(glyphCount + 1) * (longLoca ? 4 : 2);
    // Even a font without glyphs gets one flag, so used[0] can be indexed.
    used.assign(size_t(std::max(glyphCount, 1)), false);
    // Glyph 0 is always kept in the subset.
    if (trueType) used[0] = true;  // .notdef
  }

  // Turns the code point into one or two UTF-16 units and asks Qt for the glyph. The result is 0
  // when the call fails or returns nothing, and every result is memoised.
  quint32 GlyphOf(char32_t cp) {
    const auto it = cmap.find(cp);
    if (it != cmap.end()) return it->second;
    quint32 glyph = 0;
    QChar pair[2];
    int n = 1;
    if (QChar::requiresSurrogates(cp)) {
      pair[0] = QChar(QChar::highSurrogate(cp));
      pair[1] = QChar(QChar::lowSurrogate(cp));
      n = 2;
    } else {
      pair[0] = QChar(char16_t(cp));
    }
    quint32 glyphs[2] = {0, 0};
    int count = 2;
    if (raw.glyphIndexesForChars(pair, n, glyphs, &count) && count >= 1) glyph = glyphs[0];
    cmap.emplace(cp, glyph);
    return glyph;
  }

  // Where glyph `g`'s outline lies in glyf; false when it has none.
  bool GlyphSpan(quint32 g, quint32* from, quint32* to) const {
    // Short loca stores offsets halved, so an entry of 0x0040 means byte 128. An empty glyph,
    // where from equals to, or a span past the end of glyf gives false.
    if (int(g) >= glyphCount) return false;
    *from = longLoca ? Get32(loca, qsizetype(g) * 4) : Get16(loca, qsizetype(g) * 2) * 2;
    *to = longLoca ? Get32(loca, qsizetype(g + 1) * 4) : Get16(loca, qsizetype(g + 1) * 2) * 2;
    return *from < *to && *to <= quint32(glyf.size());
  }

  // Glyphs past the last long metric share its advance. With 200 long metrics, glyph 250 reads
  // entry 199.
  int Advance(quint32 g) const {
    const int i = std::min(int(g), metricsCount - 1);
    return int(Get16(hmtx, qsizetype(i) * 4));
  }

  // The glyph's width in thousandths of the font size.
  double Width(quint32 g) const { return trueType ? Advance(g) * 1000.0 / unitsPerEm : 0; }

  // The glyphs of composite glyphs among those used are used too.
  void AddComponents() {
    // Closes the used set over composite glyphs with a worklist, because a component can itself be
    // composite.
    std::vector<quint32> todo;
    for (int g = 0; g < glyphCount; ++g)
      if (used[size_t(g)]) todo.push_back(quint32(g));
    while (!todo.empty()) {
      const quint32 g = todo.back();
      todo.pop_back();
      quint32 from, to;
      // Skips glyphs that have no outline, are shorter than the 10-byte glyph header, or begin
      // with a non-negative contour count; only a negative count marks a composite.
      if (!GlyphSpan(g, &from, &to) || to - from < 10 || qint16(Get16(glyf, from)) >= 0) continue;
      qsizetype at = qsizetype(from) + 10;
      // The guard caps the walk at 256 components so malformed data cannot loop for long. The at +
      // 4 test keeps reads inside the glyph.
      for (int guard = 0; guard < 256 && at + 4 <= qsizetype(to); ++guard) {
        const uint flags = Get16(glyf, at);
        const quint32 component = Get16(glyf, at + 2);
        // A component already marked is not queued again, so shared components and cycles end.
        if (int(component) < glyphCount && !used[component]) {
          used[component] = true;
          todo.push_back(component);
        }
        // After the 4 bytes of flags and component index come the arguments: 4 bytes when bit
        // 0x0001 is set, otherwise 2. Then comes a scale of 2, 4 or 8 bytes, chosen by bits
        // 0x0008, 0x0040 or 0x0080.
        at += 4 + ((flags & 0x0001) ? 4 : 2);
        if (flags & 0x0008) at += 2;
        else if (flags & 0x0040) at += 4;
        else if (flags & 0x0080) at += 8;
        // Bit 0x0020 says that another component follows.
        if (!(flags & 0x0020)) break;
      }
    }
  }

  // The font program with the outlines of the used glyphs only; the glyph
  // numbers stay as they are.
  QByteArray Subset() {
    // Must run first, or the parts of a used composite would be cut out and the composite would
    // draw empty.
    AddComponents();
    QByteArray newGlyf, newLoca;
    newLoca.reserve(qsizetype(glyphCount + 1) * 4);
    // Every glyph keeps a loca entry, and unused glyphs get zero length. This keeps glyph numbers
    // unchanged, which the /CIDToGIDMap /Identity written in WriteFonts relies on.
    for (int g = 0; g < glyphCount; ++g) {
      Append32(newLoca, quint32(newGlyf.size()));
      quint32 from, to;
      if (used[size_t(g)] && GlyphSpan(quint32(g), &from, &to)) {
        newGlyf.append(glyf.constData() + from, qsizetype(to - from));
        while (newGlyf.size() % 4) newGlyf.append('\0');
      }
    }
    // The closing entry, giving the end of the last glyph.
    Append32(newLoca, quint32(newGlyf.size()));
    QByteArray newHead = head;
    Set32(newHead, 8, 0);    // checkSumAdjustment, set below
    Set16(newHead, 50, 1);   // long offsets in loca
    struct Table {
      const char* tag;
      QByteArray data;
    };
    std::vector<Table> tables;
    auto add = [&](const char* tag, const QByteArray& data) {
      if (!data.isEmpty()) tables.push_back({tag, data});
    };
    // In the order of their tags.
    add("cvt ", raw.fontTable("cvt "));
    add("fpgm", raw.fontTable("fpgm"));
    add("glyf", newGlyf);
    add("head", newHead);
    add("hhea", hhea);
    add("hmtx", hmtx);
    add("loca", newLoca);
    add("maxp", maxp);
    add("prep", raw.fontTable("prep"));
    // power becomes the largest power of two not above n. For n = 9: power 8 and log2 3, so the
    // header holds searchRange 128, entrySelector 3 and rangeShift 16.
    const int n = int(tables.size());
    int power = 1, log2 = 0;
    while (power * 2 <= n) power *= 2, ++log2;
    QByteArray font;
    Append32(font, 0x00010000);
    font.append(char(n >> 8)).append(char(n));
    font.append(char((power * 16) >> 8)).append(char(power * 16));
    font.append(char(log2 >> 8)).append(char(log2));
    font.append(char((n * 16 - power * 16) >> 8)).append(char(n * 16 - power * 16));
    // Table data starts after the 12-byte header and one 16-byte record per table.
    quint32 offset = quint32(12 + 16 * n);
    qsizetype headAt = -1;
    for (const Table& t : tables) {
      font.append(t.tag, 4);
      Append32(font, TableSum(t.data));
      Append32(font, offset);
      Append32(font, quint32(t.data.size()));
      if (std::strcmp(t.tag, "head") == 0) headAt = qsizetype(offset);
      // Each table starts on a 4-byte boundary, matching the zero padding appended when the data
      // is written below.
      offset += quint32((t.data.size() + 3) & ~qsizetype(3));
    }
    for (const Table& t : tables) {
      font += t.data;
      while (font.size() % 4) font.append('\0');
    }
    // With the head field zeroed above, subtracting the whole font's sum from the constant the
    // TrueType format fixes makes the file add up to that constant.
    if (headAt >= 0) Set32(font, headAt + 8, 0xB1B0AFBAu - TableSum(font));
    return font;
  }

  // A font without TrueType outlines has its glyphs drawn as shapes in
  // fonts of the page's own (Type 3), 256 glyphs each: the glyph's slot is
  // its font (slot / 256) and its code there (slot % 256).
  QRawFont outlines;  // at 1000 pixels, the size of the shapes' units
  // Glyph number to slot; a glyph gets a slot the first time it is drawn.
  std::unordered_map<quint32, int> slotOf;
  // Slot to glyph number, in the order the slots were given out.
  std::vector<quint32> slotGlyphs;
  std::vector<double> slotWidths;  // in thousandths of the font size

  // Gives a glyph a slot on first sight. The first call copies the face at pixel size 1000, so
  // advances and paths come out in thousandths of the font size. For example, slot 299 is code 43
  // in shape font 1.
  int SlotOf(quint32 g) {
    const auto it = slotOf.find(g);
    if (it != slotOf.end()) return it->second;
    if (slotGlyphs.empty()) {
      outlines = raw;
      outlines.setPixelSize(1000);
    }
    QPointF advance;
    slotWidths.push_back(outlines.advancesForGlyphIndexes(&g, &advance, 1) ? advance.x() : 0);
    slotGlyphs.push_back(g);
    const int slot = int(slotGlyphs.size()) - 1;
    slotOf.emplace(g, slot);
    return slot;
  }

  // The font's name in the file: letters and digits of its family and style.
  QByteArray Name() const {
    // Keeps only ASCII letters, digits and '-', so the name needs no escaping in the file. It
    // falls back to "Font" when nothing survives.
    QByteArray name;
    for (QChar ch : raw.familyName() + raw.styleName())
      if (ch.unicode() < 128 && (ch.isLetterOrNumber() || ch == QLatin1Char('-'))) name += char(ch.unicode());
    return name.isEmpty() ? QByteArray("Font") : name;
  }
};

// A text laid out: the glyphs of each run with their places, the baseline at
// 0 and the text starting at 0.
struct PdfCanvas::Shaped {
  // font indexes fonts_, and size is the run's pixel size. glyphs and places are parallel, with
  // places relative to the text's start and baseline.
  struct Run {
    int font = 0;
    double size = 0;
    std::vector<quint32> glyphs;
    std::vector<QPointF> places;
  };
  std::vector<Run> runs;
};

// Starts the content stream object at once. Its /Length refers to the kContentsLength object,
// which Finish writes once the deflated size is known.
PdfCanvas::PdfCanvas(QIODevice& out, QSize size, int scale, const QString& title, const QFont& font)
    : out_(out), deflater_(new z_stream{}), size_(size), scale_(scale), title_(title), font_(font) {
  // Reserving past each threshold lets a buffer grow past its limit without reallocating before it
  // is flushed.
  file_.reserve(kFlushAt + 4096);
  page_.reserve(kDeflateAt + 4096);
  // Index 0 stays unused as the free entry of the cross-reference table, and the fixed objects
  // take 1 to kInfo.
  offsets_.assign(kFirstFree, 0);
  // A failed deflateInit only marks failure, so Finish returns false.
  if (deflateInit(deflater_.get(), kPageLevel) != Z_OK) failed_ = true;
  metrics_.emplace(font_);
  Put("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
  Begin(kContents);
  Put("<< /Length ");
  PutNum(kContentsLength);
  Put(" 0 R /Filter /FlateDecode >>\nstream\n");
  // Where the stream data starts, counted in whole-file bytes, so Finish can work out the stream's
  // length.
  pageStart_ = written_ + file_.size();
  // Field pixels to points, the y axis turned down as on the field.
  const double k = 72.0 / kFieldDpi * scale_;
  // For scale 1, k is 0.75. The matrix [k 0 0 -k 0 h*k] sends field point (x, y) to (kx, hk - ky);
  // with height 800, y = 0 lands at 600 points, the top of the page.
  Num(k);
  Op(" 0 0 ");
  Num(-k);
  Op(" 0 ");
  Num(size_.height() * k);
  // Starts with miter joins and a miter limit of 2.
  Op(" cm\n0 j 2 M\n");
}

// Frees the zlib state even when Finish was never called.
PdfCanvas::~PdfCanvas() { deflateEnd(deflater_.get()); }

void PdfCanvas::Num(double v) { AppendNum(page_, v); }

// Writes "x y " with its trailing space, so an operator can follow directly.
void PdfCanvas::Point(double x, double y) {
  Num(x);
  page_ += ' ';
  Num(y);
  page_ += ' ';
}

// Unlike Num, this writes straight into file_, for object numbers, offsets and lengths.
void PdfCanvas::PutNum(qint64 v) {
  char b[24];
  const auto res = std::to_chars(b, b + sizeof b, static_cast<long long>(v));
  file_.append(b, res.ptr - b);
}

// Sends file_ to the device only when forced or past kFlushAt. written_ grows even after a failed
// write, so recorded offsets stay consistent; once failed_ is set, nothing more is sent.
void PdfCanvas::Flush(bool always) {
  if (file_.isEmpty() || (!always && file_.size() < kFlushAt)) return;
  if (!failed_ && out_.write(file_) != file_.size()) failed_ = true;
  written_ += file_.size();
  file_.clear();
}

// Below kDeflateAt nothing happens unless this is the last call. The last call uses Z_FINISH,
// which ends the stream.
void PdfCanvas::FlushPage(bool last) {
  if (!last && page_.size() < kDeflateAt) return;
  z_stream& z = *deflater_;
  z.next_in = reinterpret_cast<Bytef*>(page_.data());
  z.avail_in = uInt(page_.size());
  for (;;) {
    const qsizetype before = file_.size();
    // At least 64 KiB of room, or deflateBound's worst case for the input left, whichever is
    // larger.
    const qsizetype room = std::max<qsizetype>(1 << 16, qsizetype(deflateBound(&z, z.avail_in)));
    file_.resize(before + room);
    z.next_out = reinterpret_cast<Bytef*>(file_.data() + before);
    z.avail_out = uInt(room);
    const int rc = deflate(&z, last ? Z_FINISH : Z_NO_FLUSH);
    // Cuts file_ back to the bytes deflate actually wrote.
    file_.resize(before + room - qsizetype(z.avail_out));
    if (rc == Z_STREAM_ERROR) {
      failed_ = true;
      break;
    }
    // Without finishing, the loop is done once all input is taken and the output was not filled; a
    // full output may mean zlib still holds data. When finishing, it loops until Z_STREAM_END.
    if (last ? rc == Z_STREAM_END : (z.avail_in == 0 && z.avail_out != 0)) break;
  }
  // page_ is fully consumed by now, so it is cleared.
  page_.clear();
  Flush(false);
}

// Hands out the next object number. Its offset stays 0 until Begin is called for it.
int PdfCanvas::NewObject() {
  offsets_.push_back(0);
  return int(offsets_.size()) - 1;
}

// Records the offset as bytes already sent plus bytes buffered, which is the object's position in
// the whole file.
void PdfCanvas::Begin(int object) {
  offsets_[size_t(object)] = written_ + file_.size();
  PutNum(object);
  Put(" 0 obj\n");
}

// The colour is made opaque and written only when it differs from the one already set in the
// stream. For example, red gives "1 0 0 RG".
void PdfCanvas::ColorOp(const QColor& c, const char* op, QRgb* current) {
  const QRgb rgb = c.rgb() | 0xFF000000u;
  if (rgb == *current) return;
  *current = rgb;
  Num(qRed(rgb) / 255.0);
  page_ += ' ';
  Num(qGreen(rgb) / 255.0);
  page_ += ' ';
  Num(qBlue(rgb) / 255.0);
  page_ += ' ';
  Op(op);
}

// Width is at least 1. Width, cap and dash are each written only when they change from the
// stream's current state.
void PdfCanvas::StrokeState(int cap) {
  const int w = std::max(1, penWidth_);
  const bool widthChanged = w != widthNow_;
  if (widthChanged) {
    widthNow_ = w;
    Num(w);
    Op(" w\n");
  }
  if (cap != capNow_) {
    capNow_ = cap;
    Num(cap);
    Op(" J\n");
  }
  // The dots of a dotted pen: one width drawn, two left out. A new width
  // writes the dots again.
  if (dotted_ != dottedNow_ || (dotted_ && widthChanged)) {
    dottedNow_ = dotted_;
    if (dotted_) {
      // For example, width 2 writes "[2 4] 0 d".
      Op("[");
      Num(w);
      page_ += ' ';
      Num(2 * w);
      Op("] 0 d\n");
    } else {
      Op("[] 0 d\n");
    }
  }
}

void PdfCanvas::Stroke(int cap) {
  StrokeState(cap);
  ColorOp(penColor_, "RG\n", &strokeNow_);
}

// Only stores the pen. The operators are written at the next drawing call that strokes.
void PdfCanvas::SetPen(const QColor& color, int width, bool dotted) {
  penColor_ = color;
  penWidth_ = width;
  dotted_ = dotted;
}

void PdfCanvas::SetBrush(const QColor& color) { brush_ = color; }

// Setting the same font again keeps the memos. A different font drops the shaped texts, the
// measured widths and the simple layout, because all of them depend on font_.
void PdfCanvas::SetFont(const QFont& font) {
  if (font == font_ && metrics_) return;
  font_ = font;
  metrics_.emplace(font_);
  shaped_.clear();
  for (Measured& m : measured_) m = Measured();
  simple_.reset();
}

void PdfCanvas::SetFontColor(const QColor& color) { fontColor_ = color; }

// Puts the corners in order, then places the outline through the pixel centres inside the
// exclusive right and bottom edges. For example, l = 10 and r = 20 give a width of 9, before the
// Shift() offset is added.
void PdfCanvas::OutlineRect(int l, int t, int r, int b, double* x, double* y, double* w, double* h) const {
  if (r < l) std::swap(l, r);
  if (b < t) std::swap(t, b);
  const double d = Shift();
  *x = l + d;
  *y = t + d;
  *w = r - l - 1;
  *h = b - t - 1;
}

// Appends "x y w h re", a rectangle subpath.
void PdfCanvas::PathRect(double x, double y, double w, double h) {
  Point(x, y);
  Point(w, h);
  Op("re\n");
}

// Builds the ellipse from four cubic Béziers, starting at the rightmost point. For example, w =
// 100 and h = 50 at the origin start at (100, 25), with control distances of about 27.6 and 13.8.
void PdfCanvas::PathEllipse(double x, double y, double w, double h) {
  const double rx = w / 2, ry = h / 2, cx = x + rx, cy = y + ry, kx = rx * kKappa, ky = ry * kKappa;
  Point(cx + rx, cy);
  Op("m\n");
  const double c[4][6] = {{cx + rx, cy + ky, cx + kx, cy + ry, cx, cy + ry},
                          {cx - kx, cy + ry, cx - rx, cy + ky, cx - rx, cy},
                          {cx - rx, cy - ky, cx - kx, cy - ry, cx, cy - ry},
                          {cx + kx, cy - ry, cx + rx, cy - ky, cx + rx, cy}};
  for (const auto& q : c) {
    Point(q[0], q[1]);
    Point(q[2], q[3]);
    Point(q[4], q[5]);
    Op("c\n");
  }
  Op("h\n");
}

// A zero width or height draws nothing. The colour and state operators go before the path because
// PDF allows none inside a path. B then fills and strokes it.
void PdfCanvas::Rectangle(int l, int t, int r, int b) {
  if (r == l || b == t) return;
  double x, y, w, h;
  OutlineRect(l, t, r, b, &x, &y, &w, &h);
  Fill();
  Stroke();
  PathRect(x, y, w, h);
  Op("B\n");
  FlushPage(false);
}

// Each radius is clamped to half the side, and a zero radius falls back to a plain rectangle.
void PdfCanvas::RoundRect(int l, int t, int r, int b, int cw, int ch) {
  if (r == l || b == t) return;
  double x, y, w, h;
  OutlineRect(l, t, r, b, &x, &y, &w, &h);
  const double rx = std::min(std::abs(cw) / 2.0, std::abs(w) / 2), ry = std::min(std::abs(ch) / 2.0, std::abs(h) / 2);
  Fill();
  Stroke();
  if (rx <= 0 || ry <= 0) {
    PathRect(x, y, w, h);
  } else {
    // Four sides and four quarter ellipses, clockwise on the field from the
    // top side's left end.
    const double kx = rx * kKappa, ky = ry * kKappa, r2 = x + w, b2 = y + h;
    Point(x + rx, y);
    Op("m\n");
    Point(r2 - rx, y);
    Op("l\n");
    Point(r2 - rx + kx, y);
    Point(r2, y + ry - ky);
    Point(r2, y + ry);
    Op("c\n");
    Point(r2, b2 - ry);
    Op("l\n");
    Point(r2, b2 - ry + ky);
    Point(r2 - rx + kx, b2);
    Point(r2 - rx, b2);
    Op("c\n");
    Point(x + rx, b2);
    Op("l\n");
    Point(x + rx - kx, b2);
    Point(x, b2 - ry + ky);
    Point(x, b2 - ry);
    Op("c\n");
    Point(x, y + ry);
    Op("l\n");
    Point(x, y + ry - ky);
    Point(x + rx - kx, y);
    Point(x + rx, y);
    Op("c\nh\n");
  }
  Op("B\n");
  FlushPage(false);
}

// Fills and strokes the ellipse inside the same outline rectangle that Rectangle uses.
void PdfCanvas::Ellipse(int l, int t, int r, int b) {
  if (r == l || b == t) return;
  double x, y, w, h;
  OutlineRect(l, t, r, b, &x, &y, &w, &h);
  Fill();
  Stroke();
  PathEllipse(x, y, w, h);
  Op("B\n");
  FlushPage(false);
}

// Strokes the whole ellipse outline and fills nothing.
void PdfCanvas::Arc(int l, int t, int r, int b) {
  if (r == l || b == t) return;
  double x, y, w, h;
  OutlineRect(l, t, r, b, &x, &y, &w, &h);
  Stroke();
  PathEllipse(x, y, w, h);
  Op("S\n");
  FlushPage(false);
}

// Fewer than two points draw nothing.
void PdfCanvas::Polygon(const QVector<QPoint>& points) {
  if (points.size() < 2) return;
  const double d = Shift();
  Fill();
  Stroke();
  for (qsizetype i = 0; i < points.size(); ++i) {
    Point(points[i].x() + d, points[i].y() + d);
    Op(i == 0 ? "m\n" : "l\n");
  }
  // Closed, filled by the even-odd rule as the painter fills a polygon.
  Op("b*\n");
  FlushPage(false);
}

// An open path, stroked only.
void PdfCanvas::Polyline(const QVector<QPoint>& points) {
  if (points.size() < 2) return;
  const double d = Shift();
  Stroke();
  for (qsizetype i = 0; i < points.size(); ++i) {
    Point(points[i].x() + d, points[i].y() + d);
    Op(i == 0 ? "m\n" : "l\n");
  }
  Op("S\n");
  FlushPage(false);
}

// A zero-length line draws nothing.
void PdfCanvas::Line(int x1, int y1, int x2, int y2) {
  if (x1 == x2 && y1 == y2) return;
  // As PainterCanvas draws it: a flat cap, from the first pixel's edge to
  // before the last one.
  const double d = Shift();
  double ax = x1 + d, ay = y1 + d, bx = x2 + d, by = y2 + d;
  if (y1 == y2) {
    // A leftward horizontal line moves one pixel right. For example, x1 = 10 and x2 = 4 give 11 to
    // 5, covering the same pixels as the rightward case.
    ax = x1 + (x2 > x1 ? 0 : 1);
    bx = x2 + (x2 > x1 ? 0 : 1);
  } else if (x1 == x2) {
    ay = y1 + (y2 > y1 ? 0 : 1);
    by = y2 + (y2 > y1 ? 0 : 1);
  }
  // Cap 0 is the flat cap, so the line stops exactly at its ends.
  Stroke(0);
  Point(ax, ay);
  Op("m ");
  Point(bx, by);
  Op("l S\n");
  FlushPage(false);
}

// Fills exact pixel edges with exclusive right and bottom, without the outline shift. An empty or
// inverted rectangle draws nothing.
void PdfCanvas::FillRect(int l, int t, int r, int b) {
  if (r <= l || b <= t) return;
  Fill();
  PathRect(l, t, r - l, b - t);
  Op("f\n");
  FlushPage(false);
}

// Four one-pixel strips filled as one path, so the frame takes the fill colour, not the pen.
void PdfCanvas::FrameRect(int l, int t, int r, int b) {
  if (r <= l || b <= t) return;
  Fill();
  PathRect(l, t, r - l, 1);
  PathRect(l, b - 1, r - l, 1);
  PathRect(l, t, 1, b - t);
  PathRect(r - 1, t, 1, b - t);
  Op("f\n");
  FlushPage(false);
}

// Looks for the identical QRawFont first, then the same face by key, and adds a new Font
// otherwise. Fonts are held by unique_ptr, so an index stays valid as the vector grows.
int PdfCanvas::FontIndex(const QRawFont& raw) const {
  for (size_t i = 0; i < fonts_.size(); ++i)
    if (fonts_[i]->raw == raw) return int(i);
  // The same font at another size is the same font program.
  const QString key = Font::KeyOf(raw);
  for (size_t i = 0; i < fonts_.size(); ++i)
    if (fonts_[i]->key == key) return int(i);
  fonts_.push_back(std::make_unique<Font>(raw));
  return int(fonts_.size()) - 1;
}

// Memoised by text. When 4096 texts are held, the whole memo is cleared instead of evicting one
// entry.
const PdfCanvas::Shaped& PdfCanvas::ShapedText(const QString& text) const {
  auto it = shaped_.find(text);
  if (it != shaped_.end()) return *it->second;
  if (shaped_.size() >= kShapedKept) shaped_.clear();
  auto shaped = std::make_unique<Shaped>();
  QTextLayout layout(text, font_);
  QTextOption option;
  option.setWrapMode(QTextOption::NoWrap);
  layout.setTextOption(option);
  layout.setCacheEnabled(false);
  layout.beginLayout();
  QTextLine line = layout.createLine();
  // The line sits at (0, 0), so glyph positions come out at ascent height, and subtracting the
  // baseline brings them to 0.
  if (line.isValid()) line.setPosition(QPointF(0, 0));
  layout.endLayout();
  const double baseline = line.isValid() ? line.ascent() : 0;
  // The text's code points, with surrogate pairs joined, used below to name the glyphs.
  std::vector<char32_t> chars;
  for (qsizetype i = 0; i < text.size(); ++i) {
    char32_t cp = text[i].unicode();
    if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
      cp = QChar::surrogateToUcs4(text[i], text[i + 1]);
      ++i;
    }
    chars.push_back(cp);
  }
  for (const QGlyphRun& run : layout.glyphRuns()) {
    const QList<quint32> glyphs = run.glyphIndexes();
    const QList<QPointF> places = run.positions();
    if (glyphs.isEmpty()) continue;
    Shaped::Run r;
    r.font = FontIndex(run.rawFont());
    r.size = run.rawFont().pixelSize();
    Font& font = *fonts_[size_t(r.font)];
    for (qsizetype i = 0; i < glyphs.size() && i < places.size(); ++i) {
      r.glyphs.push_back(glyphs[i]);
      r.places.push_back(QPointF(places[i].x(), places[i].y() - baseline));
      // A glyph number beyond the used flags is drawn but not marked.
      if (glyphs[i] < font.used.size()) font.used[glyphs[i]] = true;
    }
    // A right-to-left run goes from left to right on the page, as a reader
    // puts glyphs together into words.
    if (run.isRightToLeft()) {
      std::reverse(r.glyphs.begin(), r.glyphs.end());
      std::reverse(r.places.begin(), r.places.end());
    }
    // The characters the glyphs stand for, found through the font's own map.
    for (char32_t cp : chars) {
      const quint32 g = font.GlyphOf(cp);
      if (g != 0 && std::find(r.glyphs.begin(), r.glyphs.end(), g) != r.glyphs.end() && !font.unicode.count(g))
        font.unicode[g] = QString::fromUcs4(&cp, 1);
    }
    shaped->runs.push_back(std::move(r));
  }
  // The memo owns the Shaped, and the reference stays valid until the memo is cleared.
  return *shaped_.emplace(text, std::move(shaped)).first->second;
}

namespace {

// Characters drawn one glyph each, side by side, as shaping leaves them:
// Latin, Greek and Cyrillic letters, digits, punctuation and common signs;
// no controls, combining marks or invisible format characters.
constexpr char16_t kSimpleEnd = 0x2123;
bool IsSimple(char16_t u) {
  if (u < 0x0590)
    return u >= 0x20 && u != 0x7F && !(u >= 0x80 && u < 0xA0) && u != 0xAD && !(u >= 0x0300 && u <= 0x036F) &&
           !(u >= 0x0483 && u <= 0x0489);
  return (u >= 0x2010 && u <= 0x2027) || (u >= 0x2030 && u <= 0x205E) || (u >= 0x20A0 && u <= 0x20BF) ||
         u == 0x2116 || u == 0x2122;
}

}  // namespace

// The quick layout: one glyph per character, placed at summed advances. It gives up when a
// character is not simple, the font lacks a glyph, or the total differs from the measured width.
// The per-font tables are built once and dropped by SetFont.
bool PdfCanvas::LayOutSimply(const QString& text, int width) {
  if (!simple_) {
    Simple s;
    s.raw = QRawFont::fromFont(font_);
    if (s.raw.isValid()) {
      s.font = FontIndex(s.raw);
      s.size = s.raw.pixelSize();
      // Only a TrueType face with a size can take this path. Shape fonts always go through
      // QTextLayout.
      s.usable = fonts_[size_t(s.font)]->trueType && s.size > 0;
      // One slot per UTF-16 unit below kSimpleEnd, where -1 means not looked up yet.
      s.glyphOf.assign(kSimpleEnd, -1);
      s.advanceOf.assign(size_t(std::max(fonts_[size_t(s.font)]->glyphCount, 1)), -1.0);
    }
    simple_ = std::move(s);
  }
  Simple& s = *simple_;
  if (!s.usable) return false;
  Font& font = *fonts_[size_t(s.font)];
  glyphs_.clear();
  places_.clear();
  double x = 0;
  for (QChar ch : text) {
    const char16_t u = ch.unicode();
    if (u >= kSimpleEnd || !IsSimple(u)) return false;
    int g = s.glyphOf[u];
    if (g < 0) {
      g = int(font.GlyphOf(u));
      // A glyph number past the font's count is treated as missing.
      if (g >= font.glyphCount) g = 0;
      s.glyphOf[u] = g;
      if (g > 0) {
        font.used[size_t(g)] = true;
        if (!font.unicode.count(quint32(g))) font.unicode[quint32(g)] = QString(ch);
      }
    }
    // The font lacks this character, so shaping must look for a fallback font.
    if (g == 0) return false;
    double& advance = s.advanceOf[size_t(g)];
    if (advance < 0) {
      const quint32 glyph = quint32(g);
      QPointF a;
      advance = s.raw.advancesForGlyphIndexes(&glyph, &a, 1) ? a.x() : 0;
    }
    glyphs_.push_back(quint32(g));
    places_.push_back(QPointF(x, 0));
    x += advance;
  }
  // Kerning or a ligature would have made it other than measured.
  return qRound(x) == width;
}

// Writes the glyphs in BT/ET blocks, one per font of the page. A shape font changes font every 256
// slots, so a text can need several blocks.
void PdfCanvas::PutGlyphs(int fontIndex, double size, double x, double baseline, const quint32* glyphs,
                          const QPointF* places, size_t count) {
  Font& font = *fonts_[size_t(fontIndex)];
  const bool shapes = !font.trueType;
  // The font of the page that holds glyph k, its code there and its width.
  auto group = [&](size_t k) { return shapes ? font.SlotOf(glyphs[k]) / 256 : 0; };
  auto width = [&](size_t k) { return shapes ? font.slotWidths[size_t(font.SlotOf(glyphs[k]))] : font.Width(glyphs[k]); };
  size_t i = 0;
  while (i < count) {
    const int g = group(i);
    Op("BT\n/F");
    Num(fontIndex);
    if (shapes) {
      page_ += '-';
      Num(g);
    }
    page_ += ' ';
    Num(size);
    Op(" Tf\n");
    // Glyphs along the baseline go in one string, each moved by what its
    // place differs from where the glyph before it ends.
    while (i < count && group(i) == g) {
      const double gy = places[i].y();
      // The -1 turns y back up for the glyphs, because the page matrix turned it down.
      Op("1 0 0 -1 ");
      Point(x + places[i].x(), baseline + gy);
      Op("Tm\n[<");
      size_t j = i;
      // A glyph on another baseline, or in another group, starts a new Tm and string.
      for (; j < count && places[j].y() == gy && group(j) == g; ++j) {
        if (j > i) {
          const double ends = places[j - 1].x() + width(j - 1) * size / 1000;
          // The adjustment is in thousandths of the text size, and a positive one moves left. For
          // example, at size 10 with the previous glyph ending at 6 and the next placed at 6.2,
          // the move is -20. It is rounded to tenths.
          const double move = std::round((ends - places[j].x()) * 1000 / size * 10) / 10;
          if (move != 0) {
            Op(">");
            Num(move);
            Op("<");
          }
        }
        // One-byte codes for shape fonts; the glyph number as a two-byte code for Identity-H.
        if (shapes) AppendHex2(page_, uint(font.SlotOf(glyphs[j]) % 256));
        else AppendHex4(page_, glyphs[j]);
      }
      Op(">] TJ\n");
      i = j;
    }
    Op("ET\n");
  }
}

// Fills the text's box with the brush first, then sets the fill colour to the font colour, which
// the glyphs and the lines below are drawn in.
void PdfCanvas::TextOut(int x, int y, const QString& text) {
  if (text.isEmpty()) return;
  const int width = TextWidth(text);
  FillRect(x, y, x + width, y + metrics_->height());
  ColorOp(fontColor_, "rg\n", &fillNow_);
  const double baseline = y + metrics_->ascent();
  // The lines of an underlined or struck-out font, as the painter draws
  // them: the font's line thickness, centred half a pixel below the font's
  // underline position (rounded down the page), and a third of the ascent
  // above the baseline.
  if (font_.underline() || font_.strikeOut()) {
    const QFontMetricsF exact(font_);
    const double thick = std::max(1.0, exact.lineWidth());
    if (font_.underline())
      PathRect(x, baseline + std::ceil(exact.underlinePos()) + 0.5 - thick / 2, width, thick);
    if (font_.strikeOut()) PathRect(x, baseline - metrics_->ascent() / 3.0 - thick / 2, width, thick);
    Op("f\n");
  }
  // The quick path is tried first, and the shaped layout is used only when it fails.
  if (LayOutSimply(text, width)) {
    PutGlyphs(simple_->font, simple_->size, x, baseline, glyphs_.data(), places_.data(), glyphs_.size());
    FlushPage(false);
    return;
  }
  const Shaped& shaped = ShapedText(text);
  for (const Shaped::Run& run : shaped.runs)
    PutGlyphs(run.font, run.size, x, baseline, run.glyphs.data(), run.places.data(), run.glyphs.size());
  FlushPage(false);
}

// A small ring of recent widths, replaced in turn. The isNull test keeps the default, never-filled
// entries from matching.
int PdfCanvas::TextWidth(const QString& text) const {
  for (const Measured& m : measured_)
    if (m.text == text && !m.text.isNull()) return m.width;
  Measured& m = measured_[nextMeasured_];
  nextMeasured_ = (nextMeasured_ + 1) % int(std::size(measured_));
  m.text = text;
  m.width = metrics_->horizontalAdvance(text);
  return m.width;
}

// Every text is as tall as the font's line, whatever its characters.
int PdfCanvas::TextHeight(const QString& text) const {
  Q_UNUSED(text);
  return metrics_->height();
}

// For each group of up to 256 slots, writes a Type 3 font: one drawing stream per glyph, the font
// dictionary and its ToUnicode map.
void PdfCanvas::WriteShapeFonts(int index, std::vector<std::pair<QByteArray, int>>* resources) {
  Font& font = *fonts_[size_t(index)];
  for (size_t first = 0; first < font.slotGlyphs.size(); first += 256) {
    const size_t n = std::min<size_t>(256, font.slotGlyphs.size() - first);
    const int dict = NewObject(), toUnicode = NewObject();
    QByteArray name = "F" + QByteArray::number(index) + '-' + QByteArray::number(qint64(first / 256));
    resources->emplace_back(name, dict);
    // Each glyph a filled shape in units of a thousandth of the font size,
    // the y axis up, in the colour the text is drawn in.
    std::vector<int> procs;
    QRectF box;
    for (size_t k = first; k < first + n; ++k) {
      const QPainterPath path = font.outlines.pathForGlyph(font.slotGlyphs[k]);
      const QRectF r = path.boundingRect();
      box |= r;
      QByteArray proc;
      // d1 takes the width, then the glyph's box. y is negated because QPainterPath runs down and
      // glyph space runs up.
      AppendNum(proc, std::round(font.slotWidths[k]));
      proc += " 0 ";
      for (const double v : {r.left(), -r.bottom(), r.right(), -r.top()}) {
        AppendNum(proc, std::floor(v));
        proc += ' ';
      }
      proc += "d1\n";
      for (int e = 0; e < path.elementCount(); ++e) {
        const QPainterPath::Element el = path.elementAt(e);
        // A curve element is followed by its two data elements, and the three are written as one
        // "c".
        const bool curve = el.type == QPainterPath::CurveToElement && e + 2 < path.elementCount();
        for (int m = 0; m < (curve ? 3 : 1); ++m) {
          const QPainterPath::Element p = path.elementAt(e + m);
          AppendNum(proc, p.x);
          proc += ' ';
          AppendNum(proc, -p.y);
          proc += ' ';
        }
        proc += curve ? "c\n" : el.type == QPainterPath::MoveToElement ? "m\n" : "l\n";
        if (curve) e += 2;
      }
      // An empty outline, such as a space, gets no fill operator.
      if (path.elementCount() > 0) proc += "f\n";
      const int object = NewObject();
      procs.push_back(object);
      Begin(object);
      Put("<< /Length ");
      PutNum(proc.size());
      Put(" >>\nstream\n");
      file_ += proc;
      Put("\nendstream\nendobj\n");
      Flush(false);
    }
    // The dictionary comes after the glyph streams because its box is the union of all their
    // boxes.
    Begin(dict);
    Put("<< /Type /Font /Subtype /Type3 /FontMatrix [0.001 0 0 0.001 0 0] /FontBBox [");
    for (const double v : {box.left(), -box.bottom(), box.right(), -box.top()}) {
      AppendNum(file_, std::round(v));
      file_ += ' ';
    }
    Put("] /Resources << >> /CharProcs <<");
    for (size_t k = 0; k < n; ++k) {
      Put(" /g");
      PutNum(qint64(k));
      file_ += ' ';
      PutNum(procs[k]);
      Put(" 0 R");
    }
    Put(" >> /Encoding << /Type /Encoding /Differences [0");
    for (size_t k = 0; k < n; ++k) {
      Put(" /g");
      PutNum(qint64(k));
    }
    Put("] >> /FirstChar 0 /LastChar ");
    PutNum(qint64(n) - 1);
    Put(" /Widths [");
    for (size_t k = first; k < first + n; ++k) {
      AppendNum(file_, std::round(font.slotWidths[k]));
      file_ += ' ';
    }
    Put("] /ToUnicode ");
    PutNum(toUnicode);
    Put(" 0 R >>\nendobj\n");
    std::vector<std::pair<quint32, QString>> pairs;
    for (size_t k = first; k < first + n; ++k) {
      const auto it = font.unicode.find(font.slotGlyphs[k]);
      // Codes run from 0 inside the group, so slot 299 is code 43 here.
      if (it != font.unicode.end()) pairs.emplace_back(quint32(k - first), it->second);
    }
    WriteStream(toUnicode, UnicodeMap(pairs, 1));
  }
}

// A failed deflate still writes an empty stream, so the file's structure stays whole while failed_
// reports the failure.
void PdfCanvas::WriteStream(int object, const QByteArray& data) {
  const QByteArray packed = DeflateAll(data);
  if (packed.isEmpty()) failed_ = true;
  Begin(object);
  Put("<< /Length ");
  PutNum(packed.size());
  Put(" /Filter /FlateDecode >>\nstream\n");
  file_ += packed;
  Put("\nendstream\nendobj\n");
  Flush(false);
}

// A TrueType face becomes five objects: Type0, CIDFontType2, descriptor, font program and
// ToUnicode. Any other face goes to WriteShapeFonts.
void PdfCanvas::WriteFonts(std::vector<std::pair<QByteArray, int>>* resources) {
  for (size_t index = 0; index < fonts_.size(); ++index) {
    Font& font = *fonts_[index];
    if (!font.trueType) {
      WriteShapeFonts(int(index), resources);
      continue;
    }
    const int type0 = NewObject(), cid = NewObject(), descriptor = NewObject(), program = NewObject(),
              toUnicode = NewObject();
    resources->emplace_back("F" + QByteArray::number(qint64(index)), type0);
    // A subset's name: six capitals made from the glyphs it holds, "+", the name.
    quint32 hash = 2166136261u;
    for (size_t g = 0; g < font.used.size(); ++g)
      if (font.used[g]) hash = (hash ^ quint32(g)) * 16777619u;
    QByteArray name;
    for (int k = 0; k < 6; ++k, hash /= 26) name += char('A' + hash % 26);
    name += '+';
    name += font.Name();
    const QByteArray subset = font.Subset();
    const QByteArray packed = DeflateAll(subset);
    if (packed.isEmpty()) failed_ = true;

    Begin(type0);
    Put("<< /Type /Font /Subtype /Type0 /BaseFont /");
    file_ += name;
    Put(" /Encoding /Identity-H /DescendantFonts [");
    PutNum(cid);
    Put(" 0 R] /ToUnicode ");
    PutNum(toUnicode);
    Put(" 0 R >>\nendobj\n");

    Begin(cid);
    Put("<< /Type /Font /Subtype /CIDFontType2 /BaseFont /");
    file_ += name;
    Put(" /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> /FontDescriptor ");
    PutNum(descriptor);
    Put(" 0 R /CIDToGIDMap /Identity /W [");
    // Runs of consecutive used glyphs are written as "first [w1 w2 ...]". For example, used glyphs
    // 3, 4, 5 and 9 give "3 [w w w ] 9 [w ]".
    for (size_t g = 0; g < font.used.size();) {
      if (!font.used[g]) {
        ++g;
        continue;
      }
      PutNum(qint64(g));
      Put(" [");
      for (; g < font.used.size() && font.used[g]; ++g) {
        AppendNum(file_, std::round(font.Width(quint32(g))));
        file_ += ' ';
      }
      Put("] ");
    }
    Put("] >>\nendobj\n");

    // Converts font units to thousandths. For 2048 units per em, the factor is about 0.488.
    const double em = 1000.0 / font.unitsPerEm;
    Begin(descriptor);
    Put("<< /Type /FontDescriptor /FontName /");
    file_ += name;
    Put(" /Flags 4 /FontBBox [");
    for (int k = 0; k < 4; ++k) {
      // The head table's four signed box values, scaled.
      AppendNum(file_, std::round(qint16(Get16(font.head, 36 + 2 * k)) * em));
      file_ += k < 3 ? ' ' : ']';
    }
    Put(" /ItalicAngle 0 /Ascent ");
    AppendNum(file_, std::round(qint16(Get16(font.hhea, 4)) * em));
    Put(" /Descent ");
    AppendNum(file_, std::round(qint16(Get16(font.hhea, 6)) * em));
    Put(" /CapHeight ");
    AppendNum(file_, std::round(qint16(Get16(font.hhea, 4)) * em));
    Put(" /StemV 80 /FontFile2 ");
    PutNum(program);
    Put(" 0 R >>\nendobj\n");

    // /Length1 is the size of the program before deflating.
    Begin(program);
    Put("<< /Length ");
    PutNum(packed.size());
    Put(" /Length1 ");
    PutNum(subset.size());
    Put(" /Filter /FlateDecode >>\nstream\n");
    file_ += packed;
    Put("\nendstream\nendobj\n");

    std::vector<std::pair<quint32, QString>> pairs;
    // Only used glyphs get mappings, because unused ones are not in the subset.
    for (const auto& [glyph, chars] : font.unicode)
      if (glyph < font.used.size() && font.used[glyph]) pairs.emplace_back(glyph, chars);
    WriteStream(toUnicode, UnicodeMap(pairs, 2));
  }
}

// Must come after all drawing, because it ends the content stream. It writes the rest of the file
// and reports whether any write or deflate failed.
bool PdfCanvas::Finish() {
  FlushPage(true);
  // The deflated stream's bytes, counted in the whole file, before the closing keyword is added.
  const qint64 pageLength = written_ + file_.size() - pageStart_;
  Put("\nendstream\nendobj\n");
  Begin(kContentsLength);
  PutNum(pageLength);
  Put("\nendobj\n");

  std::vector<std::pair<QByteArray, int>> fonts;
  // Fonts are written only now, once every glyph drawn has been marked.
  WriteFonts(&fonts);
  Begin(kResources);
  Put("<< /ProcSet [/PDF /Text] /Font <<");
  for (const auto& [name, object] : fonts) {
    Put(" /");
    file_ += name;
    file_ += ' ';
    PutNum(object);
    Put(" 0 R");
  }
  Put(" >> >>\nendobj\n");

  const double k = 72.0 / kFieldDpi * scale_;
  Begin(kPage);
  // 2 is kPages, and the kids below name 3, which is kPage.
  Put("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 ");
  AppendNum(file_, size_.width() * k);
  file_ += ' ';
  AppendNum(file_, size_.height() * k);
  Put("] /Resources ");
  PutNum(kResources);
  Put(" 0 R /Contents ");
  PutNum(kContents);
  Put(" 0 R >>\nendobj\n");
  Begin(kPages);
  Put("<< /Type /Pages /Kids [3 0 R] /Count 1 >>\nendobj\n");
  Begin(kCatalog);
  Put("<< /Type /Catalog /Pages 2 0 R >>\nendobj\n");
  Begin(kInfo);
  Put("<< /Title ");
  file_ += TextString(title_);
  Put(" /Creator (VELMOR) /Producer (VELMOR) /CreationDate (D:");
  file_ += QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1();
  Put("Z) >>\nendobj\n");

  // The byte offset of the cross-reference table, given after startxref.
  const qint64 xref = written_ + file_.size();
  Put("xref\n0 ");
  PutNum(qint64(offsets_.size()));
  Put("\n0000000000 65535 f \n");
  for (size_t i = 1; i < offsets_.size(); ++i) {
    char line[24];
    // Every entry must be exactly 20 bytes, so the offset is printed with ten digits.
    std::snprintf(line, sizeof line, "%010lld 00000 n \n", static_cast<long long>(offsets_[i]));
    file_.append(line, 20);
  }
  Put("trailer\n<< /Size ");
  PutNum(qint64(offsets_.size()));
  Put(" /Root 1 0 R /Info ");
  PutNum(kInfo);
  Put(" 0 R >>\nstartxref\n");
  PutNum(xref);
  Put("\n%%EOF\n");
  // Sends whatever is left, however small.
  Flush(true);
  return !failed_;
}

}  // namespace vlm
