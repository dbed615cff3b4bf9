// The script runner's own rules: how lines are read, how a caption finds its
// menu item, and what the host of a run prints and answers. What scripts do
// to sheets is tested by the folders under tests/edits.
#include <gtest/gtest.h>

#include <functional>

#include "TestSupport.h"
#include "commands/ScriptRunner.h"

using namespace vlm;

TEST(ScriptParse, GoodLines) {
  // Blank lines, comment lines, the byte order mark and CR LF endings produce no ScriptLine. As a
  // result, 13 source lines give 10 parsed lines.
  const QString script = QString::fromUtf8(
      "\xEF\xBB\xBF# comment\r\n"
      "\n"
      "   # indented comment\n"
      "click 10 -20 right shift ctrl  # a trailing comment\n"
      "select entry-below 7\n"
      "menu  Файл > Выход \n"
      "text a\\nb\\\\n#1\n"
      "text\n"
      "key Shift+Left\n"
      "key Ctrl+Shift+Z\n"
      "answer no\n"
      "file  out dir/x.vlm \n"
      "expect-message  Лист \n");
  std::vector<ScriptLine> lines;
  ScriptFailure f;
  // ASSERT stops the check on failure, so the indexing below never runs past a short vector.
  ASSERT_TRUE(ParseScript(script, &lines, &f)) << f.line << ": " << f.reason.toStdString();
  ASSERT_EQ(lines.size(), 10u);
  using K = ScriptLine::Kind;
  EXPECT_EQ(lines[0].number, 4);
  EXPECT_EQ(lines[0].kind, K::Click);
  EXPECT_EQ(lines[0].x, 10);
  EXPECT_EQ(lines[0].y, -20);
  // The "right" option gives button 1, and "shift" and "ctrl" may follow it in one line.
  EXPECT_EQ(lines[0].button, 1);
  EXPECT_TRUE(lines[0].shift && lines[0].ctrl);
  EXPECT_EQ(lines[1].what, QStringLiteral("entry-below"));
  EXPECT_EQ(lines[1].id, 7u);
  EXPECT_EQ(lines[2].kind, K::Menu);
  // Only the single space after the command word is removed; the rest of the spacing, trailing
  // space included, stays in arg.
  EXPECT_EQ(lines[2].arg, QStringLiteral(" Файл > Выход "));  // matched loosely later
  // In the script "\n" becomes a newline and "\\" a single backslash, so "\\n" ends as a backslash
  // followed by n.
  EXPECT_EQ(lines[3].arg, QStringLiteral("a\nb\\n#1"));        // "#" belongs to the text
  EXPECT_EQ(lines[4].kind, K::Text);
  // A bare "text" is accepted with an empty argument, unlike "file" and "expect-message", which
  // fail without one.
  EXPECT_TRUE(lines[4].arg.isEmpty());
  EXPECT_EQ(lines[5].what, QStringLiteral("Shift+Left"));
  EXPECT_EQ(lines[7].kind, K::Answer);
  EXPECT_FALSE(lines[7].yes);
  // Here the argument is trimmed at both ends, but the inner space is kept.
  EXPECT_EQ(lines[8].arg, QStringLiteral("out dir/x.vlm"));
  EXPECT_EQ(lines[9].arg, QStringLiteral("Лист"));
}

