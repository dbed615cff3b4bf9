// The editor at home on a desktop: a sheet dropped on the window opens, the
// recent sheets in "Файл" across restarts, printing to a PDF file, the
// installed desktop entry and sheet type, and the command line's vector copies
// and --scale.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QTimer>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QMimeDatabase>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

#include <QAbstractButton>
#include <QRegularExpression>
#include <QTextBrowser>

#include "app/HelpWindow.h"
#include <sys/stat.h>

#include "app/FieldView.h"
#include "app/MainWindow.h"
#include "app/PrintSheet.h"
#include "app/StartOptions.h"

using namespace vlm;

namespace {

QString Fixture(const char* name) { return QStringLiteral(VELMOR_FIXTURES "/") + QString::fromLatin1(name); }

// Runs a program; its exit code (-1 when it did not finish), output in *out.
int Run(const QString& program, const QStringList& args, QByteArray* out = nullptr, const QStringList& env = {}) {
  QProcess p;
  QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
  for (const QString& kv : env) e.insert(kv.section(u'=', 0, 0), kv.section(u'=', 1));
  p.setProcessEnvironment(e);
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start(program, args);
  if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit) return -1;
  if (out) *out = p.readAll();
  return p.exitCode();
}

QString Tool(const char* name) { return QStandardPaths::findExecutable(QString::fromLatin1(name)); }

}  // namespace

class DesktopTest : public QObject {
  Q_OBJECT
  QTemporaryDir home_;
  QTemporaryDir mimeData_;
  bool mimeReady_ = false;
  std::unique_ptr<MainWindow> w_;

