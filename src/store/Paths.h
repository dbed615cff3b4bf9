#pragma once
// File names as the program prints and uses them: absolute, without "." and
// ".." steps and doubled separators. A ".." above the root stays at the root,
// as the system resolves it ("/../../x" is "/x").
#include <QString>

namespace vlm {

// `path` made absolute against the current folder.
QString AbsolutePath(const QString& path);
// `path` made absolute against `base` (itself made absolute first); an
// absolute `path` is only cleaned.
QString AbsolutePath(const QString& base, const QString& path);

}  // namespace vlm
