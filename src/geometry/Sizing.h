#pragma once
// Size units and icon extents.
#include <QFont>
#include <QString>

#include "model/MeasuredSheet.h"

namespace vlm {

// max(1, wrapped line count) * line height of the comma-list text between left and right.
int TextBlockHeight(const MeasuredSheet& sheet, int left, int right, const QString& text);
// The wrapped lines of a comma-list text at the width right - left; the same
// split serves drawing.
QStringList WrappedLines(const MeasuredSheet& sheet, int left, int right, const QString& text);
// Recomputes DyTop and DyBottom (and the widths of nodes and ends).
void MeasureIcon(const MeasuredSheet& sheet, Icon* e);

}  // namespace vlm
