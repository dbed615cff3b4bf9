#include "store/SheetFile.h"

#include "store/SystemErrors.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringList>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "geometry/EntryPoints.h"
#include "model/Ops.h"
#include "geometry/SchemeBounds.h"
#include "geometry/Sizing.h"
#include "model/CommaList.h"
#include "store/Cp1251.h"
#include "store/SafeWrite.h"

namespace vlm {

namespace {

const QString kSignature = QStringLiteral("VELMOR ЛИСТ-СХЕМ-07 2007-2009[");
constexpr int kSignatureCompared = 19;  // "VELMOR ЛИСТ-СХЕМ-07": any year text may follow
const QString kFormatDate = QStringLiteral("01.02.2009");

// What a sheet file may hold. Far beyond any real sheet, small enough that a
// damaged or hostile file cannot make the reader allocate or work without end.
constexpr qint64 kMaxFileSize = qint64(256) * 1024 * 1024;
constexpr int kMaxSchemes = 10000;
constexpr int kMaxIcons = 200000;
// A scheme left without icons is taken out by a walk of every icon, so the
// work of a sheet of empty schemes grows with schemes times icons.
constexpr int64_t kMaxSchemesTimesIcons = 100000000;
constexpr int kMaxCoordinate = 1 << 24;  // positions and extents, in pixels
constexpr int kMaxFontPoints = 1000;

// Windows' MulDiv: a * b / c rounded half away from zero.
int MulDiv(int a, int b, int c) {
  const int64_t p = int64_t(a) * b;
  const int64_t q = p >= 0 ? (p + c / 2) / c : -((-p + c / 2) / c);
  return int(q);
}

bool ParseIntItem(const QString& s, int lo, int hi, int* out) {
  bool ok = false;
  const int v = s.trimmed().toInt(&ok, 10);
  if (!ok || v < lo || v > hi) return false;
  *out = v;
  return true;
}

// ---------------------------------------------------------------- reading --

// The lines of the file's bytes; a line ends at CR LF, LF or a lone CR.
class LineReader {
 public:
  explicit LineReader(const QByteArray& data) : p_(data.constData()), end_(p_ + data.size()) {}

  static qsizetype CountLines(const QByteArray& data) {
    const char* p = data.constData();
    const char* end = p + data.size();
    qsizetype n = 0;
    bool open = false;
    for (; p < end; ++p) {
      if (*p == '\r') {
        ++n;
        open = false;
        if (p + 1 < end && p[1] == '\n') ++p;
      } else if (*p == '\n') {
        ++n;
        open = false;
      } else {
        open = true;
      }
    }
    return n + (open ? 1 : 0);
  }

  // The next line without its end; an empty line at the end of the data.
  QByteArray Next() {
    const char* start = p_;
    while (p_ < end_ && *p_ != '\r' && *p_ != '\n') ++p_;
    QByteArray line = QByteArray::fromRawData(start, p_ - start);
    if (p_ < end_) {
      if (*p_ == '\r' && p_ + 1 < end_ && p_[1] == '\n') ++p_;
      ++p_;
    }
    return line;
  }

 private:
  const char* p_;
  const char* end_;
};

// Whitespace-separated decimal integers at the start of a line, then the rest.
class FieldReader {
 public:
  explicit FieldReader(const QByteArray& line) : p_(line.constData()), end_(p_ + line.size()) {}

