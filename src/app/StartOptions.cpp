/*
 * Turns the process arguments into the start options and resolves a sheet named on the command
 * line to a file path; StartSheetPath takes the sheetArg and programDir that ParseStartOptions
 * produced.
 */
#include "app/StartOptions.h"

#include <QDir>
#include <QFileInfo>

#include "store/Settings.h"

namespace vlm {

StartOptions ParseStartOptions(const QStringList& args, const QString& programFile) {
  StartOptions o;
  o.programFile = programFile;
  o.programDir = QFileInfo(programFile).absolutePath();
  bool sheetSeen = false;
  bool homeGiven = false;
  // Index 0, the program name, is skipped, and only the first non-option argument is kept. A
  // trailing "--home" with no value after it falls through and can itself become the sheet
  // argument.
  for (int i = 1; i < args.size(); ++i) {
    const QString& a = args[i];
    if (a == QLatin1String("--home") && i + 1 < args.size()) {
      o.programDir = QDir(args[++i]).absolutePath();
      homeGiven = true;
    } else if (a.startsWith(QLatin1String("--home="))) {
      // mid(7) drops the seven characters of "--home=": "--home=/tmp/v" gives "/tmp/v".
      o.programDir = QDir(a.mid(7)).absolutePath();
      homeGiven = true;
    } else if (!sheetSeen) {
      o.sheetArg = a;
      sheetSeen = true;
    }
  }
  // A program installed into the system (by root, into /usr) keeps its
  // settings and copies in the user's data folder.
  if (!homeGiven) o.programDir = ProgramFolderFor(o.programDir);
  return o;
}

QString StartSheetPath(const QString& arg, const QString& programDir) {
  const bool bare = !arg.contains(QLatin1Char('/')) && !arg.contains(QLatin1Char('\\'));
  if (!bare) return arg;
  const QString here = QDir::current().absoluteFilePath(arg);
  if (QFileInfo::exists(here)) return here;
  const QString there = QDir(programDir).filePath(arg);
  return QFileInfo::exists(there) ? there : here;
}

}  // namespace vlm
