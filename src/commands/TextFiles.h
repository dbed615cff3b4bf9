#pragma once
// The text buffer and text files: "Загрузить текстовый файл ... в буфер",
// "Буфер в окно текста" and "Текст окна в файл ...". The buffer lives outside
// the sheet; it is never stored in a sheet file or a copy.
#include "model/Editor.h"

namespace vlm {

class TextWindowView;

// "Текстовый файл *.*|*.*": the one filter of both dialogs.
QString TextFileFilter();

// Reads a text file into the buffer and shows it. A file that is not there
// does nothing; one that cannot be read, is no regular file or is too big is
// refused with a message and the buffer stays as it was.
void LoadTextFileToBuffer(Editor& ed, TextWindowView& textWindow);
// Shows the buffer in the text window, always editable.
void BufferToTextWindow(Editor& ed, TextWindowView& textWindow);
// Writes whatever the text window shows to a file, which becomes the buffer's
// file with that text. The buffer's own file is written back in the encoding
// and with the line breaks it was read with; another file in Windows-1251, or
// in UTF-8 when Windows-1251 cannot hold the text.
void TextWindowToFile(Editor& ed, TextWindowView& textWindow);

// Stores an edit typed in the text window before a command shows another
// text there (the window then hides until it is shown again).
void StoreTextWindowEdit(Editor& ed, TextWindowView& textWindow);

}  // namespace vlm