  // A number: blanks before it are skipped; it runs to the next blank or the
  // end of the line and must be an optional sign and 1 to 10 digits in [lo, hi].
  bool Int(int64_t lo, int64_t hi, int64_t* out) {
    while (p_ < end_ && Blank(*p_)) ++p_;
    const char* s = p_;
    while (p_ < end_ && !Blank(*p_) && *p_ != '\0') ++p_;
    const char* e = p_;
    if (s == e) return false;
    bool neg = false;
    if (*s == '-' || *s == '+') {
      neg = *s == '-';
      ++s;
    }
    if (s == e || e - s > 10) return false;
    int64_t v = 0;
    for (const char* c = s; c < e; ++c) {
      if (*c < '0' || *c > '9') return false;
      v = v * 10 + (*c - '0');
    }
    if (neg) v = -v;
    if (v < lo || v > hi) return false;
    *out = v;
    return true;
  }
  bool Int(int lo, int hi, int* out) {
    int64_t v = 0;
    if (!Int(int64_t(lo), int64_t(hi), &v)) return false;
    *out = int(v);
    return true;
  }
  // Skips the one separating character and decodes the rest of the line as a
  // comma list; false when it has fewer than `items` items.
  bool Tail(int items, QStringList* out) {
    if (p_ < end_) ++p_;
    *out = DecodeCommaList(FromCp1251(p_, end_ - p_));
    return out->size() >= items;
  }

