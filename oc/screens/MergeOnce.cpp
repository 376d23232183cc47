/*
 * Copies the board, blanks the weights of entries already offered, runs the merge on the rest,
 * then writes the copy to both boards, so changes the merge makes to board itself are lost.
 */
#include "oc/screens/MergeOnce.h"

#include <cstring>

namespace {

bool SameEntry(const OcBoardRecord& a, int i, const OcBoardRecord& b, int k) {
    return std::memcmp(a.angler[i], b.angler[k], sizeof a.angler[i]) == 0 &&
           std::memcmp(a.club[i], b.club[k], sizeof a.club[i]) == 0 &&
           std::memcmp(a.weight[i], b.weight[k], sizeof a.weight[i]) == 0 &&
           std::memcmp(a.date[i], b.date[k], sizeof a.date[i]) == 0;
}

}  // namespace

void MergeOnce(OcBoard& board, OcBoard& offered, const std::function<void()>& merge) {
    OcBoard whole;
    std::memcpy(whole, board, sizeof whole);
    for (int row = 0; row < kBoardRows; ++row) {
        // Places are compared only within one row: an entry that moved from first to third still
        // matches.
        for (int i = 0; i < 3; ++i) {
            for (int k = 0; k < 3; ++k) {
                if (SameEntry(whole[row], i, offered[row], k)) {
                    std::memset(board[row].weight[i], 0, sizeof board[row].weight[i]);
                    break;
                }
            }
        }
    }
    merge();
    std::memcpy(board, whole, sizeof whole);
    std::memcpy(offered, whole, sizeof whole);
}
