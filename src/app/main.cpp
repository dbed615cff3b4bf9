#include <QApplication>

#include "cli/Cli.h"

int main(int argc, char** argv) {
  // The headless commands (--export-png, --tidy, --info, --help, --version)
  // run without a window.
  bool handled = false;
  const int status = vlm::RunCli(argc, argv, &handled);
  if (handled) return status;
  QApplication app(argc, argv);
  return 0;
}
