#include "commands/Deletion.h"

#include <map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "commands/Attach.h"
#include "commands/Commit.h"
#include "commands/Finish.h"
#include "geometry/NewIcon.h"
#include "model/Ops.h"

namespace vlm {

namespace {

// A deletion as planned before anything changes: the links it sets and the
// icons it destroys. Walks look at the chart through it, so that a refusal is
// found while the chart is still whole.
class Plan {
 public:
  // The neighbour of e in direction d as the chart will be.
  Icon* Neighbour(const Icon* e, int d) const {
    const auto it = links_.find({e, d});
    Icon* n = it != links_.end() ? it->second : e->Link(d);
    return n && !gone_.count(n) ? n : nullptr;
  }
  void Link(Icon* a, int d, Icon* b) {
    if (!a || !b) return;
    links_[{a, d}] = b;
    links_[{b, (d + 2) % 4}] = a;
    order_.push_back({a, d, b});
  }
  void Destroy(Icon* e) {
    if (e && gone_.insert(e).second) destroy_.push_back(e);
  }
  bool Destroys(const Icon* e) const { return gone_.count(e) > 0; }
  const std::vector<Icon*>& Destroyed() const { return destroy_; }
  // Cuts a link for the walk only (the caller changes the chart itself).
  void Cut(const Icon* e, int d) {
    if (Icon* n = Neighbour(e, d)) links_[{n, (d + 2) % 4}] = nullptr;
    links_[{e, d}] = nullptr;
  }
  // The walk sees the icon as the node that will take its place.
  void TreatAsNode(const Icon* e) { asNode_.insert(e); }
  int KindOf(const Icon* e) const { return asNode_.count(e) ? int(ikNode) : int(e->Kind); }

  // Carries the plan out: the links first, in the order planned, then the
  // destructions.
  void Apply(Editor& ed) const {
    for (const Step& s : order_) LinkIcons(s.a, s.d, s.b);
    DestroyIcons(ed, destroy_);
  }

