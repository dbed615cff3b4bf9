#include "texts/TextWindow.h"

namespace vlm {

// The copy lists of "Перейти на копию ..." and "Удалить копии ..." act when the
// text window showing them is left. Neither command exists yet, so no list is
// ever shown and nothing is done here.
void CopyListGoTo(Editor&, MemoView&) {}
void CopyListDelete(Editor&, MemoView&) {}

}  // namespace vlm
