#include "app/StartOptions.h"

#include <QDir>
#include <QFileInfo>

namespace vlm {

StartOptions ParseStartOptions(const QStringList& args, const QString& programFile) {
  StartOptions o;
  o.programFile = programFile;
  o.programDir = QFileInfo(programFile).absolutePath();
  bool sheetSeen = false;
  for (int i = 1; i < args.size(); ++i) {
    const QString& a = args[i];
    if (a == QLatin1String("--home") && i + 1 < args.size()) {
      o.programDir = QDir(args[++i]).absolutePath();
    } else if (a.startsWith(QLatin1String("--home="))) {
      o.programDir = QDir(a.mid(7)).absolutePath();
    } else if (!sheetSeen) {
      o.sheetArg = a;
      sheetSeen = true;
    }
  }
  return o;
}

}  // namespace vlm
