#pragma once
// The velmor program run as a person runs it from a terminal without a
// display: it picks the offscreen platform itself.
#include <QProcess>
#include <QStringList>

struct VelmorRun {
  int code = -1;  // -1: it did not finish in a minute; -2: it crashed
  QString out, err;
};

// `workDir` empty: the current folder; `extra`: variables set for the run.
inline VelmorRun RunVelmor(const QStringList& args, const QString& workDir = QString(),
                           const QProcessEnvironment& extra = QProcessEnvironment()) {
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.remove(QStringLiteral("QT_QPA_PLATFORM"));
  env.remove(QStringLiteral("DISPLAY"));
  env.remove(QStringLiteral("WAYLAND_DISPLAY"));
  env.remove(QStringLiteral("XDG_RUNTIME_DIR"));  // Qt would complain of it on stderr
  env.insert(extra);
  p.setProcessEnvironment(env);
  if (!workDir.isEmpty()) p.setWorkingDirectory(workDir);
  p.start(QStringLiteral(VELMOR_BINARY), args);
  VelmorRun r;
  if (!p.waitForFinished(60000)) return r;
  r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
  r.out = QString::fromUtf8(p.readAllStandardOutput());
  r.err = QString::fromUtf8(p.readAllStandardError());
  return r;
}
