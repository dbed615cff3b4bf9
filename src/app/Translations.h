#pragma once
// Qt's own texts (the buttons of message boxes, the file, font and print
// dialogs) in Russian, whatever the user's locale: the program speaks
// Russian throughout.
namespace vlm {

// Installs Qt's Russian catalogues in the running application, once; later
// calls do nothing. False when no catalogue was found (the standard dialogs
// then stay in Qt's English).
bool InstallQtTranslations();

}  // namespace vlm