  void Start() {
    w_.reset();
    StartOptions o;
    o.programDir = home_.path();
    o.programFile = home_.filePath(QStringLiteral("velmor"));
    w_ = std::make_unique<MainWindow>(o);
    w_->show();
    QVERIFY(QTest::qWaitForWindowExposed(w_.get()));
  }
  Editor& ed() { return w_->editor(); }
  QString Sheet(const QString& name) {
    const QString path = home_.filePath(name);
    QFile::remove(path);
    QFile::copy(Fixture("allkinds.vlm"), path);
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return path;
  }
  // Drops files on the window as a file manager does.
  bool Drop(const QStringList& paths) {
    QMimeData data;
    QList<QUrl> urls;
    for (const QString& p : paths) urls << QUrl::fromLocalFile(p);
    data.setUrls(urls);
    QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w_.get(), &enter);
    if (!enter.isAccepted()) return false;
    QDropEvent drop(QPointF(50, 50), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w_.get(), &drop);
    QCoreApplication::processEvents();
    return true;
  }

 private slots:
  // Qt's MIME database reads its folders at its first use: the sheet type's
  // package goes into a data folder of its own before anything else runs.
  void initTestCase() {
    const QString update = Tool("update-mime-database");
    if (update.isEmpty()) return;
    QDir().mkpath(mimeData_.filePath(QStringLiteral("mime/packages")));
    QFile::copy(QStringLiteral(VELMOR_DATA "/velmor-mime.xml"), mimeData_.filePath(QStringLiteral("mime/packages/velmor.xml")));
    mimeReady_ = Run(update, {mimeData_.filePath(QStringLiteral("mime"))}) == 0;
    qputenv("XDG_DATA_DIRS", (mimeData_.path() + QStringLiteral(":/usr/local/share:/usr/share")).toLocal8Bit());
  }

  void droppedSheetOpens() {
    Start();
    const QString a = Sheet(QStringLiteral("dropped.vlm"));
    // Other files are not taken.
    QVERIFY(!Drop({home_.filePath(QStringLiteral("notes.txt"))}));
    QVERIFY(!ed().doc.CurrentSheet);
    QVERIFY(Drop({home_.filePath(QStringLiteral("notes.txt")), a}));
    QTRY_VERIFY(ed().doc.CurrentSheet != nullptr);
    QCOMPARE(ed().doc.CurrentSheet->FileName, a);
    QCOMPARE(w_->StatusPanel(1)->text(), QStringLiteral(" Лист из файла"));
    // The list of recent sheets is written once the sheet is in sight.
    QTRY_COMPARE(ed().settings.RecentSheets.value(0), a);
    w_.reset();
  }

  // The opened sheet is painted first; the list of recent sheets is written
  // after its picture is on the screen.
  void recentSheetWrittenAfterThePicture() {
    Start();
    const QString a = Sheet(QStringLiteral("pictured.vlm"));
    bool listedAtFirstPaint = true;
    int paints = 0;
    QObject guard;
    connect(w_->Field(), &FieldView::painted, &guard, [&] {
      if (paints++ == 0) listedAtFirstPaint = ed().settings.RecentSheets.value(0) == a;
    });
    QVERIFY(w_->OpenDroppedSheet(a));
    QCOMPARE(ed().doc.CurrentSheet->FileName, a);
    QVERIFY(ed().settings.RecentSheets.value(0) != a);
    QTRY_COMPARE(ed().settings.RecentSheets.value(0), a);
    QVERIFY(paints > 0);
    QVERIFY(!listedAtFirstPaint);
    // Written to the settings file, as before.
    QFile ini(home_.filePath(QStringLiteral("Velmor.ini")));
    QVERIFY(ini.open(QIODevice::ReadOnly));
    QVERIFY(QString::fromLatin1(ini.readAll()).contains(QStringLiteral("pictured.vlm")));
    w_.reset();
  }

  void recentSheetsAcrossRestarts() {
    QFile::remove(home_.filePath(QStringLiteral("Velmor.ini")));
    Start();
    const QString a = Sheet(QStringLiteral("first.vlm")), b = Sheet(QStringLiteral("second.vlm"));
    QVERIFY(Drop({a}));
    QTRY_COMPARE(ed().settings.RecentSheets.value(0), a);
    QVERIFY(Drop({b}));
    QTRY_COMPARE(ed().settings.RecentSheets.value(0), b);
    w_->close();
    QFile::remove(a);
    Start();
    QMenu* file = w_->Menu(MenuItem::FileMenu);
    emit file->aboutToShow();
    QAction* first = w_->Action(MenuItem::RecentSheet1);
    QAction* second = w_->Action(MenuItem::RecentSheet2);
    QVERIFY(first->isVisible() && second->isVisible());
    QVERIFY(!w_->Action(MenuItem::RecentSheet3)->isVisible());
    QVERIFY(first->text().startsWith(QStringLiteral("1  second.vlm")));
    QVERIFY(second->text().startsWith(QStringLiteral("2  first.vlm")));
    // The one whose file is gone is grey but can be chosen.
    QVERIFY(!first->property("dimmed").toBool());
    QVERIFY(second->property("dimmed").toBool());
    QVERIFY(second->isEnabled());
    // Choosing it says so (a message box) and takes it out of the list.
    QStringList boxes;
    QTimer answer;
    answer.setInterval(20);
    connect(&answer, &QTimer::timeout, this, [&boxes] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        boxes << box->text();
        box->done(QMessageBox::Ok);
      }
    });
    answer.start();
    second->trigger();
    answer.stop();
    QCOMPARE(boxes, QStringList({QStringLiteral("Файла ") + a + QStringLiteral(" нет")}));
    QCOMPARE(ed().settings.RecentSheets, QStringList({b}));
    first->trigger();
    QVERIFY(ed().doc.CurrentSheet);
    QCOMPARE(ed().doc.CurrentSheet->FileName, b);
    w_.reset();
  }

  void printsToAPdfFile() {
    const QString pdftotext = Tool("pdftotext");
    if (pdftotext.isEmpty()) QFAIL("pdftotext (poppler-utils) is needed");
    Start();
    QVERIFY(Drop({Sheet(QStringLiteral("print.vlm"))}));
    QTRY_VERIFY(ed().doc.CurrentSheet != nullptr);
    QVERIFY(w_->Action(MenuItem::Print)->isEnabled());
    for (const bool fit : {false, true}) {
      QPrinter printer(QPrinter::HighResolution);
      printer.setOutputFormat(QPrinter::PdfFormat);
      const QString out = home_.filePath(fit ? QStringLiteral("fit.pdf") : QStringLiteral("actual.pdf"));
      printer.setOutputFileName(out);
      printer.setPageSize(QPageSize(QPageSize::A5));
      const int pages = PrintSheetOn(ed(), printer, fit);
      QCOMPARE(pages > 1, !fit);
      QByteArray text;
      QCOMPARE(Run(pdftotext, {out, QStringLiteral("-")}, &text), 0);
      QVERIFY2(QString::fromUtf8(text).contains(QStringLiteral("Верх")), text.constData());
      QVERIFY2(QString::fromUtf8(text).contains(QStringLiteral("ЛИСТ-СХЕМ-07")), text.constData());
    }
    // Printed to a file that is a pipe: refused, the pipe left as it is
    // (the printer itself would have waited for a reader forever).
    {
      const QString pipe = home_.filePath(QStringLiteral("pipe.pdf"));
      QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
      QPrinter printer(QPrinter::HighResolution);
      printer.setOutputFormat(QPrinter::PdfFormat);
      printer.setOutputFileName(pipe);
      QString why;
      QCOMPARE(PrintSheetOn(ed(), printer, true, &why), 0);
      QVERIFY2(why.contains(QStringLiteral("не обычный файл")), qPrintable(why));
      QVERIFY(QFileInfo(pipe).exists() && !QFileInfo(pipe).isFile());
      QFile::remove(pipe);
    }
    // The dialog before printing offers both sizes and the preview.
    {
      PrintOptionsDialog options(w_.get());
      QVERIFY(!options.FitToPage());
      options.SetFitToPage(true);
      QVERIFY(options.FitToPage());
      QVERIFY(options.findChild<QWidget*>(QStringLiteral("PreviewButton")));
    }
    w_.reset();
  }

  void desktopEntryAndSheetType() {
    const QString validate = Tool("desktop-file-validate");
    if (validate.isEmpty()) QFAIL("desktop-file-validate (desktop-file-utils) is needed");
    QByteArray out;
    QCOMPARE(Run(validate, {QStringLiteral(VELMOR_DESKTOP_FILE)}, &out), 0);
    QVERIFY2(out.trimmed().isEmpty(), out.constData());

    // The type is known by the extension and, under any name, by the first
    // line (the database was built from the package file in initTestCase).
    QVERIFY(mimeReady_);
    QTemporaryDir dir;
    QVERIFY(QFile::copy(Fixture("plan.vlm"), dir.filePath(QStringLiteral("plan.vlm"))));
    QVERIFY(QFile::copy(Fixture("plan.vlm"), dir.filePath(QStringLiteral("renamed.txt"))));
    QFile other(dir.filePath(QStringLiteral("other.txt")));
    QVERIFY(other.open(QIODevice::WriteOnly));
    other.write("VELMOR was here\r\n");
    other.close();
    QMimeDatabase db;
    QCOMPARE(db.mimeTypeForFile(dir.filePath(QStringLiteral("plan.vlm"))).name(), QStringLiteral("application/x-velmor-sheet"));
    QCOMPARE(db.mimeTypeForFile(dir.filePath(QStringLiteral("renamed.txt")), QMimeDatabase::MatchContent).name(),
             QStringLiteral("application/x-velmor-sheet"));
    QCOMPARE(db.mimeTypeForFile(dir.filePath(QStringLiteral("other.txt")), QMimeDatabase::MatchContent).name(),
             QStringLiteral("text/plain"));
    // An empty file named as a sheet is a sheet by its name.
    QFile empty(dir.filePath(QStringLiteral("empty.vlm")));
    QVERIFY(empty.open(QIODevice::WriteOnly));
    empty.close();
    QCOMPARE(db.mimeTypeForFile(empty.fileName()).name(), QStringLiteral("application/x-velmor-sheet"));
  }

  void installsForTheUser() {
    QTemporaryDir prefix;
    QByteArray out;
    QCOMPARE(Run(QStringLiteral("cmake"), {QStringLiteral("--install"), QStringLiteral(VELMOR_BUILD_DIR),
                                            QStringLiteral("--prefix"), prefix.path()},
                 &out),
             0);
    for (const char* f : {"bin/velmor", "lib/velmor/velmor", "lib/velmor/manual/index.html",
                          "lib/velmor/manual/primitive.png", "share/applications/velmor.desktop",
                          "share/icons/hicolor/scalable/apps/velmor.svg", "share/mime/packages/velmor.xml",
                          "share/man/man1/velmor.1.gz", "share/doc/velmor/copyright", "share/doc/velmor/changelog.gz"})
      QVERIFY2(QFileInfo::exists(prefix.filePath(QString::fromLatin1(f))), f);
    QCOMPARE(QFileInfo(prefix.filePath(QStringLiteral("bin/velmor"))).canonicalFilePath(),
             QFileInfo(prefix.filePath(QStringLiteral("lib/velmor/velmor"))).canonicalFilePath());
    // The installed program runs.
    QCOMPARE(Run(prefix.filePath(QStringLiteral("bin/velmor")), {QStringLiteral("--version")}, &out), 0);
  }

  void commandLineCopies() {
    QTemporaryDir dir;
    const QString sheet = dir.filePath(QStringLiteral("plan.vlm"));
    QVERIFY(QFile::copy(Fixture("allkinds.vlm"), sheet));
    QByteArray out;
    QCOMPARE(Run(QStringLiteral(VELMOR_BINARY), {QStringLiteral("--export-svg"), sheet}, &out), 0);
    QCOMPARE(out.trimmed(), dir.filePath(QStringLiteral("plan.svg")).toUtf8());
    QCOMPARE(Run(QStringLiteral(VELMOR_BINARY), {QStringLiteral("--export-pdf"), sheet, QStringLiteral("-o"),
                                                 dir.filePath(QStringLiteral("x.pdf")), QStringLiteral("--style"),
                                                 QStringLiteral("plakat")},
                 &out),
             0);
    QVERIFY(QFileInfo::exists(dir.filePath(QStringLiteral("x.pdf"))));
    // --scale 2 doubles the image.
    QCOMPARE(Run(QStringLiteral(VELMOR_BINARY), {QStringLiteral("--export-png"), sheet}, &out), 0);
    QCOMPARE(Run(QStringLiteral(VELMOR_BINARY), {QStringLiteral("--export-png"), sheet, QStringLiteral("--scale"),
                                                 QStringLiteral("2"), QStringLiteral("-o"), dir.filePath(QStringLiteral("big.png"))},
                 &out),
             0);
    const QImage one(dir.filePath(QStringLiteral("plan.png"))), two(dir.filePath(QStringLiteral("big.png")));
    QVERIFY(!one.isNull());
    QCOMPARE(two.size(), one.size() * 2);
    // Wrong uses.
    for (const QStringList& bad : {QStringList{QStringLiteral("--export-png"), sheet, QStringLiteral("--scale"), QStringLiteral("5")},
                                   QStringList{QStringLiteral("--export-svg"), sheet, QStringLiteral("--scale"), QStringLiteral("x")},
                                   QStringList{QStringLiteral("--info"), sheet, QStringLiteral("--scale"), QStringLiteral("2")},
                                   QStringList{QStringLiteral("--export-svg"), sheet, QStringLiteral("--export-pdf"), sheet}})
      QCOMPARE(Run(QStringLiteral(VELMOR_BINARY), bad, &out), 2);
  }

  // Qt's own buttons and dialogs speak Russian in the window, whatever the locale.
  void standardDialogsSpeakRussian() {
    Start();
    QMessageBox box(QMessageBox::Question, QStringLiteral("VELMOR"), QStringLiteral("?"),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    auto plain = [](QAbstractButton* b) { return b->text().remove(QLatin1Char('&')); };
    QCOMPARE(plain(box.button(QMessageBox::Yes)), QStringLiteral("Да"));
    QCOMPARE(plain(box.button(QMessageBox::No)), QStringLiteral("Нет"));
    QCOMPARE(plain(box.button(QMessageBox::Cancel)), QStringLiteral("Отмена"));
    // The file dialog's type of a folder, which the catalogue of this Qt lacks.
    QCOMPARE(QCoreApplication::translate("QAbstractFileIconProvider", "Folder", "All other platforms"), QStringLiteral("Папка"));
  }

  // "Справка" and F1 open the manual beside the program in the help window,
  // its pictures in place.
  void helpOpensTheManual() {
    Start();
    ed().places.ManualDir = QStringLiteral(VELMOR_BUILD_DIR "/manual");
    QVERIFY(w_->Action(MenuItem::Help)->shortcuts().contains(QKeySequence(Qt::Key_F1)));
    w_->Action(MenuItem::Help)->trigger();
    HelpWindow* help = w_->Help();
    QVERIFY(help && help->isVisible());
    QTextBrowser* b = help->Browser();
    QVERIFY(b->toPlainText().contains(QStringLiteral("руководство пользователя")));
    QVERIFY(b->toPlainText().contains(QStringLiteral("Лианы")));
    const QUrl picture = b->source().resolved(QUrl(QStringLiteral("primitive.png")));
    const QVariant image = b->document()->resource(QTextDocument::ImageResource, picture);
    QVERIFY(image.isValid() && !image.value<QImage>().isNull());
    help->close();
    // A second call shows the same window again.
    w_->Action(MenuItem::Help)->trigger();
    QCOMPARE(w_->Help(), help);
    QVERIFY(help->isVisible());
  }

  // The manual's pictures are drawn by the program from the scripts beside
  // the page: the script makes every picture the page shows, and the build's
  // copy is what the script makes now.
  void manualPicturesComeFromScripts() {
    QTemporaryDir out;
    QByteArray log;
    QCOMPARE(Run(QStringLiteral(VELMOR_DATA "/../scripts/manual-pictures"), {QStringLiteral(VELMOR_BINARY), out.path()}, &log), 0);
    QFile page(QStringLiteral(VELMOR_DATA "/manual/index.html"));
    QVERIFY(page.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(page.readAll());
    QStringList shown;
    static const QRegularExpression img(QStringLiteral("<img src=\"([^\"]+)\""));
    for (auto m = img.globalMatch(html); m.hasNext();) shown << m.next().captured(1);
    QVERIFY(shown.size() >= 5);
    QStringList scripts = QDir(QStringLiteral(VELMOR_DATA "/manual/pictures")).entryList({QStringLiteral("*.txt")});
    for (QString& s : scripts) s.replace(QStringLiteral(".txt"), QStringLiteral(".png"));
    shown.sort();
    shown.removeDuplicates();
    scripts.sort();
    QCOMPARE(shown, scripts);
    for (const QString& name : shown) {
      const QImage made(out.filePath(name));
      QVERIFY2(!made.isNull() && made.width() >= 20 * 21, qPrintable(name));
      const QImage built(QStringLiteral(VELMOR_BUILD_DIR "/manual/") + name);
      QVERIFY2(built == made, qPrintable(name));
    }
    QVERIFY(QFileInfo::exists(out.filePath(QStringLiteral("index.html"))));
  }
};

QTEST_MAIN(DesktopTest)
#include "tst_desktop.moc"
