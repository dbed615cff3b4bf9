/*
 * Hands out the version text and its date from velmor_version.h's macros.
 */
#include "version/Version.h"

#include "velmor_version.h"

namespace vlm {

QString ProgramVersion() { return QStringLiteral(VELMOR_VERSION); }
QString ProgramVersionDate() { return QStringLiteral(VELMOR_VERSION_DATE); }

}  // namespace vlm
