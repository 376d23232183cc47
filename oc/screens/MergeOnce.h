// Each catch enters the standings and the records once, however often a
// result board is opened: entries a board already offered to a merge are
// hidden from the next merge (a weight that is empty never enters), and the
// board is given back whole afterwards.
#pragma once

#include <functional>

#include "oc/boards/OcBoards.h"

using OcBoard = OcBoardRecord[kBoardRows];

// Runs merge with the entries of board that offered holds hidden; offered then
// holds the board as it was offered this time.
void MergeOnce(OcBoard& board, OcBoard& offered, const std::function<void()>& merge);
