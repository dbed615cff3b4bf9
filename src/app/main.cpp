/*
 * Entry point: the headless command line is tried first, and only when it declines are the
 * application and the main window built from the parsed start options.
 */
#include <QApplication>
#include <QDir>

#include "app/MainWindow.h"
#include "app/StartOptions.h"
#include "cli/Cli.h"
#include "version/Version.h"

int main(int argc, char** argv) {
  // The headless commands (--export-png, --tidy, --info, --help, --version)
  // run without a window.
  bool handled = false;
  const int status = vlm::RunCli(argc, argv, &handled);
  if (handled) return status;

  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("VELMOR"));
  QApplication::setApplicationVersion(vlm::ProgramVersion());
  const vlm::StartOptions options =
      vlm::ParseStartOptions(QCoreApplication::arguments(), QCoreApplication::applicationFilePath());
  // mkpath makes the folder and any missing parents; an existing folder is left as it is.
  QDir().mkpath(options.programDir);
  vlm::MainWindow window(options);
  window.show();
  return app.exec();
}
