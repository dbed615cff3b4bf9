#pragma once
// Test charts built by the link tables of the templates, the atoms and the
// attached icons, without the editor commands: icons are created at the
// provisional places the commands use and linked; nothing is laid out.
#include <functional>
#include <random>
#include <vector>

#include "model/Editor.h"

namespace vlm::test {

// Templates; the head icon gets SchemeHead. Nothing is laid out.
Scheme* NewPrimitive(Editor& ed, int x = 0, int y = 0);
Scheme* NewSilhouette(Editor& ed, int x = 0, int y = 0);
Scheme* NewGnome(Editor& ed, int x = 0, int y = 0);

// What can be spliced in at an entry point.
enum class Atom {
  Comment, Action, Insertion, Shelf, Input, Output, Comment2, FramedText, Text,
  TextAssembly, Parallel, TimerStart, Pause,
  Fork, Loop, WaitLoop, Switch, SwitchLoop, ForLoop, Memorizer, Period,
};
constexpr int kAtomCount = int(Atom::Period) + 1;

// Splices the atom in below `entry` (or, with `right`, first opens a lane to
// the right of the Question `entry`). Returns the selected icon of the atom,
// or nullptr when a Period finds no loop (the chart may then hold the new lane).
Icon* InsertAtom(Editor& ed, Icon* entry, Atom atom, bool right = false);

// Side icons: Parameters and right comments hang on the Right, timer
// synchronizers and left comments on the Left.
Icon* AttachSide(Editor& ed, Icon* icon, uint8_t kind);
// A further Case right of `caseIcon`; returns the new Case.
Icon* AddCaseRight(Editor& ed, Icon* caseIcon);
// A further Branch right of `branch` (nullptr after the final Branch).
Icon* AddBranchRight(Editor& ed, Icon* branch);
// An extra entry Header above the Branch.
Icon* AddExtraEntry(Editor& ed, Icon* branch);

// The icon of the scheme with the given kind, the n-th in IconList order.
Icon* FindIcon(const Editor& ed, const Scheme* s, uint8_t kind, int n = 0);

using LayoutFn = std::function<bool(Editor&, Scheme*, bool)>;

// One random edit of the scheme (an atom at an entry point, a side icon, a
// Case or a Branch, a text or a width), then the layout. False when nothing
// could be done.
bool RandomEdit(Editor& ed, Scheme* s, std::mt19937& rng, const LayoutFn& layout);

// A Primitive whose column holds `actions` Actions, laid out with `layout`
// after each insertion.
Scheme* BuildPrimitiveChain(Editor& ed, int actions, const LayoutFn& layout);
// A Silhouette with `branches` Branches of `perBranch` Actions each.
Scheme* BuildSilhouetteColumns(Editor& ed, int branches, int perBranch, const LayoutFn& layout);

}  // namespace vlm::test

namespace vlm::test {

// Shapes of generated charts for the layout from rough positions.
enum class RoughShape { Chain, Branching, Silhouette };
// A chart of about `icons` icons of the given shape, built by links alone:
// only the entry points are kept up to date while it grows, nothing is laid out.
Scheme* BuildUnlaidChart(Editor& ed, RoughShape shape, int icons, unsigned seed = 1);
// Puts every icon of the scheme at one point, as a generated sheet or an
// import leaves them.
void PileUp(Editor& ed, Scheme* s, int x = 40, int y = 40);

// A copy of the scheme with fresh identifiers above every one in use, its
// icons where the original's stand: big sheets of many schemes are made from
// one laid-out scheme without creating their icons one by one.
Scheme* CloneScheme(Editor& ed, const Scheme* original);

}  // namespace vlm::test