 private:
  static bool Blank(char c) { return c > 0 && c <= ' '; }
  const char* p_;
  const char* end_;
};

struct IconLinks {
  int right = -1;
  int down = -1;
  int jump = -1;
  int scheme = -1;
};

// A chart that no editing operation can produce and that the walks along
// lines could not survive: a link to the icon itself, two links between the
// same two icons, two icons naming the same neighbour, a link into another
// scheme, a row or column closed into a ring.
bool LinksAreSound(const std::vector<IconLinks>& links) {
  const int n = int(links.size());
  std::vector<int> leftOf(n, -1), upOf(n, -1);
  for (int i = 0; i < n; ++i) {
    const IconLinks& l = links[i];
    if (l.right == i || l.down == i) return false;
    if (l.right >= 0 && l.right == l.down) return false;
    if (l.right >= 0) {
      if (leftOf[l.right] >= 0) return false;
      leftOf[l.right] = i;
      if (links[l.right].scheme != l.scheme) return false;
      if (links[l.right].down == i) return false;
    }
    if (l.down >= 0) {
      if (upOf[l.down] >= 0) return false;
      upOf[l.down] = i;
      if (links[l.down].scheme != l.scheme) return false;
      if (links[l.down].right == i) return false;
    }
  }
  // Every icon must be reached by walking from the head of its row (column);
  // one that is not lies on a ring.
  std::vector<char> seen(n, 0);
  for (int pass = 0; pass < 2; ++pass) {
    std::fill(seen.begin(), seen.end(), 0);
    const std::vector<int>& in = pass == 0 ? leftOf : upOf;
    for (int i = 0; i < n; ++i) {
      if (in[i] >= 0) continue;
      for (int c = i; c >= 0 && !seen[c]; c = pass == 0 ? links[c].right : links[c].down) seen[c] = 1;
    }
    for (int i = 0; i < n; ++i)
      if (!seen[i]) return false;
  }
  return true;
}

// Builds the sheet from the file's lines after line 1. False on any damage;
// nothing is linked into the editor's lists until everything has been read.
// `why` receives the reason when a limit of the reader was passed.
bool ReadBody(Editor& ed, LineReader& lines, qsizetype lineCount, QString* why) {
  // Line 2: counts, sheet texts, font.
  FieldReader head(lines.Next());
  int64_t schemes64 = 0, icons64 = 0;
  if (!head.Int(0, INT64_C(9999999999), &schemes64) || !head.Int(0, INT64_C(9999999999), &icons64)) return false;
  if (schemes64 > kMaxSchemes) {
    *why = QStringLiteral("схем в листе больше %1, предела чтения").arg(kMaxSchemes);
    return false;
  }
  if (icons64 > kMaxIcons) {
    *why = QStringLiteral("икон в листе больше %1, предела чтения").arg(kMaxIcons);
    return false;
  }
  const int S = int(schemes64), N = int(icons64);
  // Counts are checked against the lines actually present before anything is made.
  if (qsizetype(2) + S + N > lineCount) return false;
  if (int64_t(S) * N > kMaxSchemesTimesIcons) {
    *why = QStringLiteral("число схем, умноженное на число икон, больше %1, предела чтения").arg(kMaxSchemesTimesIcons);
    return false;
  }
  QStringList sheetItems;
  if (!head.Tail(6, &sheetItems)) return false;
  QFont font = ed.doc.GraphicsFont;
  int charset = ed.doc.GraphicsCharset, pitch = ed.doc.GraphicsPitch;
  if (!TextToFont(sheetItems[5], font, &charset, &pitch)) return false;
  Sheet* sheet = ed.doc.CurrentSheet.get();
  sheet->AlgNote = sheetItems[0];
  sheet->MgmtNote = sheetItems[1];
  sheet->CodeNote = sheetItems[2];
  sheet->Footers = sheetItems[3];
  ed.doc.GraphicsCharset = charset;
  ed.doc.GraphicsPitch = pitch;
  ApplyGraphicsFont(ed, font);

  // Every identifier, of schemes and icons alike, is checked for repeats
  // once all are read: a sort, not a set grown one by one.
  std::vector<uint32_t> ids;
  ids.reserve(size_t(S) + size_t(N));
  std::vector<SchemePtr> schemes;
  schemes.reserve(size_t(S));
  for (int i = 0; i < S; ++i) {
    FieldReader f(lines.Next());
    int kind = 0;
    int64_t id = 0;
    QStringList items;
    if (!f.Int(skPrimitive, skGnome, &kind) || !f.Int(1, int64_t(UINT32_MAX), &id) || !f.Tail(4, &items))
      return false;
    ids.push_back(uint32_t(id));
    auto s = std::make_unique<Scheme>();
    s->Kind = uint8_t(kind);
    s->Id = uint32_t(id);
    s->AlgNote = items[0];
    s->MgmtNote = items[1];
    s->CodeNote = items[2];
    s->Framed = items[3].contains(QLatin1Char('R'));
    s->IsFunction = items[3].contains(QLatin1Char('F'));
    schemes.push_back(std::move(s));
  }

  std::vector<IconPtr> icons;
  std::vector<IconLinks> links(static_cast<size_t>(N));
  icons.reserve(size_t(N));
  for (int i = 0; i < N; ++i) {
    FieldReader f(lines.Next());
    int kind = 0;
    int64_t id = 0;
    int geo[6];
    IconLinks& l = links[size_t(i)];
    QStringList items;
    if (!f.Int(ikFirst, ikLast, &kind) || !f.Int(1, int64_t(UINT32_MAX), &id)) return false;
    for (int& g : geo)
      if (!f.Int(-kMaxCoordinate, kMaxCoordinate, &g)) return false;
    if (!f.Int(-1, N - 1, &l.right) || !f.Int(-1, N - 1, &l.down) || !f.Int(-1, N - 1, &l.jump) ||
        !f.Int(0, S - 1, &l.scheme) || !f.Tail(8, &items))
      return false;
    ids.push_back(uint32_t(id));
    auto e = std::make_unique<Icon>();
    e->Kind = uint8_t(kind);
    e->Id = uint32_t(id);
    e->X = geo[0];
    e->Y = geo[1];
    e->DxLeft = geo[2];
    e->DyTop = geo[3];
    e->DxRight = geo[4];
    e->DyBottom = geo[5];
    e->Ident = items[0];
    e->Text1 = items[1];
    e->Text2 = items[2];
    e->AlgNote = items[3];
    e->MgmtNote = items[4];
    e->CodeNote = items[5];
    e->AssemblyData = items[6];
    const QString& flags = items[7];
    e->SchemeHead = flags.contains(QLatin1Char('Z'));
    e->LoopMark = flags.contains(QLatin1Char('C'));
    e->SwapExits = flags.contains(QLatin1Char('D'));
    e->Marked = flags.contains(QLatin1Char('M'));
    icons.push_back(std::move(e));
  }
  std::sort(ids.begin(), ids.end());
  if (std::adjacent_find(ids.begin(), ids.end()) != ids.end()) return false;
  if (!LinksAreSound(links)) return false;

  for (auto& s : schemes) ed.doc.SchemeList.push_back(std::move(s));
  for (auto& e : icons) ed.doc.IconList.push_back(std::move(e));
  ed.doc.IconListChanged();
  for (int i = 0; i < N; ++i) {
    Icon* e = ed.doc.IconList[size_t(i)].get();
    const IconLinks& l = links[size_t(i)];
    if (l.right >= 0) LinkIcons(e, dRight, ed.doc.IconList[size_t(l.right)].get());
    if (l.down >= 0) LinkIcons(e, dDown, ed.doc.IconList[size_t(l.down)].get());
    if (l.jump >= 0) e->Jump = ed.doc.IconList[size_t(l.jump)].get();
    e->Owner = ed.doc.SchemeList[size_t(l.scheme)].get();
  }
  return true;
}

}  // namespace

// ------------------------------------------------------------------- fonts --

QString FontToText(const QFont& font, int charset, int pitch) {
  int points = 0;
  if (font.pixelSize() > 0)
    points = MulDiv(font.pixelSize(), 72, 96);
  else if (font.pointSizeF() > 0)
    points = qRound(font.pointSizeF());
  int style = 0;
  if (font.bold()) style |= 1;
  if (font.italic()) style |= 2;
  if (font.underline()) style |= 4;
  if (font.strikeOut()) style |= 8;
  if (pitch < 0) pitch = font.fixedPitch() ? 2 : 0;
  return EncodeCommaList({font.family(), QString::number(charset), QString::number(points),
                          QString::number(style), QString::number(pitch)});
}

bool TextToFont(const QString& text, QFont& font, int* charset, int* pitch) {
  const QStringList items = DecodeCommaList(text);
  if (items.size() < 5 || items[0].trimmed().isEmpty()) return false;
  int cs = 0, points = 0, style = 0, pt = 0;
  if (!ParseIntItem(items[1], 0, 255, &cs) || !ParseIntItem(items[2], 1, kMaxFontPoints, &points) ||
      !ParseIntItem(items[3], 0, 15, &style) || !ParseIntItem(items[4], 0, 2, &pt))
    return false;
  font.setFamily(items[0]);
  if (charset) *charset = cs;
  font.setPixelSize(MulDiv(points, 96, 72));
  font.setBold(style & 1);
  font.setItalic(style & 2);
  font.setUnderline(style & 4);
  font.setStrikeOut(style & 8);
  font.setFixedPitch(pt == 2);
  if (pitch) *pitch = pt;
  return true;
}

// ----------------------------------------------------------------- writing --

namespace {

// One line of the sheet file after another, encoded straight into the bytes
// of the file. A line break inside a text would split the line; it is
// written as a blank.
class SheetBytes {
 public:
  explicit SheetBytes(QByteArray& out) : out_(out) {}

