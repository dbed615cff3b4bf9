#pragma once
// The headless command line: renders, tidies or describes a sheet without a
// window, on Qt's offscreen platform.
//
//   velmor --export-NAME SHEET.vlm [-o OUT.EXT] [--style chertezh|plakat] [--scale N]
//          (one per export format of ExportFormats: png, svg, pdf)
//   velmor --tidy SHEET.vlm [-o OUT.vlm]
//   velmor --info SHEET.vlm
//   velmor --run SCRIPT.txt SHEET.vlm|-new [-o OUT.vlm]
//   velmor --assemble SHEET.vlm [--icon ID] [-o OUT|-]
//   velmor --outline SHEET.vlm [-o OUT|-] [--notes]
//   velmor --from-outline TEXT [-o SHEET.vlm]
//   velmor --help | --version
//   --home DIR  the program folder (settings) instead of the executable's;
//               for --run, instead of the settings of a first start
//
// Exit status: 0 done, 1 failed (the reason on stderr), 2 wrong usage.
#include <QString>
#include <QStringList>

#include "draw/ImageExport.h"

namespace vlm {

struct CliOptions {
  enum class Command { None, Help, Version, Export, Tidy, Info, Run, Assemble, Outline, FromOutline };
  Command command = Command::None;
  ImageKind format = ImageKind::Png;  // the format of --export-NAME (ExportFormats)
  QString sheet;   // the sheet file of --export-NAME, --tidy, --info, --run (empty: -new)
  QString output;  // -o
  QString script;  // the script of --run
  QString style;   // "chertezh", "plakat" or empty
  int scale = 1;   // --scale of the exports, 1 .. 4
  QString home;    // --home
  QString icon;    // --icon of --assemble: the assembly icon's identifier
  bool notes = false;  // --notes of --outline
  QString error;   // why the arguments are wrong; empty when they are fine
};

// True when the arguments (program name first) name one of the commands of
// the command line; otherwise the window starts.
bool IsCliInvocation(const QStringList& args);
// Parses the arguments (program name first) without side effects.
CliOptions ParseCli(const QStringList& args);
QString CliHelpText();

// Runs a parsed command; needs a QGuiApplication (--info, --help and
// --version only a core one). Writes results to stdout and failures to
// stderr; returns the exit status.
int RunCliCommand(const CliOptions& options);

// The entry point for main(): when the arguments ask for the command line it
// selects the offscreen platform, creates its own QGuiApplication (before the
// window's application exists), runs the command and sets *handled; the
// return value is then the exit status. Otherwise *handled is false and
// nothing happened.
int RunCli(int argc, char** argv, bool* handled);

}  // namespace vlm