TEST(ScriptParse, BadLinesNameTheirNumberAndWhy) {
  const struct {
    const char* line;
    const char* why;  // a part of the reason
  } cases[] = {
      {"jump 1 2", "unknown command \"jump\""},
      {"Click 1 2", "unknown command"},
      {"click 1", "coordinates"},
      {"click a b", "coordinates"},
      {"click 1 2 double", "unknown click option"},
      {"select", "select needs"},
      {"select icon", "identifier number"},
      {"select icon 0", "identifier number"},
      {"select icon x", "identifier number"},
      {"select sheet 3", "no ID"},
      {"select node 3", "select needs"},
      {"menu   ", "caption"},
      {"key Space", "key needs"},
      {"key Ctrl+Q", "key needs"},
      {"key Left Right", "key needs"},
      {"answer maybe", "yes or no"},
      {"file", "path"},
      {"expect-message", "text"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    std::vector<ScriptLine> lines;
    ScriptFailure f;
    // Each bad line follows a comment and a good menu line, so a reported line of 3 shows that
    // numbering counts comment lines. It also shows that f.source holds the bad line's raw text.
    EXPECT_FALSE(ParseScript(QStringLiteral("# first\nmenu Изменение\n") + QString::fromUtf8(c.line), &lines, &f));
    EXPECT_EQ(f.line, 3);
    EXPECT_EQ(f.source, QString::fromUtf8(c.line));
    EXPECT_TRUE(f.reason.contains(QString::fromUtf8(c.why))) << f.reason.toStdString();
  }
}

TEST(ScriptMenu, CaptionsFindTheirItems) {
  // FindMenuItemByCaption takes the caption path, a test of which items are shown now, and the
  // caption each item shows now. It returns MenuItem::None and fills why when it refuses.
  auto noneShown = [](MenuItem) { return false; };
  auto allShown = [](MenuItem) { return true; };
  auto gnome = [&](MenuItem m) { return m != MenuItem::InsertComment; };
  // An empty current caption for every item leaves only the built-in table to match against.
  auto tableCaptions = [](MenuItem) { return QString(); };
  auto bufferCaption = [](MenuItem m) {
    return m == MenuItem::BufferToTextWindow ? QStringLiteral("Буфер-текст в окно") : QString();
  };
  const struct {
    const char* path;
    std::function<bool(MenuItem)> shown;
    std::function<QString(MenuItem)> caption;
    MenuItem want;  // None: refused
    const char* why;
  } cases[] = {
      {"Новый лист ... (.vlm)", noneShown, tableCaptions, MenuItem::NewSheet, ""},
      {"  Новый   лист ... (.vlm) ", noneShown, tableCaptions, MenuItem::NewSheet, ""},
      {"Новый лист", noneShown, tableCaptions, MenuItem::None, "no menu item has the caption"},
      {"Текст: с рамкой  вокруг <--> без", noneShown, tableCaptions, MenuItem::ToggleTextFrame, ""},
      {"Текст: с рамкой вокруг <--> без", noneShown, tableCaptions, MenuItem::ToggleTextFrame, ""},
      {">>", noneShown, tableCaptions, MenuItem::LaterCopy, ""},
      {"<[]<", noneShown, tableCaptions, MenuItem::ShiftIconLeft, ""},
      {"Файл > Выход", noneShown, tableCaptions, MenuItem::Exit, ""},
      {"Правка > Выход", noneShown, tableCaptions, MenuItem::None, "no menu item"},
      {"Файл", noneShown, tableCaptions, MenuItem::FileMenu, ""},
      {"Точка ввода: вставить > Действие", noneShown, tableCaptions, MenuItem::InsertAction, ""},
      // The caption as the menu shows it now, and as the table holds it.
      {"Буфер-текст в окно", noneShown, bufferCaption, MenuItem::BufferToTextWindow, ""},
      {"Буфер в окно текста", noneShown, bufferCaption, MenuItem::BufferToTextWindow, ""},
      // "Комментарий" stands twice: what is shown decides, else the path is asked for.
      {"Комментарий", gnome, tableCaptions, MenuItem::InsertGnomeComment, ""},
      {"Точка ввода: вставить > Комментарий", gnome, tableCaptions, MenuItem::InsertGnomeComment, ""},
      {"Комментарий", allShown, tableCaptions, MenuItem::None, "more than one place"},
      {"Комментарий", noneShown, tableCaptions, MenuItem::InsertComment, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    QString why;
    EXPECT_EQ(FindMenuItemByCaption(QString::fromUtf8(c.path), c.shown, c.caption, &why), c.want);
    if (c.want == MenuItem::None) {
      // why is checked only for refused paths, and then it must contain the expected part of the
      // reason.
      EXPECT_TRUE(why.contains(QString::fromUtf8(c.why))) << why.toStdString();
    }
  }
}

TEST(ScriptHostTest, PrintsWhatAPersonSeesAndTakesQueuedReplies) {
  QStringList printed;
  // Every line the host would show a person goes to this callback, so printed records the run in
  // order.
  ScriptHost host([&](const QString& line) { printed << line; });
  // Outer spaces are trimmed and CR LF is printed as the two characters backslash and n.
  host.ShowMessage(QStringLiteral(" Нет\r\nфайла "));
  host.SetStatus(1, QStringLiteral(" Лист"));
  // Setting an empty status prints nothing but still clears panel 1, as Status(1) shows at the
  // end.
  host.SetStatus(1, QString());  // a cleared panel prints nothing
  // The second argument is what UnusedReplies reports for a reply never taken. Here 4 and 7 are
  // both taken, so neither shows up.
  host.QueueAnswer(true, 4);
  EXPECT_TRUE(host.Ask(QStringLiteral("Удалить?")));
  EXPECT_FALSE(host.Ask(QStringLiteral("Ещё?")));  // nothing queued: No
  host.QueueFile(QStringLiteral("/x/a.vlm"), 7);
  EXPECT_EQ(host.OpenFileDialog(QStringLiteral("Открыть"), {}, {}), QStringLiteral("/x/a.vlm"));
  // A dialog with no queued file prints "(cancelled)" and returns an empty path.
  EXPECT_TRUE(host.SaveFileDialog(QStringLiteral("Сохранить"), {}, {}).isEmpty());  // cancelled
  // An argument with a space or quote is wrapped in double quotes, and each quote inside it is
  // written three times. Thus a "b".c becomes "a """b""".c", while Sborka.txt is printed bare.
  host.StartProgram(QStringLiteral("gedit"), {QStringLiteral("Sborka.txt"), QStringLiteral("a \"b\".c")}, {});
  EXPECT_EQ(printed, QStringList({QStringLiteral("message: Нет\\nфайла"), QStringLiteral("status: Лист"),
                                  QStringLiteral("question: Удалить?"), QStringLiteral("answer: yes"),
                                  QStringLiteral("question: Ещё?"), QStringLiteral("answer: no"),
                                  QStringLiteral("dialog: Открыть"), QStringLiteral("file: /x/a.vlm"),
                                  QStringLiteral("dialog: Сохранить"), QStringLiteral("file: (cancelled)"),
                                  QStringLiteral("command: gedit Sborka.txt \"a \"\"\"b\"\"\".c\"")}));
  // Questions count as messages, so LastMessage returns the last question asked.
  EXPECT_EQ(host.LastMessage(), QStringLiteral("Ещё?"));
  EXPECT_TRUE(host.Status(1).isEmpty());
  host.QueueAnswer(false, 9);
  host.QueueFile(QStringLiteral("b"), 3);
  // The two replies left in the queue are reported by their numbers.
  EXPECT_EQ(host.UnusedReplies(), std::vector<int>({3, 9}));
}
