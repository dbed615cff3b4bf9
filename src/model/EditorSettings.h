#pragma once
// The settings part of the editor state: what the settings file holds
// besides the view ticks: the drawing style, the assembly's names, the
// recent sheets and the window's placement.
#include <QFont>
#include <QString>
#include <QStringList>
#include <cstdint>

namespace vlm {

// Colours and widths of one drawing style; colours in the $BBGGRR convention,
// a high byte of $FF marks a system colour (index in the low byte).
struct DrawStyle {
  int32_t FieldBackground = int32_t(0xFF00000F);
  int32_t SheetFill = 0xFFFFFF;
  int32_t SchemeFill = 0xFFFFFF;
  int32_t SchemeText = 0x000000;
  int32_t CommentFrame = 0x00FFFF;
  int32_t IconFill = 0xFFFFFF;
  int32_t IconText = 0x000000;
  int32_t SelectionFill = 0xB0FFFF;
  int32_t SelectionText = 0x000000;
  int32_t FooterFill = 0xFFFFFF;
  int32_t FooterText = 0x000000;
  int32_t OtherFill = 0xFFFFFF;
  int32_t OtherText = 0x000000;
  int32_t IconLine = 0x000000;
  int32_t IconLineWidth = 2;
  int32_t ConnectorLine = 0x000000;
  int32_t ConnectorWidth = 1;
  int32_t AssemblyLine = 0x000000;
  int32_t AssemblyLineWidth = 1;
};

struct EditorSettings {
  DrawStyle Style;
  QString CodeNoteConnector = QStringLiteral(">>");
  QString AssemblyOutputFile = QStringLiteral("Sborka.txt");
  QString AssemblyCommand = QStringLiteral("Sborka.txt");
  // The sheets opened or saved last, absolute paths, newest first (at most
  // ten; section "Recent" of the settings file).
  QStringList RecentSheets;
  bool RecentWriteFailed = false;  // the list could not be written once this run; said once

  // Window state kept in the settings (the window applies and reports it).
  bool TextWindowVisible = false;  // the text window under the field is shown
  int WindowLeft = 200;            // "Form1.Left" .. "Form1.Width"
  int WindowTop = 200;
  int WindowHeight = 500;
  int WindowWidth = 700;
  QFont TextWindowFont;            // the text window's font (DefaultFont until set)
};

}  // namespace vlm
