#pragma once
// A sheet in a temporary program folder, with helpers to build charts through
// the editing commands and to select what a click would select.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "commands/Insertion.h"
#include "commands/Templates.h"
#include "store/SheetFile.h"
#include "commands/Reports.h"

namespace vlm::test {

struct EditFixture {
  TestEditor t;
  QTemporaryDir dir;

  EditFixture() {
    t->places.ProgramDir = dir.path();
    QDir(dir.path()).mkpath(QStringLiteral("TMP"));
    t.NewSheet();
    t->selection.SelKind = selSheet;
  }
  Editor& ed() { return *t; }

  Scheme* AddScheme(MenuItem item, int x = 100, int y = 100) {
    t->selection.SelKind = selSheet;
    t->selection.ClickX = x;
    t->selection.ClickY = y;
    return InsertScheme(*t, item);
  }
  void Select(int kind, Icon* e) {
    t->selection.SelKind = kind;
    t->selection.SelIcon = e;
    t->selection.SelScheme = e ? e->Owner : nullptr;
  }
  void SelectScheme(Scheme* s) {
    t->selection.SelKind = selScheme;
    t->selection.SelScheme = s;
  }
  // Inserts the item at the entry point below (or right of) e; the icon it selected.
  Icon* Insert(MenuItem item, Icon* e, int kind = selEntryBelow) {
    Select(kind, e);
    if (!InsertAtEntryPoint(*t, item)) return nullptr;
    return t->selection.SelIcon;
  }
  // The sheet as its file would hold it.
  QByteArray Bytes() {
    const QString path = dir.filePath(QStringLiteral("snapshot.vlm"));
    EXPECT_TRUE(Report(*t, WriteSheet(t->doc, path)));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
  }
  int CopyFiles() const {
    return int(QDir(dir.path() + QStringLiteral("/TMP"))
                   .entryList({QStringLiteral("VLM*.TMP")}, QDir::Files)
                   .size());
  }
  // The first icon of the kind in the scheme, in list order.
  Icon* Find(Scheme* s, int kind, int nth = 0) {
    for (Icon* e : t->doc.SchemeIcons(s))
      if (e->Kind == kind && nth-- == 0) return e;
    return nullptr;
  }
};

}  // namespace vlm::test
