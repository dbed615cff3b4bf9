#pragma once
// The two-click command that waits for its pick (Editor::PendingPick): the
// context-menu item that started it.
#include <cstdint>

namespace vlm {

enum class PickCommand : uint8_t {
  None,              // no two-click command pending
  BranchForAddress,  // "Адрес: выбрать ветку"
  ReplantLiana,      // "Точка ввода: пересадить лиану в точку ввода"
  GroundLiana,       // "Точка ввода: заземлить лиану. Новый \"Адрес\""
  CutBlock,          // "Икона, точки ввода: вырезать блок"
  CopyBlock,         // "Икона, точки ввода: копировать блок"
  SwapForkExits,     // "Развилка: рокировка выходов"
};

}  // namespace vlm