 private:
  struct Step {
    Icon* a;
    int d;
    Icon* b;
  };
  std::map<std::pair<const Icon*, int>, Icon*> links_;
  std::unordered_set<const Icon*> gone_;
  std::unordered_set<const Icon*> asNode_;
  std::vector<Step> order_;
  std::vector<Icon*> destroy_;
};

// The walk of a hanging line through the plan: adds what it eats to the plan,
// or returns the refusal's message.
QString PlanDanglingLine(Plan& plan, Icon* x, bool cameFromRight) {
  while (x) {
    const int kind = plan.KindOf(x);
    if (kind != ikAddress) {
      if (kind != ikNode) return QStringLiteral("Лиану нельзя отделить от иконы - ") + IconKindName(kind);
      if (x->LoopMark && !cameFromRight) return QStringLiteral("Лиану нельзя отделить от узла входа в цикл.");
    }
    int count = 0;
    int dir = -1;
    for (int d = dLeft; d <= dDown; ++d)
      if (plan.Neighbour(x, d)) {
        ++count;
        dir = d;
      }
    if (count >= 2) return QString();  // a junction: the line ends here
    Icon* next = count == 1 ? plan.Neighbour(x, dir) : nullptr;
    plan.Destroy(x);
    x = next;
    cameFromRight = dir == dLeft;
  }
  return QString();
}


// A refusal found by a walk: the same message, and EditFailed for callers
// that look at it.
bool RefuseWalk(Editor& ed, const QString& text) {
  ed.edit.EditFailed = true;
  return Refuse(ed, text);
}

// The common end of a deletion: the scheme selected, laid out, the change stored.
bool Finish(Editor& ed, Scheme* s, const QString& message) {
  ed.selection.SelKind = selScheme;
  ed.selection.SelScheme = s;
  // A failed layout has brought back the last stored state; nothing to store.
  if (!RelayoutOrReload(ed, s, false)) return false;
  CommitChange(ed, message);
  return true;
}

QString Removed(const Icon* i) { return QStringLiteral(" Удалена икона ") + IconKindName(i->Kind); }

// The whole Gnome goes when its last icon does.
bool DeleteGnome(Editor& ed, Scheme* s) {
  DestroyScheme(ed, s);
  ed.selection.SelKind = selSheet;
  ed.selection.SelScheme = nullptr;
  ed.selection.SelIcon = nullptr;
  CommitChange(ed, QStringLiteral(" Удалена схема \"Гном\""));
  return true;
}

bool IsNode(const Icon* e) { return e && e->Kind == ikNode; }

bool DeletePlainIcon(Editor& ed, Icon* i, Scheme* s) {
  if (!i->Up || !i->Down) return Refuse(ed, BrokenLinksMessage(i));
  const QString message = Removed(i);
  LinkIcons(i->Up, dDown, i->Down);
  DestroyIcon(ed, i);
  return Finish(ed, s, message);
}

bool DeleteSideIcon(Editor& ed, Icon* i, Scheme* s) {
  const QString message = Removed(i);
  Icon* l = i->Left;
  Icon* r = i->Right;
  if (l && r) LinkIcons(l, dRight, r);  // a Period on a loop's return line is bridged
  DestroyIcon(ed, i);
  return Finish(ed, s, message);
}

bool DeleteHeaderIcon(Editor& ed, Icon* i, Scheme* s) {
  if (s->Kind == skPrimitive) return Refuse(ed, QStringLiteral("В сх. \"Примитив\" нельзя удалить икону \"Заголовок\"."));
  Icon* d = i->Down;
  if (!d) return Refuse(ed, BrokenLinksMessage(i));
  // Under the scheme's own title the top line turns down into the first Branch.
  if (d->Left && IsNode(d->Left->Down))
    return Refuse(ed, QStringLiteral("В сх. \"Силуэт\" нельзя удалить 1-ю икону \"Заголовок\"."));
  DestroyIcon(ed, i);
  return Finish(ed, s, QStringLiteral(" Удалена икона \"Заголовок\""));
}

bool DeleteForLoop(Editor& ed, Icon* i, Scheme* s) {
  Icon* d = i->Down;
  if (!d || d->Kind != ikForEnd)
    return Refuse(ed, QStringLiteral("Для удаления, между иконами \"Цикл ДЛЯ\" не должно быть икон и узлов"));
  if (!i->Up || !d->Down) return Refuse(ed, BrokenLinksMessage(i));
  LinkIcons(i->Up, dDown, d->Down);
  DestroyIcon(ed, i);
  DestroyIcon(ed, d);
  return Finish(ed, s, QStringLiteral("Удалены иконы \"Цикл ДЛЯ\""));
}

bool DeleteMemorizer(Editor& ed, Icon* i, Scheme* s) {
  Icon* p = i->Kind == ikPointer ? i : i->Left;
  Icon* m = p ? p->Right : nullptr;
  if (!p || p->Kind != ikPointer || !m || m->Kind != ikMnemo || !p->Up || !p->Down)
    return Refuse(ed, BrokenLinksMessage(i));
  Icon* pu = p->Up;
  Icon* pd = p->Down;
  LinkIcons(pu, dDown, pd);
  if (IsNode(pu) && IsNode(pd)) return DeleteGnome(ed, s);
  DestroyIcon(ed, p);
  DestroyIcon(ed, m);
  return Finish(ed, s, QStringLiteral(" Удален \"Запоминатель\""));
}

bool DeleteGnomeIcon(Editor& ed, Icon* i, Scheme* s) {
  Icon* u = i->Up;
  Icon* d = i->Down;
  if (!u || !d) return Refuse(ed, BrokenLinksMessage(i));
  LinkIcons(u, dDown, d);
  if (IsNode(u) && IsNode(d)) return DeleteGnome(ed, s);
  const QString message = Removed(i);
  DestroyIcon(ed, i);
  return Finish(ed, s, message);
}

bool DeleteBranch(Editor& ed, Icon* i, Scheme* s) {
  Icon* u = i->Up;
  Icon* d = i->Down;
  if (!u || !d) return Refuse(ed, BrokenLinksMessage(i));
  if (u->Up) return Refuse(ed, QStringLiteral("Нельзя удалять ветку с иконой \"Заголовок\""));
  if (d->Kind == ikEnd) return Refuse(ed, QStringLiteral("Конечную ветка удаляем при удалении иконы \"Конец\""));
  if (d->Kind != ikAddress) return Refuse(ed, QStringLiteral("Ветку удаляем только пустую"));
  DestroyIcon(ed, i);
  DestroyIcon(ed, d);
  return Finish(ed, s, QStringLiteral(" Удалены иконы \"Ветка\" и \"Адрес\""));
}

bool DeleteCase(Editor& ed, Icon* i, Scheme* s) {
  Icon* u = i->Up;
  Icon* d = i->Down;
  if (!u || !d) return Refuse(ed, BrokenLinksMessage(i));
  if (u->Kind == ikChoice) {
    // The switch's last Case, its bar node merged away: the switch goes.
    if (!u->Up) return Refuse(ed, BrokenLinksMessage(i));
    LinkIcons(u->Up, dDown, d);
    DestroyIcon(ed, u);
    DestroyIcon(ed, i);
    return Finish(ed, s, QStringLiteral(" Удалены иконы \"Выбор\" и \"Вариант\""));
  }
  if (u->Up) return Refuse(ed, QStringLiteral("Эту икону \"Вариант\" можно удалить только последней"));
  Plan plan;
  plan.Destroy(i);
  QString refusal = PlanDanglingLine(plan, u, false);
  if (refusal.isEmpty() && !plan.Destroys(d)) refusal = PlanDanglingLine(plan, d, false);
  if (!refusal.isEmpty()) return RefuseWalk(ed, refusal);
  plan.Apply(ed);
  return Finish(ed, s, QStringLiteral(" Удалена икона \"Вариант\""));
}

bool DeleteQuestionRight(Editor& ed, Icon* i, Scheme* s) {
  Icon* u = i->Up;
  Icon* d = i->Down;
  Icon* r = i->Right;
  if (!u || !d || !r) return Refuse(ed, BrokenLinksMessage(i));
  Plan plan;
  plan.Link(u, dDown, d);
  plan.Destroy(i);
  const QString refusal = PlanDanglingLine(plan, r, false);
  if (!refusal.isEmpty()) return RefuseWalk(ed, refusal);
  plan.Apply(ed);
  return Finish(ed, s, QStringLiteral(" Удалена икона \"Вопрос\" и правый выход"));
}

bool DeleteQuestionBottom(Editor& ed, Icon* i, Scheme* s) {
  Icon* u = i->Up;
  Icon* d = i->Down;
  Icon* r = i->Right;
  if (!u || !d || !r) return Refuse(ed, BrokenLinksMessage(i));
  if (d->Kind == ikAddress) {
    Icon* branch = FindOwnBranch(i);
    if (branch && SameLine(i, dUp, branch))
      return Refuse(ed,
                    QStringLiteral("Нельзя удалять \"Вопрос\" и нижний вывод в шампуре с иконами \"Ветка\" и \"Адрес\""));
  }
  // The walk is checked as the chart will be: the Question stands in for the
  // node that replaces it, linked only up and right.
  Plan plan;
  plan.Cut(i, dDown);
  plan.Cut(i, dLeft);
  plan.TreatAsNode(i);
  const QString refusal = PlanDanglingLine(plan, d, false);
  if (!refusal.isEmpty()) return RefuseWalk(ed, refusal);
  if (plan.Destroys(i)) return Refuse(ed, BrokenLinksMessage(i));  // only in a chart linked in a circle
  Icon* n = CreateIcon(ed, ikNode, i->X, i->Y, s);
  LinkIcons(u, dDown, n);
  LinkIcons(n, dRight, r);
  DestroyIcon(ed, i);
  plan.Apply(ed);
  return Finish(ed, s, QStringLiteral(" Удалена икона \"Вопрос\" и нижний выход"));
}

bool DeletePrimitiveEnd(Editor& ed, Icon* i, Scheme* s) {
  if (s->IsFunction) return Refuse(ed, QStringLiteral("Для функции нельзя образовывать бесконечный цикл."));
  Icon* q = i->Up;
  if (!q || q->Kind != ikQuestion) return Refuse(ed, QStringLiteral("Перед иконой \"Конец\" нет обычного цикла"));
  if (!q->Up || !q->Right) return Refuse(ed, BrokenLinksMessage(q));
  Icon* n = CreateIcon(ed, ikNode, q->X, q->Y, s);
  Icon* above = q->Up;
  Icon* right = q->Right;
  LinkIcons(above, dDown, n);
  LinkIcons(n, dRight, right);
  DestroyIcon(ed, q);
  DestroyIcon(ed, i);
  return Finish(ed, s, QStringLiteral(" Удален конец схемы \"Примитив\""));
}

bool DeleteSilhouetteEnd(Editor& ed, Icon* i, Scheme* s) {
  if (s->IsFunction) return Refuse(ed, QStringLiteral("Для функции нельзя образовывать бесконечный цикл."));
  bool loop = false;
  for (const auto& e : ed.doc.IconList)
    if (e->Owner == s && e->Kind == ikBranch && e->LoopMark) {
      loop = true;
      break;
    }
  if (!loop)
    return Refuse(ed, QStringLiteral("В сх. \"Силуэт\" нет веточного цикла. Бесконечный цикл не образуется."));
  Icon* own = FindOwnBranch(i);
  if (own && own->Jump)
    return Refuse(ed, QStringLiteral("В сх. \"Силуэт\" недопускается икона \"Адрес\" на конечную ветку."));
  Icon* u = i->Up;
  if (!u || u->Kind != ikBranch) return Refuse(ed, QStringLiteral("В ветке не должно быть других икон."));
  if (u->Up && u->Up->Up) return Refuse(ed, QStringLiteral("В ветке не должно быть дополнительного заголовка."));
  DestroyIcon(ed, i);
  DestroyIcon(ed, u);
  return Finish(ed, s, QStringLiteral(" Удалена конечная ветка в схеме \"Силуэт\""));
}

}  // namespace

bool RemoveDanglingLine(Editor& ed, Icon* x, bool cameFromRight) {
  if (ed.edit.EditFailed) return false;
  Plan plan;
  const QString refusal = PlanDanglingLine(plan, x, cameFromRight);
  if (!refusal.isEmpty()) return RefuseWalk(ed, refusal);
  plan.Apply(ed);
  return true;
}

QString CheckCutLine(Icon* from, int cut, std::vector<Icon*>* eaten) {
  if (eaten) eaten->clear();
  if (!from || cut < dLeft || cut > dDown) return QString();
  Icon* x = from->Link(cut);
  if (!x) return QString();
  Plan plan;
  plan.Cut(from, cut);
  QString refusal = PlanDanglingLine(plan, x, cut == dLeft);
  // Only a chart linked in a circle leads the walk back to where it was cut.
  if (refusal.isEmpty() && plan.Destroys(from)) refusal = BrokenLinksMessage(from);
  if (refusal.isEmpty() && eaten) *eaten = plan.Destroyed();
  return refusal;
}

bool DeleteSelectedIcon(Editor& ed, bool bottomExit) {
  if (ed.selection.SelKind != selIcon || !ed.selection.SelIcon || !ed.selection.SelScheme) return false;
  Icon* i = ed.selection.SelIcon;
  Scheme* s = ed.selection.SelScheme;
  ed.edit.EditFailed = false;
  switch (DeleteRuleOf(i->Kind)) {
    case DeleteRule::Nothing: return false;
    case DeleteRule::Refuse: return Refuse(ed, QString::fromUtf8(TraitsOf(i->Kind).refusal));
    case DeleteRule::Header: return DeleteHeaderIcon(ed, i, s);
    case DeleteRule::End: return s->Kind == skPrimitive ? DeletePrimitiveEnd(ed, i, s) : DeleteSilhouetteEnd(ed, i, s);
    case DeleteRule::Plain: return DeletePlainIcon(ed, i, s);
    case DeleteRule::Question: return bottomExit ? DeleteQuestionBottom(ed, i, s) : DeleteQuestionRight(ed, i, s);
    case DeleteRule::Case: return DeleteCase(ed, i, s);
    case DeleteRule::ForLoop: return DeleteForLoop(ed, i, s);
    case DeleteRule::SideIcon: return DeleteSideIcon(ed, i, s);
    case DeleteRule::Branch: return DeleteBranch(ed, i, s);
    case DeleteRule::Memorizer: return DeleteMemorizer(ed, i, s);
    case DeleteRule::GnomeBlock: return DeleteGnomeIcon(ed, i, s);
  }
  return false;
}

}  // namespace vlm
