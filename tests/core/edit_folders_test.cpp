// Every folder under tests/edits is one edit: before.vlm, script.txt, and the
// result the script must give: after.vlm (byte for byte) and/or messages.txt
// (the printed lines of the run; a failing line adds "error: ..." and then
// nothing may be written). Further files of the folder are copied beside the
// sheet, so that `file` lines can name them.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "commands/ScriptRunner.h"
#include "model/TextMeasurer.h"
#include "store/Cp1251.h"

using namespace vlm;

namespace {

QString EditsDir() { return QStringLiteral(VELMOR_EDITS); }

std::vector<std::string> EditFolders() {
  std::vector<std::string> names;
  for (const QString& n : QDir(EditsDir()).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
    names.push_back(n.toStdString());
  return names;
}

bool ReadAll(const QString& path, QByteArray* out) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return false;
  *out = f.readAll();
  return true;
}

// The lines of a text, without CR and trailing empty lines.
QStringList Lines(const QString& text) {
  QStringList lines = QString(text).remove(QLatin1Char('\r')).split(QLatin1Char('\n'));
  while (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  return lines;
}

// The first line where the two differ, for the failure message.
std::string FirstDifference(const QStringList& want, const QStringList& got) {
  for (int i = 0; i < std::max(want.size(), got.size()); ++i) {
    const QString w = i < want.size() ? want[i] : QStringLiteral("(nothing)");
    const QString g = i < got.size() ? got[i] : QStringLiteral("(nothing)");
    if (w != g)
      return QStringLiteral("line %1:\n  expected: %2\n  got:      %3").arg(i + 1).arg(w, g).toStdString();
  }
  return {};
}

// The run opens before.vlm in a private folder, and the sheet's file is the
// file opened: the name in the first line is compared without its folder.
QByteArray WithoutSheetFolder(QByteArray sheet) {
  const qsizetype open = sheet.indexOf('['), close = sheet.indexOf(']');
  const qsizetype end = sheet.indexOf('\n');
  if (open < 0 || close < open || (end >= 0 && close > end)) return sheet;
  const qsizetype slash = sheet.lastIndexOf('/', close);
  if (slash > open) sheet.remove(open + 1, slash - open);
  return sheet;
}

class EditFolder : public ::testing::TestWithParam<std::string> {};

TEST_P(EditFolder, GivesItsResult) {
  const QDir folder(EditsDir() + QLatin1Char('/') + QString::fromStdString(GetParam()));
  QByteArray script, wantSheet, wantMessages;
  ASSERT_TRUE(ReadAll(folder.filePath(QStringLiteral("script.txt")), &script)) << "script.txt missing";
  const bool hasSheet = ReadAll(folder.filePath(QStringLiteral("after.vlm")), &wantSheet);
  const bool hasMessages = ReadAll(folder.filePath(QStringLiteral("messages.txt")), &wantMessages);
  ASSERT_TRUE(hasSheet || hasMessages) << "the folder needs after.vlm or messages.txt";
  ASSERT_TRUE(folder.exists(QStringLiteral("before.vlm"))) << "before.vlm missing";

  QTemporaryDir work;
  ASSERT_TRUE(work.isValid());
  const QDir w(work.path());
  static const QStringList kOwn = {QStringLiteral("script.txt"), QStringLiteral("after.vlm"),
                                   QStringLiteral("messages.txt")};
  for (const QString& name : folder.entryList(QDir::Files)) {
    if (!kOwn.contains(name)) {
      ASSERT_TRUE(QFile::copy(folder.filePath(name), w.filePath(name))) << name.toStdString();
    }
  }

  ScriptRun run;
  run.script = QString::fromUtf8(script);
  run.sheet = w.filePath(QStringLiteral("before.vlm"));
  run.output = w.filePath(QStringLiteral("result.vlm"));
  run.home = work.path();  // the folder's own Velmor.ini, when it has one
  run.baseDir = work.path();
  QStringList transcript;
  QtTextMeasurer measurer;
  const int rc = RunScriptOnSheet(
      run, measurer, [&](const QString& line) { transcript << line; },
      [&](const QString& why) { transcript << QStringLiteral("error: ") + why; });
  // Paths inside the private folder read as paths beside the sheet.
  for (QString& line : transcript) line.replace(work.path() + QLatin1Char('/'), QString());

  const QString all = transcript.join(QLatin1Char('\n'));
  if (hasMessages) {
    const QStringList want = Lines(QString::fromUtf8(wantMessages));
    EXPECT_TRUE(want == transcript) << "the printed lines differ from messages.txt: "
                                    << FirstDifference(want, transcript) << "\nthe run printed:\n"
                                    << all.toStdString();
  }
  QByteArray got;
  const bool written = ReadAll(run.output, &got);
  if (hasSheet) {
    ASSERT_EQ(rc, 0) << all.toStdString();
    ASSERT_TRUE(written);
    got = WithoutSheetFolder(got);
    wantSheet = WithoutSheetFolder(wantSheet);
    EXPECT_TRUE(got == wantSheet) << "the sheet differs from after.vlm: "
                                  << FirstDifference(Lines(FromCp1251(wantSheet)), Lines(FromCp1251(got)));
  } else if (rc != 0) {
    EXPECT_FALSE(written) << "a failed run wrote the sheet";
  }
}

INSTANTIATE_TEST_SUITE_P(Edits, EditFolder, ::testing::ValuesIn(EditFolders()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           std::string name;
                           for (char c : info.param) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                           return name;
                         });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(EditFolder);

}  // namespace
