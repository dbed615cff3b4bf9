#include "commands/ContextMenuRules.h"

#include "model/Ops.h"

namespace vlm {

namespace {

bool IsPlainKind(int k) {
  return k == ikAction || k == ikInsertion || (k >= ikComment && k <= ikParallel) || k == ikPause ||
         k == ikTimerStart;
}
bool IsGnomeKind(int k) { return k >= ikPointer && k <= ikTextAssembly; }
bool IsKind(const Icon* e, int k) { return e && e->Kind == k; }

}  // namespace

QString DeleteItemCaption(int kind) {
  switch (kind) {
    case ikEnd: return QStringLiteral("Икона: \"Конец\" удалить, образовать бесконечный цикл");
    case ikQuestion: return QStringLiteral("Икона: \"Вопрос\" и правый выход удалить");
    case ikPointer:
    case ikMnemo: return QStringLiteral("Икона: \"Запоминатель\" удалить");
    default: return QStringLiteral("Икона: \"") + IconKindName(kind) + QStringLiteral("\" удалить");
  }
}

bool ContextMenuMayOpen(Editor& ed) { return UpdateMenuState(ed).contextMenu; }

MenuState ContextMenuState(Editor& ed) {
  MenuState st;
  auto set = [&st](const char* name, bool visible, bool enabled = true) {
    MenuItemState& it = st.items[QString::fromLatin1(name)];
    it.visible = visible;
    it.enabled = enabled;
  };
  auto shown = [&st](const char* name) { return st.items[QString::fromLatin1(name)].visible; };
  auto enabled = [&st](const char* name) { return st.items[QString::fromLatin1(name)].enabled; };

  const int S = ed.SelKind;
  Icon* I = ed.SelIcon;
  const int K = I ? I->Kind : 0;
  // The scheme counts only when something inside it or the scheme itself is selected.
  const bool hasScheme = S != selSheet && ed.SelScheme;
  const int D = hasScheme ? ed.SelScheme->Kind : -1;
  const int M = ed.WorkMode;
  const bool A = ed.AssemblyEditIcon != nullptr;
  const int B = ed.BufferContent;
  const bool onIcon = S == selIcon && I;
  const bool onEntry = S == selEntryRight || S == selEntryBelow;

  const bool chain = hasScheme && (D == skPrimitive || D == skSilhouette);
  const bool chainFull = chain && M == wmFull;
  const bool silh = hasScheme && D == skSilhouette;
  const bool silhFull = silh && M == wmFull;
  const bool gnome = hasScheme && D == skGnome;
  const bool gnomeFull = gnome && M == wmFull;

  for (const char* sep : {"S1", "S2", "S3", "S4", "S5"}) set(sep, true);

  // Top level and schemes.
  const bool subs = S != selSheet && !A;
  set("TchVV", subs, onEntry);
  set("New40", subs, S == selIcon);
  set("Izm", subs, S == selIcon || onEntry);
  for (const char* n : {"New11", "New12", "New15"}) set(n, S == selSheet && !A);
  set("Izm13", !A);
  set("New49", true, S == selScheme && !A);
  const bool sheetOrScheme = (S == selSheet || S == selScheme) && !A;
  set("Del07", sheetOrScheme, S == selScheme);
  set("GB1", sheetOrScheme, S == selScheme);
  set("GB2", sheetOrScheme, S == selScheme);
  set("GB3", sheetOrScheme, B == 1 && S == selSheet);

  // The delete item.
  const bool delShown = S >= selNode && S <= selEntryBelow && !A;
  const bool delEnabled = onIcon;
  set("DelEl", delShown, delEnabled);
  set("DelElVprB", delShown && delEnabled && K == ikQuestion);
  if (delShown)
    st.items[QStringLiteral("DelEl")].caption = delEnabled ? DeleteItemCaption(K) : QStringLiteral("Икона: удалить");

  // Blocks.
  const bool blocks = !shown("GB1") && !A;
  const bool blockEnabled = S == selEntryBelow || (onIcon && (IsPlainKind(K) || IsGnomeKind(K)));
  set("Izm07", blocks, blockEnabled);
  set("Izm08", blocks, enabled("Izm07"));
  const bool pasteChain = B == 2 && (D == skPrimitive || D == skSilhouette) && (onEntry || (onIcon && IsPlainKind(K)));
  const bool pasteGnome = B == 3 && D == skGnome && (onIcon || S == selEntryBelow);
  set("Izm09", blocks, pasteChain || pasteGnome);

  // Insertion submenu.
  for (const char* n : {"New21", "New23", "New22", "New31", "New32", "New33"}) set(n, chain);
  for (const char* n : {"New24", "New25", "New26", "New34", "New35", "New51", "New53", "New54", "New54A"})
    set(n, chainFull);
  set("New52", chain && M != wmDemo);
  for (const char* n : {"New50", "New56", "New58", "New48"}) set(n, gnome);
  set("New57", gnome && M != wmStudy);

  // Operations and attachments.
  set("Izm02", chain, onIcon && K == ikQuestion);
  set("Izm11", chain, onIcon && K == ikQuestion && I->Right && I->Right->Down && !I->Right->Up);
  set("Izm03", chainFull, onIcon && (K == ikAction || K == ikInsertion));
  set("Izm14", chainFull, onIcon && K == ikHeader);
  set("Izm04", silh, onIcon && K == ikAddress);
  bool swapBranch = false;
  if (onIcon && K == ikBranch && I->Up) {
    Icon* above = I->Up;
    Icon* r = above->Right;
    Icon* last = r ? WalkToEnd(r, dDown) : nullptr;
    swapBranch = r && IsKind(r->Down, ikBranch) && IsKind(last, ikNode) && above->Left &&
                 IsKind(above->Left->Down, ikBranch);
  }
  set("Izm15", silhFull, swapBranch);
  set("Izm05", chain, onEntry);
  set("Izm06", silh, S == selEntryBelow);
  set("New55", gnome, onIcon && (K == ikText || K == ikFramedText));
  set("SbrRed", gnomeFull, onIcon && K == ikTextAssembly);
  set("New43", silh, onIcon && K == ikBranch);
  set("New41", silhFull, onIcon && K == ikBranch && I->Up && !I->Up->Up);
  set("New42", chain, onIcon && K == ikCase);
  set("New45", chainFull, onIcon && (K == ikHeader || K == ikInsertion) && !I->Right);
  set("New46", M == wmFull, onIcon && !I->Left);
  set("New47", M == wmFull, onIcon && !I->Right);
  const bool syncKind = K == ikAction || K == ikInsertion || K == ikQuestion || K == ikChoice || K == ikInput ||
                        K == ikOutput || K == ikShelf || K == ikParallel || K == ikForBegin || K == ikTimerStart;
  set("New44", chainFull, onIcon && syncKind && !I->Left);

  ed.SelPart = spNone;
  return st;
}

}  // namespace vlm