  void Text(QStringView text) { AppendCp1251(out_, text, true); }
  void Number(qint64 v) {
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    out_.append(buf, r.ptr - buf);
  }
  void Char(char c) { out_ += c; }
  // The items as EncodeCommaList joins them (never a list of one empty item here).
  void CommaList(std::initializer_list<QStringView> items) {
    bool first = true;
    for (QStringView s : items) {
      if (!first) out_ += ',';
      first = false;
      bool quote = false;
      for (QChar c : s) {
        const char16_t u = c.unicode();
        if (u == 0) break;
        if (u <= 32 || u == u'"' || u == u',') {
          quote = true;
          break;
        }
      }
      if (!quote) {
        Text(s);
        continue;
      }
      out_ += '"';
      qsizetype from = 0;
      for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i] != QLatin1Char('"')) continue;
        Text(s.mid(from, i + 1 - from));  // the quote, then once more
        from = i;
      }
      Text(s.mid(from));
      out_ += '"';
    }
  }
  void EndLine() { out_ += "\r\n"; }

 private:
  QByteArray& out_;
};

}  // namespace

// The records are plain copies: links and owners are kept as the addresses
// they had, used only as keys to find the position of the icon or scheme
// among the records, never followed.
struct SheetSnapshot {
  struct SchemeRecord {
    const Scheme* self;
    int32_t kind;
    uint32_t id;
    bool framed, function;
    QString algNote, mgmtNote, codeNote;
  };
  struct IconRecord {
    const Icon* self;
    const Icon* right;
    const Icon* down;
    const Icon* jump;
    const Scheme* owner;
    int32_t kind;
    uint32_t id;
    int32_t x, y, dxLeft, dyTop, dxRight, dyBottom;
    bool head, loop, swap, marked;
    QString ident, text1, text2, algNote, mgmtNote, codeNote, assembly;
  };
  QString fileName, changeNote, algNote, mgmtNote, codeNote, footers, font;
  std::vector<SchemeRecord> schemes;
  std::vector<IconRecord> icons;
};

