// A few hundred damaged sheet files made from good ones by cutting, flipping,
// swapping and dropping bytes, with a fixed seed: each gives its message or a
// sound sheet, never a crash. A sheet that is read is written, read and
// written again, and the two writings must agree.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <random>

#include "StoreSupport.h"
#include "TestSupport.h"
#include "store/SheetFile.h"
#include "commands/Reports.h"

using namespace vlm;
using namespace vlm::test;

namespace {

QByteArray Mutate(QByteArray b, std::mt19937& rng) {
  auto pick = [&rng](int n) { return n <= 0 ? 0 : int(rng() % unsigned(n)); };
  static const char kNoise[] = "0123456789-, \"\r\n\x00\xff[]ZCDMRF";
  const int ops = 1 + pick(3);
  for (int k = 0; k < ops && !b.isEmpty(); ++k) {
    switch (pick(6)) {
      case 0:  // cut
        b.truncate(pick(int(b.size())));
        break;
      case 1:  // flip a byte to anything
        b[pick(int(b.size()))] = char(pick(256));
        break;
      case 2: {  // swap two bytes
        const int i = pick(int(b.size())), j = pick(int(b.size()));
        std::swap(b[i], b[j]);
        break;
      }
      case 3:  // drop a run
        b.remove(pick(int(b.size())), 1 + pick(12));
        break;
      case 4:  // a meaningful byte somewhere
        b[pick(int(b.size()))] = kNoise[pick(int(sizeof kNoise) - 1)];
        break;
      case 5: {  // a digit changed in place
        const int i = pick(int(b.size()));
        if (b[i] >= '0' && b[i] <= '9') b[i] = char('0' + pick(10));
        else b.insert(i, '9');
        break;
      }
    }
  }
  return b;
}

}  // namespace

TEST(SheetMutation, DamagedCopiesOfGoodFilesNeverCrash) {
  QTemporaryDir dir;
  const QByteArray bases[] = {FileBytes(Fixture("plan.vlm")), FileBytes(Fixture("allkinds.vlm"))};
  ASSERT_FALSE(bases[0].isEmpty());
  ASSERT_FALSE(bases[1].isEmpty());
  std::mt19937 rng(20090201);
  TestEditor t;
  const QString f = dir.filePath(QStringLiteral("m.vlm"));
  const QString w1 = dir.filePath(QStringLiteral("w1.vlm"));
  const QString w2 = dir.filePath(QStringLiteral("w2.vlm"));
  int read = 0, refused = 0;
  for (int i = 0; i < 400; ++i) {
    SCOPED_TRACE(i);
    const QByteArray bytes = Mutate(bases[i % 2], rng);
    ASSERT_TRUE(PutBytes(f, bytes));
    t.host.messages.clear();
    if (Report(*t, ReadSheet(*t, f))) {
      ++read;
      ASSERT_TRUE(t.host.messages.isEmpty());
      ASSERT_TRUE(t->doc.CurrentSheet);
      EXPECT_EQ(t->selection.SelKind, selSheet);
      for (const auto& p : t->doc.IconList) {
        for (int d = dLeft; d <= dDown; ++d) {
          if (const Icon* n = p->Link(d)) {
            ASSERT_EQ(n->Link(Opposite(d)), p.get());
            ASSERT_EQ(n->Owner, p->Owner);
          }
        }
        ASSERT_GE(t->doc.SchemeIndex(p->Owner), 0);
      }
      ASSERT_TRUE(Report(*t, WriteSheet(t->doc, w1)));
      ASSERT_TRUE(Report(*t, ReadSheet(*t, w1))) << t.host.messages.join(QLatin1Char('|')).toStdString();
      ASSERT_TRUE(Report(*t, WriteSheet(t->doc, w2)));
      ASSERT_EQ(FileBytes(w1), FileBytes(w2));
    } else {
      ++refused;
      ASSERT_EQ(t.host.messages.size(), 1);
      const QString m = t.host.messages[0];
      ASSERT_TRUE(m == QStringLiteral("Не прочитан файл: ") + f || m == f + QStringLiteral(" - файл не VELMOR"))
          << m.toStdString();
      if (m.startsWith(QStringLiteral("Не прочитан"))) {
        ASSERT_FALSE(t->doc.CurrentSheet);
        ASSERT_EQ(t->selection.SelKind, selNone);
      }
    }
  }
  // The run exercises both ways out.
  EXPECT_GT(read, 20);
  EXPECT_GT(refused, 100);
}
