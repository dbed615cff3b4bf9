#pragma once
// The program's version, from one place: the project's version in
// CMakeLists.txt, followed by the commit when built from a git checkout
// (cmake/WriteVersion.cmake writes it at every build).
#include <QString>

namespace vlm {

QString ProgramVersion();      // "0.1.0+git512.1ff7bcd"
QString ProgramVersionDate();  // the commit's date, "2026-12-16"

}  // namespace vlm