std::shared_ptr<const SheetSnapshot> TakeSheetSnapshot(const SheetDocument& doc) {
  if (!doc.CurrentSheet) return nullptr;
  const Sheet& sheet = *doc.CurrentSheet;
  auto snap = std::make_shared<SheetSnapshot>();
  snap->fileName = sheet.FileName;
  snap->changeNote = sheet.ChangeNote;
  snap->algNote = sheet.AlgNote;
  snap->mgmtNote = sheet.MgmtNote;
  snap->codeNote = sheet.CodeNote;
  snap->footers = sheet.Footers;
  snap->font = FontToText(doc.GraphicsFont, doc.GraphicsCharset, doc.GraphicsPitch);
  snap->schemes.reserve(doc.SchemeList.size());
  for (const auto& s : doc.SchemeList)
    snap->schemes.push_back({s.get(), s->Kind, s->Id, s->Framed, s->IsFunction, s->AlgNote, s->MgmtNote, s->CodeNote});
  snap->icons.reserve(doc.IconList.size());
  for (const auto& e : doc.IconList)
    snap->icons.push_back({e.get(), e->Right, e->Down, e->Jump, e->Owner, e->Kind, e->Id, e->X, e->Y, e->DxLeft,
                           e->DyTop, e->DxRight, e->DyBottom, e->SchemeHead, e->LoopMark, e->SwapExits, e->Marked,
                           e->Ident, e->Text1, e->Text2, e->AlgNote, e->MgmtNote, e->CodeNote, e->AssemblyData});
  return snap;
}

QByteArray EncodeSheetSnapshot(const SheetSnapshot& snap) {
  std::unordered_map<const Icon*, int> iconPos;
  std::unordered_map<const Scheme*, int> schemePos;
  iconPos.reserve(snap.icons.size());
  for (size_t i = 0; i < snap.icons.size(); ++i) iconPos.emplace(snap.icons[i].self, int(i));
  for (size_t i = 0; i < snap.schemes.size(); ++i) schemePos.emplace(snap.schemes[i].self, int(i));
  auto pos = [&iconPos](const Icon* e) {
    if (!e) return -1;
    const auto it = iconPos.find(e);
    return it == iconPos.end() ? -1 : it->second;
  };

  QByteArray out;
  out.reserve(qsizetype(256 + 64 * snap.schemes.size() + 96 * snap.icons.size()));
  SheetBytes put(out);

  put.Text(kSignature);
  put.Text(snap.fileName);
  put.Char(']');
  put.Text(snap.changeNote);
  put.EndLine();
  put.Number(qint64(snap.schemes.size()));
  put.Char(' ');
  put.Number(qint64(snap.icons.size()));
  put.Char(' ');
  put.CommaList({snap.algNote, snap.mgmtNote, snap.codeNote, snap.footers, kFormatDate, snap.font});
  put.EndLine();
  for (const SheetSnapshot::SchemeRecord& s : snap.schemes) {
    char16_t flags[2];
    int n = 0;
    if (s.framed) flags[n++] = u'R';
    if (s.function) flags[n++] = u'F';
    put.Number(s.kind);
    put.Char(' ');
    put.Number(s.id);
    put.Char(' ');
    put.CommaList({s.algNote, s.mgmtNote, s.codeNote, QStringView(flags, n)});
    put.EndLine();
  }
  for (const SheetSnapshot::IconRecord& e : snap.icons) {
    const auto owner = schemePos.find(e.owner);
    for (qint64 v : {qint64(e.kind), qint64(e.id), qint64(e.x), qint64(e.y), qint64(e.dxLeft), qint64(e.dyTop),
                     qint64(e.dxRight), qint64(e.dyBottom), qint64(pos(e.right)), qint64(pos(e.down)),
                     qint64(pos(e.jump)), qint64(owner == schemePos.end() ? -1 : owner->second)}) {
      put.Number(v);
      put.Char(' ');
    }
    char16_t flags[4];
    int n = 0;
    if (e.head) flags[n++] = u'Z';
    if (e.loop) flags[n++] = u'C';
    if (e.swap) flags[n++] = u'D';
    if (e.marked) flags[n++] = u'M';
    put.CommaList({e.ident, e.text1, e.text2, e.algNote, e.mgmtNote, e.codeNote, e.assembly, QStringView(flags, n)});
    put.EndLine();
  }
  return out;
}

QByteArray EncodeSheet(const SheetDocument& doc) {
  const std::shared_ptr<const SheetSnapshot> snap = TakeSheetSnapshot(doc);
  return snap ? EncodeSheetSnapshot(*snap) : QByteArray();
}

FileResult SheetWriteResult(const QString& fileName, const WriteResult& r, bool existed) {
  FileResult out;
  if (r.ok()) return out;
  const QFileInfo target(fileName);
  const QString folder = target.absolutePath();
  QString& message = out.message;
  QString& cure = out.remedy;
  switch (r.error) {
    case WriteError::None:
      return out;
    case WriteError::FolderNotSynced:
      // The new content is in place; only its durability is in doubt.
      message = QStringLiteral("Файл записан: ") + fileName +
                QStringLiteral(", но его каталог не удалось сбросить на диск (") + r.detail +
                QStringLiteral("). При сбое питания запись может пропасть.");
      return out;
    case WriteError::Exists:
      message = QStringLiteral("Не записан файл: ") + fileName + QStringLiteral(" - файл с этим именем уже есть.");
      cure = QStringLiteral("удалите или переименуйте файл ") + fileName;
      break;
    case WriteError::NotRegularFile:
      message = QStringLiteral("Не записан файл: ") + fileName + QStringLiteral(" - ") + r.detail + QLatin1Char('.');
      cure = QStringLiteral("выберите для записи другое имя вместо ") + fileName;
      break;
    case WriteError::CannotCreate:
      if (target.isDir()) {
        message = QStringLiteral("Не записан файл: ") + fileName +
                  QStringLiteral(" - это каталог, а не файл. Укажите имя файла.");
        cure = QStringLiteral("уберите каталог ") + fileName;
      } else if (existed) {
        message = QStringLiteral("Файл: ") + fileName + QStringLiteral(" защищен от изменения.");
        cure = QStringLiteral("снимите защиту от изменения с файла ") + fileName;
      } else if (!QFileInfo(folder).isDir()) {
        message = QStringLiteral("Отсутствует каталог для записи Файла: ") + fileName;
        cure = QStringLiteral("создайте каталог ") + folder;
      } else if (!QFileInfo(folder).isWritable()) {
        message = QStringLiteral("Каталог ") + folder + QStringLiteral(" защищен от записи. Не записан файл: ") + fileName;
        cure = QStringLiteral("разрешите запись в каталог ") + folder;
      } else {
        message = QStringLiteral("Не создан файл: ") + fileName + QStringLiteral(" (") + r.detail + QStringLiteral(").");
        cure = QStringLiteral("устраните причину (") + r.detail + QStringLiteral(")");
      }
      break;
    case WriteError::WriteFailed:
      message = QStringLiteral("Не записан файл: ") + fileName +
                QStringLiteral(" - ошибка записи (нет места на диске или сбой устройства).");
      if (existed) message += QStringLiteral(" Прежнее содержимое файла сохранено.");
      cure = QStringLiteral("освободите место на диске");
      break;
  }
  out.ok = false;
  return out;
}

FileResult WriteSheet(const SheetDocument& doc, const QString& fileName) {
  if (!doc.CurrentSheet) return {false, {}, {}};
  const QByteArray out = EncodeSheet(doc);
  const bool existed = QFileInfo::exists(fileName);
  return SheetWriteResult(fileName, SafeWriteFile(fileName, out), existed);
}

// ----------------------------------------------------------------- reading --

void SplitFirstLine(QString line, QString* fileName, QString* changeNote) {
  const int open = int(line.indexOf(QLatin1Char('[')));
  line.remove(0, open + 1);
  const int close = int(line.indexOf(QLatin1Char(']')));
  if (fileName) *fileName = line.left(std::max(0, close));
  line.remove(0, close + 1);
  if (changeNote) *changeNote = line;
}

namespace {

SheetRead ReadFailed(Editor& ed, const QString& fileName, const QString& why = QString()) {
  // The old sheet is gone (the caller shows the start screen before the
  // message, not the chart that is no longer open).
  FreeSheet(ed);
  return {SheetRead::Unreadable, QStringLiteral("Не прочитан файл: ") + fileName +
                                     (why.isEmpty() ? QString() : QStringLiteral(" - ") + why + QLatin1Char('.'))};
}

}  // namespace

SheetRead DecodeSheet(Editor& ed, const QByteArray& data, const QString& fileName, QString* changeNote) {
  ed.edit.ShownAssemblyIcon = nullptr;
  LineReader lines(data);
  const qsizetype lineCount = LineReader::CountLines(data);
  QString first = FromCp1251(lines.Next());
  if (first.size() < kSignatureCompared || first.left(kSignatureCompared) != kSignature.left(kSignatureCompared)) {
    if (changeNote) *changeNote = first;
    return {SheetRead::NotSheet, fileName + QStringLiteral(" - файл не VELMOR")};
  }

  FreeSheet(ed);
  Sheet* sheet = CreateSheet(ed);
  SplitFirstLine(first, &sheet->FileName, &sheet->ChangeNote);
  if (changeNote) *changeNote = sheet->ChangeNote;

  QString why;
  if (!ReadBody(ed, lines, lineCount, &why)) return ReadFailed(ed, fileName, why);

  // Bounds and entry points as after an edit; a scheme without icons goes.
  // The icons of every scheme are gathered in one walk of the list, so the
  // work grows with the icons, not with schemes times icons.
  {
    const SheetDocument::SchemeIconsIndexHold index(ed.doc);
    std::vector<Scheme*> schemes;
    for (const auto& s : ed.doc.SchemeList) schemes.push_back(s.get());
    for (Scheme* s : schemes)
      if (UpdateSchemeBounds(ed, s)) MarkEntryPoints(ed.doc, s);
  }

  // What was read is the state an abandoned edit returns to.
  ed.history.CommittedSheet = data;
  ed.selection.SelKind = selSheet;
  return {};
}

SheetRead ReadSheet(Editor& ed, const QString& fileName, QString* changeNote) {
  ed.edit.ShownAssemblyIcon = nullptr;

  // Only a regular file of a sane size is read, whole, at once: a device or a
  // pipe could deliver without end.
  const QFileInfo info(fileName);
  if (!info.exists()) return ReadFailed(ed, fileName, QStringLiteral("файла нет"));
  if (info.isDir()) return ReadFailed(ed, fileName, QStringLiteral("это каталог, а не файл листа"));
  if (!info.isFile())
    return ReadFailed(ed, fileName, QStringLiteral("это не обычный файл (канал, устройство или сокет)"));
  if (info.size() > kMaxFileSize)
    return ReadFailed(ed, fileName,
                      QStringLiteral("файл больше %1 МБ, предела чтения листа").arg(kMaxFileSize / (1024 * 1024)));
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) return ReadFailed(ed, fileName, InOurWords(file.errorString()));
  const QByteArray data = file.readAll();  // a regular file of checked size
  const bool readOk = file.error() == QFileDevice::NoError && data.size() <= kMaxFileSize;
  file.close();
  if (!readOk) return ReadFailed(ed, fileName);
  return DecodeSheet(ed, data, fileName, changeNote);
}

}  // namespace vlm
